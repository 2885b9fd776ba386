#pragma once
// The pictures of the main window's bar buttons that the machining pictures do not cover (the
// drawing toggles, the view choice, the tool panel, the layer button, the bottom strip's extra
// buttons and the function strip) and of the question window's answer buttons. Each is a small SVG line drawing on a 24-unit grid in the
// machining pictures' colours (dark strokes, a grey-blue fill), so the two sets read as one.

#include <QIcon>
#include <string_view>

namespace marvane::tessmark::ui {

class frmMain;

// The SVG text of a button's picture; empty for a button this set has no picture for.
std::string_view ButtonPictureSvg(std::string_view control);
// The picture rendered from its SVG; a null icon for a button without one.
QIcon ButtonPictureIcon(std::string_view control);

// Gives every button of the bars that has no picture yet its picture from this set, shows the
// pictures instead of the texts (the layer button keeps its layer name beside it), and makes the
// caption the tool tip where the button has none.
void ApplyButtonPictures(frmMain& window);

}  // namespace marvane::tessmark::ui
