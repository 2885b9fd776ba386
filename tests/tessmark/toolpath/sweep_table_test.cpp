#include "tessmark/toolpath/sweep_table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/file_io.h"
#include "raster_test_support.h"
#include "tessmark/toolpath/raster_fill.h"

namespace marvane::tessmark {
namespace {

using raster_test::Points;

struct SweepFixture {
  raster_test::TempFolder temp;
  raster_test::RecordedMessages messages;
  SweepRequest request;
  SweepState state;
  OffsetContext offset;
  SweepHooks hooks;
  ChainArray chain;

  SweepFixture() {
    request.TempFolder = temp.Path();
    request.RowStep = 3;
    hooks.Messages = &messages;
    offset.Params[OperationParams::kCorner] = CornerCode::kSharp;
  }
  void Chain(int slot, const Points& points, double z = 0) {
    raster_test::WriteChainFile(temp.Path(), slot, raster_test::Polyline(points, z));
  }
  SweepResult Run() { return MakeSweep(chain, request, state, offset, hooks); }
  std::vector<std::string> Lines(std::string_view name) const {
    std::string bytes;
    std::vector<std::string> lines;
    if (platform::ReadWholeFile(temp.Path() / std::string(name), bytes)) return lines;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> Table() const { return Lines(kSweepTableName); }
};

TEST(SweepTable, RowCountsFollowTheProfileLengthAndStep) {
  struct Case {
    double length, step;
    int rows;
  };
  const Case cases[] = {
      {10, 3, 5},  // 3.33 rounds to 3, not whole: n = 4, plus the start row
      {9, 3, 4},   // n = 3 exactly
      {10, 4, 4},  // 2.5 rounds to 2 (halves to even), plus 1: n = 3
      {13, 5, 5},  // 2.6 rounds to 3, plus 1: n = 4
      {1, 5, 2},   // 0.2 rounds to 0, plus 1: n = 1
  };
  for (const Case& c : cases) {
    SweepFixture f;
    f.request.RowStep = c.step;
    f.Chain(1, {{0, 0}, {0, c.length}});
    f.Chain(2, {{0, 0}, {100, 0}}, -2);
    const auto result = f.Run();
    EXPECT_TRUE(result.Written) << c.length << "/" << c.step;
    EXPECT_EQ(f.Table().size(), static_cast<std::size_t>(c.rows)) << c.length << "/" << c.step;
    EXPECT_EQ(f.state.RowsLeft, c.rows) << c.length << "/" << c.step;
    EXPECT_EQ(f.state.SweepRows, 1);
    EXPECT_EQ(f.state.SweepBaseLevel, -2);
  }
}

TEST(SweepTable, GoldenRowsOfARisingProfile) {
  SweepFixture f;
  f.Chain(1, {{0, 0}, {0, 9}});
  f.Chain(2, {{0, 0}, {100, 0}});
  f.Run();
  // Spacing (9 - 0.001) / 3; the line's start Y lies below P0 by the nudge, so e = -1.
  EXPECT_EQ(f.Table(), (std::vector<std::string>{"0.0,0.0,-1", "0.0,2.9997,-1", "0.0,5.9993,-1",
                                                 "0.0,8.999,-1"}));
}

TEST(SweepTable, RowsAreRelativeToTheCentreOfRotation) {
  SweepFixture f;
  f.request.CentreX = 2;
  f.request.CentreY = 1;
  f.Chain(1, {{0, 0}, {0, 9}});
  f.Chain(2, {{0, 0}, {100, 0}});
  f.Run();
  EXPECT_EQ(f.Table(), (std::vector<std::string>{"-2.0,-1.0,-1", "-2.0,1.9997,-1", "-2.0,4.9993,-1",
                                                 "-2.0,7.999,-1"}));
}

TEST(SweepTable, SamplesOfAnArcProfileLieEvenlyOnIt) {
  SweepFixture f;
  f.request.RowStep = 4;
  ChainArray profile = offset_test::Started(10, 0);
  offset_test::AddArc(profile, 0, 0, 10, 0, 90);
  MarkChainEnds(profile);
  raster_test::WriteChainFile(f.temp.Path(), 1, profile);
  f.Chain(2, {{0, 0}, {100, 0}});
  f.Run();
  const auto rows = f.Table();
  // Length 15.708 / 4 = 3.93, rounded 4, not whole: 5 samples after the start row.
  ASSERT_EQ(rows.size(), 6u);
  const double spacing = (10 * M_PI / 2 - 0.001) / 5;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::size_t comma = rows[k].find(',');
    const double x = std::stod(rows[k].substr(0, comma));
    const double y = std::stod(rows[k].substr(comma + 1));
    EXPECT_NEAR(std::hypot(x, y), 10, 2e-4) << rows[k];
    EXPECT_NEAR(std::atan2(y, x), static_cast<double>(k) * spacing / 10, 2e-5) << rows[k];
  }
}

TEST(SweepTable, SwapNegatesEverySideFlag) {
  std::vector<std::string> plain, swapped;
  for (bool swap : {false, true}) {
    SweepFixture f;
    f.request.SwapSides = swap;
    // Up, then down: the flag changes with the direction of the height.
    f.Chain(1, {{0, 0}, {5, 6}, {10, 0}});
    f.Chain(2, {{0, 0}, {100, 0}});
    f.Run();
    (swap ? swapped : plain) = f.Table();
  }
  ASSERT_EQ(plain.size(), swapped.size());
  ASSERT_GT(plain.size(), 3u);
  bool both_signs = false;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].substr(0, plain[i].size() - 2), swapped[i].substr(0, swapped[i].size() - 2));
    const std::string a = plain[i].substr(plain[i].size() - 2);
    const std::string b = swapped[i].substr(swapped[i].size() - 2);
    EXPECT_TRUE((a == " 1" && b == "-1") || (a == "-1" && b == " 1")) << a << " " << b;
    both_signs |= a != plain[0].substr(plain[0].size() - 2);
  }
  EXPECT_TRUE(both_signs);
}

