/*
 * Builds a modal dialog that collects the sizes, cutting values and home point of a rectangular or
 * circular pocket as text, and leaves the machining to callbacks. The constructor creates the
 * widgets, fills them from the registry and then shows the page that matches the style toggle, in
 * that order because the later steps use the widgets. A pick button hides the dialog and reports
 * through OnSelectPoint; the point comes back through SetPicked. StoreSettings writes under the
 * keys that LoadSettings reads, so the two must change together.
 */
#include "tessmark/ui/machining/frm_pocket.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "common/settings/main_ini.h"
#include "platform/number_forms.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/ui/frame/scrolled_content.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/dialog_parts.h"
#include "tessmark/ui/machining/frm_mill.h"

namespace marvane::tessmark::ui {

namespace {

// A text box with its label; "txtData" boxes have "lblData" labels, "txtTool" boxes "lblTool".
QLineEdit* Box(QGridLayout* grid, QWidget* parent, const char* name, int index,
               const char* caption) {
  const int row = grid->rowCount();
  auto* label = new QLabel(caption, parent);
  // Dropping the first three letters turns "txtData" into "Data", which gives "lblData". A name
  // shorter than three letters would make substr throw.
  label->setObjectName(Indexed(("lbl" + std::string(name).substr(3)).c_str(), index));
  grid->addWidget(label, row, 0);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(Indexed(name, index));
  grid->addWidget(edit, row, 1);
  return edit;
}

}  // namespace

frmPocket::frmPocket(settings::RegistrySettings& registry, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(platform::ToQString(kStandardPocketSection));
  setModal(true);
  Build();
  LoadSettings();
  // Neither step before this checks the style toggle, so a new dialog opens on the rectangular
  // page.
  ShowPage();
}

// The number in a box's name is also its slot in data_ or tool_, so slots follow the names and not
// the order on screen. LoadSettings walks all eleven data_ slots without a null test, so each
// needs its widget by the time Build returns.
void frmPocket::Build() {
  auto* top = new QVBoxLayout(ScrolledContent(*this));
  circular_ = new QCheckBox("Select Pocket Style", this);
  circular_->setObjectName("chkPocket");
  top->addWidget(circular_);
  // The clicked signal comes from the user and not from setChecked, so code that changes the
  // toggle has to call ShowPage itself.
  connect(circular_, &QCheckBox::clicked, this, [this]() { ShowPage(); });

  const char* datum_names[] = {"Centre", "Bottom Left", "Top Left", "Top Right", "Bottom Right"};
  // Makes one page with its five datum options in row 0; Box then adds rows below them. Both pages
  // share datum_: first_datum 0 fills slots 0 to 4 and first_datum 5 fills 5 to 9, so slot 7 is
  // "Top Left" on the circular page.
  const auto page = [this, top, &datum_names](const char* name, const char* caption,
                                              const char* datum_name, int first_datum) {
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(name);
    auto* grid = new QGridLayout(frame);
    top->addWidget(frame);
    auto* datums = new QGroupBox("Datum Position", frame);
    datums->setObjectName(datum_name);
    auto* datum_layout = new QHBoxLayout(datums);
    for (int i = 0; i < 5; ++i) {
      auto* option = new QRadioButton(datum_names[i], datums);
      option->setObjectName(Indexed("optDatum", first_datum + i));
      datum_layout->addWidget(option);
      datum_[static_cast<std::size_t>(first_datum + i)] = option;
    }
    grid->addWidget(datums, 0, 0, 1, 2);
    return std::pair{frame, grid};
  };
  auto [rect, rect_grid] = page("fraRectangular", "Details", "fraDatumR", 0);
  rectangular_page_ = rect;
  data_[0] = Box(rect_grid, rect, "txtData", 0, "Pocket X Length");
  data_[1] = Box(rect_grid, rect, "txtData", 1, "Pocket Y Length");
  data_[2] = Box(rect_grid, rect, "txtData", 2, "Corner Radius");
  data_[3] = Box(rect_grid, rect, "txtData", 3, "Datum Value X");
  data_[4] = Box(rect_grid, rect, "txtData", 4, "Datum Value Y");
  data_[8] = Box(rect_grid, rect, "txtData", 8, "Rotation Angle");
  auto* centre_r = new QPushButton("Select Centre Point", rect);
  centre_r->setObjectName("cmdFindCentrePointR");
  // Stops the button from becoming the default one when it has the focus, so Enter there does not
  // start a pick.
  centre_r->setAutoDefault(false);
  rect_grid->addWidget(centre_r, rect_grid->rowCount(), 0, 1, 2);
  auto [circ, circ_grid] = page("fraCircular", "Pocket Details", "fraDatumC", 5);
  circular_page_ = circ;
  // The circular datum pairs slot 10 for X with slot 6 for Y, because slot 5 is the box beside the
  // Index toggle. SetPicked relies on the same pair.
  data_[10] = Box(circ_grid, circ, "txtData", 10, "Datum Value X");
  data_[6] = Box(circ_grid, circ, "txtData", 6, "Datum Value Y");
  data_[7] = Box(circ_grid, circ, "txtData", 7, "Pocket Diameter");
  auto* centre_c = new QPushButton("Select Centre Point", circ);
  centre_c->setObjectName("cmdFindCentrePointC");
  centre_c->setAutoDefault(false);
  circ_grid->addWidget(centre_c, circ_grid->rowCount(), 0, 1, 2);

  auto* details = new QGroupBox("Cutting Detail", this);
  details->setObjectName("fraDetails");
  auto* grid = new QGridLayout(details);
  // Slots 0 to 7 of tool_ stay null, so loops over the tool boxes have to run from 8 to 12.
  tool_[8] = Box(grid, details, "txtTool", 8, "Stepover %");
  tool_[8]->setText("70");
  tool_[9] = Box(grid, details, "txtTool", 9, "Clearance Height");
  tool_[10] = Box(grid, details, "txtTool", 10, "Rapid Height");
  tool_[11] = Box(grid, details, "txtTool", 11, "Machining Depth");
  tool_[12] = Box(grid, details, "txtTool", 12, "Maximum Peck");
  // Radio buttons under one parent exclude each other, so each frame holds its own choice. The
  // second option starts checked, which makes Clockwise() and Plunge() false at first.
  const auto pair = [details, grid](const char* frame_name, const char* frame_caption,
                                    std::array<QRadioButton*, 2>& out, const char* name,
                                    const char* first, const char* second) {
    auto* frame = new QGroupBox(frame_caption, details);
    frame->setObjectName(frame_name);
    auto* layout = new QHBoxLayout(frame);
    out[0] = new QRadioButton(first, frame);
    out[1] = new QRadioButton(second, frame);
    out[0]->setObjectName(Indexed(name, 0));
    out[1]->setObjectName(Indexed(name, 1));
    layout->addWidget(out[0]);
    layout->addWidget(out[1]);
    out[1]->setChecked(true);
    grid->addWidget(frame, grid->rowCount(), 0, 1, 2);
  };
  pair("fraDirection", "Direction", direction_, "optDirection", "CW", "CCW");
  pair("fraStyle", "Style", style_, "optStyle", "Plunge", "Ramp");
  arcs_ = new QCheckBox("Arc machining only", details);
  arcs_->setObjectName("chkArcs");
  arcs_->setChecked(true);
  grid->addWidget(arcs_, grid->rowCount(), 0, 1, 2);
  geometry_ = new QCheckBox("Create and Include Geometry", details);
  geometry_->setObjectName("chkGeometry");
  grid->addWidget(geometry_, grid->rowCount(), 0, 1, 2);
  top->addWidget(details);

  auto* extra = new QGridLayout;
  index_ = new QCheckBox("Index", this);
  index_->setObjectName("chkIndex");
  extra->addWidget(index_, 0, 0);
  data_[5] = new QLineEdit(this);
  data_[5]->setObjectName("txtData(5)");
  extra->addWidget(data_[5], 0, 1);
  auto* comment = new QLabel(" Program Comment", this);
  comment->setObjectName("SSPanel2");
  extra->addWidget(comment, 1, 0);
  data_[9] = new QLineEdit(this);
  data_[9]->setObjectName("txtData(9)");
  extra->addWidget(data_[9], 1, 1);
  top->addLayout(extra);

  const auto [home_panel, select] = BuildToolchangePanel(this, home_, true, "Select Home Point");
  top->addWidget(home_panel);

  auto* buttons = new QHBoxLayout;
  const auto button = [this, buttons](const char* name, const char* caption) {
    return AddButton(*buttons, this, name, caption);
  };
  QPushButton* new_path = button("cmdChangePath", "New Tool Path");
  change_tool_ = button("cmdChangeTool", "Change Tool");
  QPushButton* ok = button("cmdProcess", "Ok");
  ok->setDefault(true);
  QPushButton* cancel = button("cmdCancel", "Cancel");
  top->addLayout(buttons);

  // The flag is set before the callback runs, so SetPicked finds the right target even if the
  // point comes back at once. Hiding comes first because a visible modal dialog would block the
  // other windows.
  const auto pick = [this](bool centre) {
    return [this, centre]() {
      centre_pick_ = centre;
      hide();
      if (OnSelectPoint) OnSelectPoint(centre);
    };
  };
  connect(select, &QPushButton::clicked, this, pick(false));
  connect(centre_r, &QPushButton::clicked, this, pick(true));
  connect(centre_c, &QPushButton::clicked, this, pick(true));
  connect(new_path, &QPushButton::clicked, this, [this]() {
    if (OnNewToolpath) OnNewToolpath();
  });
  connect(change_tool_, &QPushButton::clicked, this, [this]() {
    hide();
    if (OnChangeTool) OnChangeTool();
  });
  // Ok neither hides the dialog nor stores its values; both are left to the receiver of OnOk.
  connect(ok, &QPushButton::clicked, this, [this]() {
    if (OnOk) OnOk();
  });
  connect(cancel, &QPushButton::clicked, this, [this]() {
    hide();
    if (OnCancel) OnCancel();
  });
}

void frmPocket::ShowPage() {
  const bool circular = circular_->isChecked();
  // The page going is hidden before the page coming is shown, so that the window never holds
  // both; it then takes the size the shown page needs.
  (circular ? rectangular_page_ : circular_page_)->setVisible(false);
  (circular ? circular_page_ : rectangular_page_)->setVisible(true);
  setWindowTitle(platform::ToQString(circular ? page_captions_.CircularTitle
                                              : page_captions_.RectangularTitle));
  // One checkbox serves both pages under two captions, and ArcsOnly() returns its state whichever
  // caption is shown.
  arcs_->setText(
      platform::ToQString(circular ? page_captions_.ArcsOnly : page_captions_.FromCentre));
  // A dialog not yet on screen is left alone here, since showEvent sizes it on its first showing.
  if (isVisible()) FitToContent(*this);
}

void frmPocket::SetPageCaptions(PocketPageCaptions captions) {
  page_captions_ = std::move(captions);
  ShowPage();
}

void frmPocket::LoadSettings() {
  for (std::size_t i = 0; i < data_.size(); ++i) {
    data_[i]->setText(
        platform::ToQString(registry_.Read(kSharedSection, "Pocket" + std::to_string(i))));
  }
  // The tool boxes continue the numbering after Pocket0 to Pocket10: tool_[8] reads Pocket11 and
  // tool_[12] reads Pocket15.
  for (int i = 8; i <= 12; ++i) {
    tool_[static_cast<std::size_t>(i)]->setText(
        platform::ToQString(registry_.Read(kSharedSection, "Pocket" + std::to_string(i + 3))));
  }
  const std::string datum = registry_.Read(kSharedSection, "PocketDatum");
  if (!datum.empty()) {
    const int index = static_cast<int>(platform::Val(datum));
    // The range is tested before the cast, as a negative number would turn into a huge index. A
    // stored 7 checks slot 7, while 12 leaves the datum as it was.
    if (index >= 0 && index < 10) datum_[static_cast<std::size_t>(index)]->setChecked(true);
  }
  const auto truth = [](const std::string& text) {
    return settings::ParseIniFlag(text).value_or(false);
  };
  // Only a true flag needs action, because Build has already checked the other option. A flag that
  // cannot be read counts as false and so keeps CCW or Ramp.
  if (truth(registry_.Read(kSharedSection, "PocketDirection"))) direction_[0]->setChecked(true);
  if (truth(registry_.Read(kSharedSection, "PocketStyle"))) style_[0]->setChecked(true);
  const std::string arcs = registry_.Read(kSharedSection, "UseArcs");
  if (!arcs.empty()) arcs_->setChecked(platform::Val(arcs) != 0);
}

std::string frmPocket::Data(int index) const {
  return data_[static_cast<std::size_t>(index)]->text().toStdString();
}

// The index must be 8 to 12. It is not checked, and the lower slots hold null pointers.
std::string frmPocket::Tool(int index) const {
  return tool_[static_cast<std::size_t>(index)]->text().toStdString();
}

double frmPocket::Value(const std::string& text) const {
  return EvaluateText(text);
}

// Scans the options of both pages in slot order and returns the first one checked.
int frmPocket::Datum() const {
  for (std::size_t i = 0; i < datum_.size(); ++i) {
    if (datum_[i]->isChecked()) return static_cast<int>(i);
  }
  return -1;
}

std::array<std::string, 3> frmPocket::Home() const {
  return {home_[0]->text().toStdString(), home_[1]->text().toStdString(),
          home_[2]->text().toStdString()};
}

// The target was fixed by the button that hid the dialog. A centre pick uses X and Y and drops the
// third value; a home pick uses all three.
void frmPocket::SetPicked(const std::array<std::string, 3>& point) {
  if (centre_pick_) {
    QLineEdit* x = Circular() ? data_[10] : data_[3];
    QLineEdit* y = Circular() ? data_[6] : data_[4];
    x->setText(platform::ToQString(point[0]));
    y->setText(platform::ToQString(point[1]));
  } else {
    for (std::size_t i = 0; i < 3; ++i) {
      home_[i]->setText(platform::ToQString(point[i]));
      // Writes HomeX, HomeY and HomeZ at once, because Activate fills the home boxes from the
      // registry when the dialog is shown again.
      registry_.Write(kSharedSection, std::string("Home") + "XYZ"[i], point[i]);
    }
  }
  // Back to the home point, so a later point that no centre button asked for does not change the
  // datum.
  centre_pick_ = false;
}

void frmPocket::StoreSettings() {
  StoreNumbered(registry_, kSharedSection, "Pocket", data_);
  for (int i = 8; i <= 12; ++i) {
    registry_.Write(kSharedSection, "Pocket" + std::to_string(i + 3),
                    tool_[static_cast<std::size_t>(i)]->text().toStdString());
  }
  // With no datum chosen, the key keeps its earlier value instead of receiving -1, which
  // LoadSettings would ignore.
  if (Datum() >= 0) registry_.Write(kSharedSection, "PocketDatum", std::to_string(Datum()));
  registry_.Write(kSharedSection, "PocketDirection", Clockwise() ? "True" : "False");
  registry_.Write(kSharedSection, "PocketStyle", Plunge() ? "True" : "False");
  registry_.Write(kSharedSection, "UseArcs", ArcsOnly() ? "1" : "0");
  StoreHome(registry_, kSharedSection, home_);
}

void frmPocket::ShowChangeTool(bool shown) {
  change_tool_->setVisible(shown);
}

void frmPocket::Activate() {
  RestoreHome(registry_, kSharedSection, home_);
}

void frmPocket::showEvent(QShowEvent* event) {
  // The stored place is applied on the first showing only, so coming back from a pick does not go
  // through it again. The size is settled before the move.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kStandardPocketSection);
  }
  QDialog::showEvent(event);
  Activate();
}

// Runs on each hide, including the one before a pick, so the place is stored even when the dialog
// is not closed for good.
void frmPocket::hideEvent(QHideEvent* event) {
  StorePlace(*this, registry_, kStandardPocketSection);
  QDialog::hideEvent(event);
}

}  // namespace marvane::tessmark::ui
