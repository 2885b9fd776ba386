#pragma once
// Connects the delete and undelete commands, the question window and the shutdown to the main
// window: the UnDelete menus go through its dispatch point, and its close request runs the
// shutdown, which can keep the program running.

#include <QObject>
#include <functional>
#include <memory>

#include "common/settings/registry_settings.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/shell/shutdown.h"
#include "tessmark/ui/frame/frm_message.h"

namespace marvane::tessmark::ui {

class frmMain;

// The program slots of the outside programs. The launcher fills in the ids of the children it
// started; only those are ever asked to close.
class ProcessSlotTable : public OutsideProgramTable {
 public:
  std::int64_t StartedProcess(int slot) const override;
  bool IsRunning(std::int64_t process_id) const override;
  bool AskToClose(std::int64_t process_id) override;
  void SetStarted(int slot, std::int64_t process_id);

 private:
  std::array<std::int64_t, kSlots> ids_{};
};

class EditAndCloseWiring : public QObject, private ShutdownDrawing {
 public:
  EditAndCloseWiring(frmMain& window, settings::RegistrySettings registry);
  ~EditAndCloseWiring() override;

  DeleteCommands& Deletes() { return deletes_; }
  frmMessage& Message() { return *message_; }
  ProcessSlotTable& Programs() { return programs_; }
  ScratchFiles& Scratch() { return scratch_; }
  // File > Save. Without it a save cannot run and the drawing stays changed, so the question
  // comes back.
  std::function<void()> SaveDrawing;
  // Answers the save question instead of asking (tests and scripted runs).
  std::function<SaveAnswer(const std::string& text, const std::string& title)> AskOverride;
  // The load step has read the tool values and the window geometry. A shutdown before it (a helper
  // too old) writes nothing back: the defaults would replace what the user stored.
  bool SettingsLoaded = true;

  // The shutdown as the close request runs it. The chain temp files written while the program
  // ran are recorded as scratch files first: nothing outside the program reads them.
  ShutdownHooks Steps();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Changed() const override;
  SaveAnswer Ask(const std::string& text, const std::string& title) override;
  void Save() override;
  ShutdownValues CurrentValues() const;

  frmMain& window_;
  settings::RegistrySettings registry_;
  DeleteCommands deletes_;
  std::unique_ptr<frmMessage> message_;
  ProcessSlotTable programs_;
  ScratchFiles scratch_;
  bool closing_ = false;
};

}  // namespace marvane::tessmark::ui
