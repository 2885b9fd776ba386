/*
 * Shows the pocket dialog: it lays out the controls, passes the user's input to the logic object
 * and copies that object's control state back into the widgets. Most handlers run through Act,
 * which calls the logic and then SyncControls. Open creates the job on the preview's rectangle and
 * attaches it to the logic; the job computes on a runner thread, and its calls come back through
 * PostToWindow. While it runs, the preview shows a snapshot and leaves the job alone. The flags
 * ended_ and status_written_ keep late events from acting after the end and the closing status
 * from being written twice.
 */
#include "hollowmill/app/ui/pocket_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

#include "hollowmill/kernel/tolerances.h"
#include "platform/qt/qt_strings.h"

namespace marvane::hollowmill::ui {
namespace {

// Dialog size and the font of the layout, in dialog units.
constexpr int kDialogWidth = 440;
constexpr int kDialogHeight = 313;
constexpr double kPocketResolution = 1e-5;
// A job ending within this is taken in at once, without showing the window busy.
constexpr std::chrono::milliseconds kJobPatience{150};

// Pixels per dialog unit of the dialog's font.
struct DialogUnits {
  double x = 1.5;
  double y = 1.625;
  // Rounds each value to the nearest pixel. With the default units, a left of 6 gives 9 and a
  // width of 39 gives 58.5, which becomes 59.
  QRect Rect(int left, int top, int width, int height) const {
    return QRect(static_cast<int>(left * x + 0.5), static_cast<int>(top * y + 0.5),
                 static_cast<int>(width * x + 0.5), static_cast<int>(height * y + 0.5));
  }
};

// A horizontal unit is a quarter of the average letter width and a vertical one an eighth of the
// font height. If the 52 letters advance 312 pixels, the average is (12 + 1) / 2 = 6.5 and x is
// 1.625.
DialogUnits UnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const double average = (metrics.horizontalAdvance(letters) / 26.0 + 1.0) / 2.0;
  return {average / 4.0, metrics.height() / 8.0};
}

// The program's picture: a pocket outline with a spiral path inside.
QIcon PocketIcon() {
  // A pixmap needs the application object, so this can run only after QApplication has been made.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(255, 0, 0), 2));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(3, 5, 26, 22), 5, 5);
  painter.setPen(QPen(QColor(0, 160, 160), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(8, 10, 16, 12), 3, 3);
  painter.drawRect(QRectF(13, 15, 6, 2));
  return QIcon(pixmap);
}

}  // namespace

// The sunken frame the job paints the preview into.
class PocketDialog::PreviewFrame : public QFrame {
 public:
  PreviewFrame(PocketDialog& dialog, QWidget* parent) : QFrame(parent), dialog_(dialog) {}

 protected:
  // Paints the busy snapshot while the job runs, otherwise the frame and then the job's drawing on
  // top. The snapshot was grabbed from the whole widget and already contains the frame, so the
  // base class is not called for it.
  void paintEvent(QPaintEvent* event) override {
    // The job belongs to its thread while it runs.
    if (dialog_.logic_.JobRunning()) {
      QPainter painter(this);
      painter.drawPixmap(0, 0, dialog_.busy_preview_);
      return;
    }
    QFrame::paintEvent(event);
    // There is no job before Open has made one; only the empty frame appears then.
    if (JobView* job = dialog_.Job()) {
      QPainter painter(this);
      PainterDevice device(painter);
      job->Redraw(&device);
    }
  }

 private:
  PocketDialog& dialog_;
};

// The logic gets the member folder_ because the parameter has been moved from. It starts without a
// job; Open attaches one later.
PocketDialog::PocketDialog(std::filesystem::path folder, QWidget* parent, ClearingCalls& calls)
    : QDialog(parent), folder_(std::move(folder)), calls_(calls), logic_(folder_, *this, nullptr) {
  setWindowTitle("Clearance View");
  // The size is fixed, so the hints ask for minimise and close buttons but none for maximising.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowIcon(PocketIcon());
  QFont font("MS Sans Serif");
  font.setPointSize(8);
  setFont(font);
  // The box is a child of the dialog, which is how closeEvent finds it. exec() runs a nested event
  // loop, so other events, a close among them, can arrive before it returns.
  error_message_ = [](QWidget* parent_widget, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kPocketErrorTitle, text, QMessageBox::Ok, parent_widget);
    box.exec();
  };
  // Connect and the preview window need the widgets, so BuildControls has to come first.
  BuildControls();
  Connect();
  preview_window_ = std::make_unique<WidgetWindow>(*preview_);
  logic_.AttachRunner(&runner_, kJobPatience);
}

