// Every operation that cuts along a chained full circle, on circles chained either way round and
// started at different angles: the side the tool runs on, the radius it runs at and the way it
// turns, read from the records the real driver and writer leave.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tessmark/machining/dozovire_pages.h"
#include "tessmark/machining/hand_rough_operation.h"
#include "tessmark/machining/old_pocket.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/machining/standard_pockets.h"
#include "tessmark/machining/thread_milling.h"
#include "tessmark/toolpath/auto_layout.h"
#include "tessmark/toolpath/machining_driver.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tests/tessmark/machining/toolpath_cuts.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using cuts::ArcMove;
using cuts::ArcsAbout;
using cuts::Fields;
using cuts::Listing;

// A circle as a chain temp file: its centre, radius, the angle the chain starts at and the way
// round it was chained.
struct Circle {
  double Cx = 50, Cy = 30, R = 10;
  double Start = 0;
  bool Clockwise = false;
};

std::string Number(double v) {
  std::ostringstream out;
  out.precision(15);
  out << v;
  return out.str();
}

std::string ChainRecords(const Circle& c) {
  const double sx = c.Cx + c.R * std::cos(c.Start * M_PI / 180);
  const double sy = c.Cy + c.R * std::sin(c.Start * M_PI / 180);
  const std::string point = Number(sx) + "," + Number(sy);
  const std::string centre = Number(c.Cx) + "," + Number(c.Cy);
  const std::string angles =
      c.Clockwise ? Number(-c.R) + "," + Number(c.Start + 360) + "," + Number(c.Start)
                  : Number(c.R) + "," + Number(c.Start) + "," + Number(c.Start + 360);
  return "9," + point + ",0,1\r\n2," + point + "," + centre + ",0," + angles + ",1\r\n";
}

class FullCircle : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = fs::temp_directory_path() /
            ("full_circle_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    frame_.Panel = {"2", "5", "300", "1000"};
    frame_.SafetyText = "2";
    frame_.ZFeedRate = 100;
  }
  void TearDown() override { fs::remove_all(temp_); }

  void WriteChain(int slot, const std::string& records) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.CM$", slot);
    std::ofstream(temp_ / name, std::ios::binary) << records;
  }
  void Fresh(MachiningSession& session) {
    session.TempFolder = temp_;
    session.ToolpathFile = temp_ / "Job.pst";
  }
  std::vector<ToolpathRecord> Records(const MachiningSession& session) {
    const ToolpathReadResult read = ReadToolpathFile(session.RecordFilePath());
    EXPECT_TRUE(read.Ok()) << read.Error;
    return read.Records;
  }
  // The cut along the circle: every arc about its centre at the radius given, and every full
  // turn of it (the contour; a raster's links along the wall may run either way) of the code
  // given.
  struct Expected {
    double Cx, Cy, Radius;
    int Code;
  };
  static void ExpectCircleCut(const std::vector<ToolpathRecord>& records, const Expected& e,
                              const std::string& what, bool turns_wanted = true) {
    const std::vector<ArcMove> arcs = ArcsAbout(records, e.Cx, e.Cy);
    int turns = 0;
    for (const ArcMove& arc : arcs) {
      EXPECT_NEAR(arc.Radius(), e.Radius, 1e-6) << what << "\n" << Listing(records);
      if (!arc.FullCircle()) continue;
      ++turns;
      EXPECT_EQ(arc.Code, e.Code) << what << "\n" << Listing(records);
    }
    EXPECT_EQ(turns > 0, turns_wanted) << what << "\n" << Listing(records);
  }
  static std::string Describe(bool chained_clockwise, double start) {
    return std::string(chained_clockwise ? "chained cw" : "chained ccw") + " from " + Number(start);
  }
  static std::string Describe(CutDirection direction) {
    return direction == CutDirection::kClimb ? " climb" : " conventional";
  }
  // A closed polygon chain through the corners, in their order or reversed.
  static std::string Polygon(std::vector<std::pair<double, double>> corners, bool reversed) {
    if (reversed) std::reverse(corners.begin() + 1, corners.end());
    std::string records =
        "9," + Number(corners[0].first) + "," + Number(corners[0].second) + ",0,1\r\n";
    corners.push_back(corners.front());
    for (std::size_t i = 1; i < corners.size(); ++i)
      records += "1," + Number(corners[i].first) + "," + Number(corners[i].second) + ",0,1\r\n";
    return records;
  }
  // The old-style pocket with a tool of 6, depth -10 in pecks of 3, Climb or Conventional with
  // Auto Select, as the dialog's Ok runs it.
  void RunRough(MachiningSession& session, CutDirection direction, const std::string& comment) {
    RoughFields fields;
    fields.Data = {"10", "2", "-10", "3", comment, "0", "0", "0", "0", "70", "0"};
    fields.Direction = direction;
    fields.Entry = EntryStyle::kNone;
    FrameInputs frame = frame_;
    frame.Panel.Diameter = "6";
    ASSERT_FALSE(FillRoughOperation(fields, frame, session).Refusal);
    RunRoughOperation(fields, session);
  }
  fs::path temp_;
  FrameInputs frame_;
};

