// Feeds arbitrary bytes to the registry branch file reader. It must never crash or hang, and
// what it reads must survive being written and read again unchanged and without complaint.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry.h"

namespace {

using marvane::platform::RegistryFileContents;

bool SameKeys(const RegistryFileContents& a, const RegistryFileContents& b) {
  if (a.keys.size() != b.keys.size()) return false;
  for (std::size_t k = 0; k < a.keys.size(); ++k) {
    const auto& x = a.keys[k];
    const auto& y = b.keys[k];
    if (x.path != y.path || x.values.size() != y.values.size()) return false;
    for (std::size_t v = 0; v < x.values.size(); ++v) {
      if (x.values[v].name != y.values[v].name || x.values[v].type != y.values[v].type ||
          x.values[v].data != y.values[v].data) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const RegistryFileContents first = marvane::platform::ParseRegistryFile(bytes);
  const RegistryFileContents again =
      marvane::platform::ParseRegistryFile(marvane::platform::FormatRegistryFile(first.keys));
  if (!again.problems.empty() || !SameKeys(first, again)) std::abort();
  return 0;
}
