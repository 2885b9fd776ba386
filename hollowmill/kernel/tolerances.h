#pragma once
// The tolerances every geometric decision of the kernel is taken against. There is one set for the
// whole process; every test reads the current values at the moment it is made, so lowering the
// resolution for a while (and restoring it) changes all decisions consistently.
//
// The coincidence tolerance always stays ten times the resolution: SetResolution scales it with the
// resolution, and the fine tolerance follows at a hundredth of the resolution.

namespace marvane::hollowmill {

class KernelTolerances {
 public:
  // Distances: two coordinates closer than this are the same.
  double Coincidence() const { return coincidence_; }
  // Parameters, directions and normalised quantities.
  double Resolution() const { return resolution_; }
  // Convergence limit of Newton refinements.
  double Fine() const { return fine_; }
  // Multiplier of the coincidence tolerance for coarse pre-tests.
  double CoarseFactor() const { return kCoarseFactor; }
  double CoincidenceRatio() const { return coincidence_ / resolution_; }

  void SetResolution(double resolution);
  void SetCoincidenceRatio(double ratio) { coincidence_ = ratio * resolution_; }

  bool WithinCoincidence(double x) const { return x <= coincidence_ && -x <= coincidence_; }
  bool WithinResolution(double x) const { return x <= resolution_ && -x <= resolution_; }
  // Two coordinates (or lengths) that count as the same.
  bool SameCoordinate(double a, double b) const { return WithinCoincidence(a - b); }
  // Two parameters that count as the same.
  bool SameParam(double a, double b) const { return WithinResolution(a - b); }

 private:
  static constexpr double kCoarseFactor = 100.0;
  double coincidence_ = 1e-11;
  double resolution_ = 1e-12;
  double fine_ = 1e-14;
};

namespace tolerances_detail {
inline constinit KernelTolerances process_set{};
}  // namespace tolerances_detail

// The process-wide set. Inline, since nearly every geometric test asks for it.
inline KernelTolerances& Tolerances() {
  return tolerances_detail::process_set;
}

void SetResolution(double resolution);
double GetResolution();
double GetCoincidenceRatio();
double GetCoarseFactor();

// Keeps the whole tolerance set as it was on entry and puts it back exactly on exit, for code that
// changes the resolution for a while.
class TolerancesScope {
 public:
  TolerancesScope() : saved_(Tolerances()) {}
  explicit TolerancesScope(double resolution) : TolerancesScope() { SetResolution(resolution); }
  ~TolerancesScope() { Tolerances() = saved_; }
  TolerancesScope(const TolerancesScope&) = delete;
  TolerancesScope& operator=(const TolerancesScope&) = delete;

 private:
  KernelTolerances saved_;
};

}  // namespace marvane::hollowmill
