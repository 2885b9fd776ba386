#pragma once
// The main program's command line: an optional drawing to open, the development-mode word and the
// diagnostic word. A thumbnail picture named on the command line opens the drawing it shows.

#include <string>
#include <string_view>

namespace marvane::tessmark {

inline constexpr std::string_view kDevelopmentWord = "develOpment";  // exact case
inline constexpr std::string_view kDebugWord = "debug";              // any case

struct CommandLineRequest {
  bool development_mode = false;
  // "debug" stands anywhere in the text, in any case: failing helper calls add a diagnostic box.
  bool debug_boxes = false;
  // The drawing to open; empty: start a new drawing.
  std::string drawing;
  // Set when the name was a thumbnail's: the drawing's folder with its separator, which becomes
  // the drawing folder.
  std::string thumbnail_drawing_folder;
};

// Development mode: the word "develOpment" in exactly that case anywhere in the text.
bool IsDevelopmentMode(std::string_view command_line);

// The name of the drawing to open: quotes removed, the first "develOpment" removed, the word
// "debug" removed where it stands as a word of its own (so a folder named "Debug" in a path stays),
// blanks trimmed; a thumbnail name (".MVI" in any case) becomes its drawing: the ".Geo" file one
// folder up.
CommandLineRequest ParseCommandLine(std::string_view command_line);

// The extension of a name: from its last "." that stands before the last character; empty when
// there is none.
std::string NameExtension(std::string_view name);

}  // namespace marvane::tessmark
