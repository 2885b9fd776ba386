#pragma once
// Groups: a window drawn with the mouse collects the elements strictly inside it (optionally
// only points, lines, arcs or one colour) into one slot; a whole group is recoloured or moved to
// another layer; hatch lines become plain lines.

#include <cstdint>

#include "tessmark/geometry/chain_context.h"

namespace marvane::tessmark {

struct GroupWindowState {
  bool GroupWindowActive = false;
  bool GroupPointsOnly = false;
  bool GroupLinesOnly = false;
  bool GroupArcsOnly = false;
  bool GroupLinesAndArcs = false;
  std::int16_t GroupColour = -1;  // -1: no colour filter
  bool GroupNotColour = false;
};

// Starts a Create Group window for the command in nCommand: sets the filters and the prompt.
// The window side then starts Zoom Window.
void GroupType(ChainContext& context, GroupWindowState& window);

struct WindowCorner {
  double X = 0, Y = 0;
};

// The end of a dragged window pick at a mouse release.
struct WindowRelease {
  int Button = 1;    // 1 left, 2 right
  double DragX = 0;  // the band's size in pixels
  double DragY = 0;
  WindowCorner First;  // drawing coordinates
  WindowCorner Second;
};

enum class WindowReleaseResult {
  kKeepDragging,  // the band is under 2 pixels: the window pick goes on
  kAbandoned,     // right button: nothing zoomed or grouped
  kGrouped,       // a group window ended (with or without members)
  kZoom,          // a zoom window: the caller zooms to the corners
};

// The mouse-up of a dragged window (window pick state 3).
WindowReleaseResult EndWindowPick(ChainContext& context, GroupWindowState& window,
                                  const WindowRelease& release);

// Collects the elements inside the box into a new group. Returns the number of members.
std::int32_t SelectGroup(ChainContext& context, GroupWindowState& window, WindowCorner first,
                         WindowCorner second);

// Applies Change Colour, Change Layer or Hatch to Lines (nCommand) to every element whose group
// word equals the current element's.
void ApplyGroupAttributes(ChainContext& context);

}  // namespace marvane::tessmark
