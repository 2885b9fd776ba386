// The raster file reader on arbitrary bytes; every element it keeps must be one of the four kinds
// with finite values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tessmark/toolpath/raster_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane::tessmark;
  if (size > 65536) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ChainArray elements(4);
  ReadRasterRecords(bytes, elements);
  for (int i = 1; i <= elements.Count; ++i) {
    const ChainElement& e = elements[i];
    if (e.Kind != 0 && e.Kind != 1 && e.Kind != 2 && e.Kind != 9) std::abort();
    for (const double v : e.D) {
      if (!std::isfinite(v)) std::abort();
    }
  }
  return 0;
}
