// The circular standard pocket without its dialog: the checks in their order, the ring and pass
// counts, the records of each entry style against golden files, and the property that no cutting
// move comes nearer the pocket wall than the tool radius.

#include "tessmark/machining/standard_pockets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/number_forms.h"
#include "tessmark/toolpath/record_file.h"
#include "tessmark/toolpath/toolpath_reader.h"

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
  const PocketPasses none = PocketPassesFor(5, 2, 3, 1);
  EXPECT_EQ(none.Count, 1);
  EXPECT_EQ(none.PerPass, 0);
  const PocketPasses two = PocketPassesFor(5, 2, -7, 5);
  EXPECT_EQ(two.Count, 2);
  EXPECT_DOUBLE_EQ(two.PerPass, 5);
}

TEST_F(CircularPocket, FourRingsOfTwoAndAHalf) {
  const PocketOutcome out = Make();
  EXPECT_FALSE(out.Refusal);
  EXPECT_EQ(out.Rings, 4);
  EXPECT_DOUBLE_EQ(out.RingStep, 2.5);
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
