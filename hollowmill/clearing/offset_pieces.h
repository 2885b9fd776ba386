#pragma once
// The second half of a loop offset: the offset pieces are cut at their crossings with each other
// and themselves, every stretch is judged by whether it lies at the distance from the source, and
// the valid stretches are joined into loops.

#include <cstddef>
#include <vector>

#include "hollowmill/clearing/offset_chains.h"
#include "hollowmill/clearing/offset_point_valid.h"

namespace marvane::hollowmill {

// Crossing flags as the offsetting reads them: the side bits say valid or invalid.
inline constexpr std::int32_t kCrossPlain = 1;
inline constexpr std::int32_t kCrossBeforeInvalid = 2;
inline constexpr std::int32_t kCrossBeforeValid = 4;
inline constexpr std::int32_t kCrossAfterInvalid = 8;
inline constexpr std::int32_t kCrossAfterValid = 16;
inline constexpr std::int32_t kCrossSharedStart = 0x20;
inline constexpr std::int32_t kCrossSharedEnd = 0x40;
inline constexpr std::int32_t kCrossOppositeFirst = 0x80;
inline constexpr std::int32_t kCrossOppositeSecond = 0x100;
inline constexpr std::int32_t kCrossDropped = 0x200;

// A piece's end point as the validity judged it, where its answer is free of the source's order.
struct JudgedEnd {
  Point2D point;
  bool valid = false;
};
using JudgedEnds = std::vector<JudgedEnd>;

// Pins the crossings of the pieces on them and marks each vertex with the validity of the piece
// on either side; vertices where nothing changes are removed. With `leaveOutDeep` (for a closed
// source whose every piece has the validity's distance), pieces shown to lie wholly far nearer to
// the source than the distance are freed and taken out first: such a piece keeps no stretch, and
// the crossings it would make lie deep in stretches the other pieces drop. Answers the number of
// pieces left out, or -1 where the run was cancelled (RunCancel) before every piece was judged.
// `jointOnly`, sorted, names edges of the pieces that meet the next edge of their piece only at
// their joint (as OffsetLoopPieces notes them); the crossing search passes those pairs over. Given
// `judged`, the ends judged with an answer free of the source's order are appended to it.
// `leftOutEarly` names, ascending, the places among the pieces made of those their maker left out
// as too deep (DeepPieceSieve::Places, with the same validity); they count among the pieces left
// out and the search takes the others as if they stood between them.
int OffsetPiecesValidate(std::vector<OffsetChain>& pieces, bool sourceClosed,
                         const OffsetValidity& validity, bool leaveOutDeep = false,
                         const JointOnlyEdges* jointOnly = nullptr, JudgedEnds* judged = nullptr,
                         const std::vector<std::size_t>* leftOutEarly = nullptr);

// Joins the valid stretches into loops appended to `out`, then joins open loops that continue
// each other. With `takeOver`, a lone piece kept whole, marked `edgesSpent`, whose joining would
// move it over whole, is itself made into its loop and taken out of its chain; `enclosesMuch` says
// it is known to enclose far more than the coincidence tolerance, so that its area need not be
// measured to tell. False when memory runs out.
bool OffsetPiecesAssemble(std::vector<OffsetChain>& pieces, List<Loop>& out, bool takeOver = true,
                          bool enclosesMuch = false);

}  // namespace marvane::hollowmill
