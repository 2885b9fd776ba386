// The wrapped rotary operation's records: the rotary value of a drawing Y in both modes, the
// points along arcs and what is carried between them, the chain starts, the whole record file of
// two chains, and the values that are refused.

#include "tessmark/machining/rotary_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/number_forms.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
// Builds small chains by hand, runs them through the rotary functions and compares the resulting
// points, records and file bytes with values worked out beside each case. The helpers fill the
// numbered slots of chain elements, and Marked gathers the points RuleMoves hands to its callback;
// the other form of RuleMoves returns finished records. RotaryRecords wraps such moves in the
// header and closing records of a whole operation and writes values back into its job. Radii are
// mostly chosen as a multiple of 1/pi, so that arc lengths come out as round numbers and the point
// counts can be checked by hand.
constexpr double kPi = 3.14159265358979;

// A start has no length, so its point fills both the start slots (1, 2) and the end slots (4, 5).
ChainElement Start(double x, double y) {
  ChainElement e;
  e.Kind = ChainElementKind::kStart;
  e.D[1] = x;
  e.D[2] = y;
  e.D[4] = x;
  e.D[5] = y;
  return e;
}

ChainElement ChainLine(double x0, double y0, double x1, double y1) {
  ChainElement e;
  e.Kind = ChainElementKind::kLine;
  e.D = {0, x0, y0, 0, x1, y1, 0, 0, 0};
  return e;
}

// Centre, signed radius (positive anticlockwise), start and end angles in degrees.
ChainElement ChainArc(double cx, double cy, double r, double from, double to) {
  // The slots differ from a line's: the end point goes in D[1] and D[2] and the centre in D[3] and
  // D[4]. The start point is not stored and follows from the angles. The sign of r gives only the
  // direction, so the end point is worked out from its magnitude.
  ChainElement e;
  e.Kind = ChainElementKind::kArc;
  const double end = to * kPi / 180;
  e.D = {0, cx + std::abs(r) * std::cos(end), cy + std::abs(r) * std::sin(end), cx, cy, 0, r, from,
         to};
  return e;
}

ChainArray Chain(std::initializer_list<ChainElement> elements) {
  ChainArray chain;
  // Elements count from 1: Count is raised before the store, so slot 0 stays unused and
  // chain[chain.Count] is the last element.
  for (const ChainElement& e : elements) chain[++chain.Count] = e;
  return chain;
}

struct Point {
  double x, y;
};

std::vector<Point> Marked(const ChainArray& chain, const RotaryValues& values) {
  std::vector<Point> points;
  RuleMoves(chain, values, [&points](double x, double y) { points.push_back({x, y}); });
  return points;
}

// In length mode the angle is the share of the circumference times 360, so half of it gives 180.
// The diameter of -20 must give the same angle as 20 would, while degree mode passes Y through
// unchanged, sign included.
TEST(RotaryOutput, TheDrawingYBecomesTheRotaryValue) {
  struct Case {
    RotaryYMode mode;
    double diameter, y, angle;
  } cases[] = {
      {RotaryYMode::kLength, 20, RotaryCircumference(20) / 2, 180},
      {RotaryYMode::kLength, -20, RotaryCircumference(20) / 4, 90},
      {RotaryYMode::kLength, 10, 0, 0},
      {RotaryYMode::kDegree, 20, 123.5, 123.5},
      {RotaryYMode::kDegree, 20, -30, -30},
  };
  for (const Case& c : cases) {
    RotaryValues values;
    values.OutsideDiameter = c.diameter;
    values.YMode = c.mode;
    EXPECT_NEAR(RotaryAngle(c.y, values), c.angle, 1e-9) << c.diameter << " " << c.y;
  }
  // This comparison allows four units in the last place, and 20 times a fully precise pi would
  // miss by about nine. RotaryCircumference therefore has to use the same 15-digit pi as kPi.
  EXPECT_DOUBLE_EQ(RotaryCircumference(-20), 20 * kPi);
}