TEST(SweepTable, TrimmingPlaneLeavesOutHighPointsAndCountsRows) {
  struct Case {
    double plane;
    std::size_t rows;
  };
  // Samples at 2.49975, 4.9995, 7.49925 and 9.999 above P0 at 0.
  const Case cases[] = {{kNoTrimmingPlane, 5}, {6, 3}, {8, 4}, {1, 0}};
  for (const Case& c : cases) {
    SweepFixture f;
    f.request.TrimmingPlane = c.plane;
    f.Chain(1, {{0, 0}, {0, 10}});
    f.Chain(2, {{0, 0}, {100, 0}});
    f.Run();
    EXPECT_EQ(f.Table().size(), c.rows) << c.plane;
    EXPECT_EQ(f.state.RowsLeft, static_cast<int>(c.rows)) << c.plane;
    EXPECT_EQ(f.state.SweepRows, c.rows > 0 ? 1 : 0) << c.plane;
  }
}

TEST(SweepTable, DirectionFollowsTheDistancesFromTheOrigin) {
  struct Case {
    Points profile;
    int direction;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 10}}, 1}, {{{0, 10}, {0, 0}}, -1}, {{{10, 0}, {0, 10}}, 1},  // equal distances
  };
  for (const Case& c : cases) {
    SweepFixture f;
    f.Chain(1, c.profile);
    f.Chain(2, {{0, 0}, {100, 0}});
    f.Run();
    EXPECT_EQ(f.state.SweepDirection, c.direction);
  }
}

