/*
 * Keeps constant tables that pair control names with text numbers and hands them out as spans. The
 * arrays have static storage, so a span stays valid for the whole run of the program. Rows without
 * a third value are plain captions, by the default of CaptionEntry.
 */
#include "tessmark/machining/machining_captions.h"

#include <array>

namespace marvane::tessmark {

namespace {

using enum CaptionPart;

// The size is written out: a row too many fails to compile, while a row too few leaves an empty
// entry with text 0 at the end.
constexpr std::array<CaptionEntry, 10> kFrame = {{
    {"cmdChangeTool", 305},
    {"cmdStop", 287},
    {"cmdGO", 660},
    {"cmdChangePath", 634},
    {"cmdSelect", 877},
    {"SSPanel2", 70},
    {"SSPanel1", 87},
    {"lblHomeX", 1041},
    {"lblHomeY", 1055},
    {"chkIndex", 517},
}};

// Text numbers may repeat: 798 serves both lblRadius and optEntry(1).
constexpr std::array<CaptionEntry, 21> kMill = {{
    {"lblClear", 314},
    {"lblRapid", 801},
    {"lblDepth", 589},
    {"lblMaxPeck", 600},
    {"lblEdge", 418},
    {"lblLine", 577},
    {"lblRadius", 798},
    {"fraComp", 326},
    {"fraCorner", 343},
    {"fraEntry", 432},
    {"pnlRetract", 827},
    {"optComp(0)", 656, kBoth},
    {"optComp(1)", 564, kBoth},
    {"optComp(2)", 836, kBoth},
    {"optCorner(0)", 839, kBoth},
    {"optCorner(1)", 900, kBoth},
    {"optEntry(0)", 644, kBoth},
    {"optEntry(1)", 798, kBoth},
    {"optEntry(2)", 577, kBoth},
    {"Style(0)", 663, kBoth},
    {"Style(1)", 656, kBoth},
}};

// The setup window's tool tab carries the tool dialog's controls without its title and Ok/Cancel
// buttons, which are the first entry and the last two.
constexpr std::array<CaptionEntry, 12> kTool = {{
    {"", 879, kTitle},
    {"SSFrame1", 596},
    {"cmdAdd", 210},
    {"cmdDelete", 375},
    {"box(0)", 84},
    {"box(1)", 107},
    {"box(2)", 80},
    {"box(3)", 27},
    {"box(4)", 112},
    {"Label3", 855},
    {"Command3D1", 660, kToolTip},
    {"Command3D2", 287, kToolTip},
}};

}  // namespace

std::span<const CaptionEntry> FrameCaptions() {
  return kFrame;
}

std::span<const CaptionEntry> MillCaptions() {
  return kMill;
}

std::span<const CaptionEntry> ToolCaptions() {
  return kTool;
}

std::span<const CaptionEntry> SetupToolCaptions() {
  // Of 12 rows this gives 9, from SSFrame1 to Label3. New shared rows must go between the title
  // and the last two.
  return std::span<const CaptionEntry>(kTool).subspan(1, kTool.size() - 3);
}

}  // namespace marvane::tessmark
