#include "common/settings/ini_file.h"

#include <system_error>

namespace marvane::settings {
namespace fs = std::filesystem;

namespace {

// A message naming the file, as the platform's file messages do.
std::string AboutFile(const fs::path& path, std::string_view what) {
  std::string message = "[";
  message += path.string();
  message += "] ";
  message += what;
  return message;
}

}  // namespace

IniLoad IniFile::Load() const {
  IniLoad load;
  std::error_code ec;
  const bool exists = fs::exists(path_, ec);
  if (!ec && !exists) return load;
  std::string bytes;
  if (auto error = platform::ReadWholeFile(path_, bytes, kIniFileSizeLimit)) {
    load.state = IniFileState::kUnreadable;
    load.message = std::move(*error);
    return load;
  }
  load.state = IniFileState::kRead;
  load.document = IniDocument::Parse(bytes);
  return load;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  // A missing file and one that cannot be read both find nothing.
  std::string bytes;
  if (platform::ReadWholeFile(path_, bytes, kIniFileSizeLimit)) return std::nullopt;
  return IniDocument::FindValue(bytes, section, key);
}

std::vector<std::string> IniFile::SectionNames() const {
  return Load().document.SectionNames();
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
  return Load().document.KeyNames(section);
}

template <typename Edit>
platform::FileError IniFile::Change(Edit edit) const {
  IniLoad load = Load();
  if (load.state == IniFileState::kUnreadable) return load.message;
  if (!edit(load.document)) return std::nullopt;
  const std::string bytes = load.document.ToBytes();
  if (bytes.size() > kIniFileSizeLimit) {
    return AboutFile(path_, "would grow too large to be read back");
  }
  return platform::ReplaceFile(path_, bytes);
}

platform::FileError IniFile::Write(std::string_view section, std::string_view key,
                                   std::string_view value) const {
  if (auto error = IniEntryError(section, key, value)) {
    return AboutFile(path_, *error);
  }
  return Change([&](IniDocument& document) { return document.SetValue(section, key, value); });
}

platform::FileError IniFile::DeleteKey(std::string_view section, std::string_view key) const {
  return Change([&](IniDocument& document) { return document.RemoveKey(section, key); });
}

platform::FileError IniFile::DeleteSection(std::string_view section) const {
  return Change([&](IniDocument& document) { return document.RemoveSection(section); });
}

}  // namespace marvane::settings
