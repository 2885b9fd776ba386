#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shapebook/script_number.h"

namespace marvane::shapebook {
namespace {

struct NumberFormCase {
  const char* typed;
  const char* written;
};

// What a typed value becomes in the script.
const NumberFormCase kNumberForms[] = {
    {"10", " 10"},      {"2.5", " 2.5"},  {"0.5", " .5"},
    {"-0.25", "-.25"},  {"0", " 0"},      {"", " 0"},
    {"abc", " 0"},      {"12,5", " 12"},  {" 1 2 . 5 ", " 12.5"},
    {"1E16", " 1E+16"}, {"1D3", " 1000"}, {"-1e-7", "-1E-07"},
    {"&HFFFF", "-1"},   {"&H10", " 16"},  {"&O17", " 15"},
    {"+7x", " 7"},      {"0.1", " .1"},   {"123456789012345", " 123456789012345"},
    {"1e15", " 1E+15"}, {"-0", " 0"},     {"3.", " 3"},
    {".", " 0"},        {"1E", " 1"},
};

TEST(ScriptNumber, TypedTextsAreWrittenInTheScriptForm) {
  for (const auto& c : kNumberForms) {
    const std::optional<double> value = ReadScriptNumber(c.typed);
    ASSERT_TRUE(value) << c.typed;
    EXPECT_EQ(FormatScriptNumber(*value), c.written) << "typed \"" << c.typed << "\"";
  }
}

TEST(ScriptNumber, OutOfRangeNumbersAreRefused) {
  EXPECT_FALSE(ReadScriptNumber("1E400"));
  EXPECT_FALSE(ReadScriptNumber("-1E400"));
  EXPECT_FALSE(ReadScriptNumber("&H100000000"));
  // Typed within range, but written with 15 digits above the largest double.
  EXPECT_FALSE(ReadScriptNumber("1.7976931348623157E308"));
  EXPECT_FALSE(ReadScriptNumber("-1.797693134862316E308"));
  ASSERT_TRUE(ReadScriptNumber("1.79769313486231E308"));
  EXPECT_EQ(FormatScriptNumber(*ReadScriptNumber("1.79769313486231E308")),
            " 1.79769313486231E+308");
  ASSERT_TRUE(ReadScriptNumber("1E-400"));
  EXPECT_EQ(*ReadScriptNumber("1E-400"), 0.0);
}

}  // namespace
}  // namespace marvane::shapebook
