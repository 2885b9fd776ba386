#include "tessmark/ui/files/image_thumbnail_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>
#include <string_view>

#include "platform/file_io.h"
#include "tessmark/files/thumbnail_bitmap_check.h"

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

namespace {

// The largest file taken for a thumbnail; the large preview's picture is well below it.
constexpr std::size_t kLargestThumbnail = std::size_t{16} << 20;

}  // namespace

QImage ReadThumbnail(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::string bytes;
  if (platform::ReadWholeFile(path, bytes, kLargestThumbnail) || !HoldsWholeBitmap(bytes))
    return {};
  return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "BMP");
}

QPixmap NoThumbnailPicture(QSize size) {
  QPixmap picture(size);
  picture.fill(QColor(64, 64, 64));
  QPainter painter(&picture);
  painter.setPen(QColor(160, 160, 160));
  painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
  painter.drawLine(0, 0, picture.width() - 1, picture.height() - 1);
  painter.drawLine(0, picture.height() - 1, picture.width() - 1, 0);
  return picture;
}

}  // namespace marvane::tessmark
