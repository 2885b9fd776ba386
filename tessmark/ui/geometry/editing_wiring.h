#pragma once
// Connects the editing commands to the main window: the editing and dimension clicks, Oops and
// Undelete of the selection bar and their keys, Ctrl+A that releases every chain, Ctrl+O that
// opens and closes the analysis log, the Xform, Mirror and Rotate Z windows of the Xform and Modify
// menus, and the Offset Chain window that the chain pick of Offset and Fillet Chain opens.

#include <QObject>
#include <memory>

#include "common/settings/registry_settings.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/editing_clicks.h"
#include "tessmark/geometry/transforms.h"

namespace marvane::tessmark::ui {

class frmMain;
class CommandEngineWiring;
class frmXform;
class frmMirror;
class frmRotate;
class frmOffset;
struct ValueDialogShared;

class EditingWiring : public QObject {
 public:
  // The windows keep their positions in the registry settings.
  EditingWiring(frmMain& window, CommandEngineWiring& engine, DeleteCommands& deletes,
                ChainContext& chains, settings::RegistrySettings& registry);
  ~EditingWiring() override;

  // The state the value dialogs share; the transform and offset windows made after it is given
  // behave as the other value dialogs do (keyboard, "?", focus rule).
  ValueDialogShared* SharedDialogs = nullptr;

  TransformContext& Transforms() { return transform_; }
  EditingClicks& Clicks() { return *clicks_; }

  // The windows, made at their first use.
  frmXform& XformWindow();
  frmMirror& MirrorWindow();
  frmRotate& RotateWindow();
  frmOffset& OffsetWindow();

  void ShowXform();
  void ShowMirror();
  void RotateZ();
  void OffsetChain(int chain_number, bool fillet);
  void Oops();
  void Undelete();
  void ToggleAnalysisLog();

 private:
  void ConnectTransforms();
  void ConnectSteps();
  void RegisterControls();
  void XformOk();
  std::string Text(int number) const;
  void Redraw();

  frmMain& window_;
  CommandEngineWiring& engine_;
  DeleteCommands& deletes_;
  ChainContext& chains_;
  settings::RegistrySettings& registry_;
  TransformContext transform_;
  std::unique_ptr<EditingClicks> clicks_;
  std::unique_ptr<frmXform> xform_;
  std::unique_ptr<frmMirror> mirror_;
  std::unique_ptr<frmRotate> rotate_;
  std::unique_ptr<frmOffset> offset_;
};

}  // namespace marvane::tessmark::ui
