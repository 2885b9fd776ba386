/*
 * Builds the path of a capture and the physical size stated in a vector one. CapturePath joins a
 * folder and a name of the kind CaptureFolder and CaptureName return, and SetSvgFrame takes a
 * frame such as FrameOf computes. Nothing here touches the disk: whether a path is free is asked
 * through the callback.
 */
#include "tessmark/shell/window_capture.h"

#include <cmath>
#include <cstdlib>

namespace marvane::tessmark {

std::string CaptureName(std::string_view drawing_path) {
  const std::size_t slash = drawing_path.find_last_of("\\/");
  std::string name(slash == std::string_view::npos ? drawing_path : drawing_path.substr(slash + 1));
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // The lowercased copy has the same length, so the position found also fits the original, whose
  // case is kept: "Part.GEO" gives "Part".
  const std::size_t geo = folded.find(".geo");
  if (geo != std::string::npos) name.resize(geo);
  return name;
}

std::filesystem::path CaptureFolder(const std::filesystem::path& data_folder, CaptureKind kind) {
  return data_folder / (kind == CaptureKind::kBitmap ? "Bitmaps" : "Metafiles");
}

std::filesystem::path CapturePath(const std::filesystem::path& folder, const std::string& name,
                                  CaptureKind kind,
                                  const std::function<bool(const std::filesystem::path&)>& taken) {
  const std::string extension = kind == CaptureKind::kBitmap ? ".bmp" : ".svg";
  std::filesystem::path path = folder / (name + extension);
  // The plain name counts as the first, so numbering starts at 2. An empty callback means no path
  // is taken; otherwise the loop ends only when the callback answers false.
  for (int number = 2; taken && taken(path); ++number) {
    path = folder / (name + " (" + std::to_string(number) + ")" + extension);
  }
  return path;
}

CaptureFrame FrameOf(int left, int top, int right, int bottom, double display_width_mm,
                     double display_height_mm, int display_width_px, int display_height_px) {
  const auto scale = [](int edge, double mm, int px) {
    // A display size of no pixels gives 0 instead of a division by zero.
    if (px <= 0) return 0L;
    // Edge 648 on a display 508 mm and 1920 pixels wide gives 17145, which is 171.45 mm.
    return std::lround(edge * mm * 100.0 / px);
  };
  return {scale(left, display_width_mm, display_width_px),
          scale(top, display_height_mm, display_height_px),
          scale(right, display_width_mm, display_width_px),
          scale(bottom, display_height_mm, display_height_px)};
}

}  // namespace marvane::tessmark

namespace marvane::tessmark {

namespace {

// The value of `name="..."` inside the tag, replaced; the tag as it was when it has none.
std::string ReplaceAttribute(std::string tag, std::string_view name, const std::string& value) {
  // The leading space keeps "width" from matching the end of a longer name such as "stroke-width".
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t start = tag.find(key);
  if (start == std::string::npos) return tag;
  const std::size_t begin = start + key.size();
  const std::size_t end = tag.find('"', begin);
  if (end == std::string::npos) return tag;
  tag.replace(begin, end - begin, value);
  return tag;
}

std::string Millimetres(long hundredths) {
  // Adding 100 and dropping the first digit pads the fraction to two digits: 17105 gives 171 and
  // "105", so "171.05mm".
  std::string text = std::to_string(hundredths / 100) + "." +
                     std::to_string(100 + std::labs(hundredths % 100)).substr(1);
  return text + "mm";
}

}  // namespace

std::string SetSvgFrame(const std::string& svg, const CaptureFrame& frame) {
  const std::size_t open = svg.find("<svg");
  if (open == std::string::npos) return svg;
  const std::size_t close = svg.find('>', open);
  if (close == std::string::npos) return svg;
  // Only the opening tag is edited, so the width and height of elements inside the picture stay as
  // they are.
  std::string tag = svg.substr(open, close - open);
  tag = ReplaceAttribute(tag, "width", Millimetres(frame.right - frame.left));
  tag = ReplaceAttribute(tag, "height", Millimetres(frame.bottom - frame.top));
  return svg.substr(0, open) + tag + svg.substr(close);
}

}  // namespace marvane::tessmark
