#pragma once
// The machining fonts offered for engraved text: the names of the "MachiningFonts" list whose
// folder exists in the data folder (the name matched without regard to case), in upper case and
// in list order; and the reader path of a text in one of them.

#include <filesystem>
#include <string>
#include <vector>

namespace marvane::tessmark {

std::vector<std::string> AvailableMachiningFonts(const std::string& list,
                                                 const std::filesystem::path& data_folder);

// "FONT:" + font + "\" + text, the path the drawing reader lays the text out from.
std::string MachiningTextPath(const std::string& font, const std::string& text);

}  // namespace marvane::tessmark
