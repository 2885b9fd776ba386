#include "tessmark/files/thumbnail_bitmap_check.h"

#include <cstdint>
#include <cstdlib>

namespace marvane::tessmark {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kSmallestInfoHeader = 12;
// Compression kinds whose size the rows do not give: run lengths, JPEG and PNG inside.
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;

std::uint32_t Unsigned(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

std::int64_t Signed32(std::string_view bytes, std::size_t at) {
  return static_cast<std::int32_t>(Unsigned(bytes, at, 4));
}

}  // namespace

bool HoldsWholeBitmap(std::string_view bytes) {
  if (bytes.size() < kFileHeader + kSmallestInfoHeader || bytes.substr(0, 2) != "BM") return false;
  const std::uint64_t pixels_at = Unsigned(bytes, 10, 4);
  const std::uint32_t info_size = Unsigned(bytes, kFileHeader, 4);
  if (info_size < kSmallestInfoHeader || kFileHeader + info_size > bytes.size()) return false;
  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = kUncompressed;
  if (info_size == kSmallestInfoHeader) {
    width = Unsigned(bytes, 18, 2);
    height = static_cast<std::int16_t>(Unsigned(bytes, 20, 2));
    bits = Unsigned(bytes, 24, 2);
  } else {
    if (info_size < 20) return false;
    width = Signed32(bytes, 18);
    height = Signed32(bytes, 22);
    bits = Unsigned(bytes, 28, 2);
    compression = Unsigned(bytes, 30, 4);
  }
  if (width <= 0 || height == 0 || bits == 0 || bits > 32) return false;
  if (pixels_at < kFileHeader + info_size || pixels_at > bytes.size()) return false;
  if (compression != kUncompressed && compression != kBitFields) return true;
  const std::uint64_t row = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  const std::uint64_t rows = static_cast<std::uint64_t>(std::llabs(height));
  return rows <= (bytes.size() - pixels_at) / row;
}

}  // namespace marvane::tessmark
