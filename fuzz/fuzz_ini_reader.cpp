// Feeds arbitrary bytes to the INI reader. Whatever the bytes, reading must not crash or hang,
// the quick single-key scan must agree with the full parse, what was read is written back byte
// for byte (UTF-16 with a broken unit: as the same document, the broken unit replaced), and a key
// set in the document must read back, untouched by the junk around it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/settings/ini_document.h"
#include "platform/text_encoding.h"
#include "platform/text_file_form.h"

namespace {

using marvane::settings::IniDocument;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Names likely to meet the sections and keys of the input: common ones, and the input's own
// first line cut short.
std::string PickName(std::string_view bytes, std::size_t choice) {
  static constexpr std::string_view kNames[] = {"Options", "RidaRevoDuzo", "S", "k", "Recent"};
  if (choice % 6 < 5) return std::string(kNames[choice % 6]);
  // Names are UTF-8 in memory, as the file's own names become when read.
  return marvane::platform::Cp1252ToUtf8(
      bytes.substr(0, bytes.find_first_of("\r\n=[];")).substr(0, 12));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniDocument document = IniDocument::Parse(bytes);

  const std::string section = PickName(bytes, size);
  const std::string key = PickName(bytes, size / 7 + 1);
  // The quick scan used for single reads must agree with the full parse.
  Require(IniDocument::FindValue(bytes, section, key) == document.Value(section, key));
  (void)document.SectionNames();
  (void)document.KeyNames(section);

  // Untouched, the document is written back byte for byte; a UTF-16 file with a broken unit
  // comes back with U+FFFD in its place, and from then on byte for byte.
  const std::string written = document.ToBytes();
  if (written != bytes) {
    const auto form = marvane::platform::DetectTextFileForm(bytes);
    Require(form == marvane::platform::TextFileForm::kUtf16LeBom ||
            form == marvane::platform::TextFileForm::kUtf16BeBom);
    Require(IniDocument::Parse(written).ToBytes() == written);
  }

  const std::string value = "fuzz value " + std::to_string(size);
  if (marvane::settings::IniEntryError(section, key, value)) return 0;
  document.SetValue(section, key, value);
  Require(document.Value(section, key) == value);
  const IniDocument again = IniDocument::Parse(document.ToBytes());
  Require(again.Value(section, key) == value);

  document.RemoveKey(section, key);
  Require(!document.Value(section, key).has_value());
  document.RemoveSection(section);
  Require(!document.HasSection(section));
  return 0;
}
