/*
 * Holds two constant tables that pair a dialog's control names with numbers in the text table, one
 * for the drilling dialog and one for the old-style pocket dialog. The two functions hand out
 * views of these tables, which last as long as the program, so a caller may keep the span.
 */
#include "tessmark/machining/drilling_captions.h"

#include <array>

namespace marvane::tessmark {

namespace {

using enum CaptionPart;

// The count must follow the rows: one row too many does not compile, one too few leaves a blank
// entry at the end.
constexpr std::array<CaptionEntry, 13> kDrill = {{
    {"", 403, kTitle},
    {"lblClear", 314},
    {"lblRapid", 801},
    {"lblDepth", 589},
    {"lblDwell", 407},
    {"optG80(0)", 452, kToolTip},
    {"optG80(1)", 454, kToolTip},
    {"optG80(2)", 458, kToolTip},
    {"optG80(3)", 953, kToolTip},
    {"optG80(4)", 456, kToolTip},
    {"optG80(5)", 457, kToolTip},
    {"optG80(6)", 453, kToolTip},
    {"optG80(8)", 455, kToolTip},
}};

constexpr std::array<CaptionEntry, 26> kRough = {{
    {"", 762, kTitle},
    {"lblClear", 314},
    {"lblRapid", 801},
    {"lblDepth", 589},
    {"lblMaxPeck", 600},
    {"lblEdge", 418},
    {"lblLine", 577},
    {"lblRadius", 798},
    {"lblPercent", 116},
    {"lblAngle", 763},
    {"pnlIsland", 535},
    {"Style(0)", 508, kBoth},
    {"Style(1)", 476, kBoth},
    {"fraEntry", 432},
    {"optEntry(0)", 644, kBoth},
    {"optEntry(1)", 798, kBoth},
    {"optEntry(2)", 577, kBoth},
    {"fraCorner", 343},
    {"optCorner(0)", 839, kBoth},
    {"optCorner(1)", 900, kBoth},
    {"fraComp", 390},
    {"optComp(0)", 656, kBoth},
    {"optComp(1)", 318, kBoth},
    {"optComp(2)", 334, kBoth},
    {"chkAuto", 246},
    {"chkMulti", 788},
}};

}  // namespace

std::span<const CaptionEntry> DrillCaptions() {
  return kDrill;
}

std::span<const CaptionEntry> RoughCaptions() {
  return kRough;
}

}  // namespace marvane::tessmark
