// The construction headers go before Qt's, which define "slots" away.
#include "tessmark/geometry/construction_context.h"
// Qt headers may follow.
#include "tessmark/ui/frame/frm_main.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <tuple>

#include "platform/qt/qt_strings.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/geometry/spline_drawing.h"
#include "tessmark/render/grid_and_axes.h"
#include "tessmark/shell/drawing_keys.h"
#include "tessmark/shell/main_menus.h"
#include "tessmark/ui/frame/drawing_key_codes.h"
#include "tessmark/ui/frame/function_strip.h"
#include "tessmark/ui/frame/message_boxes.h"

namespace marvane::tessmark::ui {

namespace {

// Sizes as designed, in twips; 15 twips make a pixel, a part pixel dropped.
constexpr int TwipsToPixels(int twips) {
  // Integer division drops the part pixel: 1185 twips make 79 pixels, 810 make 54.
  return twips / 15;
}
// In pixels these come to 79, 48, 29, 19, 143, 39 and 54. The strip's 48 are its button row of 29
// plus the message row of 19 that lies over its lower part.
constexpr int kButtonBarWidth = TwipsToPixels(1185);
constexpr int kStripHeight = TwipsToPixels(720);
constexpr int kButtonRowHeight = TwipsToPixels(435);
constexpr int kMessageRowHeight = TwipsToPixels(285);
constexpr int kMouseBoxWidth = TwipsToPixels(2145);
constexpr int kBottomButtonWidth = TwipsToPixels(585);
constexpr int kStripButtonWidth = TwipsToPixels(810);
// The redraw after a resize waits this long for the next resize.
constexpr int kRedrawDelayMs = 50;
// The letters of the drawing window's shortcuts in a language file, and the yes letter.
constexpr int kShortcutLettersText = 1098;
constexpr int kYesLetterText = 1055;

using platform::ToQString;

// The loader a window has before the drawing files are wired to it (a window built on its own, as
// in tests): File > New empties the drawing in the window.
class NewDrawingOnly : public DrawingLoader {
 public:
  explicit NewDrawingOnly(frmMain& window) : window_(window) {}
  // Clears the database, telling it whether auto fit is checked, then names the drawing after the
  // text table's new-file word with ".Geo" added and puts the file title into the window's
  // caption.
  void NewDrawing() override {
    TessmarkSession& session = window_.Session();
    QAction* autofit = window_.MenuAction("mnuWAutoFit");
    session.Db.ClearForNewDrawing(autofit != nullptr && autofit->isChecked());
    session.Db.Flags.CurrentDrawingName = session.Texts.Text(StoreTextNumbers::kNewFile) + ".Geo";
    window_.setWindowTitle(
        ToQString(session.Caption(FileTitle(session.Db.Flags.CurrentDrawingName))));
  }
  // Reading is the drawing files' part: this loader reads nothing.
  void ImportDrawing(const std::string&) override {}

 private:
  // The window owns its default loader, so this reference stays valid for as long as the loader
  // exists.
  frmMain& window_;
};

// The element routines' messages as message boxes.
class WindowMessages : public ShellMessages {
 public:
  explicit WindowMessages(frmMain& window) : window_(window) {}
  void ShowMessageBox(const std::string& text, const std::string& title,
                      MessageIcon icon) override {
    // Information is what remains for an icon that none of the three tests below matches.
    QMessageBox::Icon shown = QMessageBox::Information;
    if (icon == MessageIcon::kWarning) shown = QMessageBox::Warning;
    if (icon == MessageIcon::kError) shown = QMessageBox::Critical;
    if (icon == MessageIcon::kQuestion) shown = QMessageBox::Question;
    QMessageBox box(shown, ToQString(title), ToQString(text), QMessageBox::Ok, &window_);
    ExecMessageBox(box);
  }
  // The requested kind of beep is ignored; Qt offers one system beep.
  void Beep(int) override { QApplication::beep(); }
  void ClearPrompt() override {
    // The stored prompt is emptied first because ShowPrompt is given no text of its own.
    window_.Session().Command.PromptText.clear();
    window_.Shell().ShowPrompt();
  }

 private:
  frmMain& window_;
};

// A construction error reported by the element routines: the Geometry Error box, and the command
// back at its first pick, as the constructions report their own errors.
class StoreErrorView : public ConstructionView {
 public:
  explicit StoreErrorView(frmMain& window, ShellMessages& messages)
      : window_(window), messages_(messages) {}
  // The text goes into the command state before the shell shows it, so that state and prompt line
  // agree.
  void ShowPrompt(const std::string& text) override {
    window_.Session().Command.PromptText = text;
    window_.Shell().ShowPrompt();
  }
  void ErrorBeep() override { messages_.Beep(0); }
  void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
    messages_.ShowMessageBox(text, title, icon);
  }
  void HighlightElement(const CurrentElement& element) override {
    CurrentElement& current = window_.Session().Db.Current;
    // HighlightCurrent takes no element and works on the database's current one. The wanted
    // element is therefore swapped in for the call and the previous one put back; a copy is needed
    // because the current record itself is overwritten.
    const CurrentElement kept = current;
    current = element;
    window_.Session().Render.Elements.HighlightCurrent();
    current = kept;
  }

 private:
  frmMain& window_;
  ShellMessages& messages_;
};

// The machining bar's Hand Rough button, which the first element of a drawing enables.
class WindowMachiningBar : public MachiningBarButtons {
 public:
  explicit WindowMachiningBar(frmMain& window) : window_(window) {}
  void EnableHandRoughButton() override {
    if (QAbstractButton* button = window_.Button("tbButton(6)")) button->setEnabled(true);
  }

 private:
  frmMain& window_;
};

}  // namespace

// A name that no menu entry has is ignored.
void WindowMenuSwitches::Enable(std::string_view entry, bool enabled) {
  if (QAction* action = window_.MenuAction(entry)) action->setEnabled(enabled);
}

// The options are gathered afresh at each call, so a changed axes setting or grid spacing shows at
// the next drawing.
void ShellRenderHost::DrawGridAndAxes() {
  GridAndAxesOptions options;
  options.AxesShown = session_.Settings.AxesDisplay;
  options.AxesDotted = session_.Settings.AxesDotted;
  options.GridSpacing = session_.Stored.Grid;
  tessmark::DrawGridAndAxes(session_.Render.Context, session_.Render.Primitives, options);
}

void ShellRenderHost::DrawClosedSpline(const SplinePointArray& spline) {
  DrawSplineCurve(session_.Render.Context, session_.Render.Primitives, spline, "CLOSED", 0);
}

void ShellRenderHost::DrawOpenSpline(const SplinePointArray& spline, int first, int second) {
  // The spline's kind is the first six characters of the current element's text, as long as the
  // "CLOSED" that the closed form passes. The element being drawn must therefore be the current
  // one.
  const std::string kind = session_.Render.Context.Current().Text.substr(0, 6);
  // The drawing routine receives the sum of the two numbers, not each of them.
  DrawSplineCurve(session_.Render.Context, session_.Render.Primitives, spline, kind,
                  first + second);
}

void ShellRenderHost::EnableSplineMenus() {
  // The host can work without a menu; then there is nothing to enable.
  if (menus_ == nullptr) return;
  menus_->Enable("mnuLSplineLines", true);
  menus_->Enable("mnuLSpline", true);
}

