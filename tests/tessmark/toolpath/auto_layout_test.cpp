/*
 * Checks the layout step, which repeats the operations of a toolpath on a grid or around the
 * origin, and the plotting that shows toolpaths. Most layout tests feed record text to
 * BuildLayoutRecords and read the result back through the toolpath reader, picking out records by
 * code. A LayoutMemory carries the counts from one run to the next, so tests that share one depend
 * on the order of their calls. BuildLayout adds the files and the user's answer: it replaces the
 * output on the first acceptance and appends after that. The last tests cover scaling, refusals
 * and limits of the plot.
 */
#include "tessmark/toolpath/auto_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tessmark/toolpath/arrange_plot.h"
#include "tessmark/toolpath/toolpath_reader.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

const fs::path kLayoutData = fs::path(MARVANE_TEST_DATA) / "toolpath" / "layout";

std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compares with a golden file; MARVANE_UPDATE_GOLDENS=1 writes it instead.
void ExpectGolden(const std::string& text, const std::string& name) {
  const fs::path golden = kLayoutData / name;
  if (std::getenv("MARVANE_UPDATE_GOLDENS") != nullptr) {
    std::ofstream(golden, std::ios::binary) << text;
    // Returns before the comparison, so a run that writes the golden files checks nothing against
    // them.
    return;
  }
  EXPECT_EQ(text, ReadFileText(golden)) << name;
}

// Stands in for the drawing surface and keeps the calls, so that a test can tell whether something
// was drawn.
class RecordingCanvas : public LayoutCanvas {
 public:
  void Fit(const LayoutBox& box) override { Fits.push_back(box); }
  void Line(double x1, double y1, double x2, double y2) override {
    Lines.push_back({x1, y1, x2, y2});
  }
  void Point(double x, double y) override { Points.push_back({x, y}); }
  std::vector<LayoutBox> Fits;
  std::vector<std::array<double, 4>> Lines;
  std::vector<std::array<double, 2>> Points;
};

LayoutBuild Build(const std::string& name, const LayoutValues& values,
                  RecordingCanvas* canvas = nullptr) {
  RecordingCanvas own;
  // A new memory for each call keeps the counts of one test from reaching another. The canvas in
  // own takes the drawing when the caller passes none.
  LayoutMemory memory;
  return BuildLayoutRecords(ReadFileText(kLayoutData / name), values, {0, 20, 0, 10}, memory,
                            canvas != nullptr ? *canvas : own);
}

// Two copies side by side, step apart, of the records in input.
LayoutBuild BuildTwoAlongX(const std::string& input, double step, const LayoutBox& box) {
  LayoutValues values;
  values.StepX = step;
  values.CountX = 2;
  values.CountY = 1;
  LayoutMemory memory;
  RecordingCanvas canvas;
  return BuildLayoutRecords(input, values, box, memory, canvas);
}

// Codes of the output's records, in order.
std::vector<int> Codes(const std::string& text) {
  std::vector<int> codes;
  for (const ToolpathRecord& r : ReadToolpathBytes(text).Records) codes.push_back(r.Code);
  return codes;
}

// Goes through the reader instead of searching the text, so a number inside a data line is not
// taken for a record code.
std::vector<std::string> DataOf(const std::string& text, int code) {
  std::vector<std::string> data;
  for (const ToolpathRecord& r : ReadToolpathBytes(text).Records) {
    if (r.Code == code) data.push_back(r.Data);
  }
  return data;
}

