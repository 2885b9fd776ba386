// Feeds arbitrary bytes to the check the file windows make before they show a thumbnail file.
// Whatever the bytes, the check must not crash or read past them, and a file it takes as a whole
// bitmap stays whole with more bytes after it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tessmark/files/thumbnail_bitmap_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (marvane::tessmark::HoldsWholeBitmap(bytes) &&
      !marvane::tessmark::HoldsWholeBitmap(bytes + "more")) {
    std::abort();
  }
  return 0;
}
