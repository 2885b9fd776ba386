#pragma once
// The plain form of the clearing engine's records, as the pocket job writes and draws them: a
// region's loops as line and arc edges (start and end after the edge's direction, an arc's centre
// and its curve's sense), a tool path's moves in tool order.

#include <vector>

#include "hollowmill/app/pocket_path_records.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// An edge whose curve is neither a line nor an arc is written as its chord, and so is an arc short
// of half a turn whose ends lie too near to be written apart (a reader would take it for the full
// circle).
PocketEdge PlainEdge(const Edge& edge);
PocketLoop PlainLoop(const Loop& loop);
PocketRegion PlainRegion(const Region& region);
std::vector<PocketRegion> PlainRegions(const List<Region>& regions);
// Plunges, enters, retracts, feed and rapid links and contours; the moves without a use in the
// program are left out.
PocketPath PlainPath(const ToolPath& path);

}  // namespace marvane::hollowmill
