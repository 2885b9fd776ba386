// The fast number forms against the first, exact-expansion implementation kept in
// number_forms_reference.cpp: every text byte for byte and every rounded value bit for bit, over
// seeded values of every kind a file or a dialog meets (decimal-looking values, exact halves,
// values next to powers of ten, huge, tiny and subnormal values, negative zero, random bit
// patterns) and over texts built from the same values and from random characters.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/number_forms.h"
#include "tests/platform/number_forms_reference.h"

namespace marvane::platform {
namespace {

// Values of one kind per call, in turn, from one seeded generator.
class ValueSource {
 public:
  explicit ValueSource(std::uint64_t seed) : random_(seed) {}
  double Next() {
    const double sign = Pick(2) == 0 ? 1.0 : -1.0;
    switch (kind_++ % 8) {
      case 0:  // a decimal of up to 17 digits at any of 40 scales
        return sign * static_cast<double>(Pick(100'000'000'000'000'000ULL)) *
               std::pow(10.0, static_cast<double>(Pick(40)) - 30.0);
      case 1:  // an exact or near half at a place the forms round to
        return sign * (static_cast<double>(Pick(1'000'000)) + 0.5) /
               std::pow(10.0, static_cast<double>(Pick(9)));
      case 2: {  // next to a power of ten
        const double power = std::pow(10.0, static_cast<double>(Pick(40)) - 20.0);
        const int steps = static_cast<int>(Pick(7)) - 3;
        double v = power;
        for (int i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, steps < 0 ? 0.0 : 1e308);
        return sign * v;
      }
      case 3:  // coordinates as drawings hold them
        return sign * static_cast<double>(Pick(2'000'000)) / 1000.0 +
               static_cast<double>(Pick(3)) / 3.0;
      case 4: {  // any finite bit pattern
        double v = 0;
        do {
          v = std::bit_cast<double>(Pick(~0ULL));
        } while (!std::isfinite(v));
        return v;
      }
      case 5:  // subnormal and tiny
        return sign * std::ldexp(static_cast<double>(Pick(1ULL << 52U)),
                                 -1074 + static_cast<int>(Pick(60)));
      case 6:  // huge
        return sign * std::ldexp(static_cast<double>(Pick(1ULL << 53U) | 1U),
                                 900 + static_cast<int>(Pick(70)));
      default: {  // whole numbers of every length up to 2^54, and zeros of both signs
        if (Pick(5) == 0) return sign * 0.0;
        const std::uint64_t below =
            Pick(2) == 0 ? 1ULL << 54U : std::uint64_t{10} << (3 * Pick(18));
        return sign * static_cast<double>(Pick(below));
      }
    }
  }
  std::uint64_t Pick(std::uint64_t below) {
    return std::uniform_int_distribution<std::uint64_t>(0, below - 1)(random_);
  }

 private:
  std::mt19937_64 random_;
  unsigned kind_ = 0;
};

// The unoptimised sanitizer build runs the exact reference far slower: a share of the values
// there keeps its run short, the plain build takes them all.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr int kValues = 20'000;
#else
constexpr int kValues = 400'000;
#endif

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(NumberFormsReferenceTest, ShortFormsMatchTheExactOnesByteForByte) {
  ValueSource values(20261215);
  for (int i = 0; i < kValues; ++i) {
    const double v = values.Next();
    const int digits = i % 4 == 0 ? static_cast<int>(values.Pick(17)) + 1 : kDoubleDigits;
    ASSERT_EQ(StrForm(v, digits), reference::StrForm(v, digits)) << v << " " << digits;
    ASSERT_EQ(GeneralForm(v), reference::GeneralForm(v)) << v;
    ASSERT_EQ(StrForm(v, kSingleDigits), reference::StrForm(v, kSingleDigits)) << v;
  }
}

TEST(NumberFormsReferenceTest, PatternFormsMatchTheExactOnesByteForByte) {
  const char* patterns[] = {"0.0000", "#######0.0###",          "0.000000000000",    "#.#", "0",
                            "00000",  "0.00000000000000000000", "#0.##############", "."};
  ValueSource values(4711);
  for (int i = 0; i < kValues; ++i) {
    const double v = values.Next();
    for (const char* pattern : patterns) {
      ASSERT_EQ(FormatPattern(v, pattern), reference::FormatPattern(v, pattern))
          << pattern << " " << v;
    }
  }
}

TEST(NumberFormsReferenceTest, RoundedValuesMatchTheExactOnesBitForBit) {
  ValueSource values(77);
  for (int i = 0; i < kValues; ++i) {
    const double v = values.Next();
    const int places = static_cast<int>(values.Pick(24)) - 1;
    ASSERT_TRUE(SameBits(RoundHalfEven(v, places), reference::RoundHalfEven(v, places)))
        << v << " at " << places;
    ASSERT_TRUE(
        SameBits(RoundHalfAwayFromZero(v, places), reference::RoundHalfAwayFromZero(v, places)))
        << v << " at " << places;
  }
}

TEST(NumberFormsReferenceTest, ReadingMatchesTheFullReadingOnWrittenAndRandomTexts) {
  ValueSource values(99);
  const std::string alphabet = "0123456789012345678901234567890123456789..+-eEdD \t\n&HOx";
  auto same = [](const std::string& text) {
    const ValParse fast = ParseValPrefix(text);
    const ValParse exact = reference::ParseValPrefix(text);
    ASSERT_TRUE(SameBits(fast.value, exact.value)) << '"' << text << '"';
    ASSERT_EQ(fast.length, exact.length) << '"' << text << '"';
    ASSERT_EQ(fast.overflow, exact.overflow) << '"' << text << '"';
  };
  for (int i = 0; i < kValues; ++i) {
    const double v = values.Next();
    same(StrForm(v));
    same(FormatPattern(v, "0.000000000000") + ",7");
    // Blanks after a number, as the drawing files' records have them before their commas.
    same(StrForm(v) + "  , 7");
    same(GeneralForm(v) + " \t;text");
    std::string text;
    const auto length = values.Pick(14);
    for (std::uint64_t k = 0; k < length; ++k) text += alphabet[values.Pick(alphabet.size())];
    same(text);
  }
  for (const char* text : {"1e400",
                           "-1e-400",
                           "12.e5",
                           ".5",
                           ". 5",
                           "5 .5",
                           "1e",
                           "1e+",
                           "1E 5",
                           "1D5",
                           "0x10",
                           "-0",
                           "+.0e-0",
                           "00000000000000000000001.5",
                           "1e99999999999999999999",
                           "9.99999999999999999999999e308",
                           "2.625 , 3",
                           "1.5 E3",
                           "1.5 .5",
                           "1. .5",
                           "1E5 ,",
                           "1E5 5",
                           "1e-5 e",
                           "0.0000000000000000000001",
                           "0.00000000000000000000001",
                           "123456789012345",
                           "1234567890123456",
                           "0.1234567890123456 ,",
                           "999999999999999.9",
                           "9007199254740993",
                           "0.3",
                           "-0.1 ",
                           "1 "}) {
    same(text);
  }
}

}  // namespace
}  // namespace marvane::platform
