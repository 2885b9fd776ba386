#pragma once
// The keyboard shortcuts of the drawing windows as data: a typed character code, after the
// letter table of a language file, gives what the key does. The window carries the actions out;
// a key whose command this program does not have answers in the prompt line like a menu entry.

#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

// What a key press does: the control it runs through the window's dispatch point, by the name
// a menu entry or button has, or one of the drawing window's own "DrawWindow." names.
struct DrawingKeyCommand {
  std::string_view control;
  // The key as the prompt line names it when its command is not available.
  std::string_view key_name;
  // A branch wait is stopped before the control runs (T, U and Ctrl+S).
  bool stops = false;
  // The request to a running backplot (A runs its control when no backplot runs).
  int backplot_key = 0;
};

// The drawing window's own names for the keys that run no menu entry or button.
struct DrawingKeyControls {
  static constexpr std::string_view kDeleteAll = "DrawWindow.DeleteAll";
  // Ctrl+A while Undo or Delete Chain/Group waits for its pick.
  static constexpr std::string_view kReleaseAllChains = "DrawWindow.ReleaseAllChains";
  static constexpr std::string_view kBitmapCapture = "DrawWindow.BitmapCapture";
  static constexpr std::string_view kMetafileCapture = "DrawWindow.MetafileCapture";
  static constexpr std::string_view kAnalysisLog = "DrawWindow.AnalysisLog";
  static constexpr std::string_view kPrint = "DrawWindow.Print";
  static constexpr std::string_view kRedrawAll = "DrawWindow.RedrawAll";
  static constexpr std::string_view kSave = "DrawWindow.Save";
  static constexpr std::string_view kOops = "DrawWindow.Oops";
  static constexpr std::string_view kBackplotKey = "DrawWindow.BackplotKey";
  static constexpr std::string_view kHandRoughKey = "DrawWindow.HandRoughKey";
  static constexpr std::string_view kRotate = "DrawWindow.Rotate";
  // The Delete button of the selection bar.
  static constexpr std::string_view kDeleteButton = "barSelect(5)";
};

// The code a typed character stands for: with a language file read, a letter found in the letter
// table (text 1098, compared in upper case) becomes 500 + its position from 1.
int TranslateDrawingKey(int code, bool language_file_read, std::string_view letter_table);

// What a key press of the drawing window does, by its (translated) character code; an empty
// control for a key that does nothing. Escape (27) is the window's own.
DrawingKeyCommand DrawingKeyPress(int code);
// Every control a key press can run, for the test that each one answers.
std::vector<DrawingKeyCommand> AllDrawingKeyCommands();

// What a key release does, by its virtual-key code: Insert is Oops, Delete the Delete button, and
// the answer letters answer the message window (6 yes, 7 no; 0 none).
struct DrawingKeyRelease {
  bool oops = false;
  bool delete_button = false;
  int message_answer = 0;
};
DrawingKeyRelease DrawingKeyUp(int virtual_key, std::string_view yes_letter);

// The prompt-line text of a menu entry, button or key whose command this program does not have.
std::string NotAvailableText(std::string_view caption);

}  // namespace marvane::tessmark