// The session is made first because the shell and the links are handed parts of it. The body then
// builds the widgets before it connects the hooks and registers the commands that use them.
// Buttons and menu entries may exist before their commands do, since they look a command up by
// name at the moment of the click.
frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent),
      session_(std::make_unique<TessmarkSession>()),
      menu_switches_(*this),
      shell_(session_->Command, session_->Render.Context.guards, session_->Db, session_->Backplot,
             session_->Chains, menu_switches_),
      links_(*session_, shell_, &menu_switches_) {
  setObjectName("frmMain");
  setWindowTitle("Marvane V5");
  // Gives the window a working File > New until another loader takes its place.
  default_loader_ = std::make_unique<NewDrawingOnly>(*this);
  loader_ = default_loader_.get();

  central_ = new QWidget(this);
  setCentralWidget(central_);
  // The central widget's resize events, not the window's own, drive the layout, because the layout
  // is computed from the central widget's size.
  central_->installEventFilter(this);
  BuildMenus();
  BuildBottomStrip();
  draw_window_ = new DrawingView(central_);
  draw_window_->setObjectName("DrawWindow(0)");
  BuildButtonBar();
  // The strip lies under the drawing window, and the message and coordinate boxes lie over it. Its
  // two fixed buttons show below the button bar; the rest appears when the strip is raised.
  tb_->lower();
  message_box_->raise();
  mouse_box_->raise();

  session_->Yielder.SetPump(&pump_);
  DrawingContext& context = session_->Render.Context;
  // The main view draws on the window's visible surface; the preview and thumbnail views draw on
  // surfaces that belong to this window object and are not widgets.
  context.surfaces[kMainView] = &draw_window_->Surface();
  context.surfaces[kPreviewView] = &preview_surface_;
  context.surfaces[kThumbnailView] = &thumbnail_surface_;
  context.links = &links_;
  session_->Render.ConnectToDatabase();
  ConnectStoreHooks();
  WireShell();
  RegisterOwnCommands();

  // The drawing comes back when the redraw timer runs out, or from whatever moved the window.
  draw_window_->OnResized = [this]() {
    ViewState& view = session_->View;
    // An empty drawing shows its origin in the middle of the window; a toolpath shown or being
    // plotted over it keeps the view that frames the toolpath.
    const BackplotState& backplot = session_->Backplot;
    // The count is compared with the store's own empty value, not with zero.
    if (session_->Db.Store.Count <= ElementStore::kEmptyCount && !backplot.ToolpathShown &&
        !backplot.BackplotActive) {
      // DrawingView calls this after its surface has the new size. A width of 701 puts the origin
      // at 350.5.
      view.ViewOriginX[kMainView] = draw_window_->width() / 2.0;
      view.ViewOriginY[kMainView] = draw_window_->height() / 2.0;
    }
  };
  redraw_timer_.setObjectName("TimerRedraw");
  // One redraw follows a burst of resizes, since starting the timer again restarts its wait.
  redraw_timer_.setSingleShot(true);
  redraw_timer_.setInterval(kRedrawDelayMs);
  connect(&redraw_timer_, &QTimer::timeout, this, [this]() { DeferredRedraw(); });
  // Lets eventFilter see the bar's mouse presses and double-clicks.
  button_bar_->installEventFilter(this);
  draw_window_->OnKey = [this](QKeyEvent* event) { OnDrawingKey(event); };
  draw_window_->OnKeyReleased = [this](QKeyEvent* event) { OnDrawingKeyRelease(event); };
  // That is 778 by 557 pixels, used until ApplyStartup sets the stored geometry.
  resize(TwipsToPixels(11670), TwipsToPixels(8355));
}

frmMain::~frmMain() = default;

