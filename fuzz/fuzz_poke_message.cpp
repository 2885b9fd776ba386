// Feeds arbitrary bytes to the reader of the poke link, as any program of the user may send them
// to Tessmark's DataIn socket. Whatever the bytes, reading must not crash or hang; a complete
// message must write back to exactly the bytes read; every prefix of a message must ask for more
// or be refused, never be taken as complete; and the reader never keeps more than the limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/poke_message.h"

namespace {

using marvane::platform::PokeReadState;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = marvane::platform::ReadPokeMessage(bytes);
  if (read.state == PokeReadState::kComplete) {
    Require(marvane::platform::PokeMessage(read.item, read.text) == bytes);
    Require(read.item.size() <= marvane::platform::kPokeItemLimit);
    Require(read.text.size() <= marvane::platform::kPokeTextLimit);
    if (size > 0) {
      Require(marvane::platform::ReadPokeMessage(bytes.substr(0, size - 1)).state !=
              PokeReadState::kComplete);
    }
  }
  if (read.state == PokeReadState::kBad) Require(!read.problem.empty());
  return 0;
}
