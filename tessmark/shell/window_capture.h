#pragma once
// Where the captures of the main drawing view go, and the physical frame of the vector capture.
// A capture is named after the current drawing; it never replaces an older capture of the same
// name: the new one takes the next free number.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace marvane::tessmark {

// The drawing's file name without its folders (Windows or native separators), cut before the
// first ".geo" in any letter case.
std::string CaptureName(std::string_view drawing_path);

enum class CaptureKind { kBitmap, kVector };

// The capture folder of the data folder: "Bitmaps" or "Metafiles".
std::filesystem::path CaptureFolder(const std::filesystem::path& data_folder, CaptureKind kind);

// "<folder>/<name>.bmp" (or ".svg"); when that is taken, "<name> (2).bmp", "<name> (3).bmp" and
// so on, the first that `taken` says is free.
std::filesystem::path CapturePath(const std::filesystem::path& folder, const std::string& name,
                                  CaptureKind kind,
                                  const std::function<bool(const std::filesystem::path&)>& taken);

// The frame a picture of the display records, in hundredths of a millimetre: each pixel edge
// times the display's size in millimetres times 100, divided by its size in pixels, rounded.
struct CaptureFrame {
  long left = 0;
  long top = 0;
  long right = 0;
  long bottom = 0;
};
CaptureFrame FrameOf(int left, int top, int right, int bottom, double display_width_mm,
                     double display_height_mm, int display_width_px, int display_height_px);

// The SVG text with its root element's width and height set to the frame's size in millimetres
// ("171.45mm"); the text as it was when it has no root element.
std::string SetSvgFrame(const std::string& svg, const CaptureFrame& frame);

}  // namespace marvane::tessmark
