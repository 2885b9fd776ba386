#pragma once
// The title window frmTitle: shown first, on top, centred, until the main window's load step is
// done; a click hides it, and its timer unloads it shortly after the load step switches it on.

#include <QTimer>
#include <QWidget>

namespace marvane::tessmark::ui {

class frmTitle : public QWidget {
 public:
  explicit frmTitle(QWidget* parent = nullptr);
  // Shows the window centred on the screen and lets pending events run.
  void ShowCentred();
  QTimer& TimerHide() { return timer_hide_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QTimer timer_hide_;
};

}  // namespace marvane::tessmark::ui
