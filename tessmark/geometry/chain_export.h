#pragma once
// The chain export: every chain file of the temp folder written into one drawing file, one
// "CHAIN" block per chain with its points, lines and arcs as drawing records.

#include <filesystem>
#include <string>

#include "tessmark/geometry/chain_context.h"

namespace marvane::tessmark {

// The drawing records of one chain file's lines (without the CHAIN line), with the record tails
// built from colour and layer.
std::string ChainBlockRecords(const std::vector<std::string>& chain_lines, int colour, int layer);

// Writes every chain file into the drawing file at path, asking first before it replaces one.
// False when nothing was written (declined, or the file could not be written).
bool ExportChains(ChainContext& context, const std::filesystem::path& path);

}  // namespace marvane::tessmark
