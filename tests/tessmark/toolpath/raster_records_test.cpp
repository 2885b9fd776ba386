/*
 * Feeds text to ReadRasterRecords and checks which lines become chain elements, which are counted
 * as skipped, and where their values land. Each test starts from a ChainArray built with 2, and
 * both the returned skip count and the array's own Count are part of the result.
 */
#include "tessmark/toolpath/raster_records.h"

#include <gtest/gtest.h>

#include <string>

namespace marvane::tessmark {
namespace {

TEST(RasterRecords, ReadsTheFourKindsAndSkipsTheRest) {
  struct Case {
    const char* Name;
    std::string Bytes;
    int Count;
    int Skipped;
  };
  // Blank lines raise neither number, while one unreadable value rejects its whole line: "1 x 2"
  // adds no element and counts as one skipped.
  const Case cases[] = {
      {"empty", "", 0, 0},
      {"blank lines", "\r\n  \n\t\n", 0, 0},
      {"start and feed with leading blanks", " 9 4 4 5 4 4 5\r\n 1 16 4 -2 16 4 -2\r\n", 2, 0},
      {"no final line end", "0 1 2 3 1 2 3", 1, 0},
      {"arc with its angles", "2 14 14 12 14 -2 2 270 360\n", 1, 0},
      {"unknown kind", "3 1 2 3\n7 1\n-1 0 0\n1.5 0 0\n", 0, 4},
      {"words", "start 1 2\n1 x 2\n", 0, 2},
      {"not finite", "1 nan 0 0\n1 1e999 0 0\n", 0, 2},
      {"comma decimals", "1 1,5 2 3\n", 0, 1},
      {"short line", "1 5\n", 1, 0},
      {"too many values are ignored", "1 1 2 3 4 5 6 7 8 9 10 11\n", 1, 0},
      {"plus signs", "1 +1 +2 +3\n", 1, 0},
  };
  for (const Case& c : cases) {
    ChainArray elements(2);
    EXPECT_EQ(ReadRasterRecords(c.Bytes, elements), c.Skipped) << c.Name;
    EXPECT_EQ(elements.Count, c.Count) << c.Name;
  }
}

TEST(RasterRecords, ValuesLandInTheElementFields) {
  ChainArray elements(2);
  // Values fill D from index 1 in the order they follow the code, so the arc's seventh value, 270,
  // is D[7].
  ReadRasterRecords(" 1 16 4 -2 16 4 -2.5\n2 14 14 12 14 -2 -2 270 360\n1 5\n", elements);
  ASSERT_EQ(elements.Count, 3);
  EXPECT_EQ(elements[1].Kind, ChainElementKind::kLine);
  EXPECT_EQ(elements[1].D[4], 16);
  EXPECT_EQ(elements[1].D[6], -2.5);
  EXPECT_EQ(elements[2].Kind, ChainElementKind::kArc);
  EXPECT_EQ(elements[2].D[6], -2);
  EXPECT_EQ(elements[2].D[7], 270);
  EXPECT_EQ(elements[2].D[8], 360);
  // Missing values read as 0.
  EXPECT_EQ(elements[3].D[1], 5);
  EXPECT_EQ(elements[3].D[2], 0);
}

TEST(RasterRecords, GrowsPastItsCapacity) {
  std::string bytes;
  for (int i = 0; i < 250; ++i) bytes += "1 " + std::to_string(i) + " 0 0\n";
  ChainArray elements(2);
  ReadRasterRecords(bytes, elements);
  ASSERT_EQ(elements.Count, 250);
  EXPECT_GE(elements.Capacity(), 250);
  // Elements count from 1 but the loop from 0, so element 250 holds 249.
  EXPECT_EQ(elements[250].D[1], 249);
}

}  // namespace
}  // namespace marvane::tessmark
