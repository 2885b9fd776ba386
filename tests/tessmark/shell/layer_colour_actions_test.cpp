#include "tessmark/shell/layer_colour_actions.h"

#include <gtest/gtest.h>

#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark {
namespace {

class BulkDeleteTest : public testing::RenderFixture {
 protected:
  BulkDeleteTest() : deletes(db, engine.Elements, command, menus) { db.InitialiseStore(); }
  std::int32_t Add(std::int16_t type, std::int16_t colour, std::int16_t layer,
                   std::int16_t group = 0) {
    const std::int32_t index = Store(type, {1, 2, 0, 5, 6, 0.5}, colour, group, layer);
    db.CountElement();
    return index;
  }
  CommandState command;
  MenuStateTable menus;
  DeleteCommands deletes;
};

TEST_F(BulkDeleteTest, ByLayerSkipsHiddenLayersGroupDeletionsAndOtherLayers) {
  const auto line = Add(ElementType::kLine, 3, 2);
  const auto arc = Add(ElementType::kArc, 4, 2);
  const auto other = Add(ElementType::kLine, 3, 5);
  const auto grouped = Add(ElementType::kLine, 3, 2, -1000);
  const auto path_arc = Add(ElementType::kPathArc, 3, 2);
  EXPECT_EQ(DeleteInBulk(db, deletes, BulkDeletion::OfLayer(2)), 2);
  EXPECT_LT(db.Store.TypeAt(line), 0);
  EXPECT_LT(db.Store.TypeAt(arc), 0);
  EXPECT_EQ(db.Store.TypeAt(other), ElementType::kLine);
  EXPECT_EQ(db.Store.TypeAt(grouped), ElementType::kLine);
  EXPECT_EQ(db.Store.TypeAt(path_arc), ElementType::kPathArc);

  const auto hidden = Add(ElementType::kLine, 3, 7);
  db.Layers.SetVisible(7, false);
  EXPECT_EQ(DeleteInBulk(db, deletes, BulkDeletion::OfLayer(7)), 0);
  EXPECT_EQ(db.Store.TypeAt(hidden), ElementType::kLine);
}

TEST_F(BulkDeleteTest, ByColourComparesTheStoredColourExactly) {
  const auto plain = Add(ElementType::kLine, 9, 0);
  const auto second_form = Add(ElementType::kDimension, 1009, 0);
  const auto other = Add(ElementType::kPoint, 8, 0);
  EXPECT_EQ(DeleteInBulk(db, deletes, BulkDeletion::OfColour(9)), 1);
  EXPECT_LT(db.Store.TypeAt(plain), 0);
  EXPECT_EQ(db.Store.TypeAt(second_form), ElementType::kDimension);
  EXPECT_EQ(db.Store.TypeAt(other), ElementType::kPoint);
}

TEST(BackgroundChoiceTest, GreyAndNearBlackAreReplaced) {
  constexpr std::int32_t kSystemWindow = -2147483643;
  struct Case {
    std::int32_t chosen, background;
    bool white_frame;
  };
  const Case cases[] = {
      {Rgb(128, 128, 128), Rgb(111, 111, 111), false}, {Rgb(1, 1, 1), kSystemWindow, false},
      {Rgb(255, 255, 255), Rgb(255, 255, 255), false}, {Rgb(0, 0, 64), Rgb(0, 0, 64), false},
      {Rgb(128, 0, 0), Rgb(128, 0, 0), true},          {Rgb(0, 0, 0), 0, true}};
  for (const Case& c : cases) {
    const std::int32_t background = BackgroundFromChoice(c.chosen, kSystemWindow);
    EXPECT_EQ(background, c.background) << c.chosen;
    EXPECT_EQ(WhiteFrameFor(background), c.white_frame) << c.chosen;
  }
}

TEST(FontChoiceTest, NothingSelectedKeepsTheOldFont) {
  EXPECT_EQ(FontAfterOk("", "Arial"), "Arial");
  EXPECT_EQ(FontAfterOk("Courier", "Arial"), "Courier");
}

}  // namespace
}  // namespace marvane::tessmark
