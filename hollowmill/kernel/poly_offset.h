#pragma once
// The offset of a polycurve by a signed distance (positive to the right of travel), segment by
// segment: gaps at corners are bridged by arcs, overlapping ends are trimmed back to their
// meeting, and a corner that cannot be joined ends one piece and starts the next, so one
// polycurve may offset into several pieces.

#include <vector>

#include "hollowmill/kernel/poly_curve.h"

namespace marvane::hollowmill {

// Results of trimming two consecutive offset segments back to their meeting.
inline constexpr int kTrimDone = 1;
inline constexpr int kTrimWrongOrder = 0;  // the meetings lie the wrong way round
inline constexpr int kTrimFirstVanishes = -1;
inline constexpr int kTrimSecondVanishes = -2;
inline constexpr int kTrimNoMeeting = -3;

// Trims `previous` to [0, s] and `next` to [u, 1] at their meeting (s, u); see the codes above.
int PolyOffsetTrim(ArcWindow& previous, ArcWindow& next);
// The start point of a bulge segment moved by d along its right-hand unit normal.
bool SegmentOffsetStartPoint(const ArcWindow& segment, double d, Point2D& point);
// Offsets the segments of vertices[0 .. n - 1] into the piece (which holds its first vertex after
// the call); the number of vertices consumed: the next piece starts at that vertex.
int PolySegmentsOffset(std::span<const PolyVertex> vertices, double d, PolyBlock& piece);
int PolySegmentsOffsetFrom(const PolyBlock& block, std::int32_t first, double d, PolyBlock& piece);
// Appends the pieces of the block; the count appended.
int PolyBlockOffset(const PolyBlock& block, double d, std::vector<PolyBlock>& pieces);
// Every block offset on its own, head first; joints between blocks are not corners.
std::vector<PolyBlock> PolyCurveOffset(const PolyCurve& poly, double d);

}  // namespace marvane::hollowmill
