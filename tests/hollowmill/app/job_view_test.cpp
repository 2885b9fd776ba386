/*
 * Runs a JobView against a fake clearing engine with fixed answers and checks the files, flags and
 * drawing that come out. The fixture gives each test its own temporary folder, a boundary of two
 * lines and a fitted view; the test then sets result codes or switches on the engine and job,
 * calls the compute steps, and reads back the exchange files or the arguments the engine wrote
 * down. The steps build on each other: offsets first, then the profile or the pocket, then the
 * region file. The engine and the job live for the whole test, so a later round in a loop also
 * shows that results of the round before are replaced.
 */
#include "hollowmill/app/job_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "hollowmill/app/pocket_exchange_files.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/file_io.h"
#include "tests/hollowmill/app/preview_test_support.h"

namespace marvane::hollowmill {
namespace {

namespace fs = std::filesystem;
using test::FixedWindow;
using test::RecordingDevice;

// Runs anticlockwise from the corner (x0, y0), and the modulo closes the loop back to it.
// Square(2, 2, 6) therefore starts with the edge (2,2)->(8,2), which the path file test looks for
// to tell the direction.
PocketLoop Square(double x0, double y0, double size) {
  const Point2D c[] = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
  PocketLoop loop;
  for (int i = 0; i < 4; ++i) {
    PocketEdge edge;
    edge.start = c[i];
    edge.end = c[(i + 1) % 4];
    loop.edges.push_back(edge);
  }
  return loop;
}

// Only the start is set, since plunges and retracts happen at one place; the end keeps its
// default.
PocketMove Point(PocketMoveKind kind, Point2D p) {
  PocketMove move;
  move.kind = kind;
  move.from = p;
  return move;
}

PocketMove Link(PocketMoveKind kind, Point2D from, Point2D to) {
  PocketMove move;
  move.kind = kind;
  move.from = from;
  move.to = to;
  return move;
}

PocketMove Contour(PocketLoop loop) {
  PocketMove move;
  move.kind = PocketMoveKind::kContour;
  move.loop = std::move(loop);
  return move;
}

// An engine that answers with fixed shapes and writes down what it was asked.
class FakeEngine : public ClearingCalls {
 public:
  // A region is handed out only for a positive code, so zero or a negative code leaves the list as
  // it came in, like a boundary that closes nowhere.
  int RegionsFromCurves(const List<Curve>& curves, const List<Curve>& clamps, double clamp_distance,
                        double tolerance, JobRegionList& out) override {
    curve_count = curves.count();
    clamp_count = clamps.count();
    asked_clamp_distance = clamp_distance;
    asked_tolerance = tolerance;
    if (regions_code > 0) out.plain.push_back({{Square(0, 0, 10)}});
    return regions_code;
  }
  void RegionSetEdgeSide1(JobRegionList&) override { ++side_marks; }
  bool RegionOffset(const JobRegionList& regions, std::size_t index, double distance,
                    JobRegionList& out) override {
    // The distance is noted before either switch is looked at, so vanished and broken offsets are
    // recorded too. Vanishing is a success with nothing added; breaking adds a region and still
    // returns false, so a caller that looks only at the list would take it for good.
    offsets.push_back(distance);
    if (offsets_vanish) return true;
    out.plain.push_back(regions.plain[index]);
    return !offsets_break;
  }
  // The moves are filled in whatever profile_code says, so an empty profile file after a failure
  // can only come from the caller heeding the code.
  int ProfileChains(const JobRegionList&, const JobProfileSettings& job,
                    JobToolPath& path) override {
    lead_length = job.lead_length;
    path.plain.moves = {Point(PocketMoveKind::kPlunge, {0, 0}), Contour(Square(0, 0, 10)),
                        Point(PocketMoveKind::kRetract, {0, 0})};
    return profile_code;
  }
  int PocketSpiral(JobRegionList&, JobPocketSettings& job, JobToolPath& path) override {
    return Clear(1, job, path);
  }
  int PocketOneWay(JobRegionList&, JobPocketSettings& job, JobToolPath& path) override {
    return Clear(2, job, path);
  }
  int PocketZigZag(JobRegionList&, JobPocketSettings& job, JobToolPath& path) override {
    return Clear(3, job, path);
  }
  // Hands out a region even when uncut_code reports failure; the caller has to drop it by the
  // code.
  int UncutRegionsCompute(const JobRegionList&, const JobPocketSettings&,
                          JobRegionList& out) override {
    out.plain.push_back({{Square(1, 1, 1)}});
    return uncut_code;
  }
  std::size_t RegionCount(const JobRegionList& regions) override { return regions.plain.size(); }

