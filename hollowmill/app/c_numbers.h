#pragma once
// Numbers in the exchange and drawing files are written and read the way the C library does in
// its "C" locale, whatever locale the process runs in: "." as the decimal point, no grouping.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace marvane::hollowmill {

// printf("%.*f", decimals, value): rounded on the exact binary value, "-" for negative values
// (also -0.0), "inf" and "nan" for values that are no number.
std::string FormatFixed(double value, int decimals);
// The same text appended to `out`.
void AppendFixed(std::string& out, double value, int decimals);
// The same text written at `at` for a value below 10^9 with at most nine decimals, in at most
// kFixedChars characters; answers the end, or null (nothing written) for other values.
inline constexpr std::size_t kFixedChars = 21;
char* WriteFixed(char* at, double value, int decimals);
// ", " and the text of WriteFixed for each value in turn, up to the first value WriteFixed does not
// write (nothing of it is written); answers the end and how many values were written. A record's
// numbers go in one call, so the common values are written without a call each.
struct FixedFields {
  char* end = nullptr;
  std::size_t count = 0;
};
FixedFields WriteFixedFields(char* at, std::span<const double> values, int decimals);
// The same, writing where the text of each value written ends into `ends`, which has room for
// every value.
FixedFields WriteFixedFieldsEnds(char* at, std::span<const double> values, int decimals,
                                 char** ends);

// The number at the start of a text, read as strtod reads it: leading white space, an optional
// sign, digits with an optional point and exponent, or "inf"/"nan". `length` is 0 and `value` 0
// when the text does not start with a number.
struct NumberPrefix {
  double value = 0.0;
  std::size_t length = 0;
};
NumberPrefix ParseDoublePrefix(std::string_view text);

// The integer at the start of a text, read as atoi reads it (leading white space, optional sign,
// digits), held to the 32-bit range instead of overflowing; 0 when there are no digits.
std::int32_t ParseIntPrefix(std::string_view text);

}  // namespace marvane::hollowmill
