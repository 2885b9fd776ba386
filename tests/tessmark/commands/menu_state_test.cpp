/*
 * Checks how drawing counters, an installed printer and the chain slot table switch entries on and
 * off in a MenuStateTable. The tests call an update function on a table and then look entries up
 * by name, where a null result means that the update never touched the entry. Three outcomes are
 * therefore told apart: enabled, disabled and left alone. The counter tests run from a table of
 * drawings, while the chain test depends on its order, because the slot table it fills carries
 * over from step to step.
 */
#include "tessmark/commands/menu_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {

ElementCounters Counts(int end_points, int points, int lines, int circles, int hatch = 0) {
  ElementCounters c;
  c.EndPoints = end_points;
  c.Points = points;
  c.Lines = lines;
  c.Circles = circles;
  c.HatchLines = hatch;
  return c;
}

struct Expect {
  const char* entry;
  bool enabled;
};

// ASSERT_NE ends only this helper, not the test that called it: a missing entry stops the rest of
// one list from being compared, while the caller's later rows still run. It also keeps the next
// line from dereferencing null.
void Check(const MenuStateTable& menus, const std::vector<Expect>& expected,
           const std::string& what) {
  for (const Expect& e : expected) {
    const bool* state = menus.Find(e.entry);
    ASSERT_NE(state, nullptr) << what << ": " << e.entry << " untouched";
    EXPECT_EQ(*state, e.enabled) << what << ": " << e.entry;
  }
}

TEST(MenuStateTest, EmptyDrawing) {
  MenuStateTable menus;
  ElementCounters counters;
  UpdateMenusByCounts(counters, menus);
  Check(menus,
        {{"mnuFSave", false},
         {"mnuFNew", false},
         {"mnuFSaveAs", false},
         {"mnuDAnalyse", false},
         {"mnuPEndPoint", false},
         {"mnuPOnLine", false},
         {"mnuMTrimOrExtend", false},
         {"mnuPOnPCD", false},
         {"mnuCTwoPoints", false},
         {"mnuDHatchToLines", false}},
        "empty");
  // No printer: the print entries are left as they are.
  EXPECT_EQ(menus.Find("mnuFPrint"), nullptr);
  // Unlike the entries checked above, this one is not disabled by an empty drawing but left unset;
  // the one-line row of the table test expects it to be true.
  EXPECT_EQ(menus.Find("mnuDDimFont"), nullptr);
}

