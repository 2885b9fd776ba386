#pragma once
// The views of the main window and the mapping from drawing coordinates to their pixels.
//
// View 0 is the main drawing window, view 1 a hidden preview picture and view 4 the hidden
// thumbnail picture; views 2 and 3 exist only as axis labels. Every view has its own scale (pixels
// per drawing unit) and origin (the pixel of the world origin); the view rotation, the Y sign and
// the size of the surface being drawn are shared.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace marvane::tessmark {

inline constexpr int kViewCount = 5;
inline constexpr int kMainView = 0;
inline constexpr int kPreviewView = 1;
inline constexpr int kThumbnailView = 4;

// Screen coordinates are kept inside what a 16-bit window system accepts; the arc and text code
// passes over a value this large rather than draw it squashed against the limit.
inline constexpr double kScreenLimit = 32767.0;
inline constexpr double kFarScreenLimit = 32757.0;
// An unlimited view (a print, "BigScreen") keeps screen coordinates within the 32-bit range.
inline constexpr double kUnlimitedScreenLimit = 2147483647.0;

// A coordinate strictly within ±kScreenLimit as a whole unit, rounded as nearbyint rounds it:
// adding and taking away 1.5 × 2^52 leaves no fraction bits, without a library call on every
// vertex of every arc.
inline std::int32_t RoundWithinScreen(double v) {
  constexpr double kNoFractionBits = 6755399441055744.0;
  const double sum = v + kNoFractionBits;
  return static_cast<std::int32_t>(sum - kNoFractionBits);
}

// The extents of the drawing in view coordinates (after the view rotation, before the Y sign).
struct DrawingExtents {
  static constexpr double kEmptyMax = -9999999.0;
  static constexpr double kEmptyMin = 9999999.0;
  double MaxX = kEmptyMax;
  double MaxY = kEmptyMax;
  double MinX = kEmptyMin;
  double MinY = kEmptyMin;

  void Clear() { *this = DrawingExtents{}; }
  bool Empty() const { return MaxX < MinX || MaxY < MinY; }
  // Widens the extents to hold (x, y); true when any of the four changed.
  bool Widen(double x, double y);
  bool operator==(const DrawingExtents&) const = default;
};

// The world box the current view was last fitted to, y already multiplied by the Y sign.
struct ViewBox {
  double BoxMaxX = 0.0;
  double BoxMinX = 0.0;
  double BoxMaxY = 0.0;
  double BoxMinY = 0.0;
};

struct ScreenPoint {
  double x = 0.0;
  double y = 0.0;
};

struct ViewState {
  // Per view.
  std::array<float, kViewCount> ViewScale{2.0f, 2.0f, 2.0f, 2.0f, 2.0f};
  std::array<double, kViewCount> ViewOriginX{};
  std::array<double, kViewCount> ViewOriginY{};
  std::array<float, kViewCount> PickAperture{4.0f, 4.0f, 4.0f, 4.0f, 4.0f};
  std::array<double, kViewCount> LastScale{};
  std::array<double, kViewCount> LastOriginX{};
  std::array<double, kViewCount> LastOriginY{};
  // Default-built rather than value-initialised: clang 14 crashes on the latter for this nested
  // array of strings.
  std::array<std::array<std::string, 2>, kViewCount> AxisLabels;

  // Shared.
  std::int16_t CurrentView = kMainView;
  double ViewAngle1 = 0.0;  // the turn about z, radians
  double ViewAngle2 = 0.0;  // the tilt, radians
  std::int16_t YSign = 1;
  float Aspect = 1.0f;
  ViewBox Box;
  std::int32_t TargetWidth = 0;
  std::int32_t TargetHeight = 0;
  bool Printing = false;
  std::int16_t PrinterPenWidth = 3;
  bool BigScreen = false;
  bool ShowEndpoints = false;
  DrawingExtents Extents;

  bool Rotated() const { return ViewAngle1 != 0.0 || ViewAngle2 != 0.0; }
  // Screen coordinates are limited to 16 bits unless a print runs or "BigScreen" is set.
  bool Unlimited() const { return Printing || BigScreen; }
  float Scale() const { return ViewScale[CurrentView]; }
  double OriginX() const { return ViewOriginX[CurrentView]; }
  double OriginY() const { return ViewOriginY[CurrentView]; }

  // A value rounded to the nearest whole number, halves to even, and limited to ±32767 unless
  // unlimited. An unlimited value still saturates at the 32-bit range so it stays a pixel.
  std::int32_t ClampCoord(double v) const {
    if (v > -kScreenLimit && v < kScreenLimit) return RoundWithinScreen(v);
    // Most of a drawing lies this far off a window zoomed far into it: the limit, without the
    // library rounding (not-a-number fails both tests).
    if (!Unlimited()) {
      if (v >= kScreenLimit) return static_cast<std::int32_t>(kScreenLimit);
      if (v <= -kScreenLimit) return -static_cast<std::int32_t>(kScreenLimit);
    }
    return ClampFar(v);
  }

  // The view rotation of a point already multiplied by the Y sign (plan view: unchanged).
  void Rotate(double& x, double& y, double z) const;
  // World to screen without the clamp: Y sign, rotation, scale and origin of the current view.
  // Kept in the header: every vertex of a redraw passes through it.
  ScreenPoint Project(double x, double y, double z) const { return ProjectSigned(x, y * YSign, z); }
  // The same from a point that already has the Y sign applied.
  ScreenPoint ProjectSigned(double x, double y, double z) const {
    if (Rotated()) Rotate(x, y, z);
    const double s = Scale();
    return {OriginX() + x * s, OriginY() - y * s};
  }

 private:
  std::int32_t ClampFar(double v) const;
};

// The rotation of a point into view coordinates for the turn a1 and the tilt a2 (radians): x and
// y become the view's horizontal and vertical coordinates; z is only read.
void RotateIntoView(double& x, double& y, double z, double a1, double a2);

}  // namespace marvane::tessmark
