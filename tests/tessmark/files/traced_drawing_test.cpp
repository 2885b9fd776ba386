// A trace's outlines as drawing records: the picture's y turned upward, clockwise arcs stored
// anticlockwise from their end, pieces of no length left out.
#include "tessmark/files/traced_drawing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {

using platform::TraceOutline;
using platform::TraceSegment;

struct Record {
  std::string kind;
  std::vector<double> values;
};

// Each line's keyword and its first six numbers.
std::vector<Record> Records(const std::string& text) {
  std::vector<Record> records;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    Record r;
    std::istringstream fields(line);
    fields >> r.kind;
    std::string field;
    while (r.values.size() < 6 && std::getline(fields, field, ',')) {
      r.values.push_back(std::stod(field));
    }
    records.push_back(r);
  }
  return records;
}

TEST(TracedDrawing, LinesAndArcsWithTheirYTurnedUpward) {
  // In the picture (height 50, y downward): a line from (10, 10), then a half circle of radius 5
  // about (20, 10) through (20, 15), its angle falling from 180 to 0 degrees: not positive.
  TraceOutline outline;
  outline.start = {10, 10};
  outline.segments = {
      {{15, 10}, false, {}, false},
      {{15, 10}, false, {}, false},  // no length: left out
      {{25, 10}, true, {20, 10}, false},
      {{10, 10}, false, {}, false},
  };
  const std::vector<Record> records = Records(TracedDrawingText({outline}, 50));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].kind, "LINE");
  EXPECT_EQ(records[0].values, (std::vector<double>{10, 40, 0, 15, 40, 0}));
  // Not positive in the picture is anticlockwise once y runs upward: from 180 to 0 degrees.
  EXPECT_EQ(records[1].kind, "ARC");
  EXPECT_EQ(records[1].values, (std::vector<double>{20, 40, 0, 5, 180, 0}));
  EXPECT_EQ(records[2].kind, "LINE");
  EXPECT_EQ(records[2].values, (std::vector<double>{25, 40, 0, 10, 40, 0}));

  // The same arc the other way round is clockwise upward, so it is stored from its end.
  outline.segments[2].positive = true;
  const std::vector<Record> turned = Records(TracedDrawingText({outline}, 50));
  ASSERT_EQ(turned.size(), 3u);
  EXPECT_EQ(turned[1].values, (std::vector<double>{20, 40, 0, 5, 0, 180}));
}

}  // namespace
}  // namespace marvane::tessmark
