#pragma once
// Connects the command engine to the main window: the drawing window's mouse and keys, the menu
// entries and buttons that start commands, the popup menu, the top-level menus that end a
// backplot first, the mouse-bounce timer, the coordinate read-out and the message boxes.

#include <QObject>
#include <QTimer>
#include <memory>

#include "tessmark/commands/delete_commands.h"
#include "tessmark/commands/zoom_window.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/geometry/construction_context.h"
#include "tessmark/geometry/window_selection.h"
#include "tessmark/ui/geometry/chain_wiring.h"

namespace marvane::tessmark {
struct DrawingFileContext;
}  // namespace marvane::tessmark

namespace marvane::tessmark::ui {

class frmMain;

class CommandEngineWiring : public QObject {
 public:
  CommandEngineWiring(frmMain& window, DeleteCommands& deleter);
  ~CommandEngineWiring() override;

  // The chain command and the Create Group windows work on these chains; their prompts, beeps
  // and highlights go to the main window, and the chain, group, export and duplicate menus run
  // on them.
  // With the drawing files the export leaves the drawing unnamed, so that Save asks for a name
  // rather than writing the drawing over the exported file.
  void ConnectChains(ChainContext& chains, DrawingFileContext* files = nullptr);
  ChainWiring* Chains() { return chain_wiring_.get(); }

  CommandEngine& Engine() { return engine_; }
  ZoomWindow& Zooms() { return zoom_window_; }
  QTimer& BounceTimer() { return bounce_timer_; }
  // Where constructions and chaining speak and draw: the main window.
  ConstructionView& View();

 protected:
  // A double click on the coordinate read-out flashes it and cancels the command.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectWindowLinks();
  void ConnectDrawingWindow();
  void ConnectTopMenus();
  void TakeOptions();

  frmMain& window_;
  std::unique_ptr<ConstructionView> construction_view_;
  std::unique_ptr<ChainPickSource> chain_picks_;
  GroupWindowState group_window_;
  ZoomWindow zoom_window_;
  CommandEngine engine_;
  QTimer bounce_timer_;
  std::unique_ptr<ChainWiring> chain_wiring_;
};

}  // namespace marvane::tessmark::ui
