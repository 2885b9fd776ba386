#include "tessmark/machining/standard_pocket_captions.h"

#include <array>

namespace marvane::tessmark {

namespace {

using enum CaptionPart;

// The buttons and option boxes take their tool tips from the table; each also shows the same
// text as its caption. Select Home Point keeps its caption: its tool tip is the shorter
// "Select Point".
constexpr std::array<CaptionEntry, 37> kStandardPocket = {{
    {"cmdChangeTool", 305, kBoth},
    {"cmdCancel", 287, kBoth},
    {"cmdProcess", 660, kBoth},
    {"cmdChangePath", 634, kBoth},
    {"chkPocket", 876, kBoth},
    {"optDirection(0)", 358, kBoth},
    {"optDirection(1)", 289, kBoth},
    {"optStyle(1)", 799, kBoth},
    {"optStyle(0)", 757, kBoth},
    {"cmdSelect", 877, kToolTip},
    {"fraDetails", 357},
    {"fraDirection", 390},
    {"fraStyle", 934},
    {"fraDatumR", 361},
    {"fraDatumC", 361},
    {"fraRectangular", 383},
    {"fraCircular", 758},
    {"chkGeometry", 348},
    {"chkIndex", 517},
    {"lblTool(8)", 930},
    {"lblTool(12)", 600},
    {"lblTool(11)", 589},
    {"lblTool(10)", 801},
    {"lblTool(9)", 314},
    {"lblData(8)", 848},
    {"lblData(4)", 363},
    {"lblData(6)", 363},
    {"lblData(3)", 362},
    {"lblData(10)", 362},
    {"lblData(2)", 342},
    {"lblData(1)", 761},
    {"lblData(0)", 760},
    {"lblData(7)", 759},
    {"SSPanel2", 70},
    {"SSPanel1", 87},
    {"lblHomeX", 1041},
    {"lblHomeY", 1055},
}};

}  // namespace

std::span<const CaptionEntry> StandardPocketCaptions() {
  return kStandardPocket;
}

PocketPageCaptions StandardPocketPageCaptions(const TextTable& texts) {
  if (!texts.LanguageFileRead()) return {};
  return {texts.Text(312), texts.Text(811), texts.Text(1181), texts.Text(1182)};
}

}  // namespace marvane::tessmark
