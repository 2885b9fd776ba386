#pragma once
// Outside programs are started by path with a list of arguments: no shell runs and no command
// line is split, so a path with blanks or shell characters reaches the program as it is. A
// started program is known by its process id; asking it to close is the polite signal a window
// manager sends (SIGTERM), the stand-in for the Alt+F4 a Windows program is sent.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::platform {

struct ProgramStart {
  std::optional<std::int64_t> process_id;  // nothing when the program did not start
  std::string error;                       // why it did not, for the log
};

// Starts `program` in `working_folder` (the current folder when empty), with its window shown as
// usual. It runs on when this process ends; while this process runs it is held as a child, so its
// id stays its own until it has ended, and it is collected as soon as it ends (with an event loop
// running) so that no ended program lingers in the process table.
ProgramStart StartProgram(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::filesystem::path& working_folder = {});

// Sends the close request to a program StartProgram started that still runs; false otherwise
// (an ended program, any other process, or an id that could only name a process group), so a
// request can never reach a process that took over a reused id.
bool AskProgramToClose(std::int64_t process_id);

// True while a process with this id exists and has not ended.
bool IsProgramRunning(std::int64_t process_id);

// The message a failed start shows: "[" + program folder + separator + command text +
// `not_found_text`. The caller passes its text table's entry for "] not found".
std::string NotFoundMessage(std::string_view program_folder, std::string_view command_text,
                            std::string_view not_found_text = "] not found");

}  // namespace marvane::platform
