#include "shapebook/ui/shapebook_window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

#include "platform/qt/process_launcher.h"
#include "platform/qt/qt_strings.h"
#include "shapebook/shape_script.h"
#include "shapebook/ui/shape_painter.h"
#include "shapebook/ui/shape_preview.h"
#include "shapebook/ui/window_prompts.h"

namespace marvane::shapebook::ui {
namespace {

// The layout is kept in the twips it was designed in: 15 to a pixel at the usual 96 dots an inch,
// to the nearest pixel.
int TwipsToNearestPixel(int twips) {
  return (twips + 7) / 15;
}
QRect TwipRect(int left, int top, int width, int height) {
  return {TwipsToNearestPixel(left), TwipsToNearestPixel(top), TwipsToNearestPixel(width),
          TwipsToNearestPixel(height)};
}

constexpr int kRowStepTwips = 360;
const QColor kFocusedCaption(192, 0, 0);
constexpr int kClientWidth = 436;
constexpr int kClientHeight = 332;

using platform::ToQString;

QToolButton* MakeIconButton(QWidget* parent, const QRect& geometry, const QPixmap& icon) {
  auto* button = new QToolButton(parent);
  button->setGeometry(geometry);
  button->setIcon(QIcon(icon));
  button->setIconSize(icon.size());
  button->setAutoRaise(false);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

}  // namespace

ShapebookWindow::ShapebookWindow(ShapebookSetup setup, WindowPrompts* prompts, QWidget* parent)
    : QWidget(parent),
      setup_(std::move(setup)),
      own_prompts_(prompts ? nullptr : std::make_unique<MessageBoxPrompts>()),
      prompts_(prompts ? prompts : own_prompts_.get()),
      fragments_(ScriptFragments::Build(setup_.texts)),
      layer_captions_(LayerCaptionsFor(setup_.command_line)),
      variant_word_(VariantWordFor(setup_.command_line)) {
  setWindowTitle("Vardena - Standard Profiles");
  setWindowIcon(WindowIcon());
  QFont form_font = font();
  form_font.setPointSizeF(8.25);
  form_font.setBold(true);
  setFont(form_font);
  // The window keeps its size: nothing in it would use more room.
  setFixedSize(kClientWidth, kClientHeight);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setMouseTracking(true);

  BuildFamilyBar();
  BuildDataArea();
  BuildDropPanels();
  ApplyPanelState();
}

ShapebookWindow::~ShapebookWindow() = default;

QString ShapebookWindow::Text(int entry) const {
  return ToQString(setup_.texts.Get(entry));
}

QString ShapebookWindow::Caption(const CaptionSource& source) const {
  return source.entry != 0 ? Text(source.entry) : QString::fromUtf8(source.fixed);
}

void ShapebookWindow::BuildFamilyBar() {
  family_bar_ = new QGroupBox(this);
  family_bar_->setGeometry(TwipRect(120, 30, 6345, 1095));
  family_panel_ = new QFrame(family_bar_);
  family_panel_->setGeometry(TwipRect(180, 270, 6015, 720));
  family_panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  for (int k = 0; k < kFamilyCount; ++k) {
    QToolButton* button =
        MakeIconButton(family_panel_, TwipRect(60 + 660 * k, 60, 600, 600), FamilyIcon(k));
    button->setToolTip(Caption(FamilyAt(k).caption).trimmed());
    button->setMouseTracking(true);
    button->setAttribute(Qt::WA_NoMousePropagation);
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, [this] {
      CloseShapePanel();
      cancel_button_->setFocus();
    });
    family_buttons_[static_cast<std::size_t>(k)] = button;
  }
  for (QWidget* closer :
       {static_cast<QWidget*>(family_bar_), static_cast<QWidget*>(family_panel_)}) {
    closer->setMouseTracking(true);
    closer->installEventFilter(this);
  }
}

void ShapebookWindow::BuildDataArea() {
  data_frame_ = new QGroupBox(this);
  data_frame_->setGeometry(TwipRect(120, 1140, 6345, 3735));
  value_frame_ = new QFrame(data_frame_);
  value_frame_->setGeometry(TwipRect(150, 240, 3405, 3345));
  value_frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);

