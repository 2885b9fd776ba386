// The backplot over what the machining driver writes: a profile of a square read back gives one
// tool, the depth of the cut as the lowest Z and a feed distance round the offset square.

#include <gtest/gtest.h>

#include "tests/tessmark/toolpath/backplot_support.h"
#include "tests/tessmark/toolpath/machining_driver_support.h"

namespace marvane::tessmark::driver_test {
namespace {

class BackplotOfDriverOutput : public DriverTest {};

TEST_F(BackplotOfDriverOutput, ProfileOfASquare) {
  WriteChainFile("00001.CM$", SquareChain(40));
  MachiningDriver driver(session_);
  driver.MachineChains();
  ASSERT_TRUE(std::filesystem::exists(session_.RecordFilePath()));

  BackplotState state;
  backplot_test::ScriptedHost host;
  host.Keys = {43};
  Backplotter plot(state, host);
  std::string path = session_.RecordFilePath().string();
  ASSERT_EQ(plot.PlotToolPath(path), PlotEnd::kCompleted);
  EXPECT_FALSE(plot.Parsed().EndedUnexpectedly);
  const BackplotStatistics& s = plot.Statistics();
  EXPECT_EQ(s.ToolCount, 1);
  // Left of the anticlockwise square is inside it: round the square of side 34 the tool's
  // radius within, after the plunge from the rapid height 5 to the depth -2.
  EXPECT_NEAR(s.FeedDistance, 4 * 34.0 + 7.0, 1e-9);
  EXPECT_EQ(state.ToolpathExtents[5], -2.0f);
  // Home is at Z 50.
  EXPECT_EQ(state.ToolpathExtents[2], 50.0f);
  ASSERT_TRUE(host.SummaryShown);
  EXPECT_NE(host.Summary.Line3.find("Number of Tools used:1"), std::string::npos);
  ASSERT_EQ(host.Tools.size(), 1u);
  EXPECT_EQ(host.Tools[0].ToolNumber, 3);
  EXPECT_EQ(host.Tools[0].Diameter, 6);
}

}  // namespace
}  // namespace marvane::tessmark::driver_test
