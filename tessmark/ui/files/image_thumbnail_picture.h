#pragma once
// The hidden thumbnail view's picture held as an image, saved as a Windows bitmap.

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

}  // namespace marvane::tessmark
