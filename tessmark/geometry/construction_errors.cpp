#include "tessmark/geometry/construction_errors.h"

#include <array>

namespace marvane::tessmark {

namespace {

constexpr std::array<int, ConstructionErrorCode::kLast + 1> kTextNumbers = {
    0, 681, 569, 311, 768, 945, 329, 670, 1071, 652, 659, 796, 0, 0, 0, 935, 954};

}  // namespace

int ConstructionErrorTextNumber(ConstructionState state) {
  if (state < 1 || state > ConstructionErrorCode::kLast) return 0;
  return kTextNumbers[static_cast<std::size_t>(state)];
}

std::string ConstructionErrorText(ConstructionState state,
                                  const std::function<std::string(int)>& texts) {
  switch (state) {
    case ConstructionErrorCode::kLineLineFailure:
      return "ILL Function Error";
    case ConstructionErrorCode::kLineArcFailure:
      return "ILA Function Error";
    case ConstructionErrorCode::kArcArcFailure:
      return "IAA Function Error";
    default:
      break;
  }
  const int number = ConstructionErrorTextNumber(state);
  if (number == 0 || !texts) return {};
  return texts(number);
}

}  // namespace marvane::tessmark
