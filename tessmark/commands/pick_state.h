#pragma once
// Where the mouse stands in drawing coordinates and what the last pick found: the cursor, the
// point on the picked element, the element itself, its near and far ends, and the state of a
// window pick or pan drag in progress.

#include <cstdint>

namespace marvane::tessmark {

struct PickPoint3 {
  double X = 0, Y = 0, Z = 0;
  bool operator==(const PickPoint3&) const = default;
};

struct PixelPoint {
  float X = 0, Y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// The window-pick states of the drawing windows.
struct WindowPick {
  static constexpr std::int16_t kNone = 0;
  static constexpr std::int16_t kCrossHair = 1;     // waiting for the first corner
  static constexpr std::int16_t kFirstCorner = -2;  // first corner pressed, not yet released
  static constexpr std::int16_t kBand = 2;          // released: the band follows the mouse
  static constexpr std::int16_t kBandDragged = 3;   // the band has moved
  static constexpr std::int16_t kScreenCentre = 10;
  static constexpr std::int16_t kPan = 99;
};

struct PickState {
  // The cursor in drawing coordinates, through the view rotation.
  double CursorX = 0, CursorY = 0;
  // The point on the picked element nearest to where the user pointed; each mouse move also
  // writes the cursor's unrotated plane position here.
  double PickPointX = 0, PickPointY = 0;
  // -1 nothing; an element index; Count + 1 the origin (FoundElement only).
  std::int32_t FoundElement = -1;
  std::int32_t PickedElement = -1;
  // The snapped point or the picked element's nearer end (or middle), and its other end.
  PickPoint3 Pen;
  PickPoint3 ChainEnd;
  // Where the aperture circle round the cursor crosses the picked line (the + crossing).
  double LineHitX = 0, LineHitY = 0;
  // A picked arc in Pen order: swapped angles and a negative radius when picked near its end.
  double ArcRadius = 0, ArcStart = 0, ArcEnd = 0;
  double LastPickPointX = 0, LastPickPointY = 0;
  bool CtrlHeld = false;
  bool AltHeld = false;
  bool MouseBounceActive = false;
  std::int16_t WindowPickState = WindowPick::kNone;
  PixelPoint RubberAnchor;
  PixelPoint LastMousePixel;
  // The first corner of a window pick in drawing coordinates.
  double WindowFirstX = 0, WindowFirstY = 0;
};

}  // namespace marvane::tessmark
