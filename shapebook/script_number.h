#pragma once
// How a typed value becomes a number in the shape script. The number is read from the start of
// the text the way the old runtime's Val read it, so "12,5" is 12 and "" is 0, and written in its
// Str$ form, which the interpreter has always been given: a blank before a number that is not
// negative, no zero before the decimal point, "." whatever the regional settings.

#include <optional>
#include <string>
#include <string_view>

namespace marvane::shapebook {

// The number at the start of a typed text (0 when there is none); nothing when it is too large
// to be written, where the old program would have failed, or when its written form would read
// back as a number too large for a double.
std::optional<double> ReadScriptNumber(std::string_view text);

// " 10", " 2.5", " .5", "-.25", " 0"; very large and very small magnitudes in exponent form
// (" 1E+16").
std::string FormatScriptNumber(double value);

}  // namespace marvane::shapebook
