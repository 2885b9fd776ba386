/*
 * Edits a set of drilling operations that share the same holes. Three pieces of state carry the
 * work: `ops_` holds which operations are ticked, `params_` holds one row of values for each
 * operation, and `current_` names the row the boxes show, with 0 for none. Ticking goes through
 * `ops_`, then ShowTicks and RefillList bring the widgets into line, and ChooseOperation loads a
 * row into the boxes. StoreBoxes is the way back from boxes to row, and it runs before anything
 * checks or saves the table. Each showing runs Activate, which brings in the tool, the home point
 * and the holes.
 */
#include "tessmark/ui/machining/frm_hole_design.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/dialog_parts.h"

namespace marvane::tessmark::ui {

namespace {

// The section of the hole: the material, and a figure for each ticked operation, deeper and
// wider for each finish size, a cone for a countersink, threads for a tap.
class HoleSketch : public QWidget {
 public:
  // The sketch keeps a reference to the dialog's own operations, so a change needs only an
  // update() call to show.
  HoleSketch(const WizardOperations& ops, QWidget* parent) : QWidget(parent), ops_(ops) {
    setObjectName("picSketch");
    setMinimumSize(160, 220);
  }

 protected:
  // All sizes are fractions of the widget, in integer arithmetic. Later figures cover earlier
  // ones, so the drawing order matters.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int w = width(), h = height();
    const int top = h / 6;
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.fillRect(0, top, w, h - top, QColor(175, 175, 185));  // the material
    p.fillRect(0, 0, w, top / 2, QColor(90, 90, 110));      // the shield above it
    const int centre = w / 2;
    const auto hole = [&](int half, int depth, QColor colour) {
      p.fillRect(centre - half, top, 2 * half, depth, colour);
    };
    // This narrow hole is drawn first and reaches deepest. The wider ones cover its upper part and
    // leave its lower end visible.
    if (ops_.Ticked(2)) hole(w / 20, h * 3 / 4, QColor(230, 230, 240));
    for (int size = 0; size < 3; ++size) {
      const int op = 3 + size;
      if (!ops_.Ticked(op)) continue;
      // Each further size is wider but shallower, so the holes appear as steps. At 160 by 220 the
      // half widths are 13, 23 and 33 and the depths 146, 110 and 73.
      const int half = w / 12 + size * w / 16;
      const int depth = h * 2 / 3 - size * h / 6;
      hole(half, depth, QColor(250, 250, 255));
      // Operations 6 to 8 and 9 to 11 belong to the sizes of 3 to 5 in turn. Their cone and
      // threads are drawn only when the hole of that size is ticked, because the loop skips the
      // size otherwise.
      if (ops_.Ticked(6 + size)) {
        p.setBrush(QColor(250, 250, 255));
        p.setPen(Qt::NoPen);
        const QPoint cone[] = {{centre - half - w / 20, top},
                               {centre + half + w / 20, top},
                               {centre + half, top + w / 20},
                               {centre - half, top + w / 20}};
        p.drawPolygon(cone, 4);
      }
      if (ops_.Ticked(9 + size)) {
        p.setPen(QColor(60, 120, 60));
        for (int y = top + 4; y < top + depth - 4; y += 6) {
          p.drawLine(centre - half, y, centre - half + 4, y + 3);
          p.drawLine(centre + half, y, centre + half - 4, y + 3);
        }
      }
    }
    // The small cone comes last, so it widens the mouth of the narrow hole. Inside a finish hole
    // it blends in, having the same colour and a smaller half width, w / 14 against w / 12.
    if (ops_.Ticked(1)) {
      p.setBrush(QColor(250, 250, 255));
      p.setPen(Qt::NoPen);
      const QPoint pop[] = {{centre - w / 14, top}, {centre + w / 14, top}, {centre, top + w / 14}};
      p.drawPolygon(pop, 3);
    }
  }

 private:
  const WizardOperations& ops_;
};

}  // namespace

frmHoleDesign::frmHoleDesign(settings::RegistrySettings& registry, std::filesystem::path style_file,
                             bool coolant_pressed, QWidget* parent)
    : QDialog(parent), registry_(registry), styles_(std::move(style_file)) {
  setObjectName(platform::ToQString(kWizardSection));
  setWindowTitle(kWizardFormCaption);
  setModal(true);
  Build(coolant_pressed);
}

