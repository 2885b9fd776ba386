// The machining fonts offered: list names whose folder exists, found without regard to case.

#include "tessmark/geometry/machining_fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

struct FontFolder {
  explicit FontFolder(const std::vector<std::string>& folders) {
    root = fs::temp_directory_path() / ("marvane-fonts-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    for (const std::string& f : folders) fs::create_directories(root / f);
  }
  ~FontFolder() { fs::remove_all(root); }
  fs::path root;
};

TEST(MachiningFontsTest, OnlyFontsWithAFolderAreListedInUpperCase) {
  const struct {
    std::vector<std::string> folders;
    std::string list;
    std::vector<std::string> expected;
  } cases[] = {
      {{"ROMAN"}, "Text,Roman", {"ROMAN"}},
      {{"roman", "Text"}, "Text,Roman,Solid", {"TEXT", "ROMAN"}},
      {{"Solid"}, "solid,", {"SOLID"}},
      {{}, "Text,Roman,Solid", {}},
      {{"Text"}, "", {}},
  };
  for (const auto& c : cases) {
    FontFolder folder(c.folders);
    EXPECT_EQ(AvailableMachiningFonts(c.list, folder.root), c.expected) << c.list;
  }
}

TEST(MachiningFontsTest, AFileOfTheFontsNameIsNoFont) {
  FontFolder folder({});
  std::ofstream(folder.root / "Roman") << "x";
  EXPECT_TRUE(AvailableMachiningFonts("Roman", folder.root).empty());
}

TEST(MachiningFontsTest, ThePathNamesFontAndText) {
  EXPECT_EQ(MachiningTextPath("ROMAN", "AB?"), "FONT:ROMAN\\AB?");
}

}  // namespace
}  // namespace marvane::tessmark
