// The chain file reader on arbitrary bytes, then the offset of whatever chain it read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/offset_chain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane::tessmark;
  if (size > 4096) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const bool raster : {false, true}) {
    ChainArray chain(64);
    chain.CurrentChainFile = "00001.CM$";
    ChainReadOptions options;
    options.RasterActive = raster;
    options.ContourWithLead = true;
    ReadChainBytes(chain, bytes, options);
    ReverseChain(chain);
    ReverseChain(chain);
    OffsetContext context;
    context.Params[OperationParams::kCorner] = raster ? CornerCode::kRoll : CornerCode::kSharp;
    double d = raster ? 1.5 : -0.75;
    OffsetChain(chain, d, context);
  }
  return 0;
}
