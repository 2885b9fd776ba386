/*
 * Builds the new toolpath content in memory and writes it in a single replacement at the end, so a
 * failed read returns before the toolpath file is touched. The backup and drawing name helpers
 * work independently of that copy.
 */
#include "tessmark/machining/pocket_acceptance.h"

#include <system_error>

#include "platform/file_io.h"
#include "tessmark/toolpath/toolpath_acceptance.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

std::optional<std::string> CopyPocketRecords(const fs::path& record_file,
                                             const fs::path& toolpath_file, bool append,
                                             const std::function<void(int)>& progress) {
  std::string records;
  if (auto failure = platform::ReadWholeFile(record_file, records)) return failure;
  const std::optional<std::vector<std::string>> lines = RecordFileLines(records);
  if (!lines) return "Input past end of file";
  std::string content;
  std::error_code error;
  // Appending to a missing file is no error: the content simply starts empty.
  if (append && fs::exists(toolpath_file, error)) {
    if (auto failure = platform::ReadWholeFile(toolpath_file, content)) return failure;
    // Keeps the first copied code from joining an unfinished last line.
    EndWithLineBreak(content);
  }
  int pairs = 0;
  // Takes lines in twos; a last line without a partner is not copied, so five lines give two
  // pairs.
  for (std::size_t i = 0; i + 1 < lines->size(); i += 2) {
    content += (*lines)[i];
    content += "\r\n";
    content += (*lines)[i + 1];
    content += "\r\n";
    if (++pairs % 10 == 0 && progress) progress(pairs);
  }
  return platform::ReplaceFile(toolpath_file, content);
}

fs::path PocketDrawingPath(const fs::path& geometry_folder, const fs::path& toolpath_file) {
  // Only the last extension is dropped: "a.b.nc" gives "a.b.Geo".
  return geometry_folder / (toolpath_file.stem().string() + ".Geo");
}

std::optional<std::string> KeepBackup(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  fs::path backup = file;
  backup.replace_extension(".BAK");
  std::string bytes;
  if (auto failure = platform::ReadWholeFile(file, bytes)) return failure;
  return platform::ReplaceFile(backup, bytes);
}

}  // namespace marvane::tessmark
