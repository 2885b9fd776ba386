/*
 * Checks how dimensions are measured, how points and arcs are read out as text, and how that text
 * reaches the display and a log file. The dimension tests build an element's D values, let
 * DimensionGeometry rewrite them in place as a line or arc for picking, and compare that with the
 * returned value and text. The analysis tests fill an AnalysisLines from an element, or start from
 * ready-made lines and turn them into display text. The log tests share a fixture that gives each
 * test its own temporary folder and compares the file's exact bytes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/file_io.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/geometry/dimension_geometry.h"
#include "tessmark/geometry/element_analysis.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

// D[0] is a filler, so that d1 to d6 land at the indices 1 to 6 that the checks below use.
CurrentElement Dimension(std::int16_t type, std::int16_t colour, double d1, double d2, double d3,
                         double d4, double d5, double d6) {
  CurrentElement e;
  e.Type = type;
  e.Colour = colour;
  e.D = {0, d1, d2, d3, d4, d5, d6};
  return e;
}

// Reads the rewritten element as a line from D[1], D[2] to D[4], D[5]. D[3] and D[6] must be
// exactly 0, so whatever the dimension kept there before the call has to be cleared.
void ExpectLine(const CurrentElement& e, double x1, double y1, double x2, double y2) {
  EXPECT_NEAR(e.D[1], x1, 1e-12);
  EXPECT_NEAR(e.D[2], y1, 1e-12);
  EXPECT_EQ(e.D[3], 0);
  EXPECT_NEAR(e.D[4], x2, 1e-12);
  EXPECT_NEAR(e.D[5], y2, 1e-12);
  EXPECT_EQ(e.D[6], 0);
}

TEST(DimensionGeometryTest, ShortDimensionMakesRoomForItsText) {
  DimensionGeometryOptions options;
  options.ScaleDimensions = true;
  options.ViewScale = 10;
  // At 10 pixels per unit this text is 4 units wide and 1.2 high, which is more than the 1 unit
  // being measured.
  options.MeasureDimensionText = [](const std::string&) { return TextExtent{40, 12}; };

  CurrentElement horizontal = Dimension(ElementType::kDimension, 3, 0, 0, 1, 0, 0.5, 2);
  const DimensionMeasure measure = DimensionGeometry(horizontal, options);
  EXPECT_EQ(measure.Value, 1);
  EXPECT_EQ(measure.Text, " 1 ");
  // The low end moves out by 1.2 text widths, 0 - 4.8, and the high end by 1.5, 1 + 6 = 7. The
  // line lies at the text point's height, 2.
  ExpectLine(horizontal, -4.8, 2, 7, 2);
  EXPECT_EQ(horizontal.Type, ElementType::kDimension);

  // Vertical: the text's height counts; the larger coordinate's end moves out further.
  CurrentElement vertical = Dimension(ElementType::kDimension, 3, 0, 1, 0, 0, -3, 0.5);
  DimensionGeometry(vertical, options);
  // The same factors with the height of 1.2: 1 + 1.5 * 1.2 = 2.8 and 0 - 1.2 * 1.2 = -1.44. The
  // first point is the higher one here, and the ends keep their order.
  ExpectLine(vertical, -3, 2.8, -3, -1.44);

  // Long enough, or without scaled dimensions: the plain dimension line.
  CurrentElement wide = Dimension(ElementType::kDimension, 3, 0, 0, 10, 0, 5, 2);
  DimensionGeometry(wide, options);
  ExpectLine(wide, 0, 2, 10, 2);
  options.ScaleDimensions = false;
  CurrentElement plain = Dimension(ElementType::kDimension, 3, 0, 0, 1, 0, 0.5, 2);
  DimensionGeometry(plain, options);
  ExpectLine(plain, 0, 2, 1, 2);
}

TEST(DimensionGeometryTest, TwoPointFormsAndTheirTexts) {
  DimensionGeometryOptions options;
  // The first two points are d1, d2 and d3, d4, and the text point is d5, d6. Where the text point
  // lies decides the direction: at (6, 9) it is above both ends, so the width is measured; at (-1,
  // 1) it is left of both and between their heights, so the height is.
  const struct {
    const char* name;
    double d1, d2, d3, d4, d5, d6;
    double value;
    const char* text;
  } cases[] = {
      {"horizontal", 0, 0, 12.3456, 4, 6, 9, 12.3456, " 12.346 "},
      {"horizontal, right to left", 10, 0, 0, 4, 6, 9, 10, " 10 "},
      {"text point at an end is horizontal", 0, 0, 100, 4, 0, 9, 100, " 100 "},
      {"vertical", 0, 0, 3, 2.5, -1, 1, 2.5, " 2.5 "},
      // Drawn vertical: the text point is level with an end and between the heights.
      {"text point level with the first point", 0, 0, 10, 20, 0, 5, 20, " 20 "},
      {"text point level with the second point", 0, 0, 10, 20, 10, 5, 20, " 20 "},
      {"points one above the other", 5, 0, 5, 10, 5, 4, 10, " 10 "},
  };
  for (const auto& c : cases) {
    CurrentElement e = Dimension(ElementType::kDimension, 0, c.d1, c.d2, c.d3, c.d4, c.d5, c.d6);
    const DimensionMeasure m = DimensionGeometry(e, options);
    // The value keeps its full precision while the text is rounded to three decimals: 12.3456 is
    // returned, " 12.346 " is shown.
    EXPECT_DOUBLE_EQ(m.Value, c.value) << c.name;
    EXPECT_EQ(m.Text, c.text) << c.name;
    // The pick line spans what is measured.
    EXPECT_DOUBLE_EQ(std::hypot(e.D[4] - e.D[1], e.D[5] - e.D[2]), c.value) << c.name;
  }
}

TEST(DimensionGeometryTest, RadiusDiameterLengthAndAngle) {
  DimensionGeometryOptions options;
  CurrentElement radius = Dimension(ElementType::kDimension, 1002, 0, 0, 0, 5, 10, 0);
  EXPECT_EQ(DimensionGeometry(radius, options).Text, "R5");
  // The pick line runs from the circle at radius 5 to the text point at 10.
  ExpectLine(radius, 5, 0, 10, 0);

  // A negative radius marks a diameter: the text doubles it to D10, and the line starts on the far
  // side of the centre, at -5.
  CurrentElement diameter = Dimension(ElementType::kDimension, 1002, 0, 0, 0, -5, 10, 0);
  EXPECT_EQ(DimensionGeometry(diameter, options).Text, "D10");
  ExpectLine(diameter, -5, 0, 10, 0);

  // The text shows the stored length, 7, not the length of the pick line. That line starts where
  // the direction of pi / 2 from (1, 1) comes level with the text point, at (1, 4), and ends at
  // the text point (-2, 4).
  CurrentElement length = Dimension(ElementType::kAngleDimension, 1004, 1, 1, M_PI / 2, 7, -2, 4);
  const DimensionMeasure m = DimensionGeometry(length, options);
  EXPECT_EQ(m.Text, "L7");
  ExpectLine(length, 1, 4, -2, 4);

  // An angle whose radius is stored negative is picked on its arc all the same.
  CurrentElement angle =
      Dimension(ElementType::kAngleDimension, 4, 2, 3, 120, 30, -8, kAngularDimensionMark);
  const DimensionMeasure a = DimensionGeometry(angle, options);
  EXPECT_EQ(a.Value, 90);
  EXPECT_EQ(a.Text, " A90\u00B0 ");
  // The element now has the layout of an arc: centre, radius in D[4], start and end angle in D[5]
  // and D[6]. Before the call the angles were in D[3] and D[4] and the radius in D[5].
  EXPECT_EQ(angle.D[1], 2);
  EXPECT_EQ(angle.D[4], 8);
  EXPECT_EQ(angle.D[5], 30);
  EXPECT_EQ(angle.D[6], 120);

  // The pick arc is the side drawn: anticlockwise from the first angle for a positive radius,
  // clockwise for a negative one, an end below the start running on through 360.
  const struct {
    double a, b, rho;
    // For 90, 360, -5 the arc runs clockwise from 90 down to 0, which is 90 degrees, and is stored
    // anticlockwise as 360 to 450. For 300, 30, 5 the end is below the start, so it becomes 390.
    double value, from, to;
  } sides[] = {
      {90, 360, -5, 90, 360, 450},
      {0, 90, -5, 270, 90, 360},
      {300, 30, 5, 90, 300, 390},
      {10, 250, 5, 240, 10, 250},
  };
  for (const auto& c : sides) {
    CurrentElement e =
        Dimension(ElementType::kAngleDimension, 4, 0, 0, c.a, c.b, c.rho, kAngularDimensionMark);
    const DimensionMeasure side = DimensionGeometry(e, options);
    EXPECT_EQ(side.Value, c.value) << c.a << " " << c.b << " " << c.rho;
    EXPECT_EQ(e.D[4], 5);
    EXPECT_EQ(e.D[5], c.from) << c.a << " " << c.b << " " << c.rho;
    EXPECT_EQ(e.D[6], c.to) << c.a << " " << c.b << " " << c.rho;
  }
}

TEST(MeasureTextTest, OppositeCornerFromTheExtent) {
  CurrentElement text;
  text.Type = ElementType::kText;
  text.Text = "PART 7";
  text.D = {0, 3, 4, 2.5, 0, 0, 0};
  double asked_height = 0;
  MeasureText(
      text,
      [&](const std::string& t, double height) {
        asked_height = height;
        return TextExtent{10.0 * static_cast<double>(t.size()), 20};
      },
      4);
  // The height goes to the measuring function in drawing units, not scaled. Only the extent that
  // comes back is divided by the scale: 60 / 4 = 15 wide and 20 / 4 = 5 high, added to the corner
  // (3, 4).
  EXPECT_EQ(asked_height, 2.5);
  EXPECT_EQ(text.D[4], 3 + 60.0 / 4);
  EXPECT_EQ(text.D[5], 4 + 20.0 / 4);
}

AnalysisOptions Options(bool analyse_mode = true) {
  // Static because the returned options hold a function that reads it after this helper has
  // returned.
  static const DrawingDatabase kDb;
  AnalysisOptions options;
  options.Texts = [](int n) { return kDb.Text(n); };
  options.AnalyseMode = analyse_mode;
  return options;
}

TEST(AnalysisTest, ArcAcrossZeroShowsItsAnglesAndLength) {
  CurrentElement arc;
  arc.Type = ElementType::kArc;
  arc.D = {0, 1, 2, 0, 5, 350, 370};
  AnalysisLines lines;
  std::array<double, kAnalysisVariableCount> v{};
  AnalyseArcText(arc, lines, v, Options());
  EXPECT_EQ(v[5], 350);
  EXPECT_EQ(v[6], 10);
  // The sweep comes from the stored angles, 370 - 350 = 20 degrees, although the end is reported
  // as 10. Taking 10 - 350 would give a wrong length.
  EXPECT_NEAR(v[11], 2 * M_PI * 5 * 20 / 360, 1e-12);
  EXPECT_NEAR(v[7], 1 + 5 * std::cos(350 * M_PI / 180), 1e-12);
  EXPECT_NEAR(v[10], 2 + 5 * std::sin(10 * M_PI / 180), 1e-12);
  EXPECT_EQ(lines.Line2, "X:1.0  Y:2.0  Z:0.0  Rad:5.0  Sa:350.0  Ea:10.0");
  // Numbers have up to four decimals, with trailing zeros dropped but at least one decimal kept:
  // 5.92404 becomes 5.924, and 5 becomes 5.0.
  EXPECT_EQ(lines.Line3, "Xs:5.924  Ys:1.1318  Xe:5.924  Ye:2.8682  L:1.7453");

  arc.Colour = ColourIndex::kTaper;
  arc.TaperValue = 2.5;
  AnalyseArcText(arc, lines, v, Options(false));
  // The slot that held the length now holds the taper.
  EXPECT_EQ(v[11], 2.5);
  EXPECT_TRUE(lines.Line3.ends_with("T:2.5    "));
}

// Arcs as other programs store them: angles below 0 or past a turn, the end below the start (the
// arc then runs on through 360), a negative radius running clockwise from the start to the end
// (the backplot's moves), equal angles a whole circle. The read-out gives angles from 0 to below
// 360 and the length of the arc as drawn.
TEST(AnalysisTest, ArcAnglesInOneTurnAndLengthAsDrawn) {
  const struct {
    double radius, start, end;
    // For radius -2 from 390 to 300 the start is reduced to 30, and going clockwise from 30
    // through 0 to 300 sweeps 90 degrees. For 10 to 5 with a positive radius the sweep is 355.
    double sa, ea, sweep;
  } cases[] = {
      {2, -90, 0, 270, 0, 90},     {2, -30, 30, 330, 30, 60}, {2, 10, 5, 10, 5, 355},
      {2, -360, -270, 0, 90, 90},  {2, 720, 750, 0, 30, 30},  {2, 0, 360, 0, 0, 360},
      {2, -1e-20, 45, 0, 45, 45},  {2, 30, 30, 30, 30, 360},  {-2, 390, 300, 30, 300, 90},
      {-2, 10, 100, 10, 100, 270}, {-2, 45, 45, 45, 45, 360},
  };
  for (const auto& c : cases) {
    CurrentElement arc;
    arc.Type = ElementType::kArc;
    arc.D = {0, 0, 0, 0, c.radius, c.start, c.end};
    AnalysisLines lines;
    std::array<double, kAnalysisVariableCount> v{};
    AnalyseArcText(arc, lines, v, Options());
    SCOPED_TRACE(::testing::Message() << c.start << " to " << c.end << " radius " << c.radius);
    EXPECT_NEAR(v[5], c.sa, 1e-9);
    EXPECT_NEAR(v[6], c.ea, 1e-9);
    // A negative zero equals 0 in the comparisons above but could print with a minus sign.
    // Reducing -360 by whole turns can produce one.
    EXPECT_FALSE(std::signbit(v[5]) || std::signbit(v[6]));
    // Adding 360 to -1e-20 rounds to exactly 360, so such a start has to come out as 0.
    EXPECT_LT(v[5], 360);
    EXPECT_LT(v[6], 360);
    EXPECT_NEAR(v[11], 2 * M_PI * 2 * c.sweep / 360, 1e-9);
  }
}

TEST(AnalysisTest, PointAndMove) {
  CurrentElement point;
  point.D = {0, 1.5, -2, 0, 0, 0, 0};
  AnalysisLines lines;
  lines.Line1 = "Analyse Point ";
  AnalyseLineText(point, lines, Options());
  EXPECT_EQ(lines.Line2, "X:1.5  Y:-2.0");  // no Z part at Z 0
  EXPECT_EQ(lines.Line3, "");
  EXPECT_EQ(lines.Line1, "Analyse Point ");

  point.D[3] = 4;
  BackplotReadout backplot;
  backplot.DrillHole = true;
  backplot.ToolNumber = 12;
  backplot.HoleDepth = -8;
  backplot.ReportLowestZ = true;
  backplot.LowestZ = -8.5;
  AnalyseLineText(point, lines, Options(false), &backplot);
  EXPECT_EQ(lines.Line1, "Drill  T12  ");
  EXPECT_EQ(lines.Line2, "X:1.5  Y:-2.0  Z:4.0  ");
  EXPECT_EQ(lines.Line3, "Depth:-8.0Zmin:-8.5");
  // The call writes to the read-out it is given: once the lowest Z has been reported it is reset,
  // so a second call does not repeat -8.5.
  EXPECT_EQ(backplot.LowestZ, 999999);
}

TEST(AnalysisTest, DisplayOneValuePerLineWithTags) {
  AnalysisLines lines{"Analyse Arc  ", "X:1.0  Y:2.0", "L:3.0  "};
  AnalysisDisplayOptions options;
  const DrawingDatabase db;
  options.Texts = [&](int n) { return db.Text(n); };
  // A single space breaks the line just as a double one does, and trailing spaces add no empty
  // line.
  EXPECT_EQ(AnalysisDisplayText(lines, options), "Analyse\r\nArc\r\nX:1.0\r\nY:2.0\r\nL:3.0");

  options.ShowVariables = true;
  AnalysisLines more{"Analyse Arc Rad ", "X:1.0 Y:2.0", "L:3.0"};
  // The tags have their own count, separate from the line number: Y is on the fifth line but is
  // v1.
  EXPECT_EQ(AnalysisDisplayText(more, options),
            "Analyse\r\nArc\r\nRad\r\nX:1.0\r\n(v1)=Y:2.0\r\n(v2)=L:3.0");

  AnalysisLines distance{"Distance: ", "4.5", ""};
  EXPECT_EQ(AnalysisDisplayText(distance, options), "(v1)=Distance:\r\n(v2)=4.5");

  options.ShowVariables = false;
  options.AnalyseCommand = true;
  options.LayerName = "Layer 2";
  EXPECT_EQ(AnalysisDisplayText(distance, options), "Layer 2\r\nDistance:\r\n4.5");

  // A text with "<" stays in one piece.
  AnalysisLines marked{"<Tool 3> ", "X:1.0  Y:2.0", ""};
  options.AnalyseCommand = false;
  EXPECT_EQ(AnalysisDisplayText(marked, options), "<Tool 3> X:1.0  Y:2.0");
}

class AnalysisLogTest : public ::testing::Test {
 protected:
  // The process id and the test name keep the folders of tests running at the same time apart.
  AnalysisLogTest()
      : folder_(fs::temp_directory_path() /
                ("analysis_log_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::create_directories(folder_);
  }
  ~AnalysisLogTest() override {
    std::error_code ignored;
    // One test makes the log read-only, so write permission is restored before the folder is
    // removed. The error_code overloads keep a failure, such as a log that was never written, from
    // throwing in the destructor.
    fs::permissions(Log(), fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }
  fs::path Log() const { return folder_ / "ANALYSE.TXT"; }
  std::string Contents() const {
    std::string bytes;
    platform::ReadWholeFile(Log(), bytes);
    return bytes;
  }

 private:
  fs::path folder_;
};

TEST_F(AnalysisLogTest, AppendsThreeLinesOrFourWithTheBlankOne) {
  // An empty result means success; a failure returns a value, as the read-only test shows.
  EXPECT_FALSE(AppendAnalysisLog(Log(), {"Analyse Point ", "X:1.0  Y:2.0", ""}));
  EXPECT_EQ(Contents(), "Analyse Point \r\nX:1.0  Y:2.0\r\n\r\n");
  // With a third line in use, a blank fourth one is added, so each record ends with an empty line
  // either way. The degree sign is written as the single byte B0.
  EXPECT_FALSE(AppendAnalysisLog(Log(), {"Analyse Angle", "A:90\u00B0", "L:1.0"}));
  EXPECT_EQ(Contents(),
            "Analyse Point \r\nX:1.0  Y:2.0\r\n\r\nAnalyse Angle\r\nA:90\xB0\r\nL:1.0\r\n\r\n");
}

TEST_F(AnalysisLogTest, ReadOnlyLogIsLeftAsItWas) {
  ASSERT_FALSE(AppendAnalysisLog(Log(), {"one", "two", ""}));
  ASSERT_TRUE(platform::SetReadOnly(Log()));
  // Where the file stays writable in spite of the call, the append would succeed and the test
  // would prove nothing.
  if (!platform::IsReadOnly(Log())) GTEST_SKIP() << "cannot make it read-only";
  EXPECT_TRUE(AppendAnalysisLog(Log(), {"three", "four", ""}).has_value());
  EXPECT_EQ(Contents(), "one\r\ntwo\r\n\r\n");
}

TEST_F(AnalysisLogTest, ShowAnalysisLogsOnlyWhenTheLogIsOn) {
  struct Window : AnalysisHost {
    void ShowAnalysisText(const std::string& text) override { shown = text; }
    void FocusDrawingWindow() override { ++focused; }
    std::string shown;
    int focused = 0;
  } window;
  const DrawingDatabase db;
  ShowAnalysisOptions options;
  options.Display.Texts = [&](int n) { return db.Text(n); };
  // Only the folder is passed. ShowAnalysis chooses the file name itself, and it has to match the
  // one in Log().
  options.LogFolder = Log().parent_path();
  const AnalysisLines lines{"Analyse Point ", "X:1.0", ""};
  EXPECT_FALSE(ShowAnalysis(lines, options, window));
  EXPECT_EQ(window.shown, "Analyse\r\nPoint\r\nX:1.0");
  EXPECT_FALSE(fs::exists(Log()));
  options.LogOn = true;
  EXPECT_FALSE(ShowAnalysis(lines, options, window));
  // The log receives the three lines as they were, not the text split up for display.
  EXPECT_EQ(Contents(), "Analyse Point \r\nX:1.0\r\n\r\n");
  EXPECT_EQ(window.focused, 2);
}

}  // namespace
}  // namespace marvane::tessmark