TEST(RotaryOutput, AnArcIsWalkedAtTheArcStepAndEndsJustShortOfItsEnd) {
  RotaryValues values;
  values.OutsideDiameter = 100;
  values.YMode = RotaryYMode::kDegree;
  values.ArcStep = -2;  // its magnitude counts
  // A half circle of length 10, anticlockwise from 0 to 180 degrees.
  const double r = 10 / kPi;
  const std::vector<Point> points = Marked(Chain({Start(r, 0), ChainArc(0, 0, r, 0, 180)}), values);
  ASSERT_EQ(points.size(), 5u);
  for (std::size_t k = 0; k < points.size(); ++k) {
    // The walked length is 10 - 1e-5, split evenly over five points, so they stand 1.999998 apart
    // rather than exactly 2.
    const double along = (k + 1) * (10 - 1e-5) / 5;
    const double angle = along / r;
    EXPECT_NEAR(points[k].x, r * std::cos(angle), 1e-9) << k;
    EXPECT_NEAR(points[k].y, r * std::sin(angle), 1e-9) << k;
  }
  // The arc ends at (-r, 0), hence the + r. Over so short a distance chord and arc length agree
  // well within the tolerance.
  const double gap = std::hypot(points.back().x + r, points.back().y);
  EXPECT_NEAR(gap, 1e-5, 1e-9) << "the last point lies 1e-5 before the end";

  // A line gives one point, its end; a step of 0 counts as 1.
  values.ArcStep = 0;
  const std::vector<Point> line = Marked(Chain({Start(0, 0), ChainLine(0, 0, 7, 3)}), values);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].x, 7);
  EXPECT_EQ(line[0].y, 3);
  // The same arc of length 10 gives ten points at a step of 1, which shows that the 0 was replaced
  // before any division by it.
  EXPECT_EQ(Marked(Chain({Start(r, 0), ChainArc(0, 0, r, 0, 180)}), values).size(), 10u);
}

// The radius 2r makes each quarter arc 2 long, so a step of 1 gives two points and the first falls
// halfway. From 315 to 45 anticlockwise that is 0 degrees; taking the plain difference of the
// angles would walk 270 degrees the wrong way.
TEST(RotaryOutput, ArcsRunTheirWayRoundThroughZeroDegrees) {
  RotaryValues values;
  values.OutsideDiameter = 100;
  values.YMode = RotaryYMode::kDegree;
  values.ArcStep = 1;
  const double r = 2 / kPi;  // a quarter circle is 1 long
  struct Case {
    double radius, from, to;
    double mid_angle;  // where the first of two points lies
  } cases[] = {
      {2 * r, 315, 45, 0},     // anticlockwise, end below start
      {-2 * r, 45, 315, 0},    // clockwise, start below end
      {2 * r, 90, 180, 135},   // anticlockwise as drawn
      {-2 * r, 180, 90, 135},  // clockwise as drawn
  };
  for (const Case& c : cases) {
    // The start at the origin does not lie on the arc: the expected points depend on the arc's own
    // centre, radius and angles.
    const std::vector<Point> points =
        Marked(Chain({Start(0, 0), ChainArc(0, 0, c.radius, c.from, c.to)}), values);
    ASSERT_EQ(points.size(), 2u) << c.from << " " << c.to;
    const double a = c.mid_angle * kPi / 180;
    // The first point lies 5e-6 short of the true middle, half of the 1e-5 held back at the end,
    // so the tolerance has to be wider than that.
    EXPECT_NEAR(points[0].x, 2 * r * std::cos(a), 1e-5) << c.from << " " << c.to;
    EXPECT_NEAR(points[0].y, 2 * r * std::sin(a), 1e-5) << c.from << " " << c.to;
  }
}

TEST(RotaryOutput, TheDistanceLeftAtAnArcsEndIsCarriedToTheNextArcOnly) {
  RotaryValues values;
  values.OutsideDiameter = 100;
  values.YMode = RotaryYMode::kDegree;
  values.ArcStep = 1;
  const double r = 2 / kPi;  // quarter circles of length 1
  // The line ends at (0, 5), where the second arc begins at 270 degrees. The three points are one
  // from each element, so the line neither uses up the carried distance nor gains a point from it.
  const ChainArray chain = Chain({Start(r, 0), ChainArc(0, 0, r, 0, 90), ChainLine(0, r, 0, 5),
                                  ChainArc(0, 5 + r, -r, 270, 180)});
  const std::vector<Point> points = Marked(chain, values);
  ASSERT_EQ(points.size(), 3u);
  // The second arc's single point lies 1e-5 nearer its start than h: 2e-5 before its end.
  const double h = 1 - 1e-5;
  // The second arc runs clockwise, so the travelled angle is subtracted from 270. The full length
  // of 1 would be 90 degrees, as the circumference 2 * kPi * r is 4.
  const double angle = (270 - (h - 1e-5) / (2 * kPi * r) * 360) * kPi / 180;
  // The tolerance is far below 1e-5, so a carry that was dropped or applied twice would fail here.
  EXPECT_NEAR(points[2].x, r * std::cos(angle), 1e-12);
  EXPECT_NEAR(points[2].y, 5 + r + r * std::sin(angle), 1e-12);
}

