#include "platform/fatal_signal_note.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace marvane::platform {

namespace {

// Filled before any handler can run, read only inside it.
std::array<char, 1024> g_note{};
volatile sig_atomic_t g_note_size = 0;

// Room for the handler on a stack overflow; the system's own minimum is not always enough for
// the handler's few frames.
constexpr std::size_t kHandlerStack = 64 * 1024;
alignas(16) std::array<char, kHandlerStack> g_handler_stack{};

const char* SignalName(int signal_number) {
  switch (signal_number) {
    case SIGSEGV:
      return "a bad memory access (SIGSEGV)";
    case SIGBUS:
      return "a bus error (SIGBUS)";
    case SIGFPE:
      return "an arithmetic fault (SIGFPE)";
    case SIGABRT:
      return "an abort (SIGABRT)";
    case SIGILL:
      return "an illegal instruction (SIGILL)";
    default:
      return "a fatal signal";
  }
}

void WriteAll(const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, size);
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

extern "C" void OnFatalSignal(int signal_number) {
  const int saved_errno = errno;
  static constexpr char kLead[] = "\nThe program stopped on ";
  WriteAll(kLead, sizeof kLead - 1);
  const char* name = SignalName(signal_number);
  WriteAll(name, std::strlen(name));
  WriteAll(".\n", 2);
  WriteAll(g_note.data(), static_cast<std::size_t>(g_note_size));
  WriteAll("\n", 1);
  errno = saved_errno;
  // The handler was reset to the default on entry and the signal is not held back while it runs,
  // so this ends the process as the signal itself would have.
  ::raise(signal_number);
}

}  // namespace

void ShowNoteOnFatalSignal(std::string_view note) {
  g_note_size = 0;
  const std::size_t size = std::min(note.size(), std::size_t{1000});
  std::copy_n(note.data(), size, g_note.begin());
  g_note_size = static_cast<sig_atomic_t>(size);

  stack_t stack{};
  stack.ss_sp = g_handler_stack.data();
  stack.ss_size = g_handler_stack.size();
  ::sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  for (const int signal_number : kFaultSignals) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace marvane::platform
