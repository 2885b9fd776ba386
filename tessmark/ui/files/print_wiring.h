#pragma once
// File > Print and File > Printer Setup. Print asks for the printer in frmPrinters, confirms,
// then draws the main view on the page: the window's width mapped to the page's width, every
// element of a visible layer through the normal element drawing (chains and groups in their
// colours), and the shown toolpath after them. Escape during the elements ends the page with what
// was drawn. The view's scale, origin, size and background are put back on every way out.

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/files/print_layout.h"
#include "tessmark/ui/files/frm_printers.h"

class QPrinter;

namespace marvane::tessmark::ui {

class frmMain;
class ShownToolpathHost;

class PrintWiring {
 public:
  // Registers "mnuFPrint" and "mnuFPrinters".
  PrintWiring(frmMain& window, ShownToolpathHost* backplot, settings::RegistrySettings& registry);
  ~PrintWiring();

  void Print();
  void PrinterSetup();

  // The file a print to the PDF entry writes; nothing when the user cancels. A save dialog unless
  // replaced.
  std::function<std::optional<std::string>()> ChoosePdfFile;
  const PrinterChoice& Current() const { return current_; }

 private:
  // Draws the title and the elements on the printer's page; false when the page could not begin.
  bool PrintPage(QPrinter& printer, const PrintOptions& options, bool header);
  std::string ErrorTitle() const;

  frmMain& window_;
  ShownToolpathHost* backplot_;
  settings::RegistrySettings& registry_;
  PrinterChoice current_;
  std::unique_ptr<frmPrinters> printers_window_;
};

}  // namespace marvane::tessmark::ui
