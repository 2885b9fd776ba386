#include "platform/qt/close_request.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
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

}  // namespace
}  // namespace marvane::platform
