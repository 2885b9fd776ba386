#include "hollowmill/app/c_numbers.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

namespace marvane::hollowmill {
namespace {

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The exponent of an out-of-range number decides between overflow and underflow.
bool HasNegativeExponent(std::string_view number) {
  const std::size_t e = number.find_first_of("eE");
  return e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
}

}  // namespace

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};
// Values below this, with at most nine decimals, scale to fewer than 10^18 units of the last
// decimal: a 64-bit integer holds them.
constexpr double kDirectLimit = 1e9;
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// A 53-bit mantissa times 10^9 needs 83 bits.
__extension__ typedef unsigned __int128 Wide;

// The units of the last decimal, |value| * 10^decimals rounded to nearest, ties to even, from the
// exact binary value: a 53-bit integer times a power of two, so its scaled value is an integer
// fraction.
std::uint64_t ExactUnits(std::uint64_t bits, int decimals) {
  const auto field = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // value = mantissa * 2^-shift; below the limit the shift is at least 23.
  const std::uint64_t mantissa = field == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = field == 0 ? 1074 : 1075 - field;
  std::uint64_t units = 0;
  if (mantissa != 0 && shift < 128) {
    // The scaled value has fewer than 84 bits: at 128 bits of shift it is below half a unit.
    const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfTen[decimals];
    const Wide one = 1;
    units = static_cast<std::uint64_t>(scaled >> shift);
    const Wide rest = scaled & ((one << shift) - 1);
    const Wide half = one << (shift - 1);
    if (rest > half || (rest == half && (units & 1) != 0)) ++units;
  }
  return units;
}

// The sign, the whole units and the decimals of a count of units of the last decimal. Writes at
// most kDirectChars characters and answers the end.
[[gnu::always_inline]] inline char* WriteUnits(char* at, bool negative, std::uint64_t units,
                                               int decimals) {
  if (negative) *at++ = '-';
  const std::uint64_t unit = kPowersOfTen[decimals];
  std::uint64_t whole = units / unit;
  // Digits go two at a time, from a table.
  char digits[20];
  int count = 0;
  while (whole >= 100) {
    const char* pair = kDigitPairs + 2 * (whole % 100);
    digits[count++] = pair[1];
    digits[count++] = pair[0];
    whole /= 100;
  }
  if (whole >= 10) {
    *at++ = kDigitPairs[2 * whole];
    *at++ = kDigitPairs[2 * whole + 1];
  } else {
    *at++ = static_cast<char>('0' + whole);
  }
  while (count > 0) *at++ = digits[--count];
  if (decimals == 0) return at;
  *at++ = '.';
  // Below 10^9, so the decimals are worked out in 32 bits, where dividing by 100 is cheaper.
  auto part = static_cast<std::uint32_t>(units % unit);
  if (decimals == 6) {
    // Six decimals, the records' own, as a binary fraction of 2^48 read off two digits at a time:
    // the factor is 2^48 / 10^4 rounded up, whose excess keeps every step's fraction below the
    // next multiple of 10^-6 by far more than its error, so no digit is ever carried wrongly.
    constexpr std::uint64_t kLow48 = (std::uint64_t{1} << 48) - 1;
    std::uint64_t fraction = part * std::uint64_t{28147497672};
    std::memcpy(at, kDigitPairs + 2 * (fraction >> 48), 2);
    fraction = (fraction & kLow48) * 100;
    std::memcpy(at + 2, kDigitPairs + 2 * (fraction >> 48), 2);
    fraction = (fraction & kLow48) * 100;
    std::memcpy(at + 4, kDigitPairs + 2 * (fraction >> 48), 2);
    return at + 6;
  }
  int i = decimals;
  for (; i >= 2; i -= 2) {
    const char* pair = kDigitPairs + 2 * (part % 100);
    at[i - 2] = pair[0];
    at[i - 1] = pair[1];
    part /= 100;
  }
  if (i == 1) at[0] = static_cast<char>('0' + part);
  return at + decimals;
}

