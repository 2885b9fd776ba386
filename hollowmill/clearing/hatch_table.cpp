/*
 * Cuts a loop of lines and arcs with a family of parallel lines and records the points where each
 * line goes in or out. HatchTableBuildLoop places the lines with HatchLineCount and hands them one
 * by one to LineCrossings, which collects the hits, orders them and keeps those where the side
 * changes. The kept hits of all lines go into one array that is copied into the table at the end.
 * Each line must therefore add an even number of entries, or the pairs of every later line would
 * shift.
 */
#include "hollowmill/clearing/hatch_table.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "hollowmill/clearing/hatch_lines.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/edge_intersection.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// One meeting of a hatch line with an edge. `param` belongs to the edge's curve, while `along` is
// the signed distance from the line's `through` point, by which hits are sorted and merged.
struct CrossingHit {
  Point2D point;
  CurveParam param;
  Edge* edge = nullptr;
  double along = 0.0;
};

bool LineOrArcOnly(const Loop& loop) {
  for (const Edge* edge : loop.edges) {
    if (!edge->curve) return false;
    const CurveKind kind = CurveKindOf(*edge->curve);
    if (kind != CurveKind::kLine && kind != CurveKind::kArc) return false;
  }
  return true;
}

// A meeting within the resolution of an edge's running end is left to the start of the edge
// after it. Where the line passes that junction a little beyond the coincidence tolerance, the
// edge after it is not met at all; the meeting is then kept from the end, unless a hit already
// lies within the tolerance along the line. Only ends that lie near the line are solved again.
void KeepMeetingsAtRunningEnds(const EdgeBoxTree& edges, const Curve& line, Point2D through,
                               Point2D direction, const std::vector<int>& near,
                               std::vector<CrossingHit>& hits) {
  const double res = Tolerances().Resolution();
  const double tol = Tolerances().Coincidence();
  // New meetings are compared only with the hits present on entry, not with one another; two
  // edges' ends added at the same place are merged later by LineCrossings.
  const std::size_t found = hits.size();
  for (const int k : near) {
    Edge* edge = edges.edge(k);
    Point2D end;
    if (edge->curve == nullptr || !EdgeEndPoint(edge, end)) continue;
    const Box2D& box = edge->curve->box;
    // The reach grows with the edge's box, as larger curves are solved less exactly: a box 30 by
    // 40 gives 71000 times the resolution. The cross product below is the end's distance from the
    // line, because `direction` has unit length.
    const double reach = 1e3 * res * (1.0 + (box.xmax - box.xmin) + (box.ymax - box.ymin));
    if (std::abs(VectorCross(direction, end - through)) > reach) continue;
    const double endParam = EdgeEndParam(edge).t;
    OwnedCurveIntersections meetings;
    if (CurvesIntersect(line, *edge->curve, meetings) > 0) {
      for (const CurveIntersection* meeting : meetings) {
        // The window is one resolution either side of the running end, and its open and closed
        // limits swap with the edge's direction. Meetings elsewhere on the edge are not taken up
        // here.
        const double t = meeting->second.t;
        const bool atEnd = edge->direction >= 0 ? t > endParam - res && t <= endParam + res
                                                : t < endParam + res && t >= endParam - res;
        if (!atEnd || meeting->first.t <= -res) continue;
        const Point2D p = meeting->point;
        const double along = (p.x - through.x) * direction.x + (p.y - through.y) * direction.y;
        bool kept = false;
        for (std::size_t i = 0; i < found && !kept; ++i) {
          kept = std::abs(hits[i].along - along) <= tol;
        }
        if (!kept) hits.push_back({p, meeting->second, edge, along});
      }
    }
    meetings.FreeAll();
  }
}

// The hits of one line where it changes between inside and outside, in order along it, appended
// to `out` when there are two at least. `hits` is room for every hit of the line, reused from line
// to line.
void LineCrossings(const EdgeBoxTree& edges, const LoopPointClassifier& sides, Point2D through,
                   Point2D direction, double reach, std::vector<int>& near,
                   std::vector<CrossingHit>& hits, std::vector<CrossingHit>& out,
                   std::vector<char>& middleInside) {
  hits.clear();
  CurvePtr line = CurveNewLine({through.x - direction.x * reach, through.y - direction.y * reach},
                               {through.x + direction.x * reach, through.y + direction.y * reach});
  if (!line) return;
  OwnedEdgeIntersections found;
  CurveIntersectLoopIndexed(*line, edges, true, true, near, found);
  for (const EdgeIntersection* record : found) {
    const Point2D p = record->intersection.point;
    hits.push_back({p, record->intersection.second, record->second,
                    (p.x - through.x) * direction.x + (p.y - through.y) * direction.y});
  }
  found.FreeAll();
  // This has to follow the search, which supplies `near` and the hits to compare with, and come
  // before the sort, since it appends its finds out of order.
  KeepMeetingsAtRunningEnds(edges, *line, through, direction, near, hits);
  std::sort(hits.begin(), hits.end(),
            [](const CrossingHit& a, const CrossingHit& b) { return a.along < b.along; });
  const double tol = Tolerances().Coincidence();
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [tol](const CrossingHit& a, const CrossingHit& b) {
                           return b.along - a.along <= tol;
                         }),
             hits.end());
  if (hits.size() == 2) {
    // Two hits bound a pass only around a strictly inside stretch, not a run along the boundary.
    const Point2D middle{0.5 * (hits[0].point.x + hits[1].point.x),
                         0.5 * (hits[0].point.y + hits[1].point.y)};
    // Any answer but 0 drops both hits, so this line adds no pair and no mark.
    if (sides.Classify(middle) == 0) {
      out.insert(out.end(), hits.begin(), hits.end());
      middleInside.push_back(1);
    }
    return;
  }
  const std::size_t first = out.size();
  bool inside = false;
  for (std::size_t i = 0; i + 1 < hits.size(); ++i) {
    const Point2D middle{0.5 * (hits[i].point.x + hits[i + 1].point.x),
                         0.5 * (hits[i].point.y + hits[i + 1].point.y)};
    // Everything but 1 counts as inside here, where the two-hit case insists on 0. Hits at 0, 4, 6
    // and 10 whose middles are in, out and in give the pairs 0 to 4 and 6 to 10; were all three
    // in, the single pair 0 to 10 would remain.
    const bool in = sides.Classify(middle) != 1;
    if (in != inside) out.push_back(hits[i]);
    inside = in;
  }
  // Beyond its last hit the line counts as outside, so a stretch still open ends there, which
  // keeps the number of entries even.
  if (inside) out.push_back(hits.back());
  if (out.size() - first < 2) out.resize(first);
  // Pairs from this branch are marked 0, because a pair may span several stretches and its own
  // middle was not necessarily the point classified.
  middleInside.resize((out.size() + 1) / 2, 0);
}

}  // namespace

