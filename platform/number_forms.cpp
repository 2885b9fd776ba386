#include "platform/number_forms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/text_helpers.h"

namespace marvane::platform {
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

// 2^52: below it a double still holds halves.
constexpr double kFractionLimit = 4503599627370496.0;

// Places after the point in the exact decimal expansion of a finite double: m × 2^e with m odd
// has -e places when e < 0 (the last one being a 5), none otherwise.
int ExactPlaces(double magnitude) {
  if (magnitude == 0.0) return 0;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>((bits >> 52U) & 0x7FFU);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52U) - 1U);
  // Subnormals have no hidden bit and the exponent of the smallest normal.
  int binaryExponent = biased == 0 ? -1074 : biased - 1075;
  if (biased != 0) mantissa |= std::uint64_t{1} << 52U;
  binaryExponent += std::countr_zero(mantissa);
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

// The value × 10^places rounded to a whole number by the tie rule, decided on the exact product:
// the rounding error of the double product is itself a double, found with one fused multiply-add,
// so the product's exact distance from the half-way point is known. Nothing when 10^places is not
// an exact double or the product reaches 2^52 (from there on the error may reach half a unit below
// a whole number, a tie the floor of the product does not see).
std::optional<std::uint64_t> ScaledRound(double magnitude, int places, Tie tie) {
  if (places < 0 || places >= static_cast<int>(kPowersOfTen.size())) return std::nullopt;
  const double power = kPowersOfTen[static_cast<std::size_t>(places)];
  const double scaled = magnitude * power;
  if (!(scaled < kFractionLimit)) return std::nullopt;
  const double error = std::fma(magnitude, power, -scaled);  // exact: product = scaled + error
  const double whole = std::floor(scaled);
  // Both terms are exact; the sign of their rounded sum is the sign of the exact one.
  const double pastHalf = (scaled - whole - 0.5) + error;
  auto rounded = static_cast<std::uint64_t>(whole);
  if (pastHalf > 0 || (pastHalf == 0 && (tie == Tie::kAwayFromZero || (rounded & 1U) != 0U))) {
    ++rounded;
  }
  return rounded;
}

bool IsZero(const Digits& digits) {
  return digits.whole.empty() && digits.fraction.find_first_not_of('0') == std::string::npos;
}

// The decimal exponent of the leading digit of a finite non-zero value, read from its shortest
// form. Just below a power of ten the shortest form may already show the power; rounding to 15
// digits gives that power either way.
// The doubles nearest to 10^-308 ... 10^308, read once from their texts.
const std::array<double, 617>& NearestPowersOfTen() {
  static const std::array<double, 617> powers = [] {
    std::array<double, 617> table{};
    for (int k = -308; k <= 308; ++k) {
      const std::string text = "1e" + std::to_string(k);
      std::from_chars(text.data(), text.data() + text.size(),
                      table[static_cast<std::size_t>(k + 308)]);
    }
    return table;
  }();
  return powers;
}

