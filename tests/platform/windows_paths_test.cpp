#include "platform/windows_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace marvane::platform {
namespace {
namespace fs = std::filesystem;

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ToNativePath, MapsDrivesSharesAndRelativePaths) {
  ScopedVariable drive_c("MARVANE_DRIVE_C", "/mnt/c");
  ScopedVariable drive_d("MARVANE_DRIVE_D", std::nullopt);
  ScopedVariable data("XDG_DATA_HOME", "/data");
  struct Case {
    const char* windows;
    const char* native;
  };
  const Case cases[] = {
      {"C:\\Marvane V5\\", "/mnt/c/Marvane V5/"},
      {"c:\\Marvane V5\\Mill Geometry\\part.Geo", "/mnt/c/Marvane V5/Mill Geometry/part.Geo"},
      {"C:/mixed\\separators//twice", "/mnt/c/mixed/separators/twice"},
      {"C:", "/mnt/c"},
      {"C:\\", "/mnt/c"},
      {"C:relative", "/mnt/c/relative"},
      {"D:\\Jobs\\a.pst", "/data/Marvane/drives/d/Jobs/a.pst"},
      {"d:\\Jobs", "/data/Marvane/drives/d/Jobs"},
      {"\\\\server\\share\\dir\\f.dxf", "/data/Marvane/drives/unc/server/share/dir/f.dxf"},
      {"\\\\?\\C:\\long", "/mnt/c/long"},
      {"\\\\?\\UNC\\server\\share\\x", "/data/Marvane/drives/unc/server/share/x"},
      {"\\Marvane V5\\Temp", "/mnt/c/Marvane V5/Temp"},
      {"Mill Geometry\\a.geo", "Mill Geometry/a.geo"},
      {".\\Temp\\..\\x.CM$", "./Temp/../x.CM$"},
      {"Marvane V5.INI", "Marvane V5.INI"},
      {" PocketData$\\", " PocketData$/"},
      {"/usr/share/marvane\\odd name", "/usr/share/marvane\\odd name"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToNativePath(c.windows), fs::path(c.native)) << c.windows;
}

TEST(ToNativePath, DrivesFallBackToHomeWhenNoDataHomeIsSet) {
  ScopedVariable drive("MARVANE_DRIVE_E", std::nullopt);
  ScopedVariable home("HOME", "/home/anne");
  for (const char* data_home : {"", "relative/ignored"}) {
    ScopedVariable data("XDG_DATA_HOME", data_home);
    EXPECT_EQ(ToNativePath("E:\\x"), fs::path("/home/anne/.local/share/Marvane/drives/e/x"));
  }
  ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(UserConfigHome(), fs::path("/home/anne/.config"));
}

TEST(FoldCase, ComparesTheWayWindowsDoes) {
  EXPECT_TRUE(EqualIgnoringCase("Part.TMB", "part.tmb"));
  EXPECT_TRUE(EqualIgnoringCase("\xC3\xA9t\xC3\xA9.geo", "\xC3\x89T\xC3\x89.GEO"));  // été
  EXPECT_TRUE(EqualIgnoringCase("\xC5\x93uvre", "\xC5\x92UVRE"));                    // œuvre
  EXPECT_TRUE(EqualIgnoringCase("\xC3\xBF", "\xC5\xB8"));                            // ÿ Ÿ
  EXPECT_FALSE(EqualIgnoringCase("a.geo", "a.geo "));
  EXPECT_FALSE(EqualIgnoringCase("\xC3\xB7", "\xC3\x97")) << "division and multiplication signs";
  EXPECT_TRUE(EndsWithIgnoringCase("C:\\Jobs\\PART.GEO", ".geo"));
  EXPECT_TRUE(EndsWithIgnoringCase(".chn", ".CHN"));
  EXPECT_FALSE(EndsWithIgnoringCase("chn", ".chn")) << "shorter than the ending";
  EXPECT_FALSE(EndsWithIgnoringCase("part.geo ", ".geo"));
  EXPECT_EQ(FoldCase("ab\xFF"
                     "c"),
            "AB\xFF"
            "C")
      << "malformed bytes pass unchanged";
}

TEST(WildcardMatch, FollowsWindowsRules) {
  struct Case {
    const char* name;
    const char* wildcard;
    bool match;
  };
  const Case cases[] = {
      {"00001.CM$", "*.cm$", true},
      {"00001.cm$", "*.CM$", true},
      {"part.Geo", "*.geo", true},
      {"part.geo.bak", "*.geo", false},
      {"README", "*.*", true},
      {"a.b.c", "*.*", true},
      {"README", "*", true},
      {"part", "part.*", true},
      {"part.tmb", "part.*", true},
      {"parts", "part.*", false},
      {"README", "*.", true},
      {"read.me", "*.", false},
      {"a1.tmb", "a?.TMB", true},
      {"a.tmb", "a?.tmb", false},
      {"\xC3\xA9.geo", "?.geo", true},
      {"x.geo", "*.pst;*.GEO", true},
      {"x.mvn", "*.geo; *.mvn", true},
      {"x.dxf", "*.geo;*.mvn", false},
      {" PocketData$", " pocketdata$", true},
      {"PocketData$", " PocketData$", false},
      {"abcabcabd", "*abc*abd", true},
      {"", "*", true},
      {"", "?", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.name, c.wildcard), c.match) << c.name << " vs " << c.wildcard;
  }
}

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("marvane_paths_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "Marvane V5" / "Mill Geometry");
    fs::create_directories(root_ / "Marvane V5" / "Temp");
    for (const char* name : {"Marvane V5/Mill Geometry/Bracket.Geo",
                             "Marvane V5/Mill Geometry/Bracket.TMB", "Marvane V5/Temp/00001.CM$",
                             "Marvane V5/Temp/00002.cm$", "Marvane V5/Temp/Marvane V5.ln$",
                             "Marvane V5/Both.tmb", "Marvane V5/Both.TMB", "Marvane V5/BOTH.Tmb"}) {
      std::ofstream(root_ / name) << "x";
    }
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

TEST_F(FolderTest, FindsFilesWhateverTheCase) {
  const fs::path folder = root_ / "Marvane V5";
  struct Case {
    fs::path asked;
    std::optional<fs::path> found;
  };
  const Case cases[] = {
      {folder / "mill geometry/bracket.geo", folder / "Mill Geometry/Bracket.Geo"},
      {folder / "MILL GEOMETRY/BRACKET.tmb", folder / "Mill Geometry/Bracket.TMB"},
      {folder / "Mill Geometry/Bracket.Geo", folder / "Mill Geometry/Bracket.Geo"},
      {folder / "Both.TMB", folder / "Both.TMB"},  // the exact spelling wins
      {folder / "both.tmb", folder / "BOTH.Tmb"},  // else the first spelling by byte order
      {folder / "./temp/../TEMP/00002.CM$", folder / "Temp/../Temp/00002.cm$"},
      {folder / "Temp/", folder / "Temp/"},
      {folder / "temp/", folder / "Temp"},
      {folder / "Mill Geometry/missing.geo", std::nullopt},
      {folder / "Both.tmb/inside", std::nullopt},  // a file is no folder
      {fs::path(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FindIgnoringCase(c.asked), c.found) << c.asked;
}

TEST_F(FolderTest, ResolvesWindowsPathsThroughTheDriveFolder) {
  ScopedVariable drive("MARVANE_DRIVE_C", root_.string());
  EXPECT_EQ(ResolvePath("c:\\MARVANE V5\\mill geometry\\BRACKET.GEO"),
            root_ / "Marvane V5/Mill Geometry/Bracket.Geo");
  EXPECT_EQ(ResolvePath("C:\\marvane v5\\temp\\New File.pst"),
            root_ / "Marvane V5/Temp/New File.pst")
      << "a new file goes into the folder that exists, under the name it was given";
  EXPECT_EQ(ResolvePath("C:\\Nowhere\\x.pst"), root_ / "Nowhere/x.pst");
  EXPECT_TRUE(PathExists("C:\\marvane v5\\BOTH.tmb"));
  EXPECT_FALSE(PathExists("C:\\marvane v5\\none.tmb"));
  EXPECT_FALSE(PathExists(""));
}

TEST_F(FolderTest, ListsSortedWithoutRegardToCase) {
  const fs::path temp = root_ / "Marvane V5/Temp";
  std::ofstream(temp / "_under") << "x";
  std::ofstream(temp / "a.txt") << "x";
  std::ofstream(temp / "B.txt") << "x";
  auto names = [](const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(p.filename().string());
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(ListFolder(temp, "*.CM$")), (Names{"00001.CM$", "00002.cm$"}));
  EXPECT_EQ(names(ListFolder(temp, "*.cm$")), (Names{"00001.CM$", "00002.cm$"}));
  EXPECT_EQ(names(ListFolder(temp)),
            (Names{"00001.CM$", "00002.cm$", "a.txt", "B.txt", "Marvane V5.ln$", "_under"}))
      << "the order of a Windows listing, letters compared in upper case";
  EXPECT_EQ(names(ListFolder(root_ / "Marvane V5", "both.*")),
            (Names{"BOTH.Tmb", "Both.TMB", "Both.tmb"}));
  EXPECT_EQ(names(ListFolder(root_ / "marvane v5/TEMP", "*.ln$")), (Names{"Marvane V5.ln$"}));
  EXPECT_TRUE(ListFolder(root_ / "missing").empty());
}

// Whether a folder holds a match answers as the listing does, for folders spelt in another case,
// missing folders, and a match that sorts after entries that do not match.
TEST_F(FolderTest, HoldsAMatchExactlyWhenTheListingHasOne) {
  const fs::path temp = root_ / "Marvane V5/Temp";
  std::ofstream(temp / "a.txt") << "x";
  std::ofstream(temp / "zz.cm$") << "x";
  const struct {
    fs::path folder;
    const char* wildcard;
  } cases[] = {
      {temp, "*.CM$"},
      {temp, "*.cm$"},
      {temp, "*.pst"},
      {temp, "*"},
      {root_ / "marvane v5/TEMP", "*.CM$"},
      {root_ / "marvane v5/TEMP", "*.geo"},
      {root_ / "Marvane V5", "both.*"},
      {root_ / "missing", "*"},
      {temp / "a.txt", "*"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderHoldsMatch(c.folder, c.wildcard), !ListFolder(c.folder, c.wildcard).empty())
        << c.folder << " " << c.wildcard;
  }
  EXPECT_TRUE(FolderHoldsMatch(root_ / "marvane v5/TEMP", "ZZ.CM$"));
  EXPECT_FALSE(FolderHoldsMatch(temp, "*.pst"));
}

}  // namespace
}  // namespace marvane::platform