  int regions_code = 1;
  int profile_code = 1;
  int pocket_code = 1;
  int uncut_code = 1;
  bool offsets_vanish = false;
  // The offsets come back with part of their loops lost.
  bool offsets_break = false;
  int curve_count = 0;
  int clamp_count = 0;
  int side_marks = 0;
  // Number of the clearing routine last called: 1 spiral, 2 one way, 3 zigzag. It stays 0 while
  // none has been called.
  int strategy = 0;
  double asked_clamp_distance = 0;
  double asked_tolerance = 0;
  double lead_length = 0;
  std::vector<double> offsets;
  JobPocketSettings pocket;

 private:
  // Shared by the three strategies. It keeps a copy of the settings and gives a path holding a
  // plunge, contours, a feed link, a retract and a rapid link, so files and drawing meet each of
  // these kinds. The path is filled even when pocket_code is a failure.
  int Clear(int which, const JobPocketSettings& job, JobToolPath& path) {
    strategy = which;
    pocket = job;
    path.plain.moves = {Point(PocketMoveKind::kPlunge, {2, 2}),
                        Contour(Square(2, 2, 6)),
                        Link(PocketMoveKind::kFeedLink, {2, 2}, {3, 3}),
                        Contour(Square(3, 3, 4)),
                        Point(PocketMoveKind::kRetract, {3, 3}),
                        Link(PocketMoveKind::kRapidLink, {3, 3}, {0, 0})};
    return pocket_code;
  }
};

class JobViewTest : public ::testing::Test {
 protected:
  // The folder is named after the running test so tests do not share files, and is cleared first
  // in case an interrupted run left some behind. It must exist before the job is made, because the
  // job is given its path.
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("job_view_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    job_.emplace(gfx_, window_, ViewRect{0, 0, 400, 300}, folder_, engine_);
    // Two lines spanning a box of 100 x 50, an open outline, which is enough because the fake
    // engine only counts curves. The diagonal of about 112 puts the fixture on the coarser chain
    // tolerance.
    std::vector<CurvePtr> boundary;
    boundary.push_back(CurveNewLine({0, 0}, {100, 0}));
    boundary.push_back(CurveNewLine({100, 0}, {100, 50}));
    job_->SetBoundary(std::move(boundary));
    job_->Fit();
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Read(std::string_view name) const {
    std::string bytes;
    // A true result from the read means an error. The marker keeps a file that is not there apart
    // from one that is there and empty, so comparing with "" also proves that the file was
    // written.
    if (platform::ReadWholeFile(ExchangePath(folder_, name), bytes)) return "(missing)";
    return bytes;
  }
  void Write(std::string_view name, std::string_view bytes) const {
    ASSERT_FALSE(platform::ReplaceFile(ExchangePath(folder_, name), bytes));
  }
  // Offsets, profile and pocket as a dirty recompute runs them.
  void Recompute(PocketStrategy strategy = PocketStrategy::kSpiral) {
    // Radius 3 with allowance 0.5, then step 4 and angle 0.25 for the pocket. The offset runs
    // twice, so one call adds two entries to the engine's offsets when regions are found.
    job_->ComputeOffset(3, 0.5);
    job_->ComputeProfile(3);
    job_->ComputeOffset(3, 0.5);
    job_->ComputePocket(3, 4, strategy, 0.25);
  }

  // Declared first so that it is in force before the other members are built and until they are
  // gone. The job is declared last and so is destroyed before the engine, context and window it
  // was given.
  TolerancesScope tolerances_{1e-5};
  fs::path folder_;
  FakeEngine engine_;
  GfxContext gfx_;
  FixedWindow window_{400, 300};
  // Optional because it can be built only in SetUp, once the folder is known.
  std::optional<JobView> job_;
};

TEST_F(JobViewTest, ChainToleranceFollowsTheBoundarySize) {
  struct Case {
    Point2D end;
    double tolerance;
  };
  // The limit lies at a diagonal of 10: (6, 8) gives exactly 10 and keeps the finer 1e-5, while
  // (6.0006, 8.0008) gives 10.001 and already gets 1e-4.
  const Case cases[] = {
      {{6, 8}, 1e-5}, {{6.0006, 8.0008}, 1e-4}, {{0.1, 0}, 1e-5}, {{60, 80}, 1e-4}};
  for (const Case& c : cases) {
    std::vector<CurvePtr> boundary;
    boundary.push_back(CurveNewLine({0, 0}, c.end));
    job_->SetBoundary(std::move(boundary));
    job_->Fit();
    EXPECT_EQ(job_->ChainTolerance(), c.tolerance) << c.end.x;
  }
  job_->SetBoundary({});
  job_->Fit();  // no curves: an empty box counts as large
  EXPECT_EQ(job_->ChainTolerance(), 1e-4);
  EXPECT_TRUE(job_->Preview().valid());
}

TEST_F(JobViewTest, FitCentresTheBoundaryWhereverItLies) {
  // Drawings of other programs may sit far off the origin, on either side of it.
  const Point2D corners[] = {
      {0, 0}, {99995, 99995}, {150000, 20000}, {-300000, -300000}, {200000, -250000}, {-1e6, 5e5}};
  for (const Point2D corner : corners) {
    std::vector<CurvePtr> boundary;
    // The box is 6 x 8, so its centre lies (3, 4) from the corner. Its height decides the scale,
    // since 8/300 is more than 6/400.
    boundary.push_back(CurveNewLine(corner, corner + Point2D{6, 8}));
    job_->SetBoundary(std::move(boundary));
    job_->Fit();
    const ViewRecord& view = job_->Preview().Record();
    EXPECT_NEAR(view.centre.x, corner.x + 3, 1e-9) << corner.x;
    EXPECT_NEAR(view.centre.y, corner.y + 4, 1e-9) << corner.x;
    // The 8 high box fills the 300 high window with its margin; the width grows with the window.
    EXPECT_NEAR(job_->Preview().Extents().second, 8 * kJobFitMargin, 0.05) << corner.x;
    // A boundary of diagonal 10 chains with the finer tolerance wherever it lies.
    EXPECT_EQ(job_->ChainTolerance(), 1e-5) << corner.x;
  }
}

TEST_F(JobViewTest, OffsetMovesInwardsByRadiusPlusAllowance) {
  std::vector<CurvePtr> clamps;
  clamps.push_back(CurveNewCircle({50, 25}, 3));
  job_->SetClamps(std::move(clamps));
  job_->ComputeOffset(3, 0.5);
  // The engine's counters run on from call to call, so they are checked before the second offset
  // is asked for.
  EXPECT_EQ(engine_.curve_count, 2);
  EXPECT_EQ(engine_.clamp_count, 1);
  EXPECT_EQ(engine_.asked_clamp_distance, 1.5);
  EXPECT_EQ(engine_.asked_tolerance, 1e-4);
  EXPECT_EQ(engine_.side_marks, 1);
  job_->ComputeOffset(3, -5);
  // Negative distances go inwards. The first is -(3 + 0.5) = -3.5. In the second the allowance
  // outweighs the radius, 3 - 5 = -2, and the offset must still go inwards by 2 instead of turning
  // outwards.
  EXPECT_EQ(engine_.offsets, (std::vector<double>{-3.5, -2.0}));
  EXPECT_TRUE(job_->HasToolCentreRegions());
  EXPECT_TRUE(job_->HasBoundaryRegions());
}

TEST_F(JobViewTest, NoRegionsStillReplacesEveryPathFile) {
  // Files of an earlier run must not go out with the new options.
  for (auto name : {kProfileFileName, kEdgeFileName, kPocketFileName}) Write(name, "0, old\r\n");
  engine_.regions_code = -1;
  Recompute();
  EXPECT_FALSE(job_->HasToolCentreRegions());
  EXPECT_FALSE(job_->ToolPath().has_value());
  for (auto name : {kProfileFileName, kEdgeFileName, kPocketFileName}) {
    EXPECT_EQ(Read(name), "") << name;
  }
}

// The tool fits nowhere: nothing is cut, and what the engine leaves uncut is kept and written;
// where it cannot say, the clearing has failed.
TEST_F(JobViewTest, RegionsThatOffsetToNothingLeaveNoToolCentreAndAreUncut) {
  engine_.offsets_vanish = true;
  // Both rounds use the same job, so the second also shows that the uncut regions kept in the
  // first are dropped and that the region file they filled is emptied.
  for (const int uncut : {1, 0}) {
    SCOPED_TRACE(uncut);
    engine_.uncut_code = uncut;
    Recompute();
    EXPECT_TRUE(job_->HasBoundaryRegions());
    EXPECT_FALSE(job_->HasToolCentreRegions());
    EXPECT_EQ(Read(kPocketFileName), "");
    EXPECT_EQ(job_->UncutRegions().has_value(), uncut == 1);
    EXPECT_EQ(job_->ClearingFailed(), uncut == 0);
    job_->WriteRegionFile();
    // The uncut square is written as four edges of 43 bytes each, line end included: 4 * 43 = 172.
    EXPECT_EQ(Read(kRegionFileName).size(), uncut == 1 ? 172u : 0u);
  }
}

TEST_F(JobViewTest, PathFilesFollowClimbAndOut) {
  struct Case {
    bool out;
    bool climb;
    bool pocket_reversed;
  };
  // The clearing path is turned round when Out and Climb are equal, and runs as made when they
  // differ.
  const Case cases[] = {
      {true, false, false}, {true, true, true}, {false, true, false}, {false, false, true}};
  for (const Case& c : cases) {
    job_->SetOut(c.out);
    job_->SetClimb(c.climb);
    Recompute();
    const std::string pocket = Read(kPocketFileName);
    const std::string profile = Read(kProfileFileName);
    const std::string edge = Read(kEdgeFileName);
    // The first contour edge of the clearing path runs (2,2)->(8,2) as made.
    const bool forward =
        pocket.find("1, 2.000000, 2.000000, 8.000000, 2.000000") != std::string::npos;
    EXPECT_EQ(!forward, c.pocket_reversed) << c.out << c.climb << "\n" << pocket;
    // Coordinates here are written with six decimals and end in 0, so "4, " can match only the
    // kind at the start of a line, that of a plunge. The clearing path's plunge is written only
    // with Out on.
    EXPECT_EQ(pocket.find("4, ") != std::string::npos, c.out) << pocket;
    // Profile and edge files never plunge and turn with Climb alone.
    EXPECT_EQ(profile, edge);
    EXPECT_EQ(profile.find("4, "), std::string::npos);
    const bool profile_forward =
        profile.find("1, 0.000000, 0.000000, 10.000000, 0.000000") != std::string::npos;
    EXPECT_EQ(!profile_forward, c.climb) << profile;
    // The engine's profile path holds a plunge and a retract at the origin; the retract is still
    // written although the plunge is not.
    EXPECT_NE(profile.find("5, 0.000000, 0.000000"), std::string::npos);
  }
}

TEST_F(JobViewTest, PocketSettingsReachTheStrategy) {
  job_->SetOverCut(true);
  job_->SetClimb(true);
  Recompute(PocketStrategy::kZigZag);
  EXPECT_EQ(engine_.strategy, 3);
  EXPECT_EQ(engine_.pocket.step, 4);
  EXPECT_EQ(engine_.pocket.tool_radius, 3);
  EXPECT_EQ(engine_.pocket.angle, 0.25);
  EXPECT_TRUE(engine_.pocket.overcut);
  // Out was never set here, so this also pins its default as on.
  EXPECT_TRUE(engine_.pocket.out);
  EXPECT_TRUE(engine_.pocket.climb);
  EXPECT_DOUBLE_EQ(engine_.lead_length, 0.6);
  Recompute(PocketStrategy::kUnidirectional);
  EXPECT_EQ(engine_.strategy, 2);
}

TEST_F(JobViewTest, FailedComputationsGiveEmptyFiles) {
  // The engine still fills both paths, so the files come out empty because of the codes and not
  // for want of moves.
  engine_.profile_code = -4;
  engine_.pocket_code = 0;
  Recompute();
  EXPECT_EQ(Read(kProfileFileName), "");
  EXPECT_EQ(Read(kEdgeFileName), "");
  EXPECT_EQ(Read(kPocketFileName), "");
  EXPECT_FALSE(job_->ToolPath().has_value());
}

// Only a clearing that could not make its passes or copies is a breakdown; the codes for nothing
// to clear leave an empty pocket file that tells the truth.
TEST_F(JobViewTest, OnlyABrokenDownClearingCountsAsFailed) {
  const struct {
    int code;
    bool failed;
  } cases[] = {{1, false}, {0, true}, {-1, false}, {-2, false}, {-4, true}, {-5, false}};
  // Failing and harmless codes alternate on one job, so a failure flag left standing from the code
  // before would show: 0 sets it and -1 must clear it.
  for (const auto& c : cases) {
    engine_.pocket_code = c.code;
    Recompute();
    EXPECT_EQ(job_->ClearingFailed(), c.failed) << c.code;
    EXPECT_EQ(job_->ToolPath().has_value(), c.code == 1) << c.code;
  }
}

// Tool-centre regions that lost part of their loops would leave part of the pocket uncut while
// the strategy reports success: no profile, edge or clearing pass is cut from them, and the job
// fails.
TEST_F(JobViewTest, AnOffsetThatBreaksDownFailsTheClearingAndWritesNoPasses) {
  for (auto name : {kProfileFileName, kEdgeFileName, kPocketFileName}) Write(name, "0, old\r\n");
  // The engine hands out a region along with the failure, and the strategies would succeed if
  // called. The strategy staying 0 shows that the clearing was never started.
  engine_.offsets_break = true;
  Recompute();
  EXPECT_TRUE(job_->ClearingFailed());
  EXPECT_FALSE(job_->ToolPath().has_value());
  EXPECT_EQ(engine_.strategy, 0);
  for (auto name : {kProfileFileName, kEdgeFileName, kPocketFileName}) {
    EXPECT_EQ(Read(name), "") << name;
  }
  engine_.offsets_break = false;
  Recompute();
  EXPECT_FALSE(job_->ClearingFailed());
  EXPECT_TRUE(job_->ToolPath().has_value());
  EXPECT_NE(Read(kProfileFileName), "");
}

TEST_F(JobViewTest, RegionFileFollowsTheUncutRegionsWhileShown) {
  Recompute();
  job_->WriteRegionFile();
  EXPECT_EQ(Read(kRegionFileName),
            "1, 1.000000, 1.000000, 2.000000, 1.000000\r\n"
            "1, 2.000000, 1.000000, 2.000000, 2.000000\r\n"
            "1, 2.000000, 2.000000, 1.000000, 2.000000\r\n"
            "1, 1.000000, 2.000000, 1.000000, 1.000000\r\n");
  // A discarded uncut list empties the file instead of leaving the older regions.
  engine_.uncut_code = 0;
  // The pocket is recomputed alone, on the tool-centre regions left by the last offset.
  job_->ComputePocket(3, 4, PocketStrategy::kSpiral, 0);
  EXPECT_FALSE(job_->UncutRegions().has_value());
  job_->WriteRegionFile();
  EXPECT_EQ(Read(kRegionFileName), "");
  // Not shown: the file is left alone.
  Write(kRegionFileName, "kept");
  job_->SetShowUncut(false);
  // The engine has uncut regions to give again, so the kept text shows that the switch alone holds
  // the file back.
  engine_.uncut_code = 1;
  job_->ComputePocket(3, 4, PocketStrategy::kSpiral, 0);
  job_->WriteRegionFile();
  EXPECT_EQ(Read(kRegionFileName), "kept");
}

TEST_F(JobViewTest, SwathAndDrawStyleFollowTheComputations) {
  job_->ComputeOffset(3, 0.5);
  job_->ComputeProfile(3);
  EXPECT_EQ(job_->SwathWidth(), 0.0);
  EXPECT_EQ(job_->DrawStyle(), kJobStylePath);
  job_->ComputePocket(3, 4, PocketStrategy::kSpiral, 0);
  // The swath is the tool's diameter, 2 * 3. It is set by the pocket step, being 0 after the
  // profile, and goes back to 0 when the pocket is computed with solid drawing off.
  EXPECT_EQ(job_->SwathWidth(), 6.0);
  EXPECT_EQ(job_->DrawStyle(), kJobStylePath);
  job_->SetShowSolid(false);
  job_->ComputePocket(3, 4, PocketStrategy::kSpiral, 0);
  EXPECT_EQ(job_->SwathWidth(), 0.0);
}

// Pens of the lines one redraw draws, by colour and style.
struct PenUse {
  bool thick_grey = false;
  bool cyan = false;
  bool lime = false;
  bool dashed_grey = false;
  bool red = false;
  bool maroon = false;
};

PenUse PensOf(const RecordingDevice& device) {
  PenUse use;
  for (const GfxPen& pen : device.lines) {
    // A colour outside the palette gives the index one past its end, which must match none of the
    // colours tested below.
    const int index = static_cast<int>(
        std::find(kGfxPalette.begin(), kGfxPalette.end(), pen.colour) - kGfxPalette.begin());
    // Grey serves two purposes, so colour alone is not enough: a wide unbroken pen is the band of
    // a solid path, a dashed one marks rapids. A thin unbroken grey line counts as neither.
    if (index == kGfxGrey && pen.width > 0 && !pen.dashed) use.thick_grey = true;
    if (index == kGfxCyan) use.cyan = true;
    if (index == kGfxLime) use.lime = true;
    if (index == kGfxGrey && pen.dashed) use.dashed_grey = true;
    if (index == kGfxRed) use.red = true;
    if (index == kGfxMaroon) use.maroon = true;
  }
  return use;
}

TEST_F(JobViewTest, SolidPathsAreBandsAndThinPathsShowRapids) {
  struct Case {
    bool show_solid;
    double radius;
    bool thick;
  };
  // The 100 wide boundary spans about 360 of the window's 400 pixels: 3.6 * 2 r pixels.
  const Case cases[] = {{true, 3, true}, {false, 3, false}, {true, 0.1, false}};
  for (const Case& c : cases) {
    // Set before the pocket is computed, because that step fixes the swath width the redraw uses.
    job_->SetShowSolid(c.show_solid);
    job_->ComputeOffset(c.radius, 0);
    job_->ComputePocket(c.radius, 1, PocketStrategy::kSpiral, 0);
    RecordingDevice device;
    job_->Redraw(&device);
    const PenUse use = PensOf(device);
    EXPECT_TRUE(use.red);
    EXPECT_TRUE(use.maroon);
    EXPECT_EQ(use.thick_grey, c.thick) << c.radius;
    EXPECT_EQ(use.cyan, c.thick);
    EXPECT_EQ(use.lime, !c.thick);
    EXPECT_EQ(use.dashed_grey, !c.thick);
  }
  // Each device lived only for its round of the loop, so the context must not hold on to one after
  // Redraw returns.
  EXPECT_EQ(gfx_.HasDevice(), false);
}

}  // namespace
}  // namespace marvane::hollowmill
