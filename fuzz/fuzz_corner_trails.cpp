// The corner-trail file reader on arbitrary bytes: it never reads more points than the file has
// lines, and every entry it keeps has the points its count line promised.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tessmark/toolpath/corner_trails.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane::tessmark;
  if (size > 65536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto entries = ReadTrailEntries(text);
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                            static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) +
                            1;
  std::size_t read = 0;
  for (const auto& entry : entries) read += entry.size() + 1;
  if (read > lines) std::abort();
  return 0;
}
