#include "common/settings/folder_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings_test_support.h"

namespace marvane::settings {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

TEST(MakeFolderPath, CreatesEveryMissingLevel) {
  TempFolder folder;
  MakeFolderPath(folder / "Mill Geometry" / "Jobs" / "2026");
  EXPECT_TRUE(fs::is_directory(folder / "Mill Geometry" / "Jobs" / "2026"));

  fs::create_directory(folder / "Existing");
  WriteBytes(folder / "Existing" / "keep.txt", "kept");
  MakeFolderPath(folder / "Existing" / "New" / "Deeper" / "");  // a trailing separator too
  EXPECT_TRUE(fs::is_directory(folder / "Existing" / "New" / "Deeper"));
  EXPECT_TRUE(fs::exists(folder / "Existing" / "keep.txt"));

  MakeFolderPath(folder / "Existing");  // already there: nothing happens
  EXPECT_TRUE(fs::is_directory(folder / "Existing"));
}

TEST(MakeFolderPath, NeverReportsAFolderItCannotMake) {
  TempFolder folder;
  WriteBytes(folder / "file", "not a folder");
  MakeFolderPath(folder / "file" / "below");
  EXPECT_FALSE(fs::exists(folder / "file" / "below"));
  MakeFolderPath("");
  EXPECT_EQ(testing::ReadBytes(folder / "file"), "not a folder");
}

}  // namespace
}  // namespace marvane::settings
