#pragma once
// Connects the set-up windows to the main window: Screen > Rotate (view rotation; the pop-up
// Rotate reaches it through the command engine), the layer button and the Layer button of the tool
// panel (layers), Screen > Colour's Geometry entry and a double-click on the colour bar (colour
// selector), the special colour entries (the system colour dialog), Dimension > Select Font (text
// style), User > Login (user profiles) and Help > Settings (settings dialog). It also gives every
// button of the main window's bars its picture.

#include <QColor>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark {
class DeleteCommands;
}

namespace marvane::tessmark::ui {

class frmMain;
class frmSpin;
class frmLayer;
class frmColour;
class frmFonts;
class frmLogin;
class frmOptions;

class ShellDialogsWiring : public QObject {
 public:
  ShellDialogsWiring(frmMain& window, settings::RegistrySettings& registry, DeleteCommands& deletes,
                     std::int32_t speed_figure);
  ~ShellDialogsWiring() override;

  // The system colour dialog on a colour; nothing when cancelled. Tests answer in its place.
  std::function<std::optional<QColor>(const QColor& current, const QString& title)> ChooseColour;
  // The folder picker of the Settings dialog; empty when cancelled.
  std::function<std::string(const std::string& start, const QString& caption)> ChooseFolder;
  // The backplot animation timer (milliseconds) that a new draw delay sets.
  std::function<void(double milliseconds)> SetTimer;
  // The tag height the toolpaths use from now on.
  std::function<void(double height)> SetTagHeight;

  frmSpin& SpinWindow();
  frmLayer& LayerWindow();
  frmColour& ColourWindow();
  frmFonts& FontWindow();
  frmLogin& LoginWindow();
  // The Settings dialog while it is open; null otherwise.
  frmOptions* SettingsWindow() const { return settings_; }

  void OpenSettings(bool new_user);
  // The pointer (0 default, 99 the graphic pointer) on the main controls.
  void SetControlPointers(int pointer);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Register();
  void OpenLayers();
  void ChooseGeometryColour();
  void ChooseSpecialColour(int code);
  void ChooseBackground();
  void SetDrawingPointer(int pointer);
  bool Busy() const;

  frmMain& window_;
  settings::RegistrySettings& registry_;
  DeleteCommands& deletes_;
  std::int32_t speed_figure_;
  std::unique_ptr<frmSpin> spin_;
  std::unique_ptr<frmColour> colour_;
  std::unique_ptr<frmLayer> layer_;
  std::unique_ptr<frmFonts> fonts_;
  std::unique_ptr<frmLogin> login_;
  frmOptions* settings_ = nullptr;
};

}  // namespace marvane::tessmark::ui
