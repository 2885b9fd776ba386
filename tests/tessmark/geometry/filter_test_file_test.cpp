#include "tessmark/geometry/filter_test_file.h"

#include <gtest/gtest.h>

#include <string>

namespace marvane::tessmark {
namespace {

std::string Points(const FilterTestPoints& read) {
  std::string out;
  for (const TracePoint& p : read.Points) {
    out += std::to_string(p.X) + "," + std::to_string(p.Y) + "," + std::to_string(p.Z) + ";";
  }
  return out;
}

TEST(FilterTestFile, EachValuesLineGivesTheNumbersAfterItsFirstThreeBlanks) {
  struct Case {
    const char* text;
    const char* points;
  };
  const Case cases[] = {
      // Each number ends at the next blank; CR LF and LF both end lines.
      {"1\r\n41 40 20 -1 100\r\n", "40.000000,20.000000,-1.000000;"},
      {"1\n0 1.5 -2.25 3e1\n", "1.500000,-2.250000,30.000000;"},
      // Exactly three blanks: the third number runs to the line's end.
      {"2\r\n0 1 2 3\r\n", "1.000000,2.000000,3.000000;"},
      // A title and a line with two blanks give nothing; the records around them do.
      {"15\r\nOutline\r\n1\r\n0 1 2\r\n1\r\n0 4 5 6\r\n", "4.000000,5.000000,6.000000;"},
      // Text that is not a number reads as 0; a code with no values line after it ends the file.
      {"1\r\n0 x 7 y\r\n1\r\n", "0.000000,7.000000,0.000000;"},
      // Doubled blanks: the empty text between them reads as 0.
      {"1\r\n0  5 6\r\n", "0.000000,5.000000,6.000000;"},
  };
  for (const Case& c : cases) {
    const FilterTestPoints read = ReadFilterTestPoints(c.text);
    EXPECT_EQ(Points(read), c.points) << c.text;
    EXPECT_TRUE(read.Problem.empty()) << c.text;
  }
}

TEST(FilterTestFile, AFileWithoutAPointIsRefusedWithItsReason) {
  for (const char* text : {"", "1", "1\r\n", "15\r\nOutline\r\n12\r\n5.165\r\n", "\r\n\r\n\r\n"}) {
    const FilterTestPoints read = ReadFilterTestPoints(text);
    EXPECT_TRUE(read.Points.empty()) << text;
    EXPECT_EQ(read.Problem,
              "it holds no record with three values after its first: not a toolpath file")
        << text;
  }
}

TEST(FilterTestFile, AtMostTheLargestNumberOfPointsIsTaken) {
  std::string text;
  for (std::size_t i = 0; i < kFilterTestMaxPoints + 50; ++i) {
    text += "1\r\n0 " + std::to_string(i) + " 0 0\r\n";
  }
  const FilterTestPoints read = ReadFilterTestPoints(text);
  ASSERT_EQ(read.Points.size(), kFilterTestMaxPoints);
  EXPECT_EQ(read.Points.back().X, static_cast<double>(kFilterTestMaxPoints - 1));
}

}  // namespace
}  // namespace marvane::tessmark
