#pragma once
// frmDrawing, the drawing sheet window: the nine fields of the sheet with their labels, the layer
// list, Fit geometry, and Create Group, Outline Bold and Copy/Move in one panel. Fit geometry
// frees the frame size fields; Create Group enables Copy and Move.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>

#include "tessmark/geometry/drawing_sheet.h"

namespace marvane::tessmark::ui {

class frmDrawing : public QDialog {
 public:
  explicit frmDrawing(QWidget* parent);

  QLineEdit* Field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
  QLabel* Label(int i) const { return labels_[static_cast<std::size_t>(i)]; }
  QComboBox* LayerList() const { return layer_; }
  QCheckBox* FitBox() const { return fit_; }
  QCheckBox* GroupBox() const { return group_; }
  QCheckBox* BoldBox() const { return bold_; }
  QRadioButton* CopyOption() const { return copy_; }
  QRadioButton* MoveOption() const { return move_; }
  QPushButton* OkButton() const { return ok_; }

  SheetFields Fields() const;
  SheetLabels Labels() const;
  // Fit geometry is offered only for a drawing with elements in a view that is not rotated.
  void OfferFit(bool offered);
  // Shows Copy or Move as the copy mode stands, without running their command.
  void ShowCopyMode(bool copy);

  std::function<void()> OnOk;
  // Copy or Move chosen by the user: true for Copy.
  std::function<void(bool copy)> OnCopyMode;

 private:
  void FitClicked();
  void GroupClicked();

  std::array<QLineEdit*, 9> fields_{};
  std::array<QLabel*, 10> labels_{};
  QComboBox* layer_ = nullptr;
  QCheckBox* fit_ = nullptr;
  QCheckBox* group_ = nullptr;
  QCheckBox* bold_ = nullptr;
  QRadioButton* copy_ = nullptr;
  QRadioButton* move_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool showing_mode_ = false;
};

}  // namespace marvane::tessmark::ui