void frmHoleDesign::Build(bool coolant_pressed) {
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  top->addLayout(left);
  auto* select = new QGroupBox("Select Operation(s)", this);
  select->setObjectName("fraSelect");
  auto* select_layout = new QVBoxLayout(select);
  // Operations are numbered from 1, so slot 0 of `boxes_` stays null and loops over the whole
  // array must check for it.
  for (int op = 1; op <= kWizardOperations; ++op) {
    auto* box = new QCheckBox(kWizardCaptions[op], select);
    box->setObjectName(Indexed("SelOp", op));
    boxes_[static_cast<std::size_t>(op)] = box;
    select_layout->addWidget(box);
    // clicked comes from the user only, so the setChecked calls in ShowTicks do not lead back into
    // TickOperation.
    connect(box, &QCheckBox::clicked, this, [this, op](bool ticked) { TickOperation(op, ticked); });
  }
  left->addWidget(select);
  auto* style_frame = new QGroupBox("Hole Style", this);
  style_frame->setObjectName("fraStyle");
  auto* style_layout = new QHBoxLayout(style_frame);
  styles_list_ = new QComboBox(style_frame);
  styles_list_->setObjectName("stylechoose");
  for (int style = 1; style <= kWizardStyles; ++style) {
    styles_list_->addItem(platform::ToQString(styles_.ListEntry(style)));
  }
  styles_list_->setCurrentIndex(0);
  auto* load = new QPushButton("Load", style_frame);
  load->setObjectName("ComRecall");
  save_ = new QPushButton("Save", style_frame);
  save_->setObjectName("ComHstor");
  save_->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(styles_list_), static_cast<QWidget*>(load),
                     static_cast<QWidget*>(save_)}) {
    style_layout->addWidget(w);
  }
  left->addWidget(style_frame);
  connect(load, &QPushButton::clicked, this, [this]() { LoadStyle(); });
  connect(save_, &QPushButton::clicked, this, [this]() { SaveStyle(); });

  sketch_ = new HoleSketch(ops_, this);
  top->addWidget(sketch_);

  auto* right = new QVBoxLayout;
  top->addLayout(right);
  auto* operation = new QGroupBox(" Operation", this);
  operation->setObjectName("pnlOperation");
  auto* operation_layout = new QVBoxLayout(operation);
  choose_ = new QListWidget(operation);
  choose_->setObjectName("ChooseOp");
  operation_layout->addWidget(choose_);
  right->addWidget(operation);
  // itemClicked is not sent when code changes the current row, which is why RefillList and Ok call
  // ChooseOperation themselves.
  connect(choose_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ChooseOperation(item->text().toStdString()); });

  auto* data = new QGroupBox("Machining Data", this);
  data->setObjectName("fraData");
  auto* grid = new QGridLayout(data);
  static constexpr const char* kLabels[] = {" Program Comment",
                                            "Tool Number",
                                            "Tool Diameter",
                                            "Spindle RPM",
                                            "Feedrate in Z",
                                            "X",
                                            "Y",
                                            "Z",
                                            "SafetyHeight",
                                            "Clearance Height",
                                            "Rapid Height",
                                            "Machining Depth",
                                            "Maximum Peck"};
  // The index k is at once the parameter number, the grid row and the position in kLabels, so the
  // labels must stay in WizardParam order. The boxes are disabled until an operation is chosen, as
  // there is no row to keep their text before that.
  for (int k = 0; k < WizardParam::kCoolant; ++k) {
    auto* label = new QLabel(kLabels[k], data);
    label->setObjectName(Indexed("pnlTool", k));
    auto* edit = new QLineEdit(data);
    edit->setObjectName(Indexed("txtTool", k));
    edit->setEnabled(false);
    edit->installEventFilter(this);
    labels_[static_cast<std::size_t>(k)] = label;
    tool_[static_cast<std::size_t>(k)] = edit;
    grid->addWidget(label, k, 0);
    grid->addWidget(edit, k, 1);
    // textEdited reports typing but not setText. ChooseOperation can therefore fill the boxes one
    // after another without a half-filled set being stored.
    connect(edit, &QLineEdit::textEdited, this, [this]() { StoreBoxes(); });
  }
  // The safety height is out of sight but still in use: Activate fills its box and StoreBoxes
  // keeps the value with the rest.
  labels_[WizardParam::kSafety]->hide();
  tool_[WizardParam::kSafety]->hide();
  auto* select_point = new QPushButton("Select Point", data);
  select_point->setObjectName("cmdSelect");
  select_point->setAutoDefault(false);
  grid->addWidget(select_point, WizardParam::kHomeX, 2);
  coolant_ = new QCheckBox("Coolant", data);
  coolant_->setObjectName("chkCool");
  // The box starts as the opposite of the flag: it is ticked when `coolant_pressed` is false.
  coolant_->setChecked(!coolant_pressed);
  grid->addWidget(coolant_, WizardParam::kCoolant, 0);
  connect(coolant_, &QCheckBox::clicked, this, [this]() { StoreBoxes(); });
  index_ = new QCheckBox("Index", data);
  index_->setObjectName("chkIndex");
  index_angle_ = new QLineEdit("0", data);
  index_angle_->setObjectName("txtData(5)");
  grid->addWidget(index_, WizardParam::kCoolant + 1, 0);
  grid->addWidget(index_angle_, WizardParam::kCoolant + 1, 1);
  right->addWidget(data);

  auto* buttons = new QHBoxLayout;
  right->addLayout(buttons);
  const auto button = [this, buttons](const char* name, const char* caption) {
    return AddButton(*buttons, this, name, caption);
  };
  QPushButton* help = button("cmdHelp", "Help");
  new_path_ = button("cmdChangePath", "New Tool Path");
  change_tool_ = button("ComChsTool", "Change Tool");
  change_tool_->setEnabled(false);
  ok_ = button("ComDMProcess", "Ok");
  ok_->setDefault(true);
  ok_->setEnabled(false);
  QPushButton* cancel = button("ComDMCancel", "Cancel");
  // The slot refers to the member itself, so a handler assigned after construction is found at the
  // click. Change Tool and Select Point hide the dialog first, and their results arrive through
  // Activate when it is shown again.
  const auto hand_over = [this](std::function<void()>& action, bool hide_first) {
    return [this, &action, hide_first]() {
      if (hide_first) hide();
      if (action) action();
    };
  };
  connect(help, &QPushButton::clicked, this, hand_over(OnHelp, false));
  connect(new_path_, &QPushButton::clicked, this, hand_over(OnNewToolpath, false));
  connect(change_tool_, &QPushButton::clicked, this, hand_over(OnChangeTool, true));
  connect(select_point, &QPushButton::clicked, this, hand_over(OnSelectPoint, true));
  connect(ok_, &QPushButton::clicked, this, [this]() { Ok(); });
  connect(cancel, &QPushButton::clicked, this, [this]() { hide(); });
  ShowTicks();
}

