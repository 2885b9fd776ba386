/*
 * Checks number formatting, reading and rounding against hand-written tables, and against the
 * standard library or a second reading of the same text on seeded random values. Tables hold the
 * exact text or double expected, so one wrong digit, blank or sign fails. Patterns are covered
 * first, then the short forms, then reading numbers back from text, and last the rounding
 * functions on their own. Most tests stand alone, but one changes the process-wide locale and has
 * to put it back before the next runs.
 */
#include "platform/number_forms.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace marvane::platform {
namespace {

// NaN compares unequal even to itself, so where a NaN should come back the tests ask std::isnan
// instead of using EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct PatternCase {
  const char* pattern;
  double value;
  const char* expected;
};

// In this pattern the "0" before the point forces a whole digit and the "0" after it forces one
// place, while each "#" after it allows one more place that vanishes when it is a trailing zero.
// So 1234.56789 is rounded at four places to 1234.5679, and 12.5 loses its three spare zeros.
TEST(FormatPatternTest, DialogPatternShowsAtMostFourPlacesAndOneZero) {
  const PatternCase cases[] = {
      {"#######0.0###", 0.0, "0.0"},
      {"#######0.0###", 12.5, "12.5"},
      {"#######0.0###", -0.125, "-0.125"},
      {"#######0.0###", 1E-05, "0.0"},
      {"#######0.0###", 0.00005, "0.0001"},  // stored a little above 5E-05
      {"#######0.0###", .5, "0.5"},
      {"#######0.0###", 1E15, "1000000000000000.0"},
      {"#######0.0###", 1234.56789, "1234.5679"},
      {"#######0.0###", -2.5, "-2.5"},
      {"#######0.0###", 123456789.0, "123456789.0"},
      {"#######0.0###", 7.0, "7.0"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the streamed pattern and value tell
  // which row failed.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPattern(c.value, c.pattern), c.expected) << c.pattern << " " << c.value;
  }
}

// A "#" before the point never forces a digit, so a value that rounds to zero leaves only "." or,
// without a point in the pattern, an empty text. Zeros pad but never cut: "00000" turns 7 into
// 00007 and leaves 123456 whole. A point with no places after it still prints, so 12.7 becomes
// "13.".
TEST(FormatPatternTest, PatternsOfTheFileWritersAndDialogs) {
  const PatternCase cases[] = {
      {"#####.#", 100.0, "100."},  // a pattern without "0" after the point keeps the bare point
      {"#####.#", 12.5, "12.5"},
      {"#####.#", 0.0, "."},
      {"#####.#", 0.04, "."},
      {"#######.", 12.7, "13."},
      {"#######.##", 0.5, ".5"},
      {"#####.0##", 3.14159, "3.142"},
      {"#####.0##", 3.0, "3.0"},
      {"#####0.0#", -12.0, "-12.0"},
      {"#####", 0.0, ""},
      {"#####", 42.4, "42"},
      {"00000", 7.0, "00007"},
      {"00000", 123456.0, "123456"},
      {"00", 16.0, "16"},
      {"00", 5.0, "05"},
      {"###0", 0.0, "0"},
      {"##0", 359.6, "360"},
      {"#0", 3.0, "3"},
      {"########0.0#######", 0.1, "0.1"},
      {"########0.0#######", 1.0 / 3.0, "0.33333333"},
      {"#######0.0000", 2.0, "2.0000"},
      {"0.00", 0.999, "1.00"},
      {"0.00", 99.999, "100.00"},
      {"0", -0.4, "0"},  // rounds to zero: no minus sign
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPattern(c.value, c.pattern), c.expected) << c.pattern << " " << c.value;
  }
}

