#pragma once
// The geometry file manager's rules without its window: the jobs (drawings) of the geometry
// folder with their date and time, the names a job may have, and renaming or deleting a job
// together with its thumbnail and toolpath file.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace marvane::tessmark {

struct JobItem {
  std::string Name;  // the drawing's name without ".Geo"; an ".mvn" drawing keeps its extension
  std::string Date;  // "dd/mm/yyyy " (with the blank)
  std::string Time;  // "hh:mm"
};

// The date and time texts of a moment in local time.
JobItem DateTimeTexts(std::time_t when);

// The ".Geo" drawings of the folder by their names without ".Geo", and its ".mvn" drawings by
// their whole file names, each with its modification date and time; sorted by name without
// regard to case. The files are left as they are.
std::vector<JobItem> ListJobs(const std::filesystem::path& geometry_folder);

// The drawing file of a listed job: the folder's name + ".Geo" when it exists (any case), else a
// file named exactly so (an ".mvn" drawing), else name + ".Geo" as a new file would be named.
std::filesystem::path JobDrawingPath(const std::filesystem::path& geometry_folder,
                                     std::string_view name);

// The job's thumbnail within the geometry folder: "tmb/<name>.tmb", or "mvi/<title>.mvi" for an
// ".mvn" drawing.
std::string JobThumbnailName(std::string_view name);

// True when the name holds one of \ / : * ? " < > |.
bool HasRefusedCharacter(std::string_view name);
// The "Name Error" message: the text before the list, a line break, 32 blanks, the characters.
std::string RefusedCharactersMessage(std::string_view lead);

// Adds a job named `name` with the date and time of `when` unless one of that name is listed.
// True when it was added.
bool AddFileItem(std::vector<JobItem>& items, const std::string& name, std::time_t when);

// Renames the job's drawing, its thumbnail ("tmb", or "mvi" for an ".mvn" drawing) and its
// toolpath file ("<name>.Pst" in the toolpath folder), each that exists. Nothing is renamed when
// a new name is taken by another file; a rename that fails part way is undone. An error text
// when the job keeps its old name. `rename` moves one file (the file system's rename when
// empty).
using FileRenamer =
    std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>;
std::optional<std::string> RenameJob(const std::filesystem::path& geometry_folder,
                                     const std::filesystem::path& toolpath_folder,
                                     const std::string& old_name, const std::string& new_name,
                                     const FileRenamer& rename = {});

// The files of a job that exist: drawing, toolpath file, thumbnail.
std::vector<std::filesystem::path> JobFiles(const std::filesystem::path& geometry_folder,
                                            const std::filesystem::path& toolpath_folder,
                                            const std::string& name);

// Deletes the job's files for good, or moves them to the user's trash. The error texts.
std::vector<std::string> DeleteJob(const std::filesystem::path& geometry_folder,
                                   const std::filesystem::path& toolpath_folder,
                                   const std::string& name, bool permanently);

}  // namespace marvane::tessmark
