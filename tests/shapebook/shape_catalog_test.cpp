#include <gtest/gtest.h>

#include <set>

#include "shapebook/shape_catalog.h"

namespace marvane::shapebook {
namespace {

TEST(ShapeCatalog, EveryFamilyButtonNamesOneShapeOfItsFamily) {
  int shapes = 0;
  for (const ShapeFamily& family : ShapeFamilies()) {
    EXPECT_EQ(family.drop_height_twips, 600 * family.shape_count + 105) << family.index;
    std::set<int> buttons;
    for (int place = 0; place < family.shape_count; ++place) {
      const int n = family.buttons_top_down[static_cast<std::size_t>(place)];
      buttons.insert(n);
      const ShapeDefinition* shape = FindShape(ShapeCodeOf(family.index, n));
      ASSERT_NE(shape, nullptr) << family.index << " " << n;
      EXPECT_LE(shape->rows - 1, family.cells_per_shape) << shape->code;
    }
    EXPECT_EQ(static_cast<int>(buttons.size()), family.shape_count);
    shapes += family.shape_count;
  }
  EXPECT_EQ(shapes, 32);
  EXPECT_EQ(static_cast<int>(ShapeDefinitions().size()), 32);
}

TEST(ShapeCatalog, PanelsWithSwappedButtons) {
  EXPECT_EQ(FamilyAt(1).buttons_top_down[0], 2);
  EXPECT_EQ(FamilyAt(1).buttons_top_down[1], 1);
  EXPECT_EQ(FamilyAt(7).buttons_top_down[0], 2);
  EXPECT_EQ(FamilyAt(7).buttons_top_down[1], 1);
  EXPECT_EQ(FamilyAt(0).buttons_top_down[0], 1);
}

TEST(ShapeCatalog, RowCaptions) {
  const ShapeDefinition& notch = *FindShape(201);
  EXPECT_EQ(notch.rows, 7);
  EXPECT_EQ(RowCaptionSource(notch, 0).entry, 336);
  EXPECT_EQ(RowCaptionSource(notch, 1).entry, 337);
  EXPECT_EQ(RowCaptionSource(notch, 6).entry, 107);
  EXPECT_EQ(RowCaptionSource(notch, 7).entry, 0);
  EXPECT_TRUE(RowCaptionSource(notch, 7).fixed.empty());
  const ShapeDefinition& ellipse = *FindShape(505);
  EXPECT_EQ(RowCaptionSource(ellipse, 4).fixed, "Number of Arcs");
  EXPECT_EQ(FindShape(0), nullptr);
  EXPECT_EQ(FindShape(105), nullptr);
  // Every caption a shape shows is set.
  for (const ShapeDefinition& shape : ShapeDefinitions()) {
    for (int row = 0; row < shape.rows; ++row) {
      const CaptionSource caption = RowCaptionSource(shape, row);
      EXPECT_TRUE(caption.entry != 0 || !caption.fixed.empty()) << shape.code << " " << row;
    }
  }
}

TEST(ShapeCatalog, PreviewCellOfARow) {
  const ShapeDefinition& sector = *FindShape(502);  // family 5 has 5 cells per shape
  EXPECT_EQ(PreviewCell(sector, 0), 5);
  EXPECT_EQ(PreviewCell(sector, 1), 5);
  EXPECT_EQ(PreviewCell(sector, 5), 9);
  EXPECT_EQ(PreviewCell(*FindShape(101), 2), 1);
}

}  // namespace
}  // namespace marvane::shapebook