int ShortestFormExponent(double magnitude) {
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

// The exponent of the leading digit of the value's shortest form. The binary exponent gives it or
// a value one or two below; a shortest form reaches 10^k exactly when the value reaches the double
// nearest to 10^k, since rounding to doubles keeps the order.
int DecimalExponent(double magnitude) {
  if (!(magnitude >= 1e-300 && magnitude < 1e300)) return ShortestFormExponent(magnitude);
  const int binary =
      static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52U) & 0x7FFU) - 1023;
  int exponent = static_cast<int>(std::floor(binary * 0.301029995663981195));
  const auto& powers = NearestPowersOfTen();
  while (magnitude >= powers[static_cast<std::size_t>(exponent + 1 + 308)]) ++exponent;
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
  if (const auto scaled = ScaledRound(magnitude, places, tie)) {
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
// Rounded digits (at most 17) and the decimal exponent of the first, held in place: the short
// forms make one for every number a file writes.
struct Significant {
  std::array<char, 32> buffer{};
  std::size_t size = 0;
  int exponent = 0;

  std::string_view digits() const { return {buffer.data(), size}; }
  void SetDigits(std::string_view text) {
    size = std::min(text.size(), buffer.size());
    std::copy_n(text.data(), size, buffer.data());
  }
};

Significant LeadingDigitsExact(double magnitude, std::size_t count) {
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
  result.SetDigits(kept.whole);
  return result;
}

// Splits a scientific form written by to_chars ("1.2345e+03", "5e-07") into its digits and the
// exponent of the first.
void SplitScientific(std::string_view text, std::string& digits, int& exponent) {
  const auto e = text.find('e');
  digits.clear();
  for (const char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  std::string_view power = text.substr(e + 1);
  if (!power.empty() && power.front() == '+') power.remove_prefix(1);
  std::from_chars(power.data(), power.data() + power.size(), exponent);
}

void DropTrailingZeros(std::string& digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

constexpr std::array<std::uint64_t, 18> kWholePowersOfTen = {1ULL,
                                                             10ULL,
                                                             100ULL,
                                                             1'000ULL,
                                                             10'000ULL,
                                                             100'000ULL,
                                                             1'000'000ULL,
                                                             10'000'000ULL,
                                                             100'000'000ULL,
                                                             1'000'000'000ULL,
                                                             10'000'000'000ULL,
                                                             100'000'000'000ULL,
                                                             1'000'000'000'000ULL,
                                                             10'000'000'000'000ULL,
                                                             100'000'000'000'000ULL,
                                                             1'000'000'000'000'000ULL,
                                                             10'000'000'000'000'000ULL,
                                                             100'000'000'000'000'000ULL};

// The value rounded to `count` significant digits through one scaled product, when the product
// decides the rounding (see ScaledRound); nothing otherwise. The decimal exponent is guessed from
// the binary one and corrected by the number of digits the product comes out with.
std::optional<Significant> ScaledLeadingDigits(double magnitude, std::size_t count) {
  // The magnitude lies in [2^binary, 2^(binary + 1)): a normal double's biased exponent less 1023.
  const int binary =
      static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52U) & 0x7FFU) - 1023;
  int exponent = static_cast<int>(std::floor(binary * 0.301029995663981195));
  const std::uint64_t low = kWholePowersOfTen[count - 1];
  const std::uint64_t high = kWholePowersOfTen[count];
  // The guess from the binary exponent is the true one or one below it.
  const int places = static_cast<int>(count) - 1 - exponent;
  if (places >= 0 && places < static_cast<int>(kPowersOfTen.size()) &&
      magnitude * kPowersOfTen[static_cast<std::size_t>(places)] >= static_cast<double>(high)) {
    ++exponent;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto scaled =
        ScaledRound(magnitude, static_cast<int>(count) - 1 - exponent, Tie::kAwayFromZero);
    if (!scaled) return std::nullopt;
    if (*scaled < low) {
      --exponent;
      continue;
    }
    if (*scaled > high) {
      ++exponent;
      continue;
    }
    Significant result;
    if (*scaled == high) {
      // Rounded up to the next power of ten.
      result.SetDigits("1");
      result.exponent = exponent + 1;
      return result;
    }
    std::uint64_t digits = *scaled;
    while (digits % 10U == 0U) digits /= 10U;
    const auto end =
        std::to_chars(result.buffer.data(), result.buffer.data() + result.buffer.size(), digits)
            .ptr;
    result.size = static_cast<std::size_t>(end - result.buffer.data());
    result.exponent = exponent;
    return result;
  }
  return std::nullopt;
}

// LeadingDigitsExact without writing out the exact expansion, which runs to hundreds of digits.
Significant LeadingDigits(double magnitude, std::size_t count) {
  if (magnitude >= std::numeric_limits<double>::min()) {
    if (auto scaled = ScaledLeadingDigits(magnitude, count)) return *scaled;
  }
  std::array<char, 48> buffer{};
  Significant result;
  std::string digits;
  if (count <= static_cast<std::size_t>(kDoubleDigits) &&
      magnitude >= std::numeric_limits<double>::min()) {
    // A normal double resolves more than 15 digits: its shortest form lies within a fifth of a
    // unit of the 15th digit, so when that form has no more digits than asked for, rounding the
    // exact value gives it back. Subnormals carry fewer digits and take the long way.
    const auto shortest = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                        std::chars_format::scientific);
    SplitScientific(std::string_view(buffer.data(), shortest.ptr), digits, result.exponent);
    if (digits.size() <= count) {
      DropTrailingZeros(digits);
      result.SetDigits(digits);
      return result;
    }
  }
  // 25 digits rounded from the exact value decide the rounding at `count` digits, unless the
  // digits past it read exactly a half: the exact value may then lie on either side.
  const auto long_form = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::scientific, 24);
  SplitScientific(std::string_view(buffer.data(), long_form.ptr), digits, result.exponent);
  const std::string_view past = std::string_view(digits).substr(count);
  if (past.front() == '5' && past.find_first_not_of('0', 1) == std::string_view::npos) {
    return LeadingDigitsExact(magnitude, count);
  }
  const bool up = past.front() >= '5';
  digits.resize(count);
  if (up) {
    auto it = digits.rbegin();
    for (; it != digits.rend() && *it == '9'; ++it) *it = '0';
    if (it == digits.rend()) {
      digits = "1";
      ++result.exponent;
    } else {
      ++*it;
    }
  }
  DropTrailingZeros(digits);
  result.SetDigits(digits);
  return result;
}