  layer_panel_ = new QFrame(value_frame_);
  layer_panel_->setGeometry(TwipRect(90, 2850, 3225, 405));
  layer_panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  // Only frames, panels and captions close an open drop-down panel; the controls in them do not.
  layer_panel_->setAttribute(Qt::WA_NoMousePropagation);
  QFont option_font = font();
  option_font.setBold(false);
  auto* layer_caption = new QLabel(Text(text_entry::kCreateOnLayer), layer_panel_);
  layer_caption->setFont(option_font);
  const std::string* captions[2] = {&layer_captions_.first, &layer_captions_.second};
  for (int i = 0; i < 2; ++i) {
    auto* option = new QRadioButton(ToQString(*captions[i]), layer_panel_);
    option->setFont(option_font);
    layer_options_[static_cast<std::size_t>(i)] = option;
  }
  // The options keep their places for short captions and move left to make room for longer
  // ones ("Outside", "Inside"); the panel's caption gets what is left.
  const int panel_width = layer_panel_->width();
  const int second_width = layer_options_[1]->sizeHint().width();
  const int second_left = std::min(TwipsToNearestPixel(2370), panel_width - 3 - second_width);
  const int first_width = layer_options_[0]->sizeHint().width();
  const int first_left = std::min(TwipsToNearestPixel(1440), second_left - 2 - first_width);
  layer_options_[0]->setGeometry(first_left, 4, second_left - first_left - 2, 19);
  layer_options_[1]->setGeometry(second_left, 4, panel_width - 3 - second_left, 19);
  layer_caption->setGeometry(2, 2, first_left - 3, TwipsToNearestPixel(405) - 4);
  QFont caption_font = option_font;
  while (caption_font.pointSizeF() > 6.0 &&
         QFontMetrics(caption_font).horizontalAdvance(layer_caption->text()) > first_left - 4) {
    caption_font.setPointSizeF(caption_font.pointSizeF() - 0.25);
  }
  layer_caption->setFont(caption_font);
  layer_options_[0]->setChecked(true);

  preview_frame_ = new QFrame(data_frame_);
  preview_frame_->setGeometry(TwipRect(3780, 330, 2385, 2565));
  preview_frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  preview_ = new ShapePreview(preview_frame_);
  preview_->setGeometry(TwipRect(150, 150, 2055, 2295));

  ok_button_ = MakeIconButton(data_frame_, TwipRect(3930, 3060, 1065, 525), OkPicture());
  ok_button_->setToolTip("Ok");
  connect(ok_button_, &QToolButton::clicked, this, [this] { PressOk(); });
  cancel_button_ = MakeIconButton(data_frame_, TwipRect(5130, 3060, 1065, 525), CancelPicture());
  cancel_button_->setToolTip("Cancel");
  ok_button_->setAttribute(Qt::WA_NoMousePropagation);
  cancel_button_->setAttribute(Qt::WA_NoMousePropagation);
  connect(cancel_button_, &QToolButton::clicked, this, &QWidget::close);

  for (QWidget* closer : {static_cast<QWidget*>(data_frame_), static_cast<QWidget*>(value_frame_),
                          static_cast<QWidget*>(preview_frame_), static_cast<QWidget*>(preview_)}) {
    closer->setMouseTracking(true);
    closer->installEventFilter(this);
  }

  // Row 0 exists from the start but shows nothing until a shape is chosen.
  rows_.push_back(MakeRow(0));
  rows_[0].caption->hide();
  rows_[0].edit->hide();
}

void ShapebookWindow::BuildDropPanels() {
  for (int k = 0; k < kFamilyCount; ++k) {
    const ShapeFamily& family = FamilyAt(k);
    auto* drop = new QFrame(this);
    // Placed so that the panel's first button lies over the family button.
    const QPoint family_button_at =
        family_buttons_[static_cast<std::size_t>(k)]->mapTo(this, QPoint(0, 0));
    drop->setGeometry(family_button_at.x() - TwipsToNearestPixel(60),
                      family_button_at.y() - TwipsToNearestPixel(60), TwipsToNearestPixel(720),
                      TwipsToNearestPixel(family.drop_height_twips));
    drop->setFrameStyle(QFrame::Panel | QFrame::Raised);
    drop->setAutoFillBackground(true);
    // Moving over a panel or its buttons leaves it open.
    drop->setMouseTracking(true);
    drop->setAttribute(Qt::WA_NoMousePropagation);
    drop->installEventFilter(this);
    for (int place = 0; place < family.shape_count; ++place) {
      const ShapeCode code =
          ShapeCodeOf(k, family.buttons_top_down[static_cast<std::size_t>(place)]);
      QToolButton* button =
          MakeIconButton(drop, TwipRect(60, 60 + 600 * place, 600, 600), ShapeIcon(code));
      button->setToolTip(QString::fromUtf8(FindShape(code)->description));
      connect(button, &QToolButton::clicked, this, [this, code] { ChooseShape(code); });
      shape_buttons_.emplace_back(code, button);
    }
    drop->hide();
    drop->raise();
    drops_[static_cast<std::size_t>(k)] = drop;
  }
}

