#pragma once
// Which process, in which run of the system, wrote a file. A process id alone is reused, by the
// next boot or by a later process of the same run, so the id goes with the moment the process
// started (in clock ticks since boot) and the id of the boot; a stamp names a running process only
// while all three still match. Linux /proc is read; where it cannot be, the id alone decides.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marvane::platform {

struct ProcessStamp {
  std::int64_t pid = 0;
  std::uint64_t start_ticks = 0;  // 0: not known
  std::string boot;               // empty: not known
  bool operator==(const ProcessStamp&) const = default;
};

// This process.
ProcessStamp CurrentProcessStamp();

// True while the process the stamp names runs (an ended process not yet collected by its parent
// does not). A process of another user counts: its id is not free.
bool IsRunning(const ProcessStamp& stamp);

// One line, "<pid> <start ticks> <boot>", and back; nothing for a text that is not such a line.
std::string StampText(const ProcessStamp& stamp);
std::optional<ProcessStamp> ParseStamp(std::string_view text);

// The state letter and start ticks of /proc/<pid>/stat; nothing when it cannot be read.
struct ProcessStat {
  char state = '?';
  std::uint64_t start_ticks = 0;
};
std::optional<ProcessStat> ReadProcessStat(std::int64_t pid);

}  // namespace marvane::platform
