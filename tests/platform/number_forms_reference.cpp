#include "tests/platform/number_forms_reference.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/text_helpers.h"

namespace marvane::platform::reference {
namespace {

enum class Tie { kAwayFromZero, kToEven };

// Significant digits shown by the pattern and short forms.
constexpr int kShownDigits = kDoubleDigits;

// The decimal digits of a non-negative value: the whole part without leading zeros (empty for a
// value below 1) and the digits after the point.
struct Digits {
  std::string whole;
  std::string fraction;
};

constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 2^53: below it every whole number is a double and the scaled fast path is exact enough.
constexpr double kExactWholeLimit = 9007199254740992.0;

// Places after the point in the exact decimal expansion of a finite double: m × 2^e with m odd
// has -e places when e < 0 (the last one being a 5), none otherwise.
int ExactPlaces(double magnitude) {
  if (magnitude == 0.0) return 0;
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int binaryExponent = exponent - 53;
  while ((mantissa & 1U) == 0U) {
    mantissa >>= 1U;
    ++binaryExponent;
  }
  return binaryExponent < 0 ? -binaryExponent : 0;
}

Digits SplitDigits(std::string_view text) {
  Digits digits;
  const auto point = text.find('.');
  std::string_view whole = text.substr(0, point);
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  digits.whole = std::string(whole);
  if (point != std::string_view::npos) digits.fraction = std::string(text.substr(point + 1));
  return digits;
}

// Every digit of a finite non-negative double, exactly.
Digits ExactDigits(double magnitude) {
  // At most 309 whole digits, the point and 1074 places.
  std::array<char, 1500> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::fixed, ExactPlaces(magnitude));
  if (result.ec != std::errc{}) return {};
  return SplitDigits(
      std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

// Adds one unit in the last place of the digits.
void Increment(Digits& digits) {
  for (auto it = digits.fraction.rbegin(); it != digits.fraction.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  for (auto it = digits.whole.rbegin(); it != digits.whole.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.whole.insert(digits.whole.begin(), '1');
}

// Rounds exact digits to a number of places; a negative number rounds whole digits (-1: to tens).
void RoundDigits(Digits& digits, int places, Tie tie) {
  if (places >= 0 && digits.fraction.size() <= static_cast<std::size_t>(places)) {
    digits.fraction.append(static_cast<std::size_t>(places) - digits.fraction.size(), '0');
    return;
  }
  std::string all = digits.whole + digits.fraction;
  const auto point = static_cast<std::ptrdiff_t>(digits.whole.size());
  if (point + places < 0) {
    // Less than half a unit of the rounding place.
    digits = Digits{};
    return;
  }
  const std::ptrdiff_t keep = std::max<std::ptrdiff_t>(point + places, 0);
  bool up = false;
  if (keep < static_cast<std::ptrdiff_t>(all.size())) {
    const auto next = static_cast<std::size_t>(keep);
    up = all[next] > '5';
    if (all[next] == '5') {
      const bool beyondHalf = all.find_first_not_of('0', next + 1) != std::string::npos;
      if (beyondHalf || tie == Tie::kAwayFromZero) {
        up = true;
      } else {
        const char last = next > 0 ? all[next - 1] : '0';
        up = ((last - '0') % 2) == 1;
      }
    }
    all.resize(next);
  }
  Digits rounded;
  const std::size_t wholeKept = static_cast<std::size_t>(std::min(keep, point));
  rounded.whole = all.substr(0, wholeKept);
  rounded.fraction = all.substr(wholeKept);
  if (up) Increment(rounded);
  // Whole digits rounded away read as zeros.
  if (keep < point) rounded.whole.append(static_cast<std::size_t>(point - keep), '0');
  const auto first = rounded.whole.find_first_not_of('0');
  rounded.whole = first == std::string::npos ? std::string() : rounded.whole.substr(first);
  digits = std::move(rounded);
}

// The value × 10^places rounded to a whole number, when the scaled double is certainly on the same
// side of the half-way point as the exact product; nothing when the exact path must decide.
std::optional<std::uint64_t> ScaledRound(double magnitude, int places) {
  if (places < 0 || places >= static_cast<int>(kPowersOfTen.size())) return std::nullopt;
  const double scaled = magnitude * kPowersOfTen[static_cast<std::size_t>(places)];
  if (!(scaled < kExactWholeLimit)) return std::nullopt;
  const double whole = std::floor(scaled);
  const double rest = scaled - whole;
  // The product is off by at most half an ulp of the scaled value; keep well clear of the tie.
  const double margin = scaled * 0x1p-50;
  if (std::fabs(rest - 0.5) <= margin) return std::nullopt;
  return static_cast<std::uint64_t>(whole) + (rest > 0.5 ? 1U : 0U);
}

Digits DigitsOfScaled(std::uint64_t scaled, std::size_t places) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), scaled);
  std::string text(buffer.data(), result.ptr);
  if (text.size() <= places) text.insert(0, places + 1 - text.size(), '0');
  Digits digits;
  digits.fraction = text.substr(text.size() - places);
  text.resize(text.size() - places);
  const auto first = text.find_first_not_of('0');
  digits.whole = first == std::string::npos ? std::string() : text.substr(first);
  return digits;
}

// A finite non-negative value rounded to a number of places (negative: whole digits).
Digits RoundedDigits(double magnitude, int places, Tie tie) {
  if (const auto scaled = ScaledRound(magnitude, places)) {
    return DigitsOfScaled(*scaled, static_cast<std::size_t>(places));
  }
  Digits digits = ExactDigits(magnitude);
  RoundDigits(digits, places, tie);
  return digits;
}

bool IsZero(const Digits& digits) {
  return digits.whole.empty() && digits.fraction.find_first_not_of('0') == std::string::npos;
}

// The decimal exponent of the leading digit of a finite non-zero value, read from its shortest
// form. Just below a power of ten the shortest form may already show the power; rounding to 15
// digits gives that power either way.
int DecimalExponent(double magnitude) {
  std::array<char, 40> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const auto e = text.find('e');
  int exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view power = text.substr(e + 1);
    if (!power.empty() && power.front() == '+') power.remove_prefix(1);
    std::from_chars(power.data(), power.data() + power.size(), exponent);
  }
  return exponent;
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

double RoundToPlaces(double value, int places, Tie tie) {
  if (!std::isfinite(value)) return value;
  places = std::max(places, 0);
  const double magnitude = std::fabs(value);
  if (places >= ExactPlaces(magnitude)) return value + 0.0;
  double rounded = 0.0;
  if (const auto scaled = ScaledRound(magnitude, places)) {
    // Both operands are exact, so the quotient is the double nearest to the rounded decimal.
    rounded = static_cast<double>(*scaled) / kPowersOfTen[static_cast<std::size_t>(places)];
  } else {
    Digits digits = ExactDigits(magnitude);
    RoundDigits(digits, places, tie);
    const std::string text =
        (digits.whole.empty() ? "0" : digits.whole) + "." + digits.fraction + "0";
    std::from_chars(text.data(), text.data() + text.size(), rounded);
  }
  if (rounded == 0.0) return 0.0;
  return std::signbit(value) ? -rounded : rounded;
}

struct PatternShape {
  std::size_t wholeZeros = 0;
  std::size_t places = 0;
  std::size_t placeZeros = 0;
  bool hasPoint = false;
};

std::optional<PatternShape> ReadPattern(std::string_view pattern) {
  PatternShape shape;
  for (const char c : pattern) {
    if (c == '.') {
      if (shape.hasPoint) return std::nullopt;
      shape.hasPoint = true;
    } else if (c == '0' || c == '#') {
      if (shape.hasPoint) {
        ++shape.places;
        if (c == '0') ++shape.placeZeros;
      } else if (c == '0') {
        ++shape.wholeZeros;
      }
    } else {
      return std::nullopt;
    }
  }
  return shape;
}

// Up to count significant digits (trailing zeros dropped) and the decimal exponent of the first.
struct Significant {
  std::string digits;
  int exponent = 0;
};

Significant LeadingDigits(double magnitude, std::size_t count) {
  const Digits exact = ExactDigits(magnitude);
  const std::string all = exact.whole + exact.fraction;
  const auto first = all.find_first_not_of('0');
  Significant result;
  if (first == std::string::npos) return result;
  result.exponent = static_cast<int>(exact.whole.size()) - 1 - static_cast<int>(first);
  Digits kept;
  kept.whole = all.substr(first, count);
  const bool up = all.size() > first + count && all[first + count] >= '5';
  if (up) {
    const std::size_t before = kept.whole.size();
    Increment(kept);
    if (kept.whole.size() > before) {
      kept.whole.pop_back();
      ++result.exponent;
    }
  }
  while (kept.whole.size() > 1 && kept.whole.back() == '0') kept.whole.pop_back();
  result.digits = kept.whole;
  return result;
}

// The shared body of StrForm and GeneralForm, without the sign.
std::string ShortMagnitude(double magnitude, int significantDigits, bool zeroBeforePoint) {
  if (magnitude == 0.0) return "0";
  const Significant sig = LeadingDigits(magnitude, static_cast<std::size_t>(significantDigits));
  const int exponent = sig.exponent;
  if (exponent >= significantDigits || exponent < -4) {
    std::string text(1, sig.digits.front());
    if (sig.digits.size() > 1) {
      text += '.';
      text.append(sig.digits, 1);
    }
    text += exponent < 0 ? "E-" : "E+";
    const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    if (power.size() < 2) text += '0';
    return text + power;
  }
  if (exponent >= 0) {
    const auto wholeCount = static_cast<std::size_t>(exponent) + 1;
    std::string text = sig.digits.substr(0, wholeCount);
    if (text.size() < wholeCount) text.append(wholeCount - text.size(), '0');
    if (sig.digits.size() > wholeCount) {
      text += '.';
      text.append(sig.digits, wholeCount);
    }
    return text;
  }
  std::string text = zeroBeforePoint ? "0." : ".";
  text.append(static_cast<std::size_t>(-exponent - 1), '0');
  return text + sig.digits;
}

int ClampDigits(int significantDigits) {
  return std::clamp(significantDigits, 1, 17);
}

bool IsValBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char u = AsciiUpper(c);
  if (u >= 'A' && u <= 'Z') return u - 'A' + 10;
  return 99;
}

ValParse ParseRadixInteger(std::string_view text, std::size_t pos, int radix) {
  ValParse parse;
  std::uint64_t value = 0;
  bool tooLarge = false;
  bool anyDigit = false;
  while (pos < text.size()) {
    const char c = text[pos];
    if (IsValBlank(c)) {
      ++pos;
      continue;
    }
    const int digit = DigitValue(c);
    if (digit >= radix) break;
    anyDigit = true;
    if (!tooLarge) {
      value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
      if (value > 0xFFFFFFFFULL) tooLarge = true;
    }
    ++pos;
    parse.length = pos;
  }
  if (!anyDigit) return ValParse{};
  if (tooLarge) {
    parse.overflow = true;
    return parse;
  }
  if (value <= 0xFFFFULL) {
    parse.value = static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
  } else {
    parse.value = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  }
  return parse;
}

}  // namespace

