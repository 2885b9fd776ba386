#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace marvane::platform {
namespace {
namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("marvane_file_io_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir_, ec)) ClearReadOnly(e.path());
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(FileIoTest, ReplaceCreatesThenReplacesAndLeavesNoScratch) {
  const fs::path file = dir_ / "a.ini";
  ASSERT_FALSE(ReplaceFile(file, "first"));
  ASSERT_FALSE(ReplaceFile(file, "second, longer"));
  std::string bytes;
  ASSERT_FALSE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "second, longer");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileIoTest, ReadOnlyFileIsRefusedAndKeptUntilCleared) {
  const fs::path file = dir_ / "locked.ini";
  ASSERT_FALSE(ReplaceFile(file, "good"));
  ASSERT_TRUE(SetReadOnly(file));
  EXPECT_TRUE(IsReadOnly(file));
  EXPECT_TRUE(ReplaceFile(file, "bad").has_value());
  std::string bytes;
  ASSERT_FALSE(ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "good");
  ASSERT_TRUE(ClearReadOnly(file));
  EXPECT_FALSE(ReplaceFile(file, "new"));
}

TEST_F(FileIoTest, FailedWriteKeepsTheOldFile) {
  const fs::path missing_folder = dir_ / "nowhere" / "x.ini";
  EXPECT_TRUE(ReplaceFile(missing_folder, "data").has_value());
  EXPECT_FALSE(fs::exists(missing_folder));
}

TEST_F(FileIoTest, ReadRefusesMissingAndOversizedFiles) {
  std::string bytes = "untouched";
  EXPECT_TRUE(ReadWholeFile(dir_ / "missing", bytes).has_value());
  EXPECT_EQ(bytes, "untouched");
  ASSERT_FALSE(ReplaceFile(dir_ / "big", std::string(100, 'x')));
  EXPECT_TRUE(ReadWholeFile(dir_ / "big", bytes, 99).has_value());
  EXPECT_FALSE(ReadWholeFile(dir_ / "big", bytes, 100));
}

}  // namespace
}  // namespace marvane::platform
