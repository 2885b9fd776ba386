#pragma once
// The text table entries of the standard pockets dialog (see machining_captions.h for how a window
// takes them). Most controls take theirs once; the window's title and the caption of the box that
// reads "Arc machining only" on the circular page and "Machine from pocket centre" on the
// rectangular one change with the page shown, so the dialog keeps those texts and picks them
// whenever the page changes.

#include <span>
#include <string>

#include "tessmark/drawing/text_table.h"
#include "tessmark/machining/machining_captions.h"

namespace marvane::tessmark {

// The texts that follow the page shown; the members' values are the dialog's own.
struct PocketPageCaptions {
  std::string CircularTitle = "Circular Pocket";
  std::string RectangularTitle = "Rectangular Pocket";
  std::string ArcsOnly = "Arc machining only";
  std::string FromCentre = "Machine from pocket centre";
};

std::span<const CaptionEntry> StandardPocketCaptions();
// From the text table when the language file was read; otherwise the dialog's own.
PocketPageCaptions StandardPocketPageCaptions(const TextTable& texts);

}  // namespace marvane::tessmark
