#pragma once
// What the program settles before its window opens: whether the helper library will do, which
// folder it works in, which language file it reads, and what its command line asks for.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/registry_access.h"

namespace marvane::shapebook {

inline constexpr std::string_view kProgramTitle = "Marvane V5";

// The outcome of the helper library check: nothing to show, or a message after which the program
// ends (shown with the error icon and the title kProgramTitle).
struct HelperCheck {
  bool usable = true;
  std::string message;
};

// Gives the library's version, or nothing when it cannot be called.
using HelperVersionSource = std::function<std::optional<double>()>;

// The version is rounded to two places and must be at least 1.16. Without a source the
// program's own helper routines are asked.
HelperCheck CheckHelperVersion(const HelperVersionSource& version = {});

struct ShapebookFolders {
  std::filesystem::path program_folder;
  // Where the script is written, and the current folder while the program runs: the folder the
  // machine registry names for the settings, else the program folder.
  std::filesystem::path work_folder;
  std::string ini_base_name;  // "Marvane V5", or "Marvane V5-USA" when only that file exists
  // Where the language file was looked for, and the file found there (in any letter case).
  std::filesystem::path language_file_wanted;
  std::optional<std::filesystem::path> language_file;
};

ShapebookFolders LocateShapebookFolders(const std::filesystem::path& program_folder,
                                        const settings::RegistryKeyLister& machine_registry);

// Makes the work folder current; false (the current folder unchanged) when that failed.
bool EnterWorkFolder(const ShapebookFolders& folders);

// The two captions of the layer choice: "XY"/"UV" when the command line holds "wir5" (exact
// case), else "Outside"/"Inside" when it holds "bur5", else "0"/"1".
struct LayerCaptions {
  std::string first;
  std::string second;
};
LayerCaptions LayerCaptionsFor(std::string_view command_line);

// The variant word passed on to the shape interpreter: "wir5", "bur5" or "mil5", tested in that
// order, or empty when the command line holds none. Nothing else of the command line is passed.
std::string VariantWordFor(std::string_view command_line);

// The program's arguments joined by blanks, as one command line text.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// How the outside shape interpreter is started: its file in the program folder (found without
// regard to case; the expected path when it is not there) and the argument list.
inline constexpr std::string_view kInterpreterName = "Kestrane.exe";
struct InterpreterCommand {
  std::filesystem::path program;
  bool found = false;
  std::vector<std::string> arguments;  // the variant word when there is one, then ";" + script
};
InterpreterCommand InterpreterCommandFor(const std::filesystem::path& program_folder,
                                         std::string_view variant_word,
                                         std::string_view script_file_name);

}  // namespace marvane::shapebook
