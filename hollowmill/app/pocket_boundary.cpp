#include "hollowmill/app/pocket_boundary.h"

#include "hollowmill/app/pocket_exchange_files.h"
#include "platform/file_io.h"

namespace marvane::hollowmill {

PocketBoundaryCurves ReadBoundaryBytes(const std::string& bytes) {
  PocketBoundaryCurves curves;
  DxfFilter filter = DxfFilterNew(kDxfAllTypes, "0", kDxfAnyColour);
  curves.boundary = DxfReadBytesCurves(bytes, "", &filter).value_or(std::vector<DxfCurve>());
  DxfFilterSetLayer(filter, "CLAMPS");
  curves.clamps = DxfReadBytesCurves(bytes, "", &filter).value_or(std::vector<DxfCurve>());
  return curves;
}

std::optional<PocketBoundaryCurves> ReadBoundaryFile(const std::filesystem::path& folder) {
  std::string bytes;
  if (platform::ReadWholeFile(ExchangePath(folder, kBoundaryFileName), bytes)) return std::nullopt;
  return ReadBoundaryBytes(bytes);
}

}  // namespace marvane::hollowmill
