/*
 * Small arithmetic, text and file routines, mostly thin layers over the standard library and the
 * project's own rounding and expression code. What they add is a settled answer where the
 * underlying call would give not-a-number, an error or an awkward sign. PBRVAL also turns the
 * evaluator's error kinds into numeric codes.
 */
#include "platform/helper_routines.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "platform/expression_evaluator.h"
#include "platform/number_forms.h"

namespace marvane::platform {

double PBFR(double x) {
  // Not-a-number fails the comparison as well and gives 0.
  return x > 0.0 ? std::sqrt(x) : 0.0;
}

double PBRAD(double dx, double dy) {
  return std::hypot(dx, dy);
}

double PBANG(double dx, double dy) {
  // atan2 would return π for dy = 0 and dx = -0.0; this test catches zeros of either sign.
  if (dx == 0.0 && dy == 0.0) return 0.0;
  constexpr double kFullTurn = 2.0 * std::numbers::pi;
  double angle = std::atan2(dy, dx);
  if (angle < 0.0) angle += kFullTurn;
  // A tiny negative angle plus a full turn can round up to exactly 2π.
  if (!(angle < kFullTurn)) angle = 0.0;
  // Adding 0.0 turns -0.0, which atan2 gives for dy = -0.0 and positive dx, into plain 0.
  return angle + 0.0;
}

double PBROUND(double x, int n) {
  return RoundHalfAwayFromZero(x, n);
}


double PBMOD(double x, double m) {
  // fmod by 0 would be not-a-number.
  if (m == 0.0) return x;
  return std::fmod(x, m);
}

double PBDEGTORAD(double degrees) {
  return degrees * (std::numbers::pi / 180.0);
}

double PBRADTODEG(double radians) {
  return radians * (180.0 / std::numbers::pi);
}

void PBDOROTATE(double& x, double& y, double& z, double a1, double a2) {
  const double cosTurn = std::cos(a1);
  const double sinTurn = std::sin(a1);
  const double cosTilt = std::cos(a2);
  const double sinTilt = std::sin(a2);
  // All four results are formed before x, y and z are overwritten, since each input is needed more
  // than once. With a1 = 0 and a2 = 90°, (1, 2, 3) has across 1, away 2, up 3 and depth -2, so it
  // becomes about (1, 3, -2).
  const double across = x * cosTurn - y * sinTurn;
  const double away = x * sinTurn + y * cosTurn;
  const double depth = z * cosTilt - away * sinTilt;
  const double up = away * cosTilt + z * sinTilt;
  x = across;
  y = up;
  z = depth;
}

std::string PBREMOVE(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  if (pattern == "  ") {
    for (const char c : text) {
      if (c == ' ' && !result.empty() && result.back() == ' ') continue;
      result += c;
    }
    return result;
  }
  // The search goes on behind each match in the original text, so a pattern formed by joining the
  // remains stays: "aabb" without "ab" gives "ab".
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t found = text.find(pattern, pos);
    if (found == std::string_view::npos) {
      result.append(text.substr(pos));
      break;
    }
    result.append(text.substr(pos, found - pos));
    pos = found + pattern.size();
  }
  return result;
}

double PBRVAL(std::string_view expression, std::span<const double> variables, std::int16_t& state) {
  const EvaluationResult result = EvaluateExpression(expression, variables);
  // The codes are written out so that they don't depend on the enum's order. Failures share the
  // final return of 0, so only state tells them from a true 0.
  switch (result.error) {
    case EvaluationError::kNone:
      state = 0;
      return result.value;
    case EvaluationError::kSyntax:
      state = 1;
      break;
    case EvaluationError::kUnknownName:
      state = 2;
      break;
    case EvaluationError::kDivisionByZero:
      state = 3;
      break;
    case EvaluationError::kOverflow:
      state = 4;
      break;
    case EvaluationError::kInvalidArgument:
      state = 5;
      break;
    case EvaluationError::kTooDeep:
      state = 6;
      break;
    case EvaluationError::kEmpty:
      state = 7;
      break;
  }
  return 0.0;
}

bool PBEXIST(std::string_view nativePath) {
  if (nativePath.empty()) return false;
  std::error_code error;
  // status follows links, so a link to a file counts and one to a missing file does not.
  const auto status = std::filesystem::status(std::filesystem::path(nativePath), error);
  if (error) return false;
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::int32_t PBTIMER() {
  return kSpeedFigure;
}

double PBABOUT(std::int32_t /*zero*/) {
  return kHelperVersion;
}

}  // namespace marvane::platform
