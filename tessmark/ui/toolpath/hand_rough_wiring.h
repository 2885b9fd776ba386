#pragma once
// Connects hand roughing to the main window: the hand-rough dialog starts the drawing with the
// tool panel's diameter and its grid, the command engine hands it the drawing window's mouse, the
// drawing window's "B" key takes a line back, and the end of the hand-rough command (a right
// click, Escape) joins the drawn lines into a chain and tells the dialog.

#include <QObject>
#include <QTimer>
#include <functional>

#include "tessmark/toolpath/hand_path.h"

namespace marvane::tessmark {
class CommandEngine;
struct ChainContext;
}  // namespace marvane::tessmark

namespace marvane::tessmark::ui {

class frmMain;

class HandRoughWiring : public QObject {
 public:
  HandRoughWiring(frmMain& window, CommandEngine& engine, ChainContext& chains);
  HandRoughWiring(const HandRoughWiring&) = delete;
  HandRoughWiring& operator=(const HandRoughWiring&) = delete;
  ~HandRoughWiring() override;

  // Starts the drawing with the tool panel's diameter; false when the tool cannot be shown.
  bool Start(const HandGrid& grid = {});
  // Starts the drawing with a tool of this diameter (the one the one-value dialog was given).
  bool StartWith(double diameter, const HandGrid& grid = {});
  // The drawing has ended, its lines chained.
  std::function<void()> Ended;
  HandPath& Path() { return path_; }

 private:
  void MakeChain(std::int32_t first, std::int32_t last);
  double PanelDiameter() const;

  frmMain& window_;
  CommandEngine& engine_;
  ChainContext& chains_;
  HandPath path_;
  // While the drawing runs, notices that the window ended the hand-rough command.
  QTimer watch_;
};

}  // namespace marvane::tessmark::ui
