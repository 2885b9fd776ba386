#pragma once
// Connects the thread milling dialog to the program: the machining bar's Thread Milling button
// opens it, a chain that is not one full circle is named in a message, and Ok fits the pitch,
// turns the chains for the side and direction and machines them in thread mode into the
// toolpath file; the pitch box shows what was typed again afterwards. Docked in the setup window,
// its buttons hide and bring back the setup window in place of the dialog.

#include <array>
#include <memory>
#include <string>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark::ui {

class frmMain;
class frmThreadMill;
class MachiningWiring;
class ToolpathFileWiring;

class ThreadDialogWiring {
 public:
  ThreadDialogWiring(frmMain& window, MachiningWiring& machining,
                     ToolpathFileWiring& toolpath_files, settings::RegistrySettings& registry);
  ThreadDialogWiring(const ThreadDialogWiring&) = delete;
  ThreadDialogWiring& operator=(const ThreadDialogWiring&) = delete;
  ~ThreadDialogWiring();

  frmThreadMill& Dialog();
  void Open();
  void Show();
  void SetPickedHome(const std::array<std::string, 3>& home);
  // Readies the panel that the setup window has just docked.
  void ActivateDocked();

 private:
  void Ok();
  void Message(const std::string& text, const std::string& title, bool warning);

  frmMain& window_;
  MachiningWiring& machining_;
  ToolpathFileWiring& toolpath_files_;
  settings::RegistrySettings& registry_;
  std::unique_ptr<frmThreadMill> dialog_;
};

}  // namespace marvane::tessmark::ui
