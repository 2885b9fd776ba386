// Polycurve offsets with their corner handling.

#include "hollowmill/kernel/poly_offset.h"

#include <array>
#include <cmath>

#include "hollowmill/kernel/arc_meetings.h"
#include "hollowmill/kernel/arc_offset.h"
#include "hollowmill/kernel/arc_sub_arcs.h"
#include "hollowmill/kernel/offset_derivatives.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

int PolyOffsetTrim(ArcWindow& previous, ArcWindow& next) {
  const double r = Tolerances().Resolution();
  const ArcMeetings meetings = BulgeSegmentsIntersect(previous, next);
  if (meetings.count <= 0) return kTrimNoMeeting;
  ArcMeeting chosen = meetings.at[0];
  if (meetings.count >= 2) {
    const ArcMeeting& a = meetings.at[0];
    const ArcMeeting& b = meetings.at[1];
    if (b.t1 > a.t1) {
      if (!(b.t2 < a.t2)) return kTrimWrongOrder;
      chosen = b;
    } else if (!(a.t2 <= b.t2)) {
      return kTrimWrongOrder;
    }
  }
  if (chosen.t1 <= r) return kTrimFirstVanishes;
  if (chosen.t2 >= 1.0 - r) return kTrimSecondVanishes;
  previous = ArcSubArc(previous, 0.0, chosen.t1);
  next = ArcSubArc(next, chosen.t2, 1.0);
  return kTrimDone;
}

bool SegmentOffsetStartPoint(const ArcWindow& segment, double d, Point2D& point) {
  std::array<Point2D, 2> derivs{};
  ArcEvaluateWindow(segment, 0.0, 1, derivs);
  return OffsetDerivatives(derivs, d, 0, std::span<Point2D>(&point, 1));
}

namespace {

ArcWindow SegmentAt(std::span<const PolyVertex> v, std::size_t i) {
  return {{v[i].x, v[i].y}, v[i].bulge, {v[i + 1].x, v[i + 1].y}};
}

std::optional<ArcWindow> PieceLast(const PolyBlock& piece) {
  return PolyBlockLastSegment(piece);
}

// Writes a trimmed last segment back into the piece.
void SetPieceLast(PolyBlock& piece, const ArcWindow& window) {
  PolyVertex& a = piece.vertices[static_cast<std::size_t>(piece.count) - 2];
  PolyVertex& b = piece.vertices[static_cast<std::size_t>(piece.count) - 1];
  a = {window.start.x, window.start.y, window.bulge};
  b.x = window.end.x;
  b.y = window.end.y;
}

// Trims the piece's last segment and W; kTrimNoMeeting when the piece has no segment yet.
int TrimLast(PolyBlock& piece, ArcWindow& w) {
  std::optional<ArcWindow> last = PieceLast(piece);
  if (!last) return kTrimNoMeeting;
  const int result = PolyOffsetTrim(*last, w);
  if (result == kTrimDone) SetPieceLast(piece, *last);
  return result;
}

}  // namespace

