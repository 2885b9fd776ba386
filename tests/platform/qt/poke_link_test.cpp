#include "platform/qt/poke_link.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
    // Short: a socket path has room for about 107 bytes.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = fs::temp_directory_path() / ("mpk" + std::to_string(::getpid()) + "_" +
                                         std::to_string(std::hash<std::string>{}(test) % 100000));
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

namespace marvane::platform {
namespace {

// Runs the event loop until `done` or the time is up.
template <typename Done>
bool Await(Done done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

// Pokes from a second thread, as an outside program does, while this one serves.
bool PokeFromAnotherThread(const std::string& text, const std::string& item = "DataIn") {
  bool sent = false;
  std::thread client([&]() { sent = PokeText("Marvane V5", "Status", item, text, 3000); });
  Await([&]() { return false; }, 300);
  client.join();
  return sent;
}

// Writes raw bytes to the server from a second thread and closes.
void SendRaw(const fs::path& path, const std::string& bytes) {
  std::thread client([&]() {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path.string()));
    if (!socket.waitForConnected(3000)) return;
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket.waitForBytesWritten(3000);
    socket.disconnectFromServer();
  });
  Await([&]() { return false; }, 300);
  client.join();
}

TEST_F(PokeLinkTest, ServerHandsOverEachPokeAndItsSocketIsTheUsersAlone) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", "");
  ScopedEnv temp("TMPDIR", (root_ / "tmp").string());
  PokeServer server("Marvane V5", "Status");
  std::vector<std::pair<std::string, std::string>> received;
  server.OnPoke = [&](const std::string& item, const std::string& text) {
    received.emplace_back(item, text);
  };
  ASSERT_TRUE(server.Listen()) << server.Problem();
  const fs::path socket = *server.SocketPath();
  EXPECT_EQ(socket,
            root_ / "tmp" / ("marvane-" + std::to_string(::geteuid())) / "Marvane_V5.Status");
  EXPECT_EQ(ModeOf(socket.parent_path()), 0700u);
  EXPECT_EQ(ModeOf(socket), 0600u);

  EXPECT_TRUE(PokeFromAnotherThread("LoadShape|C:\\a b\\Shape.mvn"));
  EXPECT_TRUE(PokeFromAnotherThread("End", "Other"));
  ASSERT_TRUE(Await([&]() { return received.size() == 2; }));
  EXPECT_EQ(received[0],
            std::make_pair(std::string("DataIn"), std::string("LoadShape|C:\\a b\\Shape.mvn")));
  EXPECT_EQ(received[1], std::make_pair(std::string("Other"), std::string("End")));
}

TEST_F(PokeLinkTest, ServerDropsWhatIsNoMessageAndGoesOnServing) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", (root_ / "runtime").string());
  PokeServer server("Marvane V5", "Status");
  int pokes = 0;
  std::vector<std::string> refused;
  server.OnPoke = [&](const std::string&, const std::string&) { ++pokes; };
  server.OnRefused = [&](const std::string& problem) { refused.push_back(problem); };
  ASSERT_TRUE(server.Listen()) << server.Problem();
  SendRaw(*server.SocketPath(), "DataIn\n99999999999\n");
  SendRaw(*server.SocketPath(), "DataIn\n3\nEnd and more");
  ASSERT_TRUE(Await([&]() { return refused.size() == 2; }));
  EXPECT_EQ(pokes, 0);
  EXPECT_TRUE(PokeFromAnotherThread("End|"));
  EXPECT_TRUE(Await([&]() { return pokes == 1; }));
}

TEST_F(PokeLinkTest, ALiveServerKeepsItsSocketAndAStaleOneIsReplaced) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", (root_ / "runtime").string());
  {
    PokeServer first("Marvane V5", "Status");
    ASSERT_TRUE(first.Listen()) << first.Problem();
    PokeServer second("Marvane V5", "Status");
    EXPECT_FALSE(second.Listen());
    EXPECT_NE(second.Problem().find("already listens"), std::string::npos);
  }
  // A socket file nobody serves, as a program that died leaves it.
  const fs::path stale = root_ / "runtime" / "Marvane_V5.Status";
  {
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(dead);
    ASSERT_TRUE(fs::exists(fs::symlink_status(stale)));
  }
  PokeServer server("Marvane V5", "Status");
  EXPECT_TRUE(server.Listen()) << server.Problem();
  EXPECT_EQ(ModeOf(stale), 0600u);
}

}  // namespace
}  // namespace marvane::platform