ShapebookWindow::ValueRow ShapebookWindow::MakeRow(int row) {
  ValueRow r;
  const int step = kRowStepTwips * row;
  r.caption = new QLabel(value_frame_);
  r.caption->setGeometry(TwipRect(60, 210 + step, 2175, 315));
  r.caption->setFrameStyle(QFrame::Panel | QFrame::Raised);
  QFont caption_font = font();
  caption_font.setBold(false);
  r.caption->setFont(caption_font);
  r.caption->setMouseTracking(true);
  r.caption->installEventFilter(this);
  r.edit = new QLineEdit(value_frame_);
  r.edit->setGeometry(TwipRect(2310, 240 + step, 855, 285));
  r.edit->setAttribute(Qt::WA_NoMousePropagation);
  // The box is small: its text gets all of it.
  QFont edit_font = font();
  edit_font.setBold(false);
  r.edit->setFont(edit_font);
  r.edit->setTextMargins(0, 0, 0, 0);
  r.edit->setStyleSheet("QLineEdit { padding: 0px 1px; }");
  r.edit->installEventFilter(this);
  return r;
}

QToolButton* ShapebookWindow::shape_button(ShapeCode code) const {
  for (const auto& [c, button] : shape_buttons_) {
    if (c == code) return button;
  }
  return nullptr;
}

QLineEdit* ShapebookWindow::row_edit(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size())
             ? rows_[static_cast<std::size_t>(row)].edit
             : nullptr;
}

QLabel* ShapebookWindow::row_caption(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size())
             ? rows_[static_cast<std::size_t>(row)].caption
             : nullptr;
}

void ShapebookWindow::ApplyPanelState() {
  for (int k = 0; k < kFamilyCount; ++k) {
    drops_[static_cast<std::size_t>(k)]->setVisible(panels_.IsShown(k));
  }
  const int family = panels_.bar_caption_family();
  family_bar_->setTitle(family == DropPanelState::kSelectorCaption
                            ? Text(text_entry::kPatternSelector)
                            : Caption(FamilyAt(family).caption));
}

void ShapebookWindow::HoverFamilyButton(int k) {
  panels_.HoverFamilyButton(k);
  ApplyPanelState();
}

void ShapebookWindow::CloseShapePanel() {
  panels_.CloseShapePanel();
  ApplyPanelState();
}

void ShapebookWindow::ClickPanelBackground(int k) {
  panels_.ClickPanelBackground(k);
  ApplyPanelState();
}

void ShapebookWindow::BuildShapeFields(int rows_wanted) {
  datum_x_ = rows_[0].edit->text();
  if (rows_.size() > 1) datum_y_ = rows_[1].edit->text();
  while (rows_.size() > 1) {
    delete rows_.back().caption;
    delete rows_.back().edit;
    rows_.pop_back();
  }
  for (int i = 1; i < rows_wanted; ++i) rows_.push_back(MakeRow(i));
  for (auto& row : rows_) {
    row.caption->show();
    row.edit->show();
    row.edit->clear();
  }
  QWidget* previous = rows_[0].edit;
  for (std::size_t i = 1; i < rows_.size(); ++i) {
    setTabOrder(previous, rows_[i].edit);
    previous = rows_[i].edit;
  }
  setTabOrder(previous, layer_options_[0]);
  rows_[0].caption->setText(" " + Text(kDatumXEntry));
  rows_[1].caption->setText(" " + Text(kDatumYEntry));
  rows_[0].edit->setText(datum_x_);
  rows_[1].edit->setText(datum_y_);
  rows_loaded_ = rows_wanted;
}

void ShapebookWindow::ChooseShape(ShapeCode code) {
  const ShapeDefinition* shape = FindShape(code);
  if (shape == nullptr) return;
  const int family = FamilyNumberOf(code) - 1;
  data_frame_->setTitle(Caption(FamilyAt(family).caption));
  BuildShapeFields(shape->rows);
  for (int row = 2; row < shape->rows; ++row) {
    rows_[static_cast<std::size_t>(row)].caption->setText(" " +
                                                          Caption(RowCaptionSource(*shape, row)));
  }
  if (code == kEllipseShape) {
    rows_[kEllipseArcsRow].edit->setText(QString::fromUtf8(kEllipseArcsPreset));
  }
  shape_code_ = code;
  const int focus_row = rows_[0].edit->text().isEmpty() ? 0 : 2;
  rows_[static_cast<std::size_t>(focus_row)].edit->setFocus();
  FocusRow(focus_row);
}

