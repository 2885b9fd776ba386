/*
 * Turns the element counters and the chain slots into enabled states, passed by entry name to
 * MenuSwitches::Enable. UpdateMenusByCounts asks of each group of entries whether the drawing
 * holds enough elements for it, and finishes with the file menus. The two chain functions both
 * refresh ChainInUse from the slots first; one then acts only when a slot is in use and the other
 * only when none is, so a caller needs both to cover either change.
 */
#include "tessmark/commands/menu_state.h"

#include <initializer_list>

namespace marvane::tessmark {

namespace {

void SetAll(MenuSwitches& menus, std::initializer_list<std::string_view> entries, bool enabled) {
  for (std::string_view entry : entries) menus.Enable(entry, enabled);
}

}  // namespace

void UpdateMenusByCounts(ElementCounters& counters, MenuSwitches& menus) {
  // Clamped first, so that the "!= 0" tests below mean "at least one".
  if (counters.EndPoints < 0) counters.EndPoints = 0;
  if (counters.Lines < 0) counters.Lines = 0;
  if (counters.Circles < 0) counters.Circles = 0;
  // Copied to 64 bits, so the sums of counters below can't overflow.
  const std::int64_t e = counters.EndPoints;
  const std::int64_t p = counters.Points;
  const std::int64_t l = counters.Lines;
  const std::int64_t c = counters.Circles;

  SetAll(menus,
         {"mnuPOnPCD", "mnuPPolarPoint", "mnuLPointAngle", "mnuCCentrePoint", "mnuMChainByColour",
          "mnuMModifyWindowChain", "mnuMSetDatum", "mnuMWindowChain"},
         e != 0);
  SetAll(menus, {"mnuPDelete", "mnuMChainPointsOnly"}, p >= 1);
  if (e < 2) {
    SetAll(menus,
           {"mnuCTwoPoints", "mnuCThreePoints", "mnuMDeleteDuplicateVectors", "mnuDPoints",
            "mnuDDistance"},
           false);
  } else {
    SetAll(menus, {"mnuMDeleteDuplicateVectors", "mnuDPoints", "mnuDDimFont", "mnuDDistance"},
           true);
    menus.Enable("mnuCTwoPoints", true);
    // Two end points are enough for mnuCTwoPoints, but mnuCThreePoints needs a third.
    menus.Enable("mnuCThreePoints", e > 2);
  }
  SetAll(menus,
         {"mnuPOnLine", "mnuLOffset", "mnuLDelete", "mnuCLinePoint", "mnuLPerpendicular",
          "mnuMChainLinesOnly"},
         l != 0);
  SetAll(menus, {"mnuPLineLine", "mnuLChamfer", "mnuCLineLine", "mnuDAngle"}, l >= 2);
  SetAll(menus,
         {"mnuPCentre", "mnuPOnCentres", "mnuLPointArc", "mnuLArcAngle", "mnuCPointArc",
          "mnuCOffset", "mnuCDelete", "mnuMChainArcsOnly"},
         c != 0);
  SetAll(menus, {"mnuPArcArc", "mnuLArcArc", "mnuCArcArc"}, c >= 2);
  SetAll(menus, {"mnuPLineArc", "mnuCLineArc", "mnuMChainLinesArcs"}, l >= 1 && c >= 1);
  // Any two will do: two lines, two arcs or one of each.
  SetAll(menus, {"mnuMTrimOrExtend", "mnuCCorner"}, l + c >= 2);
  SetAll(menus,
         {"mnuPEndPoint", "mnuPMidPoint", "mnuDElement", "mnuMBreakAtPoint", "mnuMBreakAtMiddle"},
         l + c >= 1);
  // This only switches the entry off; a count other than 0 leaves it as it was.
  if (counters.HatchLines == 0) menus.Enable("mnuDHatchToLines", false);
  // Points need no term of their own, because each also counts as an end point.
  EnableFileMenus(e + l + c > 0, menus);
}

void EnableFileMenus(bool enabled, MenuSwitches& menus) {
  SetAll(menus,
         {"mnuFSave", "mnuFSaveAs", "mnuFNew", "mnuFExport", "mnuMRotationCentre", "mnuWLineStyle",
          "mnuWChangeColour", "mnuMChainAllElements", "mnuWChangeLayer", "mnuDAnalyse"},
         enabled);
  // Without a printer the print entries are left untouched, even when the others are disabled.
  if (menus.PrinterInstalled()) SetAll(menus, {"mnuFPrint", "mnuFPrinters"}, enabled);
}

void EnableChainMenus(ChainSlotTable& chain_slots, const ChainMenuFacts& facts,
                      MenuSwitches& menus) {
  chain_slots.ChainInUse = chain_slots.AnyInUse() ? 1 : 0;
  // Leaves the entries as they are; switching them off is up to DisableChainMenus.
  if (chain_slots.ChainInUse == 0) return;
  SetAll(menus,
         {"mnuMXformChain", "mnuMMirrorChain", "mnuMMove", "mnuMUndoChain", "mnuMDeleteChain",
          "mnuPAlongChain", "mnuMSwapZandY"},
         true);
  if (facts.chain_file_exists || facts.chain_started) {
    SetAll(menus,
           {"mnuMOffsetChain", "mnuMFilletChain", "mnuMReverseChain", "mnuLSpline", "mnuDHatch"},
           true);
  }
}

bool DisableChainMenus(ChainSlotTable& chain_slots, MenuSwitches& menus) {
  chain_slots.ChainInUse = chain_slots.AnyInUse() ? 1 : 0;
  // False tells the caller that chains are still in use and no entry was changed.
  if (chain_slots.ChainInUse == 1) return false;
  SetAll(menus,
         {"mnuLSpline", "mnuMXformChain", "mnuMMirrorChain", "mnuMMove", "mnuMUndoChain",
          "mnuMDeleteChain", "mnuMOffsetChain", "mnuMFilletChain", "mnuMReverseChain", "mnuDHatch",
          "mnuMWindowToFileChain", "mnuPAlongChain", "mnuMSwapZandY"},
         false);
  return true;
}

}  // namespace marvane::tessmark
