/*
 * Runs OffsetChain in taper mode on small closed chains and checks both the offset geometry and
 * the corner trail file it writes. The fixture supplies a context whose angle and depth give a
 * taper offset of 2, and the tests read the trail file back as text. TaperMode goes in as a
 * request and comes out as a result: it stays true when trails were written and is false after a
 * vanished arc, a cancel or a failed write.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tessmark/toolpath/corner_trails.h"
#include "tessmark/toolpath/offset_chain.h"
#include "tests/tessmark/toolpath/offset_chain_support.h"

namespace marvane::tessmark {
namespace {

using namespace offset_test;

// The distance passed in when the tool diameter is zero. It lies far below the 1e-9 tolerances, so
// the checked coordinates show the taper's offset alone.
constexpr double kNudge = 3.17e-12;

class TaperOffsetTest : public ::testing::Test {
 protected:
  // The process id and test name keep tests running at the same time out of each other's folders.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("taper_offset_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // This assignment replaces the whole context, so it has to come before the settings below.
    context_ = Context(CornerCode::kSharp);
    context_.Params[OperationParams::kToolDiameter] = 0;
    context_.Params[OperationParams::kDepth] = -2;
    context_.TaperMode = true;
    context_.TaperAngle = 45;
    context_.TrailMinimumAngle = 10;
    context_.TrailFile = folder_ / kCornerTrailFileName;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Binary mode keeps the CR LF pairs for exact comparison. A file that can't be opened also gives
  // an empty string, so absence is tested with exists() instead.
  std::string Trails() const {
    std::ifstream in(context_.TrailFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
  OffsetContext context_;
};

TEST_F(TaperOffsetTest, TheDistanceComesFromTheAngleAndTheDepth) {
  ChainArray chain = Square(10);
  double d = kNudge;
  OffsetChain(chain, d, context_);
  EXPECT_NEAR(d, 2, 1e-12);  // tan 45 x |0 - (-2)|
  ASSERT_EQ(chain.Count, 5);
  EXPECT_NEAR(chain[2].D[1], 2, 1e-9);
  EXPECT_NEAR(chain[2].D[2], 2, 1e-9);
  EXPECT_TRUE(context_.TaperMode);
  EXPECT_EQ(context_.TaperPassState, 0);
  EXPECT_TRUE(std::filesystem::exists(context_.TrailFile));
}

// The square's four corners, three joined in the walk and the closing one last.
TEST_F(TaperOffsetTest, SquareCornersTable) {
  // A record is a point count followed by that many points. The 90 degree corners fall short of a
  // minimum of 100 and give 0. With follow 0 the trail goes from the old corner to the offset
  // corner at Z 0, then down to -2; with follow 1 it slopes there directly, saving a point.
  const struct {
    double minimum_angle;
    int follow;
    std::string expected;
  } cases[] = {
      {100, 0, "0\r\n0\r\n0\r\n0\r\n0\r\n"},
      {10, 0,
       "0\r\n"
       "3\r\n 10, 0, 0\r\n 8, 2, 0\r\n 8, 2,-2\r\n"
       "3\r\n 10, 10, 0\r\n 8, 8, 0\r\n 8, 8,-2\r\n"
       "3\r\n 0, 10, 0\r\n 2, 8, 0\r\n 2, 8,-2\r\n"
       "3\r\n 0, 0, 0\r\n 2, 2, 0\r\n 2, 2,-2\r\n"},
      {10, 1,
       "0\r\n"
       "2\r\n 10, 0, 0\r\n 8, 2,-2\r\n"
       "2\r\n 10, 10, 0\r\n 8, 8,-2\r\n"
       "2\r\n 0, 10, 0\r\n 2, 8,-2\r\n"
       "2\r\n 0, 0, 0\r\n 2, 2,-2\r\n"},
  };
  for (const auto& c : cases) {
    ChainArray chain = Square(10);
    // The context is shared by the rounds and OffsetChain can clear this flag, so it is set again.
    context_.TaperMode = true;
    context_.TrailMinimumAngle = c.minimum_angle;
    context_.TrailFollowCorner = c.follow;
    double d = kNudge;
    OffsetChain(chain, d, context_);
    EXPECT_EQ(Trails(), c.expected) << c.minimum_angle << " " << c.follow;
  }
}

// Ends of radius 5 shrink to 3 and survive, so all five elements remain.
TEST_F(TaperOffsetTest, ASlotOfTangentEndsHasPlainCorners) {
  ChainArray chain = Slot(10, 5);
  double d = kNudge;
  OffsetChain(chain, d, context_);
  ASSERT_EQ(chain.Count, 5);
  EXPECT_EQ(Trails(), "0\r\n0\r\n0\r\n0\r\n0\r\n");
  EXPECT_TRUE(context_.TaperMode);
}

TEST_F(TaperOffsetTest, AToolDiameterIsOffsetFirstThenTheTaper) {
  context_.Params[OperationParams::kToolDiameter] = 2;
  ChainArray chain = Square(10);
  double d = 1;
  OffsetChain(chain, d, context_);
  // 1 for the tool, then 2 for the taper.
  ASSERT_EQ(chain.Count, 5);
  EXPECT_NEAR(chain[2].D[1], 3, 1e-9);
  EXPECT_NEAR(chain[2].D[2], 3, 1e-9);
  EXPECT_NEAR(chain[2].D[4], 7, 1e-9);
  // The two passes must hand the context back with the caller's diameter and a pass state of 0.
  EXPECT_EQ(context_.Params[OperationParams::kToolDiameter], 2);
  EXPECT_TRUE(context_.TaperMode);
  EXPECT_EQ(context_.TaperPassState, 0);
  // The trails lead to the corners of the square the tool's offset left.
  EXPECT_NE(Trails().find("3\r\n 9, 1, 0\r\n 7, 3, 0\r\n 7, 3,-2\r\n"), std::string::npos);
}

TEST_F(TaperOffsetTest, AVanishedArcTurnsTheTrailsOff) {
  // A radius of 1 can't shrink by 2, so the end arcs disappear.
  ChainArray chain = Slot(10, 1);  // ends of radius 1, offset by 2
  double d = kNudge;
  OffsetChain(chain, d, context_);
  EXPECT_FALSE(context_.TaperMode);
  EXPECT_FALSE(std::filesystem::exists(context_.TrailFile));
}

TEST_F(TaperOffsetTest, ACancelLeavesNoTrails) {
  context_.AbortRequested = [] { return true; };
  ChainArray chain = Square(10);
  double d = kNudge;
  OffsetChain(chain, d, context_);
  EXPECT_EQ(context_.StopCode, kStopCodeCancelled);
  EXPECT_FALSE(context_.TaperMode);
  EXPECT_FALSE(std::filesystem::exists(context_.TrailFile));
}

TEST_F(TaperOffsetTest, ATrailFileThatCannotBeWrittenIsReported) {
  // SetUp doesn't create the "missing" subfolder, so opening the file fails.
  context_.TrailFile = folder_ / "missing" / kCornerTrailFileName;
  ChainArray chain = Square(10);
  double d = kNudge;
  OffsetChain(chain, d, context_);
  EXPECT_FALSE(context_.TaperMode);
  EXPECT_FALSE(context_.TrailFileError.empty());
  EXPECT_EQ(chain.Count, 5);  // the offset itself is done
}

}  // namespace
}  // namespace marvane::tessmark