void ShapebookWindow::FocusRow(int row) {
  CloseShapePanel();
  for (int j = 0; j < static_cast<int>(rows_.size()); ++j) {
    QPalette palette = rows_[static_cast<std::size_t>(j)].caption->palette();
    palette.setColor(QPalette::WindowText, j == row ? kFocusedCaption : QColor(Qt::black));
    rows_[static_cast<std::size_t>(j)].caption->setPalette(palette);
  }
  preview_->ShowShape(shape_code_, row);
}

void ShapebookWindow::ShowError(const std::string& message) {
  last_message_ = message;
  prompts_->ShowError(this, QString::fromUtf8(kProgramTitle), ToQString(message));
}

OkOutcome ShapebookWindow::PressOk() {
  std::vector<std::string> texts;
  for (int row = 0; row < rows_loaded_; ++row) {
    texts.push_back(rows_[static_cast<std::size_t>(row)].edit->text().toStdString());
  }
  const bool complete = ShapeDataComplete(shape_code_, texts);
  datum_x_ = rows_[0].edit->text();
  if (rows_.size() > 1) datum_y_ = rows_[1].edit->text();
  if (!complete) {
    const QString message = Text(text_entry::kMustSelectPattern) + "\n" +
                            Text(text_entry::kAllRequestedData) + "\n\n" +
                            Text(text_entry::kChooseRetry) + "\n" + Text(text_entry::kCancelToQuit);
    last_message_ = message.toStdString();
    if (prompts_->AskRetry(this, Text(text_entry::kDataEntryIncomplete), message)) {
      return OkOutcome::kIncomplete;
    }
    close();
    return OkOutcome::kQuit;
  }

  const ShapeScriptRequest request{shape_code_, texts, layer_options_[1]->isChecked() ? 1 : 0};
  const ComposedScript composed = ComposeShapeStatements(request, fragments_);
  if (composed.unwritable_row >= 0) {
    const QString caption =
        rows_[static_cast<std::size_t>(composed.unwritable_row)].caption->text().trimmed();
    ShowError("The value of \"" + caption.toStdString() +
              "\" is too large to be written into the shape script.");
    rows_[static_cast<std::size_t>(composed.unwritable_row)].edit->setFocus();
    return OkOutcome::kUnwritableValue;
  }

  const ScriptWriteResult written =
      WriteShapeScript(setup_.work_folder, ScriptFileBytes(ScriptLines(composed.statements)));
  last_script_ = written.path;
  if (written.error) {
    ShowError("The shape script could not be written, so the shape was not drawn.\n" +
              *written.error);
    return OkOutcome::kWriteFailed;
  }

  const InterpreterCommand command =
      InterpreterCommandFor(setup_.program_folder, variant_word_, written.path.filename().string());
  platform::ProgramStart started;
  if (command.found) {
    started = platform::StartProgram(command.program, command.arguments, setup_.work_folder);
  }
  if (!started.process_id) {
    std::string command_text = command.program.filename().string();
    for (const auto& argument : command.arguments) command_text += " " + argument;
    ShowError(platform::NotFoundMessage(setup_.program_folder.string(), command_text));
    return OkOutcome::kNotStarted;
  }
  last_message_.clear();
  return OkOutcome::kStarted;
}

bool ShapebookWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    for (int k = 0; k < kFamilyCount; ++k) {
      if (watched == family_buttons_[static_cast<std::size_t>(k)]) {
        HoverFamilyButton(k);
        return false;
      }
    }
    for (QFrame* drop : drops_) {
      if (watched == drop) return false;
    }
    CloseShapePanel();
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int k = 0; k < kFamilyCount; ++k) {
      if (watched == drops_[static_cast<std::size_t>(k)]) ClickPanelBackground(k);
    }
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The keypad's decimal key types the regional separator, a comma in many countries, where
    // the script reads "." alone as the decimal point and would take "12,5" as 12.
    if (key->modifiers().testFlag(Qt::KeypadModifier) && key->text() == ",") {
      for (const ValueRow& row : rows_) {
        if (watched == row.edit) {
          row.edit->insert(".");
          return true;
        }
      }
    }
  }
  if (event->type() == QEvent::FocusIn) {
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
      if (watched == rows_[static_cast<std::size_t>(row)].edit && row < rows_loaded_) {
        FocusRow(row);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ShapebookWindow::mouseMoveEvent(QMouseEvent* event) {
  CloseShapePanel();
  QWidget::mouseMoveEvent(event);
}

}  // namespace marvane::shapebook::ui
