/*
 * Checks how a running session keeps a copy of its drawing on disk, and how a later start finds
 * the copies of sessions that have ended. A SessionRecovery goes from Begin through Keep and Drop
 * to End and owns two files: a marker holding its process stamp and the drawing's copy.
 * FindLeftRecoveries, ForgetRecovery and RemoveEndedMarkers work on the same folder from outside.
 * Two tests decide who is running with StandInRunning; the last two rely on the real process
 * check.
 */
#include "tessmark/files/session_recovery.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using platform::ProcessStamp;
using testing::MakeTempFolder;
using testing::ReadText;
using testing::WriteText;

// Processes 100 and 300 run; every other id has ended.
bool StandInRunning(const ProcessStamp& stamp) {
  // The start moment and the boot text are ignored, so a stamp such as "100 9999 -" counts as
  // running too.
  return stamp.pid == 100 || stamp.pid == 300;
}

// The start moment follows from the id: Stamp(100) is written to a marker as "100 5100 boot-a",
// which gives files named "Session 100-5100".
ProcessStamp Stamp(std::int64_t pid) {
  return ProcessStamp{pid, static_cast<std::uint64_t>(5000 + pid), "boot-a"};
}

class SessionRecoveryTest : public ::testing::Test {
 protected:
  // The recovery folder is named here but not made, so a test that writes files by hand creates it
  // first, while Begin has to cope without it.
  SessionRecoveryTest() : temp(MakeTempFolder("session-recovery")), folder(temp / "Recovery") {}
  ~SessionRecoveryTest() override { fs::remove_all(temp); }

  // Keeps the order FindLeftRecoveries returns, which the test of oldest-first order depends on.
  std::vector<std::string> LeftNames() const {
    std::vector<std::string> names;
    for (const LeftRecovery& left : FindLeftRecoveries(folder, StandInRunning)) {
      names.push_back(left.drawing.filename().string());
    }
    return names;
  }

  fs::path temp;
  fs::path folder;
};

TEST_F(SessionRecoveryTest, EachProcessHasNamesOfItsOwn) {
  EXPECT_EQ(RecoveryFolderIn(temp), temp / "Recovery");
  // The id and the start moment go into the names; the boot text "b" does not.
  const SessionFiles files = SessionFilesFor(folder, ProcessStamp{1234, 98765, "b"});
  EXPECT_EQ(files.drawing, folder / "Session 1234-98765.geo");
  EXPECT_EQ(files.marker, folder / "Session 1234-98765.session");
  // A reused id starts at another moment: its files are not the earlier process's.
  EXPECT_NE(SessionFilesFor(folder, ProcessStamp{1234, 98766, "b"}).drawing, files.drawing);
}