TEST(AutoLayout, SerpentineGridOfThreeByTwo) {
  LayoutValues values;
  values.StepX = 50;
  values.StepY = 40;
  values.CountX = 3;
  values.CountY = 2;
  RecordingCanvas canvas;
  const LayoutBuild build = Build("single_op.pst", values, &canvas);
  ASSERT_TRUE(build.Error.empty()) << build.Error;
  ExpectGolden(build.Text, "single_op_grid_3x2.pst");
  EXPECT_EQ(DataOf(build.Text, 62), std::vector<std::string>{"3 2"});
  // The first rapid of each copy: 0, 50, 100 along the first row, back 100, 50, 0 on the second.
  std::vector<std::string> starts;
  for (const std::string& d : DataOf(build.Text, 0)) {
    // rfind with position 0 tests for a prefix. In this input a rapid that starts with 41 opens a
    // copy, so these lines give the place and order of the copies.
    if (d.rfind("41 ", 0) == 0) starts.push_back(d);
  }
  EXPECT_EQ(starts, (std::vector<std::string>{"41 10 0 5 0", "41 60 0 5 0", "41 110 0 5 0",
                                              "41 110 40 5 0", "41 60 40 5 0", "41 10 40 5 0"}));
  // Six copies need five changes from one to the next, so records 60 and 61 come five times. The
  // first 61 carries the running number 1 and the start of the second copy, 60 0 5.
  EXPECT_EQ(DataOf(build.Text, 61).size(), 5u);
  EXPECT_EQ(DataOf(build.Text, 60).size(), 5u);
  EXPECT_EQ(DataOf(build.Text, 61).front(), "1 60 0 5 3 2 50 -10");
  ASSERT_FALSE(canvas.Fits.empty());
}

TEST(AutoLayout, RotaryCopiesTurnAboutTheOrigin) {
  LayoutValues values;
  values.CountX = 1;
  values.CountY = 6;
  values.Angle = 60;
  const LayoutBuild build = Build("single_op.pst", values);
  ASSERT_TRUE(build.Error.empty()) << build.Error;
  ExpectGolden(build.Text, "single_op_rotary_60.pst");
  std::vector<std::string> starts;
  for (const std::string& d : DataOf(build.Text, 0)) {
    if (d.rfind("41 ", 0) == 0) starts.push_back(d);
  }
  // (10, 0) turned by 60, 120, ... 360 degrees.
  ASSERT_EQ(starts.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    // The first copy is already turned by one step: (10, 0) at 60 degrees is about (5, 8.66). The
    // sixth is turned by 360 degrees and lies on the original.
    const double a = (k + 1) * 60.0 * M_PI / 180.0;
    const std::vector<std::string> f = SplitDataFields(starts[k]);
    EXPECT_NEAR(FieldNumber(f[1]), 10 * std::cos(a), 1e-9) << k;
    EXPECT_NEAR(FieldNumber(f[2]), 10 * std::sin(a), 1e-9) << k;
  }
  // Compared as text, so the full turn must come out as a clean 10 and 0, without a remainder such
  // as -2E-15.
  EXPECT_EQ(starts.back(), "41 10 0 5 0");
}

TEST(AutoLayout, SameToolOperationsFormOneBlockAndAToolChangeStartsAnother) {
  LayoutValues values;
  values.StepX = 30;
  values.CountX = 2;
  values.CountY = 1;
  const LayoutBuild build = Build("blocks.pst", values);
  ASSERT_TRUE(build.Error.empty()) << build.Error;
  ExpectGolden(build.Text, "blocks_2x1.pst");
  // Three operations make two blocks. The first two share a tool and are laid out together, the
  // drilling follows as a block of its own, and each block states its grid in a record 62.
  EXPECT_EQ(DataOf(build.Text, 62), (std::vector<std::string>{"2 1", "2 1"}));
  EXPECT_EQ(DataOf(build.Text, 14).size(), 0u);  // the joined operation's header is gone
  EXPECT_EQ(DataOf(build.Text, 10).size(), 2u);
  EXPECT_EQ(DataOf(build.Text, 12).size(), 2u);
  // Contour markers alternate in the layout's own words; the index angle stays with its holes.
  EXPECT_EQ(DataOf(build.Text, 13),
            (std::vector<std::string>{"Start.C", "End.C", "Start.C", "End.C"}));
  EXPECT_EQ(DataOf(build.Text, 91), (std::vector<std::string>{"90", "90"}));
  EXPECT_EQ(DataOf(build.Text, 81),
            (std::vector<std::string>{"0 2.0 2.0 -5 0 80 -5 -2 0 0 5 10",
                                      "0 32.0 2.0 -5 0 80 -5 -2 0 0 5 10"}));
  // The running number of record 61 goes on through the blocks.
  const std::vector<std::string> copies = DataOf(build.Text, 61);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].substr(0, 2), "1 ");
  EXPECT_EQ(copies[1].substr(0, 2), "2 ");
}

