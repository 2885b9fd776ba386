#pragma once
// The bottom strips of the main window's bar: the function strip ("tbFunction", opened by the
// bar's first button) and the machining strip ("tbShow", shown in machining mode). Each carries
// "On" or "Off" in its "Tag" property, so that the strip the function strip covers comes back when
// it closes. The arrange buttons, the outside programs' buttons and the machining bar all close
// it, so it lives with the main window's frame.

#include <QWidget>

namespace marvane::tessmark::ui {

class frmMain;

inline constexpr const char* kTagProperty = "Tag";

bool TagOn(QWidget* panel);
void SetTag(QWidget* panel, bool on);

// The function strip opens over the bar, tagged "On", with the machining strip hidden under it.
void OpenFunctionStrip(frmMain& window);
// The function strip closes: tagged "Off" and hidden, with the machining strip shown again when it
// is on, else the bottom bar sent behind the drawing.
void CloseFunctionStrip(frmMain& window);

}  // namespace marvane::tessmark::ui
