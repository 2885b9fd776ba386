#pragma once
// Connects the construction clicks and the two generic value dialogs to the running program: the
// click engine's steps of the point, line and circle commands, the one-value and two-value
// dialogs every command asks through, the settings they keep their place in, the on-screen
// keyboard, the corner fillet through the chain offset and the hatch through the raster fill.

#include <QObject>
#include <memory>

#include "common/settings/registry_settings.h"
#include "tessmark/geometry/construction_clicks.h"
#include "tessmark/toolpath/offset_chain.h"
#include "tessmark/ui/geometry/value_dialogs.h"

namespace marvane::tessmark::ui {

class frmMain;
class CommandEngineWiring;

class ConstructionWiring : public QObject {
 public:
  ConstructionWiring(frmMain& window, CommandEngineWiring& engine,
                     settings::RegistrySettings& registry);
  ~ConstructionWiring() override;

  ConstructionClicks& Clicks() { return *clicks_; }
  ValueDialogShared& Shared() { return shared_; }
  // The dialogs as they stand; null before the first use and after the close box unloaded them.
  frmSingle* Single() const { return single_.get(); }
  frmDouble* Double() const { return double_.get(); }

  // The dialogs by their requests (the click engine's hooks).
  void ShowSingle(const ValueDialogRequest& request);
  void ShowDouble(const ValueDialogRequest& request);

 private:
  void ConnectLinks();
  void StartKeyboard();
  bool Hatch(double spacing, double angle);

  frmMain& window_;
  CommandEngine& engine_;
  settings::RegistrySettings& registry_;
  std::unique_ptr<ConstructionClicks> clicks_;
  ValueDialogShared shared_;
  std::unique_ptr<frmSingle> single_;
  std::unique_ptr<frmDouble> double_;
  OffsetContext offset_;
};

}  // namespace marvane::tessmark::ui