TEST_F(FullCircle, ThreadMillingRunsInsideOrOutsideTheWayChosen) {
  for (const bool chained_clockwise : {false, true}) {
    for (const double start : {0.0, 90.0, 217.5}) {
      for (const bool internal : {true, false}) {
        for (const bool clockwise : {false, true}) {
          const Circle circle{50, 30, 10, start, chained_clockwise};
          WriteChain(1, ChainRecords(circle));
          ThreadFields fields;
          fields.Data = {"10", "5", "-10", "1.3", "thread", "0", "0", "0", "0"};
          fields.EntryRadius = false;
          fields.Internal = internal;
          fields.Clockwise = clockwise;
          MachiningSession session;
          Fresh(session);
          const ProfileFill fill = FillThreadOperation(fields, frame_, session);
          ASSERT_FALSE(fill.Refusal);
          RunThreadOperation(fields, "1.3", session);
          const std::vector<ToolpathRecord> records = Records(session);
          const std::string what = std::string(chained_clockwise ? "chained cw" : "chained ccw") +
                                   " from " + Number(start) +
                                   (internal ? " internal" : " external") +
                                   (clockwise ? " cw" : " ccw") + "\n" + Listing(records);
          const double radius = internal ? 7.5 : 12.5;
          const int code = clockwise ? 2 : 3;
          int thread_records = 0;
          for (const ToolpathRecord& r : records) {
            if (r.Code != ToolpathCode::kThreadCircle) continue;
            ++thread_records;
            const std::vector<double> v = Fields(r);
            ASSERT_EQ(v.size(), 8u) << what;
            EXPECT_NEAR(v[1], 50, 1e-9) << what;
            EXPECT_NEAR(v[2], 30, 1e-9) << what;
            EXPECT_NEAR(v[4], radius, 1e-6) << what;
            EXPECT_EQ(v[6], internal ? 1 : 2) << what;
            EXPECT_EQ(v[7], code) << what;
          }
          EXPECT_EQ(thread_records, 1) << what;
          const std::vector<ArcMove> arcs = ArcsAbout(records, 50, 30);
          ASSERT_FALSE(arcs.empty()) << what;
          for (const ArcMove& arc : arcs) {
            EXPECT_EQ(arc.Code, code) << what;
            EXPECT_NEAR(arc.Radius(), radius, 1e-6) << what;
          }
          // The plunge goes down on the circle the cutter runs on, nowhere else.
          for (const ToolpathRecord& r : records) {
            if (r.Code != ToolpathCode::kFeed) continue;
            const std::vector<double> v = Fields(r);
            EXPECT_NEAR(std::hypot(v[1] - 50, v[2] - 30), radius, 1e-6) << what;
          }
        }
      }
    }
  }
}

