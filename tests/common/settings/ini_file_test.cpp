#include "common/settings/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "platform/file_io.h"
#include "settings_test_support.h"

namespace marvane::settings {
namespace {

namespace fs = std::filesystem;
using testing::CopyFixture;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(IniFile, MissingFileReadsEmptyAndTheFirstWriteCreatesIt) {
  TempFolder folder;
  const IniFile ini(folder / "Marvane V5.INI");
  EXPECT_EQ(ini.Load().state, IniFileState::kMissing);
  EXPECT_EQ(ini.Value("Options", "RecentFiles"), std::nullopt);
  EXPECT_TRUE(ini.SectionNames().empty());
  EXPECT_FALSE(ini.DeleteKey("Options", "RecentFiles"));
  EXPECT_FALSE(ini.DeleteSection("Options"));
  EXPECT_FALSE(fs::exists(ini.path()));  // deleting nothing creates nothing

  ASSERT_FALSE(ini.Write("Options", "RecentFiles", "1"));
  EXPECT_EQ(ReadBytes(ini.path()), "[Options]\r\nRecentFiles=1\r\n");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);  // no scratch file left beside it
}

TEST(IniFile, EveryReadSeesTheFileAsItIsNow) {
  TempFolder folder;
  const IniFile ini(CopyFixture(folder, "windows_written.ini"));
  EXPECT_EQ(ini.Value("Login", "CurrentUser"), "Anne");
  WriteBytes(ini.path(), "[Login]\r\nCurrentUser=Bert\r\n");  // another program's change
  EXPECT_EQ(ini.Value("Login", "CurrentUser"), "Bert");
  fs::remove(ini.path());
  EXPECT_EQ(ini.Value("Login", "CurrentUser"), std::nullopt);
}

TEST(IniFile, ChangesKeepEveryOtherLine) {
  TempFolder folder;
  const fs::path path = CopyFixture(folder, "windows_written.ini");
  const std::string before = ReadBytes(path);
  const IniFile ini(path);
  ASSERT_FALSE(ini.Write("Login", "CurrentUser", "Bert"));
  std::string expected = before;
  expected.replace(expected.find("CurrentUser=Anne"), 16, "CurrentUser=Bert");
  EXPECT_EQ(ReadBytes(path), expected);

  ASSERT_FALSE(ini.DeleteSection("optionsanne"));
  ASSERT_FALSE(ini.DeleteKey("RidaRevoDuzo", "Recent"));
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Options", "RidaRevoDuzo", "Login"}));
  EXPECT_EQ(ini.KeyNames("RidaRevoDuzo"), (std::vector<std::string>{"GeometryDirectory"}));
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(IniFile, ReadOnlyFileIsRefusedAndKeptUnlessNothingChanges) {
  TempFolder folder;
  const fs::path path = CopyFixture(folder, "windows_written.ini");
  const std::string before = ReadBytes(path);
  ASSERT_TRUE(platform::SetReadOnly(path));
  const IniFile ini(path);
  EXPECT_TRUE(ini.Write("Login", "CurrentUser", "Bert").has_value());
  EXPECT_TRUE(ini.DeleteSection("Login").has_value());
  EXPECT_FALSE(ini.Write("Login", "CurrentUser", "Anne"));  // already so: nothing to write
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(IniFile, InvalidTextsAreRefusedWithAMessage) {
  TempFolder folder;
  const IniFile ini(folder / "a.ini");
  const auto error = ini.Write("Options", "Key", "two\nlines");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("a.ini"), std::string::npos);
  EXPECT_FALSE(fs::exists(ini.path()));
}

TEST(IniFile, FileTooLargeToReadIsNeverOverwritten) {
  TempFolder folder;
  const fs::path path = folder / "huge.ini";
  WriteBytes(path, "[Options]\r\nRecentFiles=1\r\n");
  fs::resize_file(path, kIniFileSizeLimit + 1);  // the rest reads as NULs
  const IniFile ini(path);
  const IniLoad load = ini.Load();
  EXPECT_EQ(load.state, IniFileState::kUnreadable);
  EXPECT_NE(load.message.find("huge.ini"), std::string::npos);
  EXPECT_EQ(ini.Value("Options", "RecentFiles"), std::nullopt);
  EXPECT_TRUE(ini.Write("Options", "RecentFiles", "0").has_value());
  EXPECT_EQ(fs::file_size(path), kIniFileSizeLimit + 1);
  EXPECT_EQ(ReadBytes(path).substr(0, 26), "[Options]\r\nRecentFiles=1\r\n");
}

TEST(IniFile, FolderInPlaceOfTheFileIsUnreadableNotMissing) {
  TempFolder folder;
  fs::create_directory(folder / "Marvane V5.INI");
  const IniFile ini(folder / "Marvane V5.INI");
  EXPECT_EQ(ini.Load().state, IniFileState::kUnreadable);
  EXPECT_TRUE(ini.Write("Options", "RecentFiles", "1").has_value());
  EXPECT_TRUE(fs::is_directory(ini.path()));
}

}  // namespace
}  // namespace marvane::settings