// The shared body of StrForm and GeneralForm, without the sign.
void AppendShortMagnitude(std::string& text, double magnitude, int significantDigits,
                          bool zeroBeforePoint) {
  if (magnitude == 0.0) {
    text += '0';
    return;
  }
  // Whole numbers with no more digits than shown (counts, colours, layers) are their own digits.
  if (magnitude <
          static_cast<double>(kWholePowersOfTen[static_cast<std::size_t>(significantDigits)]) &&
      magnitude == std::floor(magnitude)) {
    std::array<char, 24> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                   static_cast<std::uint64_t>(magnitude))
                         .ptr;
    text.append(buffer.data(), end);
    return;
  }
  const Significant sig = LeadingDigits(magnitude, static_cast<std::size_t>(significantDigits));
  const std::string_view digits = sig.digits();
  const int exponent = sig.exponent;
  // The form is put together here and appended once: at most 17 digits, a point, an exponent of
  // four characters, or up to four zeros after the point.
  std::array<char, 40> form{};
  char* out = form.data();
  const auto put = [&out](std::string_view part) {
    out = std::copy(part.begin(), part.end(), out);
  };
  if (exponent >= significantDigits || exponent < -4) {
    *out++ = digits.front();
    if (digits.size() > 1) {
      *out++ = '.';
      put(digits.substr(1));
    }
    put(exponent < 0 ? "E-" : "E+");
    const int power = exponent < 0 ? -exponent : exponent;
    if (power < 10) *out++ = '0';
    out = std::to_chars(out, form.data() + form.size(), power).ptr;
  } else if (exponent >= 0) {
    const auto wholeCount = static_cast<std::size_t>(exponent) + 1;
    put(digits.substr(0, wholeCount));
    if (digits.size() < wholeCount) out = std::fill_n(out, wholeCount - digits.size(), '0');
    if (digits.size() > wholeCount) {
      *out++ = '.';
      put(digits.substr(wholeCount));
    }
  } else {
    put(zeroBeforePoint ? "0." : ".");
    out = std::fill_n(out, static_cast<std::size_t>(-exponent - 1), '0');
    put(digits);
  }
  text.append(form.data(), out);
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

