// Feeds arbitrary bytes to the language-file parser with both programs' line ranges. The parser
// must never crash, hang, or hand out an entry outside the range it was asked for.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/settings/language_file.h"

namespace {

void Check(std::string_view bytes, const marvane::settings::LanguageFileLines& lines) {
  const int last_entry = lines.last_line - lines.first_line + lines.first_entry;
  marvane::settings::ParseLanguageFile(bytes, lines, [&](int entry, std::string_view text) {
    if (entry < lines.first_entry || entry > last_entry) std::abort();
    if (text.size() > bytes.size() * 3) std::abort();  // UTF-8 takes at most 3 bytes a byte
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes, marvane::settings::kTessmarkLanguageLines);
  Check(bytes, marvane::settings::kShapebookLanguageLines);
  (void)marvane::settings::LanguageLineNumber(bytes);
  return 0;
}