// The click has already changed the box, but `ops_` has the last word: ShowTicks sets every box
// again from it, including others whose state or availability the tick affects.
void frmHoleDesign::TickOperation(int op, bool ticked) {
  if (!ticked) boxes_[static_cast<std::size_t>(op)]->setStyleSheet("");
  ops_.Tick(op, ticked);
  ShowTicks();
  RefillList();
}

void frmHoleDesign::ShowTicks() {
  for (int op = 1; op <= kWizardOperations; ++op) {
    QCheckBox* box = boxes_[static_cast<std::size_t>(op)];
    box->setChecked(ops_.Ticked(op));
    box->setEnabled(ops_.Enabled(op));
  }
  sketch_->update();
}

void frmHoleDesign::RefillList() {
  choose_->clear();
  for (const int op : ops_.InOrder()) choose_->addItem(kWizardCaptions[op]);
  change_tool_->setEnabled(choose_->count() > 0);
  if (choose_->count() > 0) {
    // Every refill makes the first listed operation current. Typed values are not lost by this,
    // since each edit has already been stored in its row.
    choose_->setCurrentRow(0);
    ChooseOperation(choose_->item(0)->text().toStdString());
  }
}

void frmHoleDesign::ChooseOperation(const std::string& caption) {
  // The list holds captions only, so the number is found by comparing text. 0 means no match and
  // leaves the current operation as it was.
  int found = 0;
  for (int op = 1; op <= kWizardOperations; ++op) {
    if (caption == kWizardCaptions[op]) found = op;
  }
  if (found == 0) {
    QMessageBox::information(this, kWizardMessageTitle, kSelectOperationText);
    return;
  }
  current_ = found;
  for (QLineEdit* edit : tool_) edit->setEnabled(true);
  ok_->setEnabled(holes_.HasHoles);
  save_->setEnabled(true);
  WizardParameters& values = params_[static_cast<std::size_t>(found)];
  const bool peck = WizardOperations::MayPeck(found);
  tool_[WizardParam::kPeck]->setVisible(peck);
  labels_[WizardParam::kPeck]->setVisible(peck);
  // An operation that may not peck has its stored peck forced to "0", so a value from elsewhere
  // cannot stay in its row behind the hidden box.
  if (!peck) values[WizardParam::kPeck] = "0";
  labels_[WizardParam::kPeck]->setText("Maximum Peck");
  for (int k = 0; k < WizardParam::kCoolant; ++k) {
    const std::string& value = values[static_cast<std::size_t>(k)];
    // An empty value leaves the box as it is, so text from the previous operation carries over and
    // joins this row at the next StoreBoxes. Diameter and spindle are blanked instead. With a feed
    // of "5" showing and an empty row chosen, the feed stays "5" while the spindle box becomes
    // empty.
    if (!value.empty() || k == WizardParam::kDiameter || k == WizardParam::kSpindle) {
      tool_[static_cast<std::size_t>(k)]->setText(platform::ToQString(value));
    }
  }
  for (int op = 1; op <= kWizardOperations; ++op) {
    boxes_[static_cast<std::size_t>(op)]->setStyleSheet(op == found ? "color: green;" : "");
  }
  // Only "0" clears the box, so a row without a coolant value shows coolant on.
  coolant_->setChecked(values[WizardParam::kCoolant] != "0");
}

