#include "platform/qt/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <QSysInfo>
#include <filesystem>

namespace marvane::platform {
namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old != nullptr) old_config_ = old;
    had_config_ = old != nullptr;
    // Each test process has a temp folder of its own; the settings folder goes inside it.
    folder_ = std::filesystem::temp_directory_path() / "config";
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (had_config_)
      setenv("XDG_CONFIG_HOME", old_config_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  std::filesystem::path folder_;
  std::string old_config_;
  bool had_config_ = false;
};

TEST_F(InstanceLockTest, LivesInTheUsersOwnFolderAndHoldsOffASecondCopy) {
  const auto path = InstanceLockPath("Shapebook");
  EXPECT_EQ(path, folder_ / "Marvane" / "Shapebook.lock");
  const auto perms = std::filesystem::status(path.parent_path()).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);

  auto first = TakeInstanceLock("Shapebook");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TakeInstanceLock("Shapebook"), nullptr);
  // Each program has its own lock.
  EXPECT_NE(TakeInstanceLock("Tessmark"), nullptr);
  first.reset();
  EXPECT_NE(TakeInstanceLock("Shapebook"), nullptr);
}

TEST_F(InstanceLockTest, ALockLeftByACopyThatDiedIsTakenOver) {
  const auto path = InstanceLockPath("Shapebook");
  // The lock of a process that no longer runs: a process id beyond any the system hands out.
  std::ofstream(path) << "2147483646\nShapebook\n" << QSysInfo::machineHostName().toStdString() << "\n";
  EXPECT_NE(TakeInstanceLock("Shapebook"), nullptr);
}

TEST_F(InstanceLockTest, AFileThatIsNoLockIsCleared) {
  std::ofstream(InstanceLockPath("Shapebook")) << "not a lock";
  EXPECT_NE(TakeInstanceLock("Shapebook"), nullptr);
}

}  // namespace
}  // namespace marvane::platform
