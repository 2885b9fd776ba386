#pragma once
// The thumbnail browser's rules without its window: how many pictures a page holds, how a drawing
// is captioned under its picture, which drawings a folder holds, the page by page walk through
// them, the removal of thumbnails whose drawing is gone, and deleting a drawing with its
// companions into the user's trash.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

struct BrowseGrid {
  int Columns = 6;
  int Rows = 4;
};

// "BrowseIconsX" and "BrowseIconsY": 0 or missing give 6 by 4; fewer than 4 columns or 3 rows are
// raised to those.
BrowseGrid BrowseGridFromIni(std::string_view columns, std::string_view rows);

// The caption under a picture: the file name without its last four characters; a long name with
// no blank among its first 14 characters is broken after the 14th, and one longer than 31
// characters is cut to 28 and "...".
std::string BrowseCaption(std::string_view file_name);

// The drawings (".geo" and ".mvn", any case) of the folder: in the order the file system lists
// them, or sorted by name without regard to case.
std::vector<std::string> ListDrawings(const std::filesystem::path& folder, bool sorted);

// Deletes the thumbnails of "tmb" (and of "mvi" when asked) whose drawing (".geo", or ".mvn" for
// the "mvi" pictures) is not in the folder, names compared without regard to case; looks at no
// more than `limit` thumbnails. The number deleted.
int RemoveOrphanThumbnails(const std::filesystem::path& folder, bool with_mvi,
                           std::size_t limit = 256);

// A list walked one page at a time; after its last entry the walk starts again at the first.
class BrowsePager {
 public:
  BrowsePager(std::vector<std::string> entries, std::size_t page_size);
  // The next page's entries; the page ends early at the end of the list.
  std::vector<std::string> NextPage();
  void Restart() { next_ = 0; }
  // More entries than one page holds.
  bool Paged() const { return entries_.size() > page_size_; }
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
  std::size_t page_size_;
  std::size_t next_ = 0;
};

// Moves the drawing `name` of the folder to the trash with its toolpath companions of the
// toolpath folder (".pst" for a ".geo" drawing, ".lnk" and ".cnk" for any other) and deletes its
// thumbnail. The error texts of the files that could not be moved.
std::vector<std::string> RecycleDrawing(const std::filesystem::path& folder,
                                        const std::string& name,
                                        const std::filesystem::path& toolpath_folder);

// The existing file folder/name found without regard to case; the path as given when none.
std::filesystem::path FindInFolder(const std::filesystem::path& folder, std::string_view name);

}  // namespace marvane::tessmark
