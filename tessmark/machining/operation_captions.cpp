/*
 * Supplies the hand-rough and thread milling dialogs with fixed tables of control names and text
 * numbers, as spans over static arrays that stay valid throughout the program.
 */
#include "tessmark/machining/operation_captions.h"

#include <array>

namespace marvane::tessmark {

namespace {

using enum CaptionPart;

// Label7, Label2, Label1 and Label3 use the same text numbers as the milling dialog's lblClear,
// lblRapid, lblDepth and lblMaxPeck, so changing such a text affects both.
constexpr std::array<CaptionEntry, 13> kHand = {{
    {"", 502, kTitle},
    {"Label7", 314},
    {"Label2", 801},
    {"Label1", 589},
    {"Label3", 600},
    {"fraGrid", 490},
    {"optStyle(0)", 644},
    {"optStyle(1)", 672},
    {"optStyle(2)", 912},
    {"pnlRetract", 827},
    {"Style(0)", 663, kBoth},
    {"Style(1)", 656, kBoth},
    {"tbButton(9)", 501, kBoth},
}};

// Has no title row, unlike kHand.
constexpr std::array<CaptionEntry, 17> kThread = {{
    {"lblClear", 314},
    {"lblRapid", 801},
    {"lblDepth", 589},
    {"lblEdge", 964},
    {"lblLine", 577},
    {"lblRadius", 798},
    {"lblTaper", 947},
    {"fraComp", 904},
    {"optComp(1)", 531, kBoth},
    {"optComp(2)", 444, kBoth},
    {"fraCorner", 390},
    {"optCorner(1)", 319, kBoth},
    {"optCorner(0)", 231, kBoth},
    {"fraEntry", 432},
    {"optEntry(1)", 798, kBoth},
    {"optEntry(0)", 644, kBoth},
    {"chkPost", 958},
}};

}  // namespace

std::span<const CaptionEntry> HandCaptions() {
  return kHand;
}

std::span<const CaptionEntry> ThreadCaptions() {
  return kThread;
}

}  // namespace marvane::tessmark