// Makes a text button and enters it under its name in both maps, so Button and Control find it.
// Its click runs the command of that name; ApplyButtonPictures may later replace the text by a
// picture.
QToolButton* frmMain::MakeButton(QWidget* parent, const std::string& name, const QString& caption) {
  auto* button = new QToolButton(parent);
  button->setObjectName(ToQString(name));
  button->setText(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  buttons_[name] = button;
  controls_[name] = button;
  connect(button, &QToolButton::clicked, this, [this, button, name]() {
    // A toggle without a command stays as it was.
    if (!RunControl(name, ButtonCaption(*button)) && button->isCheckable()) button->toggle();
  });
  return button;
}

// Builds the menus from the definition table and records them by name, so that captions, checks
// and visibility can later be changed through MenuAction and TopMenu. Captions come from the text
// table as it stands now; ApplyCaptions sets them again once another language is loaded.
void frmMain::BuildMenus() {
  const TextTable& texts = session_->Texts;
  for (const MenuDefinition& definition : MainMenuDefinitions()) {
    const std::string menu_name(definition.name);
    // The popup menu does not go on the menu bar. It is found through TopMenu, but MenuAction has
    // no entry for the menu itself.
    const bool popup = menu_name == "mnuPopup";
    QMenu* menu = popup ? new QMenu(this)
                        : menuBar()->addMenu(ToQString(MenuCaption(
                              texts, definition.name, definition.text, definition.fixed_caption)));
    menu->setObjectName(ToQString(menu_name));
    menus_[menu_name] = menu;
    if (!popup) {
      menu->menuAction()->setObjectName(ToQString(menu_name));
      menu->menuAction()->setVisible(!definition.hidden);
      actions_[menu_name] = menu->menuAction();
    }
    // The table is flat: a heading's children follow it directly. A heading with three children
    // sends the next three entries into its submenu, and the fourth goes back to the outer menu.
    QMenu* heading = nullptr;
    int heading_left = 0;
    for (const MenuEntry& entry : definition.entries) {
      // The target is chosen before the count drops, so the last child still lands in the submenu.
      QMenu* target = heading_left > 0 ? heading : menu;
      if (heading_left > 0) --heading_left;
      QAction* action = nullptr;
      if (entry.fixed_caption == "-") {
        // Separators take part in the naming below, which is how entries such as mnuFBrowseBar can
        // be hidden along with their neighbours.
        action = target->addSeparator();
      } else if (entry.children > 0) {
        heading = target->addMenu(
            ToQString(MenuCaption(texts, entry.name, entry.text, entry.fixed_caption)));
        heading->setObjectName(ToQString(std::string(entry.name)));
        menus_[std::string(entry.name)] = heading;
        heading_left = entry.children;
        // The submenu's own action is what gets the heading's name and visibility.
        action = heading->menuAction();
      } else {
        action = target->addAction(
            ToQString(MenuCaption(texts, entry.name, entry.text, entry.fixed_caption)));
        action->setCheckable(entry.checkable);
        const std::string name(entry.name);
        if (entry.checkable) {
          // The command sets the check itself (it may refuse while busy); Qt's own toggle is
          // taken back first.
          connect(action, &QAction::triggered, this, [this, action, name](bool checked) {
            // Because of this, a handler of a checkable entry sees the old check state and has to
            // set the new one, as mnuWAutoFit does.
            action->setChecked(!checked);
            RunControl(name, action->text());
          });
        } else {
          connect(action, &QAction::triggered, this,
                  [this, action, name]() { RunControl(name, action->text()); });
        }
      }
      action->setVisible(!entry.hidden);
      // An entry without a name stays in the menu but cannot be looked up.
      if (!entry.name.empty()) {
        action->setObjectName(ToQString(std::string(entry.name)));
        actions_[std::string(entry.name)] = action;
      }
    }
  }
}

// Stacks the bar from top to bottom: the tool buttons, then the drawing or the machining panel, a
// stretch, the colour and the layer button. Both side panels are in the layout and share one
// place, so showing one means hiding the other.
void frmMain::BuildButtonBar() {
  const TextTable& texts = session_->Texts;
  button_bar_ = new QFrame(central_);
  button_bar_->setObjectName("ButtonBar");
  button_bar_->setFrameShape(QFrame::Panel);
  button_bar_->setFrameShadow(QFrame::Raised);
  controls_["ButtonBar"] = button_bar_;
  auto* bar_layout = new QVBoxLayout(button_bar_);
  bar_layout->setContentsMargins(2, 2, 2, 2);
  bar_layout->setSpacing(3);

  // The buttons above the two side panels, reachable in both modes: toolpath, backplot, chain
  // and layer.
  pnl_tool_ = new QFrame(button_bar_);
  pnl_tool_->setObjectName("pnlTool");
  pnl_tool_->setFrameShape(QFrame::StyledPanel);
  controls_["pnlTool"] = pnl_tool_;
  auto* upper_layout = new QVBoxLayout(pnl_tool_);
  upper_layout->setContentsMargins(2, 2, 2, 2);
  upper_layout->setSpacing(1);
  const std::pair<const char*, int> upper_buttons[] = {
      {"cmdToolpath", 984}, {"cmdBackplot", 254}, {"cmdChain", 297}, {"cmdLayer", 542}};
  for (const auto& [name, text] : upper_buttons) {
    QToolButton* button = MakeButton(pnl_tool_, name, ToQString(texts.Text(text)));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    upper_layout->addWidget(button);
  }
  bar_layout->addWidget(pnl_tool_);

  // The drawing toggles and the view choice: the side panel of drawing mode.
  icon_panel_ = new QFrame(button_bar_);
  icon_panel_->setObjectName("IconPanel");
  icon_panel_->setFrameShape(QFrame::StyledPanel);
  controls_["IconPanel"] = icon_panel_;
  auto* icon_grid = new QGridLayout(icon_panel_);
  icon_grid->setContentsMargins(2, 2, 2, 2);
  icon_grid->setSpacing(1);
  const char* toggles[][2] = {{"barToggle(0).0", ">180"}, {"barToggle(0).1", "Mid"},
                              {"barToggle(1).0", "Trim"}, {"barToggle(1).1", "Auto"},
                              {"barToggle(2).0", "Brch"}, {"barToggle(2).1", "Copy"}};
  // Three rows of two: the fourth toggle, "Auto", has index 3 and lands in row 1, column 1.
  for (int i = 0; i < 6; ++i) {
    QToolButton* button = MakeButton(icon_panel_, toggles[i][0], toggles[i][1]);
    button->setCheckable(true);
    icon_grid->addWidget(button, i / 2, i % 2);
  }
  // The toggle starts in step with the command state. setChecked sends no click, so no command
  // runs.
  buttons_["barToggle(2).1"]->setChecked(session_->Command.CopyMode);
  auto* opt_xy = new QRadioButton(icon_panel_);
  opt_xy->setObjectName("optXY");
  opt_xy->setText("XY");
  opt_xy->setChecked(true);
  auto* opt_iso = new QRadioButton(icon_panel_);
  opt_iso->setObjectName("optISO");
  opt_iso->setText("ISO");
  // MakeButton makes tool buttons, so the radio buttons are registered by hand. They are not
  // flipped back when a command is refused.
  for (auto* option : {opt_xy, opt_iso}) {
    const std::string name = option->objectName().toStdString();
    buttons_[name] = option;
    controls_[name] = option;
    connect(option, &QRadioButton::clicked, this,
            [this, option, name]() { RunControl(name, option->text()); });
  }
  // Rows 3 and 4, below the three rows of toggles, across both columns.
  icon_grid->addWidget(opt_xy, 3, 0, 1, 2);
  icon_grid->addWidget(opt_iso, 4, 0, 1, 2);
  bar_layout->addWidget(icon_panel_);

  // The tool in use, its values, spindle and coolant: the side panel of machining mode, in the
  // icon panel's place, so it starts hidden.
  tool_panel_ = new QFrame(button_bar_);
  tool_panel_->setObjectName("ToolPanel");
  tool_panel_->setFrameShape(QFrame::StyledPanel);
  tool_panel_->hide();
  controls_["ToolPanel"] = tool_panel_;
  auto* tool_grid = new QGridLayout(tool_panel_);
  tool_grid->setContentsMargins(2, 2, 2, 2);
  tool_grid->setSpacing(1);
  QToolButton* tool = MakeButton(tool_panel_, "imgTool", "T");
  tool_grid->addWidget(tool, 0, 0, 1, 2);
  const struct {
    const char* box;
    int text;
    const char* panel;
  } values[] = {{"boxTool", 84, "pnlToolNumber"},
                {"boxFeed", 32, "pnlFeedrate"},
                {"boxSpindle", 80, "pnlSpindle"},
                {"boxDiameter", 27, "pnlDiameter"}};
  // A value takes two rows, its caption above its panel: tool in 1 and 2, feed in 3 and 4, spindle
  // in 5 and 6, diameter in 7 and 8. The check boxes then share row 9.
  int row = 1;
  for (const auto& value : values) {
    // Table texts may carry padding, which is trimmed off for the caption.
    auto* label = new QLabel(ToQString(std::string(platform::TrimSpaces(texts.Text(value.text)))),
                             tool_panel_);
    label->setObjectName(value.box);
    auto* panel = new QLabel(tool_panel_);
    panel->setObjectName(value.panel);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Captions and value panels go into the control map alone; Button does not find them.
    controls_[value.box] = label;
    controls_[value.panel] = panel;
    tool_grid->addWidget(label, row, 0, 1, 2);
    tool_grid->addWidget(panel, row + 1, 0, 1, 2);
    row += 2;
  }
  int column = 0;
  for (const char* name : {"chkSpindle", "chkCool"}) {
    // Comparing with a std::string compares the letters; two char pointers would compare
    // addresses.
    auto* check = new QCheckBox(name == std::string("chkSpindle") ? "CW" : "Cool", tool_panel_);
    check->setObjectName(name);
    buttons_[name] = check;
    controls_[name] = check;
    const std::string control(name);
    connect(check, &QCheckBox::clicked, this, [this, check, control]() {
      if (!RunControl(control, ButtonCaption(*check))) check->toggle();
    });
    tool_grid->addWidget(check, row, column++);
  }
  bar_layout->addWidget(tool_panel_);
  // Takes up the spare height, which keeps the colour and the layer button at the bottom of the
  // bar.
  bar_layout->addStretch(1);

  // The current colour and layer.
  auto* colour_bar = new QLabel(button_bar_);
  colour_bar->setObjectName("ColourBar");
  colour_bar->setFixedHeight(TwipsToPixels(285));
  // A label does not fill its background by default, and the colour that ShowCurrentLayer sets is
  // a background colour.
  colour_bar->setAutoFillBackground(true);
  controls_["ColourBar"] = colour_bar;
  bar_layout->addWidget(colour_bar);
  QToolButton* layer_box = MakeButton(button_bar_, "LayerBox", ToQString(texts.Text(485)));
  layer_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  bar_layout->addWidget(layer_box);
}

// Builds the strip along the bottom edge with its two button rows, the prompt line and the
// coordinate box. The widgets are placed by hand, without layouts: ArrangeMainWindow moves the
// frames and PackStripButtons the buttons within them.
void frmMain::BuildBottomStrip() {
  tb_ = new QFrame(central_);
  tb_->setObjectName("tb");
  controls_["tb"] = tb_;
  MakeButton(tb_, "tbButton(0)", "Extra")->setFixedSize(kBottomButtonWidth, kButtonRowHeight);
  MakeButton(tb_, "tbButton(10)", "Mach")->setFixedSize(kBottomButtonWidth, kButtonRowHeight);

  tb_show_ = new QFrame(tb_);
  tb_show_->setObjectName("tbShow");
  // Both rows start hidden and share one place over the bottom of the drawing window.
  tb_show_->hide();
  controls_["tbShow"] = tb_show_;
  int left = 0;
  // Buttons 1 to 6 are 54 pixels wide, 7 is 52, and 8 and 9 are 16 each. The first seven end at
  // 376, which is just the frame's width of 5640 twips.
  for (int i = 1; i <= 9; ++i) {
    const std::string name = "tbButton(" + std::to_string(i) + ")";
    const int width =
        i == 7 ? TwipsToPixels(780) : (i >= 8 ? TwipsToPixels(240) : kStripButtonWidth);
    QToolButton* button = MakeButton(tb_show_, name, QString::number(i));
    button->setGeometry(left, 0, width, kButtonRowHeight);
    // The two scroll buttons start hidden; they lie beyond the frame's right end.
    if (i >= 8) button->hide();
    left += width;
  }
  tb_show_->resize(TwipsToPixels(5640), kButtonRowHeight);

  tb_function_ = new QFrame(tb_);
  tb_function_->setObjectName("tbFunction");
  tb_function_->hide();
  controls_["tbFunction"] = tb_function_;
  for (int i = 0; i <= 5; ++i) {
    const std::string name = "tbFunctionButton(" + std::to_string(i) + ")";
    MakeButton(tb_function_, name, QString::number(i))
        ->setGeometry(i * kStripButtonWidth, 0, kStripButtonWidth, kButtonRowHeight);
  }
  // 4860 twips are 324 pixels, six buttons of 54.
  tb_function_->resize(TwipsToPixels(4860), kButtonRowHeight);

  message_box_ = new QLabel(central_);
  message_box_->setObjectName("MessageBox");
  // The prompt line names files and repeats words read from them, which are no markup.
  message_box_->setTextFormat(Qt::PlainText);
  message_box_->setFrameShape(QFrame::Panel);
  message_box_->setFrameShadow(QFrame::Sunken);
  controls_["MessageBox"] = message_box_;
  mouse_box_ = new QLabel(central_);
  mouse_box_->setObjectName("MouseBox");
  mouse_box_->setFrameShape(QFrame::Panel);
  mouse_box_->setFrameShadow(QFrame::Sunken);
  controls_["MouseBox"] = mouse_box_;
  // The progress of long reads and writes shows over the coordinate read-out.
  progress_bar_ = new QProgressBar(mouse_box_);
  progress_bar_->setObjectName("ProgressBar");
  progress_bar_->setTextVisible(false);
  progress_bar_->hide();
  controls_["ProgressBar"] = progress_bar_;
}

// A maximum of zero or less is ignored, because Qt shows a range of 0 to 0 as a busy indicator. A
// value outside the range is held at its nearer end.
void frmMain::ShowProgress(int value, int maximum) {
  if (maximum <= 0) return;
  progress_bar_->setRange(0, maximum);
  progress_bar_->setValue(std::clamp(value, 0, maximum));
  // Fitted at every call, since the box may have changed since the last one.
  progress_bar_->setGeometry(mouse_box_->contentsRect());
  progress_bar_->show();
}

void frmMain::HideProgress() {
  progress_bar_->hide();
}

// Gives the database its ways to reach the window: messages, the running command, menus, zoom and
// pointer. The database gets plain pointers to the message and machining-bar objects, which this
// window owns and has to keep while the database may use them.
void frmMain::ConnectStoreHooks() {
  messages_ = std::make_unique<WindowMessages>(*this);
  DrawingDatabase& db = session_->Db;
  db.Messages = messages_.get();
  ElementStoreHooks& hooks = db.Hooks;
  // The database sees the command as a bare number, not as the command state.
  hooks.CommandCode = [this]() { return static_cast<int>(session_->Command.nCommand); };
  hooks.AutoFitChecked = [this]() {
    QAction* autofit = MenuAction("mnuWAutoFit");
    return autofit != nullptr && autofit->isChecked();
  };
  // Goes through the dispatcher by name, so it runs whichever handler is registered for Zoom Fit.
  hooks.ZoomFit = [this]() { dispatch_.Dispatch("mnuWZoomFit"); };
  hooks.SetAbortFlag = [this]() { session_->Render.Context.guards.AbortFlag = true; };
  hooks.RestoreDrawingCursor = [this]() {
    // The pointer is asked for at the time of the call, so it fits the program's state then.
    draw_window_->Surface().SetPointer(session_->Render.Context.links->ProgramPointer());
  };
  hooks.EnablePointMenus = [this]() {
    menu_switches_.Enable("mnuPDelete", true);
    menu_switches_.Enable("mnuMChainPointsOnly", true);
  };
  hooks.UpdateMenusByCounts = [this]() { shell_.UpdateMenusByCounts(); };
  hooks.ReportConstructionError = [this](int code) { ReportConstructionError(code); };
  machining_bar_ = std::make_unique<WindowMachiningBar>(*this);
  hooks.MachiningBar = machining_bar_.get();
}

// Runs the constructions' own error report on a temporary context. The error code, pick step,
// saved prompt and candidate count are copied in; the pick step alone is copied back, and
// candidate picking is then ended.
void frmMain::ReportConstructionError(int code) {
  CommandState& command = session_->Command;
  StoreErrorView view(*this, *messages_);
  ConstructionContext context(session_->Db, command, &view);
  context.State = static_cast<ConstructionState>(code);
  context.PickStep = command.nSelect;
  context.SavedPrompt = command.SavedPrompt;
  context.CandidateCount = command.CandidateCount;
  tessmark::ReportConstructionError(context);
  // The report may have changed the pick step in its context; without this copy the command would
  // stay at the step that failed.
  command.nSelect = context.PickStep;
  command.CandidatePickMode = false;
  command.CandidateCount = 0;
}

// Connects the command shell to the widgets. The shell itself knows callbacks, not Qt, so what it
// shows, focuses or deletes goes through here.
void frmMain::WireShell() {
  CommandShellHooks& hooks = shell_.Hooks;
  hooks.SetPromptCaption = [this](const std::string& caption) {
    message_box_->setText(ToQString(caption));
  };
  hooks.HighlightCurrent = [this]() { session_->Render.Elements.HighlightCurrent(); };
  hooks.DrawCurrent = [this]() {
    // The routine is handed a local copy, not the current element's own colour field.
    std::int16_t colour = session_->Db.Current.Colour;
    session_->Render.Elements.DrawCurrent(colour);
  };
  hooks.FocusDrawingWindow = [this]() {
    // Setting the focus here is what makes the next keys reach the drawing window's handler.
    draw_window_->setFocus();
    draw_window_->setCursor(session_->Settings.MouseCursor == 2 ? Qt::CrossCursor
                                                                : Qt::ArrowCursor);
  };
  hooks.YieldOnce = [this]() { session_->Yielder.ProcessEventsOnce(); };
  hooks.HideProgressBar = [this]() { HideProgress(); };
  hooks.ShowCopyToggleImage = [this](int image) {
    // Image 5 means copy mode is on; with another number the button is released.
    if (QAbstractButton* button = Button("barToggle(2).1")) button->setChecked(image == 5);
  };
  hooks.ChainFileExists = [this]() {
    const std::string& temp = session_->Paths.temp_folder;
    // With no temporary folder set the answer is no, without a search.
    return !temp.empty() && platform::FolderHoldsMatch(temp, "*.CM$");
  };
  hooks.DeleteChainFiles = [this]() {
    const std::string& temp = session_->Paths.temp_folder;
    // An empty path must not be searched, or matching files of some other folder could be deleted.
    if (temp.empty()) return;
    for (const auto& file : platform::ListFolder(temp, "*.CM$")) {
      // A file that cannot be removed is left behind and the loop goes on with the next one; the
      // error code form of remove throws nothing for it.
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
    }
  };
}

// Registers the commands the window can run by itself. They call the session's zoom object through
// a reference, so the session has to exist for as long as commands are dispatched.
void frmMain::RegisterOwnCommands() {
  dispatch_.Register("mnuFExit", [this]() { close(); });
  // The File menu's Toolpath and Backplot entries are the buttons of those names, whichever part
  // of the program handles the buttons at the time.
  dispatch_.Register("mnuFToolpath", [this]() { dispatch_.Dispatch("cmdToolpath"); });
  dispatch_.Register("mnuFBackplot", [this]() { dispatch_.Dispatch("cmdBackplot"); });
  ZoomCommands& zoom = session_->Zoom;
  dispatch_.Register("mnuWZoomFit", [&zoom]() { zoom.ZoomFit(); });
  dispatch_.Register("mnuWZoomHalf", [&zoom]() { zoom.ZoomHalf(); });
  dispatch_.Register("mnuWZoomDouble", [&zoom]() { zoom.ZoomDouble(); });
  dispatch_.Register("mnuWZoomLast", [&zoom]() { zoom.ZoomLast(); });
  dispatch_.Register("mnuWSize", [&zoom]() { zoom.ZoomSize(); });
  dispatch_.Register("mnuWRedraw", [&zoom]() { zoom.Redraw(); });
  dispatch_.Register("mnuPopUpRedraw", [&zoom]() { zoom.Redraw(); });
  RegisterViewCommands();
  RegisterKeyCommands();
}

// Fills the zoom object's hooks and registers the commands for the view, the axes, the endpoints
// and auto fit. It looks menu entries up without a null check in several places, so BuildMenus has
// to run before it, and those entries have to stay in the menu table.
void frmMain::RegisterViewCommands() {
  ZoomCommands& zoom = session_->Zoom;
  zoom.Hooks.ShowPlanViewEntries = [this](bool shown) {
    for (const char* entry : {"mnuDPoints", "mnuDElement", "mnuDAngle"}) {
      if (QAction* action = MenuAction(entry)) action->setVisible(shown);
    }
  };
  // A focus hook that is already set is kept.
  if (!zoom.Hooks.FocusSurface) zoom.Hooks.FocusSurface = [this]() { draw_window_->setFocus(); };
  zoom.Hooks.CurrentPrompt = [this]() { return session_->Command.PromptText; };
  zoom.Hooks.EnableAutoFitMenu = [this](bool enabled) {
    menu_switches_.Enable("mnuWAutoFit", enabled);
  };
  // A strip shown over the bottom of the drawing window hides that much of it from a fit.
  zoom.Hooks.CoveringStripHeight = [this]() {
    // A shown row takes 29 pixels from the fit. isVisible is also false while the window itself is
    // not shown.
    const bool covered = tb_show_->isVisible() || tb_function_->isVisible();
    return covered ? kButtonRowHeight : 0;
  };
  // Matches optXY, which BuildButtonBar checks at the start.
  MenuAction("mnuPopupXY")->setChecked(true);
  for (const auto& [button, choice] :
       {std::pair{"optXY", ViewChoice::kPlan}, std::pair{"optISO", ViewChoice::kIsometric}}) {
    dispatch_.Register(button, [this, choice]() {
      const bool iso = choice == ViewChoice::kIsometric;
      QAbstractButton* chosen = Button(iso ? "optISO" : "optXY");
      const ZoomHooks& links = session_->Zoom.Hooks;
      const bool paused = links.BackplotPaused && links.BackplotPaused();
      // While a command is busy the check marks stay as they are, unless that command is a paused
      // backplot.
      if (!session_->Render.Context.guards.BusyFlag || paused) {
        MenuAction("mnuPopupXY")->setChecked(!iso);
        MenuAction("mnuPopupISO")->setChecked(iso);
      }
      // The command can be dispatched by name without a click. The view changes just when the
      // matching button is checked, so that buttons and view agree.
      if (chosen != nullptr && !chosen->isChecked()) return;
      session_->Zoom.ChooseView(choice);
      draw_window_->update();
    });
  }
  dispatch_.Register("mnuWAxis", [this]() {
    // The toggle returns the new state, and the menu's check follows it.
    const bool shown = session_->Zoom.ToggleAxes(session_->Settings.AxesDisplay);
    MenuAction("mnuWAxis")->setChecked(shown);
    draw_window_->update();
  });
  dispatch_.Register("mnuWEndpoints", [this]() {
    const bool shown = session_->Zoom.ToggleEndpoints();
    MenuAction("mnuWEndpoints")->setChecked(shown);
    draw_window_->update();
  });
  dispatch_.Register("mnuWAutoFit", [this]() {
    QAction* autofit = MenuAction("mnuWAutoFit");
    // BuildMenus has taken Qt's own toggle back before this runs, so the entry is flipped here.
    autofit->setChecked(!autofit->isChecked());
    // Storing the choice is optional; without the callback it holds for this run.
    if (StoreAutoFit) StoreAutoFit(autofit->isChecked());
  });
}

// Chooses a view as a user would: the click checks the button and then runs its command, so a hold
// on commands applies here too. ShowViewChoice is the one that changes the display without a
// command.
void frmMain::SelectView(ViewChoice choice) {
  if (QAbstractButton* button = Button(choice == ViewChoice::kIsometric ? "optISO" : "optXY"))
    button->click();
}

// Brings the button and the two popup marks in line with a view that has been set elsewhere.
void frmMain::ShowViewChoice(ViewChoice choice) {
  const bool iso = choice == ViewChoice::kIsometric;
  // setChecked sends no click, so the view command does not run.
  if (QAbstractButton* button = Button(iso ? "optISO" : "optXY")) button->setChecked(true);
  MenuAction("mnuPopupXY")->setChecked(!iso);
  MenuAction("mnuPopupISO")->setChecked(iso);
}

// Shows the colour in the bar's background and the layer's name on its button. Both come from the
// layer table, so call this after a change there.
void frmMain::ShowCurrentLayer() {
  const LayerTable& layers = session_->Db.Layers;
  if (auto* colour_bar = Control("ColourBar")) {
    const ColourValue value = PaletteColour(layers.CurrentColour);
    // A copy of the palette is changed and set again, which keeps its other colours.
    QPalette palette = colour_bar->palette();
    palette.setColor(QPalette::Window, QColor(RedOf(value), GreenOf(value), BlueOf(value)));
    colour_bar->setPalette(palette);
  }
  Button("LayerBox")->setText(ToQString(layers.LayerName(layers.CurrentLayer)));
}

void frmMain::ApplyGridSpacing(double value) {
  TessmarkSession& s = *session_;
  // The check mark and the picture are brought up to date when SetGridSpacing reports true.
  if (s.Zoom.SetGridSpacing(s.Stored.Grid, value, s.Settings.AxesDisplay)) {
    MenuAction("mnuWAxis")->setChecked(s.Settings.AxesDisplay);
    draw_window_->update();
  }
  // The command ends whether or not the spacing was taken.
  s.Command.nCommand = 0;
}

// Runs a command by name and tells whether a handler was found. False has two causes: commands are
// being held, which shows nothing, or no handler has that name, which puts a message with the
// caption on the prompt line. Callers use false to flip a toggle back.
bool frmMain::RunControl(std::string_view name, const QString& caption) {
  if (HoldingCommands && HoldingCommands()) return false;
  if (dispatch_.Dispatch(name)) return true;
  // A user must be able to tell a command this version does not have from one that did nothing.
  session_->Command.PromptText = NotAvailableText(caption.toStdString());
  shell_.ShowPrompt();
  return false;
}

// The tool tip comes first because a button that shows just a picture may hold a short or numbered
// text, such as "1". The object name is the last resort, so the message has a word to show.
QString frmMain::ButtonCaption(const QAbstractButton& button) {
  if (!button.toolTip().isEmpty()) return button.toolTip();
  if (!button.text().isEmpty()) return button.text();
  return button.objectName();
}

// Turns a key into a command in steps: key to character code, code to the code of the loaded
// language's shortcut letters, and that to a control name, which RunControl then runs. A key
// without a code ends the work early.
void frmMain::OnDrawingKey(QKeyEvent* event) {
  // Escape is handled before the busy test, so a running command can be cancelled.
  if (event->key() == Qt::Key_Escape) {
    shell_.CancelCommand();
    return;
  }
  const GuardFlags& guards = session_->Render.Context.guards;
  // While something is busy other keys are dropped, except during a backplot, which takes keys of
  // its own.
  if (guards.BusyFlag && !session_->Backplot.BackplotActive) return;
  const int typed = DrawingKeyCode(event->key(), event->modifiers());
  if (typed == 0) return;
  const int code = TranslateDrawingKey(typed, session_->Texts.LanguageFileRead(),
                                       session_->Texts.Text(kShortcutLettersText));
  const DrawingKeyCommand key = DrawingKeyPress(code);
  // Enter types the same code as Ctrl+M; only Ctrl+M captures.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!key.control.empty() && !(enter && key.control == DrawingKeyControls::kMetafileCapture)) {
    // The stop flag is set before the key's command runs, and just when branch candidates are
    // open.
    if (key.stops && session_->Command.Candidates > 0) session_->Command.BranchStop = true;
    // A runs its entry unless a backplot takes the key.
    const bool to_backplot =
        key.backplot_key != 0 &&
        (key.control == DrawingKeyControls::kBackplotKey || session_->Backplot.BackplotActive);
    // The request is stored before the dispatch, so the backplot command finds it in place.
    if (to_backplot) session_->Backplot.KeyRequest = key.backplot_key;
    RunControl(to_backplot ? DrawingKeyControls::kBackplotKey : key.control,
               QString::fromUtf8(key.key_name.data(), static_cast<qsizetype>(key.key_name.size())));
  }
  // Events are processed once even when the key had no command.
  session_->Yielder.ProcessEventsOnce();
}