PocketDialog::~PocketDialog() {
  // Stopping comes first, so that the wait below is not held up by a computation still running to
  // its full length.
  logic_.StopJob();
  // The engine's records of the job were made on the runner's thread and go there.
  runner_.RunAndWait([this] {
    if (job_) job_->DropResults();
  });
}

void PocketDialog::SetJobPatience(std::optional<std::chrono::steady_clock::duration> patience) {
  logic_.AttachRunner(&runner_, patience);
}

bool PocketDialog::JobStillRunning() {
  // A wait of zero length only asks whether the runner is idle and does not block the window.
  return !runner_.WaitIdle(std::chrono::steady_clock::duration::zero());
}

// Blocks the window's thread until the runner is idle, then delivers the calls PostToWindow queued
// for this dialog. Without that second step the result would still be sitting in the queue. Call
// it from the window's thread.
void PocketDialog::WaitForJob() {
  runner_.WaitIdle(std::nullopt);
  // The result was handed back through the window's event queue.
  QCoreApplication::sendPostedEvents(this);
}

// The call runs later on the dialog's thread, whichever thread asks for it. Qt discards it if the
// dialog is destroyed first.
void PocketDialog::PostToWindow(std::function<void()> call) {
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void PocketDialog::JobBusy(bool busy) {
  if (busy) {
    busy_preview_ = preview_->grab();
    setCursor(Qt::BusyCursor);
    return;
  }
  // The snapshot is released and a repaint scheduled, so that paintEvent can draw the new result.
  unsetCursor();
  busy_preview_ = QPixmap();
  preview_->update();
}

// Escape, the close box and EndDialog all arrive here, which makes it the one place where an
// ending dialog stops its job.
void PocketDialog::done(int result) {
  logic_.StopJob();
  QDialog::done(result);
}

QWidget* PocketDialog::Preview() const {
  return preview_;
}

void PocketDialog::BuildControls() {
  // The layout is written in dialog units and follows the font, so the font must be set before
  // this runs.
  const DialogUnits du = UnitsOf(font());
  setFixedSize(du.Rect(0, 0, kDialogWidth, kDialogHeight).size());

  // Template order, which is also the tab order.
  preview_ = new PreviewFrame(*this, this);
  preview_->setObjectName("previewFrame");
  preview_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  preview_->setGeometry(du.Rect(6, 43, 428, 264));

  auto* group = new QGroupBox("Pocket", this);
  group->setObjectName("pocketGroup");
  group->setGeometry(du.Rect(6, 3, 428, 37));

  // The radio buttons are children of the dialog and not of the group box. The box is made before
  // them and therefore lies beneath them.
  const auto radio = [&](const char* name, const char* caption, QRect rect) {
    auto* button = new QRadioButton(caption, this);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->setFocusPolicy(Qt::ClickFocus);  // no tab stop
    return button;
  };
  zigzag_ = radio("zigzagRadio", "ZigZag", du.Rect(166, 10, 39, 10));
  spiral_ = radio("spiralRadio", "Spiral", du.Rect(110, 10, 33, 10));

  const auto label = [&](const char* caption, QRect rect, bool right) {
    auto* text = new QLabel(caption, this);
    text->setGeometry(rect);
    text->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
  };
  label("Tool  .Dia:", du.Rect(72, 26, 37, 8), true);
  label("Step size:", du.Rect(214, 26, 35, 8), true);
  label("Angle:", du.Rect(13, 26, 22, 8), false);

  const auto edit = [&](const char* name, QRect rect) {
    auto* line = new QLineEdit(this);
    line->setObjectName(name);
    line->setGeometry(rect);
    // The filter makes eventFilter recompute when the edit loses the focus.
    line->installEventFilter(this);
    return line;
  };
  angle_ = edit("angleEdit", du.Rect(37, 22, 22, 12));
  step_ = edit("stepEdit", du.Rect(250, 22, 30, 12));
  diameter_ = edit("diameterEdit", du.Rect(110, 22, 31, 12));

  const auto button = [&](const char* name, const char* caption, QRect rect) {
    auto* push = new QPushButton(caption, this);
    push->setObjectName(name);
    push->setGeometry(rect);
    // Enter recomputes; it never presses a button.
    push->setAutoDefault(false);
    push->setDefault(false);
    return push;
  };
  ok_ = button("okButton", "Ok", du.Rect(399, 20, 28, 14));
  step_plus_ = button("stepPlusButton", "+", du.Rect(280, 21, 10, 8));
  step_minus_ = button("stepMinusButton", "_", du.Rect(280, 28, 10, 8));
  angle_plus_ = button("anglePlusButton", "+", du.Rect(59, 21, 10, 8));
  angle_minus_ = button("angleMinusButton", "_", du.Rect(59, 28, 10, 8));
  // Half-height buttons: a smaller caption keeps "+" and "_" inside them.
  QFont small_font = font();
  // Seven units high but at least 6 pixels: at 1.625 pixels per unit, 11.375 rounds to 11.
  small_font.setPixelSize(std::max(6, du.Rect(0, 0, 0, 7).height()));
  for (QPushButton* small : {step_plus_, step_minus_, angle_plus_, angle_minus_}) {
    small->setStyleSheet("padding: 0px;");
    small->setFont(small_font);
  }

  const auto check = [&](const char* name, const char* caption, QRect rect) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    box->setGeometry(rect);
    return box;
  };
  show_uncut_ = check("showUncutCheck", " Show Uncut Regions", du.Rect(94, 244, 85, 10));
  show_uncut_->hide();
  boundary_name_ = new QComboBox(this);
  boundary_name_->setObjectName("boundaryCombo");
  boundary_name_->setEditable(true);
  boundary_name_->setGeometry(du.Rect(15, 275, 176, 12));
  boundary_name_->hide();
  icon_button_ = button("iconButton", "", du.Rect(194, 20, 16, 15));
  icon_button_->setIcon(windowIcon());
  out_ = check("outCheck", "Out", du.Rect(337, 27, 27, 10));
  edge_ = edit("edgeEdit", du.Rect(166, 22, 28, 12));
  label(".Edge:", du.Rect(143, 26, 22, 8), true);
  show_solid_ = check("showSolidCheck", "Show Solid", du.Rect(293, 16, 51, 10));
  climb_ = check("climbCheck", "Climb", du.Rect(365, 27, 30, 9));
  overcut_ = check("overCutCheck", "OverCut", du.Rect(293, 27, 41, 9));
  unidirectional_ = radio("unidirectionalRadio", "Unidirectional", du.Rect(224, 10, 59, 10));
  finish_ = edit("finishEdit", du.Rect(365, 10, 30, 12));
  // The edit helper installed the filter; without it, focus leaving this field starts no
  // recompute.
  finish_->removeEventFilter(this);
  finish_->hide();
  // Over the top of the preview, where it is seen at once while the step is typed.
  edit_refusal_ = new QLabel(this);
  // The label is made after the preview, its sibling, and so is stacked above it.
  edit_refusal_->setObjectName("stepRefusalLabel");
  edit_refusal_->setGeometry(du.Rect(10, 45, 420, 10));
  edit_refusal_->setStyleSheet("color: rgb(192, 0, 0); background: white;");
  edit_refusal_->hide();

  // Makes the three strategies exclusive, although the third radio button is made well after the
  // others.
  auto* strategies = new QButtonGroup(this);
  for (QRadioButton* r : {zigzag_, spiral_, unidirectional_}) strategies->addButton(r);
}

