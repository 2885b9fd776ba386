/*
 * Shows a bar's arrangement as a list of tickable rows and reads the rows back into an
 * arrangement. While the dialog is open, the list alone holds the order and the ticks: Fill writes
 * them, Move changes the order, and Layout() turns the rows into text for ToolBarLayout to parse.
 */
#include "tessmark/ui/machining/frm_customise_bar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace marvane::tessmark::ui {

namespace {

constexpr int kNumberRole = Qt::UserRole;

}  // namespace

frmCustomiseBar::frmCustomiseBar(ToolBarLayout layout, std::map<int, BarButtonLook> looks,
                                 QWidget* parent)
    : QDialog(parent), looks_(std::move(looks)) {
  setObjectName("frmCustomiseBar");
  setWindowTitle("Customise Tool Bar");
  setModal(true);
  auto* top = new QHBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("lstButtons");
  list_->setIconSize(QSize(28, 28));
  top->addWidget(list_, 1);
  auto* side = new QVBoxLayout;
  const auto button = [this, side](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, so without this Enter
    // pressed in the list could trigger Up.
    b->setAutoDefault(false);
    side->addWidget(b);
    return b;
  };
  QPushButton* up = button("cmdUp", "Up");
  QPushButton* down = button("cmdDown", "Down");
  QPushButton* reset = button("cmdReset", "Reset");
  side->addStretch();
  QPushButton* ok = button("cmdOk", "Ok");
  QPushButton* cancel = button("cmdCancel", "Cancel");
  top->addLayout(side);
  connect(up, &QPushButton::clicked, this, [this]() { Move(-1); });
  connect(down, &QPushButton::clicked, this, [this]() { Move(1); });
  connect(reset, &QPushButton::clicked, this,
          [this]() { Fill(ToolBarLayout(static_cast<int>(looks_.size()))); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  Fill(layout);
}

void frmCustomiseBar::Fill(const ToolBarLayout& layout) {
  list_->clear();
  for (const ToolBarButton& button : layout.Buttons()) {
    auto* item = new QListWidgetItem(list_);
    const auto look = looks_.find(button.Number);
    if (look != looks_.end()) {
      item->setIcon(look->second.Picture);
      item->setText(look->second.Tip);
    }
    // The number travels with the item when it moves, so Layout() can tell the button whatever row
    // it ends up in.
    item->setData(kNumberRole, button.Number);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(button.Shown ? Qt::Checked : Qt::Unchecked);
  }
  list_->setCurrentRow(0);
}

ToolBarLayout frmCustomiseBar::Layout() const {
  // The list holds every button of the bar once, so its text reads back whole.
  std::string text;
  // Button 2 ticked, 1 unticked and 3 ticked, in that order, read back as "2,-1,3".
  for (int row = 0; row < list_->count(); ++row) {
    const QListWidgetItem* item = list_->item(row);
    if (!text.empty()) text += ',';
    if (item->checkState() != Qt::Checked) text += '-';
    text += std::to_string(item->data(kNumberRole).toInt());
  }
  return ToolBarLayout::FromText(text, list_->count());
}

void frmCustomiseBar::Move(int step) {
  const int row = list_->currentRow();
  const int target = row + step;
  // The current row is -1 in an empty list; Up on row 0 gives target -1 and does nothing.
  if (row < 0 || target < 0 || target >= list_->count()) return;
  // takeItem gives up the list's ownership and insertItem restores it. The target counts rows
  // after the removal: row 1 moved down goes in at 2, behind its old neighbour.
  QListWidgetItem* item = list_->takeItem(row);
  list_->insertItem(target, item);
  list_->setCurrentRow(target);
}

}  // namespace marvane::tessmark::ui
