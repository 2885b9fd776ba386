#pragma once
// The pictures of the machining buttons, painted here: the tool types of the tool-type bar, the
// clipboard button, the operations of the machining bar, the machining-mode toggle's two states
// and the coolant and spindle toggles. Each picture is a small line drawing on a clear ground,
// so that it reads on light and dark button faces alike.

#include <QIcon>

namespace marvane::tessmark::ui {

// Tool types 1 to 9; any other number gives an empty picture.
QIcon ToolTypePicture(int type);
QIcon ClipboardPicture();
// The machining bar's operation buttons 1 to 7.
QIcon OperationPicture(int button);
// The machining-mode toggle: a milling cutter to go to machining, a pencil to go back to drawing.
QIcon MachiningModePicture(bool machining);
QIcon CoolantPicture();
QIcon SpindlePicture();

}  // namespace marvane::tessmark::ui
