#include "platform/qt/poke_link.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace marvane::platform {
namespace {
namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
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

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 0777;
}

class PokeLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("marvane_poke_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "runtime");
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
    fs::create_directories(root_ / "tmp");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

TEST(PokeLinkNames, SocketNameAndMessageForm) {
  EXPECT_EQ(PokeSocketName("Marvane V5 Post", "Status"), "Marvane_V5_Post.Status");
  EXPECT_EQ(PokeSocketName("../x", "a/b"), "___x.a_b");
  EXPECT_EQ(PokeMessage("DataIn", "?/jobs/a b.pst"), "DataIn\n14\n?/jobs/a b.pst");
  EXPECT_EQ(PokeMessage("DataIn", ""), "DataIn\n0\n");
}

TEST_F(PokeLinkTest, ListenerReceivesTheItemAndText) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", (root_ / "runtime").string());
  const auto path = PokeSocketPath("Marvane V5 Post", "Status");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, root_ / "runtime" / "Marvane_V5_Post.Status");
  QLocalServer server;
  ASSERT_TRUE(server.listen(QString::fromStdString(path->string())));

  const std::string text = "?/home/anne/Mill Toolpath/Plate \xc3\xa9.pst";
  EXPECT_TRUE(PokeText("Marvane V5 Post", "Status", "DataIn", text));
  ASSERT_TRUE(server.waitForNewConnection(5000));
  QLocalSocket* peer = server.nextPendingConnection();
  ASSERT_NE(peer, nullptr);
  QByteArray received = peer->readAll();
  while (peer->waitForReadyRead(200)) received += peer->readAll();
  EXPECT_EQ(received.toStdString(), PokeMessage("DataIn", text));
}

TEST_F(PokeLinkTest, NothingListeningFailsQuietly) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", (root_ / "runtime").string());
  EXPECT_FALSE(PokeText("Marvane V5 Post", "Status", "DataIn", "?/a.pst", 200));
}

TEST_F(PokeLinkTest, RuntimeFolderOpenToOthersIsNotUsed) {
  fs::permissions(root_ / "runtime", fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
  ScopedEnv runtime("XDG_RUNTIME_DIR", (root_ / "runtime").string());
  ScopedEnv temp("TMPDIR", (root_ / "tmp").string());
  const auto folder = PokeSocketFolder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, root_ / "tmp" / ("marvane-" + std::to_string(::geteuid())));
  EXPECT_EQ(ModeOf(*folder), 0700u);
}

TEST_F(PokeLinkTest, RelativeRuntimeFolderFallsBackToThePrivateTempFolder) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", "runtime");
  ScopedEnv temp("TMPDIR", (root_ / "tmp").string());
  const auto folder = PokeSocketFolder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->parent_path(), root_ / "tmp");
}

TEST_F(PokeLinkTest, UnsafeFallbackFolderRefusesThePoke) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", "");
  ScopedEnv temp("TMPDIR", (root_ / "tmp").string());
  const fs::path fallback = root_ / "tmp" / ("marvane-" + std::to_string(::geteuid()));

  // A link planted in the folder's place is never followed.
  fs::create_directory_symlink(root_ / "runtime", fallback);
  EXPECT_FALSE(PokeSocketFolder());
  EXPECT_FALSE(PokeText("Marvane V5 Post", "Status", "DataIn", "?/a.pst", 200));
  fs::remove(fallback);

  // A folder others may write to is not used either.
  fs::create_directory(fallback);
  fs::permissions(fallback, fs::perms::all);
  EXPECT_FALSE(PokeSocketFolder());
}

}  // namespace
}  // namespace marvane::platform
