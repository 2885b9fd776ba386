#include "tessmark/shell/command_line.h"

#include <algorithm>
#include <cctype>

#include "platform/text_helpers.h"
#include "platform/windows_paths.h"

namespace marvane::tessmark {

namespace {

using platform::IsBlank;

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Removes the first "debug" (any case) that stands as a word of its own, with one blank after it.
// Inside a path ("…/Debug/part.Geo", "debugger.Geo") it is part of a name and stays.
void RemoveDebugWord(std::string& name) {
  const std::string lower = Lower(name);
  std::size_t at = lower.find(kDebugWord);
  while (at != std::string::npos) {
    const std::size_t after = at + kDebugWord.size();
    const bool starts_word = at == 0 || IsBlank(name[at - 1]);
    const bool ends_word = after == name.size() || IsBlank(name[after]);
    if (starts_word && ends_word) {
      name.erase(at, after < name.size() ? kDebugWord.size() + 1 : kDebugWord.size());
      return;
    }
    at = lower.find(kDebugWord, at + 1);
  }
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

bool IsDevelopmentMode(std::string_view command_line) {
  return command_line.find(kDevelopmentWord) != std::string_view::npos;
}

std::string NameExtension(std::string_view name) {
  if (name.size() < 2) return {};
  const std::size_t dot = name.substr(0, name.size() - 1).rfind('.');
  if (dot == std::string_view::npos) return {};
  return std::string(name.substr(dot));
}

CommandLineRequest ParseCommandLine(std::string_view command_line) {
  CommandLineRequest request;
  request.development_mode = IsDevelopmentMode(command_line);
  request.debug_boxes = Lower(command_line).find(kDebugWord) != std::string::npos;

  std::string name;
  name.reserve(command_line.size());
  for (char c : command_line) {
    if (c != '"') name.push_back(c);
  }
  if (const std::size_t at = name.find(kDevelopmentWord); at != std::string::npos) {
    name.erase(at, kDevelopmentWord.size());
  }
  RemoveDebugWord(name);
  name = std::string(platform::TrimSpacesAndTabs(name));
  if (name.empty()) return request;

  const std::string extension = NameExtension(name);
  if (platform::EqualIgnoringCase(extension, ".MVI")) {
    // folder\subfolder\NAME.MVI -> folder\NAME.Geo
    std::string stem = name.substr(0, name.size() - extension.size());
    const std::size_t last = stem.find_last_of("\\/");
    std::string file = last == std::string::npos ? stem : stem.substr(last + 1);
    std::string folder = last == std::string::npos ? std::string() : stem.substr(0, last);
    const std::size_t parent = folder.find_last_of("\\/");
    folder = parent == std::string::npos ? std::string() : folder.substr(0, parent + 1);
    if (!folder.empty() && !IsSeparator(folder.back())) folder.push_back('/');
    request.thumbnail_drawing_folder = folder;
    name = folder + file + ".Geo";
  }
  request.drawing = name;
  return request;
}

}  // namespace marvane::tessmark