std::string FormatPattern(double value, std::string_view pattern) {
  if (pattern.empty()) return reference::GeneralForm(value);
  const auto shape = ReadPattern(pattern);
  if (!shape) return {};
  if (!std::isfinite(value)) return NonFiniteText(value);

  // A double carries 15 significant digits reliably; digits past them are noise of the binary form
  // (1234.1 is stored as 1234.0999999999999091...) and are not shown.
  const double magnitude = std::fabs(value);
  int places = static_cast<int>(std::min<std::size_t>(shape->places, 400));
  if (magnitude != 0.0) places = std::min(places, kShownDigits - 1 - DecimalExponent(magnitude));
  Digits digits = RoundedDigits(magnitude, places, Tie::kAwayFromZero);
  if (digits.fraction.size() < shape->places)
    digits.fraction.append(shape->places - digits.fraction.size(), '0');
  while (digits.fraction.size() > shape->placeZeros && digits.fraction.back() == '0') {
    digits.fraction.pop_back();
  }
  std::string text;
  if (std::signbit(value) && !IsZero(digits)) text += '-';
  if (digits.whole.size() < shape->wholeZeros)
    text.append(shape->wholeZeros - digits.whole.size(), '0');
  text += digits.whole;
  if (shape->hasPoint) {
    text += '.';
    text += digits.fraction;
  }
  return text;
}

