#include "platform/windows_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "platform/text_encoding.h"
#include "platform/text_helpers.h"

namespace marvane::platform {
namespace fs = std::filesystem;

namespace {

fs::path HomeFolder() {
  if (auto home = EnvValue("HOME")) return *home;
  std::string buffer(16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return found->pw_dir;
  }
  return ".";
}

// An XDG base folder: the variable when it holds an absolute path (the XDG rule ignores relative
// ones), else the given folder under the home folder.
fs::path XdgFolder(const char* variable, const char* under_home) {
  if (auto value = EnvValue(variable); value && value->front() == '/') return *value;
  return HomeFolder() / under_home;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
  const char lower = static_cast<char>(c | 0x20);
  return lower >= 'a' && lower <= 'z';
}

// Backslashes become slashes and runs of separators one slash; leading separators are dropped, so
// the result can be appended to a folder.
std::string WithSlashes(std::string_view windows_part) {
  std::string out;
  out.reserve(windows_part.size());
  for (const char c : windows_part) {
    if (IsSeparator(c)) {
      if (!out.empty() && out.back() != '/') out += '/';
    } else {
      out += c;
    }
  }
  return out;
}

fs::path Append(const fs::path& folder, std::string_view windows_rest) {
  const std::string rest = WithSlashes(windows_rest);
  return rest.empty() ? folder : folder / rest;
}

fs::path DrivesRoot() {
  return UserDataHome() / "Marvane" / "drives";
}

fs::path DriveFolder(char letter) {
  if (auto mapped = EnvValue(std::string("MARVANE_DRIVE_") + AsciiUpper(letter))) return *mapped;
  return DrivesRoot() / std::string(1, AsciiLower(letter));
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

// "\\server\share\rest" without its two leading separators.
fs::path UncPath(std::string_view rest) {
  // Device prefixes "\\?\" and "\\.\" name the same files as the path after them.
  if (rest.size() >= 2 && (rest[0] == '?' || rest[0] == '.') && IsSeparator(rest[1])) {
    rest.remove_prefix(2);
    if (StartsWithIgnoringCase(rest, "UNC") && rest.size() > 3 && IsSeparator(rest[3])) {
      rest.remove_prefix(4);
    } else {
      return ToNativePath(rest);
    }
  }
  return Append(DrivesRoot() / "unc", rest);
}

// ---- Case folding -------------------------------------------------------------------------

// Decodes one UTF-8 sequence at `pos`; nothing for a malformed one (the byte is then taken alone).
std::optional<char32_t> DecodeAt(std::string_view s, std::size_t& pos) {
  char32_t cp = 0;
  const std::size_t length = DecodeUtf8(s, pos, cp);
  if (length == 0) return std::nullopt;
  pos += length;
  return cp;
}

char32_t UpperCase(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0xE0) return c;
  if (c <= 0xFE) return c == 0xF7 ? c : c - 0x20;  // the division sign has no case
  if (c == 0xFF) return 0x178;
  // Latin Extended-A pairs; the dotted and dotless i keep their own forms.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return c & ~char32_t{1};
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
  return c;
}

// The code points of a folded name; a malformed byte stands for itself above the Unicode range,
// so it only ever matches the same byte.
std::u32string FoldedCodePoints(std::string_view name) {
  const std::string folded = FoldCase(name);
  std::u32string out;
  out.reserve(folded.size());
  for (std::size_t pos = 0; pos < folded.size();) {
    if (auto cp = DecodeAt(folded, pos)) {
      out += *cp;
    } else {
      out += static_cast<char32_t>(0x110000 + static_cast<unsigned char>(folded[pos]));
      ++pos;
    }
  }
  return out;
}

bool Glob(std::u32string_view name, std::u32string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t star = std::u32string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      resume = n;
    } else if (star != std::u32string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

bool MatchOne(std::string_view name, std::string_view wildcard) {
  const std::u32string n = FoldedCodePoints(name);
  const std::u32string p = FoldedCodePoints(wildcard);
  const std::u32string_view pv(p);
  if (Glob(n, pv)) return true;
  if (pv.size() >= 2 && pv.substr(pv.size() - 2) == U".*") {
    return Glob(n, pv.substr(0, pv.size() - 2));
  }
  if (!pv.empty() && pv.back() == U'.') {
    return n.find(U'.') == std::u32string::npos && Glob(n, pv.substr(0, pv.size() - 1));
  }
  return false;
}

}  // namespace

fs::path UserConfigHome() {
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}
fs::path UserDataHome() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[pos]);
    if (c < 0x80) {
      out += AsciiUpper(static_cast<char>(c));
      ++pos;
    } else if (auto cp = DecodeAt(utf8, pos)) {
      AppendUtf8(out, UpperCase(*cp));
    } else {
      out += static_cast<char>(c);
      ++pos;
    }
  }
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return FoldCase(a) == FoldCase(b);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualIgnoringCase(text.substr(text.size() - end.size()), end);
}

