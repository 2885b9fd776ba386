#pragma once
// The hidden thumbnail view's picture held as an image, saved as a Windows bitmap; thumbnail files
// read back for the file windows, and the picture they show where there is none to show.

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <filesystem>
#include <optional>
#include <string>

#include "tessmark/files/thumbnails.h"
#include "tessmark/ui/frame/image_surface.h"

namespace marvane::tessmark {

class ImageThumbnailPicture : public ThumbnailPicture {
 public:
  explicit ImageThumbnailPicture(ImageSurface& surface) : surface_(surface) {}

  std::optional<std::string> SaveBitmap(const std::filesystem::path& path) override;

 private:
  ImageSurface& surface_;
};

// The thumbnail file as a picture; a null image for a file that is missing, a folder, too large to
// be a thumbnail, or not a whole bitmap (a file cut short shows no rows of whatever memory lay
// under its missing ones).
QImage ReadThumbnail(const std::filesystem::path& path);

// The picture shown for a file without a thumbnail that can be shown: a crossed grey frame.
QPixmap NoThumbnailPicture(QSize size);

}  // namespace marvane::tessmark