// FormatPattern's text from the value × 10^places rounded to a whole number, written straight
// from the integer's digits onto the text.
void AppendPatternFromScaled(std::string& text, std::uint64_t scaled, std::size_t places,
                             const PatternShape& shape, bool negative) {
  std::array<char, 24> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), scaled).ptr;
  const std::string_view all(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  std::string_view whole = all.size() > places ? all.substr(0, all.size() - places) : "";
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  const std::size_t start = text.size();
  text.reserve(start + whole.size() + shape.wholeZeros + shape.places + 2);
  if (negative && scaled != 0) text += '-';
  if (whole.size() < shape.wholeZeros) text.append(shape.wholeZeros - whole.size(), '0');
  text += whole;
  if (!shape.hasPoint) return;
  text += '.';
  const std::size_t fractionStart = text.size();
  if (places > all.size()) text.append(places - all.size(), '0');
  text += all.substr(all.size() - std::min(places, all.size()));
  text.append(shape.places - places, '0');
  std::size_t fraction = text.size() - fractionStart;
  while (fraction > shape.placeZeros && text.back() == '0') {
    text.pop_back();
    --fraction;
  }
}

// Blanks after a number end it unless what follows them would continue it (a digit, the first
// ".", an exponent letter); then the full reading, which joins across blanks, must decide.
bool ContinuesAfterBlanks(std::string_view text, std::size_t pos, bool sawPoint, bool inExponent) {
  while (pos < text.size() && IsValBlank(text[pos])) ++pos;
  if (pos == text.size()) return false;
  const char c = text[pos];
  if (c >= '0' && c <= '9') return true;
  if (inExponent) return false;
  return (c == '.' && !sawPoint) || c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// The common case of Val: a number without blanks inside and with an "E" exponent or none, read in
// place without copying it out. Nothing when the full reading must decide.
std::optional<ValParse> ReadPlainNumber(std::string_view text, std::size_t start, bool negative) {
  std::size_t pos = start;
  std::size_t end = 0;
  bool anyDigit = false;
  bool sawPoint = false;
  // The digits as an integer and the count after the point, while they are exact in a double.
  std::uint64_t whole = 0;
  int digits = 0;
  int places = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      end = ++pos;
      if (whole == 0 && c == '0') {
        if (sawPoint) ++places;  // leading zeros count only as places
        continue;
      }
      whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      if (sawPoint) ++places;
    } else if (c == '.' && !sawPoint) {
      sawPoint = true;
      ++pos;
      if (anyDigit) end = pos;
    } else {
      break;
    }
    if (digits > 15) break;  // beyond the exact range: from_chars reads it below
  }
  if (digits > 15) {
    // Finish the scan without the integer.
    while (pos < text.size()) {
      const char c = text[pos];
      if (c >= '0' && c <= '9') {
        end = ++pos;
      } else if (c == '.' && !sawPoint) {
        sawPoint = true;
        end = ++pos;
      } else {
        break;
      }
    }
  }
  if (!anyDigit) return std::nullopt;
  if (pos < text.size() && IsValBlank(text[pos]) &&
      ContinuesAfterBlanks(text, pos, sawPoint, false)) {
    return std::nullopt;
  }
  if (pos < text.size() && (text[pos] == 'D' || text[pos] == 'd')) return std::nullopt;
  bool exponentRead = false;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    std::size_t at = pos + 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t digitsFrom = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at < text.size() && IsValBlank(text[at])) {
      if (at == digitsFrom || ContinuesAfterBlanks(text, at, sawPoint, true)) return std::nullopt;
    }
    if (at > digitsFrom) {
      end = at;
      exponentRead = true;
    }
  }
  double magnitude = 0.0;
  if (!exponentRead && digits <= 15 && places <= 22) {
    // Both operands are exact in a double, so the one division is correctly rounded: the same
    // double from_chars gives.
    magnitude = static_cast<double>(whole) / kPowersOfTen[static_cast<std::size_t>(places)];
  } else {
    const auto result = std::from_chars(text.data() + start, text.data() + end, magnitude);
    if (result.ec != std::errc{} || result.ptr != text.data() + end) return std::nullopt;
  }
  ValParse parse;
  parse.length = end;
  parse.value = negative && magnitude != 0.0 ? -magnitude : magnitude;
  return parse;
}

}  // namespace

std::string FormatPattern(double value, std::string_view pattern) {
  std::string text;
  AppendPattern(text, value, pattern);
  return text;
}

