// The backplot read headless: the values of data lines, the statistics and the exact summary of
// small toolpath files worked out by hand, drill cycles, tool changes, the wrapped axis, arcs, the
// closing move, excluded operations, the stepping requests and the import of a file as elements.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/tessmark/toolpath/backplot_support.h"

namespace marvane::tessmark::backplot_test {
namespace {

using Records = std::vector<std::pair<int, std::string>>;

std::string FileText(const Records& records) {
  std::string text;
  for (const auto& [code, data] : records) text += std::to_string(code) + "\r\n" + data + "\r\n";
  return text;
}

// Operation line: safety 5, tool, kind, spindle 1000, feed 100, wrap diameter, home, Z feed 50.
std::string OperationLine(int tool, int kind, double hx, double hy, double hz,
                          double wrap_diameter = 0) {
  return "0 0 5 " + std::to_string(tool) + " 0 0 " + std::to_string(kind) + " 1000 100 0 0 " +
         std::to_string(wrap_diameter) + " 0 " + std::to_string(hx) + " " + std::to_string(hy) +
         " " + std::to_string(hz) + " 0 50";
}

const Records kProfile = {
    {15, "Profile"},
    {11, "0 6 10 0 0 6"},
    {10, OperationLine(1, 1, 0, 0, 10)},
    {0, "0 10 0 5 0"},
    {1, "41 10 0 -2 100"},
    {1, "41 30 0 -2 100"},
    {2, "41 0 40 10 30 10 -2 100"},
    {0, "0 40 10 5 0"},
    {12, OperationLine(1, 1, 0, 0, 10) + " 5.165"},
};

class Backplot : public ::testing::Test {
 protected:
  void SetUp() override { plot_.Analysis.AnalyseMode = true; }
  PlotEnd Plot(const Records& records) {
    parsed_ = ParseToolpathText(FileText(records));
    return plot_.PlotParsed(parsed_, "job.pst");
  }
  std::string SummaryText() const {
    return host_.Summary.Line1 + "|" + host_.Summary.Line2 + "|" + host_.Summary.Line3;
  }

  BackplotState state_;
  ScriptedHost host_;
  Backplotter plot_{state_, host_};
  ParsedToolpath parsed_;
};

// One row of an arc table plotted on its own, stepping straight through to the end.
struct ArcPlot {
  ArcPlot() { host.Keys = {43}; }
  PlotEnd Run(const Records& records) {
    parsed = ParseToolpathText(FileText(records));
    return plot.PlotParsed(parsed, "arc.pst");
  }

  BackplotState state;
  ScriptedHost host;
  Backplotter plot{state, host};
  ParsedToolpath parsed;
};

TEST(BackplotValues, BlanksRunsAndLimits) {
  EXPECT_EQ(ReadBackplotValues("1 2.5 -3"), (std::vector<double>{1, 2.5, -3}));
  EXPECT_EQ(ReadBackplotValues("1   2.5    -3"), ReadBackplotValues("1 2.5 -3"));
  // The pocket writers' leading and trailing blanks shift nothing.
  EXPECT_EQ(ReadBackplotValues(" 1 2.5 -3 "), ReadBackplotValues("1 2.5 -3"));
  EXPECT_EQ(ReadBackplotValues("x .5 1E-05 5.165#"), (std::vector<double>{0, 0.5, 1e-05, 5.165}));
  std::string many;
  for (int k = 1; k <= 25; ++k) many += std::to_string(k) + " ";
  const std::vector<double> values = ReadBackplotValues(many);
  ASSERT_EQ(values.size(), 18u);
  EXPECT_EQ(values.back(), 18);
}

TEST(BackplotValues, ShorterLineKeepsTheLaterValuesAndRawRecordsAreNotRead) {
  const ParsedToolpath parsed =
      ParseToolpathText(FileText({{1, "1 2 3 4 5"}, {1, "7 8"}, {15, "12 34"}, {13, "Start C"}}));
  ASSERT_EQ(parsed.Records.size(), 4u);
  EXPECT_EQ(parsed.Records[0].Count, 5);
  EXPECT_EQ(parsed.Records[1].Count, 2);
  EXPECT_EQ(parsed.Records[2].Count, 0);
  EXPECT_EQ(parsed.Records[3].Count, 0);
  EXPECT_FALSE(parsed.EndedUnexpectedly);
  EXPECT_TRUE(ParseToolpathText("15\r\nx\r\n0\r\n").EndedUnexpectedly);
}

TEST(BackplotValues, NotANumberNorInfinityButAsTheReaderTakesThem) {
  // A writer that printed an undefined value leaves "nan" or "inf" in the file; the plot reads
  // those fields as the toolpath reader does, never as a number that poisons every later sum.
  for (const char* field : {"nan", "-nan", "NaN", "inf", "-inf", "infinity", "nan(1)"}) {
    SCOPED_TRACE(field);
    const std::vector<double> values = ReadBackplotValues(std::string("41 ") + field + " 7");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[1], FieldNumber(field));
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 7);
  }
}