// A tie exists only where the double holds the half exactly, as with 0.125, which is 1/8. The last
// row has fifteen whole digits and still stores its .5 exactly, because doubles near 1e14 are 1/64
// apart.
TEST(FormatPatternTest, RoundsTheExactBinaryValueWithTiesAwayFromZero) {
  const PatternCase cases[] = {
      {"0.00", 0.125, "0.13"},  // exactly half-way
      {"0.00", -0.125, "-0.13"},
      {"0.00", 0.375, "0.38"},
      {"0", 0.5, "1"},
      {"0", 1.5, "2"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.0", 0.25, "0.3"},
      {"0.00", 2.675, "2.67"},     // stored as 2.67499999999999982...
      {"0.00", 1.005, "1.00"},     // stored as 1.00499999999999989...
      {"0.00", 1.015, "1.01"},     // stored as 1.01499999999999990...
      {"0.000", 1.0005, "1.000"},  // stored as 1.00049999999999994...
      {"0", 100000000000000.5, "100000000000001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPattern(c.value, c.pattern), c.expected) << c.pattern << " " << c.value;
  }
}

// The places shown shrink as the whole part grows. 1234.1 has four whole digits, which leaves
// eleven places, and 1234.10000000000 then drops its zeros.
TEST(FormatPatternTest, ShowsNoMoreThanFifteenSignificantDigits) {
  const char* ctrl = "#######0.0###############";
  EXPECT_EQ(FormatPattern(1234.1, ctrl), "1234.1");
  EXPECT_EQ(FormatPattern(0.1, ctrl), "0.1");
  EXPECT_EQ(FormatPattern(0.123456789, ctrl), "0.123456789");
  EXPECT_EQ(FormatPattern(1.0 / 3.0, ctrl), "0.333333333333333");
  // Sixteen whole digits are one too many, so the value is rounded to tens: the final 5.5 is more
  // than half of ten and carries 4503599627370495.5 up to 4503599627370500.
  EXPECT_EQ(FormatPattern(4503599627370495.5, "0"), "4503599627370500");
  // Integer digits are never dropped, only shown as zeros past the fifteenth.
  const std::string huge = FormatPattern(1e300, "#######0.0###");
  EXPECT_EQ(huge, "1" + std::string(300, '0') + ".0");
  // The largest double has 309 whole digits, and the minus sign makes 310 characters.
  EXPECT_EQ(FormatPattern(-1.7976931348623157e308, "0").size(), 310U);
}

TEST(FormatPatternTest, NonFiniteNegativeZeroAndUnusablePatterns) {
  EXPECT_EQ(FormatPattern(kNaN, "#######0.0###"), "NaN");
  EXPECT_EQ(FormatPattern(kInf, "#######0.0###"), "Inf");
  EXPECT_EQ(FormatPattern(-kInf, "0"), "-Inf");
  EXPECT_EQ(FormatPattern(-0.0, "#######0.0###"), "0.0");
  // The sign depends on the rounded digits, not on the input: a negative value that shows only
  // zeros gets no minus.
  EXPECT_EQ(FormatPattern(-0.00001, "0.0"), "0.0");
  EXPECT_EQ(FormatPattern(4.9406564584124654e-324, "0.0###"), "0.0");
  // A comma, a second point or an exponent part makes the whole pattern unusable and gives an
  // empty text, whereas an empty pattern selects the general form.
  EXPECT_EQ(FormatPattern(1.5, "0,0"), "");
  EXPECT_EQ(FormatPattern(1.5, "0.0.0"), "");
  EXPECT_EQ(FormatPattern(1.5, "0.0E+00"), "");
  EXPECT_EQ(FormatPattern(0.5, ""), "0.5");
}

// Random values against the correctly rounded output of the standard library, which agrees with
// ours everywhere except on exact ties (which random values do not hit).
TEST(FormatPatternTest, AgreesWithCorrectRoundingOnRandomValues) {
  // The fixed seed makes a failure repeat on the next run with the same standard library.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> power(-8, 8);
  std::uniform_int_distribution<int> placeCount(0, 8);
  for (int i = 0; i < 20000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, power(random));
    const int places = placeCount(random);
    // Below 1e6 there are at most six whole digits, and eight places make fourteen, so the
    // fifteen-digit limit, which std::to_chars does not have, cannot cause a difference.
    if (std::fabs(value) >= 1e6) continue;  // keep within 15 significant digits
    std::string pattern = "0";
    // With no places the pattern must stay "0": "0." would print a bare point, which std::to_chars
    // leaves out at precision 0.
    if (places > 0) pattern += "." + std::string(static_cast<std::size_t>(places), '0');
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    std::string expected(buffer, result.ptr);
    // std::to_chars keeps the minus of a value that rounds to zero: -0.004 at two places gives
    // "-0.00", which has to become "0.00" before the comparison.
    if (expected.find_first_not_of("-0.") == std::string::npos && expected.front() == '-')
      expected.erase(0, 1);
    ASSERT_EQ(FormatPattern(value, pattern), expected) << value << " " << pattern;
  }
}

TEST(FormatPatternTest, IgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // The text setlocale returns may be overwritten by the next call, so it is copied before the
  // locale changes.
  const std::string saved = old ? old : "C";
  // Both locales write a decimal comma, so formatting or reading that followed the locale would
  // give "12,5" or stop at the point. If neither is installed, the locale stays as it was.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::setlocale(LC_ALL, "fr_FR.UTF-8");
  EXPECT_EQ(FormatPattern(12.5, "#######0.0###"), "12.5");
  EXPECT_EQ(StrForm(-0.25), "-.25");
  EXPECT_EQ(Val("12.5"), 12.5);
  // The checks above are EXPECT, not ASSERT, so a failure still reaches this line and later tests
  // get their locale back.
  std::setlocale(LC_ALL, saved.c_str());
}

struct ShortCase {
  double value;
  const char* str;
  const char* general;
};

// The two forms differ only in the leading blank and the zero before the point. Exponent notation
// starts at 1E+15 and below 0.0001, so 0.000123 is still written out while 1E-05 is not. The
// choice follows the rounded digits: 0.1 + 0.2 lies slightly above 0.3 but reads .3 at fifteen
// digits.
TEST(StrFormTest, ShortFormsOfTheOldRuntime) {
  const ShortCase cases[] = {
      {0.0, " 0", "0"},
      {-0.0, " 0", "0"},
      {10.0, " 10", "10"},
      {12.5, " 12.5", "12.5"},
      {2.5, " 2.5", "2.5"},
      {0.5, " .5", "0.5"},
      {-0.25, "-.25", "-0.25"},
      {-0.125, "-.125", "-0.125"},
      {0.0001, " .0001", "0.0001"},
      {0.000123, " .000123", "0.000123"},
      {1E-05, " 1E-05", "1E-05"},
      {-1.5E-07, "-1.5E-07", "-1.5E-07"},
      {1E15, " 1E+15", "1E+15"},
      {1E16, " 1E+16", "1E+16"},
      {999999999999999.0, " 999999999999999", "999999999999999"},
      {123456789012345.6, " 123456789012346", "123456789012346"},
      {9999999999999999.0, " 1E+16", "1E+16"},
      {1.0 / 3.0, " .333333333333333", "0.333333333333333"},
      {2.0 / 3.0, " .666666666666667", "0.666666666666667"},
      {0.1 + 0.2, " .3", "0.3"},
      {1e300, " 1E+300", "1E+300"},
      {1.7976931348623157e308, " 1.79769313486232E+308", "1.79769313486232E+308"},
      {4.9406564584124654e-324, " 4.94065645841247E-324", "4.94065645841247E-324"},
      {kNaN, " NaN", "NaN"},
      {kInf, " Inf", "Inf"},
      {-kInf, "-Inf", "-Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrForm(c.value), c.str) << c.value;
    EXPECT_EQ(GeneralForm(c.value), c.general) << c.value;
  }
}

// A float widened to double brings its binary error along: 0.1F shows as .100000001490116 at
// fifteen digits and as .1 at seven. Seven digits also move the switch to exponent notation, so
// 12345678 becomes 1.234568E+07.
TEST(StrFormTest, SinglePrecisionValuesShowSevenDigits) {
  EXPECT_EQ(StrForm(static_cast<double>(0.1F), kSingleDigits), " .1");
  EXPECT_EQ(StrForm(static_cast<double>(3.3F), kSingleDigits), " 3.3");
  EXPECT_EQ(StrForm(static_cast<double>(-2.0F), kSingleDigits), "-2");
  EXPECT_EQ(StrForm(1234567.0, kSingleDigits), " 1234567");
  EXPECT_EQ(StrForm(12345678.0, kSingleDigits), " 1.234568E+07");
  EXPECT_EQ(GeneralForm(static_cast<double>(0.1F), kSingleDigits), "0.1");
  EXPECT_EQ(StrForm(static_cast<double>(0.1F)), " .100000001490116");
  EXPECT_EQ(StrForm(1.0 / 3.0, 0), " .3");  // kept within 1 to 17 digits
  EXPECT_EQ(StrForm(1.0 / 3.0, 99), " .33333333333333331");
}

TEST(StrFormTest, GeneralFormReadsBackToTheSameFifteenDigits) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> power(-30, 30);
  for (int i = 0; i < 5000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, power(random));
    const std::string text = GeneralForm(value);
    const double back = Val(text);
    // Rounding to fifteen digits moves a value by at most 5e-15 of its size, so 1e-14 leaves room
    // for that. The next check is strict, since fifteen digits survive the trip through a double
    // unchanged.
    ASSERT_NEAR(back, value, std::fabs(value) * 1e-14) << text;
    ASSERT_EQ(GeneralForm(back), text);
  }
}

