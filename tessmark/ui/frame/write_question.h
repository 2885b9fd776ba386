#pragma once
// The read-only question of the main window, asked before a file the program writes is replaced:
// every wiring that hands a writer a write check gives it this one, so the user meets the same
// question whichever command writes.

#include <filesystem>
#include <functional>

#include "tessmark/drawing/number_text_helpers.h"

namespace marvane::tessmark::ui {

class frmMain;

// The question as a Yes/No box over the main window, with the text table's words.
class WindowWriteAsker : public WriteAccessAsker {
 public:
  explicit WindowWriteAsker(frmMain& window) : window_(window) {}
  bool AllowWriteAccess(const std::filesystem::path& path) override;
  void ProcessEventsOnce() override;

 private:
  frmMain& window_;
};

// The write check a writer's hooks take: true when the file may be replaced. A refusal raises the
// program's abort flag, so that a command writing several files stops at the first refused one.
// The window must outlive the check.
std::function<bool(const std::filesystem::path&)> WindowWriteCheck(frmMain& window);

}  // namespace marvane::tessmark::ui
