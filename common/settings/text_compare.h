#pragma once
// Blank trimming for settings texts. Names in settings files and the registry are compared with
// platform::EqualIgnoringCase, as Windows compares them.

#include <string_view>

namespace marvane::settings {

// The text without blanks (space, tab, vertical tab, form feed) at either end.
std::string_view TrimBlanks(std::string_view text);

// The text without spaces at either end (tabs kept), as the old runtime's Trim$ cut them.
std::string_view TrimSpaces(std::string_view text);

}  // namespace marvane::settings