// The length counts characters up to the end of the last one that belongs to the number, leading
// and inner blanks included: "  12.5  " gives 6, not 4 or 8.
struct ValCase {
  const char* text;
  double value;
  std::size_t length;
};

TEST(ValTest, ReadsTheNumberAtTheStart) {
  // An exponent letter without digits is not consumed, so "1E+" has length 1. Hexadecimal and
  // octal values up to FFFF are read as signed 16-bit numbers and larger ones as signed 32-bit:
  // &HFFFF is -1, &H10000 is 65536 and &HFFFFFFFF is -1 again. A number too small for a double,
  // such as 1e-400, reads as zero without the overflow flag.
  const ValCase cases[] = {
      {"", 0.0, 0},
      {"abc", 0.0, 0},
      {"12.5", 12.5, 4},
      {"  12.5  ", 12.5, 6},
      {" 1 2 3", 123.0, 6},
      {"- 5", -5.0, 3},
      {"+7", 7.0, 2},
      {".5", 0.5, 2},
      {"5.", 5.0, 2},
      {"-.25", -0.25, 4},
      {"12,5", 12.0, 2},
      {"1.2.3", 1.2, 3},
      {"1E3", 1000.0, 3},
      {"1e-3", 0.001, 4},
      {"2.5D2", 250.0, 5},
      {"1E", 1.0, 1},
      {"1E+", 1.0, 1},
      {"3x", 3.0, 1},
      {"\t\n42", 42.0, 4},
      {"&H1F", 31.0, 4},
      {"&hff", 255.0, 4},
      {"&HFFFF", -1.0, 6},
      {"&H8000", -32768.0, 6},
      {"&H10000", 65536.0, 7},
      {"&HFFFFFFFF", -1.0, 10},
      {"&O17", 15.0, 4},
      {"&O177777", -1.0, 8},
      {"&H", 0.0, 0},
      {"&HG", 0.0, 0},
      {"-", 0.0, 0},
      {".", 0.0, 0},
      {"1e-400", 0.0, 6},
      {"0e99999", 0.0, 7},
  };
  for (const auto& c : cases) {
    const ValParse parse = ParseValPrefix(c.text);
    EXPECT_EQ(parse.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(parse.length, c.length) << '"' << c.text << '"';
    EXPECT_FALSE(parse.overflow) << '"' << c.text << '"';
  }
}

// Overflow yields zero, never infinity, so only the flag tells it from a real zero. &H100000000 is
// 2^32, one past what 32 bits hold.
TEST(ValTest, OverflowGivesZeroAndAFlag) {
  for (const char* text : {"1E400", "-1e309", "&H100000000", "99999999999999999999e300"}) {
    const ValParse parse = ParseValPrefix(text);
    EXPECT_TRUE(parse.overflow) << text;
    EXPECT_EQ(parse.value, 0.0) << text;
    EXPECT_EQ(Val(text), 0.0) << text;
  }
}

TEST(ValTest, ReadsDecimalTextsExactly) {
  EXPECT_EQ(Val("0.1"), 0.1);
  EXPECT_EQ(Val("3.14159265358979"), 3.14159265358979);
  EXPECT_EQ(Val("1.7976931348623157e308"), 1.7976931348623157e308);
  EXPECT_EQ(Val("4.9406564584124654e-324"), 4.9406564584124654e-324);
  // The 5000 ones alone are far beyond a double's range; only together with the exponent do they
  // make about 1.11e9, so overflow cannot be judged from the mantissa.
  EXPECT_EQ(Val(std::string(5000, '1') + "e-4990"), Val("1.11111111111111111111e9"));
}

// Readers hand a record's fields to Val with their blanks in place rather than copying the record
// without them: that holds only while blanks anywhere read as if they were not there.
TEST(ValTest, BlanksReadAsIfTheyWereNotThere) {
  std::mt19937_64 random(2026);
  // The distribution includes both ends, hence below - 1; below must be at least 1, or the
  // subtraction wraps round.
  auto pick = [&](std::size_t below) {
    return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
  };
  auto without_blanks = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  // Digits are repeated to make number-like texts likely, and "&" is left out because of the
  // exception checked at the end.
  const std::string alphabet = "0123456789012345678901234567890123456789..+-eEdD \t,;xH";
  for (int i = 0; i < 200'000; ++i) {
    std::string text;
    if (i % 2 == 0) {
      const auto length = pick(16);
      for (std::size_t k = 0; k < length; ++k) text += alphabet[pick(alphabet.size())];
    } else {
      // A written number with blanks put in anywhere.
      text = StrForm(std::ldexp(static_cast<double>(random()), -static_cast<int>(pick(40))) *
                     (pick(2) == 0 ? 1e-9 : 1e9));
      for (auto blanks = pick(4); blanks > 0; --blanks) text.insert(pick(text.size() + 1), " ");
    }
    // Lengths are not compared, since the blanks themselves shift them. Values are compared by
    // their bits because == would take -0.0 and 0.0 for the same.
    const ValParse with = ParseValPrefix(text);
    const ValParse without = ParseValPrefix(without_blanks(text));
    ASSERT_EQ(std::bit_cast<std::uint64_t>(with.value), std::bit_cast<std::uint64_t>(without.value))
        << '"' << text << '"';
    ASSERT_EQ(with.overflow, without.overflow) << '"' << text << '"';
  }
  // The one exception: "&H" and "&O" take no blank after the "&".
  EXPECT_EQ(Val("& H10"), 0.0);
  EXPECT_EQ(Val("&H10"), 16.0);
}

// The rules part only on exact ties such as 2.5 or 0.125; 2.675 is stored below its half and goes
// down under both. Negative places count as zero, so 12.345 at -1 gives 12 and not 10.
TEST(RoundingTest, HalfToEvenAndHalfAwayFromZero) {
  struct Case {
    double value;
    int places;
    double even;
    double away;
  };
  const Case cases[] = {
      {2.5, 0, 2.0, 3.0},         {3.5, 0, 4.0, 4.0},       {-2.5, 0, -2.0, -3.0},
      {0.125, 2, 0.12, 0.13},     {0.375, 2, 0.38, 0.38},   {2.675, 2, 2.67, 2.67},
      {1.23456, 3, 1.235, 1.235}, {-0.0001, 2, 0.0, 0.0},   {1e20, 2, 1e20, 1e20},
      {0.1 + 0.2, 10, 0.3, 0.3},  {12.345, -1, 12.0, 12.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value, c.places), c.even) << c.value << " " << c.places;
    EXPECT_EQ(RoundHalfAwayFromZero(c.value, c.places), c.away) << c.value << " " << c.places;
  }
  // EXPECT_EQ holds for 0.0 against -0.0, so the sign of a zero needs its own check.
  EXPECT_FALSE(std::signbit(RoundHalfEven(-0.0001, 2)));
  EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN, 2)));
  EXPECT_EQ(RoundHalfEven(kInf, 2), kInf);
}