TEST_F(SessionRecoveryTest, ACopyIsWrittenOnlyWhenItsContentChanged) {
  SessionRecovery session(folder, Stamp(100));
  // A platform::FileError holds a value when something went wrong, so ASSERT_FALSE here and on
  // Keep means that the step succeeded.
  ASSERT_FALSE(session.Begin());
  EXPECT_EQ(ReadText(session.Files().marker), "100 5100 boot-a\n");
  EXPECT_FALSE(fs::exists(session.Files().drawing)) << "no copy before there is a change";

  ASSERT_FALSE(session.Keep("first"));
  EXPECT_EQ(ReadText(session.Files().drawing), "first");
  EXPECT_TRUE(session.Holds("first"));
  EXPECT_FALSE(session.Holds("second"));
  const auto written = fs::last_write_time(session.Files().drawing);
  // The same content again leaves the file alone.
  WriteText(session.Files().drawing, "first");
  // Moving the time back an hour makes a rewrite visible even where two quick writes would get the
  // same time stamp.
  fs::last_write_time(session.Files().drawing, written - std::chrono::hours(1));
  ASSERT_FALSE(session.Keep("first"));
  EXPECT_EQ(fs::last_write_time(session.Files().drawing), written - std::chrono::hours(1));

  ASSERT_FALSE(session.Keep("second"));
  EXPECT_EQ(ReadText(session.Files().drawing), "second");

  // A copy or marker removed by someone else is made again at the next keep.
  fs::remove(session.Files().drawing);
  // With the files gone, Holds must say no even for the content kept last. Remembering the content
  // alone would make the next Keep skip the write and leave the session without a copy.
  fs::remove(session.Files().marker);
  EXPECT_FALSE(session.Holds("second"));
  ASSERT_FALSE(session.Keep("second"));
  EXPECT_EQ(ReadText(session.Files().drawing), "second");
  EXPECT_TRUE(fs::exists(session.Files().marker));

  // Drop removes the copy but leaves the marker, and it also forgets the content, so that the same
  // text is written again. End removes both files.
  session.Drop();
  EXPECT_FALSE(fs::exists(session.Files().drawing));
  EXPECT_TRUE(fs::exists(session.Files().marker)) << "the session still runs";
  ASSERT_FALSE(session.Keep("second")) << "dropped: the same content is written again";
  EXPECT_TRUE(fs::exists(session.Files().drawing));

  session.End();
  EXPECT_FALSE(fs::exists(session.Files().drawing));
  EXPECT_FALSE(fs::exists(session.Files().marker));
  // Only the session's own files were ever there: no scratch file is left.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(SessionRecoveryTest, AWriteThatFailsLeavesTheLastWholeCopy) {
  SessionRecovery session(folder, Stamp(100));
  ASSERT_FALSE(session.Begin());
  ASSERT_FALSE(session.Keep("whole drawing"));
  // The copy refuses the write (it was made read-only): the old copy stays as it was.
  ASSERT_TRUE(platform::SetReadOnly(session.Files().drawing));
  const platform::FileError failed = session.Keep("newer drawing");
  // The file is made writable again before the result is checked, because a failing ASSERT leaves
  // the test at once.
  ASSERT_TRUE(platform::ClearReadOnly(session.Files().drawing));
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(ReadText(session.Files().drawing), "whole drawing");
  EXPECT_FALSE(session.Holds("newer drawing"));
  ASSERT_FALSE(session.Keep("newer drawing")) << "tried again at the next keep";
  EXPECT_EQ(ReadText(session.Files().drawing), "newer drawing");
}

TEST_F(SessionRecoveryTest, OnlyCopiesOfSessionsThatEndedAreLeftOvers) {
  fs::create_directories(folder);
  struct Case {
    const char* stem;
    const char* marker;  // nullptr: no marker
    bool copy;
    bool left;
  };
  const Case cases[] = {
      {"Session 100-5100", "100 5100 boot-a\n", true, false},   // a running session
      {"Session 300-5300", "300 5300 boot-a\n", true, false},   // another running instance
      {"Session 200-5200", "200 5200 boot-a\n", true, true},    // its process is gone
      {"Session 201-5201", nullptr, true, true},                // no marker at all
      {"Session 202-5202", "20", true, true},                   // a marker that is no stamp
      {"Session 203-5203", "203 5203 boot-a\n", false, false},  // ended without a copy
      {"Session 100-9999", "100 9999 -\n", true, false},        // the stand-in says 100 runs
  };
  for (const Case& c : cases) {
    if (c.copy) WriteText(folder / (std::string(c.stem) + ".geo"), c.stem);
    if (c.marker != nullptr) WriteText(folder / (std::string(c.stem) + ".session"), c.marker);
  }
  // Files that are not sessions' are never taken for left copies.
  WriteText(folder / "PLATE.geo", "the user's");
  WriteText(folder / "Session .geo", "no stem");
  WriteText(folder / "Session 204-5204.geo.txt", "other");
  // A folder is passed over even when its name has the exact form of a session's copy.
  fs::create_directories(folder / "Session 205-5205.geo");

  std::set<std::string> expected;
  for (const Case& c : cases) {
    if (c.left) expected.insert(std::string(c.stem) + ".geo");
  }
  const std::vector<std::string> names = LeftNames();
  // Compared as sets because the order does not matter here; the next test fixes it.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);

  // Nothing was removed by looking.
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(folder / (std::string(c.stem) + ".geo")), c.copy) << c.stem;
  }
  // A marker goes when its process has ended and no copy lies beside it, as with 203. The one for
  // 100 stays because its process runs, and those for 200 and 202 stay because their copies can
  // still be offered.
  RemoveEndedMarkers(folder, StandInRunning);
  EXPECT_FALSE(fs::exists(folder / "Session 203-5203.session")) << "ended, nothing to offer";
  for (const char* kept : {"Session 100-5100", "Session 200-5200", "Session 202-5202"}) {
    EXPECT_TRUE(fs::exists(folder / (std::string(kept) + ".session"))) << kept;
  }
}