// The signals used, textEdited and clicked, come from the user's actions and not from setText or
// setChecked, so SyncControls cannot set off the logic again.
void PocketDialog::Connect() {
  connect(spiral_, &QRadioButton::clicked, this,
          [this] { Act([this] { logic_.SelectSpiral(); }); });
  connect(zigzag_, &QRadioButton::clicked, this,
          [this] { Act([this] { logic_.SelectZigZag(); }); });
  connect(unidirectional_, &QRadioButton::clicked, this,
          [this] { Act([this] { logic_.SelectUnidirectional(); }); });
  // Angle, diameter and edge texts are only handed over while typed. The step goes through Act
  // instead, so that its refusal message is refreshed at every keystroke.
  connect(angle_, &QLineEdit::textEdited, this,
          [this](const QString& text) { logic_.SetAngleText(text.toStdString()); });
  connect(step_, &QLineEdit::textEdited, this, [this](const QString& text) {
    Act([this, text] { logic_.SetStepText(text.toStdString()); });
  });
  connect(diameter_, &QLineEdit::textEdited, this,
          [this](const QString& text) { logic_.SetDiameterText(text.toStdString()); });
  connect(edge_, &QLineEdit::textEdited, this,
          [this](const QString& text) { logic_.SetEdgeAllowanceText(text.toStdString()); });
  // Ending writes the status through EndDialog; a refused Ok leaves the dialog as it was.
  connect(ok_, &QPushButton::clicked, this, [this] { Act([this] { logic_.OnOk(); }); });
  connect(step_plus_, &QPushButton::clicked, this,
          [this] { Act([this] { logic_.OnStepPlus(); }); });
  connect(step_minus_, &QPushButton::clicked, this,
          [this] { Act([this] { logic_.OnStepMinus(); }); });
  connect(angle_plus_, &QPushButton::clicked, this,
          [this] { Act([this] { logic_.OnAnglePlus(); }); });
  connect(angle_minus_, &QPushButton::clicked, this,
          [this] { Act([this] { logic_.OnAngleMinus(); }); });
  connect(show_uncut_, &QCheckBox::clicked, this,
          [this](bool on) { Act([this, on] { logic_.OnShowUncut(on); }); });
  connect(out_, &QCheckBox::clicked, this,
          [this](bool on) { Act([this, on] { logic_.OnOut(on); }); });
  connect(show_solid_, &QCheckBox::clicked, this,
          [this](bool on) { Act([this, on] { logic_.OnShowSolid(on); }); });
  connect(climb_, &QCheckBox::clicked, this,
          [this](bool on) { Act([this, on] { logic_.OnClimb(on); }); });
  connect(overcut_, &QCheckBox::clicked, this,
          [this](bool on) { Act([this, on] { logic_.OnOverCut(on); }); });
}