TEST(SweepTable, RefusalsLeaveNoTable) {
  {
    SweepFixture f;
    f.state.SweepMode = true;
    f.Chain(1, {{0, 0}, {0, 10}});
    f.Chain(2, {{0, 0}, {10, 0}});
    f.Chain(3, {{0, 0}, {10, 5}});
    f.Run();
    EXPECT_EQ(f.messages.Boxes, std::vector<std::string>{"Chain Error: ONLY TWO Chains allowed"});
    EXPECT_FALSE(f.state.SweepMode);
    EXPECT_TRUE(f.Table().empty());
  }
  {
    SweepFixture f;
    f.Chain(1, {{0, 0}, {0, 10}});
    f.Run();
    EXPECT_TRUE(f.messages.Boxes.empty());
    EXPECT_TRUE(f.Table().empty());
  }
  {
    SweepFixture f;
    f.state.SweepMode = true;
    f.Chain(1, {{0, 0}, {0, 10}, {5, 10}});
    f.Chain(2, {{5, 0}, {5, 10}});
    f.Run();
    EXPECT_EQ(f.messages.Boxes,
              std::vector<std::string>{"Revolve Error: First Chain MUST be a Centre line"});
    EXPECT_FALSE(f.state.SweepMode);
    EXPECT_TRUE(f.Lines(kRasterFileName).empty());
  }
  {
    // Ten million rows are not made.
    SweepFixture f;
    f.Chain(1, {{0, 0}, {0, 1000}});
    f.Chain(2, {{0, 0}, {100, 0}});
    f.request.RowStep = 0.0001;
    f.Run();
    EXPECT_EQ(f.messages.Boxes,
              std::vector<std::string>{"Chain Error: " + std::string(SweepMessages::kNoSpacing)});
    EXPECT_TRUE(f.Table().empty());
  }
  {
    // A profile no longer than the chaining tolerance leaves no spacing between rows.
    SweepFixture f;
    f.Chain(1, {{0, 0}, {0, 0.0005}});
    f.Chain(2, {{0, 0}, {100, 0}});
    f.request.RowStep = 0.001;
    f.Run();
    EXPECT_EQ(f.messages.Boxes,
              std::vector<std::string>{"Chain Error: " + std::string(SweepMessages::kNoSpacing)});
    EXPECT_TRUE(f.Table().empty());
    EXPECT_EQ(f.state.SweepRows, 0);
  }
}

std::vector<std::vector<double>> Records(const std::vector<std::string>& lines) {
  std::vector<std::vector<double>> out;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::vector<double> v;
    double x;
    while (in >> x) v.push_back(x);
    out.push_back(v);
  }
  return out;
}

TEST(Revolve, SecondLineTurnsBackAndTheTableGoes) {
  SweepFixture f;
  f.state.SweepMode = true;
  f.request.RevolveStartAngle = 0;
  f.request.RevolveEndAngle = 180;
  f.request.RowStep = 5;
  // The centre line along X; the profile a line at height 10 above it, 10 long: two samples.
  f.Chain(1, {{0, 0}, {100, 0}});
  f.Chain(2, {{0, 10}, {10, 10}});
  f.Run();
  EXPECT_TRUE(f.Table().empty());
  const auto records = Records(f.Lines(kRasterFileName));
  ASSERT_GT(records.size(), 4u);
  EXPECT_EQ(records[0][0], RasterRecord::kStart);
  EXPECT_EQ(records[1][0], RasterRecord::kFeed);
  // The first line starts at theta 0 (on the profile's side, at Z 0) and ends at 180 (opposite);
  // the second line starts where the first ended, at 180, and comes back.
  EXPECT_NEAR(records[1][5], 10, 1e-6);
  EXPECT_NEAR(records[1][6], 0, 1e-6);
  int turn = 0;
  for (std::size_t i = 2; i < records.size(); ++i)
    if (std::fabs(records[i][5] + 10) < 1e-6 && turn == 0) turn = static_cast<int>(i);
  ASSERT_GT(turn, 0);
  EXPECT_NEAR(records[turn + 1][5], -10, 1e-6);  // the next line starts at 180 too
  EXPECT_NEAR(records.back()[5], 10, 1e-6);      // and ends back at 0
  EXPECT_EQ(f.state.SweepRows, 0);
  EXPECT_TRUE(f.state.SweepMode);
  // Every point lies at radius 10 about the axis.
  for (std::size_t i = 1; i < records.size(); ++i)
    EXPECT_NEAR(std::hypot(records[i][5], records[i][6]), 10, 1e-6);
}

