/*
 * Switches the bottom strips of the main window's bar between the function strip and the machining
 * strip. The tags hold what should be showing, apart from what is visible at the moment.
 */
#include "tessmark/ui/frame/function_strip.h"

#include <QVariant>

#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

bool TagOn(QWidget* panel) {
  // A null panel or one never tagged counts as off.
  return panel != nullptr && panel->property(kTagProperty).toString() == "On";
}

void SetTag(QWidget* panel, bool on) {
  if (panel != nullptr) panel->setProperty(kTagProperty, on ? "On" : "Off");
}

void OpenFunctionStrip(frmMain& window) {
  QWidget* functions = window.Control("tbFunction");
  QWidget* show = window.Control("tbShow");
  QWidget* bar = window.Control("tb");
  if (functions == nullptr || show == nullptr || bar == nullptr) return;
  SetTag(functions, true);
  functions->show();
  functions->raise();
  // The machining strip is hidden but keeps its tag, which CloseFunctionStrip reads to bring it
  // back.
  show->hide();
  bar->raise();
}

void CloseFunctionStrip(frmMain& window) {
  QWidget* functions = window.Control("tbFunction");
  QWidget* show = window.Control("tbShow");
  if (functions != nullptr) {
    SetTag(functions, false);
    functions->hide();
  }
  if (show != nullptr && TagOn(show)) {
    show->show();
  } else if (QWidget* bar = window.Control("tb")) {
    bar->lower();
  }
}

}  // namespace marvane::tessmark::ui