TEST_F(SessionRecoveryTest, LeftOversComeOldestFirstAndGoOnlyWhenForgotten) {
  fs::create_directories(folder);
  const auto now = fs::file_time_type::clock::now();
  // The ages are chosen so that oldest first, 211 then 212 then 210, differs from both the name
  // order and the order of writing.
  const std::pair<const char*, int> copies[] = {
      {"Session 210-1", 10}, {"Session 211-1", 30}, {"Session 212-1", 20}};
  for (const auto& [stem, minutes_ago] : copies) {
    const fs::path drawing = folder / (std::string(stem) + ".geo");
    WriteText(drawing, stem);
    // Process 1 is neither 100 nor 300, so StandInRunning takes all three sessions for ended.
    WriteText(folder / (std::string(stem) + ".session"), "1 1 -\n");
    // The time is set after the text is written, since writing would set it to the present again.
    fs::last_write_time(drawing, now - std::chrono::minutes(minutes_ago));
  }
  EXPECT_EQ(LeftNames(), (std::vector<std::string>{"Session 211-1.geo", "Session 212-1.geo",
                                                   "Session 210-1.geo"}));
  const std::vector<LeftRecovery> left = FindLeftRecoveries(folder, StandInRunning);
  // The middle entry, 212, is forgotten: its copy and marker both go, and the other two keep their
  // order.
  ForgetRecovery(left[1]);
  EXPECT_FALSE(fs::exists(folder / "Session 212-1.geo"));
  EXPECT_FALSE(fs::exists(folder / "Session 212-1.session"));
  EXPECT_EQ(LeftNames(), (std::vector<std::string>{"Session 211-1.geo", "Session 210-1.geo"}));
  // A folder that does not exist gives an empty list, so a first start needs no folder made
  // beforehand.
  EXPECT_TRUE(FindLeftRecoveries(temp / "missing", StandInRunning).empty());
}

// Real processes: a session killed outright (no handler runs, nothing is cleaned up) leaves its
// copy for the next start; one that still runs keeps it to itself until it ends.
TEST_F(SessionRecoveryTest, AKilledSessionLeavesItsCopyAndARunningOneDoesNot) {
  fs::create_directories(folder);
  int ready[2];
  // The pipe lets the child report that its copy is on disk, so the parent does not look too
  // early.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The stamp is taken after the fork, so it carries the child's own id. The child then waits in
    // pause and never returns into the test framework, where the fixture's destructor would delete
    // the shared folder.
    SessionRecovery session(folder, platform::CurrentProcessStamp());
    const bool kept = !session.Begin() && !session.Keep("the child's drawing");
    const char answer = kept ? 'y' : 'n';
    [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char answer = 0;
  // This waits for the child's answer. The parent has closed its own writing end, so a child that
  // dies early makes read return 0 and the test fails instead of hanging.
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(answer, 'y');
  EXPECT_TRUE(FindLeftRecoveries(folder).empty()) << "the session still runs";

  ::kill(child, SIGKILL);
  // A killed child keeps its process id until it is waited for, so waitpid comes before the next
  // search; otherwise the id could still look like a running process.
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::vector<LeftRecovery> left = FindLeftRecoveries(folder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(ReadText(left[0].drawing), "the child's drawing");
  EXPECT_TRUE(fs::exists(left[0].marker));
}

TEST_F(SessionRecoveryTest, ThisProcessFindsNoLeftOverOfItsOwn) {
  SessionRecovery session(folder, platform::CurrentProcessStamp());
  ASSERT_FALSE(session.Begin());
  ASSERT_FALSE(session.Keep("drawing"));
  // The copy and marker are both on disk at this point, and the list is empty because this very
  // process is the one running.
  EXPECT_TRUE(FindLeftRecoveries(folder).empty());
  session.End();
}

}  // namespace
}  // namespace marvane::tessmark
