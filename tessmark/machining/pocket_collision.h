#pragma once
// Whether a straight move at cutting depth, made by a tool that sweeps a corridor of half-width w
// on each side, stays clear of the pocket boundary: the move's end point must keep w from every
// boundary line and arc, and neither side of the corridor may cross one. The pocket path
// conversion asks it for every rapid link (clear: the tool feeds across at depth) and for the
// user's start point (clear: the tool enters there).

#include <optional>
#include <vector>

#include "tessmark/machining/pocket_exchange.h"

namespace marvane::tessmark {

struct LinkCollision {
  bool Blocked = false;
  // The list index of the entry that blocked the move.
  std::optional<std::size_t> Entry;
};

// The three stages in turn, each walking the list in order, the first hit ending the test: the end
// point near an entry; again for arcs that cross the 0-degree direction; the corridor's two sides
// against every entry. An empty list is clear.
LinkCollision TestLinkCollision(double ax, double ay, double bx, double by, double w,
                                const std::vector<PocketBoundaryEntry>& list);

// The same test comparing every entry in full, however far from the move: the reference the fast
// test is checked against.
LinkCollision TestLinkCollisionEveryEntry(double ax, double ay, double bx, double by, double w,
                                          const std::vector<PocketBoundaryEntry>& list);

}  // namespace marvane::tessmark
