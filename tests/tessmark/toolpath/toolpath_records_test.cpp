#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {
namespace {

std::string GoldenBytes(const std::string& name) {
  std::string bytes;
  const auto error =
      platform::ReadWholeFile(std::filesystem::path(MARVANE_TEST_DATA) / "toolpath" / name, bytes);
  EXPECT_FALSE(error.has_value()) << *error;
  return bytes;
}

TEST(ToolpathNumberForms, CoordinateAndShortFormTable) {
  struct Case {
    double value;
    const char* coordinate;
    const char* short_form;
  };
  const Case cases[] = {
      {0, "0.0", "0"},
      {12.5, "12.5", "12.5"},
      {-0.125, "-0.125", "-.125"},
      {1e-5, "0.00001", "1E-05"},
      {0.5, "0.5", ".5"},
      {-0.0, "0.0", "0"},
      {-3, "-3.0", "-3"},
      {1.0 / 3, "0.333333333", ".333333333333333"},
      {123456789.25, "123456789.25", "123456789.25"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CoordinateForm(c.value), c.coordinate) << c.value;
    EXPECT_EQ(ShortForm(c.value), c.short_form) << c.value;
  }
}

TEST(ToolpathRecords, JoiningRuleDropsInnerBlanksAndTurnsUnderscoresIntoBlanks) {
  EXPECT_EQ(JoinFields({"12.5", " -3", "0", "1E-05"}), "12.5 -3 0 1E-05");
  EXPECT_EQ(JoinFields({"Start_C"}), "Start C");
  EXPECT_EQ(JoinFields({"Comp.Off"}), "Comp.Off");
  EXPECT_EQ(JoinFields({}), "");
}

TEST(ToolpathRecords, OperationLineAndItsEndRecord) {
  OperationLine line;
  EXPECT_EQ(line.Text(), "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
  line.Field(OperationLine::kChainAttribute) = "-1";
  line.Field(OperationLine::kKindText) = " 10 ";
  EXPECT_EQ(line.Text(), "0 -1 0 0 0 0 10 0 0 0 0 0 0 0 0 0 0 0");
  // The pocket writers keep the kind text's own blanks: runs of two blanks.
  EXPECT_EQ(line.RawText(), "0 -1 0 0 0 0  10  0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(line.EndText(), line.Text() + " 5.165");
  EXPECT_EQ(line.EndText(kPocketVersion), line.Text() + " 2.265");
}

TEST(ToolpathRecords, CommentKeepsItsBlanksAndAnEmptyCommentIsAnEmptyLine) {
  const std::string bytes = EncodeToolpathRecords(
      {{ToolpathCode::kComment, "  a  comment "}, {ToolpathCode::kComment, ""}});
  EXPECT_EQ(bytes, "15\r\n  a  comment \r\n15\r\n\r\n");
}

OperationLine ContourLine() {
  OperationLine line;
  const std::vector<std::string> fields = {"1",
                                           "3",
                                           ShortForm(2),
                                           "4",
                                           "1",
                                           ShortForm(-5),
                                           "1",
                                           "1200",
                                           "300",
                                           "1",
                                           CoordinateForm(-5),
                                           CoordinateForm(0),
                                           ShortForm(5),
                                           ShortForm(0),
                                           ShortForm(0),
                                           ShortForm(50),
                                           ShortForm(0.5),
                                           ShortForm(150)};
  for (int i = 0; i < OperationLine::kFieldCount; ++i) line.Fields[i] = fields[i];
  return line;
}

TEST(ToolpathRecords, ContourOperationMatchesGoldenFile) {
  const OperationLine line = ContourLine();
  const std::string c0 = CoordinateForm(0), c20 = CoordinateForm(20), cm5 = CoordinateForm(-5);
  const std::vector<ToolpathRecord> records = {
      {ToolpathCode::kComment, "Square 20 x 20, outside"},
      {ToolpathCode::kHome,
       JoinFields({ShortForm(10), "0", ShortForm(0), ShortForm(0), ShortForm(50)})},
      {ToolpathCode::kTool, JoinFields({"42", ShortForm(10), ShortForm(25), "1", "4", "5"})},
      {ToolpathCode::kToolChangeStart, line.Text()},
      {ToolpathCode::kRapid, JoinFields({"42", cm5, c0, ShortForm(25), "0"})},
      {ToolpathCode::kRapid, JoinFields({"0", cm5, c0, ShortForm(5), "0"})},
      {ToolpathCode::kContourMarker, JoinFields({"Start_C"})},
      {ToolpathCode::kFeed, JoinFields({"0", cm5, c0, ShortForm(-5), ShortForm(150)})},
      {ToolpathCode::kFeed, JoinFields({"0", cm5, c20, ShortForm(-5), ShortForm(300)})},
      {ToolpathCode::kClockwiseArc,
       JoinFields({"0", "0", c0, CoordinateForm(25), c0, c20, ShortForm(-5), "0"})},
      {ToolpathCode::kFeed, JoinFields({"0", c20, CoordinateForm(25), ShortForm(-5), "0"})},
      {ToolpathCode::kLastFeed, std::string(kLastFeedText)},
      {ToolpathCode::kFeed, JoinFields({"0", c20, cm5, ShortForm(-5), "0"})},
      {ToolpathCode::kCompensationOff, std::string(kCompensationOffText)},
      {ToolpathCode::kContourMarker, JoinFields({"End_C"})},
      {ToolpathCode::kRapid, JoinFields({"0", c20, cm5, ShortForm(5), "0"})},
      {ToolpathCode::kOperationEnd, line.EndText()},
  };
  const std::string golden = GoldenBytes("contour.pst");
  EXPECT_EQ(EncodeToolpathRecords(records), golden);
  const ToolpathReadResult read = ReadToolpathBytes(golden);
  ASSERT_TRUE(read.Ok()) << read.Error;
  EXPECT_EQ(read.Records, records);
  const ToolpathOperations operations = SplitOperations(read.Records);
  EXPECT_TRUE(operations.Error.empty());
  ASSERT_EQ(operations.Operations.size(), 1u);
}

TEST(ToolpathRecords, DrillingOperationMatchesGoldenFile) {
  OperationLine line;
  const std::vector<std::string> fields = {"1",
                                           "3",
                                           ShortForm(2),
                                           "7",
                                           "0",
                                           ShortForm(-12),
                                           "2",
                                           "900",
                                           "80",
                                           "0",
                                           CoordinateForm(10),
                                           CoordinateForm(10),
                                           ShortForm(2),
                                           ShortForm(0),
                                           ShortForm(0),
                                           ShortForm(50),
                                           "0",
                                           "40"};
  for (int i = 0; i < OperationLine::kFieldCount; ++i) line.Fields[i] = fields[i];
  const std::vector<ToolpathRecord> records = {
      {ToolpathCode::kComment, "Holes"},
      {ToolpathCode::kHome, JoinFields({ShortForm(6.5), "1", "0", "0", ShortForm(50)})},
      {ToolpathCode::kTool, JoinFields({"0", ShortForm(6.5), ShortForm(25), "1", "4", "6"})},
      {ToolpathCode::kSameToolStart, line.Text()},
      {ToolpathCode::kDrillCycle,
       JoinFields({"0", CoordinateForm(10), CoordinateForm(10), ShortForm(-12), "0", "80",
                   ShortForm(-12), ShortForm(-3), "0", "0", ShortForm(2), ShortForm(25)})},
      {ToolpathCode::kRapid,
       JoinFields({"0", CoordinateForm(30), CoordinateForm(10), ShortForm(-12), "0"})},
      {ToolpathCode::kLastFeed, "LastFeed"},
      {ToolpathCode::kRapid,
       JoinFields({"0", CoordinateForm(30), CoordinateForm(-12.125), ShortForm(-12), "0"})},
      {ToolpathCode::kHoleListEnd, ""},
      {ToolpathCode::kOperationEnd, line.EndText()},
  };
  const std::string golden = GoldenBytes("drilling.pst");
  EXPECT_EQ(EncodeToolpathRecords(records), golden);
  const ToolpathReadResult read =
      ReadToolpathFile(std::filesystem::path(MARVANE_TEST_DATA) / "toolpath" / "drilling.pst");
  ASSERT_TRUE(read.Ok()) << read.Error;
  EXPECT_EQ(read.Records, records);
}

}  // namespace
}  // namespace marvane::tessmark