// Profile milling keeps the chain's own direction: the tool runs on the side chosen of the way
// the circle was chained, inside when that is the circle's inside.
TEST_F(FullCircle, ProfileMillingTakesTheSideOfTheChainedDirection) {
  for (const bool chained_clockwise : {false, true}) {
    for (const double start : {0.0, 90.0, 217.5}) {
      for (const Compensation side : {Compensation::kLeft, Compensation::kRight}) {
        WriteChain(1, ChainRecords({50, 30, 10, start, chained_clockwise}));
        ProfileFields fields;
        fields.Data = {"10", "5", "-4", "0", "mill", "0", "0", "0", "0"};
        fields.Comp = side;
        fields.Entry = EntryStyle::kRadius;
        MachiningSession session;
        Fresh(session);
        ASSERT_FALSE(FillProfileOperation(fields, frame_, session).Refusal);
        RunProfileOperation(fields, session);
        const std::vector<ToolpathRecord> records = Records(session);
        const bool inside = (side == Compensation::kLeft) != chained_clockwise;
        ExpectCircleCut(records, {50, 30, inside ? 7.5 : 12.5, chained_clockwise ? 2 : 3},
                        Describe(chained_clockwise, start) +
                            (side == Compensation::kLeft ? " left" : " right"));
      }
    }
  }
}

// Hand rough cuts without compensation: the tool centre runs on the circle itself, the way it
// was chained.
TEST_F(FullCircle, HandRoughRunsOnTheCircleTheWayItWasChained) {
  for (const bool chained_clockwise : {false, true}) {
    for (const double start : {0.0, 90.0, 217.5}) {
      WriteChain(1, ChainRecords({50, 30, 10, start, chained_clockwise}));
      HandFields fields;
      fields.Data = {"10", "5", "-4", "0", "hand", "0"};
      MachiningSession session;
      Fresh(session);
      FillHandOperation(fields, frame_, session);
      RunHandOperation(session);
      ExpectCircleCut(Records(session), {50, 30, 10, chained_clockwise ? 2 : 3},
                      Describe(chained_clockwise, start));
    }
  }
}

// The DozoVire Taper page offsets like profile milling, to the side chosen of the chained
// direction.
TEST_F(FullCircle, DozoVireTaperTakesTheSideOfTheChainedDirection) {
  for (const bool chained_clockwise : {false, true}) {
    for (const double start : {0.0, 217.5}) {
      for (const Compensation side : {Compensation::kLeft, Compensation::kRight}) {
        WriteChain(1, ChainRecords({50, 30, 10, start, chained_clockwise}));
        DozoVireFields fields;
        fields.Data[DozoField::kClearance] = "10";
        fields.Data[DozoField::kRapid] = "5";
        fields.Data[DozoField::kSecond] = "-4";
        fields.Profile = side;
        MachiningSession session;
        Fresh(session);
        const DozoVireFill fill =
            FillDozoVireOperation(DozoVirePage::kTaper, fields, frame_, session);
        ASSERT_FALSE(fill.Refusal);
        MachiningDriver(session).MachineChains();
        const bool inside = (side == Compensation::kLeft) != chained_clockwise;
        ExpectCircleCut(Records(session), {50, 30, inside ? 7.5 : 12.5, chained_clockwise ? 2 : 3},
                        Describe(chained_clockwise, start) +
                            (side == Compensation::kLeft ? " left" : " right"));
      }
    }
  }
}

