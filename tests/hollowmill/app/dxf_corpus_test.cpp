// Files written by other programs: every one must read without a crash, and the boundary-like ones
// must give the curves they hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <numbers>
#include <string>

#include "hollowmill/app/dxf_curves.h"
#include "hollowmill/app/pocket_boundary.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/file_io.h"
#include "tests/hollowmill/app/dxf_test_support.h"

namespace marvane::hollowmill {
namespace {

namespace fs = std::filesystem;

class DxfCorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_dxf::CorpusFolder();
    if (folder_.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  }

  std::optional<std::vector<DxfCurve>> Curves(const char* name, std::string_view layer = {}) {
    const DxfFilter filter = DxfFilterNew(kDxfAllTypes, layer, kDxfAnyColour);
    return DxfReadFileCurves(folder_ / name, "", &filter);
  }

  std::map<DxfEntityType, int> Counts(const char* name) {
    std::map<DxfEntityType, int> counts;
    std::optional<std::vector<DxfEntity>> entities =
        DxfReadFileEntities(folder_ / name, "", nullptr);
    if (entities) {
      for (const DxfEntity& entity : *entities) ++counts[entity.type];
    }
    return counts;
  }

  fs::path folder_;
  TolerancesScope tolerances_{1e-5};
};

TEST_F(DxfCorpusTest, BinaryFileGivesItsThreeLines) {
  DxfFilePtr file = DxfOpen(folder_ / "bin_dxf_r12.dxf", kDxfRead);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->IsBinary());
  const std::optional<std::vector<DxfCurve>> curves = Curves("bin_dxf_r12.dxf");
  ASSERT_TRUE(curves);
  ASSERT_EQ(curves->size(), 3u);
  for (const DxfCurve& curve : *curves) {
    EXPECT_TRUE(std::holds_alternative<DxfLineCurve>(curve.shape));
  }
}

// The files fit to be a pocket boundary, loaded as Hollowmill loads its boundary file.
TEST_F(DxfCorpusTest, BoundaryFilesLoadAsPocketBoundaries) {
  const auto load = [&](const char* name) {
    std::string bytes;
    EXPECT_FALSE(platform::ReadWholeFile(folder_ / name, bytes)) << name;
    return LoadBoundaryBytes(bytes);
  };
  // Binary, with handles in its tables: three lines that chain, end to start.
  const PocketBoundaryLoad binary = load("bin_dxf_r12.dxf");
  EXPECT_EQ(binary.problem, "");
  ASSERT_EQ(binary.curves.boundary.size(), 3u);
  const Point2D corners[] = {{335.7175512218761, 383.1616235910567},
                             {533.2468418052385, 304.2703520470918},
                             {595.8780802828901, 439.7706275997033},
                             {338.7286684563786, 436.15728691830026}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& line = std::get<DxfLineCurve>(binary.curves.boundary[i].shape);
    EXPECT_EQ(line.start, corners[i]) << i;
    EXPECT_EQ(line.end, corners[i + 1]) << i;
  }
  EXPECT_TRUE(binary.curves.clamps.empty());

  const PocketBoundaryLoad openscad = load("openscad_export.dxf");
  EXPECT_EQ(openscad.problem, "");
  EXPECT_EQ(openscad.curves.boundary.size(), 452u);
  // Whole, but its one arc lies on another layer.
  EXPECT_EQ(load("arc1.dxf").problem, kBoundaryEmptyMessage);
}

