#pragma once
// The running session's recovery copy: while the drawing has changes not saved, the program keeps
// a copy of it in a file of the session's own, so that a crash, a killed process or a power cut
// costs at most the work since the last copy. The files live in a folder of their own in the temp
// folder; each session has a marker naming its process, so a copy whose process has ended is
// told from the copy of a session still running (another instance's, which is never touched).
// Every write goes to a scratch file renamed over the target when complete: a copy cut short
// never replaces a whole one.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/process_stamp.h"

namespace marvane::tessmark {

// "<temp folder>/Recovery".
std::filesystem::path RecoveryFolderIn(const std::filesystem::path& temp_folder);

// A session's two files: "Session <pid>-<start ticks>.geo", the copy, and the same name with
// ".session", the marker holding the process stamp.
struct SessionFiles {
  std::filesystem::path drawing;
  std::filesystem::path marker;
};
SessionFiles SessionFilesFor(const std::filesystem::path& folder,
                             const platform::ProcessStamp& owner);

class SessionRecovery {
 public:
  SessionRecovery(std::filesystem::path folder, platform::ProcessStamp owner);

  // Makes the folder and writes the marker; the error for the user on failure.
  platform::FileError Begin();
  // True when the copy on disk already holds exactly `content`.
  bool Holds(std::string_view content) const;
  // Writes `content` as the copy unless it already holds it.
  platform::FileError Keep(std::string_view content);
  // Removes the copy (the drawing was saved, or its changes dropped); the marker stays.
  void Drop();
  // Removes the copy and the marker: the session ended as it should.
  void End();

  const SessionFiles& Files() const { return files_; }

 private:
  std::filesystem::path folder_;
  platform::ProcessStamp owner_;
  SessionFiles files_;
  std::optional<std::size_t> written_;  // the hash of the content last written
};

// A copy left by a session whose process has ended, or that has no marker at all.
struct LeftRecovery {
  std::filesystem::path drawing;
  std::filesystem::path marker;  // may be missing
  std::filesystem::file_time_type written{};
};

using IsRunningTest = std::function<bool(const platform::ProcessStamp&)>;

// The left copies in `folder`, oldest first. A marker whose process runs (as `running` says)
// keeps its copy out of the list; a marker that cannot be read is taken as left, since a marker
// is only ever written whole. Nothing is removed.
std::vector<LeftRecovery> FindLeftRecoveries(const std::filesystem::path& folder,
                                             const IsRunningTest& running = platform::IsRunning);

// Removes the markers of ended sessions that left no copy: nothing of the user's is lost.
void RemoveEndedMarkers(const std::filesystem::path& folder,
                        const IsRunningTest& running = platform::IsRunning);

// Removes a left copy and its marker.
void ForgetRecovery(const LeftRecovery& left);

}  // namespace marvane::tessmark
