#include "platform/qt/close_request.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <csignal>

namespace marvane::platform {
namespace {

int RequestsWithin(CloseRequestWatcher& watcher, int milliseconds) {
  int requests = 0;
  QObject::connect(&watcher, &CloseRequestWatcher::CloseRequested, [&] { ++requests; });
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return requests;
}

TEST(CloseRequestWatcher, TerminationSignalBecomesOneRequest) {
  {
    CloseRequestWatcher watcher;
    ASSERT_TRUE(watcher.IsWatching());
    CloseRequestWatcher second;  // only one handler per process
    EXPECT_FALSE(second.IsWatching());
    std::raise(SIGTERM);
    std::raise(SIGTERM);  // both arrive before the loop runs: one close
    EXPECT_EQ(RequestsWithin(watcher, 200), 1);
  }
  // After the watcher is gone a new one can take over.
  CloseRequestWatcher again;
  EXPECT_TRUE(again.IsWatching());
  std::raise(SIGTERM);
  EXPECT_EQ(RequestsWithin(again, 200), 1);
}

// The handler's own write may fail (a full pipe when requests pile up); the code the signal
// interrupted still reads its own errno afterwards.
TEST(CloseRequestWatcher, TheHandlerLeavesErrnoAsItFoundIt) {
  CloseRequestWatcher watcher;
  ASSERT_TRUE(watcher.IsWatching());
  // Each request is one byte on a socket whose room runs out after some thousands of them; from
  // then on the handler's write fails with EAGAIN.
  for (int i = 0; i < 100000; ++i) std::raise(SIGTERM);
  errno = ERANGE;
  std::raise(SIGTERM);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(RequestsWithin(watcher, 200), 1);
}

}  // namespace
}  // namespace marvane::platform
