#pragma once
// The view rotation window frmSpin: turns the two view angles in 5-degree steps or to a preset
// view, shows them on a small axis picture, and applies them to the main window with a Zoom Fit
// when Set is pressed (or a preset's button a second time). Until then only the picture follows.

#include <QDialog>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace marvane::tessmark::ui {

class frmMain;

// The axis picture DrawWindow(0): x, y and z unit axes projected with the two angles.
class AxisPictureView : public QWidget {
 public:
  AxisPictureView(double& turn, double& tilt, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double& turn_;
  double& tilt_;
};

class frmSpin : public QDialog {
 public:
  explicit frmSpin(frmMain& window);

  // The dialog's buttons by control name ("Spin3", "btnISO", "btnSET").
  QToolButton* Button(const char* name) const;
  QString AngleShown(bool turn) const;

  void Spin(bool turn, int direction);
  void Preset(int index);
  void Set();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QToolButton* AddButton(const char* name, const QString& text, const QString& tip);
  void ShowAngles();
  bool Busy() const;

  frmMain& window_;
  AxisPictureView* picture_ = nullptr;
  QLabel* x_angle_ = nullptr;
  QLabel* y_angle_ = nullptr;
  QToolButton* dummy_ = nullptr;
};

}  // namespace marvane::tessmark::ui
