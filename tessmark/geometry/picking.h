#pragma once
// Turning the cursor into something on the drawing: a snap to a point element, an element end or
// the origin (PickNearestPoint), the element under the cursor with the point on it
// (PickElement), and the point pick most click steps start with (PickPointStep). Results go to
// the command state's PickState.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "tessmark/geometry/dimension_geometry.h"
#include "tessmark/commands/command_state.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/render/view_state.h"

namespace marvane::tessmark {

// A stored point as the rotated view shows it on the drawing plane: a point off the plane
// (z not 0) is compared where it appears on screen. Plan views leave it as it is.
void MapToViewPlane(const ViewState& view, double& x, double& y, double z);

// The cursor in drawing coordinates for a mouse pixel of the current view; also gives the plane
// position before the view rotation.
struct CursorPosition {
  double PlaneX = 0, PlaneY = 0;
  double CursorX = 0, CursorY = 0;
};
CursorPosition CursorFromPixel(const ViewState& view, double x, double y);

// Distances below this are never beaten: the starting value of every best-distance search.
inline constexpr double kNoPickDistance = 9999999.0;

// What the picks read besides the command state.
struct PickInputs {
  // Chaining offers these elements at a branch (empty: no branch choice on show).
  std::span<const std::int32_t> BranchCandidates;
  bool GroupToChainRunning = false;
  double ConstructionTolerance = 0.0002;
  // Dimensions are hit where they are drawn; texts inside their box.
  DimensionGeometryOptions DimensionLayout;
  std::function<TextExtent(const std::string& text, double height)> MeasureText;
};

class Picker {
 public:
  Picker(DrawingDatabase& db, const ViewState& view, CommandState& command)
      : db_(db), view_(view), command_(command) {}

  PickInputs Inputs;

  // Snaps to the nearest point element in the aperture (ties: first in search order), else the
  // origin, else (unless mid-point snapping) the nearest line or arc end, which beats the origin.
  // Returns FoundElement.
  std::int32_t PickNearestPoint();
  // The element whose outline passes nearest the cursor within the aperture (ties: last in search
  // order); Pen at its nearer end, or its middle with mid-point snapping. Returns FoundElement.
  std::int32_t PickElement();
  // PickNearestPoint; PickElement when it found nothing or a point on a hidden layer.
  std::int32_t PickPointStep();

 private:
  struct Hit;
  bool Skipped(std::int32_t index, std::int16_t type, const ElementRecord& record) const;
  bool TestElement(std::int32_t index, bool second_pass, double aperture, Hit& hit);
  bool TestArc(const CurrentElement& e, bool second_pass, double aperture, Hit& hit) const;
  bool TestSegment(const CurrentElement& e, double aperture, Hit& hit) const;
  void PlaceOnSegment(const std::array<double, 9>& d, Hit& hit) const;
  void ApplyMidPointSnap();

  DrawingDatabase& db_;
  const ViewState& view_;
  CommandState& command_;
};

}  // namespace marvane::tessmark
