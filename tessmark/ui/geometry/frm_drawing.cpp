/*
 * Builds the window that collects the texts, layer and options of a drawing sheet, and reports to
 * its owner through two callbacks. The constructor fills labels and fields from the default sheet
 * texts, and Fields and Labels read the current texts back by the same indices. Fit geometry
 * governs the first two fields, and the group box governs Copy and Move. Setting a box from code
 * emits no clicked signal, so OfferFit and FitClicked update the dependent controls themselves.
 */
#include "tessmark/ui/geometry/frm_drawing.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"

namespace marvane::tessmark::ui {

namespace {

// The label that names each field.
constexpr int kFieldLabel[9] = {0, 1, 2, 3, 4, 5, 6, 9, 8};

}  // namespace

frmDrawing::frmDrawing(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDrawing");
  setWindowTitle("Drawing Sheet");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const SheetLabels captions = DefaultSheetLabels();
  const SheetFields defaults = DefaultSheetFields();
  for (int i = 0; i < 10; ++i) {
    labels_[static_cast<std::size_t>(i)] =
        new QLabel(platform::ToQString(captions[static_cast<std::size_t>(i)]), this);
    labels_[static_cast<std::size_t>(i)]->setObjectName(QString("lblDrawing(%1)").arg(i));
  }
  // Label 7 names no field: kFieldLabel gives field 7 the label 9 instead, so label 7 never enters
  // the grid and would otherwise show in the window's corner.
  labels_[7]->hide();
  for (int i = 0; i < 9; ++i) {
    auto* field = new QLineEdit(platform::ToQString(defaults[static_cast<std::size_t>(i)]), this);
    field->setObjectName(QString("txtDrawing(%1)").arg(i));
    fields_[static_cast<std::size_t>(i)] = field;
    grid->addWidget(labels_[static_cast<std::size_t>(kFieldLabel[i])], i, 0);
    grid->addWidget(field, i, 1);
  }
  auto* layer_label = new QLabel("Layer", this);
  layer_ = new QComboBox(this);
  layer_->setObjectName("cboLayer");
  for (int i = 0; i <= 9; ++i) layer_->addItem(QString::number(i));
  grid->addWidget(layer_label, 9, 0);
  grid->addWidget(layer_, 9, 1);
  layout->addLayout(grid);

  fit_ = new QCheckBox("Fit geometry", this);
  fit_->setObjectName("chkFit");
  layout->addWidget(fit_);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* panel_layout = new QHBoxLayout(panel);
  group_ = new QCheckBox("Greate Group", panel);
  group_->setObjectName("chkGroup");
  group_->setChecked(true);
  bold_ = new QCheckBox("Outline Bold ", panel);
  bold_->setObjectName("chkBold");
  bold_->setChecked(true);
  copy_ = new QRadioButton("Copy", panel);
  copy_->setObjectName("optCopy");
  move_ = new QRadioButton("Move", panel);
  move_->setObjectName("optMove");
  move_->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{group_, bold_, copy_, move_})
    panel_layout->addWidget(w);
  layout->addWidget(panel);

  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("Command3D1");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Command3D2");
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // OK leaves the window open and only calls OnOk, so closing it is up to that callback.
  connect(ok_, &QPushButton::clicked, this, [this]() {
    if (OnOk) OnOk();
  });
  connect(cancel, &QPushButton::clicked, this, [this]() { reject(); });
  connect(fit_, &QCheckBox::clicked, this, [this]() { FitClicked(); });
  connect(group_, &QCheckBox::clicked, this, [this]() { GroupClicked(); });
  connect(copy_, &QRadioButton::clicked, this, [this]() {
    if (!showing_mode_ && OnCopyMode) OnCopyMode(true);
  });
  connect(move_, &QRadioButton::clicked, this, [this]() {
    if (!showing_mode_ && OnCopyMode) OnCopyMode(false);
  });
}

SheetFields frmDrawing::Fields() const {
  SheetFields fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = fields_[i]->text().toStdString();
  return fields;
}

SheetLabels frmDrawing::Labels() const {
  SheetLabels labels;
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = labels_[i]->text().toStdString();
  return labels;
}

// Withdrawing the offer also unticks the box, so fields 0 and 1 come back enabled. When it is
// offered, a tick already there stays and those two remain disabled.
void frmDrawing::OfferFit(bool offered) {
  if (!offered) fit_->setChecked(false);
  fit_->setEnabled(offered);
  fields_[0]->setEnabled(!fit_->isChecked());
  fields_[1]->setEnabled(!fit_->isChecked());
  for (QLineEdit* field : fields_) field->selectAll();
}

// The flag silences both click handlers while the button is set, so OnCopyMode reports a choice of
// the user and not this one.
void frmDrawing::ShowCopyMode(bool copy) {
  showing_mode_ = true;
  (copy ? copy_ : move_)->setChecked(true);
  showing_mode_ = false;
}

// A click on Fit geometry, ticking or unticking, clears the group box. GroupClicked is called by
// hand, because without it Copy and Move would stay enabled.
void frmDrawing::FitClicked() {
  group_->setChecked(false);
  GroupClicked();
  fields_[0]->setEnabled(!fit_->isChecked());
  fields_[1]->setEnabled(!fit_->isChecked());
}

void frmDrawing::GroupClicked() {
  copy_->setEnabled(group_->isChecked());
  move_->setEnabled(group_->isChecked());
}

}  // namespace marvane::tessmark::ui
