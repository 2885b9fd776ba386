// The circular standard pocket without its dialog: the checks in their order, the ring and pass
// counts, the records of each entry style against golden files, and the property that no cutting
// move comes nearer the pocket wall than the tool radius.

#include "tessmark/machining/standard_pockets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

#include "platform/number_forms.h"
#include "tessmark/machining/pocket_exchange.h"
#include "tessmark/toolpath/record_file.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tests/tessmark/machining/toolpath_cuts.h"

#ifndef MACHINING_TEST_FOLDER
#define MACHINING_TEST_FOLDER "."
#endif

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CircularPocket : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = fs::temp_directory_path() /
            ("circular_pocket_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    panel_.ToolNumber = "3";
    panel_.Diameter = "6";
    panel_.FeedRate = "400";
    panel_.SpindleSpeed = "2000";
    panel_.SafetyDistance = 2;
    dialog_.Clearance = "10";
    dialog_.RapidHeight = "5";
    // rho - r = 10 and w0 = 3: four rings of 2.5.
    in_.PocketDiameter = 26;
    in_.StepoverPercent = 50;
    in_.Clearance = 10;
    in_.Rapid = 5;
    in_.Depth = -7;
    in_.Peck = 5;
    in_.SafetyText = "2.0";
    in_.DatumX = 50;
    in_.DatumY = 40;
  }
  void TearDown() override { fs::remove_all(temp_); }

  PocketOutcome Make(const std::string& name = "pocket.ln$") {
    RecordFile file;
    EXPECT_TRUE(file.Open(temp_ / name));
    PocketRecordWriter writer(file);
    PocketOutcome out = MakeCircularPocket(in_, dialog_, panel_, writer);
    EXPECT_TRUE(file.Close());
    return out;
  }

  fs::path temp_;
  CircularPocketInput in_;
  PocketDialogTexts dialog_;
  PocketToolPanel panel_;
};

TEST_F(CircularPocket, ChecksComeInOrderAndRefuseWhatCannotBeCut) {
  const struct {
    double pocket, stepover;
    const char *tool, *diameter;
    PocketRefusal refusal;
  } cases[] = {
      {5, 0, "0", "6", {"Pocket Radius Must be greater than the Tool Radius", "Marvane V5", false}},
      {26, 0, "0", "6", {"Step Over Must be greater than Zero", "Marvane V5", false}},
      {26,
       101,
       "0",
       "6",
       {"Step Over Must Not be greater than the Tool Diameter", "Marvane V5", false}},
      {26, 50, "0", "6", {"Tool Number = 0", "Entry Error", true}},
      {26, 50, "3", "0", {"Tool Diameter Must be greater than Zero", "Marvane V5", false}},
  };
  for (const auto& c : cases) {
    in_.PocketDiameter = c.pocket;
    in_.StepoverPercent = c.stepover;
    panel_.ToolNumber = c.tool;
    panel_.Diameter = c.diameter;
    const PocketOutcome out = Make();
    ASSERT_TRUE(out.Refusal) << c.refusal.Text;
    EXPECT_EQ(*out.Refusal, c.refusal);
  }
}

