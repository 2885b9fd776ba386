/*
 * Starts small shell scripts through StartProgram and checks what comes back: a process id, or an
 * error text when nothing could be started. The fixture gives a test a fresh folder, which Script
 * fills with runnable files. A started id then goes to IsProgramRunning and AskProgramToClose. The
 * scripts run beside the test, so their effects are polled with WaitFor rather than read at once.
 */
#include "platform/qt/process_launcher.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace marvane::platform {
namespace {
namespace fs = std::filesystem;

// Waits for something a started program does; the limit only ends a test whose program never
// does it.
template <typename Condition>
bool WaitFor(Condition done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    // The condition is tried before the clock, so one that already holds succeeds without a sleep.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class ProcessLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time apart. The path is still
    // cleared first, as an earlier run may have had the same id.
    dir_ = fs::temp_directory_path() /
           ("marvane_launch_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "work folder");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The stream is a temporary that closes at the end of its statement, so the text is written out
  // before the script can be started. A newly created file has no execute bit, hence the added
  // permission.
  fs::path Script(const std::string& name, const std::string& body) {
    const fs::path file = dir_ / name;
    std::ofstream(file) << "#!/bin/sh\n" << body;
    fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    return file;
  }
  fs::path dir_;
};

TEST_F(ProcessLauncherTest, PassesArgumentsAsTheyAreInTheWorkingFolder) {
  // The script writes its folder and each argument in brackets, then renames the file into place
  // so the test never reads half of it.
  const fs::path report = dir_ / "report.txt";
  // The first argument is the report path; shift drops it so that the loop prints the rest.
  const fs::path script = Script("Report Args",
                                 "out=\"$1\"; shift\n"
                                 "pwd -P > \"$out.part\"\n"
                                 "for a in \"$@\"; do printf '[%s]' \"$a\" >> \"$out.part\"; done\n"
                                 "mv \"$out.part\" \"$out\"\n");
  // A shell in between would split, expand or unquote many of these. The empty one must still
  // arrive, as []. The last literal is in two parts because its e would otherwise be read as
  // another hex digit.
  const std::vector<std::string> arguments = {report.string(),
                                              "mil5",
                                              "two words",
                                              "$HOME",
                                              "a;b|c",
                                              "'single'",
                                              "\"double\"",
                                              "*",
                                              "",
                                              "C:\\Marvane V5\\x.pst",
                                              "gr\xC3\xB6\xC3\x9F"
                                              "e"};
  const ProgramStart start = StartProgram(script, arguments, dir_ / "work folder");
  ASSERT_TRUE(start.process_id.has_value()) << start.error;
  EXPECT_GT(*start.process_id, 0);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(report); }));

  std::ifstream in(report);
  std::string folder, args;
  std::getline(in, folder);
  std::getline(in, args);
  // pwd -P prints the path with symbolic links resolved, so the expected folder is resolved too.
  EXPECT_EQ(fs::path(folder), fs::canonical(dir_ / "work folder"));
  EXPECT_EQ(args,
            "[mil5][two words][$HOME][a;b|c]['single'][\"double\"][*][][C:\\Marvane V5\\x.pst]"
            "[gr\xC3\xB6\xC3\x9F"
            "e]");
}

TEST_F(ProcessLauncherTest, FailsForMissingProgramsAndFolders) {
  const ProgramStart missing = StartProgram(dir_ / "Hollowmill", {"x"}, dir_);
  EXPECT_FALSE(missing.process_id.has_value());
  EXPECT_NE(missing.error.find("not found"), std::string::npos) << missing.error;

  std::ofstream(dir_ / "plain file") << "not a program";
  EXPECT_FALSE(StartProgram(dir_ / "plain file", {}, dir_).process_id.has_value());
  EXPECT_FALSE(StartProgram(dir_, {}, dir_).process_id.has_value()) << "a folder";

  const fs::path script = Script("ok", "exit 0\n");
  EXPECT_FALSE(StartProgram(script, {}, dir_ / "no such folder").process_id.has_value());
}

TEST_F(ProcessLauncherTest, ClosesARunningProgramPolitely) {
  // exec puts sleep in the shell's place under the same id, so the close request reaches sleep
  // itself. Sixty seconds outlasts WaitFor's twenty, so a normal end cannot pass for a close.
  const fs::path script = Script("Sleeper", "exec sleep 60\n");
  const ProgramStart start = StartProgram(script, {}, dir_);
  ASSERT_TRUE(start.process_id.has_value()) << start.error;
  EXPECT_TRUE(IsProgramRunning(*start.process_id));
  ASSERT_TRUE(AskProgramToClose(*start.process_id));
  EXPECT_TRUE(WaitFor([&] { return !IsProgramRunning(*start.process_id); }));
}

// Once a started program has ended and been collected its id may pass to any new process; no
// close request is sent on it then, nor to any process this program did not start.
TEST_F(ProcessLauncherTest, OnlyHeldChildrenAreAskedToClose) {
  const fs::path script = Script("Quick", "exit 0\n");
  const ProgramStart start = StartProgram(script, {});
  ASSERT_TRUE(start.process_id.has_value()) << start.error;
  EXPECT_TRUE(WaitFor([&] { return !IsProgramRunning(*start.process_id); }));
  EXPECT_FALSE(AskProgramToClose(*start.process_id));

  // Forked directly, so this child did not come from StartProgram. It stays in pause() until it is
  // killed and never returns into the test code.
  const pid_t stranger = ::fork();
  ASSERT_GE(stranger, 0);
  if (stranger == 0) {
    ::pause();
    ::_exit(0);
  }
  EXPECT_TRUE(IsProgramRunning(stranger));
  EXPECT_FALSE(AskProgramToClose(stranger)) << "not started through the launcher";
  ::kill(stranger, SIGKILL);
  ::waitpid(stranger, nullptr, 0);
}

TEST(ProcessIds, IdsThatNameGroupsAreNeverSignalled) {
  // To kill(), 0 means the caller's own group, -1 all processes it may signal, and other negatives
  // a group. The low 32 bits of 1 << 40 are zero, so cut to a 32-bit id it would become 0.
  for (const std::int64_t id :
       {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-2}, std::int64_t{1} << 40}) {
    EXPECT_FALSE(IsProgramRunning(id)) << id;
    EXPECT_FALSE(AskProgramToClose(id)) << id;
  }
  EXPECT_TRUE(IsProgramRunning(::getpid()));
  EXPECT_FALSE(AskProgramToClose(::getpid()));
}

TEST(NotFoundMessage, NamesTheFullCommand) {
  EXPECT_EQ(NotFoundMessage("/opt/marvane/bin", "Shapebook32.EXE mil5"),
            "[/opt/marvane/bin/Shapebook32.EXE mil5] not found");
  // The third argument replaces the whole default ending, closing bracket included.
  EXPECT_EQ(NotFoundMessage("/opt/marvane/bin", "KESTRANE.EXE mil5", "] nicht gefunden"),
            "[/opt/marvane/bin/KESTRANE.EXE mil5] nicht gefunden");
}

}  // namespace
}  // namespace marvane::platform
