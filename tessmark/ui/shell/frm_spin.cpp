/*
 * Edits the session's two view angles in place; the axis picture holds references to the same two
 * values, so a change needs only new label texts and a repaint. The buttons lead to Spin, Preset
 * and Set, which do nothing while the renderer's busy flag is up. Set fits the drawing to the new
 * angles, hides the dialog and then makes the main window's view buttons and menu entries agree
 * with the angles. No copy of the earlier angles is kept, so closing without Set does not restore
 * them.
 */
#include "tessmark/ui/shell/frm_spin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "tessmark/shell/view_rotation.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

using platform::ToQString;

namespace {

// The colour value holds red in its lowest byte, then green, then blue: 0xFF8040 gives red 64,
// green 128 and blue 255.
QColor Palette(int index) {
  const ColourValue value = PaletteColour(index);
  return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

}  // namespace

// The angles are held by reference, so the variables passed in must outlive the widget. The black
// background is filled by Qt before each paintEvent, which therefore draws only the axes.
AxisPictureView::AxisPictureView(double& turn, double& tilt, QWidget* parent)
    : QWidget(parent), turn_(turn), tilt_(tilt) {
  setObjectName("DrawWindow(0)");
  setFixedSize(140, 140);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
}

void AxisPictureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The axes are worked out afresh from the current angles at each paint, so update() is all a
  // caller needs after changing them.
  const GizmoAxes axes = AxisPicture(width(), height(), turn_, tilt_);
  const QPoint c(axes.centre.x, axes.centre.y);
  const struct {
    GizmoPoint end;
    int colour;
    const char* label;
  } lines[] = {{axes.x_end, 10, "X"}, {axes.y_end, 11, "Y"}, {axes.z_end, 12, "Z"}};
  for (const auto& line : lines) {
    p.setPen(QPen(Palette(line.colour), 1));
    const QPoint end(line.end.x, line.end.y);
    p.drawLine(c, end);
    // The letter starts 3 pixels left of and 6 above the axis end: an end at (100, 40) puts it at
    // (97, 34).
    p.drawText(end + QPoint(-3, -6), line.label);
  }
  p.setPen(Qt::white);
  // Marks the origin. A QRect made from two points includes both, so a centre at 70 spans 69 to
  // 71.
  p.drawRect(QRect(c - QPoint(1, 1), c + QPoint(1, 1)));
}

frmSpin::frmSpin(frmMain& window) : QDialog(&window), window_(window) {
  setObjectName("frmSpin");
  const TextTable& texts = window_.Session().Texts;
  const bool language = texts.LanguageFileRead();
  const auto text = [&](int number, const char* fallback) {
    return language ? ToQString(texts.Text(number)) : QString(fallback);
  };
  setWindowTitle(text(864, "Screen Rotation"));
  ViewState& view = window_.Session().View;
  picture_ = new AxisPictureView(view.ViewAngle1, view.ViewAngle2, this);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(picture_);
  auto* panel = new QWidget(this);
  panel->setObjectName("pnlSpin");
  auto* grid = new QGridLayout(panel);
  layout->addWidget(panel);

  x_angle_ = new QLabel(panel);
  x_angle_->setObjectName("Xangle");
  x_angle_->setToolTip(text(846, "Rotation angle in X"));
  y_angle_ = new QLabel(panel);
  y_angle_->setObjectName("Yangle");
  y_angle_->setToolTip(text(847, "Rotation angle in Y"));
  for (QLabel* label : {x_angle_, y_angle_}) {
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(40);
  }

  // For X the caption and the direction have opposite signs: X- passes +1 and X+ passes -1. For Y
  // they agree.
  QToolButton* spin4 = AddButton("Spin4", "X-", text(842, "Rotate axes X-"));
  QToolButton* spin3 = AddButton("Spin3", "X+", text(841, "Rotate axes X+"));
  QToolButton* spin1 = AddButton("Spin1", "Y+", text(843, "Rotate axes Y+"));
  QToolButton* spin5 = AddButton("Spin5", "Y-", text(844, "Rotate axes Y-"));
  connect(spin4, &QToolButton::clicked, this, [this]() { Spin(true, +1); });
  connect(spin3, &QToolButton::clicked, this, [this]() { Spin(true, -1); });
  connect(spin1, &QToolButton::clicked, this, [this]() { Spin(false, +1); });
  connect(spin5, &QToolButton::clicked, this, [this]() { Spin(false, -1); });
  grid->addWidget(spin4, 0, 0);
  grid->addWidget(x_angle_, 0, 1);
  grid->addWidget(spin3, 0, 2);
  grid->addWidget(spin5, 1, 0);
  grid->addWidget(y_angle_, 1, 1);
  grid->addWidget(spin1, 1, 2);

  // These three arrays run parallel to kPresetViews and must keep its order and length, since the
  // loop below indexes them by its size.
  const int preset_tips[] = {889, 890, 891, 888};
  const char* preset_tip_texts[] = {"Set to XY", "Set to ZX", "Set to ZY", "Set to ISO"};
  const char* preset_captions[] = {"XY", "ZX", "ZY", "ISO"};
  for (int i = 0; i < static_cast<int>(kPresetViews.size()); ++i) {
    QToolButton* preset = AddButton(kPresetViews[static_cast<std::size_t>(i)].control,
                                    preset_captions[i], text(preset_tips[i], preset_tip_texts[i]));
    connect(preset, &QToolButton::clicked, this, [this, i]() { Preset(i); });
    // Presets fill rows 2 and 3 in the outer columns: 0 goes to (2, 0), 1 to (2, 2), 2 to (3, 0)
    // and 3 to (3, 2). Set follows in row 4.
    grid->addWidget(preset, 2 + i / 2, i % 2 == 0 ? 0 : 2);
  }
  QToolButton* set = AddButton("btnSET", "Set", text(474, "Fit the screen using the current view"));
  connect(set, &QToolButton::clicked, this, [this]() { Set(); });
  grid->addWidget(set, 4, 0, 1, 3);
  // The focus rests here, so that no spin button repeats on a held Enter key.
  dummy_ = new QToolButton(panel);
  dummy_->setObjectName("cmdDummy");
  dummy_->setFixedSize(1, 1);
  grid->addWidget(dummy_, 5, 0);
}

