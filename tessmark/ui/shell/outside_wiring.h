#pragma once
// Connects the main window to the programs around it: the function bar's Post Processor, CNC
// NotePad, CNC Terminal and Shape Wizard buttons, File > Macro and Points > Along Chain through
// `RunExternal`; the DataIn link, whose "LoadShape" and "End" wait until the program is idle; the
// Help menu's help files, web update and About box; the on-screen keyboard; and the bitmap and
// vector captures of the drawing window. A text or combo box of any dialog that takes the focus
// starts the on-screen keyboard.

#include <QObject>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/poke_link.h"
#include "tessmark/shell/outside_programs.h"
#include "tessmark/shell/window_capture.h"

namespace marvane::tessmark {
struct TessmarkSession;
}

namespace marvane::tessmark::ui {

class frmMain;
class EditAndCloseWiring;
class DrawingFileWiring;

class OutsideWiring {
 public:
  OutsideWiring(frmMain& window, EditAndCloseWiring& close, DrawingFileWiring& files);
  ~OutsideWiring();
  OutsideWiring(const OutsideWiring&) = delete;
  OutsideWiring& operator=(const OutsideWiring&) = delete;

  OutsidePrograms& Programs() { return *programs_; }
  platform::PokeServer& Link() { return link_; }
  // A text poked into an item, as the link hands it over; it runs when the program is idle. Only
  // its command word waits, and at most kMostWaiting of them: a flood of messages while a dialog
  // is open is dropped past that, with a note on stderr.
  void Poked(const std::string& item, const std::string& text);
  // Pokes still waiting for the program to become idle.
  std::size_t Waiting() const { return waiting_.size(); }
  // No outside program hands over more than a few drawings while the user keeps a dialog open.
  static constexpr std::size_t kMostWaiting = 64;

  // Opens a help file with the desktop's handler; false when that failed.
  std::function<bool(const std::filesystem::path& file)> OpenDocument;
  // True while the File menu reads a file into the drawing: a shape handed over then waits.
  std::function<bool()> ReadingFile;
  // The captures; the file written, nothing when the capture failed (the prompt line says why).
  std::optional<std::filesystem::path> CaptureBitmap();
  std::optional<std::filesystem::path> CaptureVector();

 private:
  void RunProgramSlot(const ProgramCommand& command, int slot);
  void FunctionButton(int button);
  void OpenHelp(const std::string& entry);
  void WebUpdate();
  void ShowAbout();
  void RunWaiting();
  bool Idle(DataInKind kind) const;
  void LoadShape();
  void Log(const std::string& text);
  std::optional<std::filesystem::path> CapturePathFor(CaptureKind kind);
  void FocusDrawing();
  // The drawing window's pointer of the command in progress.
  void RestorePointer();

  frmMain& window_;
  EditAndCloseWiring& close_;
  DrawingFileWiring& files_;
  std::unique_ptr<ProgramDesk> desk_;
  std::unique_ptr<OutsidePrograms> programs_;
  platform::PokeServer link_;
  std::deque<DataInCommand> waiting_;
  // Messages dropped since the queue was last empty.
  std::size_t dropped_ = 0;
  bool running_ = false;
  QTimer idle_timer_;
};

}  // namespace marvane::tessmark::ui
