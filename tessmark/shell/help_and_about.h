#pragma once
// The Help menu's plain side: which help file each entry opens and what a missing one says, the
// web-update program's argument, and the About box's twelve lines built from the drawing's
// counters and what the machine reports.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/drawing/text_table.h"

namespace marvane::tessmark {

struct HelpTextNumbers {
  static constexpr int kMissingSuffix = 39;  // " Help.chm is Missing"
  static constexpr int kHelpSuffix = 40;     // " Help.chm"
  static constexpr int kMissingFrom = 1057;  // "The Help file is Missing from ["
  static constexpr int kBrowserMissing = 1150;
  static constexpr int kAboutTitle = 203;
};

// One help entry's file, a name in the program folder, and the title of its "missing" message.
struct HelpFile {
  std::string file_name;
  std::string missing_title;
  // A tutorial's message, when its start fails, is titled with the file's full path.
  bool tutorial = false;
};

// "mnuHContents", "mnuHelpSpecial", "mnuHGeometryTutorial", "mnuHMachiningTutorial"; the style
// flag chooses the contents file's name.
HelpFile HelpFileOf(std::string_view entry, bool style, const TextTable& texts);
// The message a missing or unstartable help file gives.
std::string HelpMissingText(const TextTable& texts, std::string_view program_folder);

// The web-update program and its one argument: the download page, the version and the program.
inline constexpr std::string_view kWebUpdateProgram = "Browser.exe";
inline constexpr std::string_view kWebUpdatePage = "https://www.marvane.example/V5Downloads.html";
std::string WebUpdateArgument();
std::string BrowserMissingText(const TextTable& texts, std::string_view program_folder);

// What the About box reports; a value the machine does not give stays empty or 0.
struct AboutFacts {
  std::int32_t points = 0;
  std::int32_t lines = 0;
  std::int32_t circles = 0;
  std::int32_t stored_elements = 0;
  std::string ini_path;
  std::int64_t total_memory_mb = 0;
  std::int64_t free_memory_kb = 0;
  std::string processor_type;
  std::string processor_identifier;
  int screen_width = 0;
  int screen_height = 0;
  std::string system_name;
  std::string system_version;
  std::string system_build;
  double helper_version = 0;
};

// The twelve lines, in order.
std::vector<std::string> AboutLines(const TextTable& texts, const AboutFacts& facts);

}  // namespace marvane::tessmark
