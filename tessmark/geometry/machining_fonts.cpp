/*
 * Splits a comma-separated font list, keeps the names that have a folder, and builds the path of a
 * text in a font.
 */
#include "tessmark/geometry/machining_fonts.h"

#include "platform/text_helpers.h"
#include "platform/windows_paths.h"

namespace marvane::tessmark {

std::vector<std::string> AvailableMachiningFonts(const std::string& list,
                                                 const std::filesystem::path& data_folder) {
  std::string names = list;
  // The closing comma lets the loop end the last name like the others; empty names, as in "A,,B",
  // are skipped.
  if (names.empty() || names.back() != ',') names += ',';
  std::vector<std::string> fonts;
  std::size_t start = 0;
  for (std::size_t comma = names.find(','); comma != std::string::npos;
       start = comma + 1, comma = names.find(',', start)) {
    const std::string name = names.substr(start, comma - start);
    if (name.empty()) continue;
    const auto folder = platform::FindIgnoringCase(data_folder / name);
    // Taking an error code keeps is_directory from throwing; a folder it cannot examine counts as
    // absent.
    std::error_code error;
    if (folder && std::filesystem::is_directory(*folder, error)) {
      fonts.push_back(platform::AsciiUpperCopy(name));
    }
  }
  return fonts;
}

std::string MachiningTextPath(const std::string& font, const std::string& text) {
  return "FONT:" + font + "\\" + text;
}

}  // namespace marvane::tessmark
