/*
 * Carries out the shared Ok course in two steps: a snapshot of the window's machining values is
 * taken, then the callbacks of an OkCourse are called around it in a fixed order. Fill, Run,
 * StoreSettings and SetIndexTicked are called without a test and must be set, while Check, Finish
 * and Reopen may be empty.
 */
#include "tessmark/ui/machining/ok_course.h"

#include <QCheckBox>
#include <QMessageBox>

#include "platform/qt/qt_strings.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

namespace marvane::tessmark::ui {

namespace {

bool Pressed(frmMain& window, const char* name) {
  // A missing control, or one that is not a check box, counts as not pressed.
  auto* toggle = qobject_cast<QCheckBox*>(window.Button(name));
  return toggle != nullptr && toggle->isChecked();
}

}  // namespace

FrameInputs MachiningWiring::CurrentFrame() {
  FrameInputs frame;
  frame.Panel = ReadPanel();
  frame.ProgramNumber = std::to_string(toolpath_files_.Selection().ProgramNumber());
  // The setup window's safety box reaches the tool window's as the user leaves it; the tool
  // window's is the one every operation machines with.
  frame.SafetyText = ToolDialog().SafetyText();
  frame.CoolantPressed = Pressed(window_, "chkCool");
  frame.ZFeedRate = session_.Context.ZFeedRate;
  return frame;
}

void MachiningWiring::RunOk(const OkCourse& course) {
  PrepareSession();
  const FrameInputs frame = CurrentFrame();
  const OkFill fill = course.Fill(frame);
  if (fill.Refusal) {
    QMessageBox::critical(course.Dialog, platform::ToQString(fill.RefusalTitle),
                          platform::ToQString(*fill.Refusal));
    return;
  }
  if (fill.Stopped) return;
  if (fill.ToolNumberReplaced) SetPanelNumber("1");
  // Check gets the same snapshot as Fill, so a tool number just shown as "1" still has its old
  // text in the frame.
  if (course.Check && !course.Check(frame)) return;
  session_.ToolPanel.SpindleReverse = Pressed(window_, "chkSpindle");
  session_.ToolPanel.ToolType = ToolDialog().StoredType();
  course.Dialog->hide();
  HideActive();
  FocusDrawing();
  const bool accepted = course.Run();
  if (accepted || course.StoreAlways) course.StoreSettings();
  course.SetIndexTicked(session_.Dialog.IndexTicked);
  if (course.Finish) course.Finish();
  window_.RedrawDrawing();
  // Read after Run, since the acceptance inside Run is what asks for the repeat.
  if (!session_.Context.RepeatRequested) return;
  if (course.Reopen) {
    course.Reopen();
  } else {
    timer3_.start();
  }
}

}  // namespace marvane::tessmark::ui