// The two half-away rules part where the scaled double lands on a half that the exact value falls
// short of (0.0045 is a shade below 0.0045, yet 0.0045 × 1000 is exactly 4.5), and where the
// scaled form has no fraction left (values above about 45 at 14 places).
TEST(RoundingTest, ExactAndScaledHalfAwayFromZero) {
  struct Case {
    double value;
    int places;
    double exact;
    double scaled;
  };
  // 1.0005 is stored a little low, so the exact rule gives 1.0, but multiplied by 1000 it lands on
  // 1000.5 and the scaled rule gives 1.001. 50.123456789012344 × 10^14 is about 5.01e15, above
  // 2^52, where doubles are whole numbers, so the scaled rule hands the value back unchanged.
  const Case cases[] = {
      {0.0045, 3, 0.004, 0.005},
      {-0.0045, 3, -0.004, -0.005},
      {1.0005, 3, 1.0, 1.001},
      {2.675, 2, 2.67, 2.68},
      {0.125, 2, 0.13, 0.13},
      {-2.5, 0, -3.0, -3.0},
      {359.9995, 3, 360.0, 360.0},
      {0.1 + 0.2, 14, 0.3, 0.3},
      {12.345678901234567, 14, 12.34567890123457, 12.34567890123457},
      {50.123456789012344, 14, 50.12345678901234, 50.123456789012344},
      {1e20, 2, 1e20, 1e20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfAwayFromZero(c.value, c.places), c.exact) << c.value << " " << c.places;
    EXPECT_EQ(RoundScaledHalfAwayFromZero(c.value, c.places), c.scaled)
        << c.value << " " << c.places;
  }
  EXPECT_TRUE(std::isnan(RoundScaledHalfAwayFromZero(kNaN, 3)));
  EXPECT_EQ(RoundScaledHalfAwayFromZero(-kInf, 14), -kInf);
}

