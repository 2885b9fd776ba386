// The chain context names a constructor parameter "slots", which Qt's headers define away: the
// delete commands (which bring it in) go before any Qt header.
#include "tessmark/commands/delete_commands.h"
// Qt headers may follow.
#include "tessmark/ui/shell/shell_dialogs_wiring.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <filesystem>

#include "platform/program_names.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/render/drawing_surface.h"
#include "tessmark/shell/layer_colour_actions.h"
#include "tessmark/ui/frame/button_pictures.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/shell/frm_login.h"
#include "tessmark/ui/shell/frm_options.h"
#include "tessmark/ui/shell/frm_spin.h"
#include "tessmark/ui/shell/layer_windows.h"

namespace marvane::tessmark::ui {

using platform::ToQString;

namespace {

// The packed value is split into its three channels; the result is fully opaque, since QColor
// takes full alpha when none is given.
QColor ToQColor(ColourValue value) {
  return QColor(RedOf(value), GreenOf(value), BlueOf(value));
}

// Any alpha is dropped. The choosers below compare colours in this packed form, because QColor's
// own equality also takes in alpha and the colour model, so two equal-looking colours could
// differ.
ColourValue FromQColor(const QColor& colour) {
  return Rgb(colour.red(), colour.green(), colour.blue());
}

// The special colour entries of the Screen > Colour menu.
struct SpecialColourEntry {
  const char* entry;
  int code;
};
// Each name is the key its handler is registered under, so its spelling has to stay the same as
// the menu entry's, odd or not.
constexpr SpecialColourEntry kSpecialEntries[] = {{"mnuWGoupColour", ColourIndex::kGroup},
                                                  {"mnuWChainColour", ColourIndex::kChain},
                                                  {"mnuWRapidColour", ColourIndex::kRapid},
                                                  {"mnuWFeedColour", ColourIndex::kFeed},
                                                  {"mnuWTaper", ColourIndex::kTaper}};

// The controls that show the user's pointer choice.
constexpr const char* kPointerControls[] = {
    "optXY",       "optISO",     "ButtonBar",   "IconPanel",   "tb",        "tbShow",
    "LayerBox",    "cmdChain",   "cmdToolpath", "cmdBackplot", "ColourBar", "ToolPanel",
    "imgTool",     "boxTool",    "boxFeed",     "boxSpindle",  "pnlTool",   "pnlToolNumber",
    "pnlFeedrate", "pnlSpindle", "chkCool",     "MouseBox",    "MessageBox"};

}  // namespace

// The default pickers are set here as replaceable functions. They and the registered handlers
// capture `this`, so the object must stay in place for as long as the window can call them.
ShellDialogsWiring::ShellDialogsWiring(frmMain& window, settings::RegistrySettings& registry,
                                       DeleteCommands& deletes, std::int32_t speed_figure)
    : window_(window), registry_(registry), deletes_(deletes), speed_figure_(speed_figure) {
  ChooseColour = [this](const QColor& current, const QString& title) -> std::optional<QColor> {
    // QColorDialog answers a cancel with an invalid colour, which becomes nullopt, so callers have
    // one test for "nothing chosen".
    const QColor chosen =
        QColorDialog::getColor(current, &window_, title, QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  ChooseFolder = [this](const std::string& start, const QString& caption) {
    // A cancelled dialog gives an empty string, the same answer OpenSettings gives when no picker
    // is set.
    return QFileDialog::getExistingDirectory(&window_, caption, ToQString(start)).toStdString();
  };
  Register();
  if (QWidget* colour_bar = window_.Control("ColourBar")) colour_bar->installEventFilter(this);
  ApplyButtonPictures(window_);
}

// Defined here, where the window classes are complete types, as the owning pointers need in order
// to delete them.
ShellDialogsWiring::~ShellDialogsWiring() = default;

// The flag belongs to the render context's guards. Rotate and the layer window do nothing while it
// is set.
bool ShellDialogsWiring::Busy() const {
  return window_.Session().Render.Context.guards.BusyFlag;
}

void ShellDialogsWiring::Register() {
  CommandDispatch& dispatch = window_.Dispatch();
  const auto rotate = [this]() {
    if (Busy()) return;
    // The window is kept between uses. Its place is restored before exec() shows it and stored
    // after exec() returns, once the user has finished moving it.
    frmSpin& spin = SpinWindow();
    MoveToStoredPlace(spin, registry_, "frmSpin");
    spin.exec();
    StorePlace(spin, registry_, "frmSpin");
  };
  dispatch.Register("mnuWRotate", rotate);
  dispatch.Register("LayerBox", [this]() { OpenLayers(); });
  dispatch.Register("cmdLayer", [this]() { OpenLayers(); });
  dispatch.Register("mnuWGeomColour", [this]() { ChooseGeometryColour(); });
  for (const SpecialColourEntry& special : kSpecialEntries) {
    // Captured by value, so each handler keeps its own code: "mnuWRapidColour" runs
    // ChooseSpecialColour(ColourIndex::kRapid).
    const int code = special.code;
    dispatch.Register(special.entry, [this, code]() { ChooseSpecialColour(code); });
  }
  dispatch.Register("mnuWScreenColour", [this]() { ChooseBackground(); });
  dispatch.Register("mnuDDimFont", [this]() { FontWindow().Open(); });
  dispatch.Register("mnuUserCurrent", [this]() { LoginWindow().Open(); });
  dispatch.Register("mnuHSettings", [this]() { OpenSettings(false); });
}

// Only a double click on the colour bar is taken, and true stops it from going further. Single
// clicks and other events pass on to the bar as usual.
bool ShellDialogsWiring::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == window_.Control("ColourBar")) {
    ChooseGeometryColour();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// Built at first use and then kept, as are the four windows below, so start-up does not pay for
// windows that are never opened.
frmSpin& ShellDialogsWiring::SpinWindow() {
  if (!spin_) spin_ = std::make_unique<frmSpin>(window_);
  return *spin_;
}

frmColour& ShellDialogsWiring::ColourWindow() {
  if (!colour_) colour_ = std::make_unique<frmColour>(window_, registry_);
  return *colour_;
}

frmLayer& ShellDialogsWiring::LayerWindow() {
  // ColourWindow() builds the colour window first if need be, so the layer window and
  // ChooseGeometryColour share the same one.
  if (!layer_) layer_ = std::make_unique<frmLayer>(window_, registry_, ColourWindow(), deletes_);
  return *layer_;
}

frmFonts& ShellDialogsWiring::FontWindow() {
  if (!fonts_) fonts_ = std::make_unique<frmFonts>(window_, registry_);
  return *fonts_;
}

frmLogin& ShellDialogsWiring::LoginWindow() {
  if (!login_) {
    LoginHooks links;
    links.OpenSettings = [this](bool new_user) { OpenSettings(new_user); };
    links.SetControlPointers = [this](int pointer) { SetControlPointers(pointer); };
    links.SetDrawingPointer = [this](int pointer) { SetDrawingPointer(pointer); };
    links.SetTimer = [this](double ms) {
      // The member is looked up at the time of the call, so SetTimer may be assigned after this
      // window is built; while it is empty the call does nothing.
      if (SetTimer) SetTimer(ms);
    };
    links.SpeedFigure = speed_figure_;
    login_ = std::make_unique<frmLogin>(window_, std::move(links));
  }
  return *login_;
}

void ShellDialogsWiring::OpenLayers() {
  if (Busy()) return;
  LayerWindow().Open();
}

void ShellDialogsWiring::ChooseGeometryColour() {
  LayerTable& layers = window_.Session().Db.Layers;
  const auto chosen = ColourWindow().Choose(layers.CurrentColour);
  if (!chosen) return;
  // In delete mode the pick says what to delete and the current colour stays. This test comes
  // before the one for an unchanged colour, since picking the current colour is a real choice
  // here.
  if (DeleteModeActive(window_)) {
    DeleteLayerOrColour(window_, deletes_, -1, *chosen);
    return;
  }
  if (*chosen == layers.CurrentColour) return;
  const SettingsWriter write = [this](std::string_view s, std::string_view k, std::string_view v) {
    registry_.Write(s, k, v);
  };
  // The table changes first: the display and the two saves below are given no colour and work from
  // what the table holds.
  layers.SelectColour(*chosen);
  window_.ShowCurrentLayer();
  layers.SaveLayerColour(layers.CurrentLayer, write);
  layers.SavePen(write);
  // Tests the pointer instead of calling LayerWindow(), which would build the window just to
  // refresh it.
  if (layer_) layer_->ShowLayerColour(layers.CurrentLayer);
  if (window_.DrawWindow() != nullptr) window_.DrawWindow()->setFocus();
}

void ShellDialogsWiring::ChooseSpecialColour(int code) {
  TessmarkSession& session = window_.Session();
  SpecialColours& colours = session.Db.Colours;
  const ColourValue current = colours.Value(code);
  // With no picker set the outcome is the same as a cancel: nothing is changed or saved.
  const auto chosen = ChooseColour ? ChooseColour(ToQColor(current), QString()) : std::nullopt;
  if (!chosen || FromQColor(*chosen) == current) return;
  colours.SetValue(code, FromQColor(*chosen));
  colours.Save(code, [this](std::string_view s, std::string_view k, std::string_view v) {
    registry_.Write(s, k, v);
  });
  // The plate colour follows a new feed colour for this run only.
  if (code == ColourIndex::kFeed) session.Render.Elements.DerivePlateColour();
}

void ShellDialogsWiring::ChooseBackground() {
  TessmarkSession& session = window_.Session();
  SpecialColours& colours = session.Db.Colours;
  const ColourValue current = colours.Value(ColourIndex::kDisplay);
  const auto chosen = ChooseColour ? ChooseColour(ToQColor(current), QString()) : std::nullopt;
  // A cancel or an unchanged colour still gives the keyboard focus back to the drawing window.
  if (!chosen || FromQColor(*chosen) == current) {
    if (window_.DrawWindow() != nullptr) window_.DrawWindow()->setFocus();
    return;
  }
  const ColourValue system_window = FromQColor(QApplication::palette().base().color());
  // The stored background is what this returns for the pick and the desktop's base colour, so it
  // need not be the picked colour itself.
  const ColourValue background = BackgroundFromChoice(FromQColor(*chosen), system_window);
  QPalette frame = window_.palette();
  // The frame around the drawing is only ever white or black, whichever WhiteFrameFor decides for
  // the new background.
  frame.setColor(QPalette::Window, WhiteFrameFor(background) ? Qt::white : Qt::black);
  window_.setPalette(frame);
  colours.SetValue(ColourIndex::kDisplay, background);
  colours.Save(ColourIndex::kDisplay, [this](std::string_view s, std::string_view k,
                                             std::string_view v) { registry_.Write(s, k, v); });
  // The view is reset and the new background stored before the redraw, so the redraw runs with
  // both in place.
  session.View.CurrentView = 0;
  window_.RedrawDrawing();
  if (window_.DrawWindow() != nullptr) window_.DrawWindow()->setFocus();
}

void ShellDialogsWiring::OpenSettings(bool new_user) {
  TessmarkSession& session = window_.Session();
  SettingsContext context;
  context.program_folder = session.Paths.program_folder;
  context.data_folder = session.Paths.data_folder;
  context.exists = [](const std::string& path) {
    std::error_code ignored;
    // The error_code form returns false on a failed lookup, such as a folder without access, where
    // the plain form would throw.
    return std::filesystem::exists(path, ignored);
  };
  // A copy of its own for the lambda below, which goes on being used after `context` has been
  // moved into the dialog.
  const std::string program_folder = context.program_folder;
  context.program_installed = [program_folder](const char* file) {
    return platform::FindProgram(program_folder, file).has_value();
  };
  const TextTable& texts = session.Texts;
  // Holds the session's table by reference; the dialog is local to this call, so the reference is
  // not kept past it.
  context.text = [&texts](int number) { return texts.Text(number); };
  SettingsWindowHooks links;
  links.SetTimer = [this](double ms) {
    if (SetTimer) SetTimer(ms);
  };
  links.AskCreateFolders = [this]() {
    const TextTable& t = window_.Session().Texts;
    return QMessageBox::critical(&window_, ToQString(t.Text(824)), ToQString(t.Text(350)),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  links.ChooseFolder = [this](const std::string& start, const QString& caption) {
    return ChooseFolder ? ChooseFolder(start, caption) : std::string();
  };
  links.SetControlPointers = [this](int pointer) { SetControlPointers(pointer); };
  links.SetDrawingPointer = [this](int pointer) { SetDrawingPointer(pointer); };
  links.SetTagHeight = [this](double height) {
    if (SetTagHeight) SetTagHeight(height);
  };
  frmOptions dialog(window_, std::move(context), std::move(links), new_user);
  // Points at a local object, so it is valid only while exec() runs and is cleared before the
  // dialog is destroyed.
  settings_ = &dialog;
  dialog.exec();
  settings_ = nullptr;
}

// 99 gives the pointing hand. Any other value, 2 included, removes the control's own cursor, so it
// shows its parent's again. Names the window does not have are skipped.
void ShellDialogsWiring::SetControlPointers(int pointer) {
  for (const char* name : kPointerControls) {
    QWidget* control = window_.Control(name);
    if (control == nullptr) continue;
    if (pointer == 99) {
      control->setCursor(Qt::PointingHandCursor);
    } else {
      control->unsetCursor();
    }
  }
  for (const std::string& name : window_.ButtonNames()) {
    // The tool buttons are found by prefix, so a name such as "tbButton(3)" matches and "tbShow"
    // does not.
    if (!name.starts_with("tbButton(")) continue;
    if (QWidget* button = window_.Control(name)) {
      if (pointer == 99) {
        button->setCursor(Qt::PointingHandCursor);
      } else {
        button->unsetCursor();
      }
    }
  }
}

void ShellDialogsWiring::SetDrawingPointer(int pointer) {
  if (window_.DrawWindow() == nullptr) return;
  // Here 2 gives the cross and 99 the hand; anything else, such as 0, sets the arrow outright
  // instead of falling back to the parent's cursor.
  window_.DrawWindow()->setCursor(pointer == 2    ? Qt::CrossCursor
                                  : pointer == 99 ? Qt::PointingHandCursor
                                                  : Qt::ArrowCursor);
}

}  // namespace marvane::tessmark::ui