// Works with virtual-key numbers, not the character codes of the key press. The three results are
// independent of each other, and one release may carry several of them.
void frmMain::OnDrawingKeyRelease(QKeyEvent* event) {
  const int virtual_key = VirtualKeyOf(event->key());
  const DrawingKeyRelease release = DrawingKeyUp(virtual_key, session_->Texts.Text(kYesLetterText));
  if (release.oops) RunControl(DrawingKeyControls::kOops, "Insert");
  if (release.delete_button) RunControl(DrawingKeyControls::kDeleteButton, "Delete");
  // Zero means the key answers no question, so an answer given before is not overwritten.
  if (release.message_answer != 0)
    session_->Command.MessageAnswer = static_cast<std::int16_t>(release.message_answer);
}

// Registers the keys that stand for menu entries. Their conditions are tested here because
// RunControl dispatches by name and would run an entry that is disabled or hidden.
void frmMain::RegisterKeyCommands() {
  dispatch_.Register(DrawingKeyControls::kRedrawAll, [this]() { RedrawDrawing(); });
  dispatch_.Register(DrawingKeyControls::kSave, [this]() {
    // Nothing is saved from a drawing without elements.
    if (session_->Db.Store.Count < ElementStore::kFirstDrawingIndex) return;
    if (QAction* save = MenuAction("mnuFSave")) RunControl("mnuFSave", save->text());
  });
  dispatch_.Register(DrawingKeyControls::kPrint, [this]() {
    QAction* print = MenuAction("mnuFPrint");
    if (print != nullptr && print->isEnabled()) RunControl("mnuFPrint", print->text());
  });
  dispatch_.Register(DrawingKeyControls::kRotate, [this]() {
    QAction* rotate = MenuAction("mnuWRotate");
    // Rotating is refused while a command is busy, or when the entry is missing or hidden.
    if (session_->Render.Context.guards.BusyFlag || rotate == nullptr || !rotate->isVisible()) {
      return;
    }
    RunControl("mnuWRotate", rotate->text());
  });
}

