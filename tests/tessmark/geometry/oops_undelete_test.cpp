#include "tessmark/geometry/oops_undelete.h"

#include <gtest/gtest.h>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/break_element.h"
#include "tessmark/render/recording_surface.h"
#include "tessmark/render/render_engine.h"
#include "tests/tessmark/geometry/chain_test_support.h"

namespace marvane::tessmark {
namespace {

// A drawing with chains and the delete routines over one renderer.
struct UndoFixture : testing::ChainFixture {
  UndoFixture()
      : engine(db, view_state, backplot, yielder),
        deletes(db, engine.Elements, command_state, menu_table) {
    engine.Context.surfaces[kMainView] = &surface;
    view_state.ViewScale[kMainView] = 1.0f;
    engine.Context.TakeTargetSize();
    db.Texts = [](int n) {
      if (n == UndoTexts::kNothingToUndelete) return std::string("Nothing to Undelete");
      if (n == UndoTexts::kInformation) return std::string("Information");
      return std::string();
    };
  }

  void DeleteSingle(std::int32_t index) {
    deletes.FoundElement = index;
    db.LoadElem(index);
    command_state.nCommand = CommandCode::kDelete;
    if (db.Current.Type == ElementType::kPoint) {
      deletes.DeletePickedPoint(1);
    } else {
      deletes.DeletePickedLine(1);
    }
  }

