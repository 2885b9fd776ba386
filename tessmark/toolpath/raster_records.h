#pragma once
// The raster file "Marvane V5.rf$" in the temp folder: the moves of a raster fill or a revolve,
// written before the toolpath writer runs. One element a line: the kind (9 start, 1 feed, 0 rapid,
// 2 arc) and then its values in the order of a chain element's D1 to D8, separated by blanks.

#include <string_view>

#include "tessmark/toolpath/chain_array.h"

namespace marvane::tessmark {

inline constexpr std::string_view kRasterFileName = "Marvane V5.rf$";

// Appends the elements of a raster file's bytes to elements (after its Count). A line whose kind
// is not one of the four, or whose values are not numbers, is skipped; missing values are 0.
// Returns how many lines were skipped.
int ReadRasterRecords(std::string_view bytes, ChainArray& elements);

}  // namespace marvane::tessmark
