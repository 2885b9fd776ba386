#include "platform/qt/process_launcher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <set>
#include <system_error>

#include "platform/process_stamp.h"

namespace marvane::platform {
namespace fs = std::filesystem;

namespace {

// An id that kill() would read as a process group, or as every process, is never signalled.
bool IsSingleProcessId(std::int64_t process_id) {
  return process_id > 0 && process_id <= std::int64_t{0x7FFFFFFF};
}

// A process that has ended but was not yet collected by its parent still has an id; it no longer
// runs.
bool IsZombie(std::int64_t process_id) {
  const std::optional<ProcessStat> stat = ReadProcessStat(process_id);
  return stat && stat->state == 'Z';
}

// The programs this process started and has not yet collected.
std::set<pid_t>& HeldChildren() {
  static std::set<pid_t> children;
  return children;
}

// The ids of children that ended and were collected. Such an id may pass to any other process
// afterwards; until this process starts a child under it again it names an ended program.
std::set<pid_t>& CollectedChildren() {
  static std::set<pid_t> children;
  return children;
}

// True while a held child runs; a child that has ended is collected and let go for good.
bool ChildStillRuns(pid_t pid) {
  if (!HeldChildren().contains(pid)) return false;
  int status = 0;
  const pid_t answer = ::waitpid(pid, &status, WNOHANG);
  if (answer == 0) return true;
  HeldChildren().erase(pid);
  CollectedChildren().insert(pid);
  return false;
}

// Collects the child as soon as it ends, so that no ended program lingers in the process table
// until the next question about it. The system tells the end through a descriptor of the process
// when it can; otherwise the child is looked at twice a second. Without an event loop the child
// is collected at the next question about it.
void CollectWhenEnded(pid_t pid) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
#ifdef SYS_pidfd_open
  const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (descriptor >= 0) {
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, descriptor, pid]() {
                       notifier->setEnabled(false);
                       ChildStillRuns(pid);
                       ::close(descriptor);
                       notifier->deleteLater();
                     });
    return;
  }
#endif
  auto* timer = new QTimer(application);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, pid]() {
    if (ChildStillRuns(pid)) return;
    timer->stop();
    timer->deleteLater();
  });
  timer->start(500);
}

}  // namespace

ProgramStart StartProgram(const fs::path& program, const std::vector<std::string>& arguments,
                          const fs::path& working_folder) {
  ProgramStart result;
  std::error_code ec;
  if (!fs::is_regular_file(program, ec)) {
    result.error = "[" + program.string() + "] not found";
    return result;
  }
  if (::access(program.c_str(), X_OK) != 0) {
    result.error = "[" + program.string() + "] cannot be run";
    return result;
  }
  if (!working_folder.empty() && !fs::is_directory(working_folder, ec)) {
    result.error = "working folder [" + working_folder.string() + "] not found";
    return result;
  }

  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program.string());
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  if (!working_folder.empty()) {
    ::posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
  }
  // A group of its own, so a Ctrl+C meant for this program does not reach it, and no signal
  // blocked here stays blocked there.
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int failed =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  if (failed != 0 || pid <= 0) {
    result.error = "[" + program.string() + "] could not be started";
    return result;
  }
  CollectedChildren().erase(pid);
  HeldChildren().insert(pid);
  CollectWhenEnded(pid);
  result.process_id = pid;
  return result;
}

bool AskProgramToClose(std::int64_t process_id) {
  if (!IsSingleProcessId(process_id) || process_id == ::getpid()) return false;
  const auto pid = static_cast<pid_t>(process_id);
  // Only a child that has not yet been collected is signalled: its id cannot have passed to
  // another process, since the system keeps it reserved until this process collects it.
  if (!ChildStillRuns(pid)) return false;
  return ::kill(pid, SIGTERM) == 0;
}

bool IsProgramRunning(std::int64_t process_id) {
  if (!IsSingleProcessId(process_id)) return false;
  const auto pid = static_cast<pid_t>(process_id);
  if (HeldChildren().contains(pid)) return ChildStillRuns(pid);
  if (CollectedChildren().contains(pid)) return false;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  return !IsZombie(process_id);
}

std::string NotFoundMessage(std::string_view program_folder, std::string_view command_text,
                            std::string_view not_found_text) {
  std::string message = "[";
  message += program_folder;
  if (message.back() != '/') message += '/';
  message += command_text;
  message += not_found_text;
  return message;
}

}  // namespace marvane::platform