void frmHoleDesign::StoreBoxes() {
  // With no current operation there is no row to write to. Row 0 belongs to no operation.
  if (current_ == 0) return;
  WizardParameters& values = params_[static_cast<std::size_t>(current_)];
  for (int k = 0; k < WizardParam::kCoolant; ++k) {
    values[static_cast<std::size_t>(k)] = tool_[static_cast<std::size_t>(k)]->text().toStdString();
  }
  // The peck box is hidden for countersinks and taps: what it still shows is another's.
  if (!WizardOperations::MayPeck(current_)) values[WizardParam::kPeck] = "0";
  values[WizardParam::kCoolant] = coolant_->isChecked() ? "1" : "0";
}

bool frmHoleDesign::IndexTicked() const {
  return index_->isChecked();
}

std::string frmHoleDesign::IndexAngleText() const {
  return index_angle_->text().toStdString();
}

void frmHoleDesign::SetIndexTicked(bool ticked) {
  index_->setChecked(ticked);
}

void frmHoleDesign::SetPickedHome(const std::array<std::string, 3>& home) {
  // The point is only remembered here. The next Activate puts it in the boxes and then drops it,
  // so it counts for one showing.
  picked_home_ = home;
}

void frmHoleDesign::Activate() {
  WizardActivation in;
  // Without a handler the defaults of WizardActivation apply, so the tool boxes show "0" and the
  // home boxes keep their text unless a point was picked.
  if (Activation) in = Activation();
  change_tool_->setVisible(!in.SetupStyle);
  new_path_->setVisible(!in.SetupStyle);
  // A point picked in the drawing replaces the stored home point.
  if (picked_home_) {
    in.Home = *picked_home_;
    picked_home_.reset();
  }
  if (in.Home) {
    for (std::size_t i = 0; i < 3; ++i) {
      tool_[WizardParam::kHomeX + i]->setText(platform::ToQString((*in.Home)[i]));
    }
  }
  // The four tool values go into consecutive boxes starting at kTool, so that order must match the
  // Tool array.
  for (std::size_t i = 0; i < 4; ++i) {
    tool_[WizardParam::kTool + i]->setText(platform::ToQString(in.Tool[i]));
  }
  tool_[WizardParam::kSafety]->setText(platform::ToQString(in.Safety));
  // setText sends no textEdited, so the new values are stored explicitly. They go into the current
  // operation's row only; the other operations keep their own tools.
  StoreBoxes();
  holes_ = ReadWizardHoles(in.TempFolder);
  // Too many holes keeps Ok disabled, whichever operation is current.
  if (holes_.Overflow) {
    setWindowTitle(platform::ToQString(WizardCaption(holes_)));
    ok_->setEnabled(false);
    QMessageBox::information(this, kWizardMessageTitle, kTooManyHolesText);
    return;
  }
  setWindowTitle(platform::ToQString(WizardCaption(holes_)));
  ok_->setEnabled(holes_.HasHoles && current_ != 0);
}

