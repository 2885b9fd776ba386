#include "common/settings/settings_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "settings_test_support.h"

namespace marvane::settings {
namespace {

using platform::RegistryValue;
using platform::RegistryValueType;
using testing::TempFolder;
using testing::WriteBytes;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

RegistryKeyLister MachineKey(std::vector<RegistryValue> values) {
  return [values = std::move(values)](
             std::string_view key_path) -> std::optional<std::vector<RegistryValue>> {
    if (key_path != kIniFolderRegistryKey) return std::nullopt;
    return values;
  };
}

// "{prog}" stands for the program folder, "{tmp}" for the test's scratch folder and "{c}" for
// the folder that drive C: maps to.
struct LocateCase {
  const char* what;
  std::vector<RegistryValue> registry;
  std::vector<const char*> program_files;
  const char* ini_folder;
  const char* base_name;
  const char* ini_path;
  const char* wizard_path;
  const char* language_folder;
};

std::string Expand(std::string text, const TempFolder& folder) {
  const std::pair<std::string, std::string> marks[] = {
      {"{prog}", (folder / "Program").string()},
      {"{tmp}", folder.path().string()},
      {"{c}", (folder / "c").string()},
  };
  for (const auto& [mark, value] : marks) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

RegistryValue IniFolderValue(const char* folder) {
  return RegistryValue{"INIFile", RegistryValueType::kString, folder};
}

TEST(LocateIniFiles, EveryCaseOfRegistryAndProgramFolder) {
  const LocateCase cases[] = {
      {"native registry folder without separator",
       {IniFolderValue("{tmp}/Settings")},
       {},
       "{tmp}/Settings/",
       "Marvane V5",
       "{tmp}/Settings/Marvane V5.INI",
       "{tmp}/Settings/Wizard.INI",
       ""},
      {"native registry folder with separator",
       {IniFolderValue("{tmp}/Settings/")},
       {},
       "{tmp}/Settings/",
       "Marvane V5",
       "{tmp}/Settings/Marvane V5.INI",
       "{tmp}/Settings/Wizard.INI",
       ""},
      {"Windows registry folder without backslash",
       {IniFolderValue("C:\\Marvane V5")},
       {},
       "{c}/Marvane V5/",
       "Marvane V5",
       "{c}/Marvane V5/Marvane V5.INI",
       "{c}/Marvane V5/Wizard.INI",
       ""},
      {"Windows registry folder with backslash",
       {IniFolderValue("  C:\\Marvane V5\\  ")},
       {},
       "{c}/Marvane V5/",
       "Marvane V5",
       "{c}/Marvane V5/Marvane V5.INI",
       "{c}/Marvane V5/Wizard.INI",
       ""},
      {"registry folder wins over the program folder's files",
       {IniFolderValue("C:\\Marvane V5\\")},
       {"Marvane V5-USA.INI"},
       "{c}/Marvane V5/",
       "Marvane V5",
       "{c}/Marvane V5/Marvane V5.INI",
       "{c}/Marvane V5/Wizard.INI",
       ""},
      {"a longer name listed first does not count",
       {RegistryValue{"INIFileOld", RegistryValueType::kString, "D:\\Old"}},
       {"Marvane V5.INI"},
       "",
       "Marvane V5",
       "{prog}/Marvane V5.INI",
       "{prog}/Wizard.INI",
       ""},
      {"both files in the program folder",
       {},
       {"Marvane V5.INI", "Marvane V5-USA.INI"},
       "",
       "Marvane V5",
       "{prog}/Marvane V5.INI",
       "{prog}/Wizard.INI",
       ""},
      {"only the -USA file",
       {},
       {"Marvane V5-USA.INI", "Wizard.INI"},
       "",
       "Marvane V5-USA",
       "{prog}/Marvane V5-USA.INI",
       "{prog}/Wizard.INI",
       ""},
      {"only the -USA file, and no Wizard.INI",
       {},
       {"Marvane V5-USA.INI"},
       "",
       "Marvane V5-USA",
       "{prog}/Marvane V5-USA.INI",
       "{prog}/Wizard.INI",
       ""},
      {"the file spelt in other case",
       {},
       {"marvane v5.ini", "WIZARD.ini"},
       "",
       "Marvane V5",
       "{prog}/marvane v5.ini",
       "{prog}/WIZARD.ini",
       ""},
      {"an empty registry value",
       {IniFolderValue("")},
       {"Marvane V5.INI"},
       "",
       "Marvane V5",
       "{prog}/Marvane V5.INI",
       "{prog}/Wizard.INI",
       ""},
      {"neither file",
       {},
       {"Wizard.INI"},
       "",
       "Marvane V5",
       "Marvane V5.INI",
       "Wizard.INI",
       "{c}/WINDOWS/SYSTEM/"},
  };
  for (const LocateCase& c : cases) {
    TempFolder folder;
    const ScopedEnv drive_c("MARVANE_DRIVE_C", (folder / "c").string());
    std::filesystem::create_directory(folder / "Program");
    for (const char* name : c.program_files) WriteBytes(folder / "Program" / name, "[Options]\r\n");
    std::vector<RegistryValue> registry = c.registry;
    for (RegistryValue& value : registry) value.data = Expand(value.data, folder);

    SettingsPaths paths;
    paths.program_folder = (folder / "Program").string();
    paths.language_folder = "stale";
    LocateIniFiles(paths, MachineKey(registry));
    EXPECT_EQ(paths.ini_folder, Expand(c.ini_folder, folder)) << c.what;
    EXPECT_EQ(paths.ini_base_name, c.base_name) << c.what;
    EXPECT_EQ(paths.ini_path, Expand(c.ini_path, folder)) << c.what;
    EXPECT_EQ(paths.wizard_ini_path, Expand(c.wizard_path, folder)) << c.what;
    EXPECT_EQ(paths.language_folder, Expand(c.language_folder, folder)) << c.what;
  }
}

TEST(LocateIniFiles, RegistryThatCannotBeReadCountsAsNoRegistryFolder) {
  TempFolder folder;
  WriteBytes(folder / "Marvane V5-USA.INI", "");
  SettingsPaths paths;
  paths.program_folder = folder.path().string();
  LocateIniFiles(paths, [](std::string_view) { return std::nullopt; });
  EXPECT_EQ(paths.ini_path, (folder / "Marvane V5-USA.INI").string());
  EXPECT_EQ(DefaultDataFolder(paths), folder.path().string() + "/");
}

TEST(LocateIniFiles, DataFolderIsTheRegistryFolderWhenThereIsOne) {
  TempFolder folder;
  SettingsPaths paths;
  paths.program_folder = (folder / "Program").string();
  LocateIniFiles(paths, MachineKey({IniFolderValue(folder.path().c_str())}));
  EXPECT_EQ(DefaultDataFolder(paths), folder.path().string() + "/");
}

TEST(WithTrailingSeparator, AddsOneOnlyWhenMissing) {
  EXPECT_EQ(WithTrailingSeparator("/a/b"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator("/a/b/"), "/a/b/");
  EXPECT_EQ(WithTrailingSeparator(""), "");
}

}  // namespace
}  // namespace marvane::settings