TEST(BackplotValues, LineEndsAndBlankLinesPairCodesWithTheirData) {
  // One file written with each line end, with blank lines between and after the records, and
  // with a comment whose text is empty: every form pairs the same codes with the same values.
  const std::vector<std::pair<const char*, std::string>> forms = {
      {"CR LF", "15\r\nP\r\n1\r\n41 20 0 -2\r\n2\r\n41 0 30 0 25 0 -2\r\n"},
      {"LF", "15\nP\n1\n41 20 0 -2\n2\n41 0 30 0 25 0 -2"},
      {"lone CR", "15\rP\r1\r41 20 0 -2\r2\r41 0 30 0 25 0 -2\r"},
      {"blank lines", "\r\n15\r\nP\r\n\r\n  \t\r\n1\r\n41 20 0 -2\r\n\n2\n41 0 30 0 25 0 -2\n\n\n"},
      {"empty comment", "15\n\n1\n41 20 0 -2\n2\n41 0 30 0 25 0 -2\n"},
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "15\r\nP\r\n1\r\n41 20 0 -2\r\n2\r\n41 0 30 0 25 0 -2\r\n"},
  };
  for (const auto& [name, text] : forms) {
    SCOPED_TRACE(name);
    const ParsedToolpath parsed = ParseToolpathText(text);
    EXPECT_FALSE(parsed.EndedUnexpectedly);
    EXPECT_EQ(parsed.NotCodeLines, 0u);
    EXPECT_EQ(parsed.Records.size(), 3u);
    if (parsed.Records.size() != 3u) continue;
    EXPECT_EQ(parsed.Records[0].Code, 15);
    EXPECT_EQ(parsed.Records[1].Code, 1);
    EXPECT_EQ(parsed.Records[2].Code, 2);
    EXPECT_EQ(parsed.Records[2].Count, 7);
    const auto value = [&](std::size_t record, std::size_t k) {
      return parsed.Values[parsed.Records[record].First + k];
    };
    EXPECT_EQ(value(1, 1), 20);
    EXPECT_EQ(value(1, 3), -2);
    EXPECT_EQ(value(2, 2), 30);
    EXPECT_EQ(value(2, 4), 25);
  }
  // A code line whose data line is missing still ends the file unexpectedly after blank lines.
  EXPECT_TRUE(ParseToolpathText("15\rP\r0\r").EndedUnexpectedly);
  EXPECT_TRUE(ParseToolpathText("15\nP\n\n0\n").EndedUnexpectedly);
}

TEST_F(Backplot, ProfileStatisticsAndSummary) {
  host_.Keys = {32, 32, 32, 32, 32};
  ASSERT_EQ(Plot(kProfile), PlotEnd::kCompleted);
  const BackplotStatistics& s = plot_.Statistics();
  // Home (0,0,10) to (10,0,5), the last rapid 7, the closing move to home sqrt(1725).
  EXPECT_NEAR(s.RapidDistance, std::sqrt(125.0) + 7 + std::sqrt(1725.0), 1e-9);
  // 7 down, 20 along, three quarters of a circle of radius 10, whose top at (30, 20) is the
  // highest point the tool centre reaches.
  EXPECT_NEAR(s.FeedDistance, 27 + 15 * 3.14159265358979, 1e-9);
  EXPECT_NEAR(s.FeedTime, 7.0 / 50 + 0.2 + 0.15 * 3.14159265358979, 1e-9);
  EXPECT_EQ(s.ToolCount, 1);
  EXPECT_EQ(host_.WaitsForStep, 5);
  EXPECT_EQ(SummaryText(),
            "(X:40.0  Y:10.0  Z:5.0)\n<X-6.0:46.0  Y-6.0:26.0>\n<Z-2.0:10.0>\n|"
            "Rapid distance:59.71\nFeed distance:74.12\n|"
            "Feed Time:0.81\nNumber of Tools used:1");
  EXPECT_EQ(host_.ToolFileUsed, "job.pst");
  EXPECT_TRUE(state_.ToolpathShown);
  EXPECT_FALSE(host_.Invisible);
  // The closing move after record 12 is a dotted rapid back to home.
  ASSERT_FALSE(host_.Drawn.empty());
  const PlotElement& last = host_.Drawn.back();
  EXPECT_TRUE(last.Dotted);
  EXPECT_EQ(last.Colour, BackplotColour::kRapid);
  EXPECT_EQ((std::array<double, 3>{last.D[4], last.D[5], last.D[6]}),
            (std::array<double, 3>{0, 0, 10}));
}

TEST_F(Backplot, ArcElementAnglesAndWidth) {
  state_.WidthDisplay = true;
  host_.Keys = {43};
  ASSERT_EQ(Plot(kProfile), PlotEnd::kCompleted);
  std::vector<PlotElement> arcs;
  for (const PlotElement& e : host_.Drawn)
    if (e.Type == 2 || e.Type == 4) arcs.push_back(e);
  ASSERT_EQ(arcs.size(), 1u);
  // A tool-path arc: centre, half the diameter, radius positive (clockwise), end-point angle
  // first, start-point angle second.
  EXPECT_EQ(arcs[0].Type, 4);
  EXPECT_EQ(arcs[0].D[1], 30);
  EXPECT_EQ(arcs[0].D[2], 10);
  EXPECT_EQ(arcs[0].D[3], 3);
  EXPECT_EQ(arcs[0].D[4], 10);
  EXPECT_EQ(arcs[0].D[5], 0);
  EXPECT_EQ(arcs[0].D[6], 270);
  // Plot to end at the first wait: one read-out, no more waits.
  EXPECT_EQ(host_.WaitsForStep, 1);
  EXPECT_EQ(host_.ReadOuts.size(), 1u);
}