TEST(Revolve, OddRowCountIsMadeEven) {
  SweepFixture f;
  f.state.SweepMode = true;
  f.request.RowStep = 5;
  f.request.RevolveEndAngle = 90;
  f.Chain(1, {{0, 0}, {100, 0}});
  f.Chain(2, {{0, 10}, {15, 10}});  // 15 / 5 = 3 rows, made 4
  f.Run();
  EXPECT_EQ(f.state.RowsLeft, 5);
}

TEST(Revolve, PointOnTheOtherSideTurnsWithRadiusZero) {
  SweepFixture f;
  f.state.SweepMode = true;
  f.request.RowStep = 10;
  f.request.RevolveEndAngle = 90;
  f.request.Allowance = 0.5;
  f.request.BallRadius = 0;
  // The first sample lies 0.0005 from the axis: a deviation below that row's diameter.
  f.request.RevolveChordalDeviation = 0.0001;
  // The profile crosses the axis: its second sample lies below it.
  f.Chain(1, {{0, 0}, {100, 0}});
  f.Chain(2, {{0, 10}, {0, -10}});
  f.Run();
  const auto records = Records(f.Lines(kRasterFileName));
  ASSERT_FALSE(records.empty());
  // The last row's two points lie on the axis at Z = 0 + allowance - 0.
  const auto& last = records.back();
  EXPECT_NEAR(last[5], 0, 1e-6);
  EXPECT_NEAR(last[6], 0.5, 1e-6);
  const auto& before = records[records.size() - 2];
  EXPECT_NEAR(before[5], 0, 1e-6);
  EXPECT_NEAR(before[6], 0.5, 1e-6);
}

// The chord of a step cannot deviate by the whole diameter of the revolve: such a deviation is
// refused before anything is written, and a row no wider than the deviation turns in one step.
TEST(Revolve, ChordalDeviationAgainstTheRevolveDiameter) {
  struct Case {
    double deviation;
    bool refused;
  };
  // The profile lies 10 from the axis: a diameter of 20.
  const Case cases[] = {{20, true}, {25, true}, {1e9, true}, {19.99, false}, {0.05, false}};
  for (const Case& c : cases) {
    SweepFixture f;
    f.state.SweepMode = true;
    f.request.RowStep = 5;
    f.request.RevolveEndAngle = 180;
    f.request.RevolveChordalDeviation = c.deviation;
    ASSERT_FALSE(platform::ReplaceFile(f.temp.Path() / std::string(kRasterFileName), "stale\r\n"));
    f.Chain(1, {{0, 0}, {100, 0}});
    f.Chain(2, {{0, 10}, {10, 10}});
    const SweepResult result = f.Run();
    const auto records = f.Lines(kRasterFileName);
    if (c.refused) {
      EXPECT_EQ(f.messages.Boxes,
                std::vector<std::string>{"Revolve Error: " +
                                         std::string(SweepMessages::kDeviationTooLarge)})
          << c.deviation;
      EXPECT_FALSE(result.Written) << c.deviation;
      EXPECT_FALSE(f.state.SweepMode) << c.deviation;
      EXPECT_TRUE(records.empty()) << c.deviation;
    } else {
      EXPECT_TRUE(f.messages.Boxes.empty()) << c.deviation;
      EXPECT_TRUE(result.Written) << c.deviation;
      EXPECT_TRUE(f.state.SweepMode) << c.deviation;
      // Two rows of m + 1 points each, and the start record.
      EXPECT_GT(records.size(), 4u) << c.deviation;
      EXPECT_LT(records.size(), 200u) << c.deviation;
    }
    EXPECT_TRUE(f.Table().empty()) << c.deviation;
  }
}

