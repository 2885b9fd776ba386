#include "platform/program_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace marvane::platform {
namespace {
namespace fs = std::filesystem;

TEST(NativeProgramName, MapsTheNamesTheProgramsAreStartedBy) {
  struct Case {
    const char* windows;
    const char* native;
  };
  const Case cases[] = {
      {"Hollowmill5.exe", "Hollowmill"},
      {"HOLLOWMILL5.EXE", "Hollowmill"},
      {"Shapebook32.EXE", "Shapebook"},
      {"shapebook32", "Shapebook"},
      {"Tessmark.exe", "Tessmark"},
      {"C:\\Marvane V5\\Tessmark.exe", "Tessmark"},
      {"/opt/marvane/bin/Shapebook32.EXE", "Shapebook"},
      {"Kestrane.exe", "Kestrane"},
      {"KESTRANE.EXE", "KESTRANE"},
      {"Dotwell32.EXE", "Dotwell32"},
      {"Tesspost2.Exe", "Tesspost2"},
      {"Tessedit.exe", "Tessedit"},
      {"Browser.exe", "Browser"},
      {"hh.exe", "hh"},
      {"Lathemark.exe", "Lathemark"},
      {"Hollowmill5.exe.bak", "Hollowmill5.exe.bak"},
      {"Hollowmill", "Hollowmill"},
      {".exe", ".exe"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NativeProgramName(c.windows), c.native) << c.windows;
}

class FindProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = fs::temp_directory_path() /
           ("marvane_programs_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(bin_);
    fs::create_directories(bin_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(bin_, ec);
  }
  void Make(const std::string& name, bool executable) {
    std::ofstream(bin_ / name) << "#!/bin/sh\n";
    if (executable) {
      fs::permissions(bin_ / name, fs::perms::owner_exec | fs::perms::owner_read,
                      fs::perm_options::add);
    }
  }
  fs::path bin_;
};

TEST_F(FindProgramTest, FindsOwnAndOutsidePrograms) {
  Make("Hollowmill", true);
  Make("Shapebook", true);
  Make("kestrane", true);
  Make("Tesspost2.exe", true);
  Make("Dotwell32", false);
  fs::create_directories(bin_ / "tessnote");

  EXPECT_EQ(FindProgram(bin_, "Hollowmill5.exe"), bin_ / "Hollowmill");
  EXPECT_EQ(FindProgram(bin_, "Shapebook32.EXE"), bin_ / "Shapebook");
  EXPECT_EQ(FindProgram(bin_, "KESTRANE.EXE"), bin_ / "kestrane");
  EXPECT_EQ(FindProgram(bin_, "tesspost2.EXE"), bin_ / "Tesspost2.exe")
      << "a program kept under its Windows name is found too";
  EXPECT_EQ(FindProgram(bin_, "Dotwell32.EXE"), std::nullopt) << "not executable";
  EXPECT_EQ(FindProgram(bin_, "Tessnote.exe"), std::nullopt) << "a folder";
  EXPECT_EQ(FindProgram(bin_, "Tessterm.exe"), std::nullopt);
  EXPECT_EQ(FindProgram(bin_ / "missing", "Hollowmill5.exe"), std::nullopt);
  EXPECT_EQ(FindProgram(bin_, ""), std::nullopt);
}

}  // namespace
}  // namespace marvane::platform
