#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shapebook/startup.h"

namespace marvane::shapebook {
namespace {

namespace fs = std::filesystem;

TEST(Startup, LayerCaptionsFollowTheCommandLine) {
  struct Case {
    const char* command_line;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"mil5", "0", "1"},
      {"", "0", "1"},
      {"wir5", "XY", "UV"},
      {"WIR5", "0", "1"},
      {"bur5", "Outside", "Inside"},
      {"bur5 wir5", "XY", "UV"},
      {"xbur5y", "Outside", "Inside"},
  };
  for (const Case& c : cases) {
    const LayerCaptions captions = LayerCaptionsFor(c.command_line);
    EXPECT_EQ(captions.first, c.first) << c.command_line;
    EXPECT_EQ(captions.second, c.second) << c.command_line;
  }
}

TEST(Startup, OnlyTheKnownVariantWordIsPassedOn) {
  EXPECT_EQ(VariantWordFor("mil5"), "mil5");
  EXPECT_EQ(VariantWordFor("bur5 wir5"), "wir5");
  EXPECT_EQ(VariantWordFor("mil5 & rm -rf ~ ; x"), "mil5");
  EXPECT_EQ(VariantWordFor("\"quoted\" other"), "");
  EXPECT_EQ(JoinCommandLine({"a", "b c"}), "a b c");
  EXPECT_EQ(JoinCommandLine({}), "");
}

TEST(Startup, HelperVersionCheck) {
  EXPECT_TRUE(CheckHelperVersion().usable);
  EXPECT_TRUE(CheckHelperVersion([] { return std::optional<double>(1.16); }).usable);
  EXPECT_TRUE(CheckHelperVersion([] { return std::optional<double>(1.155); }).usable);
  const HelperCheck old = CheckHelperVersion([] { return std::optional<double>(1.15); });
  EXPECT_FALSE(old.usable);
  EXPECT_EQ(old.message, "DLL Update to 1.16 required");
  const HelperCheck missing = CheckHelperVersion([] { return std::optional<double>(); });
  EXPECT_FALSE(missing.usable);
  EXPECT_EQ(missing.message, "Program Access Error in DLL");
}

class StartupFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("shapebook_startup_" + std::to_string(::getpid()) + "_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    program_ = root_ / "bin";
    fs::create_directories(program_);
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Touch(const fs::path& path) { std::ofstream(path) << "x\r\n"; }

  // A machine registry with the given "INIFile" value (none when empty).
  static settings::RegistryKeyLister Registry(const std::string& ini_folder) {
    return [ini_folder](std::string_view) -> std::optional<std::vector<platform::RegistryValue>> {
      if (ini_folder.empty()) return std::nullopt;
      return std::vector<platform::RegistryValue>{
          {"INIFile", platform::RegistryValueType::kString, ini_folder}};
    };
  }

  fs::path root_;
  fs::path program_;
};

TEST_F(StartupFolders, ProgramFolderWithTheLanguageFileInOtherCase) {
  Touch(program_ / "Marvane V5.INI");
  Touch(program_ / "Marvane V5.rc");
  const ShapebookFolders folders = LocateShapebookFolders(program_, Registry(""));
  EXPECT_EQ(folders.work_folder, program_);
  EXPECT_EQ(folders.ini_base_name, "Marvane V5");
  ASSERT_TRUE(folders.language_file);
  EXPECT_EQ(*folders.language_file, program_ / "Marvane V5.rc");
}

TEST_F(StartupFolders, OnlyTheUsaSettingsFileNamesTheLanguageFile) {
  Touch(program_ / "Marvane V5-USA.INI");
  Touch(program_ / "Marvane V5-USA.RC");
  Touch(program_ / "Marvane V5.RC");
  const ShapebookFolders folders = LocateShapebookFolders(program_, Registry(""));
  EXPECT_EQ(folders.ini_base_name, "Marvane V5-USA");
  ASSERT_TRUE(folders.language_file);
  EXPECT_EQ(folders.language_file->filename(), "Marvane V5-USA.RC");
}

TEST_F(StartupFolders, RegistryFolderBecomesTheWorkFolder) {
  const fs::path settings = root_ / "settings";
  fs::create_directories(settings);
  Touch(settings / "MARVANE V5.RC");
  const ShapebookFolders folders = LocateShapebookFolders(program_, Registry(settings.string()));
  EXPECT_EQ(fs::path(folders.work_folder).lexically_normal(), (settings / "").lexically_normal());
  ASSERT_TRUE(folders.language_file);
  EXPECT_EQ(folders.language_file->filename(), "MARVANE V5.RC");
}

TEST_F(StartupFolders, NoSettingsFileLooksInTheSystemFolder) {
  const ShapebookFolders folders = LocateShapebookFolders(program_, Registry(""));
  EXPECT_EQ(folders.work_folder, program_);
  EXPECT_EQ(folders.language_file_wanted.filename(), "Marvane V5.RC");
  EXPECT_NE(folders.language_file_wanted.parent_path(), program_);
}

TEST_F(StartupFolders, WithoutSettingsTheSystemFolderLanguageFileIsRead) {
  const fs::path drive = root_ / "drive_c";
  fs::create_directories(drive / "windows" / "system");
  Touch(drive / "windows" / "system" / "marvane v5.rc");
  const char* before = std::getenv("MARVANE_DRIVE_C");
  const std::string saved = before ? before : "";
  ::setenv("MARVANE_DRIVE_C", drive.c_str(), 1);
  const ShapebookFolders folders = LocateShapebookFolders(program_, Registry(""));
  if (before) {
    ::setenv("MARVANE_DRIVE_C", saved.c_str(), 1);
  } else {
    ::unsetenv("MARVANE_DRIVE_C");
  }
  EXPECT_EQ(folders.work_folder, program_);
  ASSERT_TRUE(folders.language_file);
  EXPECT_EQ(*folders.language_file, drive / "windows" / "system" / "marvane v5.rc");
}

TEST_F(StartupFolders, EnteringTheWorkFolder) {
  const fs::path before = fs::current_path();
  ShapebookFolders folders;
  folders.work_folder = program_;
  EXPECT_TRUE(EnterWorkFolder(folders));
  EXPECT_EQ(fs::current_path(), fs::canonical(program_));
  folders.work_folder = root_ / "missing";
  EXPECT_FALSE(EnterWorkFolder(folders));
  EXPECT_EQ(fs::current_path(), fs::canonical(program_));
  fs::current_path(before);
}

TEST_F(StartupFolders, InterpreterIsStartedByItsPathWithTwoArguments) {
  const fs::path interpreter = program_ / "kestrane";
  Touch(interpreter);
  fs::permissions(interpreter, fs::perms::owner_all);
  const InterpreterCommand command = InterpreterCommandFor(program_, "mil5", "vardena.shp");
  EXPECT_TRUE(command.found);
  EXPECT_EQ(command.program, interpreter);
  EXPECT_EQ(command.arguments, (std::vector<std::string>{"mil5", ";vardena.shp"}));

  const InterpreterCommand bare = InterpreterCommandFor(program_, "", "Vardena.SHP");
  EXPECT_EQ(bare.arguments, (std::vector<std::string>{";Vardena.SHP"}));
}

TEST_F(StartupFolders, MissingInterpreterKeepsItsExpectedPath) {
  const InterpreterCommand command = InterpreterCommandFor(program_, "wir5", "vardena.shp");
  EXPECT_FALSE(command.found);
  EXPECT_EQ(command.program.parent_path(), program_);
}

}  // namespace
}  // namespace marvane::shapebook
