#include "hollowmill/app/pocket_boundary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "hollowmill/app/pocket_exchange_files.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/file_io.h"

namespace marvane::hollowmill {
namespace {

namespace fs = std::filesystem;

TEST(PocketBoundaryTest, BoundaryAndClampsOfTheExchangeFile) {
  TolerancesScope scope(1e-5);
  const fs::path folder = fs::temp_directory_path() / ("boundary_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_FALSE(ReadBoundaryFile(folder));  // a missing boundary is told apart from an empty one

  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "hollowmill" / "boundary_with_clamps.dat",
                ExchangePath(folder, kBoundaryFileName));
  const std::optional<PocketBoundaryCurves> curves = ReadBoundaryFile(folder);
  fs::remove_all(folder);
  ASSERT_TRUE(curves);
  ASSERT_EQ(curves->boundary.size(), 8u);
  ASSERT_EQ(curves->clamps.size(), 2u);  // "clamps" in lower case is neither
  const auto& corner = std::get<DxfArcCurve>(curves->boundary[1].shape);
  EXPECT_NEAR(corner.start_angle, 270 * kDxfDegreesToRadians, 1e-12);
  EXPECT_NEAR(corner.sweep, 90 * kDxfDegreesToRadians, 1e-12);
  // The half-round end comes as two quarter arcs that meet at its middle.
  const auto& upper = std::get<DxfArcCurve>(curves->boundary[5].shape);
  const auto& lower = std::get<DxfArcCurve>(curves->boundary[6].shape);
  EXPECT_NEAR(upper.start_angle + upper.sweep, lower.start_angle, 1e-12);
  const auto& hole = std::get<DxfArcCurve>(curves->boundary[7].shape);
  EXPECT_TRUE(hole.full_circle);
  EXPECT_EQ(hole.centre, (Point2D{25.5, 20.12345678}));
  EXPECT_EQ(std::get<DxfLineCurve>(curves->clamps[0].shape).start, (Point2D{10, -5}));
}

TEST(PocketBoundaryTest, FileWithoutEntitiesGivesNoCurves) {
  const PocketBoundaryCurves curves =
      ReadBoundaryBytes("0\r\nSECTION\r\n2\r\nHEADER\r\n0\r\nEOF\r\n");
  EXPECT_TRUE(curves.boundary.empty());
  EXPECT_TRUE(curves.clamps.empty());
}

}  // namespace
}  // namespace marvane::hollowmill
