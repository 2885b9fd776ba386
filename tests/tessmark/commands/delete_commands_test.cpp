#include "tessmark/commands/delete_commands.h"

#include <gtest/gtest.h>

#include "tessmark/drawing/command_code.h"
#include "tests/tessmark/render/render_fixture.h"

namespace marvane::tessmark {
namespace {

class DeleteTest : public testing::RenderFixture {
 protected:
  DeleteTest() : commands(db, engine.Elements, command, menus) {
    db.InitialiseStore();
    db.Texts = [](int n) {
      if (n == 284) return std::string("Can't Delete Element while in Chain");
      if (n == 293) return std::string("Chain Error");
      return std::string();
    };
  }

  // Stores an element and counts it as the add routines do.
  std::int32_t Add(std::int16_t type, std::int16_t group = 0, std::int16_t layer = 0) {
    const std::int32_t index = Store(type, {1, 2, 0, 5, 6, 0.5}, 12, group, layer);
    db.CountElement();
    return index;
  }
  // Picks an element as the pick routines would: found and loaded.
  void Pick(std::int32_t index) {
    commands.FoundElement = index;
    db.LoadElem(index);
  }

  bool Enabled(std::string_view entry) const {
    const bool* state = menus.Find(entry);
    return state != nullptr && *state;
  }

  CommandState command;
  MenuStateTable menus;
  DeleteCommands commands;
};

TEST_F(DeleteTest, EachLineKindComesBackAsWhatItWas) {
  struct Case {
    std::int16_t type;
    std::int16_t stored;
  };
  const Case cases[] = {
      {ElementType::kLine, -11}, {ElementType::kPathLine, -13}, {ElementType::kHatchLine, -17}};
  command.nCommand = CommandCode::kDelete;
  for (const Case& c : cases) {
    const std::int32_t index = Add(c.type);
    const ElementCounters before = db.Counters;
    Pick(index);
    commands.DeletePickedLine(1);
    EXPECT_EQ(db.Store.TypeAt(index), c.stored) << c.type;
    commands.UnDeleteKind(ElementType::kLine);
    EXPECT_EQ(db.Store.TypeAt(index), c.type) << c.type;
    EXPECT_EQ(db.Store[index].D[4], 5);
    EXPECT_EQ(db.Counters, before) << c.type;
  }
}

TEST_F(DeleteTest, UndeleteTakesTheLayerDeletionBiasBack) {
  const std::int32_t index = Add(ElementType::kArc, -3);
  Pick(index);
  commands.DeletePickedCircle(1);
  EXPECT_EQ(db.Store[index].Group, -2003);
  commands.UnDeleteKind(ElementType::kArc);
  EXPECT_EQ(db.Store.TypeAt(index), ElementType::kArc);
  EXPECT_EQ(db.Store[index].Group, -3);
}

TEST_F(DeleteTest, ChainMemberAndWrongKindAreRefused) {
  const std::int32_t chained = Add(ElementType::kArc, 4);
  const std::int32_t line = Add(ElementType::kLine);
  Pick(chained);
  commands.DeletePickedCircle(1);
  EXPECT_EQ(db.Store.TypeAt(chained), ElementType::kArc);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].first, "Can't Delete Element while in Chain");
  EXPECT_EQ(messages.boxes[0].second, "Chain Error");
  Pick(line);
  commands.DeletePickedPoint(1);
  EXPECT_EQ(db.Store.TypeAt(line), ElementType::kLine);
  EXPECT_EQ(messages.beeps, 2);
  EXPECT_EQ(commands.Deleted.Top(), 0);
}

TEST_F(DeleteTest, LastLineEndsTheInteractiveCommand) {
  const std::int32_t line = Add(ElementType::kLine);
  commands.Hooks.PickElement = [&] {
    db.LoadElem(line);
    return line;
  };
  command.nSelect = 1;
  command.PromptText = "Pick line";
  commands.DeletePickedLine(0);
  EXPECT_EQ(command.nSelect, 0);
  EXPECT_EQ(command.PromptText, "");
  EXPECT_FALSE(Enabled("mnuLDelete"));
  EXPECT_TRUE(Enabled("mnuLUnDelete"));
  EXPECT_EQ(commands.Deleted.At(1), line);
  EXPECT_EQ(commands.LastDeleted, line);
}

TEST_F(DeleteTest, BulkDeleteLeavesChainedPointsAndUndeletesTheRest) {
  std::vector<std::int32_t> points;
  for (int i = 0; i < 10; ++i) points.push_back(Add(ElementType::kPoint, i == 4 ? 2 : 0));
  commands.DeleteAllOfKind(ElementType::kPoint);
  EXPECT_EQ(db.Counters.Points, 1);
  EXPECT_EQ(messages.boxes.size(), 1u);
  EXPECT_FALSE(Enabled("mnuPUnDelete"));
  EXPECT_EQ(commands.Deleted.Top(), 9);
  EXPECT_EQ(commands.Deleted.At(1), -points[0]);
  commands.UnDeleteKind(ElementType::kPoint);
  for (const std::int32_t p : points) EXPECT_EQ(db.Store.TypeAt(p), ElementType::kPoint);
  EXPECT_EQ(db.Counters.Points, 10);
}

TEST_F(DeleteTest, TextsAndDimensionsKeepTheirKindUnderTheMark) {
  const std::int32_t text = Add(ElementType::kText);
  const std::int32_t dimension = Add(ElementType::kAngleDimension);
  Pick(text);
  commands.DeletePickedText();
  Pick(dimension);
  commands.DeletePickedElement();
  EXPECT_EQ(db.Store.TypeAt(text), -18);
  EXPECT_EQ(db.Store.TypeAt(dimension), -16);
  EXPECT_EQ(db.Store[dimension].Group, -2000);
  EXPECT_EQ(db.Counters.Annotations, 0);
}

TEST(DeletedStackTest, GrowsBeyondItsFirstThousand) {
  DeletedStack stack;
  for (int i = 1; i <= 1001; ++i) stack.Push(i);
  EXPECT_EQ(stack.Top(), 1001);
  EXPECT_EQ(stack.At(1001), 1001);
  EXPECT_EQ(stack.At(1002), 0);
  stack.Clear();
  EXPECT_EQ(stack.Top(), 0);
}

TEST_F(DeleteTest, PicksTempSlotsAndParkedCount) {
  const std::int32_t line = Add(ElementType::kLine);
  command.FirstPick = 0;
  command.SecondPick = line;
  commands.ClearPicks();
  EXPECT_EQ(command.SecondPick, 0);
  EXPECT_EQ(surface.Ops().size() > 0, true);

  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kPoint;
  db.SaveElem(2);
  commands.ClearTempElements();
  EXPECT_EQ(db.Store.TypeAt(2), ElementType::kFreeSlot);

  for (const std::int32_t saved : {0, 10}) {
    db.Store.Count = 20;
    db.Store.SavedCount = saved;
    commands.RestoreElementCount();
    EXPECT_EQ(db.Store.Count, 20);
  }
  db.Store.SavedCount = 15;
  commands.RestoreElementCount();
  EXPECT_EQ(db.Store.Count, 15);
  EXPECT_EQ(db.Store.SavedCount, 10);
}

}  // namespace
}  // namespace marvane::tessmark