TEST_F(DxfCorpusTest, EntitiesOnlyFiles) {
  std::optional<std::vector<DxfCurve>> arc = Curves("arc1.dxf");
  ASSERT_TRUE(arc);
  ASSERT_EQ(arc->size(), 1u);
  const auto& shape = std::get<DxfArcCurve>((*arc)[0].shape);
  // The extrusion (0, 0, -1) mirrors it in X: it runs clockwise from the mirrored start.
  EXPECT_NEAR(shape.centre.x, -650.0541823996996, 1e-9);
  EXPECT_NEAR(shape.start_angle, std::numbers::pi - 338.8998819521181 * kDxfDegreesToRadians,
              1e-12);
  EXPECT_NEAR(shape.sweep, (355.0752244008874 - 338.8998819521181) * kDxfDegreesToRadians, 1e-12);
  EXPECT_EQ(shape.direction, -1);
  EXPECT_EQ(Counts("arc1.dxf")[kDxfArc], 1);

  // Twelve 3-D polylines; they are converted through their vertices all the same.
  EXPECT_EQ(Counts("polylines.dxf")[kDxfPolyline], 12);
  std::optional<std::vector<DxfCurve>> polylines = Curves("polylines.dxf");
  ASSERT_TRUE(polylines);
  EXPECT_EQ(polylines->size(), 12u);

  // Two full ellipses, each a closed polycurve from the end of its major axis: (20, 20) about
  // (10, 10), and (0, 0) about (0, -5). Their end parameters are 2 pi to six places.
  std::optional<std::vector<DxfCurve>> ellipse = Curves("ellipse.dxf");
  ASSERT_TRUE(ellipse);
  ASSERT_EQ(ellipse->size(), 2u);
  const Point2D major_ends[] = {{20, 20}, {0, 0}};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& poly = std::get<DxfPolyCurve>((*ellipse)[i].shape);
    EXPECT_EQ(poly.blocks.front().front().point, major_ends[i]);
    EXPECT_EQ(poly.blocks.back().back().point, major_ends[i]);
  }

  std::optional<std::vector<DxfCurve>> minimal = Curves("Minimal_DXF_AC1009.dxf");
  ASSERT_TRUE(minimal);
  EXPECT_TRUE(minimal->empty());
}

TEST_F(DxfCorpusTest, ReadingStopsAtEof) {
  std::optional<std::vector<DxfCurve>> curves = Curves("R12_with_trash_beyond_EOF.dxf");
  ASSERT_TRUE(curves);
  ASSERT_EQ(curves->size(), 1u);
  EXPECT_EQ(std::get<DxfArcCurve>((*curves)[0].shape).radius, 1.5);
}

TEST_F(DxfCorpusTest, BoundaryLikeFiles) {
  std::optional<std::vector<DxfCurve>> lines = Curves("openscad_export.dxf", "0");
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->size(), 452u);

  // Very old group order: X of both ends first.
  const std::map<DxfEntityType, int> old = Counts("AC1003_LINE_Example.dxf");
  EXPECT_EQ(old.at(kDxfLine), 13);
  EXPECT_EQ(old.at(kDxfArc), 9);

  const std::map<DxfEntityType, int> issue42 = Counts("issue42.dxf");
  EXPECT_EQ(issue42.at(kDxfArc), 6);
  EXPECT_EQ(issue42.at(kDxfCircle), 7);
  EXPECT_EQ(issue42.at(kDxfLine), 10);
  EXPECT_EQ(issue42.at(kDxfPolyline), 1);
  EXPECT_EQ(issue42.at(kDxfDimension), 13);
  EXPECT_EQ(issue42.at(kDxfInsert), 1);

  const std::map<DxfEntityType, int> poli = Counts("POLI-ALL210_12.DXF");
  EXPECT_EQ(poli.at(kDxfPolyline), 30);
  EXPECT_EQ(poli.at(kDxf3dFace), 1);

  const std::map<DxfEntityType, int> empty_r12 = Counts("emptyR12.dxf");
  EXPECT_EQ(empty_r12.at(kDxfPolyline), 6);
  EXPECT_EQ(empty_r12.at(kDxfLine), 14);
}

TEST_F(DxfCorpusTest, EveryFileReadsWithoutFault) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
    const DxfFilter filter = DxfFilterNew(kDxfAllTypes, "0", kDxfAnyColour);
    (void)DxfReadFileCurves(entry.path(), "", &filter);
    (void)DxfReadFileEntities(entry.path(), "", nullptr);
    DxfFilePtr file = DxfOpen(entry.path(), kDxfRead);
    ASSERT_TRUE(file) << entry.path();
    (void)DxfSeekBlock(*file, "A");
    (void)DxfSeekSection(*file, DxfSeekKind::kTable, "LAYER");
  }
}

}  // namespace
}  // namespace marvane::hollowmill
