#pragma once
// The outside programs of the main program's program folder and how it starts them: the nine
// program slots, each program's name and arguments, `RunExternal` (start a program, or leave a
// running child of ours be and bring it forward where the desktop allows), and what the DataIn
// link accepts from the programs that answer through it.
//
// A program is always started by its path with a list of arguments and never through a shell,
// so a path with blanks or slashes stays one argument. Only children this program started and
// that still run are ever raised or asked to close: an id a program held once may belong to
// another program by now.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

struct ProgramSlots {
  static constexpr int kCount = 9;
  static constexpr int kShapebook = 1;
  static constexpr int kShapeInterpreter = 2;
  static constexpr int kPointsProgram = 4;
  static constexpr int kToolpathEditor = 5;
  static constexpr int kTerminal = 6;
  static constexpr int kNotePad = 7;
  static constexpr int kPostProcessor = 8;
};

struct OutsideTextNumbers {
  static constexpr int kNotFound = 1094;  // "] not found"
};

// A program of the program folder by its Windows file name, with its arguments.
struct ProgramCommand {
  std::string program;
  std::vector<std::string> arguments;
  // The command as the user reads it in the "not found" message.
  std::string Text() const;
};

ProgramCommand ShapebookCommand();                                       // slot 1
ProgramCommand ShapeInterpreterCommand();                                // slot 2, File > Macro
ProgramCommand PointsProgramCommand();                                   // slot 4, Along Chain
ProgramCommand ToolpathEditorCommand(const std::string& toolpath_file);  // slot 5
ProgramCommand TerminalCommand();                                        // slot 6
ProgramCommand NotePadCommand();                                         // slot 7
// Slot 8: "Tesspost.exe" in the setup style; otherwise "Tesspost2.exe" when the current folder
// holds it, else "Tesspost.exe".
ProgramCommand PostProcessorCommand(bool style, bool second_post_present);

// Slots 6 to 8 are opened as documents are: a failed start says nothing, and the programs stay
// running when this program ends. The others are this program's own children.
bool IsOpenedSlot(int slot);

// What RunExternal needs of the desktop.
class ProgramDesk {
 public:
  virtual ~ProgramDesk() = default;
  // The program file in the program folder; nothing when it is not there.
  virtual std::optional<std::filesystem::path> Find(const std::string& windows_name) = 0;
  // Starts the program in the current folder; its process id, nothing when it did not start.
  virtual std::optional<std::int64_t> Start(const std::filesystem::path& program,
                                            const std::vector<std::string>& arguments) = 0;
  // True while a child of ours with this id runs.
  virtual bool IsRunning(std::int64_t process_id) = 0;
  // Brings the child's window forward where the desktop allows it; nothing happens otherwise.
  virtual void Raise(std::int64_t process_id) = 0;
  // Asks a child of ours to close.
  virtual bool AskToClose(std::int64_t process_id) = 0;
  // The "not found" message box, with an OK button only.
  virtual void ShowNotFound(const std::string& text) = 0;
  // The prompt line cleared and the pick step set to 0.
  virtual void ClearPrompt() = 0;
  // A direct start's child recorded for the shutdown, which asks it to close.
  virtual void Started(int slot, std::int64_t process_id) = 0;
};

// The nine slots and RunExternal.
class OutsidePrograms {
 public:
  OutsidePrograms(ProgramDesk& desk, std::string program_folder, std::string not_found_text)
      : desk_(desk),
        program_folder_(std::move(program_folder)),
        not_found_text_(std::move(not_found_text)) {}

  enum class Outcome { kStarted, kAlreadyRunning, kNotFound, kFailedQuietly };
  // Starts the program of the slot, or brings its running instance forward.
  Outcome RunExternal(const ProgramCommand& command, int slot);
  // The process id in the slot; 0 when none.
  std::int64_t Slot(int slot) const;
  // "LoadShape": Shapebook, when it runs as our child, is asked to close; slots 1 and 2 are
  // emptied.
  void CloseShapePrograms();

 private:
  ProgramDesk& desk_;
  std::string program_folder_;
  std::string not_found_text_;
  std::array<std::int64_t, ProgramSlots::kCount> slots_{};
};

// The DataIn link: a command word, a "|", and anything after it, which does not matter.
enum class DataInKind {
  kFocusOnly,  // no "|": only the focus moves to the drawing
  kLoadShape,
  kEnd,
  kRefused,  // any other word: ignored and logged
};
struct DataInCommand {
  DataInKind kind = DataInKind::kFocusOnly;
  std::string word;
};
inline constexpr std::string_view kDataInItem = "DataIn";
// The link's application and topic.
inline constexpr std::string_view kDataInApplication = "Marvane V5";
inline constexpr std::string_view kDataInTopic = "Status";
// The command words are taken as they stand: exactly "LoadShape" or "End" before the first "|".
DataInCommand ReadDataIn(std::string_view text);
// The line the message line shows for a poke that was not taken.
std::string RefusedPokeText(std::string_view item, std::string_view word);

// The on-screen keyboard: mode 1 the configured program (a path, or a name looked up on the
// search path), mode 2 the system's keyboard "OSK.exe", other modes none.
std::optional<std::string> KeyboardProgram(int mode, const std::string& configured_path);

}  // namespace marvane::tessmark