int PolySegmentsOffset(std::span<const PolyVertex> vertices, double d, PolyBlock& piece) {
  const auto n = static_cast<int>(vertices.size());
  if (n < 2) return n;
  const double r = Tolerances().Resolution();
  Point2D first;
  SegmentOffsetStartPoint(SegmentAt(vertices, 0), d, first);
  if (piece.capacity < 1) PolyBlockInit(piece, 2, 0);
  piece.count = 0;
  PolyBlockSetFirst(piece, first);
  for (int i = 0; i + 1 < n; ++i) {
    ArcWindow w;
    if (!ArcOffsetWindow(SegmentAt(vertices, static_cast<std::size_t>(i)), d, w)) continue;
    if (i == 0) {
      if (!PolyBlockAppendArc(piece, w)) return 0;
      continue;
    }
    const Point2D v{vertices[static_cast<std::size_t>(i)].x,
                    vertices[static_cast<std::size_t>(i)].y};
    Point2D a;
    PolyBlockLastPoint(piece, a);
    const Point2D b = w.start;
    const double k = VectorCross(a - v, b - v) / (d * d);
    const double dot = VectorDot(a - v, b - v);
    if (std::abs(k) <= r && dot > 0.0) {
      if (!PolyBlockAppendArc(piece, w)) return i;
    } else if (std::abs(k) > r && (k > 0.0) == (d > 0.0)) {
      if (!PolyBlockAppendTangentArc(piece, b)) return i + 1;
      if (!PolyBlockAppendArc(piece, w)) return i + 1;
    } else if (std::abs(k) > r) {
      const int trim = TrimLast(piece, w);
      if (trim == kTrimWrongOrder || trim == kTrimSecondVanishes) return i + 1;
      if (trim == kTrimFirstVanishes || trim == kTrimNoMeeting) return i;
      if (!PolyBlockAppendArc(piece, w)) return i + 1;
    } else {
      // The path turns back on itself.
      if (TrimLast(piece, w) < kTrimDone) {
        if (!PolyBlockAppendTangentArc(piece, b)) return i + 1;
      }
      if (!PolyBlockAppendArc(piece, w)) return i + 1;
    }
  }
  const Point2D v0{vertices[0].x, vertices[0].y};
  const Point2D vn{vertices[static_cast<std::size_t>(n) - 1].x,
                   vertices[static_cast<std::size_t>(n) - 1].y};
  if (PointsCoincide(v0, vn) && piece.count >= 3) {
    Point2D a;
    Point2D b;
    PolyBlockLastPoint(piece, a);
    PolyBlockFirstPoint(piece, b);
    const double k = VectorCross(a - v0, b - v0) / (d * d);
    if (std::abs(k) > r) {
      if ((k > 0.0) == (d > 0.0)) {
        PolyBlockAppendAboutCentre(piece, v0, b);
      } else {
        std::optional<ArcWindow> last = PieceLast(piece);
        ArcWindow head{PolyVertexPoint(piece.vertices[0]), piece.vertices[0].bulge,
                       PolyVertexPoint(piece.vertices[1])};
        if (last && PolyOffsetTrim(*last, head) == kTrimDone) {
          SetPieceLast(piece, *last);
          piece.vertices[0] = {head.start.x, head.start.y, head.bulge};
          piece.vertices[1].x = head.end.x;
          piece.vertices[1].y = head.end.y;
        }
      }
    }
  }
  return n;
}

int PolySegmentsOffsetFrom(const PolyBlock& block, std::int32_t first, double d, PolyBlock& piece) {
  if (first < 0 || first >= block.count) return 0;
  return PolySegmentsOffset(
      std::span<const PolyVertex>(block.vertices.data() + first,
                                  static_cast<std::size_t>(block.count - first)),
      d, piece);
}

int PolyBlockOffset(const PolyBlock& block, double d, std::vector<PolyBlock>& pieces) {
  int appended = 0;
  std::int32_t start = 0;
  while (start < block.count) {
    PolyBlock piece = PolyBlockNew(((block.count - start) * 3) / 2);
    const int consumed = PolySegmentsOffsetFrom(block, start, d, piece);
    // Every call moves on by at least one vertex, so a corner that fails at once cannot hold the
    // walk in place.
    start += std::max(consumed, 1);
    // A piece without a segment is no curve.
    if (piece.count < 2) continue;
    pieces.push_back(std::move(piece));
    ++appended;
  }
  return appended;
}

std::vector<PolyBlock> PolyCurveOffset(const PolyCurve& poly, double d) {
  std::vector<PolyBlock> pieces;
  PolyBlockOffset(poly, d, pieces);
  for (const PolyBlock& block : poly.continuation) PolyBlockOffset(block, d, pieces);
  return pieces;
}

}  // namespace marvane::hollowmill