TEST(RotaryOutput, AnArcShorterThanHalfAStepStillGivesAPointAndCarriesNoNaN) {
  RotaryValues values;
  values.OutsideDiameter = 100;
  values.YMode = RotaryYMode::kDegree;
  values.ArcStep = 10;
  const double r = 2 / kPi;
  // An arc of length 1 with a step of 10 (one point), then an arc of two steps.
  const ChainArray chain =
      Chain({Start(r, 0), ChainArc(0, 0, r, 0, 90), ChainArc(0, 0, 20 * r, 90, 180)});
  // A length of 1 over a step of 10 rounds to no steps at all, so the count must be raised to one
  // before it divides. The second arc is 20 long and gives two points, which makes three records.
  RotaryMoves moves = RuleMoves(chain, values);
  ASSERT_EQ(moves.Records.size(), 3u);
  for (const ToolpathRecord& record : moves.Records) {
    // Searching for the single letter in both cases catches "nan" and "NaN" as well as "inf".
    EXPECT_EQ(record.Data.find("N"), std::string::npos) << record.Data;
    EXPECT_EQ(record.Data.find("n"), std::string::npos) << record.Data;
  }
  EXPECT_TRUE(std::isfinite(moves.LastX) && std::isfinite(moves.LastY));
  // A point arc (no length) writes nothing and spoils nothing after it.
  const ChainArray empty = Chain({Start(0, 0), ChainArc(0, 0, 0, 0, 90), ChainLine(0, 0, 4, 4)});
  moves = RuleMoves(empty, values);
  ASSERT_EQ(moves.Records.size(), 1u);
  EXPECT_EQ(moves.Records[0].Data, "0 4.0 4 0 0");
}

TEST(RotaryOutput, AFurtherChainIsReachedOverTheCylinderAndPlungedInto) {
  RotaryValues values;
  values.OutsideDiameter = 30;
  values.Clearance = 12;
  values.RapidHeight = 4;
  values.Depth = -2;
  values.YMode = RotaryYMode::kDegree;
  const RotaryMoves moves = RuleMoves(
      Chain({Start(0, 0), ChainLine(0, 0, 5, 10), Start(8, 20), ChainLine(8, 20, 9, 30)}), values);
  // The first start writes nothing; the second writes three records. The tool lifts to the
  // clearance of 12 where it stands, crosses at 19, which is the radius 30 / 2 plus the rapid
  // height 4, and then goes down to the depth of -2.
  const std::vector<ToolpathRecord> expected = {
      {9, "0 5.0 10 -2 0"}, {0, "0 5.0 10 12 0"}, {0, "0 8.0 20 19 0"},
      {9, "0 8.0 20 -2 0"}, {9, "0 9.0 30 -2 0"},
  };
  EXPECT_EQ(moves.Records, expected);
  EXPECT_EQ(moves.LastX, 9);
  EXPECT_EQ(moves.LastY, 30);
}

// Two chains, once with the angles drawn as lengths round the cylinder, once as degrees: both
// give the same file.
TEST(RotaryOutput, TwoChainsGiveTheWholeRecordFileInBothModes) {
  for (RotaryYMode mode : {RotaryYMode::kLength, RotaryYMode::kDegree}) {
    RotaryJob job;
    job.Values = {40, 10, 5, -1, 2, mode};
    // The drawn length of one degree on this cylinder, so that 90 * per_degree comes back as 90 in
    // length mode; in degree mode the factor is 1.
    const double per_degree = mode == RotaryYMode::kLength ? RotaryCircumference(40) / 360 : 1;
    const ChainArray chain =
        Chain({Start(0, 0), ChainLine(0, 0, 10, 0), ChainLine(10, 0, 10, 90 * per_degree),
               Start(20, 45 * per_degree), ChainLine(20, 45 * per_degree, 30, 45 * per_degree)});
    job.Tool = {"4", "2000", "300", 6, false, false, 3};
    job.ProgramNumber = 7;
    job.Comment = "Wrap  it";
    job.Home = {0, 0, 50};
    // The approach to the first chain uses the rapid height 5 as it stands, whereas the crossing
    // to the second adds the radius: 40 / 2 + 5 = 25.
    const std::vector<ToolpathRecord> records = RotaryRecords(chain, job);
    const std::string line = "7 0 0 4 0 40 20 2000 300 1 0.0 10 0 0 0 50 0 150";
    const std::vector<ToolpathRecord> expected = {
        {15, "Wrap  it"},        {5, "6 0 0 0 50 "},
        {11, "0 6 99999 1 0 3"}, {10, line},
        {0, "0 0.0 0 5 0"},      {1, "0 0.0 0 -1 300"},
        {9, "0 10.0 0 -1 0"},    {9, "0 10.0 90 -1 0"},
        {0, "0 10.0 90 10 0"},   {0, "0 20.0 45 25 0"},
        {9, "0 20.0 45 -1 0"},   {9, "0 30.0 45 -1 0"},
        {0, "0 30.0 45 10 0"},   {12, line + " 5.165"},
    };
    EXPECT_EQ(records, expected) << static_cast<int>(mode);
    // The job is changed by the call: the Z feed rate and the tool number remain in it, and the
    // next operation compares its own tool with that number.
    EXPECT_EQ(job.ZFeedRate, 150) << "half the feed stays the Z feed rate";
    EXPECT_EQ(job.LastToolNumber, 4);
  }
}

