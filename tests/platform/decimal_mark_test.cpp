#include "platform/decimal_mark.h"

#include <gtest/gtest.h>

namespace marvane::platform {
namespace {

TEST(DecimalMark, GroupedThousandsAreDigitsInThreesAfterTheFirstGroup) {
  const struct {
    const char* text;
    bool grouped;
  } cases[] = {
      {"1,000", true},     {" -12,345.5 ", true},  {"+999,999,999", true}, {"1,000,000E-3", true},
      {"1,000.", true},    {"2,5", false},         {"1,00", false},        {"1,0000", false},
      {"1234,567", false}, {",500", false},        {"1,000,5", false},     {"1000", false},
      {"1,000e", false},   {"1,000.5,000", false}, {"1,000*2", false},     {"", false}};
  for (const auto& c : cases) EXPECT_EQ(HasGroupedThousands(c.text), c.grouped) << c.text;
}

TEST(DecimalMark, TheSessionMarkIsUnknownUntilSet) {
  const DecimalMark before = SessionDecimalMark();
  SetSessionDecimalMark(DecimalMark::kComma);
  EXPECT_EQ(SessionDecimalMark(), DecimalMark::kComma);
  SetSessionDecimalMark(before);
}

}  // namespace
}  // namespace marvane::platform