std::string StrForm(double value, int significantDigits) {
  // One blank stands where a minus sign would.
  std::string text(1, std::signbit(value) && !std::isnan(value) && value != 0.0 ? '-' : ' ');
  text += std::isfinite(value)
              ? ShortMagnitude(std::fabs(value), ClampDigits(significantDigits), false)
              : NonFiniteText(std::fabs(value));
  return text;
}

std::string GeneralForm(double value, int significantDigits) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  std::string text = value < 0 ? "-" : "";
  text += ShortMagnitude(std::fabs(value), ClampDigits(significantDigits), true);
  return text;
}

ValParse ParseValPrefix(std::string_view text) {
  std::size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < text.size() && IsValBlank(text[pos])) ++pos;
  };
  skipBlanks();
  if (pos + 1 < text.size() && text[pos] == '&') {
    const char kind = AsciiUpper(text[pos + 1]);
    if (kind == 'H') return ParseRadixInteger(text, pos + 2, 16);
    if (kind == 'O') return ParseRadixInteger(text, pos + 2, 8);
  }

  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  std::string mantissa;
  bool sawPoint = false;
  bool anyDigit = false;
  std::size_t end = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c >= '0' && c <= '9') {
      mantissa += c;
      anyDigit = true;
      ++pos;
      end = pos;
    } else if (c == '.' && !sawPoint) {
      sawPoint = true;
      mantissa += '.';
      ++pos;
      if (anyDigit) end = pos;
    } else if (IsValBlank(c)) {
      ++pos;
    } else {
      break;
    }
  }
  if (!anyDigit) return ValParse{};

  // An exponent counts only when it has at least one digit.
  std::int64_t exponent = 0;
  if (pos < text.size() && (AsciiUpper(text[pos]) == 'E' || AsciiUpper(text[pos]) == 'D')) {
    std::size_t at = pos + 1;
    auto skip = [&] {
      while (at < text.size() && IsValBlank(text[at])) ++at;
    };
    skip();
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negativeExponent = text[at] == '-';
      ++at;
    }
    bool anyExponentDigit = false;
    while (at < text.size()) {
      const char c = text[at];
      if (c >= '0' && c <= '9') {
        anyExponentDigit = true;
        exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
        ++at;
        end = at;
      } else if (IsValBlank(c)) {
        ++at;
      } else {
        break;
      }
    }
    if (!anyExponentDigit) exponent = 0;
    if (negativeExponent) exponent = -exponent;
  }

  if (mantissa.front() == '.') mantissa.insert(mantissa.begin(), '0');
  if (mantissa.back() == '.') mantissa += '0';
  const std::string number = mantissa + "e" + std::to_string(exponent);
  ValParse parse;
  parse.length = end;
  double magnitude = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small: the decimal exponent of the first significant digit tells which.
    auto point = mantissa.find('.');
    if (point == std::string::npos) point = mantissa.size();
    const auto first = mantissa.find_first_not_of("0.");
    std::int64_t lead = 0;
    if (first != std::string::npos) {
      lead = first < point ? static_cast<std::int64_t>(point - first) - 1
                           : -static_cast<std::int64_t>(first - point);
    }
    if (lead + exponent > 0) {
      parse.overflow = true;
      return parse;
    }
    magnitude = 0.0;
  } else if (result.ec != std::errc{}) {
    return ValParse{};
  }
  parse.value = negative && magnitude != 0.0 ? -magnitude : magnitude;
  return parse;
}

double RoundHalfEven(double value, int places) {
  return RoundToPlaces(value, places, Tie::kToEven);
}

double RoundHalfAwayFromZero(double value, int places) {
  return RoundToPlaces(value, places, Tie::kAwayFromZero);
}


}  // namespace marvane::platform::reference
