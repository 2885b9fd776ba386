#pragma once
// Connects the toolpath file selection and the acceptance of operations to the main window: the
// selection state kept for the program's lifetime, its name windows, the drawing copy written
// through the window's drawing writer, the Tool Path button, and the acceptance's questions,
// status line, chain release and the poke to the post processor.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/toolpath/machining_acceptance.h"
#include "tessmark/toolpath/operation_params.h"
#include "tessmark/toolpath/toolpath_acceptance.h"
#include "tessmark/toolpath/toolpath_file_selection.h"

namespace marvane::tessmark::ui {

class frmMain;
class DrawingFileWiring;

// The post processor's link: application, topic and item.
inline constexpr std::string_view kPostApplication = "Marvane V5 Post";
inline constexpr std::string_view kPostTopic = "Status";
inline constexpr std::string_view kPostItem = "DataIn";

class ToolpathFileWiring {
 public:
  ToolpathFileWiring(frmMain& window, DrawingFileWiring& files,
                     settings::RegistrySettings registry);
  ToolpathFileWiring(const ToolpathFileWiring&) = delete;
  ToolpathFileWiring& operator=(const ToolpathFileWiring&) = delete;
  ~ToolpathFileWiring();

  ToolpathSelectionState& State() { return state_; }
  ToolpathSelection& Selection();
  // The selection's settings taken from the session again (folders, options, the drawing).
  void RefreshSettings();

  // The change-path button of a machining dialog: a new toolpath file is asked for; true when
  // one was chosen.
  bool ChangeToolpath();
  // Before a machining dialog opens: true when a toolpath file is ready for it.
  bool EnsureToolpathFile();
  // The engine's tool memory that a choice sets; the machining side points these at its own.
  double* LastWrittenTool = nullptr;
  double* PreviousToolNumber = nullptr;

  // The acceptance of the operation waiting in the temp folder's record file, into the current
  // toolpath file.
  AcceptanceResult Accept(OperationParams& params, MachiningContext& context,
                          EngineOutcome& outcome);
  // The same acceptance as the machining driver reaches it (ConnectAcceptance): the window's
  // questions, the current toolpath file, the chain slots and the settings.
  AcceptanceLink Link();

  // Seams of windows built elsewhere. The Modify/Arrange window over an existing file: the last
  // tool it reports, nothing when it is not available (the default). The caption of the
  // machining dialogs: by default the prompt line shows it. The picture dialog: whether it can be
  // made. The poke: by default the post processor's local socket.
  std::function<std::optional<double>(const std::string& path)> ArrangeWindow;
  // Every operation of the arrange list included again (a file chosen to be replaced).
  std::function<void()> IncludeAllOperations;
  std::function<void(const std::string& caption)> CaptionChanged;
  std::function<bool()> PictureDialogAvailable;
  std::function<void(const std::string& text)> Poke;

 private:
  class SelectionShell;
  class AcceptShell;
  frmMain& window_;
  DrawingFileWiring& files_;
  settings::RegistrySettings registry_;
  ToolpathSelectionState state_;
  // The toolpath folder the settings named at the last refresh.
  std::string settings_toolpath_folder_;
  std::unique_ptr<SelectionShell> selection_shell_;
  std::unique_ptr<ToolpathSelection> selection_;
  std::unique_ptr<AcceptShell> accept_shell_;
};

}  // namespace marvane::tessmark::ui