// The button starts as a child of the dialog and moves to the panel when the grid takes it. Button
// still finds it, because findChild searches all levels.
QToolButton* frmSpin::AddButton(const char* name, const QString& text, const QString& tip) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(tip);
  button->setAutoRaise(false);
  button->setMinimumWidth(36);
  return button;
}

// Gives null when no tool button has that name.
QToolButton* frmSpin::Button(const char* name) const {
  return findChild<QToolButton*>(name);
}

// Returns the label text as last written by ShowAngles, so it is empty until the dialog has been
// shown once.
QString frmSpin::AngleShown(bool turn) const {
  return (turn ? x_angle_ : y_angle_)->text();
}

bool frmSpin::Busy() const {
  return window_.Session().Render.Context.guards.BusyFlag;
}

// Must follow each change of the angles: the labels hold text of their own, and the picture
// repaints only when told to.
void frmSpin::ShowAngles() {
  const ViewState& view = window_.Session().View;
  x_angle_->setText(ToQString(AngleText(view.ViewAngle1)));
  y_angle_->setText(ToQString(AngleText(view.ViewAngle2)));
  picture_->update();
}

void frmSpin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The angles may have changed in the main window while the dialog was hidden, so they are read
  // again at each showing.
  ShowAngles();
  dummy_->setFocus();
}

void frmSpin::Spin(bool turn, int direction) {
  if (Busy()) return;
  ViewState& view = window_.Session().View;
  double& angle = turn ? view.ViewAngle1 : view.ViewAngle2;
  angle = SpinAngle(angle, direction);
  ShowAngles();
}

// The first press stores the preset's angles, converted from degrees to radians. A second press
// finds the view already at the preset and goes on to Set.
void frmSpin::Preset(int index) {
  if (Busy()) return;
  dummy_->setFocus();
  const PresetView& preset = kPresetViews[static_cast<std::size_t>(index)];
  ViewState& view = window_.Session().View;
  if (AtPreset(preset, view.ViewAngle1, view.ViewAngle2)) {
    Set();
    return;
  }
  view.ViewAngle1 = DegreesToRadians(preset.turn_degrees);
  view.ViewAngle2 = DegreesToRadians(preset.tilt_degrees);
  ShowAngles();
}

// Runs Zoom Fit with the current angles, then selects the plan or isometric view if the angles
// match one. For other angles it clears both choices, so that no button claims a view that isn't
// shown.
void frmSpin::Set() {
  if (Busy()) return;
  TessmarkSession& session = window_.Session();
  setCursor(Qt::WaitCursor);
  session.View.CurrentView = 0;
  window_.Dispatch().Dispatch("mnuWZoomFit");
  unsetCursor();
  hide();
  const RotationChoice choice = ChoiceAfterSet(session.View.ViewAngle1, session.View.ViewAngle2);
  if (choice == RotationChoice::kPlan) {
    window_.SelectView(ViewChoice::kPlan);
  } else if (choice == RotationChoice::kIsometric) {
    window_.SelectView(ViewChoice::kIsometric);
  } else {
    for (const char* name : {"optXY", "optISO"}) {
      // The button is looked up by name and may be missing, in which case it is skipped.
      if (QAbstractButton* button = window_.Button(name)) {
        // A radio button is cleared only with its group's exclusiveness lifted for a moment.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
      }
    }
    window_.MenuAction("mnuPopupXY")->setChecked(false);
    window_.MenuAction("mnuPopupISO")->setChecked(false);
    const ZoomHooks& links = session.Zoom.Hooks;
    if (links.ShowPlanViewEntries) links.ShowPlanViewEntries(false);
  }
  if (window_.DrawWindow() != nullptr) window_.DrawWindow()->setFocus();
  // Busy was false on entry, so a flag found up here was raised since. Left up, it would block
  // Spin, Preset and Set at the next showing.
  session.Render.Context.guards.BusyFlag = false;
  accept();
}

}  // namespace marvane::tessmark::ui