// The digits of printf("%.*f") for a finite value below kDirectLimit and at most nine decimals,
// rounded to nearest, ties to even, as printf rounds.
[[gnu::always_inline]] inline char* WriteFixedDirect(char* at, double value, int decimals) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  std::uint64_t units = 0;
  // The scaled value in double is the exact one rounded once, so it is off by at most half its
  // last place; unless its fraction lies within a place of one half, the exact value rounds to the
  // same whole number. Adding and taking away 2^52 rounds it to nearest (below 2^51). Near a half
  // the exact binary value decides.
  const double scaled = std::fabs(value) * static_cast<double>(kPowersOfTen[decimals]);
  const double whole = (scaled + 0x1p52) - 0x1p52;
  if (scaled < 0x1p51 && std::fabs(scaled - whole) < 0.5 - 0x1p-50 * scaled) {
    units = static_cast<std::uint64_t>(whole);
  } else {
    units = ExactUnits(bits, decimals);
  }
  return WriteUnits(at, bits >> 63 != 0, units, decimals);
}

}  // namespace

char* WriteFixed(char* at, double value, int decimals) {
  if (decimals < 0 || decimals > 9 || !(std::fabs(value) < kDirectLimit)) return nullptr;
  return WriteFixedDirect(at, value, decimals);
}

namespace {

// WriteFixedFields, writing where each value's text ends when asked.
template <bool kEnds>
[[gnu::always_inline]] inline FixedFields WriteFields(char* at, std::span<const double> values,
                                                      int decimals, char** ends) {
  FixedFields written{at, 0};
  const auto write = [&](auto places) {
    for (const double value : values) {
      if (!(std::fabs(value) < kDirectLimit)) break;
      written.end[0] = ',';
      written.end[1] = ' ';
      written.end = WriteFixedDirect(written.end + 2, value, places);
      if constexpr (kEnds) ends[written.count] = written.end;
      ++written.count;
    }
  };
  // The records' six decimals as a constant: the divisions by the unit become multiplications.
  if (decimals == 6) {
    write(std::integral_constant<int, 6>());
  } else if (decimals >= 0 && decimals <= 9) {
    write(decimals);
  }
  return written;
}

}  // namespace

FixedFields WriteFixedFields(char* at, std::span<const double> values, int decimals) {
  return WriteFields<false>(at, values, decimals, nullptr);
}

FixedFields WriteFixedFieldsEnds(char* at, std::span<const double> values, int decimals,
                                 char** ends) {
  return WriteFields<true>(at, values, decimals, ends);
}

void AppendFixed(std::string& out, double value, int decimals) {
  char direct[kFixedChars];
  if (char* end = WriteFixed(direct, value, decimals)) {
    out.append(direct, end);
    return;
  }
  if (std::isnan(value)) {
    out += std::signbit(value) ? "-nan" : "nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  // The largest double has 309 whole digits; decimals are limited by the callers' formats.
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) {
    out += "nan";
    return;
  }
  out.append(buffer.data(), result.ptr);
}

std::string FormatFixed(double value, int decimals) {
  std::string text;
  AppendFixed(text, value, decimals);
  return text;
}

NumberPrefix ParseDoublePrefix(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // from_chars takes neither a plus sign nor a sign before "inf"/"nan", so the sign is ours.
  if (i < text.size() && text[i] == '-') return {};
  double value = 0.0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ptr == first) return {};
  if (result.ec == std::errc::result_out_of_range) {
    const std::string_view number(first, static_cast<std::size_t>(result.ptr - first));
    value = HasNegativeExponent(number) ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    return {};
  }
  return {negative ? -value : value, static_cast<std::size_t>(result.ptr - text.data())};
}

std::int32_t ParseIntPrefix(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t magnitude = 0;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace marvane::hollowmill
