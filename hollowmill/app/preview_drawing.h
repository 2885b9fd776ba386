#pragma once
// The drawing context of the pocket preview: one current pen and brush built from a fixed
// 16-colour palette, line styles by code, and the mapping from normalised window coordinates (0 to
// 1 across the client area, y downwards) to device pixels. A pass attaches a window and a device;
// outside a pass every drawing call does nothing, so the job driver can run its path writers
// during a computation without drawing.
//
// The device itself is an interface: the window code draws with its own painter behind it.

#include <array>
#include <cstdint>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct GfxRgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const GfxRgb&) const = default;
};

inline constexpr std::array<GfxRgb, 16> kGfxPalette = {{
    {0, 0, 0},        // 0 black
    {0, 0, 128},      // 1 navy
    {0, 128, 0},      // 2 green
    {0, 128, 128},    // 3 teal
    {128, 0, 0},      // 4 maroon
    {128, 0, 128},    // 5 purple
    {128, 128, 0},    // 6 olive
    {192, 192, 192},  // 7 silver
    {128, 128, 128},  // 8 grey
    {0, 0, 255},      // 9 blue
    {0, 255, 0},      // 10 lime
    {0, 255, 255},    // 11 cyan
    {255, 0, 0},      // 12 red
    {255, 0, 255},    // 13 magenta
    {255, 255, 0},    // 14 yellow
    {255, 255, 255},  // 15 white
}};

// Palette indices the preview uses.
inline constexpr int kGfxMaroon = 4;
inline constexpr int kGfxGrey = 8;
inline constexpr int kGfxBlue = 9;
inline constexpr int kGfxLime = 10;
inline constexpr int kGfxCyan = 11;
inline constexpr int kGfxRed = 12;
inline constexpr int kGfxWhite = 15;

// Line style codes; any other code leaves the pen's style as it is.
inline constexpr int kGfxSolid = -1;
inline constexpr int kGfxDashed = 50115;

// The pen as the device gets it: a width of 0 is the thinnest line the device draws (one pixel).
struct GfxPen {
  GfxRgb colour;
  int width = 0;
  bool dashed = false;
  bool operator==(const GfxPen&) const = default;
};

struct DevicePoint {
  int x = 0;
  int y = 0;
  bool operator==(const DevicePoint&) const = default;
};

// The window being drawn into: its client size in pixels, read anew at every call.
class GfxWindow {
 public:
  virtual ~GfxWindow() = default;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
};

// What one pass draws on. Coordinates are device pixels relative to the current origin.
class GfxDevice {
 public:
  virtual ~GfxDevice() = default;
  virtual void SetPen(const GfxPen& pen) = 0;
  virtual void SetBrush(GfxRgb colour) = 0;
  virtual void MoveTo(DevicePoint p) = 0;
  virtual void LineTo(DevicePoint p) = 0;
  // Filled with the brush and outlined with the pen; right and bottom are outside the rectangle.
  virtual void Rectangle(DevicePoint top_left, DevicePoint bottom_right) = 0;
  // Clips to the rectangle and moves the origin to its top-left corner.
  virtual void ClipTo(DevicePoint top_left, DevicePoint bottom_right) = 0;
  // Whole window, origin back at (0, 0).
  virtual void ClipEnd() = 0;
};

class GfxContext {
 public:
  // Black pen and brush, solid, width 0.
  GfxContext();

  // Attaches a window and its device for one pass (the device may be none: the pass then only
  // measures the window) and takes the aspect ratio from the client size.
  void Begin(const GfxWindow* window, GfxDevice* device);
  void End();
  bool HasDevice() const { return device_ != nullptr; }
  const GfxWindow* Window() const { return window_; }

  // New pen with the palette colour and the width truncated to whole pixels, keeping the style;
  // the brush takes the colour too.
  void SetColor(int index, double width);
  void SetLineStyle(int code);
  int GetColor() const { return colour_; }
  int GetLineStyle() const { return line_style_; }
  const GfxPen& Pen() const { return pen_; }

  // Fills the client area with the colour, then takes the previous colour again (width 0).
  void Clear(int index);

  int ClientWidth() const;
  int ClientHeight() const;
  // Width / height of the client area when the last pass began (4/3 before any).
  double Aspect() const { return aspect_; }

  void MoveTo(DevicePoint p);
  void LineTo(DevicePoint p);
  void RectOutline(DevicePoint a, DevicePoint b);
  void FillRect(DevicePoint a, DevicePoint b);
  void ClipRect(DevicePoint top_left, DevicePoint bottom_right);
  void ClipEnd();

  DevicePoint NormToDevice(Point2D n) const;
  Point2D DeviceToNorm(DevicePoint p) const;
  void MoveToNorm(Point2D n);
  void LineToNorm(Point2D n);
  void SegmentNorm(Point2D a, Point2D b);
  void RectOutlineNorm(Point2D a, Point2D b);
  void FillRectNorm(Point2D a, Point2D b);
  // Clips to the device rectangle of the corners inset by one pixel on each side.
  void ClipRectNorm(Point2D a, Point2D b);
  // A plus sign: half-length size / 2 across, aspect * size / 2 up and down.
  void CrossNorm(Point2D centre, double size);

 private:
  void SelectPen();

  const GfxWindow* window_ = nullptr;
  GfxDevice* device_ = nullptr;
  int client_width_ = 0;
  int client_height_ = 0;
  GfxPen pen_;
  GfxRgb brush_;
  int colour_ = 0;
  int line_style_ = kGfxSolid;
  double aspect_ = 4.0 / 3.0;
};

}  // namespace marvane::hollowmill
