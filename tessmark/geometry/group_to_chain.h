#pragma once
// Modify > Group to Chain: every group made by window selection becomes one chain per contour,
// each started where the user picks (or, with the selection toggle set, at its first member).

#include "tessmark/geometry/chain_context.h"

namespace marvane::tessmark {

void GroupToChain(ChainContext& context);

}  // namespace marvane::tessmark
