#include "platform/qt/close_request.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace marvane::platform {
namespace {

// The handler may only touch these: -1 while no watcher exists.
volatile std::sig_atomic_t g_write_end = -1;
int g_read_end = -1;

extern "C" void OnTerminate(int) {
  // The signal may arrive between a failing call and the read of its errno in the code it
  // interrupts; the write here must not change what that code sees.
  const int saved_errno = errno;
  const int fd = g_write_end;
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

CloseRequestWatcher::CloseRequestWatcher(QObject* parent) : QObject(parent) {
  if (g_write_end >= 0) return;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
  g_read_end = fds[0];
  g_write_end = fds[1];
  struct sigaction action = {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  notifier_ = new QSocketNotifier(g_read_end, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadRequest(); });
}

CloseRequestWatcher::~CloseRequestWatcher() {
  if (!notifier_) return;
  std::signal(SIGTERM, SIG_DFL);
  const int write_end = g_write_end;
  g_write_end = -1;
  ::close(write_end);
  ::close(g_read_end);
  g_read_end = -1;
}

void CloseRequestWatcher::ReadRequest() {
  char bytes[16];
  bool requested = false;
  while (::read(g_read_end, bytes, sizeof bytes) > 0) requested = true;
  if (requested) Q_EMIT CloseRequested();
}

}  // namespace marvane::platform