// Spindle 3100 and feed 100 add up to what 3000 and 200 do: only a field-by-field comparison
// keeps such an operation out of the block before it.
TEST(AutoLayout, AnOperationJoinsItsBlockOnlyWhenEveryFieldIsTheSame) {
  std::string input = ReadFileText(kLayoutData / "blocks.pst");
  const std::string same = "14\r\n1 1 2 3 1 -2 1 3000 200 ";
  const std::size_t at = input.find(same);
  // Without this check a changed data file would give replace() a position past the end, and the
  // test would end in an exception.
  ASSERT_NE(at, std::string::npos);
  input.replace(at, same.size(), "14\r\n1 1 2 3 1 -2 1 3100 100 ");
  const LayoutBuild build = BuildTwoAlongX(input, 30, {0, 20, 0, 10});
  ASSERT_TRUE(build.Error.empty()) << build.Error;
  EXPECT_EQ(DataOf(build.Text, 14).size(), 1u) << "the second operation keeps its own header";
  // A block each for the two roughing operations and the drilling, where the joined file has two.
  EXPECT_EQ(DataOf(build.Text, 62).size(), 3u);
}

// A hole's place is written in the coordinate form, not cut to a few characters.
TEST(AutoLayout, HolesKeepEveryDigitOfTheirPlace) {
  const std::string input =
      "15\r\nd\r\n10\r\n1 1 2 3 1 -2 1 3000 200 0 0 0 5 0 0 50 0 100\r\n81\r\n"
      "0 123.456789 -0.000125 -5 0 80 -5 -2 0 0 5 10\r\n80\r\n\r\n12\r\n"
      "1 1 2 3 1 -2 1 3000 200 0 0 0 5 0 0 50 0 100 5.165\r\n";
  const LayoutBuild build = BuildTwoAlongX(input, 1000.5, {0, 0, 0, 0});
  ASSERT_TRUE(build.Error.empty()) << build.Error;
  // The step of 1000.5 moves X from 123.456789 to 1123.956789. The small Y must stay as written,
  // neither rounded to 0 nor turned into an exponent.
  EXPECT_EQ(DataOf(build.Text, 81),
            (std::vector<std::string>{"0 123.456789 -0.000125 -5 0 80 -5 -2 0 0 5 10",
                                      "0 1123.956789 -0.000125 -5 0 80 -5 -2 0 0 5 10"}));
}

TEST(AutoLayout, KeepsMovesBeforeTheFirstRapidAndDepthSteps) {
  const std::string input =
      "15\r\nc\r\n5\r\n6 0 0 0 50\r\n11\r\n0 6 10 1 4 5\r\n10\r\n1 1 2 3 1 -2 1 3000 200 0 0 0 5 "
      "0 0 50 0 100\r\n1\r\n0 1 0 -1 100\r\n20\r\n-1 -2\r\n1\r\n0 2 0 -2 100\r\n0\r\n0 2 0 5 "
      "0\r\n18\r\nStop\r\n12\r\n1 1 2 3 1 -2 1 3000 200 0 0 0 5 0 0 50 0 100 5.165\r\n";
  const LayoutBuild build = BuildTwoAlongX(input, 10, {0, 2, 0, 0});
  ASSERT_TRUE(build.Error.empty()) << build.Error;
  // The first cut comes before any rapid and would be lost if copying began at the first rapid. X
  // moves by 10, from 1 and 2 to 11 and 12; records 20 and 18 hold no position and are repeated
  // unchanged.
  EXPECT_EQ(DataOf(build.Text, 1), (std::vector<std::string>{"0 1 0 -1 100", "0 2 0 -2 100",
                                                             "0 11 0 -1 100", "0 12 0 -2 100"}));
  EXPECT_EQ(DataOf(build.Text, 20), (std::vector<std::string>{"-1 -2", "-1 -2"}));
  EXPECT_EQ(DataOf(build.Text, 18), (std::vector<std::string>{"Stop", "Stop"}));
}

