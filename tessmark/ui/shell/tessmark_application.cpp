/*
 * Stops exceptions at the point where Qt delivers events and turns each into one rescue. notify
 * hands the fault's text to Rescue, which prints it and then calls OnFault, the hook that a
 * RescueScope sets and clears. RescueDrawing does the work behind that hook: it cancels the
 * running command, writes a recovery copy and only then tells the user. Its message box delivers
 * events through notify again, so a second fault can arrive during the first; rescuing_ keeps that
 * one on the terminal.
 */
#include "tessmark/ui/shell/tessmark_application.h"

#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tessmark/files/recovery_copy.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/message_boxes.h"
#include "tessmark/ui/shell/tessmark_start.h"

namespace marvane::tessmark::ui {

namespace {

void ToTerminal(const std::string& fault) {
  std::fprintf(stderr, "Tessmark: a fault was caught: %s\n", fault.c_str());
}

// The folder the user's drawings go to, else the data folder, else the current folder.
std::filesystem::path RecoveryFolder(const TessmarkSession& session) {
  if (!session.Paths.geometry_folder.empty()) return session.Paths.geometry_folder;
  if (!session.Paths.data_folder.empty()) return session.Paths.data_folder;
  return ".";
}

}  // namespace

TessmarkApplication::TessmarkApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TessmarkApplication::notify(QObject* receiver, QEvent* event) {
  // Declared outside the try, so the count still includes this handler while Rescue runs, and
  // drops on every way out.
  struct DepthScope {
    explicit DepthScope(int& counted) : depth(counted) { ++depth; }
    ~DepthScope() { --depth; }
    int& depth;
  } const scope(depth_);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& fault) {
    Rescue(fault.what());
  } catch (...) {
    Rescue("an unknown fault");
  }
  // The receiver did not finish, so the event is reported as not handled.
  return false;
}

void TessmarkApplication::Rescue(const std::string& fault) noexcept {
  ToTerminal(fault);
  if (rescuing_ || !OnFault) return;
  rescuing_ = true;
  try {
    OnFault(fault);
  } catch (const std::exception& again) {
    ToTerminal(again.what());
  } catch (...) {
    ToTerminal("an unknown fault");
  }
  rescuing_ = false;
}

RescueScope::RescueScope(TessmarkApplication& app,
                         std::function<void(const std::string& fault)> rescue)
    : app_(app) {
  app_.OnFault = std::move(rescue);
}

RescueScope::~RescueScope() {
  // Clears the hook instead of bringing back an earlier one, so a scope nested in another would
  // leave the outer one without its rescue.
  app_.OnFault = nullptr;
}

void RescueDrawing(TessmarkProgram& program, const std::string& fault) {
  frmMain& window = program.Window();
  // A command that stopped half-way leaves its picks and prompts behind; Escape clears them. The
  // drawing is written whether or not that succeeds.
  try {
    window.Shell().CancelCommand();
  } catch (const std::exception& again) {
    ToTerminal(again.what());
  }
  const RecoveryCopy copy =
      WriteRecoveryCopy(program.DrawingFiles().Writer(), RecoveryFolder(window.Session()));
  std::string text = "Tessmark met a fault it could not handle: " + fault + ".\n\n";
  if (copy.error.empty()) {
    text += "The drawing in memory was saved to\n" + copy.path.string() + "\n\n";
  } else {
    text += "The drawing in memory could not be saved to a recovery file: " + copy.error + ".\n\n";
  }
  text += "Save your work under its own name now.";
  QMessageBox box(QMessageBox::Critical, "Tessmark", QString::fromStdString(text), QMessageBox::Ok,
                  &window);
  ExecMessageBox(box);
}

}  // namespace marvane::tessmark::ui
