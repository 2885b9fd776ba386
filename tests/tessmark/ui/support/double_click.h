#pragma once
// A double click as a user makes it, for the window tests of every folder. QTest's own double
// click sends no release, so its button stays held, in QTest and in the application, until some
// later test of the same test program finds its clicks arriving as a held button's moves. This one
// ends with the release a real double click ends with.

#include <QTest>
#include <QWidget>

namespace marvane::tessmark::ui::testing {

inline void DoubleClick(QWidget* widget, Qt::MouseButton button,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint at = QPoint()) {
  QTest::mouseDClick(widget, button, modifiers, at);
  QTest::mouseRelease(widget, button, modifiers, at);
}

}  // namespace marvane::tessmark::ui::testing
