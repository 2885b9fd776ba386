#pragma once
// The tolerance every construction works to: a fifth of the chaining tolerance, so that elements
// built from intersections still chain, and never so small that rounding noise decides a case.

namespace marvane::tessmark {

class ConstructionTolerance {
 public:
  static constexpr double kDefaultChainingTolerance = 0.001;
  static constexpr double kMinimum = 0.00002;
  // Below this an intersection counts as a touch: one point instead of two.
  static constexpr double kTangency = 0.00001;

  // The tolerance of the default chaining tolerance, 0.0002.
  ConstructionTolerance() : ConstructionTolerance(kDefaultChainingTolerance) {}
  // From the "ChainingTolerance" setting; 0, a negative or an unreadable value means the default.
  explicit ConstructionTolerance(double chaining_tolerance);

  double Value() const { return value_; }
  operator double() const { return value_; }  // NOLINT: read wherever a distance is compared

 private:
  double value_;
};

}  // namespace marvane::tessmark
