#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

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

TEST_F(FileIoTest, ANewFileTakesTheUmaskAndAnOldOneKeepsItsPermissions) {
  const mode_t old_mask = ::umask(077);
  ASSERT_FALSE(ReplaceFile(dir_ / "private.ini", "secret"));
  ::umask(old_mask);
  EXPECT_EQ(fs::status(dir_ / "private.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  fs::permissions(dir_ / "private.ini", fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read, fs::perm_options::replace);
  ASSERT_FALSE(ReplaceFile(dir_ / "private.ini", "again"));
  EXPECT_EQ(fs::status(dir_ / "private.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileIoTest, ALinkedFileIsWrittenThroughAndTheLinkStays) {
  fs::create_directories(dir_ / "real");
  ASSERT_FALSE(ReplaceFile(dir_ / "real" / "settings.ini", "old"));
  fs::create_symlink("real/settings.ini", dir_ / "settings.ini");
  ASSERT_FALSE(ReplaceFile(dir_ / "settings.ini", "new"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "settings.ini"));
  std::string bytes;
  ASSERT_FALSE(ReadWholeFile(dir_ / "real" / "settings.ini", bytes));
  EXPECT_EQ(bytes, "new");
}

TEST_F(FileIoTest, OnlyOldScratchFilesOfOurPatternAreCleared) {
  const auto write = [&](const std::string& name, bool old) {
    std::ofstream(dir_ / name) << "x";
    if (old) fs::last_write_time(dir_ / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  write(".part.Geo.mvtmp-Ab12cd", true);    // a crash's leftover
  write(".part.Geo.mvtmp-Zz99zz", false);   // a write under way
  write("part.Geo.mvtmp-Ab12cd", true);     // not hidden: not ours
  write(".part.Geo.mvtmp-Ab12", true);      // wrong length
  write(".part.Geo.Ab12cd", true);          // no tag
  write("part.Geo", true);
  EXPECT_EQ(RemoveScratchLeftovers(dir_), 1);
  EXPECT_FALSE(fs::exists(dir_ / ".part.Geo.mvtmp-Ab12cd"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 5);
}

// A writer killed at any moment leaves the old file or the new one, whole, never a mixture or a
// cut-off file.
TEST_F(FileIoTest, AWriterKilledMidWriteLeavesAWholeFile) {
  const fs::path file = dir_ / "drawing.Geo";
  const std::string first(3 << 20, 'a');
  const std::string second(5 << 20, 'b');
  ASSERT_FALSE(ReplaceFile(file, first));
  std::mt19937 random(7);
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) ReplaceFile(file, i % 2 == 0 ? second : first);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 40));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string bytes;
    ASSERT_FALSE(ReadWholeFile(file, bytes));
    EXPECT_TRUE(bytes == first || bytes == second) << "round " << round << ": " << bytes.size();
  }
  // What the kills left behind is cleared once it is old enough.
  EXPECT_GE(RemoveScratchLeftovers(dir_, std::chrono::seconds(0)), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace marvane::platform
