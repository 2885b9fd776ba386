// The walls a zig-zag cell leaves uncut beside its passes.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "hollowmill/clearing/zigzag_cells.h"
#include "hollowmill/clearing/zigzag_level_segments.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loops_nearest_index.h"
#include "hollowmill/kernel/point_classification.h"

namespace marvane::hollowmill {
namespace {

struct Span {
  double from = 0.0;
  double to = 0.0;
};

// A place on the cell as a number: the edge's index plus the fraction of the edge run.
class CellMeasure {
 public:
  explicit CellMeasure(const Loop& cell) : edges_(LoopEdgesInOrder(cell)) {}

  std::size_t size() const { return edges_.size(); }
  Edge* EdgeAt(std::size_t i) const { return edges_[std::min(i, edges_.size() - 1)]; }

  double Of(const LoopPosition& position) const {
    const auto it = std::find(edges_.begin(), edges_.end(), position.edge);
    if (it == edges_.end()) return -1.0;
    const double a = EdgeStartParam(position.edge).t;
    const double b = EdgeEndParam(position.edge).t;
    const double fraction = b == a ? 0.0 : std::clamp((position.param.t - a) / (b - a), 0.0, 1.0);
    return static_cast<double>(it - edges_.begin()) + fraction;
  }

  LoopPosition At(double s) const {
    const std::size_t last = edges_.size() - 1;
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(s, 0.0)), last);
    Edge* edge = edges_[i];
    const double a = EdgeStartParam(edge).t;
    const double b = EdgeEndParam(edge).t;
    const double fraction = std::clamp(s - static_cast<double>(i), 0.0, 1.0);
    LoopPosition position{edge, {a + fraction * (b - a), 0}};
    EdgeParamNormalize(edge, position.param);
    return position;
  }

 private:
  std::vector<Edge*> edges_;
};

// The stretches of [0, n) that no run covers.
std::vector<Span> Uncovered(const CellMeasure& measure,
                            const std::vector<PassChainBuilder::Stretch>& runs) {
  const double n = static_cast<double>(measure.size());
  std::vector<Span> covered;
  for (const PassChainBuilder::Stretch& run : runs) {
    const double a = measure.Of(run.from);
    const double b = measure.Of(run.to);
    if (a < 0.0 || b < 0.0 || std::abs(b - a) < 1e-12) continue;
    if (b > a) {
      covered.push_back({a, b});
    } else {
      covered.push_back({a, n});
      covered.push_back({0.0, b});
    }
  }
  std::sort(covered.begin(), covered.end(),
            [](const Span& x, const Span& y) { return x.from < y.from; });
  std::vector<Span> gaps;
  double at = 0.0;
  for (const Span& span : covered) {
    if (span.from > at) gaps.push_back({at, span.from});
    at = std::max(at, span.to);
  }
  if (at < n) gaps.push_back({at, n});
  return gaps;
}

// Whether some point of the stretch, or of the cell just inside it, lies farther than the reach
// from every pass and cut. The farthest such points need not lie on the wall itself: where a pass
// meets a wall at a slant, the worst place is a little way in from it.
bool StretchIsFar(const LoopPointClassifier& cell, const CellMeasure& measure, const Span& gap,
                  const LevelSegments& cutters, double step, double reach) {
  constexpr int kSamples = 32;
  std::size_t last = static_cast<std::size_t>(-1);
  for (int k = 0; k <= kSamples; ++k) {
    const LoopPosition at = measure.At(gap.from + (gap.to - gap.from) * k / kSamples);
    Point2D p;
    Point2D tangent;
    if (CellEdgeIsCutOrLevel(at.edge) || !EdgePointTangentAt(at.edge, at.param, p, &tangent)) {
      continue;
    }
    const std::optional<Point2D> along = VectorNormalize(tangent);
    if (!along) continue;
    const Point2D inwards{-along->y, along->x};
    // A wall point no cutter reaches is far.
    if (!cutters.Reaches(p, reach, last)) return true;
    // Where the cutter reaching the wall point also holds the deepest point well within its reach,
    // it reaches the points between them.
    if (cutters.ReachesWholly(last, p, p + 0.5 * step * inwards, reach)) continue;
    for (const double depth : {0.1, 0.25, 0.5}) {
      // A point some cutter reaches settles nothing wherever it lies, so the cheap reach is asked
      // before the cell's inside.
      const Point2D q = p + depth * step * inwards;
      if (cutters.Reaches(q, reach, last)) continue;
      if (cell.Classify(q) == 0) return true;
    }
  }
  return false;
}

