#pragma once
// The transform windows of the Xform and Modify menus: frmXform (offsets, scale with an axis
// letter, rotation angle, repetitions, Copy or Move), frmMirror (which axes) and frmRotate (the
// Z rotation angle and its plane), and frmOffset, the values of Offset Chain and Fillet Chain.
// Each is modal; Enter moves from field to field and on to OK. Shared with the other value
// dialogs, their fields start the on-screen keyboard, "?" remembers a field across a switch of
// windows, and the focus rule of the value dialogs places the focus as a window comes up.

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHideEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/registry_settings.h"
#include "tessmark/ui/geometry/value_dialogs.h"

namespace marvane::tessmark::ui {

using TextOf = std::function<std::string(int number)>;

// A dialog whose fields pass Enter on to the next field, the last one to OK. It comes up where
// it was last closed ("Top" and "Left" of the registry section named after the window), kept on
// the screen, or centred the first time.
class ValueWindow : public QDialog {
 public:
  explicit ValueWindow(QWidget* parent) : QDialog(parent) {}
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  void KeepPositionIn(settings::RegistrySettings* registry) { registry_ = registry; }
  // The state every value dialog shares; once given, the fields behave as all value fields do and
  // hiding the window gives the focus back to the drawing.
  void ShareWith(ValueDialogShared& shared);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // A field in a titled panel.
  QLineEdit* AddField(const std::string& name, const std::string& caption,
                      const std::string& value);
  void AddButtons();
  // Enter in `from` moves the focus to `to`, or presses OK when `to` is null.
  void ChainEnter(QLineEdit* from, QLineEdit* to);
  // The focus rule of the value dialogs (see ApplyActivationFocus); without shared state the
  // fields are selected and `first` takes the focus.
  void FocusOnShow(int own, const std::vector<QLineEdit*>& selected, QLineEdit* first,
                   QPushButton* ok);

  ValueDialogShared* shared_ = nullptr;
  std::vector<QLineEdit*> fields_;
  std::function<void()> focus_rule_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;

 private:
  settings::RegistrySettings* registry_ = nullptr;
  bool placed_ = false;
};

class frmXform : public ValueWindow {
 public:
  frmXform(const TextOf& text, QWidget* parent);
  // Shows the copy mode and the rotation centre, selects the fields and focuses the X offset.
  void Activate(bool copy_mode, double centre_x, double centre_y, const std::string& x_label,
                const std::string& y_label);
  QLineEdit* XOffset;
  QLineEdit* YOffset;
  QLineEdit* ZOffset;
  QLineEdit* Scale;
  QLineEdit* RotationAngle;
  QLineEdit* Repetitions;
  QRadioButton* CopyOption;
  QRadioButton* MoveOption;
  QPushButton* CentreX;
  QPushButton* CentreY;
  // A click on Copy or Move by the user (not by Activate).
  std::function<void(bool copy)> CopyModeChosen;

 private:
  bool activating_ = false;
};

class frmMirror : public ValueWindow {
 public:
  frmMirror(const TextOf& text, QWidget* parent);
  void Activate(bool copy_mode, double centre_x, double centre_y, const std::string& x_label,
                const std::string& y_label);
  // 0 both axes, 1 X only, 2 Y only.
  int Choice() const;
  QRadioButton* Both;
  QRadioButton* XOnly;
  QRadioButton* YOnly;
  QRadioButton* CopyOption;
  QRadioButton* MoveOption;
  QPushButton* CentreX;
  QPushButton* CentreY;
  std::function<void(bool copy)> CopyModeChosen;

 private:
  bool activating_ = false;
};

class frmRotate : public ValueWindow {
 public:
  frmRotate(const TextOf& text, QWidget* parent);
  QLineEdit* Angle;
  QRadioButton* RotateX;
  QRadioButton* RotateY;
  // Selects the angle and focuses it unless a field is remembered.
  void Activate();
};

class frmOffset : public ValueWindow {
 public:
  frmOffset(const TextOf& text, QWidget* parent);
  // The Left/Right panel shown, Fillet hidden, Roll unchecked; a fillet starts with both checked.
  void Activate(bool fillet);
  QLineEdit* Distance;
  QLineEdit* Repetitions;
  QGroupBox* SidePanel;
  QRadioButton* Left;
  QRadioButton* Right;
  QCheckBox* RollCorners;
  QCheckBox* FilletChain;
};

}  // namespace marvane::tessmark::ui