// A circle alone is the pocket: its contour runs inside at the tool radius, anticlockwise for
// climb cutting and clockwise for conventional, and no cut leaves the circle less the tool.
TEST_F(FullCircle, OldStylePocketClearsInsideACircleBoundary) {
  for (const bool chained_clockwise : {false, true}) {
    for (const double start : {0.0, 90.0, 217.5}) {
      for (const CutDirection direction : {CutDirection::kClimb, CutDirection::kConventional}) {
        WriteChain(1, ChainRecords({50, 30, 20, start, chained_clockwise}));
        MachiningSession session;
        Fresh(session);
        RunRough(session, direction, "Ø40 pocket");
        const std::vector<ToolpathRecord> records = Records(session);
        const std::string what = Describe(chained_clockwise, start) + Describe(direction);
        ExpectCircleCut(records, {50, 30, 17, direction == CutDirection::kClimb ? 3 : 2}, what);
        const double reach = cuts::LeastClearance(
            records, [](double x, double y) { return 17 - std::hypot(x - 50, y - 30); });
        EXPECT_GE(reach, -1e-6) << what << "\n" << Listing(records);
      }
    }
  }
}

// The plate: a 100 x 60 outline with a circle island of radius 10 and a 15 x 10 rectangle island,
// each chained either way. The outline is the first chain. Islands are followed outside at the
// tool radius, and, when every chain gets its contour, contoured the opposite way to the
// outline; no cut comes nearer an island or the outline than the tool radius.
TEST_F(FullCircle, OldStylePocketKeepsOffCircleIslands) {
  for (const int all_chains : {0, 1})
    for (const bool circle_clockwise : {false, true}) {
      for (const bool rectangle_clockwise : {false, true}) {
        for (const double start : {0.0, 135.0}) {
          for (const CutDirection direction : {CutDirection::kClimb, CutDirection::kConventional}) {
            WriteChain(1, Polygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, false));
            WriteChain(2, ChainRecords({30, 30, 10, start, circle_clockwise}));
            WriteChain(3, Polygon({{60, 25}, {75, 25}, {75, 35}, {60, 35}}, rectangle_clockwise));
            MachiningSession session;
            Fresh(session);
            session.Options.PocketAllChains = all_chains;
            RunRough(session, direction, "plate");
            const std::vector<ToolpathRecord> records = Records(session);
            const std::string what = Describe(circle_clockwise, start) + Describe(direction) +
                                     (rectangle_clockwise ? " rectangle cw" : " rectangle ccw") +
                                     (all_chains ? " all chains" : "");
            ExpectCircleCut(records, {30, 30, 13, direction == CutDirection::kClimb ? 2 : 3}, what,
                            all_chains != 0);
            const double clearance = cuts::LeastClearance(records, [](double x, double y) {
              const double outline = -cuts::BoxDistance(x, y, 0, 0, 100, 60) - 3;
              const double circle = std::hypot(x - 30, y - 30) - 13;
              const double rectangle = cuts::BoxDistance(x, y, 60, 25, 75, 35) - 3;
              return std::min({outline, circle, rectangle});
            });
            EXPECT_GE(clearance, -1e-6) << what << "\n" << Listing(records);
          }
        }
      }
    }
}

// The circular standard pocket cuts its own full circles: clockwise ones for CW, anticlockwise
// ones for CCW, the last ring at the pocket radius less the tool radius.
TEST_F(FullCircle, CircularStandardPocketTurnsTheWayChosen) {
  for (const bool clockwise : {false, true}) {
    for (const bool arcs_only : {false, true}) {
      CircularPocketInput in;
      in.PocketDiameter = 40;
      in.DatumX = 50;
      in.DatumY = 30;
      in.StepoverPercent = 50;
      in.Clearance = 10;
      in.Rapid = 5;
      in.Depth = -4;
      in.Clockwise = clockwise;
      in.ArcsOnly = arcs_only;
      PocketToolPanel panel;
      panel.ToolNumber = "2";
      panel.Diameter = "6";
      panel.FeedRate = "300";
      panel.SafetyDistance = 2;
      MachiningSession session;
      Fresh(session);
      RecordFile file;
      ASSERT_TRUE(file.Open(session.RecordFilePath()));
      PocketRecordWriter writer(file);
      ASSERT_FALSE(MakeCircularPocket(in, {}, panel, writer).Refusal);
      ASSERT_TRUE(file.Close());
      const std::vector<ToolpathRecord> records = Records(session);
      const std::string what = std::string(clockwise ? "cw" : "ccw") + (arcs_only ? " arcs" : "");
      std::vector<ArcMove> arcs = ArcsAbout(records, 50, 30);
      ASSERT_FALSE(arcs.empty()) << what;
      double largest = 0;
      for (const ArcMove& arc : arcs) {
        EXPECT_EQ(arc.Code, clockwise ? 2 : 3) << what;
        largest = std::max(largest, arc.Radius());
      }
      EXPECT_NEAR(largest, 17, 1e-9) << what;
    }
  }
}


