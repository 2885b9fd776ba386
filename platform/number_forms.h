#pragma once

// The number forms of the old runtime that our files, dialogs and scripts rely on, written and read
// with "." as the decimal point whatever the locale of the process.
//
// Rounding is done on the exact decimal value of the double (the true binary value), so a value
// such as 2.675, which is stored as 2.67499999999999982236431605997495353221893310546875, rounds
// down to 2.67 at two places. Only a value that lies exactly half-way (0.125 at two places, 2.5 at
// none) uses the tie rule of the routine.
//
// Like the old runtime, the written forms show at most 15 significant digits, the digits a double
// carries reliably: 1234.1, stored as 1234.0999999999999090505..., shows as 1234.1 even with 16
// places, and in a value of 1E+15 or more the whole digits after the 15th show as zeros.
//
// Values the patterns cannot show: not-a-number is written "NaN", infinities "Inf" and "-Inf"
// (" NaN", " Inf" and "-Inf" in the Str$ form). Finite values are never cut: a huge value shows
// all its integer digits. A value that rounds to zero shows no minus sign.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marvane::platform {

// Formats a value with a digit-placeholder pattern: "0" is a digit always shown, "#" a digit shown
// only when significant, "." the decimal point. Before the point all integer digits are shown, at
// least as many as there are "0"s there; after the point the value is rounded to as many places as
// there are placeholders (exact ties away from zero; at most 15 significant digits) and trailing
// zeros are dropped down to the number of "0"s after the point; a pattern with a point always shows
// the point ("#####.#" shows 100 as "100."). No padding, no thousands separators, "-" for negative
// values. An empty pattern gives GeneralForm(value). A pattern with other characters or a second
// point gives an empty text.
std::string FormatPattern(double value, std::string_view pattern);

// FormatPattern(value, pattern) appended to a text, for writers that build a record in one string.
void AppendPattern(std::string& text, double value, std::string_view pattern);

// Significant digits of the short forms: 15 for a double, 7 for a single-precision value.
inline constexpr int kDoubleDigits = 15;
inline constexpr int kSingleDigits = 7;

// The Str$ form: at most 15 significant digits (exact ties away from zero), trailing zeros and a
// trailing point dropped, one leading blank when the value is not negative, no zero before the
// point (" 12.5", "-.25", " 0"). Magnitudes from 1E+15 up and below 1E-04 take the exponent form:
// mantissa, "E", sign and at least two exponent digits (" 1E+15", " 1E-05", "-1.5E-07").
// With kSingleDigits it is the form of a single-precision value: 7 digits, exponent form from
// 1E+07 up. Digit counts are kept within 1 to 17.
std::string StrForm(double value, int significantDigits = kDoubleDigits);

// StrForm(value, significantDigits) appended to a text, for writers that build a record in one
// string.
void AppendStrForm(std::string& text, double value, int significantDigits = kDoubleDigits);

// The same digits as StrForm but without the leading blank and with a zero before a bare point
// ("12.5", "-0.25", "0", "1E-05"); the form in which an evaluated input is shown back.
std::string GeneralForm(double value, int significantDigits = kDoubleDigits);

// Result of reading a number from the start of a text the way Val does.
struct ValParse {
  double value = 0.0;      // 0 when no number could be read, or on overflow
  std::size_t length = 0;  // characters of the text taken by the number (blanks inside included)
  bool overflow = false;   // the number is too large for a double (or for a &H/&O integer)
};

// Reads the number at the start of a text: blanks, tabs and line feeds anywhere in it are skipped;
// then an optional sign, digits with at most one ".", and an optional exponent ("E" or "D", an
// optional sign and digits); "&H" and "&O" read a hexadecimal or octal integer (up to FFFF / 177777
// as a signed 16-bit value, so "&HFFFF" is -1; up to FFFFFFFF as a signed 32-bit value; more is an
// overflow). The first character that cannot continue the number ends it; no number reads as 0.
ValParse ParseValPrefix(std::string_view text);

// ParseValPrefix(text).value: 0 for a text without a number and on overflow.
double Val(std::string_view text);

// The nearest whole number, an exact half going to the even neighbour (2.5 → 2, 3.5 → 4).
// Not-a-number and infinities come back unchanged.
double RoundHalfEvenAnyValue(double value);
inline double RoundHalfEven(double value) {
  // Below 2^52 a value fits a 64-bit integer and may have a fraction; the floor and the parity
  // are then worked out on the integer, which draws every arc without a library call.
  constexpr double kFractionLimit = 4503599627370496.0;
  if (!(value > -kFractionLimit && value < kFractionLimit)) return RoundHalfEvenAnyValue(value);
  const auto truncated = static_cast<std::int64_t>(value);
  std::int64_t whole = static_cast<double>(truncated) > value ? truncated - 1 : truncated;
  const double rest = value - static_cast<double>(whole);
  if (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0)) ++whole;
  return static_cast<double>(whole) + 0.0;
}

// RoundHalfEven(value) as an int, for values known to fit one (pixel positions, pen widths and
// font sizes that the drawing code has already brought within the screen range).
inline int RoundHalfEvenToInt(double value) {
  return static_cast<int>(RoundHalfEven(value));
}

// The value rounded to a number of decimal places (0 when negative), an exact half going to the
// even neighbour: RoundHalfEven(0.125, 2) is 0.12. The result is the double nearest to the rounded
// decimal. Not-a-number and infinities come back unchanged.
double RoundHalfEven(double value, int places);

// As RoundHalfEven(value, places) but an exact half goes away from zero: 0.125 → 0.13. This is
// the helper routines' PBROUND, the rounding that rounded values are compared by.
double RoundHalfAwayFromZero(double value, int places);

// value × 10^places (places 0 to 22) in double arithmetic, rounded half away from zero and divided
// back. Unlike RoundHalfAwayFromZero it rounds the scaled double, not the exact decimal value, so
// 0.0045 at 3 places gives 0.005 (0.0045 × 1000 is exactly 4.5 as a double although 0.0045 itself
// is a shade below); and a value whose scaled form reaches 2^52 has no fraction left to round and
// comes back unchanged. That makes it a cheap snap that never moves a value by more than half a
// unit of the last place, for storing values, not for comparing them.
double RoundScaledHalfAwayFromZero(double value, int places);

// CInt and CLng: rounded half to even, then nothing when the result does not fit (or is not a
// number), where the old runtime raised an overflow.
std::optional<std::int16_t> CInt(double value);
std::optional<std::int32_t> CLng(double value);

// Int: the largest whole number not above the value (Int(-2.5) is -3).
double Int(double value);

// Fix: the whole part, cut toward zero (Fix(-2.5) is -2).
double Fix(double value);

}  // namespace marvane::platform
