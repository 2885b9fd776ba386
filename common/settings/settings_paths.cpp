#include "common/settings/settings_paths.h"

#include <filesystem>
#include <system_error>

#include "platform/windows_paths.h"

namespace marvane::settings {
namespace fs = std::filesystem;

namespace {

// The file as it exists when only the case of its name differs, else the name as given.
std::string ExistingSpelling(const std::string& path) {
  if (const auto found = platform::FindIgnoringCase(path)) return found->string();
  return path;
}

enum class Presence { kPresent, kAbsent, kUntestable };

// Whether the file exists, ignoring the case of its name.
Presence TestPresence(const std::string& path) {
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  if (ec) return Presence::kUntestable;
  if (exists || platform::FindIgnoringCase(path)) return Presence::kPresent;
  return Presence::kAbsent;
}

}  // namespace

std::string WithTrailingSeparator(std::string_view folder) {
  std::string text(folder);
  if (!text.empty() && text.back() != '/') text += '/';
  return text;
}

void LocateIniFiles(SettingsPaths& paths, const RegistryKeyLister& machine_registry,
                    const RegistryListingLimits& limits) {
  const std::string ini_extension(kIniExtension);
  const std::string wizard_name(kWizardIniName);
  paths.language_folder.clear();

  // The registry holds a Windows folder such as "C:\Marvane V5" or "D:\Settings\"; its drive
  // letter maps to that drive's folder here (see platform::ToNativePath) and the backslashes
  // become separators, so "C:\Marvane V5" names <drive c>/Marvane V5/. A native folder is taken
  // as it is.
  const std::string registry_folder =
      GetRegistryValue(machine_registry, kIniFolderRegistryValue, kIniFolderRegistryKey, limits);
  if (!registry_folder.empty()) {
    const std::string folder =
        WithTrailingSeparator(platform::ToNativePath(registry_folder).string());
    paths.ini_folder = folder;
    paths.ini_base_name = kIniBaseName;
    paths.ini_path = ExistingSpelling(folder + paths.ini_base_name + ini_extension);
    paths.wizard_ini_path = ExistingSpelling(folder + wizard_name);
    return;
  }

  paths.ini_folder.clear();
  const std::string folder = WithTrailingSeparator(paths.program_folder);
  const std::string main_name = std::string(kIniBaseName) + ini_extension;
  const std::string usa_name = std::string(kUsaIniBaseName) + ini_extension;
  // A test that fails counts as finding the usual file, so its name is kept rather than a guess.
  const Presence main_file = TestPresence(folder + main_name);
  const Presence usa_file =
      main_file == Presence::kAbsent ? TestPresence(folder + usa_name) : Presence::kAbsent;
  if (main_file != Presence::kAbsent || usa_file == Presence::kUntestable) {
    paths.ini_base_name = kIniBaseName;
  } else if (usa_file == Presence::kPresent) {
    paths.ini_base_name = kUsaIniBaseName;
  } else {
    paths.ini_base_name = kIniBaseName;
    paths.ini_path = main_name;
    paths.wizard_ini_path = wizard_name;
    paths.language_folder =
        WithTrailingSeparator(platform::ToNativePath(kSystemLanguageFolder).string());
    return;
  }
  paths.ini_path = ExistingSpelling(folder + paths.ini_base_name + ini_extension);
  paths.wizard_ini_path = ExistingSpelling(folder + wizard_name);
}

std::string DefaultDataFolder(const SettingsPaths& paths) {
  if (!paths.ini_folder.empty()) return paths.ini_folder;
  return WithTrailingSeparator(paths.program_folder);
}

}  // namespace marvane::settings