TEST_F(Backplot, FullCircleAndAnticlockwiseArcLengths) {
  struct Case {
    const char* name;
    int code;
    std::string data;
    double length;
  };
  const double pi = 3.14159265358979;
  const std::vector<Case> cases = {
      {"full circle clockwise", 2, "0 0 10 0 15 0 0 100", 2 * pi * 5},
      {"full circle anticlockwise", 3, "0 0 10 0 15 0 0 100", 2 * pi * 5},
      // From the left of the centre to the top.
      {"quarter clockwise", 2, "0 0 15 5 15 0 0 100", pi * 5 / 2},
      {"three quarters anticlockwise", 3, "0 0 15 5 15 0 0 100", 3 * pi * 5 / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArcPlot arc;
    ASSERT_EQ(arc.Run({
                  {11, "0 4 10 0 0 6"},
                  {10, OperationLine(1, 1, 10, 0, 0)},
                  {c.code, c.data},
              }),
              PlotEnd::kCompleted);
    EXPECT_NEAR(arc.plot.Statistics().FeedDistance, c.length, 1e-9);
  }
}

// The sweep the drawing routine gives an arc element: from D5 to D6, anticlockwise for a positive
// radius and clockwise for a negative one, a whole turn when the two angles are equal.
double DrawnSweep(const PlotElement& arc) {
  double sweep = arc.D[4] > 0 ? arc.D[6] - arc.D[5] : arc.D[5] - arc.D[6];
  while (sweep <= 0) sweep += 360;
  while (sweep > 360) sweep -= 360;
  return sweep;
}

TEST_F(Backplot, ArcsDrawTheSweepTheirLengthCounts) {
  // Radius 5 about (10, 0), from (15, 0): whole circles whose end an outside program rounded a
  // shade off the start, on either side and in either direction, draw the whole circle they are
  // counted as; a true sliver and arcs over half a turn keep their own sweep.
  struct Case {
    const char* name;
    int code;
    std::string data;
    double sweep;
  };
  const std::vector<Case> cases = {
      {"whole clockwise", 2, "41 0 15 0 10 0 -1", 360},
      {"whole anticlockwise", 3, "41 0 15 0 10 0 -1", 360},
      {"clockwise end a shade above", 2, "41 0 15 0.0000000001 10 0 -1", 360},
      {"clockwise end a shade below", 2, "41 0 15 -0.0000000001 10 0 -1", 360},
      {"anticlockwise end a shade above", 3, "41 0 15 0.0000000001 10 0 -1", 360},
      {"anticlockwise end a shade below", 3, "41 0 15 -0.0000000001 10 0 -1", 360},
      {"anticlockwise end 0.0004 degrees on", 3, "41 0 14.99999999987815 0.0000349065850 10 0 -1",
       360},
      {"clockwise sliver of 0.01 degrees", 2, "41 0 14.99999992384526 -0.000872664515 10 0 -1",
       0.01},
      {"clockwise over half a turn", 2, "41 0 10 5 10 0 -1", 270},
      {"anticlockwise over half a turn", 3, "41 0 10 -5 10 0 -1", 270},
      {"clockwise quarter down from the seam", 2, "41 0 10 -5 10 0 -1", 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArcPlot arc;
    ASSERT_EQ(arc.Run({
                  {11, "0 4 10 0 0 6"},
                  {10, OperationLine(1, 1, 15, 0, 5)},
                  {1, "41 15 0 -1"},
                  {c.code, c.data},
              }),
              PlotEnd::kCompleted);
    std::vector<PlotElement> arcs;
    for (const PlotElement& e : arc.host.Drawn)
      if (e.Type == 2 || e.Type == 4) arcs.push_back(e);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(std::abs(arcs[0].D[4]), 5, 1e-9);
    EXPECT_EQ(arcs[0].D[4] > 0, c.code == 2);
    EXPECT_NEAR(DrawnSweep(arcs[0]), c.sweep, 1e-6);
    EXPECT_NEAR(arc.plot.Statistics().FeedDistance - 6, 5 * c.sweep * 3.14159265358979 / 180, 1e-6);
  }
}

// A short arc of a large radius turns through less than a thousandth of a degree yet runs
// further than any rounding of a whole circle's end: it is drawn and counted as the short arc it
// is, and imported as its chord. A whole circle of the same radius written a shade off stays
// whole.
TEST(BackplotShortArcs, AShortArcOfALargeRadiusIsNoWholeCircle) {
  struct Case {
    const char* name;
    int code;
    double radius;
    std::string data;
    double sweep;
  };
  const std::vector<Case> cases = {
      {"anticlockwise 0.0004 degrees of radius 10000", 3, 10000,
       "41 0 9999.999999756306 0.06981317007920608 0 0 -1", 0.0004},
      {"clockwise 0.0004 degrees of radius 10000", 2, 10000,
       "41 0 9999.999999756306 -0.06981317007920608 0 0 -1", 0.0004},
      {"anticlockwise 0.0002 degrees of radius 1000", 3, 1000,
       "41 0 999.9999999939076 0.0034906585039815702 0 0 -1", 0.0002},
      {"whole circle of radius 10000 a shade off", 3, 10000, "41 0 10000 0.00001 0 0 -1", 360},
  };
  constexpr double kDegree = 3.14159265358979 / 180;
  for (const Case& c : cases) {
    for (const bool import : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (import ? " imported" : " plotted"));
      BackplotState state;
      state.ImportMode = import;
      ScriptedHost host;
      host.Keys = {43};
      Backplotter plot(state, host);
      plot.Settings.HomeMoveOff = true;
      const Records records = {
          {11, "0 4 10 0 0 6"}, {10, OperationLine(1, 1, c.radius, 0, 0)}, {c.code, c.data}};
      ASSERT_EQ(plot.PlotParsed(ParseToolpathText(FileText(records)), "arc.pst"),
                PlotEnd::kCompleted);
      EXPECT_NEAR(plot.Statistics().FeedDistance, c.radius * c.sweep * kDegree, 1e-6 * c.radius);
      if (import && c.sweep < 360) {
        // The drawing would hold an arc so short as a whole circle: it takes the chord.
        ASSERT_EQ(host.Elements.size(), 1u);
        const auto& line = host.Elements[0];
        EXPECT_EQ(line.Kind, 'L');
        EXPECT_EQ(line.A[0], c.radius);
        EXPECT_EQ(line.A[1], 0);
        EXPECT_NEAR(std::hypot(line.A[3], line.A[4]), c.radius, 1e-9 * c.radius);
        EXPECT_NEAR(line.A[4],
                    c.code == 3 ? c.radius * c.sweep * kDegree : -c.radius * c.sweep * kDegree,
                    1e-9 * c.radius);
      } else if (import) {
        ASSERT_EQ(host.Elements.size(), 1u);
        EXPECT_EQ(host.Elements[0].Kind, 'A');
        double span = host.Elements[0].A[5] - host.Elements[0].A[4];
        while (span <= 0) span += 360;
        EXPECT_NEAR(span, c.sweep, 1e-6);
      } else {
        ASSERT_EQ(host.Drawn.size(), 1u);
        EXPECT_NEAR(DrawnSweep(host.Drawn[0]), c.sweep, 1e-6);
      }
    }
  }
}

TEST_F(Backplot, ArcExtentsTakeTheQuarterPointsTheArcPasses) {
  // Radius 5 about (10, 0) from (15, 0), a tool of diameter 6: the extents (max x, max y, min x,
  // min y) reach the farthest points of the arc's own sweep, in its own direction, widened by 6.
  struct Case {
    const char* name;
    int code;
    std::string data;
    std::array<double, 4> extents;
  };
  const double s10 = 5 * std::sin(10 * 3.14159265358979 / 180);
  const double c10 = 10 + 5 * std::cos(10 * 3.14159265358979 / 180);
  const std::vector<Case> cases = {
      {"whole circle clockwise", 2, "41 0 15 0 10 0 -1", {21, 11, -1, -11}},
      {"whole circle anticlockwise", 3, "41 0 15 0 10 0 -1", {21, 11, -1, -11}},
      {"anticlockwise quarter up", 3, "41 0 10 5 10 0 -1", {21, 11, 4, -6}},
      {"clockwise quarter down", 2, "41 0 10 -5 10 0 -1", {21, 6, 4, -11}},
      {"anticlockwise three quarters", 3, "41 0 10 -5 10 0 -1", {21, 11, -1, -11}},
      {"clockwise three quarters", 2, "41 0 10 5 10 0 -1", {21, 11, -1, -11}},
      {"anticlockwise ten degrees",
       3,
       "41 0 " + std::to_string(c10) + " " + std::to_string(s10) + " 10 0 -1",
       {21, s10 + 6, c10 - 6, -6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArcPlot arc;
    ASSERT_EQ(arc.Run({
                  {11, "0 6 10 0 0 6"},
                  {10, OperationLine(1, 2, 15, 0, -1)},
                  {c.code, c.data},
              }),
              PlotEnd::kCompleted);
    const auto& e = arc.state.ToolpathExtents;
    EXPECT_NEAR(e[0], c.extents[0], 1e-4);
    EXPECT_NEAR(e[1], c.extents[1], 1e-4);
    EXPECT_NEAR(e[3], c.extents[2], 1e-4);
    EXPECT_NEAR(e[4], c.extents[3], 1e-4);
  }
}

TEST_F(Backplot, DrillCyclesCountEveryHole) {
  const Records drill = {
      {15, "Drill"},
      {11, "0 5 10 0 0 10"},
      {10, OperationLine(2, 2, 0, 0, 20)},
      {81, "0 20 30 -10 0 80 0 0 0 0 2 10"},
      {0, "0 40 30 2 0"},
      {80, "0"},
      {12, OperationLine(2, 2, 0, 0, 20) + " 5.165"},
  };
  host_.Keys = {43};
  ASSERT_EQ(Plot(drill), PlotEnd::kCompleted);
  const BackplotStatistics& s = plot_.Statistics();
  // Per hole: 12 fed and 12 back, 16 up and down between R and clearance; 8 for the first
  // descent, 20 across to the second hole, sqrt(2600) home.
  EXPECT_NEAR(s.FeedDistance, 24, 1e-9);
  EXPECT_NEAR(s.FeedTime, 0.3, 1e-9);
  EXPECT_NEAR(s.RapidDistance, 8 + 28 + 20 + 28 + std::sqrt(2600.0), 1e-9);
  // Two plunges with two tool circles each, at the depth and at R less the safety distance.
  int circles = 0;
  for (const PlotElement& e : host_.Drawn)
    if (e.Kind == PlotElement::Shape::kToolCircle) {
      ++circles;
      EXPECT_EQ(e.D[4], 2.5);
    }
  EXPECT_EQ(circles, 4);
  // Both holes are inside the extents the zoom fits.
  EXPECT_EQ(SummaryText(),
            "(X:20.0  Y:30.0  Z:10.0)\n<X0.0:40.0  Y0.0:30.0>\n<Z10.0:20.0>\n|"
            "Rapid distance:134.99\nFeed distance:24.0\n|"
            "Feed Time:0.3\nNumber of Tools used:1");
}

TEST_F(Backplot, PeckedCycleStatistics) {
  const Records peck = {
      {11, "0 5 10 0 0 10"},
      {10, OperationLine(2, 2, 0, 0, 20)},
      // G83 (cycle 2): depth -10 in pecks of 4 from R 2, clearance 10.
      {81, "2 0 0 -10 0 100 4 0 0 0 2 10"},
  };
  host_.Keys = {43};
  ASSERT_EQ(Plot(peck), PlotEnd::kCompleted);
  // Feed: R, then two whole pecks of 4. Rapid: 8 down, 2 x |6| + 2 x |10| back out, less 12,
  // 16 between R and clearance, then home sqrt(100) from (0,0,10).
  EXPECT_NEAR(plot_.Statistics().FeedDistance, 2 + 8, 1e-9);
  EXPECT_NEAR(plot_.Statistics().FeedTime, 0.1, 1e-9);
  EXPECT_NEAR(plot_.Statistics().RapidDistance, 8 + 12 + 20 - 12 + 16 + 10, 1e-9);
}

TEST(BackplotPecks, LevelSumMatchesCountingEveryPeck) {
  struct Case {
    double r, step, n;
  };
  const std::vector<Case> cases = {{2, 4, 2},    {-7, 2, 9}, {-6, 2, 9},   {0, 1, 5},
                                   {5, 0.5, 30}, {-1, 3, 1}, {-100, 1, 3}, {1.5, 0.25, 40}};
  for (const Case& c : cases) {
    double reference = 0;
    double level = c.r;
    for (int i = 1; i <= c.n; ++i) {
      level += c.step;
      reference += std::abs(level);
    }
    EXPECT_NEAR(PeckLevelSum(c.r, c.step, c.n), reference, 1e-9) << c.r << " " << c.step;
  }
  EXPECT_EQ(PeckLevelSum(2, 1, 0), 0);
  // A hostile peck step finishes at once.
  EXPECT_GT(PeckLevelSum(-1, 1e-300, 1e300), 0);
}

TEST_F(Backplot, ToolChangeGoesHomeAndCountsTools) {
  const Records two_tools = {
      {11, "0 6 10 0 0 6"}, {10, OperationLine(1, 1, 0, 0, 10)},  {1, "41 10 0 10 100"}, {12, "x"},
      {11, "0 2 10 0 0 5"}, {10, OperationLine(3, 1, 50, 0, 10)}, {1, "41 60 0 10 100"},
  };
  for (bool home_move_off : {false, true}) {
    SCOPED_TRACE(home_move_off);
    BackplotState state;
    ScriptedHost host;
    host.Keys = {43};
    Backplotter plot(state, host);
    plot.Settings.HomeMoveOff = home_move_off;
    ASSERT_EQ(plot.PlotParsed(ParseToolpathText(FileText(two_tools)), "t.pst"),
              PlotEnd::kCompleted);
    EXPECT_EQ(plot.Statistics().ToolCount, 2);
    std::vector<PlotElement> rapids;
    for (const PlotElement& e : host.Drawn)
      if (e.Dotted) rapids.push_back(e);
    // Back to the old home; the move to the new home; the closing move home (none without).
    ASSERT_EQ(rapids.size(), home_move_off ? 1u : 2u);
    EXPECT_EQ(rapids[0].D[4], 0);
    if (!home_move_off) {
      EXPECT_EQ(rapids[1].D[4], 50);
    }
    // The closing move after a feed is counted but not drawn.
    EXPECT_NEAR(plot.Statistics().RapidDistance, home_move_off ? 0 : 10, 1e-9);
    ASSERT_EQ(host.Tools.size(), 2u);
    // Plan view: an end mill (6) shows from above (14), a slot drill (5) as picture 2.
    EXPECT_EQ(host.Tools[0].Picture, 14);
    EXPECT_EQ(host.Tools[1].Picture, 2);
    EXPECT_EQ(host.Tools[1].ToolNumber, 3);
  }
}

TEST_F(Backplot, WrapClearanceTurnsAnglesIntoLengths) {
  struct Case {
    std::string clearance;
    double feed_length;
  };
  // A clearance of 99999 (to one place) wraps: Y 90 is a quarter turn of radius 10.
  const std::vector<Case> cases = {{"99999", 3.14159265358979 * 5},
                                   {"99999.04", 3.14159265358979 * 5},
                                   {"99998.9", 90},
                                   {"10", 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clearance);
    BackplotState state;
    ScriptedHost host;
    host.Keys = {43};
    Backplotter plot(state, host);
    plot.Settings.HomeMoveOff = true;
    const Records wrap = {
        {11, "0 6 " + c.clearance + " 0 0 6"},
        {10, OperationLine(1, 20, 0, 0, 0, 20)},
        {1, "41 0 90 0 100"},
    };
    ASSERT_EQ(plot.PlotParsed(ParseToolpathText(FileText(wrap)), "w.pst"), PlotEnd::kCompleted);
    EXPECT_NEAR(plot.Statistics().FeedDistance, c.feed_length, 1e-9);
  }
}

// A file edited by hand: a note where a record code belongs is passed over like a blank line, so
// that every later code keeps its own data line, and the prompt names what was passed over.
TEST_F(Backplot, NotesWhereCodesBelongArePassedOverAndNamed) {
  const std::string clean = FileText(kProfile);
  struct Edit {
    const char* name;
    std::string text;
    const char* prompt;
  };
  // kProfile's lines 7 and 8 are the first rapid: notes go before it and before the arc.
  const auto with = [&](const std::string& before_rapid, const std::string& before_arc) {
    std::string text = clean;
    text.insert(text.find("2\r\n41 0 40"), before_arc);
    text.insert(text.find("0\r\n0 10 0 5 0"), before_rapid);
    return text;
  };
  const std::vector<Edit> edits = {
      {"bracketed note", with("(start here)\r\n", ""),
       "1 line that is not a record code passed over (line 7)"},
      {"notes, G-code and a data line without its code",
       with("; moved by hand\r\nN20 G1 X10\r\n", "41 30 0 -2 100\n"),
       "3 lines that are not record codes passed over (line 7)"},
  };
  ScriptedHost clean_host;
  clean_host.Keys = {43};
  BackplotState clean_state;
  Backplotter clean_plot(clean_state, clean_host);
  clean_plot.Analysis.AnalyseMode = true;
  ASSERT_EQ(clean_plot.PlotParsed(ParseToolpathText(clean), "job.pst"), PlotEnd::kCompleted);
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    ScriptedHost host;
    host.Keys = {43};
    BackplotState state;
    Backplotter plot(state, host);
    plot.Analysis.AnalyseMode = true;
    const ParsedToolpath parsed = ParseToolpathText(edit.text);
    ASSERT_EQ(plot.PlotParsed(parsed, "job.pst"), PlotEnd::kCompleted);
    ASSERT_EQ(host.Drawn.size(), clean_host.Drawn.size());
    for (std::size_t i = 0; i < host.Drawn.size(); ++i) {
      EXPECT_EQ(host.Drawn[i].Type, clean_host.Drawn[i].Type) << i;
      EXPECT_EQ(host.Drawn[i].D, clean_host.Drawn[i].D) << i;
    }
    EXPECT_EQ(plot.Statistics().FeedDistance, clean_plot.Statistics().FeedDistance);
    EXPECT_EQ(plot.Statistics().RapidDistance, clean_plot.Statistics().RapidDistance);
    ASSERT_FALSE(host.Prompts.empty());
    EXPECT_EQ(host.Prompts.back(), edit.prompt);
  }
  // The clean file leaves no prompt behind.
  EXPECT_TRUE(clean_host.Prompts.empty());
}

TEST_F(Backplot, UnexpectedEndPromptsAndStillReturnsHome) {
  const std::string text =
      FileText({{10, OperationLine(1, 1, 0, 0, 10)}, {11, "0 6 10 0 0 6"}, {0, "0 3 4 10 0"}}) +
      "1\r\n";
  host_.Keys = {43};
  parsed_ = ParseToolpathText(text);
  ASSERT_EQ(plot_.PlotParsed(parsed_, "cut.pst"), PlotEnd::kCompleted);
  ASSERT_FALSE(host_.Prompts.empty());
  EXPECT_EQ(host_.Prompts.front(), "End of File reached unexpectedly");
  EXPECT_EQ(host_.Beeps, 1);
  // 5 out and 5 back: the closing move is drawn as the pair counts as code -1.
  EXPECT_NEAR(plot_.Statistics().RapidDistance, 10, 1e-9);
  EXPECT_EQ(host_.Drawn.back().D[4], 0);
  EXPECT_TRUE(host_.Drawn.back().Dotted);
}

TEST_F(Backplot, AnImportCutShortEndsWithTheUnexpectedEndAsTheLastWord) {
  // The file's name on the prompt line would otherwise hide that the drawing holds only part of
  // the file.
  const std::string text =
      FileText({{10, OperationLine(1, 1, 0, 0, 10)}, {11, "0 6 10 0 0 6"}, {1, "0 3 4 10 0"}}) +
      "1\r\n";
  state_.ImportMode = true;
  parsed_ = ParseToolpathText(text);
  ASSERT_EQ(plot_.PlotParsed(parsed_, "cut.pst"), PlotEnd::kCompleted);
  ASSERT_EQ(host_.Elements.size(), 1u);
  ASSERT_FALSE(host_.Prompts.empty());
  EXPECT_EQ(host_.Prompts.back(), "End of File reached unexpectedly");
  EXPECT_EQ(host_.Beeps, 1);
}

TEST_F(Backplot, ExcludedOperationIsNotDrawnAndReported) {
  const Records ops = {
      {15, "one"},
      {11, "0 6 10 0 0 6"},
      {10, OperationLine(1, 1, 0, 0, 10)},
      {1, "41 10 0 10 100"},
      {12, "x"},
      {15, "two"},
      {14, OperationLine(1, 1, 0, 0, 10)},
      {1, "41 99 99 10 100"},
      {12, "x"},
  };
  plot_.Settings.SelectTools = 1;
  host_.Excluded = {1};
  host_.Keys = {43};
  ASSERT_EQ(Plot(ops), PlotEnd::kCompleted);
  for (const PlotElement& e : host_.Drawn) EXPECT_NE(e.D[4], 99);
  EXPECT_TRUE(host_.SummaryShown);
  EXPECT_TRUE(host_.Invisible);
  EXPECT_EQ(kPathsInvisibleText, "Some Path(s) are Invisible");
}

TEST_F(Backplot, RequestsStopStepAndReplot) {
  // Escape at the first wait: no summary, nothing shown, nothing written.
  host_.Keys = {27};
  EXPECT_EQ(Plot(kProfile), PlotEnd::kStopped);
  EXPECT_FALSE(host_.SummaryShown);
  EXPECT_FALSE(state_.ToolpathShown);
  EXPECT_TRUE(host_.ToolFileUsed.empty());

  // A fresh plot to the end, then a re-plot (a zoom): no pauses, no summary.
  ScriptedHost fresh;
  Backplotter plot(state_, fresh);
  fresh.Keys = {43};
  ASSERT_EQ(plot.PlotParsed(parsed_, "job.pst"), PlotEnd::kCompleted);
  ASSERT_TRUE(state_.ToolpathShown);
  ScriptedHost again;
  Backplotter replot(state_, again);
  ASSERT_EQ(replot.PlotParsed(parsed_, "job.pst"), PlotEnd::kCompleted);
  EXPECT_EQ(again.WaitsForStep, 0);
  EXPECT_FALSE(again.SummaryShown);
  EXPECT_EQ(again.Drawn.size(), fresh.Drawn.size());
}

TEST_F(Backplot, AutomaticModeWaitsAndShowsReadOutsByDelay) {
  struct Case {
    double delay;
    bool auto_analyse;
    std::size_t read_outs;
  };
  // Five moves; the first wait switches to automatic mode.
  const std::vector<Case> cases = {{0.2, false, 1}, {0.2, true, 5}, {0.5, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    BackplotState state;
    ScriptedHost host;
    host.Keys = {65};
    Backplotter plot(state, host);
    plot.Settings.BackPlotDelay = c.delay;
    plot.Settings.AutoAnalyse = c.auto_analyse;
    ASSERT_EQ(plot.PlotParsed(ParseToolpathText(FileText(kProfile)), "a.pst"), PlotEnd::kCompleted);
    EXPECT_EQ(host.WaitsForStep, 1);
    EXPECT_EQ(host.Waits.size(), 4u);
    EXPECT_EQ(host.ReadOuts.size(), c.read_outs);
  }
}

TEST_F(Backplot, NextOperationPausesAtTheNextStart) {
  const Records ops = {
      {11, "0 6 10 0 0 6"},  {10, OperationLine(1, 1, 0, 0, 10)}, {1, "41 10 0 10 100"},
      {1, "41 20 0 10 100"}, {14, OperationLine(1, 1, 0, 0, 10)}, {1, "41 30 0 10 100"},
      {1, "41 40 0 10 100"},
  };
  host_.Keys = {79, 43};
  ASSERT_EQ(Plot(ops), PlotEnd::kCompleted);
  // The first move waits; the second runs through; the move after record 14 waits again.
  EXPECT_EQ(host_.WaitsForStep, 2);
  ASSERT_EQ(host_.ReadOuts.size(), 2u);
  EXPECT_EQ(host_.ReadOuts[1].Line1, "Path1 Line  T1 ");
}

TEST_F(Backplot, MarkerIndexRedrawRoughMarkingAndSettings) {
  const Records records = {
      {11, "0 6 10 0 3 6"},  // a roughing tool
      {10, OperationLine(1, 1, 0, 0, 10)},
      {8, "mark"},
      {1, "41 10 0 3 100"},   // odd Z: drawn at 0 in the Taper colour
      {1, "41 20 0 -2 100"},  // even Z: the Feed colour
      {91, "360"},
      {0, "0 20.00049 0 10 0"},
  };
  plot_.Settings.NotPostOut = true;
  plot_.Settings.RoundValues = true;
  plot_.Settings.DimPlaces = 3;
  host_.Keys = {32, 32, 32};
  ASSERT_EQ(Plot(records), PlotEnd::kCompleted);
  ASSERT_GE(host_.Drawn.size(), 4u);
  EXPECT_EQ(host_.Drawn[0].Kind, PlotElement::Shape::kMarker);
  EXPECT_EQ(host_.Drawn[0].D[4], 2);
  EXPECT_EQ(host_.Drawn[0].Colour, BackplotColour::kMarker);
  EXPECT_EQ(host_.Drawn[1].Colour, BackplotColour::kTaper);
  EXPECT_EQ(host_.Drawn[1].D[6], 0);
  EXPECT_EQ(host_.Drawn[2].Colour, BackplotColour::kFeed);
  EXPECT_TRUE(state_.RoughMarking);
  EXPECT_EQ(host_.Redraws, 1);
  // Rounded to 3 places, the rapid ends at 20.0: no move in X.
  EXPECT_EQ(host_.Drawn[3].D[4], 20.0);
  EXPECT_TRUE(host_.SummaryShown);
  EXPECT_TRUE(host_.ToolFileUsed.empty());
}

// With "BackplotWithDecimalPlaces" a value is rounded by its exact value: a half written in the
// file but stored a shade below it goes down, a true half and one stored above it go away from
// zero, and the read-out shows what is plotted.
TEST_F(Backplot, RoundedValuesGoByTheValueStored) {
  const struct Case {
    const char* written;
    int places;
    double plotted;
    const char* shown;
  } cases[] = {
      {"1.0005", 3, 1.0, "X:1.0  "},  // 1.000499999999999944...
      {"-1.0005", 3, -1.0, "X:-1.0  "},
      {"12.3455", 3, 12.345, "X:12.345  "},  // 12.345499999999999474...
      {"0.0045", 3, 0.004, "X:0.004  "},     // 0.004499999999999999659...
      {"2.675", 2, 2.67, "X:2.67  "},        // 2.674999999999999822...
      {"1.15", 1, 1.1, "X:1.1  "},           // 1.149999999999999911...
      {"1.0015", 3, 1.002, "X:1.002  "},     // 1.001500000000000056...
      {"0.0625", 3, 0.063, "X:0.063  "},     // exactly half-way
      {"-0.0625", 3, -0.063, "X:-0.063  "},
      {"12.34567", 400, 12.34567, "X:12.3457  "},  // more places than a double holds
      {"12.5", -1, 13.0, "X:13.0  "},              // no places below none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.written) + " at " + std::to_string(c.places));
    state_ = BackplotState{};
    host_ = ScriptedHost{};
    plot_.Settings.RoundValues = true;
    plot_.Settings.DimPlaces = c.places;
    plot_.Settings.HomeMoveOff = true;
    plot_.Settings.NotPostOut = true;
    ASSERT_EQ(Plot({{11, "0 6 10 0 0 6"},
                    {10, OperationLine(1, 1, 0, 0, 0)},
                    {1, std::string("41 ") + c.written + " 0 0 100"}}),
              PlotEnd::kCompleted);
    ASSERT_FALSE(host_.Drawn.empty());
    EXPECT_EQ(host_.Drawn.back().D[4], c.plotted);
    ASSERT_FALSE(host_.ReadOuts.empty());
    EXPECT_EQ(host_.ReadOuts.back().Line2.substr(0, host_.ReadOuts.back().Line2.find('Y')),
              c.shown);
  }
}

TEST_F(Backplot, ImportTurnsMovesIntoElements) {
  state_.ImportMode = true;
  ASSERT_EQ(Plot(kProfile), PlotEnd::kCompleted);
  std::string kinds;
  for (const auto& e : host_.Elements) kinds += e.Kind;
  EXPECT_EQ(kinds, "PLLAP");
  // Rapids become points at Z less the safety distance.
  EXPECT_EQ(host_.Elements[0].A[2], 0);
  // The clockwise arc keeps its angles: from 0 (the end) round to 270 (the start).
  EXPECT_EQ(host_.Elements[3].A[3], 10);
  EXPECT_EQ(host_.Elements[3].A[4], 0);
  EXPECT_EQ(host_.Elements[3].A[5], 270);
  EXPECT_TRUE(host_.Drawn.empty());
  EXPECT_EQ(host_.WaitsForStep, 0);
  EXPECT_FALSE(host_.SummaryShown);
  EXPECT_EQ(host_.Prompts.back(), "Loaded File [job.pst]");
  EXPECT_FALSE(state_.ToolpathShown);
}

TEST_F(Backplot, ImportAnticlockwiseArcSwapsAnglesAndRapidsAsLines) {
  state_.ImportMode = true;
  plot_.Settings.MakeRapidsLine = 1;
  ASSERT_EQ(Plot({{11, "0 4 10 0 0 6"},
                  {10, OperationLine(1, 1, 10, 0, 0)},
                  {3, "0 0 15 5 15 0 0 100"},
                  {0, "0 15 5 4 0"}}),
            PlotEnd::kCompleted);
  ASSERT_EQ(host_.Elements.size(), 2u);
  EXPECT_EQ(host_.Elements[0].Kind, 'A');
  // Anticlockwise from the start (180) round to the end (90 + 360), as a drawing arc.
  EXPECT_EQ(host_.Elements[0].A[3], 5);
  EXPECT_EQ(host_.Elements[0].A[4], 180);
  EXPECT_EQ(host_.Elements[0].A[5], 450);
  EXPECT_EQ(host_.Elements[1].Kind, 'L');
  EXPECT_EQ(host_.Elements[1].Colour, BackplotColour::kRapid);
}

// A move whose coordinates name no finite number ("nan" or "inf" from a writer that printed an
// undefined value, or a number too large for a double) is refused, not taken as 0: plotted or
// imported, nothing goes to a point the file never held, the next move starts where the last good
// one ended, and the refusals are counted. A number too small to hold is 0 and moves as one.
TEST(BackplotBadMoves, MovesWithoutAFiniteNumberAreRefusedAndCounted) {
  struct Row {
    const char* name;
    int code;
    const char* data;
    int refused;
  };
  const Row rows[] = {
      {"feed X nan", 1, "41 nan 5 -1 100", 1},
      {"feed Y inf", 1, "41 5 -inf -1 100", 1},
      {"feed Z overflow", 1, "41 5 5 1e999 100", 1},
      {"rapid X overflow", 0, "0 -1E400 5 5 0", 1},
      {"rapid Z NaN", 0, "0 5 5 NaN 0", 1},
      {"arc end nan", 2, "41 0 nan 0 5 0 -1 100", 1},
      {"arc centre overflow", 3, "41 0 10 0 1e999 0 -1 100", 1},
      {"arc Z infinity", 2, "41 0 10 0 5 0 infinity 100", 1},
      {"drill hole nan", 81, "0 nan 5 -4 0 50 0 0 0 0 2 10", 1},
      {"feed underflow is 0", 1, "41 1e-999 5 -1 100", 0},
      {"feed of only a bad feed rate", 1, "41 5 5 -1 nan", 0},
  };
  for (const Row& row : rows) {
    for (const bool import : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (import ? " imported" : " plotted"));
      BackplotState state;
      state.ImportMode = import;
      state.PlotToEnd = true;
      ScriptedHost host;
      host.Keys = {43};
      Backplotter plot(state, host);
      plot.Settings.HomeMoveOff = true;
      const Records records = {{11, "0 4 10 0 0 6"},
                               {10, OperationLine(1, 1, 10, 0, 0)},
                               {row.code, row.data},
                               {80, ""},
                               {1, "41 20 0 0 100"}};
      ASSERT_EQ(plot.PlotParsed(ParseToolpathText(FileText(records)), "bad.pst"),
                PlotEnd::kCompleted);
      EXPECT_EQ(plot.Statistics().RefusedMoves, row.refused);
      const auto finite = [](const double* d, int n) {
        for (int k = 0; k < n; ++k)
          if (!std::isfinite(d[k])) return false;
        return true;
      };
      // The last move starts at the home point (10, 0) when the bad move was refused.
      if (import) {
        ASSERT_FALSE(host.Elements.empty());
        for (const auto& e : host.Elements) EXPECT_TRUE(finite(e.A, 6)) << e.Kind;
        EXPECT_EQ(host.Elements.size(), row.refused ? 1u : (row.code == 81 ? 3u : 2u));
        if (row.refused) {
          EXPECT_EQ(host.Elements.back().A[0], 10);
          EXPECT_EQ(host.Elements.back().A[1], 0);
        }
      } else {
        ASSERT_FALSE(host.Drawn.empty());
        for (const auto& e : host.Drawn) EXPECT_TRUE(finite(&e.D[1], 6));
        if (row.refused) {
          EXPECT_EQ(host.Drawn.size(), 1u);
          EXPECT_EQ(host.Drawn.back().D[1], 10);
          EXPECT_EQ(host.Drawn.back().D[2], 0);
          ASSERT_FALSE(host.Prompts.empty());
          EXPECT_EQ(host.Prompts.back(), "1 move without a finite number passed over");
        }
      }
      EXPECT_TRUE(std::isfinite(plot.Statistics().FeedDistance));
      EXPECT_TRUE(std::isfinite(plot.Statistics().RapidDistance));
    }
  }
}

TEST_F(Backplot, ImportArcOutsideThePlaneAsksToEnd) {
  const Records tilted = {{10, OperationLine(1, 1, 0, 0, 0)},
                          {11, "0 4 10 0 0 6"},
                          {2, "0 1 10 0 5 0 0 100"},
                          {1, "0 20 0 0 100"}};
  for (bool end : {true, false}) {
    SCOPED_TRACE(end);
    BackplotState state;
    state.ImportMode = true;
    ScriptedHost host;
    host.EndImport = end;
    Backplotter plot(state, host);
    const PlotEnd result = plot.PlotParsed(ParseToolpathText(FileText(tilted)), "p.pst");
    EXPECT_EQ(host.ArcQuestions, 1);
    EXPECT_EQ(result, end ? PlotEnd::kImportEnded : PlotEnd::kCompleted);
    EXPECT_EQ(host.Elements.size(), end ? 0u : 1u);
  }
}

TEST(BackplotFile, NameWithoutExtensionMissingFileAndReparseOnChange) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "backplot_file_test";
  std::filesystem::create_directories(folder);
  BackplotState state;
  ScriptedHost host;
  Backplotter plot(state, host);
  std::string missing = (folder / "nothing").string();
  EXPECT_EQ(plot.PlotToolPath(missing), PlotEnd::kNotFound);
  EXPECT_EQ(missing, (folder / "nothing.pst").string());
  EXPECT_EQ(host.Prompts.back(), "File [" + missing + "] not found");

  {
    std::ofstream out(folder / "job.pst", std::ios::binary);
    out << FileText(kProfile);
  }
  std::string path = (folder / "job").string();
  host.Keys = {43};
  ASSERT_EQ(plot.PlotToolPath(path), PlotEnd::kCompleted);
  EXPECT_EQ(path, (folder / "job.pst").string());
  ASSERT_EQ(plot.PlotToolPath(path), PlotEnd::kCompleted);
  EXPECT_EQ(plot.ParseCount(), 1);
  {
    std::ofstream out(folder / "job.pst", std::ios::binary | std::ios::app);
    out << "0\r\n0 99 0 10 0\r\n";
  }
  ASSERT_EQ(plot.PlotToolPath(path), PlotEnd::kCompleted);
  EXPECT_EQ(plot.ParseCount(), 2);
  std::filesystem::remove_all(folder);
}

TEST(ImportToolColourTest, ToolsTakeTheirEntryOfTheColourTable) {
  const std::vector<std::int16_t> table = {0, 1,  2,  3,  4,  5,  6,  7, 8,
                                           9, 10, 11, 12, 19, 14, 15, 16};
  struct Case {
    int tool;
    int colour;
  };
  // Tool 3's entry is the Display colour: it takes tool 4's entry instead.
  const Case cases[] = {{1, 15}, {2, 14}, {3, 12}, {15, 1}, {16, 6}, {40, 6}};
  for (const Case& c : cases) EXPECT_EQ(ImportToolColour(c.tool, table, 6), c.colour) << c.tool;
  // A table without the entry gives the entry's own number.
  EXPECT_EQ(ImportToolColour(1, {}, 6), 15);
}

}  // namespace
}  // namespace marvane::tessmark::backplot_test