// A thread milled on a circle, laid out 2 x 3: its circle moves are copied and shifted with
// every copy, its thread-circle records (31 and the end record 30) are not copied at all.
TEST(AutoLayout, LeavesOutTheThreadCircleRecords) {
  const std::string input =
      "15\r\nthread\r\n5\r\n5 1 0 0 0\r\n11\r\n42 5 10 1 4 5\r\n10\r\n"
      "0 1 2 2 1 -13 1 1000 300 1 57.5 30.0 5 0 0 0 0 100\r\n"
      "31\r\n-1.3 50.0 30.0 -13 7.5 0 1 2\r\n0\r\n42 57.5 30.0 10 0\r\n"
      "0\r\n0 57.5 30.0 5 0\r\n1\r\n0 57.5 30.0 -13 100\r\n99\r\nLastFeed\r\n"
      "2\r\n0 0 57.5 30.0 50.0 30.0 -13 300\r\n4\r\nComp.Off\r\n0\r\n0 57.5 30 10 0\r\n"
      "30\r\n0\r\n12\r\n0 1 2 2 1 -13 1 1000 300 1 57.5 30.0 5 0 0 0 0 100 5.165\r\n";
  LayoutValues values;
  values.StepX = 40;
  values.StepY = 30;
  values.CountX = 2;
  values.CountY = 3;
  LayoutMemory memory;
  RecordingCanvas canvas;
  const LayoutBuild build =
      BuildLayoutRecords(input, values, {42.5, 57.5, 22.5, 37.5}, memory, canvas);
  ASSERT_TRUE(build.Error.empty()) << build.Error;
  // Codes are compared after parsing, because 30 also occurs in this input as a coordinate.
  const std::vector<int> codes = Codes(build.Text);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 31), 0) << build.Text;
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 30), 0) << build.Text;
  // The circle, once in each copy, about the centre moved with it; the rows run back and forth.
  const std::vector<std::string> circles = DataOf(build.Text, 2);
  // Both the end point and the centre move with the copy: X 57.5 and 50 become 97.5 and 90, and Y
  // 30 becomes 60 and 90. Moving one without the other would change the circle.
  EXPECT_EQ(circles,
            (std::vector<std::string>{"0 0 57.5 30 50 30 -13 300", "0 0 97.5 30 90 30 -13 300",
                                      "0 0 97.5 60 90 60 -13 300", "0 0 57.5 60 50 60 -13 300",
                                      "0 0 57.5 90 50 90 -13 300", "0 0 97.5 90 90 90 -13 300"}));
}

TEST(AutoLayout, RefusesWhatItCannotRepeat) {
  // Codes 60, 61 and 62 are written by the layout itself, so a file that has been laid out once
  // cannot be laid out again.
  for (const int code : {9, 60, 61, 62, 70, 71, 72}) {
    const std::string input = "15\r\nc\r\n10\r\n1 1 2 3\r\n" + std::to_string(code) +
                              "\r\n0 0\r\n12\r\n1 1 2 3 5.165\r\n";
    LayoutMemory memory;
    RecordingCanvas canvas;
    const LayoutBuild build = BuildLayoutRecords(input, {}, {}, memory, canvas);
    EXPECT_NE(build.Error.find("record " + std::to_string(code)), std::string::npos) << build.Error;
    EXPECT_EQ(build.ErrorTitle, kLayoutErrorTitle);
    // A refusal leaves the text empty, so half a layout cannot be mistaken for a result.
    EXPECT_TRUE(build.Text.empty());
  }
}