void AppendPattern(std::string& text, double value, std::string_view pattern) {
  if (pattern.empty()) {
    text += GeneralForm(value);
    return;
  }
  // Writers format field after field with one pattern: read it once.
  thread_local std::string lastPattern;
  thread_local std::optional<PatternShape> lastShape;
  if (pattern != lastPattern) {
    lastPattern.assign(pattern);
    lastShape = ReadPattern(pattern);
  }
  if (!lastShape) return;
  const PatternShape& shape = *lastShape;
  if (!std::isfinite(value)) {
    text += NonFiniteText(value);
    return;
  }

  // A double carries 15 significant digits reliably; digits past them are noise of the binary form
  // (1234.1 is stored as 1234.0999999999999091...) and are not shown.
  const double magnitude = std::fabs(value);
  int places = static_cast<int>(std::min<std::size_t>(shape.places, 400));
  if (magnitude != 0.0) places = std::min(places, kShownDigits - 1 - DecimalExponent(magnitude));
  if (const auto scaled = ScaledRound(magnitude, places, Tie::kAwayFromZero)) {
    AppendPatternFromScaled(text, *scaled, static_cast<std::size_t>(places), shape,
                            std::signbit(value));
    return;
  }
  Digits digits = ExactDigits(magnitude);
  RoundDigits(digits, places, Tie::kAwayFromZero);
  if (digits.fraction.size() < shape.places)
    digits.fraction.append(shape.places - digits.fraction.size(), '0');
  while (digits.fraction.size() > shape.placeZeros && digits.fraction.back() == '0') {
    digits.fraction.pop_back();
  }
  if (std::signbit(value) && !IsZero(digits)) text += '-';
  if (digits.whole.size() < shape.wholeZeros)
    text.append(shape.wholeZeros - digits.whole.size(), '0');
  text += digits.whole;
  if (shape.hasPoint) {
    text += '.';
    text += digits.fraction;
  }
}

void AppendStrForm(std::string& text, double value, int significantDigits) {
  // One blank stands where a minus sign would.
  text += std::signbit(value) && !std::isnan(value) && value != 0.0 ? '-' : ' ';
  if (std::isfinite(value)) {
    AppendShortMagnitude(text, std::fabs(value), ClampDigits(significantDigits), false);
  } else {
    text += NonFiniteText(std::fabs(value));
  }
}

std::string StrForm(double value, int significantDigits) {
  // No reservation: most forms fit the string's own small buffer, and a reservation would
  // allocate for every one of them.
  std::string text;
  AppendStrForm(text, value, significantDigits);
  return text;
}

std::string GeneralForm(double value, int significantDigits) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  std::string text;
  if (value < 0) text += '-';
  AppendShortMagnitude(text, std::fabs(value), ClampDigits(significantDigits), true);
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
  if (const auto plain = ReadPlainNumber(text, pos, negative)) return *plain;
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

double Val(std::string_view text) {
  const ValParse parse = ParseValPrefix(text);
  return parse.overflow ? 0.0 : parse.value;
}

double RoundHalfEvenAnyValue(double value) {
  if (!std::isfinite(value)) return value;
  double whole = std::floor(value);
  const double rest = value - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return whole + 0.0;
}

double RoundHalfEven(double value, int places) {
  return RoundToPlaces(value, places, Tie::kToEven);
}

double RoundHalfAwayFromZero(double value, int places) {
  return RoundToPlaces(value, places, Tie::kAwayFromZero);
}

double RoundScaledHalfAwayFromZero(double value, int places) {
  const double scale = kPowersOfTen[static_cast<std::size_t>(std::clamp(places, 0, 22))];
  const double scaled = value * scale;
  if (!(std::fabs(scaled) < 4503599627370496.0)) return value;  // 2^52, or not finite
  return std::round(scaled) / scale;
}

std::optional<std::int16_t> CInt(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
        rounded <= std::numeric_limits<std::int16_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(rounded);
}

std::optional<std::int32_t> CLng(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

double Int(double value) {
  return std::floor(value) + 0.0;
}

double Fix(double value) {
  return std::trunc(value) + 0.0;
}

}  // namespace marvane::platform
