#pragma once
// Gives a machining window the captions of its text table entries (see machining_captions.h).

#include <QWidget>
#include <span>

#include "tessmark/drawing/text_table.h"
#include "tessmark/machining/machining_captions.h"

namespace marvane::tessmark::ui {

// Sets each listed control of `window` found by its name; controls the window does not have are
// passed over. Does nothing unless the language file was read.
void ApplyCaptions(QWidget& window, std::span<const CaptionEntry> entries, const TextTable& texts);

}  // namespace marvane::tessmark::ui
