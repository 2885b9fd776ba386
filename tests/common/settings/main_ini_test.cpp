#include "common/settings/main_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "settings_test_support.h"

namespace marvane::settings {
namespace {

namespace fs = std::filesystem;
using testing::CopyFixture;
using testing::ReadBytes;
using testing::TempFolder;

TEST(ReadIni, MissingAndEmptyValuesGiveTheDefault) {
  TempFolder folder;
  const IniFile ini(CopyFixture(folder, "windows_written.ini"));
  EXPECT_EQ(ReadIni(ini, "Options", "RecentFiles", "0"), "1");
  EXPECT_EQ(ReadIni(ini, "Options", "Empty", "dflt"), "dflt");
  EXPECT_EQ(ReadIni(ini, "Options", "Blank", "dflt"), "dflt");
  EXPECT_EQ(ReadIni(ini, "Options", "Nothing", "dflt"), "dflt");
  EXPECT_EQ(ReadIni(ini, "Nowhere", "RecentFiles", "dflt"), "dflt");
  EXPECT_EQ(ReadIni(ini, "Options", "Nothing"), "");
  const IniFile missing(folder / "missing.ini");
  EXPECT_EQ(ReadIni(missing, "Options", "RecentFiles", "dflt"), "dflt");
}

TEST(ReadIni, ValuesAreCutToTheReadBuffer) {
  TempFolder folder;
  const IniFile ini(folder / "long.ini");
  std::string e_acute_1500;
  for (int i = 0; i < 1500; ++i) e_acute_1500 += "\xC3\xA9";
  ASSERT_FALSE(ini.Write("S", "long", e_acute_1500));
  ASSERT_FALSE(ini.Write("S", "fits", std::string(1023, 'a')));
  ASSERT_FALSE(ini.Write("S", "quoted", "\"" + std::string(1023, 'b') + "\""));
  ASSERT_FALSE(ini.Write("S", "over", std::string(1024, 'c')));

  const std::string long_value = ReadIni(ini, "S", "long");
  EXPECT_EQ(long_value, e_acute_1500.substr(0, 2 * 1023));  // 1023 characters, none cut in two
  EXPECT_EQ(ReadIni(ini, "S", "fits"), std::string(1023, 'a'));
  EXPECT_EQ(ReadIni(ini, "S", "quoted"), std::string(1023, 'b'));
  EXPECT_EQ(ReadIni(ini, "S", "over"), std::string(1023, 'c'));
}

// A stand-in for the dialog that asks whether a read-only file may be written.
struct CheckWritableSpy {
  bool allow = false;
  std::vector<fs::path> asked;
  CheckWritableFn Callback() {
    return [this](const fs::path& path) {
      asked.push_back(path);
      if (allow) platform::ClearReadOnly(path);
    };
  }
};

TEST(WriteIni, WritableFileIsWrittenWithoutAsking) {
  TempFolder folder;
  const IniFile ini(folder / "Marvane V5.INI");
  CheckWritableSpy spy;
  WriteIni(ini, "Options", "RecentFiles", "1", spy.Callback());
  EXPECT_EQ(ReadIni(ini, "Options", "RecentFiles"), "1");
  EXPECT_TRUE(spy.asked.empty());
}

TEST(WriteIni, ReadOnlyFileWrittenOnceTheUserAllowsIt) {
  TempFolder folder;
  const IniFile ini(CopyFixture(folder, "windows_written.ini"));
  ASSERT_TRUE(platform::SetReadOnly(ini.path()));
  CheckWritableSpy spy;
  spy.allow = true;
  WriteIni(ini, "Login", "CurrentUser", "Bert", spy.Callback());
  EXPECT_EQ(spy.asked, std::vector<fs::path>{ini.path()});
  EXPECT_EQ(ReadIni(ini, "Login", "CurrentUser"), "Bert");
}

TEST(WriteIni, ReadOnlyFileRefusedByTheUserIsLeftIntact) {
  TempFolder folder;
  const IniFile ini(CopyFixture(folder, "windows_written.ini"));
  const std::string before = ReadBytes(ini.path());
  ASSERT_TRUE(platform::SetReadOnly(ini.path()));
  CheckWritableSpy spy;
  WriteIni(ini, "Login", "CurrentUser", "Bert", spy.Callback());
  EXPECT_EQ(spy.asked.size(), 1u);
  EXPECT_EQ(ReadIni(ini, "Login", "CurrentUser"), "Anne");
  EXPECT_EQ(ReadBytes(ini.path()), before);
  WriteIni(ini, "Login", "CurrentUser", "Bert", {});  // no dialog at all: the same outcome
  EXPECT_EQ(ReadBytes(ini.path()), before);
}

TEST(MainIni, DeletionsTakeTheSameSecondChance) {
  TempFolder folder;
  CheckWritableSpy spy;
  spy.allow = true;
  const MainIni ini(CopyFixture(folder, "windows_written.ini"), spy.Callback());
  ASSERT_TRUE(platform::SetReadOnly(ini.path()));
  ini.DeleteKey("Login", "CurrentUser");
  EXPECT_EQ(ini.Read("Login", "CurrentUser", "none"), "none");
  ASSERT_TRUE(platform::SetReadOnly(ini.path()));
  ini.DeleteSection("Options");
  EXPECT_EQ(spy.asked.size(), 2u);
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"RidaRevoDuzo", "OptionsAnne", "Login"}));
}

TEST(PerUserSection, UserNameFollowsTheBaseNameDirectly) {
  EXPECT_EQ(PerUserSection("Options", "Anne"), "OptionsAnne");
  EXPECT_EQ(PerUserSection("RidaRevoDuzo", "Anne"), "RidaRevoDuzoAnne");
  EXPECT_EQ(PerUserSection("Options", ""), "Options");

  TempFolder folder;
  const MainIni ini(CopyFixture(folder, "windows_written.ini"));
  const std::string user = ini.Read("Login", "CurrentUser");
  EXPECT_EQ(ini.Read(PerUserSection("Options", user), "BarLeft"), "True");
  EXPECT_EQ(ini.Read(PerUserSection("Options", ""), "BarLeft", "absent"), "absent");
}

TEST(ParseIniFlag, WordsAndNumbers) {
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {"True", true},      {"TRUE", true},      {"false", false},      {" False ", false},
      {"1", true},         {"0", false},        {"-1", true},          {"0.0", false},
      {"2.5", true},       {".5", true},        {"+0", false},         {"1E3", true},
      {"0e5", false},      {"", std::nullopt},  {"yes", std::nullopt}, {"1x", std::nullopt},
      {"-", std::nullopt}, {".", std::nullopt}, {"1e", std::nullopt},  {"Truth", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseIniFlag(text), expected) << text;
}

}  // namespace
}  // namespace marvane::settings
