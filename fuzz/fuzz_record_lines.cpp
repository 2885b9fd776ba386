// The operation's record file as the acceptance copies it: lines in pairs on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tessmark/toolpath/toolpath_acceptance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto lines = marvane::tessmark::RecordFileLines(bytes);
  if (!lines) return 0;
  if (lines->size() % 2 != 0) __builtin_trap();
  // The copy writes every line with CR LF; reading that back gives the same lines.
  std::string copied;
  for (const std::string& line : *lines) {
    if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    copied += line;
    copied += "\r\n";
  }
  const auto again = marvane::tessmark::RecordFileLines(copied);
  if (!again || *again != *lines) __builtin_trap();
  return 0;
}
