#pragma once
// The course every machining dialog's Ok runs, written once in `MachiningWiring::RunOk`: the
// frame is read (the main window's tool panel and coolant box, the program number, the tool
// window's safety distance and the Z feed); the dialog fills the session from its own fields; a
// refusal stops the course in a message over the dialog, which stays open; otherwise a tool
// number 0 shows as "1" in the panel and the dialog's own check may still stop the course; the
// spindle box and the stored tool type join the session, the dialog (and the setup window it may
// be docked in) hides and the drawing window takes the focus; the operation runs; the dialog's
// fields are stored when the run was accepted (or always, for the dialogs that say so) and its
// Index option left as the writer left it; the drawing is redrawn; and a repeat asked for by the
// acceptance shows the dialog again. An `OkCourse` holds what is a dialog's own in that course.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "tessmark/machining/profile_milling.h"
#include "tessmark/toolpath/operation_params.h"

namespace marvane::tessmark::ui {

// What a dialog's fill of the session came to.
struct OkFill {
  // Shown under `RefusalTitle` over the dialog; the operation is not run.
  std::optional<std::string> Refusal;
  std::string RefusalTitle = std::string(MachiningRefusal::kTitle);
  // The dialog has answered the Ok itself (a beep, a message of its own); nothing is run.
  bool Stopped = false;
  // The tool number 0 is machined as tool 1: the panel shows "1".
  bool ToolNumberReplaced = false;
};

inline OkFill OkFillOf(const ProfileFill& fill) {
  OkFill ok;
  ok.Refusal = fill.Refusal;
  ok.ToolNumberReplaced = fill.ToolNumberReplaced;
  return ok;
}

struct OkCourse {
  // The dialog whose Ok runs: the parent of a refusal, hidden before the run.
  QDialog* Dialog = nullptr;
  // Fills the session from the dialog's fields and the frame.
  std::function<OkFill(const FrameInputs& frame)> Fill;
  // A check of the dialog's own on the filled session, before the dialog hides; false stops the
  // course with the dialog open, the dialog having said why.
  std::function<bool(const FrameInputs& frame)> Check;
  // Runs the filled operation; true when it was accepted into the toolpath file.
  std::function<bool()> Run;
  // The dialog's fields and home point go to the registry.
  std::function<void()> StoreSettings;
  // The writer clears the Index option once it has written the index record.
  std::function<void(bool ticked)> SetIndexTicked;
  // The fields are stored after every run, accepted or not.
  bool StoreAlways = false;
  // After the store, before the redraw.
  std::function<void()> Finish;
  // Shows the dialog again after a requested repeat; missing, Timer3 shows the active dialog.
  std::function<void()> Reopen;
};

// The course of `dialog`, whose store and Index option are the dialog's own methods.
template <typename Dialog>
OkCourse OkCourseOf(Dialog& dialog) {
  OkCourse course;
  course.Dialog = &dialog;
  course.StoreSettings = [&dialog]() { dialog.StoreSettings(); };
  course.SetIndexTicked = [&dialog](bool ticked) { dialog.SetIndexTicked(ticked); };
  return course;
}

}  // namespace marvane::tessmark::ui
