#pragma once
// Connects the Modify/Arrange Toolpath and Auto Layout windows to the main window: function
// button 0 opens the arrange window over the current toolpath file (unless the program is busy),
// New Tool Path's "No" opens it over the file being continued, the rows' include flags steer the
// backplot, and function button 1 opens the layout window. The outside toolpath editor is started
// from here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/settings/registry_settings.h"
#include "tessmark/toolpath/arrange_operations.h"
#include "tessmark/ui/toolpath/frm_layout.h"

namespace marvane::tessmark::ui {

class frmMain;
class frmScroll;
class frmLayout;
class ToolpathFileWiring;
class BackplotWiring;

inline constexpr const char* kArrangeButton = "tbFunctionButton(0)";
inline constexpr const char* kLayoutButton = "tbFunctionButton(1)";
inline constexpr std::string_view kEditorProgram = "Tessedit.exe";
inline constexpr std::string_view kEditorSwitch = "/Marvane V5";

class ArrangeWiring {
 public:
  ArrangeWiring(frmMain& window, ToolpathFileWiring& files, BackplotWiring& backplot,
                settings::RegistrySettings registry);
  ArrangeWiring(const ArrangeWiring&) = delete;
  ArrangeWiring& operator=(const ArrangeWiring&) = delete;
  ~ArrangeWiring();

  // The arrange window, shown modally; the tool of the file's last operation as it reports it.
  std::optional<double> ShowArrange();
  void ShowLayout();

  // The windows once made (nothing before).
  frmScroll* ArrangeWindow() const { return arrange_.get(); }
  frmLayout* LayoutWindow() const { return layout_.get(); }
  std::vector<OperationRow>& Rows() { return rows_; }

  // Starts the outside editor with its arguments; by default the program from the program
  // folder. Seam for tests.
  std::function<void(const std::string& program_folder, const std::vector<std::string>& arguments)>
      StartEditor;

 private:
  frmScroll& Arrange();
  frmLayout& Layout();
  void RunEditor(const std::string& path);
  QString Text(int number, const char* fallback) const;

  frmMain& window_;
  ToolpathFileWiring& files_;
  settings::RegistrySettings registry_;
  std::vector<OperationRow> rows_;
  LayoutWindowState layout_state_;
  std::optional<std::int64_t> editor_process_;
  std::unique_ptr<frmScroll> arrange_;
  std::unique_ptr<frmLayout> layout_;
};

}  // namespace marvane::tessmark::ui