TEST(PocketCounts, RoundToEvenAndAddOneForARemainder) {
  const struct {
    double quotient;
    int count;
  } cases[] = {{3.3333, 4}, {2.5, 3}, {2.4, 3}, {2.6, 3}, {3.5, 4}, {10, 10}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(PocketCount(c.quotient), c.count) << c.quotient;
  // A span of 0 is still one pass, and never 0/0.
  const PocketPasses none = PlanPocketPasses(5, 2, 3, 1);
  EXPECT_EQ(none.Count, 1);
  EXPECT_EQ(none.DepthPerPass, 0);
  const PocketPasses two = PlanPocketPasses(5, 2, -7, 5);
  EXPECT_EQ(two.Count, 2);
  EXPECT_DOUBLE_EQ(two.DepthPerPass, 5);
}

TEST_F(CircularPocket, FourRingsOfTwoAndAHalf) {
  const PocketOutcome out = Make();
  EXPECT_FALSE(out.Refusal);
  EXPECT_EQ(out.Rings, 4);
  EXPECT_DOUBLE_EQ(out.RingStep, 2.5);
}

// The safety distance as the tool window holds it, typed with a decimal comma or as an
// expression, sets the levels as its number does: "2,5" is not taken for 2.
TEST_F(CircularPocket, TheSafetyDistanceIsReadAsTyped) {
  in_.SafetyText = "2.5";
  ASSERT_FALSE(Make("point.ln$").Refusal);
  for (const char* typed : {"2,5", "5/2"}) {
    in_.SafetyText = typed;
    ASSERT_FALSE(Make("typed.ln$").Refusal);
    EXPECT_EQ(ReadWhole(temp_ / "typed.ln$"), ReadWhole(temp_ / "point.ln$")) << typed;
  }
}

TEST_F(CircularPocket, APocketAsWideAsTheToolOnlyPlunges) {
  in_.PocketDiameter = 6;
  const PocketOutcome out = Make();
  EXPECT_FALSE(out.Refusal);
  EXPECT_EQ(out.Rings, 0);
  const std::string text = ReadWhole(temp_ / "pocket.ln$");
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  const ToolpathReadResult read = ReadToolpathFile(temp_ / "pocket.ln$");
  for (const ToolpathRecord& record : read.Records) {
    EXPECT_NE(record.Code, 2) << "no arcs";
    EXPECT_NE(record.Code, 3) << "no arcs";
  }
}

// Every style against its golden file: Plunge and Ramp, arcs only or leads, CW and CCW, two
// passes each.
TEST_F(CircularPocket, RecordsMatchTheirGoldenFiles) {
  in_.Geometry = true;
  for (int style = 0; style < 8; ++style) {
    in_.Plunge = (style & 1) != 0;
    in_.ArcsOnly = (style & 2) != 0;
    in_.Clockwise = (style & 4) != 0;
    const std::string name = std::string("circular_") + (in_.Plunge ? "plunge" : "ramp") +
                             (in_.ArcsOnly ? "_arcs" : "_leads") +
                             (in_.Clockwise ? "_cw" : "_ccw") + ".ln$";
    const PocketOutcome out = Make(name);
    ASSERT_FALSE(out.Refusal);
    const fs::path golden = fs::path(MACHINING_TEST_FOLDER) / "golden" / name;
    if (std::getenv("MARVANE_WRITE_GOLDEN") != nullptr)
      fs::copy_file(temp_ / name, golden, fs::copy_options::overwrite_existing);
    EXPECT_EQ(ReadWhole(temp_ / name), ReadWhole(golden)) << name;
    ASSERT_EQ(out.Shape.size(), 1u);
    EXPECT_EQ(out.Shape[0], "ARC      50, 40, 0, 13, 0, 360, 1, 6, 9, 1, 0");
  }
}

// Seeded: no cutting move or arc of any style ends nearer the wall than the tool radius.
TEST_F(CircularPocket, NoCutComesNearerTheWallThanTheToolRadius) {
  std::mt19937 random(50);
  std::uniform_real_distribution<double> diameter(6, 80), stepover(5, 100), centre(-100, 100);
  for (int trial = 0; trial < 60; ++trial) {
    in_.PocketDiameter = diameter(random);
    in_.StepoverPercent = stepover(random);
    in_.DatumX = centre(random);
    in_.DatumY = centre(random);
    in_.Datum = 5;
    in_.Plunge = trial % 2 == 0;
    in_.ArcsOnly = trial % 3 == 0;
    in_.Clockwise = trial % 5 == 0;
    ASSERT_FALSE(Make().Refusal);
    const ToolpathReadResult read = ReadToolpathFile(temp_ / "pocket.ln$");
    ASSERT_TRUE(read.Error.empty()) << read.Error;
    const double limit = in_.PocketDiameter / 2 - 3 + 1e-9;
    for (const ToolpathRecord& record : read.Records) {
      if (record.Code != 1 && record.Code != 2 && record.Code != 3) continue;
      const std::vector<std::string> f = SplitDataFields(record.Data);
      const std::size_t at = record.Code == 1 ? 1 : 2;
      ASSERT_GT(f.size(), at + 1) << record.Data;
      const double x = platform::Val(f[at]) - in_.DatumX;
      const double y = platform::Val(f[at + 1]) - in_.DatumY;
      EXPECT_LE(std::hypot(x, y), limit) << trial << ": " << record.Code << " " << record.Data;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark

namespace marvane::tessmark {
namespace {

class RectangularPocket : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = fs::temp_directory_path() /
            ("rectangular_pocket_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    panel_.ToolNumber = "3";
    panel_.Diameter = "8";
    panel_.FeedRate = "400";
    panel_.SafetyDistance = 2;
    dialog_.Clearance = "10";
    dialog_.RapidHeight = "5";
    // Tool-centre half extents a 10, b 40; w0 = 4.
    Set(28, 88, 6);
    in_.StepoverPercent = 50;
    in_.StepoverText = "50";
    in_.Clearance = 10;
    in_.Rapid = 5;
    in_.RapidText = "5";
    in_.Depth = -7;
    in_.DepthText = "-7";
    in_.Peck = 5;
    in_.PeckText = "5";
    in_.SafetyText = "2.0";
  }
  void TearDown() override { fs::remove_all(temp_); }
  void Set(double x, double y, double corner) {
    in_.XLength = x;
    in_.YLength = y;
    in_.CornerRadius = corner;
    in_.XText = platform::GeneralForm(x);
    in_.YText = platform::GeneralForm(y);
    in_.CornerText = platform::GeneralForm(corner);
  }
  PocketOutcome Make(const std::string& name = "pocket.ln$") {
    RecordFile file;
    EXPECT_TRUE(file.Open(temp_ / name));
    PocketRecordWriter writer(file);
    PocketOutcome out = MakeRectangularPocket(in_, dialog_, panel_, writer);
    EXPECT_TRUE(file.Close());
    return out;
  }
  std::vector<ToolpathRecord> Records(const std::string& name = "pocket.ln$") {
    const ToolpathReadResult read = ReadToolpathFile(temp_ / name);
    EXPECT_TRUE(read.Error.empty()) << read.Error;
    return read.Records;
  }

  fs::path temp_;
  RectangularPocketInput in_;
  PocketDialogTexts dialog_;
  PocketToolPanel panel_;
};

TEST_F(RectangularPocket, ChecksComeInOrder) {
  const struct {
    double x, y, corner, stepover;
    std::string_view refusal;
  } cases[] = {
      {28, 88, 0, 50, PocketTexts::kCornerRadius},    {6, 88, 4, 50, PocketTexts::kPocketSize},
      {28, 88, 15, 50, PocketTexts::kCornerTooLarge}, {28, 88, 6, 0, PocketTexts::kStepoverZero},
      {28, 88, 6, 120, PocketTexts::kStepoverLarge},
  };
  for (const auto& c : cases) {
    Set(c.x, c.y, c.corner);
    in_.StepoverPercent = c.stepover;
    const PocketOutcome out = Make();
    ASSERT_TRUE(out.Refusal) << c.refusal;
    EXPECT_EQ(out.Refusal->Text, c.refusal);
  }
}

TEST_F(RectangularPocket, RingsAndStepFollowTheShorterSide) {
  const PocketOutcome out = Make();
  ASSERT_FALSE(out.Refusal);
  EXPECT_EQ(out.Rings, 3);
  EXPECT_DOUBLE_EQ(out.RingStep, 10.0 / 3);
}

// Where the sides' ring counts tie, the step is taken from the shorter side, across which the
// lead-in and lead-out arcs stand: an 8 mm tool at 50 % in a pocket 16 by 10 has one ring either
// way, and a step from the longer side (4) would start the lead-in 1.41 off the centre line, 0.41
// into the side wall. Every cutting move and arc, sampled along its way, keeps the tool radius
// from the pocket's rounded outline, turned and far from the origin as well; pockets whose counts
// do not tie cut as before.
TEST_F(RectangularPocket, TheLeadArcsKeepTheToolRadiusFromTheSidesWhereTheRingCountsTie) {
  const struct {
    double X, Y, Corner, Stepover, Rotation, DatumX, DatumY;
    int Rings;
    double Step;
  } cases[] = {
      {16, 10, 4, 50, 0, 0, 0, 1, 1},
      {10, 16, 4, 50, 0, 0, 0, 1, 1},
      {14.7453, 9.2059, 4.1149, 56.15, 0, 123456.7, -65432.1, 1, 0.60295},
      {16, 10, 4.5, 50, 30, 2500, -40, 1, 1},
      {24, 18, 6, 50, 0, 0, 0, 2, 2.5},
      {28, 88, 6, 50, 0, 0, 0, 3, 10.0 / 3},
  };
  for (const auto& c : cases) {
    Set(c.X, c.Y, c.Corner);
    in_.StepoverPercent = c.Stepover;
    in_.Rotation = c.Rotation;
    in_.DatumX = c.DatumX;
    in_.DatumY = c.DatumY;
    for (const bool plunge : {false, true}) {
      for (const bool clockwise : {false, true}) {
        in_.Plunge = plunge;
        in_.Clockwise = clockwise;
        const std::string what = std::to_string(c.X) + " by " + std::to_string(c.Y) +
                                 (plunge ? " plunge" : " ramp") + (clockwise ? " cw" : " ccw");
        const PocketOutcome out = Make();
        ASSERT_FALSE(out.Refusal) << what;
        EXPECT_EQ(out.Rings, c.Rings) << what;
        EXPECT_NEAR(out.RingStep, c.Step, 1e-4) << what;
        const std::vector<ToolpathRecord> records = Records();
        // The distance inside the pocket's outline, in the pocket's own frame.
        const double turn = -c.Rotation * std::numbers::pi / 180;
        const auto inside = [&](double x, double y) {
          const double dx = x - c.DatumX, dy = y - c.DatumY;
          const double px = std::fabs(dx * std::cos(turn) - dy * std::sin(turn));
          const double py = std::fabs(dx * std::sin(turn) + dy * std::cos(turn));
          const double qx = px - (c.X / 2 - c.Corner), qy = py - (c.Y / 2 - c.Corner);
          return c.Corner - std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) -
                 std::min(std::max(qx, qy), 0.0);
        };
        double least = 1e300;
        for (const cuts::Span& cut : cuts::FeedSpans(records)) {
          if (cut.Sz > -1e-9 && cut.Ez > -1e-9) continue;
          const int steps = std::max(8, static_cast<int>(cut.Length() / 0.05));
          for (int i = 0; i <= steps; ++i) {
            double x, y, dx, dy;
            cut.At(static_cast<double>(i) / steps, x, y, dx, dy);
            least = std::min(least, inside(x, y));
          }
        }
        // The lead's written start lies a few millionths of the step off its arc's circle.
        EXPECT_GE(least, 4 - 1e-4) << what << " " << least << "\n" << cuts::Listing(records);
      }
    }
  }
}

// A wide pocket entered at its centre on every pass ("Machine from pocket centre") clears its
// whole floor: every point of it lies within the tool radius of a cut at the depth, plunged or
// ramped, at stepovers below and above half the tool; above half, the first ring's sides stay
// clear of the centre line, so the slot along it must be cut from end to end.
TEST_F(RectangularPocket, AWidePocketEnteredAtItsCentreClearsItsWholeFloor) {
  const struct {
    double X, Y, Corner, Stepover;
  } cases[] = {{70, 44, 9, 92}, {64, 30, 6, 75}, {64, 30, 6, 40}};
  for (const auto& c : cases) {
    Set(c.X, c.Y, c.Corner);
    in_.StepoverPercent = c.Stepover;
    in_.CentreMode = true;
    for (const bool plunge : {true, false}) {
      in_.Plunge = plunge;
      const std::string what = std::to_string(c.X) + " by " + std::to_string(c.Y) + " at " +
                               std::to_string(c.Stepover) + (plunge ? " plunge" : " ramp");
      ASSERT_FALSE(Make().Refusal) << what;
      const std::vector<ToolpathRecord> records = Records();
      std::vector<cuts::Span> deep;
      for (const cuts::Span& cut : cuts::FeedSpans(records)) {
        if (std::fabs(cut.Sz + 7) < 1e-9 && std::fabs(cut.Ez + 7) < 1e-9) deep.push_back(cut);
      }
      int uncut = 0;
      double worst = 0, worst_x = 0, worst_y = 0;
      for (int i = 0; i <= 60; ++i) {
        for (int j = 0; j <= 60; ++j) {
          const double x = -c.X / 2 + c.X * i / 60, y = -c.Y / 2 + c.Y * j / 60;
          const double qx = std::fabs(x) - (c.X / 2 - c.Corner);
          const double qy = std::fabs(y) - (c.Y / 2 - c.Corner);
          if (std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) > c.Corner) continue;
          double nearest = 1e300;
          for (const cuts::Span& cut : deep) nearest = std::min(nearest, cut.Distance(x, y));
          if (nearest <= 4 + 1e-6) continue;
          ++uncut;
          if (nearest > worst) worst = nearest, worst_x = x, worst_y = y;
        }
      }
      EXPECT_EQ(uncut, 0) << what << ": " << worst << " from the cut at " << worst_x << ", "
                          << worst_y << "\n"
                          << cuts::Listing(records);
    }
  }
}

TEST_F(RectangularPocket, ASlotIsOneStraightCutWithRoundEndsInItsOutline) {
  Set(8, 88, 4);
  in_.Geometry = true;
  const PocketOutcome out = Make();
  ASSERT_FALSE(out.Refusal);
  for (const ToolpathRecord& record : Records()) {
    EXPECT_NE(record.Code, 2);
    EXPECT_NE(record.Code, 3);
    if (record.Code == 1) {
      EXPECT_EQ(SplitDataFields(record.Data)[1], "0") << record.Data;
    }
  }
  ASSERT_EQ(out.Shape.size(), 8u);
  // The ends are cut round by the tool: radius 4.
  EXPECT_EQ(out.Shape[1], "ARC      0, 40, 0, 4, 0, 90, 1, 6, 9, 1, 0");
}

// Tall and wide, CW and CCW, Plunge and Ramp against their golden files.
TEST_F(RectangularPocket, RecordsMatchTheirGoldenFiles) {
  in_.Geometry = true;
  for (int style = 0; style < 8; ++style) {
    const bool wide = (style & 1) != 0;
    in_.Plunge = (style & 2) != 0;
    in_.Clockwise = (style & 4) != 0;
    if (wide) {
      Set(88, 28, 6);
    } else {
      Set(28, 88, 6);
    }
    const std::string name = std::string("rectangular_") + (wide ? "wide" : "tall") +
                             (in_.Plunge ? "_plunge" : "_ramp") + (in_.Clockwise ? "_cw" : "_ccw") +
                             ".ln$";
    ASSERT_FALSE(Make(name).Refusal);
    const fs::path golden = fs::path(MACHINING_TEST_FOLDER) / "golden" / name;
    if (std::getenv("MARVANE_WRITE_GOLDEN") != nullptr) {
      fs::copy_file(temp_ / name, golden, fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(ReadWhole(temp_ / name), ReadWhole(golden)) << name;
  }
}

// The description record: a tall pocket carries its texts as typed, a wide one their values.
TEST_F(RectangularPocket, TallAndWideDescriptions) {
  in_.XText = "28.00";
  std::string description;
  Make();
  for (const ToolpathRecord& record : Records()) {
    if (record.Code == 33) description = record.Data;
  }
  EXPECT_EQ(description, "28.00 88 6 0 0 1 1 2.0 5 -7 5 50");
  Set(88, 28, 6);
  in_.XText = "88.00";
  in_.Rotation = 0;
  Make();
  for (const ToolpathRecord& record : Records()) {
    if (record.Code == 33) description = record.Data;
  }
  EXPECT_EQ(description, "88 28 0 6 0 0 1 1 2.0 5 -7 5");
}

// Turned 30 degrees about a bottom-left datum: every move is the unturned move turned about the
// datum; the description's centre is not turned.
TEST_F(RectangularPocket, RotationTurnsEveryMoveAboutTheDatum) {
  in_.Datum = 1;
  in_.DatumX = 20;
  in_.DatumY = 10;
  ASSERT_FALSE(Make("plain.ln$").Refusal);
  in_.Rotation = 30;
  ASSERT_FALSE(Make("turned.ln$").Refusal);
  const auto plain = Records("plain.ln$");
  const auto turned = Records("turned.ln$");
  ASSERT_EQ(plain.size(), turned.size());
  const double angle = 30 * std::numbers::pi / 180;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    ASSERT_EQ(plain[i].Code, turned[i].Code);
    if (plain[i].Code == 33) {
      EXPECT_EQ(plain[i].Data.substr(0, 12), turned[i].Data.substr(0, 12));
    }
    if (plain[i].Code != 0 && plain[i].Code != 1) continue;
    const auto p = SplitDataFields(plain[i].Data);
    const auto t = SplitDataFields(turned[i].Data);
    const double x = platform::Val(p[1]) - 20, y = platform::Val(p[2]) - 10;
    EXPECT_NEAR(platform::Val(t[1]), 20 + x * std::cos(angle) - y * std::sin(angle), 1e-6);
    EXPECT_NEAR(platform::Val(t[2]), 10 + x * std::sin(angle) + y * std::cos(angle), 1e-6);
  }
}

// Seeded: no cutting move ends nearer the wall than the tool radius.
TEST_F(RectangularPocket, NoCutComesNearerTheWallThanTheToolRadius) {
  std::mt19937 random(50);
  std::uniform_real_distribution<double> length(8, 120), stepover(5, 100), unit(0, 1);
  for (int trial = 0; trial < 80; ++trial) {
    const double x = length(random), y = length(random);
    const double corner = 4 + unit(random) * (std::min(x, y) / 2 - 4);
    Set(x, y, corner);
    in_.StepoverPercent = stepover(random);
    in_.Plunge = trial % 2 == 0;
    in_.Clockwise = trial % 3 == 0;
    in_.CentreMode = trial % 5 == 0;
    ASSERT_FALSE(Make().Refusal) << x << " " << y << " " << corner;
    const double a = x / 2 - 4, b = y / 2 - 4;
    for (const ToolpathRecord& record : Records()) {
      if (record.Code != 1 && record.Code != 2 && record.Code != 3) continue;
      const auto f = SplitDataFields(record.Data);
      const std::size_t at = record.Code == 1 ? 1 : 2;
      EXPECT_LE(std::fabs(platform::Val(f[at])), a + 1e-6) << trial << " " << record.Data;
      EXPECT_LE(std::fabs(platform::Val(f[at + 1])), b + 1e-6) << trial << " " << record.Data;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
