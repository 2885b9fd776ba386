#include "tessmark/files/ui/image_thumbnail_picture.h"

#include <QImageWriter>
#include <QString>

namespace marvane::tessmark {

std::optional<std::string> ImageThumbnailPicture::SaveBitmap(const std::filesystem::path& path) {
  QImageWriter writer(QString::fromStdString(path.string()), "bmp");
  // Readers show 24-bit bitmaps everywhere; the picture's alpha channel carries nothing.
  if (!writer.write(surface_.Image().convertToFormat(QImage::Format_RGB888))) {
    return "Cannot save the thumbnail " + path.string() + ": " + writer.errorString().toStdString();
  }
  return std::nullopt;
}

}  // namespace marvane::tessmark
