#include "platform/process_stamp.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

namespace marvane::platform {

namespace {

// The kernel's id of this boot; empty where the system has none.
std::string BootId() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  // Anything with a blank would not survive the one-line form.
  if (id.find_first_of(" \t\r") != std::string::npos) return {};
  return id;
}

// An id that kill() would read as a process group, or as every process, names no one process.
bool IsSingleProcessId(std::int64_t pid) {
  return pid > 0 && pid <= std::int64_t{0x7FFFFFFF};
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<ProcessStat> ReadProcessStat(std::int64_t pid) {
  if (!IsSingleProcessId(pid)) return std::nullopt;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // The program name in brackets may hold blanks and brackets of its own: the fields follow the
  // last closing one.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 1));
  ProcessStat stat;
  std::string field;
  if (!(fields >> stat.state)) return std::nullopt;
  // The start time is field 22 of the line; the state is field 3.
  for (int number = 4; number <= 22; ++number) {
    if (!(fields >> field)) return std::nullopt;
  }
  if (!ReadNumber(field, stat.start_ticks)) return std::nullopt;
  return stat;
}

ProcessStamp CurrentProcessStamp() {
  ProcessStamp stamp;
  stamp.pid = ::getpid();
  if (const auto stat = ReadProcessStat(stamp.pid)) stamp.start_ticks = stat->start_ticks;
  stamp.boot = BootId();
  return stamp;
}

bool IsRunning(const ProcessStamp& stamp) {
  if (!IsSingleProcessId(stamp.pid)) return false;
  if (!stamp.boot.empty()) {
    const std::string boot = BootId();
    if (!boot.empty() && boot != stamp.boot) return false;
  }
  if (::kill(static_cast<pid_t>(stamp.pid), 0) != 0 && errno != EPERM) return false;
  const std::optional<ProcessStat> stat = ReadProcessStat(stamp.pid);
  if (!stat) return true;  // no /proc to ask: the id is taken, which is all that is known
  if (stat->state == 'Z' || stat->state == 'X') return false;
  return stamp.start_ticks == 0 || stat->start_ticks == stamp.start_ticks;
}

std::string StampText(const ProcessStamp& stamp) {
  return std::to_string(stamp.pid) + ' ' + std::to_string(stamp.start_ticks) + ' ' +
         (stamp.boot.empty() ? std::string("-") : stamp.boot);
}

std::optional<ProcessStamp> ParseStamp(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const std::size_t first = text.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  ProcessStamp stamp;
  if (!ReadNumber(text.substr(0, first), stamp.pid) || !IsSingleProcessId(stamp.pid)) {
    return std::nullopt;
  }
  if (!ReadNumber(text.substr(first + 1, second - first - 1), stamp.start_ticks)) {
    return std::nullopt;
  }
  const std::string_view boot = text.substr(second + 1);
  if (boot.empty() || boot.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
  if (boot != "-") stamp.boot = std::string(boot);
  return stamp;
}

}  // namespace marvane::platform
