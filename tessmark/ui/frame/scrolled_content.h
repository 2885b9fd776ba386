#pragma once
// A window's content in a scroll area that shows scroll bars only when the screen is too small
// for it. The area asks for the whole content's size, so on a screen with room the window opens
// at the size it would have without the area and no scroll bar shows; its least size is the
// content's least size held to the room the screen leaves the window, so on a small screen the
// window is kept on the screen and every control, the buttons at its foot included, is reached
// by scrolling.

#include <QWidget>

namespace marvane::tessmark::ui {

// Gives `window` a layout holding only the scroll area and returns the widget inside it: the
// window's controls are laid out on that widget in place of the window itself.
QWidget* ScrolledContent(QWidget& window);

}  // namespace marvane::tessmark::ui
