#include "platform/fatal_signal_note.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace marvane::platform {
namespace {

struct Ending {
  int signal_number = 0;  // 0: the child did not die of a signal
  std::string error_text;
};

// Runs `fault` in a child with the note set; how the child ended and what it wrote to stderr.
template <typename Fault>
Ending RunChild(Fault fault) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDERR_FILENO);
    ::close(pipe_ends[0]);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ShowNoteOnFatalSignal("The last recovery copy is in /somewhere.");
    fault();
    ::_exit(3);
  }
  ::close(pipe_ends[1]);
  Ending ending;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    ending.error_text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) ending.signal_number = WTERMSIG(status);
  return ending;
}

volatile int* volatile g_nowhere = nullptr;

volatile int g_deepest = 1 << 30;

int Recurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth >= g_deepest) return frame[0];
  return Recurse(depth + 1) + frame[0];
}

TEST(FatalSignalNoteTest, TheNoteIsWrittenAndTheProcessStillDiesOfItsSignal) {
  for (const int signal_number : kFaultSignals) {
    const Ending ending = RunChild([signal_number]() { std::raise(signal_number); });
    EXPECT_EQ(ending.signal_number, signal_number) << ending.error_text;
    EXPECT_NE(ending.error_text.find("The program stopped on "), std::string::npos);
    EXPECT_NE(ending.error_text.find("The last recovery copy is in /somewhere."), std::string::npos)
        << signal_number;
  }
}

TEST(FatalSignalNoteTest, RealFaultsReachTheNoteStackOverflowIncluded) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
  GTEST_SKIP() << "the sanitizers answer these faults with reports of their own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
  GTEST_SKIP() << "the sanitizers answer these faults with reports of their own";
#endif
#endif
  struct Case {
    const char* what;
    void (*fault)();
    int signal_number;
  };
  const Case cases[] = {
      {"abort", []() { std::abort(); }, SIGABRT},
      {"null write", []() { *g_nowhere = 1; }, SIGSEGV},
      {"stack overflow",
       []() {
         const rlimit small{1 << 20, 1 << 20};
         ::setrlimit(RLIMIT_STACK, &small);
         Recurse(0);
       },
       SIGSEGV},
  };
  for (const Case& c : cases) {
    const Ending ending = RunChild(c.fault);
    EXPECT_EQ(ending.signal_number, c.signal_number) << c.what;
    EXPECT_NE(ending.error_text.find("/somewhere"), std::string::npos) << c.what;
  }
}

TEST(FatalSignalNoteTest, OtherSignalsKeepTheirOwnHandling) {
  const Ending ending = RunChild([]() { std::raise(SIGTERM); });
  EXPECT_EQ(ending.signal_number, SIGTERM);
  EXPECT_EQ(ending.error_text, "");
}

}  // namespace
}  // namespace marvane::platform
