#include "hollowmill/kernel/offset_derivatives.h"

#include "hollowmill/kernel/solvers.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

std::size_t At(int i) {
  return static_cast<std::size_t>(i);
}

}  // namespace

bool SpeedDerivatives(std::span<const Point2D> firstDerivs,
                      const std::vector<std::vector<double>>& binomial, int order,
                      std::span<double> out) {
  // sigma^2 = C' . C' differentiated j times; each unordered pair of the Leibniz sum is taken once
  // and the middle term of an even order half.
  const double sigma = VectorLength(firstDerivs[0]);
  if (sigma <= Tolerances().Resolution()) return false;
  out[0] = sigma;
  for (int j = 1; j <= order; ++j) {
    const std::vector<double>& row = binomial[At(j)];
    double sum = VectorDot(firstDerivs[0], firstDerivs[At(j)]);
    const int below_half = (j - 1) / 2;
    for (int k = 1; k <= below_half; ++k) {
      sum += row[At(k)] *
             (VectorDot(firstDerivs[At(k)], firstDerivs[At(j - k)]) - out[At(k)] * out[At(j - k)]);
    }
    if (j % 2 == 0) {
      const int h = j / 2;
      sum += 0.5 * row[At(h)] * (VectorLengthSquared(firstDerivs[At(h)]) - out[At(h)] * out[At(h)]);
    }
    out[At(j)] = sum / sigma;
  }
  return true;
}

bool UnitNormalDerivatives(std::span<const Point2D> curveDerivs, int order,
                           std::span<Point2D> out) {
  // sigma N = R C' with R (x, y) = (y, -x), differentiated i times.
  const std::vector<std::vector<double>> binomial = BinomialTable(order + 1);
  std::vector<double> speed(At(order + 1));
  if (!SpeedDerivatives(curveDerivs.subspan(1), binomial, order, speed)) return false;
  for (int i = 0; i <= order; ++i) {
    Point2D n = VectorPerpRight(curveDerivs[At(i + 1)]);
    for (int j = 0; j < i; ++j) {
      n = n - (binomial[At(i)][At(j)] * speed[At(i - j)]) * out[At(j)];
    }
    out[At(i)] = (1.0 / speed[0]) * n;
  }
  return true;
}

bool OffsetDerivatives(std::span<const Point2D> curveDerivs, double d, int order,
                       std::span<Point2D> out) {
  std::vector<Point2D> normal(At(order + 1));
  if (!UnitNormalDerivatives(curveDerivs, order, normal)) return false;
  for (int k = 0; k <= order; ++k) out[At(k)] = curveDerivs[At(k)] + d * normal[At(k)];
  return true;
}

}  // namespace marvane::hollowmill
