#pragma once
// The pocket boundary that Tessmark writes before starting Hollowmill: a DXF ENTITIES section of
// lines, circles and arcs, the boundary on layer "0" and the clamps on layer "CLAMPS" (both names
// matched exactly).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hollowmill/app/dxf_curves.h"

namespace marvane::hollowmill {

struct PocketBoundaryCurves {
  std::vector<DxfCurve> boundary;  // layer "0"
  std::vector<DxfCurve> clamps;    // layer "CLAMPS"
};

// The curves of every entity type on the two layers, in any colour. A file without an ENTITIES
// section gives no curves.
PocketBoundaryCurves ReadBoundaryBytes(const std::string& bytes);
// "Marvane Boundary.dat" in the folder; none when the file is not there (or cannot be read).
std::optional<PocketBoundaryCurves> ReadBoundaryFile(const std::filesystem::path& folder);

}  // namespace marvane::hollowmill
