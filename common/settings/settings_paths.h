#pragma once
// Where the programs keep their settings and work: one record, filled at start-up and read
// everywhere, and the routine that finds the main INI file.

#include <string>
#include <string_view>

#include "common/settings/registry_access.h"

namespace marvane::settings {

// The machine registry value naming the folder of the main INI file, and its key.
inline constexpr std::string_view kIniFolderRegistryKey = "Software\\Marvane\\MarvaneUK";
inline constexpr std::string_view kIniFolderRegistryValue = "INIFile";

inline constexpr std::string_view kIniBaseName = "Marvane V5";
inline constexpr std::string_view kUsaIniBaseName = "Marvane V5-USA";
inline constexpr std::string_view kIniExtension = ".INI";
inline constexpr std::string_view kWizardIniName = "Wizard.INI";
// Where the language file is looked for when no INI file was found at all.
inline constexpr std::string_view kSystemLanguageFolder = "C:\\WINDOWS\\SYSTEM\\";

// Every path is a native path string. A folder "with a separator" ends in "/".
struct SettingsPaths {
  std::string program_folder;   // the program file's folder, without a separator at the end
  std::string data_folder;      // the working folder, with a separator; the current folder
  std::string ini_folder;       // from the machine registry, with a separator; empty when none
  std::string ini_base_name;    // kIniBaseName or kUsaIniBaseName
  std::string ini_path;         // the main INI file
  std::string wizard_ini_path;  // the Drill Wizard styles, beside the main INI file
  std::string language_folder;  // where the language file lies; empty: the current folder
  std::string current_user;     // may be empty
  std::string geometry_folder;
  std::string mvn_folder;
  std::string toolpath_folder;
  std::string temp_folder;
};

// Fills ini_folder, ini_base_name, ini_path, wizard_ini_path and language_folder from
// `paths.program_folder` and the machine registry:
// - a non-empty "INIFile" value names the folder, used whether or not the files exist there;
// - else the program folder, with "Marvane V5.INI", or "Marvane V5-USA.INI" when only that one
//   exists (a failed existence test counts as the first);
// - else plain file names, relative to the current folder (start-up makes it the data folder),
//   and the language file is looked for in the system folder.
// A file that exists under the same name in other letter case is named as it exists.
void LocateIniFiles(SettingsPaths& paths, const RegistryKeyLister& machine_registry,
                    const RegistryListingLimits& limits = kTessmarkRegistryListing);

// The data folder before development mode and the "AppPath" option have their say: the INI folder
// when there is one, else the program folder.
std::string DefaultDataFolder(const SettingsPaths& paths);

// The folder ending in a separator (one is added when missing); an empty text stays empty.
std::string WithTrailingSeparator(std::string_view folder);

}  // namespace marvane::settings
