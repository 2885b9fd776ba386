#pragma once
// A drawing database with the chain context over it, as the chaining benches drive it: no window,
// every hook unset until a bench sets it.

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/geometry/chain_context.h"

namespace marvane::tessmark::bench {

struct ChainBenchDrawing {
  DrawingDatabase db;
  CommandState command;
  ChainSlotTable slots;
  GuardFlags guards;
  ChainContext chain{db, command, slots, guards};
};

}  // namespace marvane::tessmark::bench