// The same for a far place too short for the samples spread over a long stretch to meet, such as
// a wall corner left between a pass's end and a cut that passes a little more than the reach from
// it: each wall edge on which those samples lie farther apart than an eighth of a step is sampled
// again in pieces short enough to bring them that close.
[[gnu::noinline]] bool StretchHasShortFarPlace(const LoopPointClassifier& cell,
                                               const CellMeasure& measure, const Span& gap,
                                               const LevelSegments& cutters, double step,
                                               double reach) {
  constexpr double kSamples = 32.0;
  const double spacing = 0.125 * step;
  for (double i = std::floor(gap.from); i < gap.to; i += 1.0) {
    const double from = std::max(gap.from, i);
    const double to = std::min(gap.to, i + 1.0);
    Edge* edge = measure.EdgeAt(static_cast<std::size_t>(from));
    if (to <= from || CellEdgeIsCutOrLevel(edge)) continue;
    const double edgeLength = EdgeLength(edge, nullptr, nullptr);
    if (!(edgeLength * (gap.to - gap.from) / kSamples > spacing)) continue;
    const double pieces = std::min(std::ceil(edgeLength * (to - from) / (kSamples * spacing)), 1e6);
    for (double k = 0.0; k < pieces; k += 1.0) {
      const Span piece{from + (to - from) * k / pieces, from + (to - from) * (k + 1.0) / pieces};
      if (StretchIsFar(cell, measure, piece, cutters, step, reach)) return true;
    }
  }
  return false;
}

}  // namespace

void ZigZagCoverWalls(const Loop& cell, const HatchTable* table, double step,
                      PassChainBuilder& chains, const LoopPointClassifier* inside) {
  const std::vector<PassChainBuilder::Stretch> runs = chains.TakeRun();
  const CellMeasure measure(cell);
  if (measure.size() == 0) return;
  LevelSegments cutters;
  if (table != nullptr) {
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(table->count); i += 2) {
      cutters.Add(table->points[i], table->points[i + 1]);
    }
  }
  for (const Edge* edge : cell.edges) {
    Point2D a;
    Point2D b;
    if (CellCutKind(edge) != 0 && EdgeStartPoint(edge, a) && EdgeEndPoint(edge, b)) {
      cutters.Add(a, b);
    }
  }
  cutters.Sort();
  const double reach = 0.5 * step * (1.0 + 1e-9);
  std::optional<LoopPointClassifier> own;
  if (inside == nullptr) inside = &own.emplace(&cell);
  const auto isFar = [&](const Span& gap) {
    return StretchIsFar(*inside, measure, gap, cutters, step, reach) ||
           StretchHasShortFarPlace(*inside, measure, gap, cutters, step, reach);
  };
  const std::vector<Span> gaps = Uncovered(measure, runs);
  std::vector<Span> far;
  std::size_t next = 0;
  while (next < gaps.size() && far.size() < 2) {
    if (isFar(gaps[next])) far.push_back(gaps[next]);
    ++next;
  }
  if (far.empty()) return;
  // Beside a wall slanted to the passes nearly every skipped stretch is too far; once round the
  // cell from where the tool stands then costs less than a lift for each of them. Two far
  // stretches settle that, so the rest are judged only when the tool cannot go round.
  Point2D here;
  Point2D nearest;
  LoopPosition at;
  if (far.size() > 1 && chains.Current(here) &&
      LoopNearestPointOnce(&cell, here, true, &at, &nearest)) {
    const double n = static_cast<double>(measure.size());
    const LoopPosition opposite = measure.At(std::fmod(measure.Of(at) + 0.5 * n, n));
    chains.Link(at, opposite, true, false);
    chains.Link(opposite, at, true, false);
    return;
  }
  for (; next < gaps.size(); ++next) {
    if (isFar(gaps[next])) far.push_back(gaps[next]);
  }
  for (const Span& gap : far) chains.Link(measure.At(gap.from), measure.At(gap.to), true, false);
}

}  // namespace marvane::hollowmill
