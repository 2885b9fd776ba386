#include "platform/qt/process_launcher.h"

#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace marvane::platform {
namespace fs = std::filesystem;

namespace {

QString NativeName(const fs::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// An id that kill() would read as a process group, or as every process, is never signalled.
bool IsSingleProcessId(std::int64_t process_id) {
  return process_id > 0 && process_id <= std::int64_t{0x7FFFFFFF};
}

// A process that has ended but was not yet collected by its parent still has an id; it no longer
// runs.
bool IsZombie(std::int64_t process_id) {
  std::ifstream stat("/proc/" + std::to_string(process_id) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');  // the program name may hold blanks and brackets
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace

ProgramStart StartProgram(const fs::path& program, const std::vector<std::string>& arguments,
                          const fs::path& working_folder) {
  ProgramStart result;
  std::error_code ec;
  if (!fs::is_regular_file(program, ec)) {
    result.error = "[" + program.string() + "] not found";
    return result;
  }
  if (::access(program.c_str(), X_OK) != 0) {
    result.error = "[" + program.string() + "] cannot be run";
    return result;
  }
  if (!working_folder.empty() && !fs::is_directory(working_folder, ec)) {
    result.error = "working folder [" + working_folder.string() + "] not found";
    return result;
  }

  QStringList args;
  args.reserve(static_cast<qsizetype>(arguments.size()));
  for (const std::string& argument : arguments) args << QString::fromStdString(argument);

  QProcess process;
  process.setProgram(NativeName(program));
  process.setArguments(args);
  if (!working_folder.empty()) process.setWorkingDirectory(NativeName(working_folder));
  qint64 pid = 0;
  if (!process.startDetached(&pid) || pid <= 0) {
    result.error = "[" + program.string() + "] could not be started";
    return result;
  }
  result.process_id = pid;
  return result;
}

bool AskProgramToClose(std::int64_t process_id) {
  if (!IsSingleProcessId(process_id) || process_id == ::getpid()) return false;
  return ::kill(static_cast<pid_t>(process_id), SIGTERM) == 0;
}

bool IsProgramRunning(std::int64_t process_id) {
  if (!IsSingleProcessId(process_id)) return false;
  if (::kill(static_cast<pid_t>(process_id), 0) != 0 && errno != EPERM) return false;
  return !IsZombie(process_id);
}

std::string NotFoundMessage(std::string_view program_folder, std::string_view command_text,
                            std::string_view not_found_text) {
  std::string message = "[";
  message += program_folder;
  if (message.back() != '/') message += '/';
  message += command_text;
  message += not_found_text;
  return message;
}

}  // namespace marvane::platform