// A thread milled in the plate's Ø20 hole with a Ø5 tool, laid out 2 x 3 by Auto Layout: every
// copy cuts its own hole at radius 7.5 clockwise about the centre moved with it, and the thread
// circle records (31 and its end, 30) stay out of the copies.
TEST_F(FullCircle, AutoLayoutRepeatsAThreadInEveryCopyWithoutItsCircleRecords) {
  WriteChain(1, ChainRecords({30, 30, 10, 90, true}));
  ThreadFields fields;
  fields.Data = {"10", "5", "-10", "1.3", "thread", "0", "0", "0", "0"};
  fields.Internal = true;
  fields.Clockwise = true;
  MachiningSession session;
  Fresh(session);
  ASSERT_FALSE(FillThreadOperation(fields, frame_, session).Refusal);
  RunThreadOperation(fields, "1.3", session);
  std::ifstream in(session.RecordFilePath(), std::ios::binary);
  std::ostringstream input;
  input << in.rdbuf();

  LayoutValues values;
  values.StepX = 40;
  values.StepY = 30;
  values.CountX = 2;
  values.CountY = 3;
  LayoutMemory memory;
  LayoutCanvas canvas;
  const LayoutBuild build =
      BuildLayoutRecords(input.str(), values, {22.5, 37.5, 22.5, 37.5}, memory, canvas);
  ASSERT_TRUE(build.Error.empty()) << build.Error;
  std::ofstream(temp_ / "Layout.pst", std::ios::binary) << build.Text;
  const ToolpathReadResult read = ReadToolpathFile(temp_ / "Layout.pst");
  ASSERT_TRUE(read.Ok()) << read.Error;
  const std::string listing = Listing(read.Records);
  for (const ToolpathRecord& r : read.Records) {
    EXPECT_NE(r.Code, ToolpathCode::kThreadCircle) << listing;
    EXPECT_NE(r.Code, ToolpathCode::kThreadCircleEnd) << listing;
  }
  std::vector<std::pair<double, double>> centres;
  for (const double y : {30.0, 60.0, 90.0}) {
    for (const double x : {30.0, 70.0}) centres.emplace_back(x, y);
  }
  for (const auto& [cx, cy] : centres) {
    const std::vector<ArcMove> arcs = ArcsAbout(read.Records, cx, cy);
    int turns = 0;
    for (const ArcMove& arc : arcs) {
      EXPECT_EQ(arc.Code, 2) << cx << " " << cy << "\n" << listing;
      EXPECT_NEAR(arc.Radius(), 7.5, 1e-6) << cx << " " << cy << "\n" << listing;
      if (arc.FullCircle()) ++turns;
    }
    EXPECT_EQ(turns, 1) << cx << " " << cy << "\n" << listing;
  }
  // Every cut stays inside a copy's hole, no nearer its wall than the tool's radius.
  const double least = cuts::LeastClearance(read.Records, [&centres](double x, double y) {
    double nearest = 1e300;
    for (const auto& [cx, cy] : centres) nearest = std::min(nearest, std::hypot(x - cx, y - cy));
    return 7.5 - nearest;
  });
  EXPECT_GE(least, -1e-6) << listing;
}
}  // namespace
}  // namespace marvane::tessmark
