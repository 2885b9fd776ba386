#pragma once
// Keeps the recovery copy of the running session and offers the copies that sessions which did not
// end normally left behind. While the drawing has changes not saved, a timer writes it to the
// session's own file every few minutes when it changed since the last copy; a save, or a drawing
// whose changes were dropped, removes the copy, and so does the end of the session. The copy is
// written only at rest: never while a file is read into the drawing, a hatch or a preview holds
// elements that are not the drawing's, or a handler waits in a nested event loop (a dialog or a
// progress turn inside a command), since the store may be half-changed then; a tick that finds the
// drawing busy tries again shortly. At start each left copy is offered in a box: open it, keep it
// for later, or discard it; nothing is opened or removed without the user's answer.

#include <QTimer>
#include <chrono>
#include <filesystem>

#include "platform/process_stamp.h"
#include "tessmark/files/session_recovery.h"

namespace marvane::tessmark::ui {

class frmMain;
class DrawingFileWiring;

// How often the copy is brought up to date, and how soon a busy tick is tried again.
inline constexpr std::chrono::minutes kRecoveryInterval{3};
inline constexpr std::chrono::seconds kRecoveryBusyRetry{15};

enum class RecoveryTick { kWritten, kCurrent, kDropped, kBusy, kFailed };

class RecoveryWiring {
 public:
  // The session's marker is written into `folder` at once.
  RecoveryWiring(frmMain& window, DrawingFileWiring& files, std::filesystem::path folder,
                 platform::ProcessStamp owner = platform::CurrentProcessStamp());
  RecoveryWiring(const RecoveryWiring&) = delete;
  RecoveryWiring& operator=(const RecoveryWiring&) = delete;
  // The session ended normally: its copy and marker go.
  ~RecoveryWiring();

  // Starts the timer at kRecoveryInterval.
  void Start();
  // What the timer runs: the copy written, left as it is, or removed, as the drawing stands now.
  RecoveryTick Tick();
  // The drawing was saved: the copy goes at once.
  void DrawingSaved();
  // Offers every copy left by a session that did not end, oldest first. Once one is opened the
  // rest stay for the next start.
  void OfferLeftCopies();

  QTimer& Timer() { return timer_; }
  const SessionRecovery& Session() const { return session_; }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  bool AtRest() const;
  // Opens the left copy as an unnamed, changed drawing; true when it read whole.
  bool OpenLeftCopy(const LeftRecovery& left);

  frmMain& window_;
  DrawingFileWiring& files_;
  std::filesystem::path folder_;
  SessionRecovery session_;
  QTimer timer_;
  std::string last_error_;
};

}  // namespace marvane::tessmark::ui