TEST(RoundingTest, WholeNumbersCIntCLngIntFix) {
  EXPECT_EQ(RoundHalfEven(0.5), 0.0);
  EXPECT_EQ(RoundHalfEven(1.5), 2.0);
  EXPECT_EQ(RoundHalfEven(-1.5), -2.0);
  EXPECT_EQ(RoundHalfEven(-0.5), 0.0);
  EXPECT_FALSE(std::signbit(RoundHalfEven(-0.5)));
  EXPECT_EQ(RoundHalfEven(45.64), 46.0);
  // This is 2^52 + 1, already whole and odd; adding 0.5 and taking the floor would give 2^52 + 2.
  EXPECT_EQ(RoundHalfEven(4503599627370497.0), 4503599627370497.0);

  // The range is judged after rounding: -32768.4 becomes -32768 and fits, while 32767.5 goes to
  // the even 32768 and gives no value.
  EXPECT_EQ(CInt(2.5), 2);
  EXPECT_EQ(CInt(3.5), 4);
  EXPECT_EQ(CInt(-32768.4), -32768);
  EXPECT_EQ(CInt(32767.5), std::nullopt);
  EXPECT_EQ(CInt(kNaN), std::nullopt);
  EXPECT_EQ(CLng(2147483647.4), 2147483647);
  EXPECT_EQ(CLng(2147483647.5), std::nullopt);
  EXPECT_EQ(CLng(-1e300), std::nullopt);

  // Int goes down to the next whole number and Fix cuts towards zero, so they differ only for
  // negative values with a fraction.
  EXPECT_EQ(Int(2.5), 2.0);
  EXPECT_EQ(Int(-2.5), -3.0);
  EXPECT_EQ(Fix(-2.5), -2.0);
  EXPECT_EQ(Fix(2.9), 2.0);
  EXPECT_FALSE(std::signbit(Fix(-0.5)));
}

}  // namespace
}  // namespace marvane::platform
