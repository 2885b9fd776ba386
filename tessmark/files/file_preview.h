#pragma once
// What the file dialog's preview panel shows for the file selected in it: the drawing the file
// belongs to (a toolpath file's companion drawing, a link file's MVN drawing) and that drawing's
// thumbnail. Paths may be written the Windows way or the native way; results use "/".

#include <optional>
#include <string>
#include <string_view>

#include "tessmark/files/thumbnail_names.h"

namespace marvane::tessmark {

struct PreviewSelection {
  std::string Folder;  // the drawing's folder, ending in "/"
  std::string Name;    // the selected file's name without its extension
  std::string Kind;    // "GEO" or "MVN" for files with a drawing; else the last three letters
  // As spelt; both empty for kinds without a thumbnail.
  std::optional<std::string> Thumbnail;
  std::optional<std::string> Drawing;
};

// ".geo" and ".pst" files belong to a "GEO" drawing, ".mvn", ".cnk" and ".lnk" files to an "MVN"
// one, in the folders the thumbnail names give; other files have no preview.
PreviewSelection DescribeSelection(std::string_view path, const ThumbnailFolders& folders);

}  // namespace marvane::tessmark
