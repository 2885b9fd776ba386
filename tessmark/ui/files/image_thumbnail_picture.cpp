#include "tessmark/ui/files/image_thumbnail_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <string_view>

#include "platform/file_io.h"

namespace marvane::tessmark {

std::optional<std::string> ImageThumbnailPicture::SaveBitmap(const std::filesystem::path& path) {
  // The bitmap is made whole in memory and then replaces the file, so a crash or a full disk
  // mid-write leaves the old thumbnail rather than a cut-off one.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  // Readers show 24-bit bitmaps everywhere; the picture's alpha channel carries nothing.
  if (!writer.write(surface_.Image().convertToFormat(QImage::Format_RGB888))) {
    return "Cannot save the thumbnail " + path.string() + ": " + writer.errorString().toStdString();
  }
  if (platform::FileError failed =
          platform::ReplaceFile(path, std::string_view(bytes.constData(), bytes.size()))) {
    return "Cannot save the thumbnail " + *failed;
  }
  return std::nullopt;
}

}  // namespace marvane::tessmark