// Finds entries, separators with a name, submenu headings and menus on the bar. An unknown name
// gives null, which callers have to expect.
QAction* frmMain::MenuAction(std::string_view name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

// Despite its name it finds submenus too, because BuildMenus records the headings in the same map.
QMenu* frmMain::TopMenu(std::string_view name) const {
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

QAbstractButton* frmMain::Button(std::string_view name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

// Returns copies of the names, covering tool buttons, radio buttons and check boxes alike.
std::vector<std::string> frmMain::ButtonNames() const {
  std::vector<std::string> names;
  for (const auto& [name, button] : buttons_) names.push_back(name);
  return names;
}

// Finds the bar's buttons as well as its panels, labels and frames; null for an unknown name.
QWidget* frmMain::Control(std::string_view name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

// Sets the menu texts again from the text table, walking the same definitions as BuildMenus. It
// overwrites texts changed elsewhere, so changes for single entries, such as the user's name, have
// to come after it.
void frmMain::ApplyCaptions() {
  const TextTable& texts = session_->Texts;
  for (const MenuDefinition& definition : MainMenuDefinitions()) {
    if (QMenu* menu = TopMenu(definition.name)) {
      menu->setTitle(ToQString(
          MenuCaption(texts, definition.name, definition.text, definition.fixed_caption)));
    }
    for (const MenuEntry& entry : definition.entries) {
      // Separators are skipped even when they have a name, as they carry no caption.
      if (entry.name.empty() || entry.fixed_caption == "-") continue;
      if (QAction* action = MenuAction(entry.name)) {
        action->setText(ToQString(MenuCaption(texts, entry.name, entry.text, entry.fixed_caption)));
      }
    }
  }
  // Browse goes with its separator when the text table has no caption for it.
  const bool browse = !texts.Text(1170).empty();
  // These two entries are used without a null check, so the menu table has to keep them.
  MenuAction("mnuFBrowse")->setVisible(browse);
  MenuAction("mnuFBrowseBar")->setVisible(browse);
}

void frmMain::ApplyTooltips() {
  const TextTable& texts = session_->Texts;
  for (const ControlTip& tip : MainWindowTooltips()) {
    if (QWidget* control = Control(tip.name)) {
      // A number of zero or more is looked up in the text table; a negative one means the tip is
      // written in the definition itself. For a button the tip also becomes the caption used in
      // messages.
      control->setToolTip(tip.text >= 0 ? ToQString(texts.Text(tip.text))
                                        : ToQString(std::string(tip.fixed_tip)));
    }
  }
}

// Applies the settings and stored values to the finished window, so it is to be called after they
// have been read. Captions come first, because later steps replace some of them, and the layout
// comes last, because it depends on which buttons have been hidden.
void frmMain::ApplyStartup(bool points_program_present) {
  TessmarkSession& s = *session_;
  const StartupSettings& options = s.Settings;
  ApplyCaptions();
  ApplyTooltips();

  // Layout by style.
  if (options.Style) {
    // The Extra button widens to 78 pixels, the place of both fixed buttons of 39.
    Button("tbButton(10)")->hide();
    Button("tbButton(0)")->setFixedWidth(TwipsToPixels(1170));
  } else {
    // Without this style the toolpath button and the Save entry go, and the machining button
    // stays.
    Button("cmdToolpath")->hide();
    MenuAction("mnuFSave")->setVisible(false);
  }
  MenuAction("mnuLSplineFilter")->setVisible(s.DevelopmentMode);
  MenuAction("mnuFFilter")->setVisible(s.DevelopmentMode);
  MenuAction("mnuUser")->setVisible(options.AllowPathChanges);
  if (!options.CurrentUser.empty())
    MenuAction("mnuUserCurrent")->setText(ToQString(options.CurrentUser));
  MenuAction("mnuPAlongChain")->setVisible(points_program_present);
  MenuAction("mnuWLineStyle")->setVisible(options.LineStyle);
  MenuAction("mnuFMacro")->setVisible(options.Macro);
  MenuAction("mnuFMacroBar")->setVisible(options.Macro);
  MenuAction("mnuMStop")->setVisible(options.AllowStop);
  // This caption replaces the one ApplyCaptions has just set.
  if (options.StopBeforeMove == 2) MenuAction("mnuMStop")->setText(ToQString(s.Texts.Text(1159)));
  MenuAction("mnuLSpline")->setVisible(options.AllowSpline);
  MenuAction("mnuLSplineBar")->setVisible(options.AllowSpline);
  MenuAction("mnuWAxis")->setChecked(options.AxesDisplay);
  // AutoFit is on unless the user switched it off, which is kept as a stored 1. The setting is
  // applied after the start has read the settings and made its new drawing, so that the first
  // redraw makes the start-up's fit.
  MenuAction("mnuWAutoFit")->setChecked(!s.Stored.AutoFitOff);
  MenuAction("mnuWRotate")->setVisible(true);
  MenuAction("mnuWRotateBar")->setVisible(true);
  MenuAction("mnuPopUpRotate")->setVisible(true);
  MenuAction("mnuPopupRotateBar")->setVisible(true);

  // Tool panel values.
  const StartupRegistryValues& stored = s.Stored;
  // A name that is missing or belongs to something other than a label is passed over.
  auto set_panel = [this](const char* name, const std::string& text) {
    if (auto* label = qobject_cast<QLabel*>(Control(name))) label->setText(ToQString(text));
  };
  set_panel("pnlToolNumber", std::string(platform::TrimSpaces(stored.MillToolInUse)));
  set_panel("pnlFeedrate", stored.Feedrate);
  set_panel("pnlSpindle", stored.Spindle);
  set_panel("pnlDiameter", stored.Diameter);
  Button("imgTool")->setText("T" + ToQString(std::to_string(stored.DrawToolInUse)));

  ShowCurrentLayer();

  // With the bar on the right the strip buttons are packed against the strips' right ends, next
  // to the two fixed bottom buttons.
  if (!options.BarLeft) PackStripButtons(false);

  // Window geometry in the normal state; a window beyond the screen's right edge goes to the top
  // left corner.
  if (stored.WindowSize == 2) {
    setWindowState(Qt::WindowMaximized);
  } else if (stored.WindowSize == 1) {
    setWindowState(Qt::WindowMinimized);
  } else {
    // The stored numbers are twips. Width and height are raised to at least 168 and 469 pixels, so
    // that a missing or tiny stored size still gives a usable window.
    int top = TwipsToPixels(stored.Top);
    int left = TwipsToPixels(stored.Left);
    const int width = std::max(TwipsToPixels(stored.Width), TwipsToPixels(2520));
    const int height = std::max(TwipsToPixels(stored.Height), TwipsToPixels(7035));
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    // On a screen 1920 wide, a left of 1200 with a width of 800 ends at 2000, so the window goes
    // to 0, 0. An empty screen rectangle skips the test.
    if (!screen.isEmpty() && left + width > screen.width()) {
      top = 0;
      left = 0;
    }
    setGeometry(left, top, width, height);
  }
  // Called directly because hiding buttons or changing the bar's side sends no resize of the
  // central widget.
  ArrangeMainWindow();
}

// Fills the eight entries from the list. Places beyond its end, or all eight when the setting is
// off, are hidden and their texts emptied, which is what HideEmptyMenuEntries goes by. Captions
// beyond the eighth are not shown.
void frmMain::ApplyRecentFiles(const std::vector<std::string>& captions) {
  const bool shown = session_->Settings.RecentFiles;
  for (std::size_t i = 0; i < 8; ++i) {
    QAction* action = MenuAction("mnuFRecent" + std::to_string(i));
    if (action == nullptr) continue;
    const bool has = shown && i < captions.size();
    action->setText(has ? ToQString(captions[i]) : QString());
    action->setVisible(has);
  }
}

// Hides entries without a text, together with a separator that directly follows one. In the row
// "Open", empty, separator, "Exit" the middle two go. It does not show anything again, so captions
// have to be in place before it runs.
void frmMain::HideEmptyMenuEntries() {
  for (const auto& [name, menu] : menus_) {
    bool previous_hidden_empty = false;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        if (previous_hidden_empty) action->setVisible(false);
        // A hidden entry accounts for one separator; a second one in a row stays.
        previous_hidden_empty = false;
        continue;
      }
      previous_hidden_empty = action->text().isEmpty();
      if (previous_hidden_empty) action->setVisible(false);
    }
  }
}

// The main view is made current before the target size is taken, because the preview or thumbnail
// view may have been drawn last. The closing update asks Qt to repaint the widget from the
// surface.
void frmMain::RedrawDrawing() {
  session_->View.CurrentView = kMainView;
  session_->Render.Context.TakeTargetSize();
  session_->Render.Elements.RefreshView();
  draw_window_->update();
}

// Places the widgets from the central widget's size, with the button bar on the side the settings
// name. It can be repeated at will, since it computes positions from sizes and the hidden state of
// the machining button.
void frmMain::ArrangeMainWindow() {
  // A resize can arrive while the constructor is still building the widgets.
  if (central_ == nullptr || draw_window_ == nullptr) return;
  // A window dragged smaller snaps back to the least size the panels need; without the machining
  // button the bar needs more height.
  QAbstractButton* machining_button = Button("tbButton(10)");
  // isHidden tells whether the button itself was hidden. isVisible would also be false for a
  // button whose window is not on the screen yet.
  const bool machining_shown = machining_button != nullptr && !machining_button->isHidden();
  setMinimumSize(TwipsToPixels(kMinimumWindowWidth),
                 TwipsToPixels(machining_shown ? kMinimumHeightWithMachiningButton
                                               : kMinimumHeightWithoutMachiningButton));
  const int inner_width = central_->width();
  const int inner_height = central_->height();
  const bool bar_left = session_->Settings.BarLeft;
  // The message row takes 19 pixels off the bottom; at least one pixel of drawing window is left.
  const int draw_height = std::max(1, inner_height - kMessageRowHeight);
  // The two extra pixels make the drawing window overlap the bar's edge. With an inner width of
  // 778 and the bar on the left it is 701 wide and starts at 77, so it ends at 778.
  const int draw_width = std::max(1, inner_width - kButtonBarWidth + 2);
  QAbstractButton* functions = Button("tbButton(0)");
  QAbstractButton* machining = Button("tbButton(10)");
  // The strip spans the whole width. Of its 48 pixels the upper 29 hold the buttons, and the
  // message row covers the lower 19.
  tb_->setGeometry(0, inner_height - kStripHeight, inner_width, kStripHeight);
  if (bar_left) {
    button_bar_->setGeometry(0, 0, kButtonBarWidth, inner_height);
    draw_window_->setGeometry(kButtonBarWidth - 2, 0, draw_width, draw_height);
    functions->move(0, 0);
    machining->move(functions->width(), 0);
    // The rows start at pixel 78, where the two fixed buttons of 39 end.
    tb_show_->move(kButtonBarWidth - 1, 0);
    tb_function_->move(kButtonBarWidth - 1, 0);
  } else {
    const int bar_x = inner_width - kButtonBarWidth;
    button_bar_->setGeometry(bar_x, 0, kButtonBarWidth, inner_height);
    draw_window_->setGeometry(0, 0, draw_width - 1, draw_height);
    // Placed first, because the position of the rows is measured from this button, even while it
    // is hidden.
    machining->move(bar_x + 1, 0);
    // The function button stands to the right of the machining button, or takes its place when
    // that is hidden.
    functions->move(!machining->isHidden() ? bar_x + 1 + machining->width() : bar_x + 1, 0);
    // The rows grow to the left from the fixed buttons, so their right ends stay put.
    tb_show_->move(machining->x() - tb_show_->width(), 0);
    tb_function_->move(machining->x() - tb_function_->width(), 0);
  }
  const int row_top = inner_height - kMessageRowHeight;
  // In a window narrower than the coordinate box the prompt line shrinks to nothing.
  const int message_width = std::max(0, inner_width - kMouseBoxWidth);
  mouse_box_->setGeometry(inner_width - kMouseBoxWidth, row_top, kMouseBoxWidth, kMessageRowHeight);
  message_box_->setGeometry(0, row_top, message_width, kMessageRowHeight);
  // The bar ends above the bottom strip, whose two fixed buttons show under it.
  button_bar_->resize(kButtonBarWidth, std::max(0, inner_height - kStripHeight));
}

// Moves the buttons of both rows to the left or right end of their frames. Hidden buttons are
// measured as well, and a missing one is skipped without leaving a gap in the lists.
void frmMain::PackStripButtons(bool bar_left) {
  for (auto [strip, prefix, first, last] : {std::tuple{tb_show_, "tbButton(", 1, 9},
                                            std::tuple{tb_function_, "tbFunctionButton(", 0, 5}}) {
    std::vector<QAbstractButton*> buttons;
    std::vector<int> widths;
    for (int i = first; i <= last; ++i) {
      if (QAbstractButton* button = Button(prefix + std::to_string(i) + ")")) {
        buttons.push_back(button);
        widths.push_back(button->width());
      }
    }
    // The qualified name calls the free function that computes the positions; the plain name would
    // mean this method. It is relied on to return a position for each width.
    const std::vector<int> lefts = tessmark::PackStripButtons(widths, strip->width(), bar_left);
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->move(lefts[i], 0);
  }
}

// Puts the bars back to drawing mode: no row shown, the icon panel in place of the tool panel.
void frmMain::ResetToolBarPanels() {
  tb_show_->hide();
  // The tag records the row's state beside its visibility, so both are reset together.
  SetTag(tb_show_, false);
  tb_function_->hide();
  SetTag(tb_function_, false);
  // Lowering the strip lets the drawing window cover the area of the hidden rows again.
  tb_->lower();
  icon_panel_->show();
  tool_panel_->hide();
}

// A double-click with the right button moves the bar to the other side. eventFilter has to record
// the button first, since this method is given no event.
void frmMain::ButtonBarDoubleClick() {
  if (ButtonBarMouseButton != 2) return;
  ResetToolBarPanels();
  // A reference, so flipping it changes the setting that ArrangeMainWindow reads.
  bool& bar_left = session_->Settings.BarLeft;
  bar_left = !bar_left;
  PackStripButtons(bar_left);
  // Without a settings file the change holds for this run. The key is written in the section of
  // the current user.
  if (session_->Ini) {
    try {
      session_->Ini->Write(settings::PerUserSection("Options", session_->Settings.CurrentUser),
                           "BarLeft", bar_left ? "1" : "0");
    } catch (const std::exception&) {
      // The side still changes for this run; only the next start will not remember it.
    }
  }
  // Comes after the flip and the packing, and the redraw after it, because the drawing window has
  // changed its place.
  ArrangeMainWindow();
  RedrawDrawing();
}

// Called for resizes and for minimising or restoring; the tracker decides which of them matter.
// The layout is done at once, while the costly redraw waits for the timer.
void frmMain::OnWindowResize() {
  switch (resize_tracker_.OnResize(isMinimized())) {
    case ResizeTracker::Action::kNothing:
      return;
    case ResizeTracker::Action::kFocusDrawing:
      // Just restored: the layout is as it was.
      draw_window_->setFocus();
      return;
    case ResizeTracker::Action::kArrangeAndRedraw:
      ArrangeMainWindow();
      redraw_timer_.start();  // restarts a running timer
      return;
  }
}

// Redraws after the last resize of a burst. The commands are dispatched directly, not through
// RunControl, so a hold on commands neither stops them nor puts a message on the prompt line.
void frmMain::DeferredRedraw() {
  // Has an effect when this is called before the timer has run out; a redraw still waiting would
  // only repeat this one.
  redraw_timer_.stop();
  ++deferred_redraws_;
  GuardFlags& guards = session_->Render.Context.guards;
  // Keeps the drawing window's mouse-up handler idle meanwhile.
  guards.RedrawFlag = true;
  // The main view is selected first, as the commands below work on the current view.
  session_->View.CurrentView = kMainView;
  dispatch_.Dispatch("mnuWRedraw");
  QAction* autofit = MenuAction("mnuWAutoFit");
  // With auto fit checked the drawing is fitted to the window's new size.
  dispatch_.Dispatch(autofit != nullptr && autofit->isChecked() ? "mnuWZoomFit" : "mnuWRedraw");
  guards.RedrawFlag = false;
  draw_window_->update();
}

// Watches two widgets: the central one for resizes, the button bar for the mouse. Events are not
// consumed here; the base class decides, so the widgets still get them.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == central_ && event->type() == QEvent::Resize) OnWindowResize();
  if (watched == button_bar_) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // 2 stands for the right button, 1 for any other. It is recorded before the double-click is
      // handled, which reads it.
      ButtonBarMouseButton = mouse->button() == Qt::RightButton ? 2 : 1;
    }
    if (event->type() == QEvent::MouseButtonDblClick) ButtonBarDoubleClick();
  }
  return QMainWindow::eventFilter(watched, event);
}

// The window's state is already the new one here, and the event holds the old one. Both are
// tested, so that entering and leaving the minimised state are noticed, while maximising is left
// to the resize event.
void frmMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Minimising and restoring send no resize; the layout still has to know of them.
    if (isMinimized() || (change->oldState() & Qt::WindowMinimized)) OnWindowResize();
  }
  QMainWindow::changeEvent(event);
}

}  // namespace marvane::tessmark::ui