fs::path ToNativePath(std::string_view path) {
  if (path.empty()) return {};
  if (path.front() == '/') return fs::path(path);  // already native
  if (path.size() >= 2 && path[0] == '\\' && IsSeparator(path[1])) {
    return UncPath(path.substr(2));
  }
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    return Append(DriveFolder(path[0]), path.substr(2));
  }
  // "\folder" names the root of the current drive, which is C: here.
  if (path.front() == '\\') return Append(DriveFolder('C'), path);
  return fs::path(WithSlashes(path));
}

std::optional<fs::path> FindIgnoringCase(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  if (fs::exists(path, ec)) return path;

  fs::path found = path.root_path();
  for (const fs::path& part : path.relative_path()) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    const fs::path here = found.empty() ? fs::path(".") : found;
    if (!fs::is_directory(here, ec)) return std::nullopt;
    if (name == ".." || fs::exists(here / name, ec)) {
      found /= name;
      continue;
    }
    // Several spellings of one name can exist side by side here; take the first in byte order
    // so the choice does not depend on the order the folder happens to list them in.
    const std::string wanted = FoldCase(name);
    std::optional<std::string> best;
    for (auto it = fs::directory_iterator(here, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      std::string candidate = it->path().filename().string();
      if (FoldCase(candidate) == wanted && (!best || candidate < *best))
        best = std::move(candidate);
    }
    if (!best) return std::nullopt;
    found /= *best;
  }
  if (found.empty()) return fs::path(".");
  return found;
}

fs::path ResolvePath(std::string_view path) {
  const fs::path native = ToNativePath(path);
  if (auto found = FindIgnoringCase(native)) return *found;
  if (native.has_filename() && native.has_parent_path()) {
    if (auto folder = FindIgnoringCase(native.parent_path())) return *folder / native.filename();
  }
  return native;
}

bool PathExists(std::string_view path) {
  return FindIgnoringCase(ToNativePath(path)).has_value();
}

namespace {

// The folder as it is spelt on disk: the path itself, else its match without regard to case;
// nothing when neither is a folder.
std::optional<fs::path> ExistingFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return folder;
  auto found = FindIgnoringCase(folder);
  if (!found || !fs::is_directory(*found, ec)) return std::nullopt;
  return found;
}

// Calls take(name) for each entry of the folder whose name matches, until take returns false.
template <typename Take>
void ForEachMatch(const fs::path& real, std::string_view wildcard, Take take) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(real, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (WildcardMatch(name, wildcard) && !take(std::move(name))) return;
  }
}

}  // namespace

std::vector<fs::path> ListFolder(const fs::path& folder, std::string_view wildcard) {
  const std::optional<fs::path> real = ExistingFolder(folder);
  if (!real) return {};
  std::vector<std::pair<std::string, std::string>> names;  // folded form, name
  ForEachMatch(*real, wildcard, [&names](std::string name) {
    names.emplace_back(FoldCase(name), std::move(name));
    return true;
  });
  std::sort(names.begin(), names.end());
  std::vector<fs::path> out;
  out.reserve(names.size());
  for (const auto& [folded, name] : names) out.push_back(*real / name);
  return out;
}

bool FolderHoldsMatch(const fs::path& folder, std::string_view wildcard) {
  const std::optional<fs::path> real = ExistingFolder(folder);
  if (!real) return false;
  bool found = false;
  ForEachMatch(*real, wildcard, [&found](const std::string&) {
    found = true;
    return false;
  });
  return found;
}

bool WildcardMatch(std::string_view name, std::string_view wildcard) {
  // A lone wildcard keeps its blanks: names may begin with one (" PocketData$").
  if (wildcard.find(';') == std::string_view::npos) return MatchOne(name, wildcard);
  while (true) {
    const std::size_t cut = wildcard.find(';');
    const std::string_view one = TrimSpacesAndTabs(wildcard.substr(0, cut));
    if (!one.empty() && MatchOne(name, one)) return true;
    if (cut == std::string_view::npos) return false;
    wildcard.remove_prefix(cut + 1);
  }
}

}  // namespace marvane::platform
