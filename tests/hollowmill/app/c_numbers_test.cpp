#include "hollowmill/app/c_numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace marvane::hollowmill {
namespace {

// What the C library's fixed format gives, through the standard library's exact conversion.
std::string Reference(double value, int decimals) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
  return std::string(buffer.data(), result.ptr);
}

TEST(CNumbers, FixedFormatTable) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.0, 6, "0.000000"},
      {-0.0, 6, "-0.000000"},
      {1.5, 0, "2"},
      {2.5, 0, "2"},
      {-1e-9, 6, "-0.000000"},
      {0.0078125, 6, "0.007812"},
      {0.0234375, 6, "0.023438"},
      {123.4567891, 6, "123.456789"},
      {-50.0000005, 6, "-50.000000"},
      {999999999.9999999, 6, "1000000000.000000"},
      {1e9, 6, "1000000000.000000"},
      {1e20, 2, "100000000000000000000.00"},
      {std::numeric_limits<double>::infinity(), 6, "inf"},
      {-std::numeric_limits<double>::infinity(), 6, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), 6, "nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  }
  // The direct form takes what fits its buffer and leaves the rest to the general one.
  char buffer[kFixedChars];
  EXPECT_EQ(WriteFixed(buffer, 1e9, 6), nullptr);
  EXPECT_EQ(WriteFixed(buffer, 1.0, 10), nullptr);
  EXPECT_EQ(WriteFixed(buffer, std::numeric_limits<double>::quiet_NaN(), 6), nullptr);
  const char* end = WriteFixed(buffer, -999999999.9999999, 9);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(buffer), end), "-999999999.999999881");
  std::string appended = "x=";
  AppendFixed(appended, -3.25, 3);
  EXPECT_EQ(appended, "x=-3.250");
}

// Every way a value can round: random bits over all magnitudes, exact halves of the last decimal
// (which round to even), their neighbours one step either side, and values at the edges of the
// direct range, for every count of decimals.
TEST(CNumbers, FixedFormatAgreesWithTheExactConversion) {
  std::mt19937_64 random(6504);
  std::vector<double> values = {0.0,
                                -0.0,
                                5e-324,
                                -5e-324,
                                2.2250738585072014e-308,
                                0.5,
                                1.0,
                                9.5,
                                1e9,
                                -1e9,
                                999999999.99999988,
                                std::nextafter(1e9, 0.0),
                                4.5e-7,
                                5e-7,
                                0.0000005000000000000001};
  for (int i = 0; i < 20000; ++i) {
    values.push_back(std::bit_cast<double>(random()));
  }
  std::uniform_real_distribution<double> magnitude(-12.0, 10.0);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::pow(10.0, magnitude(random));
    values.push_back((random() & 1) != 0 ? v : -v);
  }
  // Halves: an odd count of half units of the last decimal that a double holds exactly.
  for (int k = 1; k < 4000; k += 2) {
    for (const int power : {7, 8, 10, 12, 20}) values.push_back(std::ldexp(k, -power));
  }
  const std::size_t exact = values.size();
  for (std::size_t i = 0; i < exact; ++i) {
    values.push_back(std::nextafter(values[i], 1e300));
    values.push_back(std::nextafter(values[i], -1e300));
  }
  for (const double value : values) {
    for (int decimals = 0; decimals <= 9; ++decimals) {
      ASSERT_EQ(FormatFixed(value, decimals), Reference(value, decimals))
          << std::bit_cast<std::uint64_t>(value) << " with " << decimals << " decimals";
    }
  }
}

// A run of values written in one call is the same text as each written alone with its separator,
// and the run stops at the first value the direct form leaves to the general one.
TEST(CNumbers, FixedFieldsAgreeWithOneValueAtATime) {
  std::mt19937_64 random(6505);
  std::uniform_real_distribution<double> magnitude(-8.0, 10.5);
  for (int run = 0; run < 4000; ++run) {
    std::vector<double> values(static_cast<std::size_t>(random() % 9));
    for (double& value : values) {
      const double v = std::pow(10.0, magnitude(random));
      value = (random() & 1) != 0 ? v : -v;
      if (random() % 50 == 0) value = std::numeric_limits<double>::quiet_NaN();
    }
    const int decimals = static_cast<int>(random() % 12);
    std::string expected;
    std::size_t count = 0;
    char one[kFixedChars];
    for (const double value : values) {
      const char* end = WriteFixed(one, value, decimals);
      if (end == nullptr) break;
      expected += ", ";
      expected.append(static_cast<const char*>(one), end);
      ++count;
    }
    char fields[8 * (kFixedChars + 2)];
    const FixedFields written = WriteFixedFields(fields, values, decimals);
    ASSERT_EQ(written.count, count) << run;
    EXPECT_EQ(std::string(&fields[0], written.end), expected) << run;
    // The same text again, telling where each value's text stops.
    char marked[8 * (kFixedChars + 2)];
    char* stops[8];
    const FixedFields ended = WriteFixedFieldsEnds(marked, values, decimals, stops);
    ASSERT_EQ(ended.count, count) << run;
    EXPECT_EQ(std::string(&marked[0], ended.end), expected) << run;
    for (std::size_t i = 0; i < count; ++i) {
      const FixedFields prefix =
          WriteFixedFields(fields, std::span<const double>(values).first(i + 1), decimals);
      EXPECT_EQ(stops[i] - &marked[0], prefix.end - &fields[0]) << run << " value " << i;
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
