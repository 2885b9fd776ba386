#include "shapebook/startup.h"

#include <system_error>

#include "common/settings/settings_paths.h"
#include "platform/helper_routines.h"
#include "platform/program_names.h"
#include "platform/windows_paths.h"

namespace marvane::shapebook {
namespace {

constexpr double kLowestHelperVersion = 1.16;
constexpr std::string_view kLanguageExtension = ".RC";

}  // namespace

HelperCheck CheckHelperVersion(const HelperVersionSource& version) {
  const std::optional<double> reported =
      version ? version() : std::optional<double>(platform::PBABOUT());
  if (!reported) return HelperCheck{false, "Program Access Error in DLL"};
  if (platform::PBROUND(*reported, 2) < kLowestHelperVersion) {
    return HelperCheck{false, "DLL Update to 1.16 required"};
  }
  return HelperCheck{};
}

ShapebookFolders LocateShapebookFolders(const std::filesystem::path& program_folder,
                                        const settings::RegistryKeyLister& machine_registry) {
  settings::SettingsPaths paths;
  paths.program_folder = program_folder.string();
  settings::LocateIniFiles(paths, machine_registry, settings::kShapebookRegistryListing);

  ShapebookFolders folders;
  folders.program_folder = program_folder;
  folders.work_folder =
      paths.ini_folder.empty() ? program_folder : std::filesystem::path(paths.ini_folder);
  folders.ini_base_name = paths.ini_base_name;
  const std::filesystem::path language_folder = paths.language_folder.empty()
                                                    ? folders.work_folder
                                                    : std::filesystem::path(paths.language_folder);
  folders.language_file_wanted =
      language_folder / (folders.ini_base_name + std::string(kLanguageExtension));
  folders.language_file = platform::FindIgnoringCase(folders.language_file_wanted);
  return folders;
}

bool EnterWorkFolder(const ShapebookFolders& folders) {
  std::error_code ec;
  std::filesystem::current_path(folders.work_folder, ec);
  return !ec;
}

LayerCaptions LayerCaptionsFor(std::string_view command_line) {
  if (command_line.find("wir5") != std::string_view::npos) return {"XY", "UV"};
  if (command_line.find("bur5") != std::string_view::npos) return {"Outside", "Inside"};
  return {"0", "1"};
}

std::string VariantWordFor(std::string_view command_line) {
  for (const std::string_view word : {"wir5", "bur5", "mil5"}) {
    if (command_line.find(word) != std::string_view::npos) return std::string(word);
  }
  return {};
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const auto& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

InterpreterCommand InterpreterCommandFor(const std::filesystem::path& program_folder,
                                         std::string_view variant_word,
                                         std::string_view script_file_name) {
  InterpreterCommand command;
  if (const auto found = platform::FindProgram(program_folder, kInterpreterName)) {
    command.program = *found;
    command.found = true;
  } else {
    command.program = program_folder / platform::NativeProgramName(kInterpreterName);
  }
  if (!variant_word.empty()) command.arguments.emplace_back(variant_word);
  command.arguments.push_back(";" + std::string(script_file_name));
  return command;
}

}  // namespace marvane::shapebook