// Once the dialog has ended, late signals do nothing. The controls are synchronised after each
// action because the logic may have changed other values and enabled states than the one touched.
void PocketDialog::Act(const std::function<void()>& action) {
  if (ended_) return;
  action();
  SyncControls();
}

// Copies the logic's control state into the widgets, with signals blocked where a text, tick or
// list entry is set. It runs after every action, so repeating it with the same state must change
// nothing.
void PocketDialog::SyncControls() {
  const PocketControls& c = logic_.Controls();
  const auto text = [](QLineEdit* edit, const std::string& value) {
    const QString wanted = QString::fromStdString(value);
    // Setting a text moves the cursor to the end, which would disturb typing, so an equal text is
    // left alone.
    if (edit->text() != wanted) {
      const QSignalBlocker block(edit);
      edit->setText(wanted);
    }
  };
  text(angle_, c.angle);
  text(step_, c.step);
  text(diameter_, c.diameter);
  text(edge_, c.edge_allowance);
  text(finish_, c.finish_allowance);
  const auto tick = [](QAbstractButton* button, bool on, bool enabled) {
    const QSignalBlocker block(button);
    button->setChecked(on);
    button->setEnabled(enabled);
  };
  // Qt ignores unchecking the checked button of an exclusive group. The old strategy goes off only
  // when the new one is checked, so one of the three must be set in the controls.
  tick(spiral_, c.spiral, true);
  tick(zigzag_, c.zigzag, true);
  tick(unidirectional_, c.unidirectional, true);
  tick(out_, c.out, c.out_enabled);
  tick(climb_, c.climb, c.climb_enabled);
  tick(overcut_, c.overcut, c.overcut_enabled);
  tick(show_solid_, c.show_solid, true);
  tick(show_uncut_, c.show_uncut, c.step_controls_enabled);
  for (QWidget* w : {static_cast<QWidget*>(step_), static_cast<QWidget*>(step_plus_),
                     static_cast<QWidget*>(step_minus_), static_cast<QWidget*>(diameter_)}) {
    w->setEnabled(c.step_controls_enabled);
  }
  for (QWidget* w : {static_cast<QWidget*>(angle_), static_cast<QWidget*>(angle_plus_),
                     static_cast<QWidget*>(angle_minus_)}) {
    w->setEnabled(c.angle_controls_enabled);
  }
  ok_->setEnabled(c.ok_enabled);
  const std::string& refusal = c.ShownRefusal();
  edit_refusal_->setText(platform::ToQString(refusal));
  edit_refusal_->setVisible(!refusal.empty());
  const QString name = QString::fromStdString(c.boundary_name);
  // A name already in the list is not added again.
  if (!name.isEmpty() && boundary_name_->findText(name) < 0) {
    const QSignalBlocker block(boundary_name_);
    boundary_name_->addItem(name);
    boundary_name_->setCurrentIndex(0);
  }
}