void frmHoleDesign::ShowFinished() {
  // The caption stays until the next Activate sets the one for the holes.
  setWindowTitle(kWizardFinishedCaption);
}

void frmHoleDesign::Ok() {
  // The check reads the table, not the boxes, so the boxes are stored first.
  StoreBoxes();
  const auto evaluate = [](const std::string& text) { return EvaluateText(text); };
  if (const auto refusal = CheckWizardEntries(params_, ops_, evaluate)) {
    // A refusal brings up the operation at fault, so the user sees the values the message is
    // about. The dialog stays open and OnOk is not called.
    const auto found = choose_->findItems(kWizardCaptions[refusal->Operation], Qt::MatchExactly);
    if (!found.isEmpty()) {
      choose_->setCurrentItem(found.front());
      ChooseOperation(kWizardCaptions[refusal->Operation]);
    }
    QMessageBox::critical(this, kEntryErrorTitle, platform::ToQString(refusal->Text));
    return;
  }
  if (OnOk) OnOk();
}

void frmHoleDesign::SaveStyle() {
  if (!AskStyleName) return;
  const std::optional<std::string> name = AskStyleName(styles_list_->currentText().toStdString());
  if (!name) return;
  // List rows count from 0 and styles from 1, so row 3 is style 4. With nothing selected the index
  // is -1, which max turns into style 1.
  const int style = std::max(0, styles_list_->currentIndex()) + 1;
  StoreBoxes();
  if (!styles_.Save(style, *name, params_, ops_)) {
    QMessageBox::warning(this, kWizardMessageTitle, "The style could not be stored.");
  }
  // The entry is read back from the styles after a failed save too, so the list shows what they
  // hold.
  styles_list_->setItemText(style - 1, platform::ToQString(styles_.ListEntry(style)));
  styles_list_->setCurrentIndex(style - 1);
}

void frmHoleDesign::LoadStyle() {
  const std::optional<int> style = styles_.Find(styles_list_->currentText().toStdString());
  if (!style) return;
  styles_.Load(*style, params_, ops_);
  // The boxes still show the former set. With no current operation, StoreBoxes cannot write them
  // over the loaded rows before RefillList chooses a new one. If the style ticks nothing, it stays
  // 0.
  current_ = 0;
  for (QCheckBox* box : boxes_) {
    if (box != nullptr) box->setStyleSheet("");
  }
  ShowTicks();
  RefillList();
}

void frmHoleDesign::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kWizardSection);
  }
  QDialog::showEvent(event);
  // This runs at every showing, so returning from the tool or point selection refreshes the boxes
  // and reads the holes again.
  Activate();
}

void frmHoleDesign::hideEvent(QHideEvent* event) {
  StorePlace(*this, registry_, kWizardSection);
  QDialog::hideEvent(event);
}

void frmHoleDesign::closeEvent(QCloseEvent* event) {
  // Refusing the close and hiding instead keeps the dialog and its table for the next showing.
  event->ignore();
  hide();
}

bool frmHoleDesign::eventFilter(QObject* watched, QEvent* event) {
  // Leaving a box stores it as well, and the event still goes on to the box.
  if (event->type() == QEvent::FocusOut) StoreBoxes();
  if (watched == tool_[WizardParam::kComment] && event->type() == QEvent::MouseButtonDblClick &&
      ToolComment) {
    tool_[WizardParam::kComment]->setText(platform::ToQString(ToolComment()));
    StoreBoxes();
    // Returning true keeps the double click from the box, which would otherwise select a word in
    // the comment just filled in.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace marvane::tessmark::ui
