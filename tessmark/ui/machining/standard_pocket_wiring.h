#pragma once
// Connects the standard pockets dialog to the program: the machining bar's Standard Pockets
// button and the pocket dialog's own button open it; Ok runs the generator of the page shown into
// the record file, writes "SHAPE.MVN" beside it, plots the records into the drawing window, hands
// them to the toolpath writer for acceptance (which imports the outline on acceptance), and, with
// Create and Include Geometry, saves the drawing under the job's name with a ".BAK" of the drawing
// it replaces.

#include <array>
#include <memory>
#include <string>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark::ui {

class frmMain;
class frmPocket;
class MachiningWiring;
class ToolpathFileWiring;

class StandardPocketWiring {
 public:
  StandardPocketWiring(frmMain& window, MachiningWiring& machining,
                       ToolpathFileWiring& toolpath_files, settings::RegistrySettings& registry);
  StandardPocketWiring(const StandardPocketWiring&) = delete;
  StandardPocketWiring& operator=(const StandardPocketWiring&) = delete;
  ~StandardPocketWiring();

  frmPocket& Dialog();
  void Open();
  void Show();
  void SetPickedHome(const std::array<std::string, 3>& home);

 private:
  void Ok();
  void ChooseActiveAfter();
  void SaveDrawing();

  frmMain& window_;
  MachiningWiring& machining_;
  ToolpathFileWiring& toolpath_files_;
  settings::RegistrySettings& registry_;
  std::unique_ptr<frmPocket> dialog_;
};

}  // namespace marvane::tessmark::ui