// Works once: a second call, or one after the end, returns at once. That also keeps the pointer
// given to AttachJob valid, since job_ is not built anew.
void PocketDialog::Open() {
  if (job_ || ended_) return;
  // Every geometric decision of the job is taken at this resolution.
  SetResolution(kPocketResolution);
  // QRect's right() and bottom() name the last pixel inside, hence the + 1: a preview 642 wide has
  // right() 641 and passes 642.
  const QRect client = preview_->rect();
  job_.emplace(gfx_, *preview_window_,
               ViewRect{client.left(), client.top(), client.right() + 1, client.bottom() + 1},
               folder_, calls_);
  logic_.AttachJob(&*job_);
  // This may already end the dialog, for instance through ExitProgram.
  logic_.Open();
  SyncControls();
}

int PocketDialog::Run() {
  Open();
  // An end reached during Open must skip exec(), which would otherwise show the dialog again and
  // wait. The value returned is the stored exit code, not the dialog's result.
  if (!ended_) exec();
  return exit_code_;
}

void PocketDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Act([this] { logic_.OnEnter(); });
    // Accepted here and kept from QDialog, whose own handling of Enter would look for a default
    // button to press.
    event->accept();
    return;
  }
  // Escape ends the dialog through the framework's cancel, writing nothing.
  QDialog::keyPressEvent(event);
}

void PocketDialog::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  // A message is still open in its nested loop. The flags are set before the boxes are dismissed,
  // so the code waiting in ShowError resumes with the dialog already ended.
  if (showing_error_) {
    // A close request ends the program at once, not when someone answers the message.
    logic_.OnClosed();
    status_written_ = true;
    ended_ = true;
    for (QMessageBox* box : findChildren<QMessageBox*>()) box->done(QMessageBox::Ok);
    return;
  }
  // An Ok or a missing boundary already told Tessmark how the dialog ended.
  if (!status_written_) {
    logic_.OnClosed();
    status_written_ = true;
  }
  ended_ = true;
}

bool PocketDialog::eventFilter(QObject* watched, QEvent* event) {
  // An edit losing the focus to another control recomputes, as Enter does.
  if (event->type() == QEvent::FocusOut && !ended_) {
    const auto* focus = static_cast<QFocusEvent*>(event);
    // Switching to another window or opening a popup leaves the edit's turn unfinished, so neither
    // recomputes.
    if (focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason) {
      Act([this] { logic_.OnEnter(); });
    }
  }
  // The event is passed on, so the edit still handles its own loss of focus.
  return QDialog::eventFilter(watched, event);
}

void PocketDialog::ShowBoundaryError(const std::string& message) {
  ShowError(message);
}

void PocketDialog::ShowWriteError(const std::string& message) {
  ShowError(message);
}

void PocketDialog::ShowError(const std::string& message) {
  if (!error_message_) return;
  // Tells closeEvent that a message is open. It must stay set for the whole call, since a close
  // request can arrive while the message waits for its answer.
  showing_error_ = true;
  error_message_(this, platform::ToQString(message));
  showing_error_ = false;
}

// Both flags are set before done(), because hiding the dialog can move the focus or bring a close
// event. These then neither recompute nor write a second status.
void PocketDialog::EndDialog(int result) {
  ended_ = true;
  status_written_ = true;
  done(result);
}

void PocketDialog::ExitProgram(int code) {
  // Stored before the dialog ends, for Run to return.
  exit_code_ = code;
  EndDialog(code);
}

void PocketDialog::Repaint() {
  SyncControls();
  // update() only schedules a paint, so several calls in a row can end in one redraw.
  if (preview_) preview_->update();
}

}  // namespace marvane::hollowmill::ui