// The comparison uses the tool number without its sign: tool 5 in reverse after tool 5 gives 14,
// although the record itself carries -5.
TEST(RotaryOutput, TheSameToolAsTheOperationBeforeStartsWithRecord14) {
  struct Case {
    std::string number;
    bool reverse;
    double last;
    int code;
    std::string field4;
  } cases[] = {
      {"4", false, 0, 10, "4"},
      {"4", false, 4, 14, "4"},
      {"5", true, 4, 10, "-5"},
      {"5", true, 5, 14, "-5"},
  };
  for (const Case& c : cases) {
    RotaryJob job;
    job.Values = {40, 10, 5, -1, 2, RotaryYMode::kDegree};
    job.Tool.NumberText = c.number;
    job.Tool.SpindleReverse = c.reverse;
    job.Tool.CoolantPressed = true;
    job.ZFeedRate = 80;
    job.LastToolNumber = c.last;
    const std::vector<ToolpathRecord> records =
        RotaryRecords(Chain({Start(0, 0), ChainLine(0, 0, 1, 1)}), job);
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(records[3].Code, c.code) << c.number << " after " << c.last;
    std::istringstream fields(records[3].Data);
    std::string field;
    // Each read overwrites the field before it, so the fourth one is left at the end.
    for (int i = 0; i < 4; ++i) fields >> field;
    EXPECT_EQ(field, c.field4);
    EXPECT_NE(records[3].Data.find(" 0 0.0 10 0 0 0 0 0 80"), std::string::npos)
        << "coolant on writes 0, the Z feed rate is kept: " << records[3].Data;
  }
}

// The line runs along +X, so left is +Y, and a tool diameter of 6 moves it by 3. The chain is
// changed in place, with its element count and its length of 10 kept.
TEST(RotaryOutput, CompensationOffsetsTheChainByHalfTheToolDiameter) {
  struct Case {
    RotaryCompensation comp;
    double y;
  } cases[] = {
      {RotaryCompensation::kLeft, 3},
      {RotaryCompensation::kRight, -3},
      {RotaryCompensation::kOff, 0},
  };
  for (const Case& c : cases) {
    ChainArray chain = Chain({Start(0, 0), ChainLine(0, 0, 10, 0)});
    OffsetContext context;
    CompensateRotaryChain(chain, c.comp, 6, context);
    ASSERT_EQ(chain.Count, 2);
    EXPECT_NEAR(chain[1].D[2], c.y, 1e-9) << static_cast<int>(c.comp);
    EXPECT_NEAR(chain[2].D[5], c.y, 1e-9) << static_cast<int>(c.comp);
    EXPECT_NEAR(chain[2].D[4], 10, 1e-9) << static_cast<int>(c.comp);
  }
}

TEST(RotaryOutput, AnOutsideDiameterOfZeroOrBelowIsRefusedInBothModes) {
  for (RotaryYMode mode : {RotaryYMode::kLength, RotaryYMode::kDegree}) {
    // NaN compares false with everything, so a check written as "diameter <= 0" would let it
    // through. Negative diameters are refused here even though RotaryAngle would take their
    // magnitude.
    for (double diameter : {0.0, -10.0, std::nan("")}) {
      RotaryValues values;
      values.OutsideDiameter = diameter;
      values.YMode = mode;
      EXPECT_TRUE(RotaryRefusal(values).has_value()) << diameter;
    }
    RotaryValues good;
    good.OutsideDiameter = 0.5;
    good.YMode = mode;
    EXPECT_FALSE(RotaryRefusal(good).has_value());
  }
}

TEST(RotaryOutput, TheRecordsReplaceTheScratchFile) {
  const fs::path path =
      fs::temp_directory_path() / ("rotary_output_" + std::to_string(::getpid()) + ".ln$");
  // The temporary stream closes at the end of this statement, so the long old text is on disk
  // before the new records are written. Anything left of it would show in the comparison below.
  std::ofstream(path) << "an older operation that is much longer than the new one\r\n";
  ASSERT_EQ(WriteRotaryRecords(path, {{15, "C"}, {9, "0 1.0 2 3 0"}}), "");
  // Binary mode keeps the line ends as written, so the CR LF after each code and each data line is
  // really checked.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "15\r\nC\r\n9\r\n0 1.0 2 3 0\r\n");
  fs::remove(path);
  // The result is an error text, empty on success. A missing folder is reported, not created.
  EXPECT_NE(WriteRotaryRecords(fs::path("/nonexistent-folder/x.ln$"), {{15, "C"}}), "");
}

}  // namespace
}  // namespace marvane::tessmark
