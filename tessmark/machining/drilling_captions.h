#pragma once
// The text table entries of the drilling dialog's and the old-style pocket dialog's own captions,
// labels and tool tips (the frame they share with the other machining dialogs is FrameCaptions).

#include <span>

#include "tessmark/machining/machining_captions.h"

namespace marvane::tessmark {

std::span<const CaptionEntry> DrillCaptions();
std::span<const CaptionEntry> RoughCaptions();

}  // namespace marvane::tessmark
