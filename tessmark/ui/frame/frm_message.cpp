/*
 * Asks a question in a modal window and hands the choice back as a number. Open fills, places and
 * shows the window, and ShowMessage then waits in exec for an answer. Button clicks, answer keys,
 * Escape while Cancel is offered and the window's close button meet in Choose, which records the
 * answer, stores the place for the next question and ends the wait.
 */
#include "tessmark/ui/frame/frm_message.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <optional>

#include "tessmark/ui/frame/button_pictures.h"
#include "tessmark/ui/frame/window_place.h"

namespace marvane::tessmark::ui {

namespace {

constexpr const char* kSection = "frmMessage";

// A missing value gives nullopt, which lets the caller tell "never stored" from a stored 0. Text
// that is no number or overflows gives 0, and digits before other text count: "12abc" gives 12,
// "abc" gives 0.
std::optional<int> ReadTwips(const settings::RegistrySettings& registry, const char* key) {
  const std::string text = registry.Read(kSection, key);
  if (text.empty()) return std::nullopt;
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc()) return 0;
  return value;
}

}  // namespace

frmMessage::frmMessage(settings::RegistrySettings& registry, std::string yes_letter,
                       QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      registry_(registry),
      yes_letter_(std::move(yes_letter)) {
  setObjectName("frmMessage");
  setModal(true);
  setFixedSize(kWidthTwips / kTwipsPerPixel, kHeightTwips / kTwipsPerPixel);
  auto* layout = new QHBoxLayout(this);
  image_ = new QLabel(this);
  image_->setObjectName("Image");
  image_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  layout->addWidget(image_, 0, Qt::AlignTop);
  msg_ = new QPlainTextEdit(this);
  msg_->setObjectName("Msg");
  msg_->setReadOnly(true);
  msg_->setFrameShape(QFrame::NoFrame);
  // The text takes no focus, so keys go to the buttons, where the event filter sees them.
  msg_->setFocusPolicy(Qt::NoFocus);
  msg_->setBackgroundRole(QPalette::Button);
  msg_->viewport()->setBackgroundRole(QPalette::Button);
  layout->addWidget(msg_, 1);
  auto* buttons = new QVBoxLayout;
  const auto make = [&](const char* name, const QString& caption) {
    auto* button = new QPushButton(ButtonPictureIcon(name), QString(), this);
    button->setIconSize(QSize(24, 24));
    button->setObjectName(name);
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    button->setAutoDefault(true);
    // A focused button gets key presses before the dialog does, so each button is filtered to let
    // HandleKey go first.
    button->installEventFilter(this);
    buttons->addWidget(button);
    return button;
  };
  yes_ = make("btnYes", "Yes");
  no_ = make("btnNo", "No");
  cancel_ = make("btnCancel", "Cancel");
  cancel_->hide();
  layout->addLayout(buttons);
  connect(yes_, &QPushButton::clicked, this, [this] { Choose(MessageAnswers::kYes); });
  connect(no_, &QPushButton::clicked, this, [this] { Choose(MessageAnswers::kNo); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Choose(MessageAnswers::kCancel); });
}

void frmMessage::Open(const std::string& text, std::int16_t style, const std::string& caption) {
  msg_->setPlainText(QString::fromStdString(text));
  setWindowTitle(QString::fromStdString(caption));
  // Any style other than 35 leaves Cancel hidden, and that also turns off Escape in reject.
  cancel_->setVisible(style == MessageStyles::kYesNoCancel);
  // No stands as the answer until Choose records another.
  answer_ = MessageAnswers::kNo;
  PlaceFromRegistry();
  show();
  activateWindow();
  yes_->setFocus();
}

std::int16_t frmMessage::ShowMessage(const std::string& text, std::int16_t style,
                                     const std::string& caption) {
  Open(text, style, caption);
  exec();
  return answer_;
}

// With neither value stored the window is centred; with just one, the other counts as 0.
void frmMessage::PlaceFromRegistry() {
  const std::optional<int> top = ReadTwips(registry_, "Top");
  const std::optional<int> left = ReadTwips(registry_, "Left");
  const QScreen* screen =
      this->screen() != nullptr ? this->screen() : QApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  if (!top && !left) {
    move(area.center() - rect().center());
    return;
  }
  // The furthest top and left, in twips, that keep the window's own size on the screen. The outer
  // max with 0 covers a screen smaller than the window.
  const int max_top = area.height() * kTwipsPerPixel - kHeightTwips;
  const int max_left = area.width() * kTwipsPerPixel - kWidthTwips;
  const int t = std::min(std::max(top.value_or(0), 0), std::max(max_top, 0));
  const int l = std::min(std::max(left.value_or(0), 0), std::max(max_left, 0));
  move(l / kTwipsPerPixel, t / kTwipsPerPixel);
  // The limit above counts the window without its title bar and borders; the window as shown
  // stays wholly on the screen.
  KeepOnScreen(*this);
}

void frmMessage::StorePosition() {
  // The step down is added when storing, so a window answered at 3000 twips is stored at 3300 and
  // the next question opens there, until the limit in PlaceFromRegistry holds it.
  registry_.Write(kSection, "Top", std::to_string(y() * kTwipsPerPixel + kStepDownTwips));
  registry_.Write(kSection, "Left", std::to_string(x() * kTwipsPerPixel));
}

void frmMessage::Choose(std::int16_t answer) {
  answer_ = answer;
  StorePosition();
  // The dialog result is Accepted for No and Cancel too; callers must read answer_. It is set
  // before done, because done lets exec return.
  done(QDialog::Accepted);
  if (FocusMainWindow) FocusMainWindow();
}

void frmMessage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window shown for the first time has its frame only now.
  KeepOnScreen(*this);
  yes_->setFocus();
}

bool frmMessage::eventFilter(QObject* watched, QEvent* event) {
  // The window sees the keys before its buttons do.
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

void frmMessage::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event)) QDialog::keyPressEvent(event);
}

bool frmMessage::HandleKey(QKeyEvent* event) {
  const QString typed = event->text().toUpper();
  const QString yes = QString::fromStdString(yes_letter_).left(1).toUpper();
  // Space means Yes even with the focus on No, since the filter consumes the key before the button
  // can press itself. An empty yes letter matches nothing, and a yes letter of "N" wins over No
  // below.
  if (event->key() == Qt::Key_Space || (!yes.isEmpty() && typed == yes)) {
    Choose(MessageAnswers::kYes);
    return true;
  }
  if (typed == "N") {
    Choose(MessageAnswers::kNo);
    return true;
  }
  return false;
}

void frmMessage::reject() {
  // Escape chooses Cancel only while the Cancel button is offered.
  if (cancel_->isVisible()) Choose(MessageAnswers::kCancel);
}

void frmMessage::closeEvent(QCloseEvent* event) {
  // The event is refused because Choose closes the window itself, with No as the answer.
  event->ignore();
  Choose(MessageAnswers::kNo);
}

}  // namespace marvane::tessmark::ui
