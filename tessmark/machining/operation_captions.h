#pragma once
// The text table entries of the hand-rough and thread milling dialogs' labels, frames and option
// buttons (see machining_captions.h for how a window takes them).

#include <span>

#include "tessmark/machining/machining_captions.h"

namespace marvane::tessmark {

std::span<const CaptionEntry> HandCaptions();
std::span<const CaptionEntry> ThreadCaptions();

}  // namespace marvane::tessmark
