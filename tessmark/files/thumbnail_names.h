#pragma once
// Where the thumbnail picture of a drawing lies: the name the writer gives it, and the name the
// file windows look for. Paths may be written the Windows way or the native way; the results use
// "/" and are matched against the disk without regard to case.

#include <optional>
#include <string>
#include <string_view>

namespace marvane::tessmark {

struct ThumbnailName {
  std::string Path;       // the picture file
  std::string Subfolder;  // the hidden folder it lies in, made when missing
};

// The picture a save of the drawing at path writes: "tmb/" + NAME + ".TMB" beside a ".geo"
// drawing, "mvi/" + NAME + ".MVI" beside an ".mvn" one, "tmb/" + NAME.EXT + ".TMB" beside any
// other; in the geometry folder for a name without a folder; a path naming a ".tmb" or ".mvi"
// file is the picture itself.
ThumbnailName ThumbnailPathForSave(std::string_view path, std::string_view geometry_folder);

// Folders the file windows know besides the drawing's own.
struct ThumbnailFolders {
  std::string GeometryFolder;  // companion drawings of toolpath files
  std::string MvnFolder;       // drawings of ".cnk" and ".lnk" toolpath files
};

// The picture the file windows show for a file, as its name is spelt; nothing for a file kind
// that has no thumbnail.
std::optional<std::string> ThumbnailPathForFile(std::string_view path,
                                                const ThumbnailFolders& folders);

// The same, found on disk without regard to case; nothing when there is no such picture.
std::optional<std::string> FindThumbnail(std::string_view path, const ThumbnailFolders& folders);

}  // namespace marvane::tessmark
