#pragma once
// The number forms as first written: every digit worked out from the exact decimal expansion of the
// double, with strings all the way. Slow and plainly right; the fast forms are compared with it
// value by value.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/number_forms.h"

namespace marvane::platform::reference {

std::string FormatPattern(double value, std::string_view pattern);
std::string StrForm(double value, int significantDigits = kDoubleDigits);
std::string GeneralForm(double value, int significantDigits = kDoubleDigits);
ValParse ParseValPrefix(std::string_view text);
double RoundHalfEven(double value, int places);
double RoundHalfAwayFromZero(double value, int places);

}  // namespace marvane::platform::reference