TEST(MenuStateTest, Table) {
  struct Row {
    const char* what;
    ElementCounters counters;
    std::vector<Expect> expected;
  };
  // Rows list just the entries they care about. Commands that join two elements need two of a
  // kind: mnuPLineLine is false with one line and true with two, and mnuPArcArc follows the arcs
  // in the same way.
  const std::vector<Row> rows = {
      {"one line",
       Counts(2, 0, 1, 0),
       {{"mnuPEndPoint", true},
        {"mnuPMidPoint", true},
        {"mnuPOnLine", true},
        {"mnuLOffset", true},
        {"mnuLDelete", true},
        {"mnuLPerpendicular", true},
        {"mnuMTrimOrExtend", false},
        {"mnuPLineLine", false},
        {"mnuCTwoPoints", true},
        {"mnuCThreePoints", false},
        {"mnuDDimFont", true},
        {"mnuFSave", true},
        {"mnuPCentre", false}}},
      {"one arc",
       Counts(2, 0, 0, 1),
       {{"mnuPEndPoint", true},
        {"mnuPMidPoint", true},
        {"mnuPArcArc", false},
        {"mnuCArcArc", false},
        {"mnuPLineArc", false},
        {"mnuCLineArc", false},
        {"mnuPCentre", true},
        {"mnuCOffset", true},
        {"mnuMTrimOrExtend", false}}},
      {"two lines and two arcs",
       Counts(8, 0, 2, 2),
       {{"mnuPLineLine", true},
        {"mnuLChamfer", true},
        {"mnuDAngle", true},
        {"mnuPArcArc", true},
        {"mnuLArcArc", true},
        {"mnuPLineArc", true},
        {"mnuMChainLinesArcs", true},
        {"mnuMTrimOrExtend", true},
        {"mnuCCorner", true},
        {"mnuCThreePoints", true}}},
      {"a point",
       Counts(1, 1, 0, 0),
       {{"mnuPDelete", true},
        {"mnuMChainPointsOnly", true},
        {"mnuPOnPCD", true},
        {"mnuCTwoPoints", false},
        {"mnuPEndPoint", false},
        {"mnuFSave", true}}},
      {"negative counters",
       Counts(-3, 0, -1, -2),
       {{"mnuPOnPCD", false},
        {"mnuPOnLine", false},
        {"mnuPCentre", false},
        {"mnuPEndPoint", false},
        {"mnuFSave", false}}},
      {"texts only", Counts(0, 0, 0, 0, 0), {{"mnuFSave", false}, {"mnuWChangeLayer", false}}},
      {"hatch lines", Counts(2, 0, 1, 0, 4), {{"mnuFSave", true}}},
  };
  for (const Row& row : rows) {
    MenuStateTable menus;
    // The update can change the counters it is given, so it works on a copy of the const row. The
    // negative row goes in with -3, -1 and -2 and must come back with none of the three below
    // zero.
    ElementCounters counters = row.counters;
    UpdateMenusByCounts(counters, menus);
    Check(menus, row.expected, row.what);
    EXPECT_GE(counters.EndPoints, 0) << row.what;
    EXPECT_GE(counters.Lines, 0) << row.what;
    EXPECT_GE(counters.Circles, 0) << row.what;
  }
  // Hatching enables Hatch to Lines; only no hatch lines disables it.
  MenuStateTable menus;
  ElementCounters hatched = Counts(2, 0, 1, 0, 4);
  UpdateMenusByCounts(hatched, menus);
  EXPECT_EQ(menus.Find("mnuDHatchToLines"), nullptr);
}

TEST(MenuStateTest, PrintEntriesFollowOnlyWithAPrinter) {
  MenuStateTable menus;
  menus.SetPrinterInstalled(true);
  EnableFileMenus(true, menus);
  Check(menus, {{"mnuFPrint", true}, {"mnuFPrinters", true}}, "printer");
}

TEST(MenuStateTest, ChainMenus) {
  ChainSlotTable slots;
  slots.Allocate(99);
  MenuStateTable menus;
  // The result tells whether the entries were switched off: true here, with nothing in the slots,
  // and false at the end, where a filled slot makes the call leave its table empty.
  EXPECT_TRUE(DisableChainMenus(slots, menus));
  EXPECT_EQ(slots.ChainInUse, 0);
  Check(menus, {{"mnuLSpline", false}, {"mnuMMove", false}, {"mnuMWindowToFileChain", false}},
        "no chain");

  MenuStateTable enabled;
  EnableChainMenus(slots, {}, enabled);
  EXPECT_TRUE(enabled.Entries().empty());

  // One filled slot is enough for a chain, and EnableChainMenus is what then raises ChainInUse to
  // 1.
  slots.SetField1(3, 12.5);
  EnableChainMenus(slots, {}, enabled);
  EXPECT_EQ(slots.ChainInUse, 1);
  Check(enabled, {{"mnuMXformChain", true}, {"mnuMMove", true}, {"mnuMSwapZandY", true}}, "chain");
  EXPECT_EQ(enabled.Find("mnuMOffsetChain"), nullptr);
  EnableChainMenus(slots, {true, false}, enabled);
  Check(enabled, {{"mnuMOffsetChain", true}, {"mnuLSpline", true}, {"mnuDHatch", true}},
        "chain file");

  MenuStateTable untouched;
  EXPECT_FALSE(DisableChainMenus(slots, untouched));
  EXPECT_TRUE(untouched.Entries().empty());
}

}  // namespace
}  // namespace marvane::tessmark
