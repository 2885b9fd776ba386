#include "platform/process_stamp.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace marvane::platform {
namespace {

ProcessStamp EndedChild() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ProcessStamp stamp;
  stamp.pid = child;
  if (auto stat = ReadProcessStat(child)) stamp.start_ticks = stat->start_ticks;
  stamp.boot = CurrentProcessStamp().boot;
  int status = 0;
  ::waitpid(child, &status, 0);
  return stamp;
}

TEST(ProcessStampTest, OnlyTheSameProcessOfTheSameBootRuns) {
  const ProcessStamp self = CurrentProcessStamp();
  ASSERT_EQ(self.pid, ::getpid());
  ASSERT_NE(self.start_ticks, 0u) << "/proc gives this process's start";
  ProcessStamp later_start = self;
  later_start.start_ticks += 1;
  ProcessStamp other_boot = self;
  other_boot.boot = "00000000-0000-0000-0000-000000000000";
  ProcessStamp start_unknown = self;
  start_unknown.start_ticks = 0;
  ProcessStamp no_process = self;
  no_process.pid = 0x7FFFFFF0;  // above any pid_max the kernel allows
  ProcessStamp group_id = self;
  group_id.pid = -1;  // kill(-1, 0) would ask about every process

  struct Case {
    const char* what;
    ProcessStamp stamp;
    bool running;
  };
  const Case cases[] = {
      {"this process", self, true},
      {"its id with another start: the id was reused", later_start, false},
      {"its id in another boot", other_boot, false},
      {"its id, start not known", start_unknown, true},
      {"an id no process can have", no_process, false},
      {"a process group's id", group_id, false},
      {"a child that ended and was collected", EndedChild(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRunning(c.stamp), c.running) << c.what;
}

TEST(ProcessStampTest, AnEndedChildNotYetCollectedDoesNotRun) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ProcessStamp stamp{child, 0, {}};
  // Until the parent collects it the id stays taken, by a process that has ended.
  for (int i = 0; i < 2000; ++i) {
    const auto stat = ReadProcessStat(child);
    if (stat && stat->state == 'Z') break;
    ::usleep(500);
  }
  EXPECT_FALSE(IsRunning(stamp));
  int status = 0;
  ::waitpid(child, &status, 0);
}

TEST(ProcessStampTest, TheOneLineFormReadsBackAndRefusesAnythingElse) {
  const ProcessStamp self = CurrentProcessStamp();
  EXPECT_EQ(ParseStamp(StampText(self)), self);
  EXPECT_EQ(ParseStamp(StampText(self) + "\r\n"), self);
  const ProcessStamp bare{42, 0, {}};
  EXPECT_EQ(StampText(bare), "42 0 -");
  EXPECT_EQ(ParseStamp("42 0 -"), bare);

  for (const char* bad : {"", "42", "42 7", "42 7 ", "x 7 b", "42 x b", "0 7 b", "-3 7 b",
                          "42 7 b c", "99999999999 7 b", "42 -1 b", "42  7 b", "4 2 7 b"}) {
    EXPECT_EQ(ParseStamp(bad), std::nullopt) << '"' << bad << '"';
  }
}

}  // namespace
}  // namespace marvane::platform
