#pragma once
// What the layer, colour and text-style windows do to the drawing: deleting every element of one
// layer or one colour, the background colour a choice in the system colour dialog gives, and the
// frame colour around the panels that goes with it.

#include <cstdint>
#include <optional>
#include <string>

#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/drawing_database.h"

namespace marvane::tessmark {

// Which elements a bulk deletion takes: those on `layer`, or those of colour index `colour`.
struct BulkDeletion {
  static BulkDeletion OfLayer(int layer) { return {layer, std::nullopt}; }
  static BulkDeletion OfColour(int colour) { return {std::nullopt, colour}; }
  std::optional<int> layer;
  std::optional<int> colour;
};

// Whether the element at index goes: not deleted already, not deleted as part of a group
// (group word -1000 or less), on a visible layer, and of the layer or colour asked for. Colours
// compare exactly, so a dimension drawn in its second form (colour + 1000) never matches.
bool QualifiesForBulkDelete(const DrawingDatabase& db, int index, const BulkDeletion& which);

// Deletes every qualifying element from index 11 up with the single-element delete of its kind;
// tool-path arcs, chain starts and spline points stay. The number deleted.
int DeleteInBulk(DrawingDatabase& db, DeleteCommands& deletes, const BulkDeletion& which);

// The background a colour chosen in the system dialog gives: mid grey becomes a darker grey so
// that grey elements stay visible, and the near-black 1,1,1 stands for the system window colour.
std::int32_t BackgroundFromChoice(std::int32_t chosen, std::int32_t system_window_colour);
// The frame around the panels: white on a dark or system background, black on a light one.
bool WhiteFrameFor(std::int32_t background);

// The font name the text-style window's Ok keeps: the selected one, or the old one when nothing
// is selected, so that a font missing from the list is never replaced by an empty name.
std::string FontAfterOk(const std::string& selected, const std::string& current);

}  // namespace marvane::tessmark