  ViewState view_state;
  BackplotState backplot;
  EventYielder yielder{[] { return 0.0; }};
  RenderEngine engine;
  RecordingSurface surface{800, 600};
  MenuStateTable menu_table;
  DeleteCommands deletes;
};

TEST(OopsTest, AfterABreakTheEndsComeBackAndTheAddedPieceGoes) {
  UndoFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  const ElementCounters before = f.db.Counters;
  f.command_state.FirstPick = line;
  f.command_state.SecondPick = 0;
  f.deletes.SaveOopsData();
  f.context.Pen = {4, 0, 0};
  std::int32_t broken = line;
  BreakElement(f.context, broken);
  ASSERT_EQ(f.db.Store.Count, line + 1);
  f.deletes.Oops.CreatedElement = f.db.Store.Count;
  ASSERT_EQ(f.db.Store[line].D[4], 4);

  RunOops(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store[line].D[4], 10);
  EXPECT_EQ(f.db.Store.TypeAt(line + 1), DeletedTypeOf(ElementType::kLine));
  EXPECT_EQ(f.db.Counters, before);
  // Used up: a second Oops changes nothing.
  f.db.Store[line].D[4] = 7;
  RunOops(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store[line].D[4], 7);
}

TEST(OopsTest, AfterADeleteTheElementComesBackAndOnlyItsOwnEntryLeavesTheStack) {
  UndoFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  const auto p1 = f.Point(1, 1);
  const auto p2 = f.Point(2, 2);
  f.DeleteSingle(line);
  // A bulk deletion after it puts its entries on top without changing the last single delete.
  f.deletes.DeleteAllOfKind(ElementType::kPoint);
  ASSERT_EQ(f.deletes.Deleted.Top(), 3);

  RunOops(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(line), ElementType::kLine);
  EXPECT_EQ(f.deletes.Deleted.Top(), 2);
  UnDeleteLast(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(p1), ElementType::kPoint);
  EXPECT_EQ(f.db.Store.TypeAt(p2), ElementType::kPoint);
}

TEST(OopsTest, AnElementBroughtBackMeanwhileStaysAsItIs) {
  UndoFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  const auto other = f.Point(5, 5);
  f.DeleteSingle(other);
  f.DeleteSingle(line);
  f.deletes.UnDeleteKind(ElementType::kLine);
  ASSERT_EQ(f.db.Store.TypeAt(line), ElementType::kLine);
  const int entries = f.deletes.Deleted.Top();

  RunOops(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(line), ElementType::kLine);
  EXPECT_EQ(f.deletes.Deleted.Top(), entries);
  EXPECT_EQ(f.db.Store.TypeAt(other), DeletedTypeOf(ElementType::kPoint));
}

TEST(OopsTest, ADeletedChainComesBackWithItsFile) {
  UndoFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  const auto arc = f.Arc(5, 0, 5, 0, 180);
  f.ChainContour(line);
  const std::string file = f.ChainFile(1);
  f.command_state.nCommand = CommandCode::kDeleteChain;
  ReleaseChain(f.chain, 1);

  RunOops(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(line), ElementType::kLine);
  EXPECT_EQ(f.db.Store.TypeAt(arc), ElementType::kArc);
  EXPECT_EQ(f.db.Store[line].Group, 1);
  EXPECT_EQ(f.ChainFile(1), file);
  EXPECT_FALSE(std::filesystem::exists(LastChainFilePath(f.chain.TempFolder)));
  EXPECT_EQ(f.command_state.ChainCount, 1);
  EXPECT_NE(f.slots.Field1(1), ChainSlotTable::kFreeMarker);
  EXPECT_EQ(f.chain.State.LastDeletedChain, 0);
}

TEST(OopsTest, ADeletedChainWhoseNumberWasTakenComesBackUnderANewOne) {
  UndoFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  f.Arc(5, 0, 5, 0, 180);
  const auto square = f.Line(20, 0, 30, 0);
  f.Line(30, 0, 30, 10);
  f.Line(30, 10, 20, 0);
  f.ChainContour(line);
  const std::string file = f.ChainFile(1);
  f.command_state.nCommand = CommandCode::kDeleteChain;
  ReleaseChain(f.chain, 1);
  f.command_state.nCommand = CommandCode::kChain;
  f.ChainContour(square);
  ASSERT_EQ(f.db.Store[square].Group, 1);

  RunOops(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(line), ElementType::kLine);
  EXPECT_EQ(f.db.Store[line].Group, 2);
  EXPECT_EQ(f.db.Store[square].Group, 1);
  EXPECT_EQ(f.ChainFile(2), file);
  EXPECT_EQ(f.command_state.ChainCount, 2);
}

TEST(OopsTest, ADeletedGroupComesBackInItsNewSlot) {
  UndoFixture f;
  const auto a = f.Line(0, 0, 10, 0);
  const auto b = f.Point(3, 3);
  for (auto index : {a, b}) {
    f.db.LoadElem(index);
    f.db.Current.Group = -1;
    f.db.SaveElem(index);
  }
  NewChainSlot(f.chain);
  f.command_state.GroupCount = 1;
  f.command_state.nCommand = CommandCode::kDeleteChain;
  ReleaseChain(f.chain, -1);
  // Another group takes slot 1 meanwhile.
  NewChainSlot(f.chain);
  ASSERT_EQ(f.chain.State.CurrentSlot, 1);

  RunOops(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(a), ElementType::kLine);
  EXPECT_EQ(f.db.Store[a].Group, -2);
  EXPECT_EQ(f.db.Store[b].Group, -2);
  EXPECT_EQ(f.command_state.GroupCount, 1);
}

TEST(OopsTest, ASecondFormDimensionOfColour1000KeepsItsForm) {
  UndoFixture f;
  f.db.Current = CurrentElement{};
  f.db.Current.Type = ElementType::kDimension;
  f.db.Current.D = {0, 0, 0, 0, 5, 10, 10, 0, 0};
  f.db.Current.Colour = 1000;
  f.db.Current.Group = -1;
  ASSERT_TRUE(f.db.NextElementIndex());
  ASSERT_TRUE(f.db.SaveElem(f.db.Store.Count));
  const auto dimension = f.db.Store.Count;
  NewChainSlot(f.chain);
  f.command_state.nCommand = CommandCode::kDeleteChain;
  ReleaseChain(f.chain, -1);
  f.view.DrawColours.clear();

  RunOops(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(dimension), ElementType::kDimension);
  ASSERT_EQ(f.view.DrawColours.size(), 1u);
  EXPECT_EQ(f.view.DrawColours[0], ColourIndex::kGroup + 1000);
}

TEST(UndeleteTest, OneBulkDeletionComesBackWholeAndSingleDeletesOneAtATime) {
  UndoFixture f;
  const auto p1 = f.Point(1, 1);
  const auto p2 = f.Point(2, 2);
  const auto l1 = f.Line(0, 0, 1, 0);
  const auto l2 = f.Line(0, 1, 1, 1);
  const auto l3 = f.Line(0, 2, 1, 2);
  f.command_state.nCommand = 5112;
  f.deletes.DeleteAllOfKind(ElementType::kPoint);
  for (auto line : {l1, l2, l3}) f.DeleteSingle(line);

  UnDeleteLast(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(l3), ElementType::kLine);
  EXPECT_EQ(f.db.Store.TypeAt(l2), DeletedTypeOf(ElementType::kLine));
  UnDeleteLast(f.chain, f.deletes);
  UnDeleteLast(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(l1), ElementType::kLine);
  EXPECT_EQ(f.db.Store.TypeAt(p1), DeletedTypeOf(ElementType::kPoint));
  UnDeleteLast(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(p1), ElementType::kPoint);
  EXPECT_EQ(f.db.Store.TypeAt(p2), ElementType::kPoint);
  EXPECT_EQ(f.db.Counters.Points, 2);
  EXPECT_EQ(f.db.Counters.Lines, 3);
}

TEST(UndeleteTest, PassesOverElementsBroughtBackMeanwhile) {
  UndoFixture f;
  const auto l1 = f.Line(0, 0, 1, 0);
  const auto l2 = f.Line(0, 1, 1, 1);
  f.DeleteSingle(l1);
  f.DeleteSingle(l2);
  RunOops(f.chain, f.deletes);
  ASSERT_EQ(f.db.Store.TypeAt(l2), ElementType::kLine);
  UnDeleteLast(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(l1), ElementType::kLine);
}

TEST(UndeleteTest, NothingToUndeleteSaysSoAndEndsTheCommand) {
  UndoFixture f;
  f.command_state.nCommand = 10001;
  f.command_state.nSelect = 1;
  UnDeleteLast(f.chain, f.deletes);
  ASSERT_EQ(f.shell_messages.Boxes.size(), 1u);
  EXPECT_EQ(f.shell_messages.Boxes[0], "Nothing to Undelete | Information");
  EXPECT_EQ(f.command_state.nCommand, 0);
  EXPECT_EQ(f.command_state.nSelect, 0);
}

TEST(ReleaseAllChainsTest, DeleteChainDeletesEveryMemberAndOopsLeavesThemDeleted) {
  UndoFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  f.Arc(5, 0, 5, 0, 180);
  const auto free_line = f.Line(50, 50, 60, 60);
  f.ChainContour(line);
  f.command_state.nCommand = CommandCode::kDeleteChain;
  bool cleared = false;
  ReleaseAllChains(f.chain, [&] { cleared = true; });
  EXPECT_TRUE(cleared);
  EXPECT_EQ(f.db.Store.TypeAt(line), DeletedTypeOf(ElementType::kLine));
  EXPECT_EQ(f.db.Store[line].Group, -2000);
  EXPECT_EQ(f.db.Store.TypeAt(free_line), ElementType::kLine);
  EXPECT_EQ(f.db.Counters.Lines, 1);
  EXPECT_EQ(f.command_state.PromptText, kAllChainsDeletedPrompt);
  EXPECT_EQ(f.command_state.nCommand, 0);

  RunOops(f.chain, f.deletes);
  EXPECT_EQ(f.db.Store.TypeAt(line), DeletedTypeOf(ElementType::kLine));
}

TEST(ReleaseAllChainsTest, UndoChainSetsEveryMemberFree) {
  UndoFixture f;
  const auto line = f.Line(0, 0, 10, 0);
  const auto arc = f.Arc(5, 0, 5, 0, 180);
  f.ChainContour(line);
  f.command_state.nCommand = CommandCode::kUndoChain;
  ReleaseAllChains(f.chain, {});
  EXPECT_EQ(f.db.Store[line].Group, 0);
  EXPECT_EQ(f.db.Store[arc].Group, 0);
  EXPECT_EQ(f.command_state.ChainCount, 0);
}

}  // namespace
}  // namespace marvane::tessmark
