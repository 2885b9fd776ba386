#pragma once
// Closing the main program: the save question, the tool and window settings written back, the
// outside programs this program started asked to close, and the scratch files removed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/registry_settings.h"
#include "tessmark/drawing/unset_hooks.h"

namespace marvane::tessmark {

struct ShutdownTextNumbers {
  static constexpr int kSaveChanges = 857;
  static constexpr int kExit = 440;
};

enum class SaveAnswer { kYes, kNo, kCancel };

// The drawing file side of the save question.
class ShutdownDrawing {
 public:
  virtual ~ShutdownDrawing() = default;
  virtual bool Changed() const = 0;
  // Yes, No or Cancel to the question.
  virtual SaveAnswer Ask(const std::string& text, const std::string& title) = 0;
  // File > Save; a failed or cancelled save leaves the drawing changed.
  virtual void Save() = 0;
};

// The outside programs held by process id in the nine program slots. Only children this program
// started are listed; one that has ended is never signalled.
class OutsideProgramTable {
 public:
  static constexpr int kSlots = 9;
  virtual ~OutsideProgramTable() = default;
  // The process id started from the slot and still owned by this program; 0 when none.
  virtual std::int64_t StartedProcess(int slot) const = 0;
  virtual bool IsRunning(std::int64_t process_id) const = 0;
  // Asks the program to close; false when it could not be asked.
  virtual bool AskToClose(std::int64_t process_id) = 0;
};

// The scratch files of the temp folder made while this program ran.
class ScratchFiles {
 public:
  void Record(const std::filesystem::path& file) { files_.push_back(file); }
  const std::vector<std::filesystem::path>& Files() const { return files_; }

 private:
  std::vector<std::filesystem::path> files_;
};

// Records the chain temp files of the temp folder ("*.CM$" and the deleted chain's copy
// "LastCh.M$$"). The load step deletes every leftover chain file, so each one found was written
// by this run.
void RecordChainScratchFiles(ScratchFiles& scratch, const std::filesystem::path& temp_folder);

// What shutdown writes back.
struct ShutdownValues {
  int DrawToolInUse = 1;
  std::string MillToolInUse;
  std::string Feedrate;
  std::string Spindle;
  std::string Diameter;
  std::string ZFeedrate;
  double Grid = 0;
  int WindowState = 0;  // 0 normal, 1 minimised, 2 maximised
  int Top = 0;
  int Left = 0;
  int Width = 0;
  int Height = 0;
};

struct ShutdownHooks {
  ShutdownDrawing* Drawing = nullptr;
  settings::RegistrySettings* Registry = nullptr;
  OutsideProgramTable* Programs = nullptr;
  const ScratchFiles* Scratch = nullptr;
  std::filesystem::path TempFolder;
  // Lets pending events run for a number of seconds (0: once).
  std::function<void(double seconds)> YieldEvents;
  std::function<std::string(int number)> Text;
  bool DevelopmentMode = false;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("ShutdownHooks")
        .Check("Drawing", Drawing)
        .Check("Registry", Registry)
        .Check("Programs", Programs)
        .Check("Scratch", Scratch)
        .Check("YieldEvents", YieldEvents)
        .Check("Text", Text)
        .Names();
  }
};
static_assert(sizeof(ShutdownHooks) == HookStructSize(2, 5) + sizeof(std::filesystem::path),
              "list a new hook in UnsetHooks");

// False when the user cancelled at the save question: the program goes on.
bool AskToSaveBeforeClosing(ShutdownHooks& steps);
void WriteBackSettings(settings::RegistrySettings& registry, const ShutdownValues& values);
// Returns the ids asked to close.
std::vector<std::int64_t> CloseOutsidePrograms(OutsideProgramTable& programs,
                                               const std::function<void(double)>& yield);
// Returns the files deleted.
std::vector<std::filesystem::path> DeleteScratchFiles(const std::filesystem::path& temp_folder,
                                                      const ScratchFiles* made);
// The whole order; false when the user cancelled.
bool RunShutdown(ShutdownHooks& steps, const ShutdownValues& values);

}  // namespace marvane::tessmark