TEST(Revolve, ARowNoWiderThanTheDeviationTurnsInOneStep) {
  SweepFixture f;
  f.state.SweepMode = true;
  f.request.RowStep = 5;
  f.request.RevolveEndAngle = 180;
  f.request.RevolveChordalDeviation = 0.2;
  f.Chain(1, {{0, 0}, {100, 0}});
  // Towards the axis: the rows lie about 5.05 and 0.051 from it.
  f.Chain(2, {{0, 10.05}, {0, 0.05}});
  f.Run();
  const auto records = Records(f.Lines(kRasterFileName));
  ASSERT_GT(records.size(), 4u);
  const auto radius = [](const std::vector<double>& r) { return std::hypot(r[5], r[6]); };
  const std::size_t last = records.size() - 1;
  EXPECT_NEAR(radius(records[last]), 0.051, 1e-3);
  EXPECT_NEAR(radius(records[last - 1]), 0.051, 1e-3);
  EXPECT_GT(radius(records[last - 2]), 5);
  // The narrow row runs from one side of the axis straight to the other.
  EXPECT_NEAR(records[last][5] + records[last - 1][5], 0, 1e-9);
}

// Escape during the walk or the revolve: a sweep keeps the rows written so far but is not ready;
// a revolve stops writing records, deletes the table and clears the revolve mode.
TEST(SweepTable, EscapeStopsTheBuild) {
  for (const bool revolve : {false, true}) {
    SweepFixture f;
    f.state.SweepMode = revolve;
    f.request.RowStep = 1;
    f.request.RevolveEndAngle = 180;
    int calls = 0;
    // The walk asks about 40 times; the revolve twice a point, some 25 points a row.
    const int allowed = revolve ? 80 : 12;
    f.hooks.AbortRequested = [&] { return ++calls > allowed; };
    f.Chain(1, revolve ? Points{{0, 0}, {100, 0}} : Points{{0, 0}, {0, 40}});
    f.Chain(2, revolve ? Points{{0, 10}, {40, 10}} : Points{{0, 0}, {100, 0}});
    f.Run();
    EXPECT_EQ(f.state.SweepRows, 0) << revolve;
    if (revolve) {
      EXPECT_FALSE(f.state.SweepMode);
      EXPECT_TRUE(f.Table().empty());
      const auto records = f.Lines(kRasterFileName);
      EXPECT_GT(records.size(), 0u);
      EXPECT_LT(records.size(), 100u);
    } else {
      EXPECT_GT(f.Table().size(), 0u);
      EXPECT_LT(f.Table().size(), 41u);
    }
  }
}

TEST(CheckCollision, DiscAgainstProfileElements) {
  std::vector<ChainElement> profile;
  profile.push_back({ChainElementKind::kStart, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}});
  profile.push_back({ChainElementKind::kLine, 0, {0, 0, 0, 0, 10, 0, 0, 0, 0}});
  // A quarter arc about (20, 0) of radius 5 from 0 to 90 degrees.
  ChainElement arc{ChainElementKind::kArc, 0, {0, 0, 0, 20, 0, 0, 5, 0, 90}};
  const auto [ex, ey] = ArcEndPoint(arc);
  arc.D[1] = ex;
  arc.D[2] = ey;
  profile.push_back(arc);
  struct Case {
    const char* name;
    double x, y, r;
    std::int16_t before, after;
  };
  const Case cases[] = {
      {"clear", 5, 5, 2, 0, 0},
      {"clear keeps an earlier hit", 5, 5, 2, 3, 3},
      {"crossing the line", 5, 1, 2, 0, 3},
      {"line wholly inside", 5, 0.5, 20, 0, 3},
      {"beyond the line's end", 13, 0, 2, 0, 0},
      {"crossing the arc", 25, 3, 1, 0, 3},
      {"arc wholly inside", 22, 2, 9, 0, 3},
      {"off the arc's sweep", 20, -6, 0.9, 0, 0},
      {"centred on the arc's centre, inside it", 20, 0, 4, 0, 0},
  };
  for (const Case& c : cases) {
    std::int16_t flag = c.before;
    int drawn = 0;
    CheckCollision(profile, c.x, c.y, c.r, flag, [&](double, double, double) { ++drawn; });
    EXPECT_EQ(flag, c.after) << c.name;
    EXPECT_EQ(drawn, c.after == 3 && c.before != 3 ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace marvane::tessmark