// An input cut short, or holding no operation at all, would give operation end records without
// their values; far-out coordinates must come out as the numbers they are.
TEST(AutoLayout, RefusesOperationsWithoutAnEndAndKeepsFarCoordinates) {
  const std::string head =
      "15\r\nc\r\n5\r\n6 0 0 0 50\r\n10\r\n1 1 2 3 1 -2 1 3000 200 0 0 0 5 0 0 50 0 100\r\n"
      "0\r\n41 5 5 5 0\r\n";
  const std::string end = "12\r\n1 1 2 3 1 -2 1 3000 200 0 0 0 5 0 0 50 0 100 5.165\r\n";
  const struct {
    const char* name;
    std::string input;
    std::string error;
  } cases[] = {
      {"cut short in its last record", head + "1", "Line 1: the operation has no end record (12)"},
      {"second operation cut short", head + end + head,
       "Line 11: the operation has no end record (12)"},
      {"no operation record", "0\r\n41 5 5 5 0\r\n",
       "Line 1: the operation has no end record (12)"},
      {"end record alone", end, "Line 1: the operation has no end record (12)"},
      {"whole", head + end, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LayoutBuild build = BuildTwoAlongX(c.input, 100, {0, 5, 0, 5});
    EXPECT_EQ(build.Error, c.error);
    if (c.error.empty()) continue;
    EXPECT_EQ(build.ErrorTitle, kLayoutErrorTitle);
    EXPECT_TRUE(build.Text.empty());
  }

  // A step of 100 is far below the precision of a double at 1e300, so both copies have the same
  // coordinates.
  const LayoutBuild far =
      BuildTwoAlongX("15\r\nc\r\n10\r\n1 1 2 3\r\n0\r\n41 1e300 -1e300 5 0\r\n" + end, 100, {});
  ASSERT_TRUE(far.Error.empty()) << far.Error;
  EXPECT_EQ(DataOf(far.Text, 0),
            (std::vector<std::string>{"41 1E+300 -1E+300 5 0", "41 1E+300 -1E+300 5 0"}));
}

TEST(AutoLayout, CountZeroTakesTheCountOfTheRunBefore) {
  const std::string input = ReadFileText(kLayoutData / "single_op.pst");
  // Shared by the three runs below; the test depends on it and on their order.
  LayoutMemory memory;
  RecordingCanvas canvas;
  LayoutValues values;
  values.CountX = 0;
  values.CountY = 0;
  // Before any run a count of 0 gives no copies.
  LayoutBuild build = BuildLayoutRecords(input, values, {}, memory, canvas);
  // Without copies the header and the end record are still written, and the moves are left out.
  EXPECT_EQ(Codes(build.Text), (std::vector<int>{15, 5, 11, 10, 62, 12}));
  values.CountX = 2;
  values.CountY = 3;
  build = BuildLayoutRecords(input, values, {}, memory, canvas);
  EXPECT_EQ(build.Copies, 6);
  // CountY is still 3, so taking X from the run before gives 2 x 3 = 6 copies.
  values.CountX = 0;
  build = BuildLayoutRecords(input, values, {}, memory, canvas);
  EXPECT_EQ(build.Copies, 6);
  EXPECT_EQ(DataOf(build.Text, 62), std::vector<std::string>{"2 3"});
}

TEST(AutoLayout, LineLimit) {
  // Exactly 16000 lines: a header of four, the moves, the end record.
  std::string input = "15\r\nc\r\n10\r\n1 1 2 3\r\n";
  // Four header lines, 7997 moves of two lines and two lines for the end record make 16000. The
  // single line added below is the one too many.
  for (int i = 0; i < 7997; ++i) input += "1\r\n0 1 2 3 0\r\n";
  input += "12\r\n1 1 2 3 5.165\r\n";
  LayoutMemory memory;
  RecordingCanvas canvas;
  EXPECT_TRUE(BuildLayoutRecords(input, {}, {}, memory, canvas).Error.empty());
  input += "1\r\n";
  const LayoutBuild build = BuildLayoutRecords(input, {}, {}, memory, canvas);
  EXPECT_EQ(build.Error, kLayoutLimitText);
  EXPECT_EQ(build.ErrorTitle, kLayoutLimitTitle);
}

// The most repetitions the window lets through would write far more than memory holds: refused
// before anything is built.
TEST(AutoLayout, RepetitionsBeyondTheOutputLimitAreRefused) {
  const std::string input = ReadFileText(kLayoutData / "single_op.pst");
  LayoutMemory memory;
  RecordingCanvas canvas;
  LayoutValues values;
  values.CountX = 9999;
  values.CountY = 9999;
  const LayoutBuild refused = BuildLayoutRecords(input, values, {}, memory, canvas);
  // 9999 x 9999 is 99980001 copies, and at 30 lines a copy that gives the 2999400030 of the
  // message. The number does not fit in a 32-bit int, so the estimate needs a wider type.
  EXPECT_EQ(refused.Error,
            "The layout would write about 2999400030 lines, more than 16000000: lay out fewer "
            "repetitions");
  EXPECT_EQ(refused.ErrorTitle, kLayoutErrorTitle);
  EXPECT_TRUE(refused.Text.empty());
  EXPECT_TRUE(canvas.Lines.empty());
  values.CountX = 100000;  // beyond the window's limit, and beyond an int once multiplied
  values.CountY = 100000;
  EXPECT_NE(BuildLayoutRecords(input, values, {}, memory, canvas).Error, "");
  // 10000 copies of 30 lines are about 300000 lines, well below the limit, so a large but
  // reasonable grid still goes through.
  values.CountX = 100;
  values.CountY = 100;
  EXPECT_TRUE(BuildLayoutRecords(input, values, {}, memory, canvas).Error.empty());
}

// Plays the user: Answer is the reply to the next question, and the texts shown are kept with
// their titles in front.
class AnswerShell : public LayoutHost {
 public:
  void ShowMessage(const std::string& text, const std::string& title) override {
    Messages.push_back(title + ": " + text);
  }
  bool AskAccept(const std::string& text, const std::string& title) override {
    Asked.push_back(title + ": " + text);
    return Answer;
  }
  bool Answer = true;
  std::vector<std::string> Messages;
  std::vector<std::string> Asked;
};

TEST(AutoLayout, AcceptanceReplacesThenAppends) {
  const fs::path folder = fs::temp_directory_path() / ("layout-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path output = folder / "Layout.pst";
  std::ofstream(output) << "old\r\n";
  LayoutValues values;
  values.CountX = 2;
  values.StepX = 10;
  LayoutMemory memory;
  RecordingCanvas canvas;
  AnswerShell shell;
  // Passed to each run and changed by it. It is 0 until a layout is accepted and 1 after that,
  // which decides between replacing and appending as well as the title of the question.
  short append = 0;

  shell.Answer = false;
  LayoutRun run =
      BuildLayout(kLayoutData / "single_op.pst", output, values, {}, memory, append, canvas, shell);
  EXPECT_FALSE(run.Accepted);
  // A refused layout must leave the output file as it was.
  EXPECT_EQ(ReadFileText(output), "old\r\n");
  EXPECT_EQ(shell.Asked.back(), "Machining Start: Accept Toolpath");

  shell.Answer = true;
  run =
      BuildLayout(kLayoutData / "single_op.pst", output, values, {}, memory, append, canvas, shell);
  ASSERT_TRUE(run.Accepted);
  EXPECT_EQ(append, 1);
  const std::string once = ReadFileText(output);
  EXPECT_EQ(once.substr(0, 4), "15\r\n");

  run =
      BuildLayout(kLayoutData / "single_op.pst", output, values, {}, memory, append, canvas, shell);
  EXPECT_EQ(shell.Asked.back(), "Machining Continued: Accept Toolpath");
  // The second layout follows the first directly, with nothing between them and nothing of the
  // first rewritten.
  EXPECT_EQ(ReadFileText(output), once + once);

  // A file whose lines end in a lone CR, its last one too: no empty line comes between.
  std::ofstream(output, std::ios::binary) << "15\rold\r";
  BuildLayout(kLayoutData / "single_op.pst", output, values, {}, memory, append, canvas, shell);
  EXPECT_EQ(ReadFileText(output), "15\rold\r" + once);
  fs::remove_all(folder);
}

TEST(LayoutPlot, ZoomAndFitCentreTheBox) {
  struct Case {
    double min_x, max_x, min_y, max_y, width, height;
  };
  const Case cases[] = {{-12.5, 87.5, 0, 50, 200, 100},
                        {0, 10, 0, 100, 91, 67},
                        {5, 5, -1, 1, 100, 100},
                        {-1000, 1000, -700, 700, 185, 137}};
  for (const Case& c : cases) {
    for (const PlotView view :
         {PlotZoom(c.max_x, c.min_x, c.max_y, c.min_y, c.width, c.height),
          PlotZoom(c.min_x, c.max_x, c.min_y, c.max_y, c.width, c.height),
          FitLayoutView(c.min_x, c.max_x, c.min_y, c.max_y, c.width, c.height)}) {
      // A box of no width counts as 0.00001 wide, which moves its centre by a hair.
      EXPECT_NEAR(view.PixelX((c.min_x + c.max_x) / 2), c.width / 2, 1e-3);
      EXPECT_NEAR(view.PixelY((c.min_y + c.max_y) / 2), c.height / 2, 1e-3);
      // 95 % of the tighter side is filled.
      const double w = std::fabs(view.PixelX(c.max_x) - view.PixelX(c.min_x));
      const double h = std::fabs(view.PixelY(c.max_y) - view.PixelY(c.min_y));
      // Only the tighter side can be held to 95 %. A box of 10 by 100 in 91 by 67 pixels gets
      // 0.6365 pixels a unit, so it is 63.65 high but just 6.365 wide.
      EXPECT_TRUE(std::fabs(w - 0.95 * c.width) < 1e-3 || std::fabs(h - 0.95 * c.height) < 1e-3);
      EXPECT_LE(w, c.width);
      EXPECT_LE(h, c.height);
      EXPECT_LT(view.PixelY(c.max_y), view.PixelY(c.min_y) + 1e-9);  // Y runs up the picture
    }
  }
  // At least one decimal is shown, and further digits are kept when the size has them.
  EXPECT_EQ(LayoutSizeText(100), "100.0");
  EXPECT_EQ(LayoutSizeText(12.125), "12.125");
}

TEST(LayoutPlot, PlotRulesAndLimits) {
  // A first line of L marks a shortcut, which both sets of rules refuse; an empty first line is
  // refused as an empty toolpath.
  const std::string shortcut = "L\r\n0\r\n";
  EXPECT_EQ(PlotToolpathText(shortcut, PlotRules::kLayout).Refusal, kShortcutText);
  EXPECT_EQ(PlotToolpathText(shortcut, PlotRules::kThumbnail).Refusal, kShortcutText);
  EXPECT_EQ(PlotToolpathText("\r\n1\r\n", PlotRules::kThumbnail).Refusal, kEmptyToolpathText);

  std::string big;
  for (int i = 0; i < 4500; ++i) big += "1\r\n0 " + std::to_string(i) + " 0 0 0\r\n";
  // Doubling the text gives 9000 records, so the layout rules stop at 8000. The thumbnail rules
  // stop at 4000 items, which the 4500 records of a single text already pass.
  const ToolpathPlot layout = PlotToolpathText(big + big, PlotRules::kLayout);
  EXPECT_TRUE(layout.LimitReached);
  EXPECT_EQ(layout.Records, 8000);
  const ToolpathPlot thumb = PlotToolpathText(big, PlotRules::kThumbnail);
  EXPECT_TRUE(thumb.LimitReached);
  EXPECT_EQ(thumb.Items.size(), 4000u);

  const ToolpathPlot plot =
      PlotToolpathText(ReadFileText(kLayoutData / "single_op.pst"), PlotRules::kThumbnail);
  EXPECT_TRUE(plot.Refusal.empty());
  EXPECT_NEAR(plot.Extents.MinX, 0, 1e-9);   // the rapid home at the end
  EXPECT_NEAR(plot.Extents.MaxX, 25, 1e-9);  // the arc's far side
}

}  // namespace
}  // namespace marvane::tessmark
