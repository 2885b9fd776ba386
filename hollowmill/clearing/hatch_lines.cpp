/*
 * Spaces hatch lines over a box and finds where horizontal ones run inside a region.
 * RegionHatchRows turns the box height into equal gaps with HatchIntervalCount, then calls
 * RegionHatchIntervals for each line, which sorts the hits and classifies the middle of each
 * stretch between them. HatchLineCount stands apart from that path and places lines of a given
 * direction on a grid through an origin.
 */
#include "hollowmill/clearing/hatch_lines.h"

#include <algorithm>
#include <cmath>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge_intersection.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

std::int32_t HatchIntervalCount(double gap, double step, HatchParity parity) {
  if (!(step > 0.0) || !std::isfinite(gap) || !std::isfinite(step)) return 0;
  // Adding 1 before the cut to an integer rounds up, and the resolution keeps an exact multiple
  // from gaining a pass: gap 10 at step 3 gives 4, gap 9 gives 3.
  const double raw = std::abs(gap) / step + 1.0 - Tolerances().Resolution();
  // A count beyond any sensible pass number would only exhaust memory; the callers refuse it.
  if (raw > 1e7) return 0;
  std::int32_t n = std::max<std::int32_t>(1, static_cast<std::int32_t>(raw));
  if (parity == HatchParity::kOdd && n % 2 == 0) ++n;
  if (parity == HatchParity::kEven && n % 2 != 0) ++n;
  return n;
}

std::int32_t HatchLineCount(const Box2D& box, Point2D origin, double step, double cos, double sin,
                            Point2D& first) {
  const double res = Tolerances().Resolution();
  const bool upright = std::abs(cos) <= res;
  const double y0 = cos > 0.0 ? box.ymin : box.ymax;
  // Distances run along the normal (sin, -cos). With cos 1, sin 0, a box from y 0 to 10, origin y
  // 5 and step 3, g is 1.67, h is 6 and the first line lies at y -1; m is then 3.67, so five lines
  // reach y 11.
  const double g = upright ? sin * (box.xmax - origin.x) / step
                           : (sin * (box.xmax - origin.x) - cos * (y0 - origin.y)) / step;
  const double h = step * std::ceil(g);
  first = {origin.x + sin * h, origin.y - cos * h};
  const double y1 = cos > 0.0 ? box.ymax : box.ymin;
  const double m = upright ? sin * (first.x - box.xmin) / step
                           : (sin * (first.x - box.xmin) - cos * (first.y - y1)) / step;
  return static_cast<std::int32_t>(std::ceil(m)) + 1;
}

std::vector<HatchInterval> RegionHatchIntervals(const Region& region, double y) {
  std::vector<HatchInterval> intervals;
  Box2D box;
  LoopsBox(region.loops, box);
  const double margin = 1.0 + (box.xmax - box.xmin);
  CurvePtr line = CurveNewLine({box.xmin - margin, y}, {box.xmax + margin, y});
  if (!line) return intervals;
  OwnedEdgeIntersections hits;
  CurveIntersectRegion(*line, &region, true, true, hits);
  std::vector<double> xs;
  for (const EdgeIntersection* hit : hits) xs.push_back(hit->intersection.point.x);
  hits.FreeAll();
  std::sort(xs.begin(), xs.end());
  const double tol = Tolerances().Coincidence();
  xs.erase(std::unique(xs.begin(), xs.end(), [tol](double a, double b) { return b - a <= tol; }),
           xs.end());
  // Between consecutive hits the line is wholly inside or wholly outside; the middle decides.
  bool open = false;
  double start = 0.0;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    const bool inside = RegionClassifyPoint(&region, {0.5 * (xs[i] + xs[i + 1]), y}) == 0;
    // A hit with the inside on both sides changes nothing: hits at 0, 4 and 10 with both middles
    // inside give one stretch from 0 to 10.
    if (inside && !open) {
      open = true;
      start = xs[i];
    } else if (!inside && open) {
      open = false;
      intervals.push_back({y, start, xs[i], false});
    }
  }
  if (open) intervals.push_back({y, start, xs.back(), false});
  return intervals;
}

std::vector<std::vector<HatchInterval>> RegionHatchRows(const Region& region, double step) {
  std::vector<std::vector<HatchInterval>> rows;
  Box2D box;
  LoopsBox(region.loops, box);
  const double height = box.ymax - box.ymin;
  if (!(height > Tolerances().Coincidence())) return rows;
  const std::int32_t n = HatchIntervalCount(height, step, HatchParity::kUndecided);
  if (n <= 0 || n >= kHatchMaxLines) return rows;
  const double spacing = height / n;
  rows.reserve(static_cast<std::size_t>(n) + 1);
  for (std::int32_t k = 0; k <= n; ++k) {
    // The last line takes ymax itself, so rounding in the product cannot put it just past the box.
    const double y = k == n ? box.ymax : box.ymin + spacing * k;
    rows.push_back(RegionHatchIntervals(region, y));
  }
  return rows;
}

}  // namespace marvane::hollowmill
