#pragma once
// What an accepted pocket operation does to files: its records are copied from the record file
// into the toolpath file (appended, or replacing it for the file's first operation), and the
// drawing is saved beside the toolpath under the toolpath's own job name. Neither step leaves a
// half-written file: the toolpath file is replaced whole, and a drawing that is replaced is kept
// as ".BAK" first.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace marvane::tessmark {

// Copies the record file's code and data lines into the toolpath file. `progress` is called every
// 10 pairs with the pair count. The reason on failure, the toolpath file then unchanged.
std::optional<std::string> CopyPocketRecords(const std::filesystem::path& record_file,
                                             const std::filesystem::path& toolpath_file,
                                             bool append,
                                             const std::function<void(int)>& progress = {});

// The drawing's name for a toolpath: the geometry folder, the toolpath file's own name and ".Geo".
std::filesystem::path PocketDrawingPath(const std::filesystem::path& geometry_folder,
                                        const std::filesystem::path& toolpath_file);

// Keeps an existing file as the same name with ".BAK" for its extension, replacing an older
// backup. The reason on failure; nothing when there was no file or the copy was made.
std::optional<std::string> KeepBackup(const std::filesystem::path& file);

}  // namespace marvane::tessmark