// A negative count gives an empty table. The edges stay null until the caller fills them, and
// `count` matches the length of the three arrays.
HatchTable* HatchTableNew(std::int32_t count) {
  auto* table = new (std::nothrow) HatchTable;
  if (table == nullptr) return nullptr;
  const auto n = static_cast<std::size_t>(std::max<std::int32_t>(count, 0));
  table->points.resize(n);
  table->params.resize(n);
  table->edges.resize(n, nullptr);
  table->count = static_cast<std::int32_t>(n);
  return table;
}

void HatchTableFree(HatchTable* table) {
  delete table;
}

// Turns round both the order of the pairs and the two ends within each: of six entries, 0 and 1
// become 5 and 4. Pairs stay together only while the count is even. Marks from `middleInside` are
// not part of the table, so a caller that keeps them has to reverse them as well.
void HatchTableReverse(HatchTable& table) {
  std::reverse(table.points.begin(), table.points.end());
  std::reverse(table.params.begin(), table.params.end());
  std::reverse(table.edges.begin(), table.edges.end());
}

void HatchTablePrint(const HatchTable& table, std::FILE* file) {
  std::FILE* to = file != nullptr ? file : stdout;
  std::fprintf(to, "n = %d\n", table.count);
  for (std::int32_t i = 0; i + 1 < table.count; i += 2) {
    const Point2D a = table.points[static_cast<std::size_t>(i)];
    const Point2D b = table.points[static_cast<std::size_t>(i) + 1];
    std::fprintf(to, "%lf\t%lf\t%lf\t%lf\n", a.x, a.y, b.x, b.y);
  }
}

HatchTable* HatchTableBuildLoop(const Loop& loop, const Point2D* origin, double step, double angle,
                                const LoopPointClassifier* sides, std::vector<char>* middleInside) {
  // The negated comparison also refuses a step that is not a number.
  if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(angle) || loop.edges.empty() ||
      !LineOrArcOnly(loop)) {
    return nullptr;
  }
  Box2D box = loop.box;
  const Point2D from = origin != nullptr ? *origin : BoxCentre(box);
  const double cos = std::cos(angle);
  const double sin = std::sin(angle);
  Point2D first;
  const std::int32_t lines = HatchLineCount(box, from, step, cos, sin, first);
  if (lines <= 0 || lines >= kHatchMaxLines) return nullptr;
  const double reach = 1.0 + std::hypot(box.xmax - box.xmin, box.ymax - box.ymin) +
                       std::hypot(first.x - from.x, first.y - from.y);
  std::vector<CrossingHit> all;
  std::optional<LoopPointClassifier> own;
  // The classifier made here lives in `own`, outside the condition, so that `sides` stays valid
  // for every line of the loop below.
  if (sides == nullptr) sides = &own.emplace(&loop);
  const EdgeBoxTree edges(loop);
  std::vector<int> near;
  std::vector<CrossingHit> hits;
  // One mark for each pair begun in `all`.
  std::vector<char> inside;
  for (std::int32_t k = 0; k < lines; ++k) {
    // Each line is placed from `first` by multiplication rather than from the line before it, so
    // rounding does not build up. At angle 0, step 3 and first y -1 the lines lie at -1, 2, 5 and
    // so on.
    const Point2D through{first.x - sin * step * k, first.y + cos * step * k};
    LineCrossings(edges, *sides, through, {cos, sin}, reach, near, hits, all, inside);
  }
  // A line without pairs leaves no trace in the table, so an entry's index does not tell which
  // line it came from. When no line yields a pair the answer is an empty table, not null.
  HatchTable* table = HatchTableNew(static_cast<std::int32_t>(all.size()));
  if (table == nullptr) return nullptr;
  for (std::size_t i = 0; i < all.size(); ++i) {
    table->points[i] = all[i].point;
    table->params[i] = all[i].param;
    table->edges[i] = all[i].edge;
  }
  // The marks are handed over only once the table exists; on a null answer the caller's vector
  // keeps what it held.
  if (middleInside != nullptr) {
    inside.resize(all.size() / 2, 0);
    *middleInside = std::move(inside);
  }
  return table;
}

}  // namespace marvane::hollowmill
