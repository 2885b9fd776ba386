#pragma once
// The outcome of the last construction step: 0 success, 1 to 16 one of the construction errors.

#include <cstdint>

namespace marvane::tessmark {

using ConstructionState = std::int16_t;

struct ConstructionErrorCode {
  static constexpr ConstructionState kNone = 0;
  static constexpr ConstructionState kParallelLines = 1;
  static constexpr ConstructionState kLineMissesCircle = 2;
  static constexpr ConstructionState kCirclesApart = 3;
  static constexpr ConstructionState kPointsMakeLine = 4;
  static constexpr ConstructionState kTangencyImpossible = 5;
  static constexpr ConstructionState kConcentric = 6;
  static constexpr ConstructionState kOperationImpossible = 7;
  static constexpr ConstructionState kZeroLength = 8;
  static constexpr ConstructionState kNumberOutOfRange = 9;
  static constexpr ConstructionState kOffsetBeyondRadius = 10;
  static constexpr ConstructionState kRadiusTooLarge = 11;
  static constexpr ConstructionState kLineLineFailure = 12;
  static constexpr ConstructionState kLineArcFailure = 13;
  static constexpr ConstructionState kArcArcFailure = 14;
  static constexpr ConstructionState kSubUnavailable = 15;
  static constexpr ConstructionState kBadInputText = 16;
  static constexpr ConstructionState kLast = 16;
};

}  // namespace marvane::tessmark
