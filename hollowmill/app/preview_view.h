#pragma once
// The preview's view: an orthographic viewing transform that maps world points (z = 0) into a
// rectangle of the preview window. A centre and two half-axes span the visible part of the view
// plane; the scale is the same in x and y pixels (the shorter axis grows to keep it), a two-pixel
// margin stays free at each side, U points right and V up.
//
// `PreviewView` binds a transform to a window and draws through the drawing context; the job
// driver paints through one.

#include <array>
#include <optional>
#include <utility>

#include "hollowmill/app/preview_drawing.h"
#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct Vector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  bool operator==(const Vector3&) const = default;
};

// Normalised client coordinates, min <= max after construction.
struct ViewWindow {
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = 1.0;
  double ymax = 1.0;
};

struct ViewRecord {
  // Row 0 gives normalised x, row 1 normalised y, of (x, y, z, 1), relative to the window corner.
  std::array<std::array<double, 4>, 2> projection{};
  // Row i maps absolute normalised (x, y, 1) back to world coordinate i.
  std::array<std::array<double, 3>, 3> inverse{};
  double pixel_size = 0.0;
  Vector3 centre;
  Vector3 u;  // centre to the middle of the right edge
  Vector3 v;  // centre to the middle of the top edge
  ViewWindow window;
  int outline_colour = kGfxWhite;
  int fill_colour = kGfxWhite;
  int clip_depth = 0;
  Vector3 current;
};

// Builds the transform for a client area of width x height pixels; none when either is not above
// the coincidence tolerance.
std::optional<ViewRecord> ViewRecordNew(Vector3 centre, Vector3 u, Vector3 v, ViewWindow window,
                                        int outline_colour, int fill_colour, double width,
                                        double height);
// Normalised point of a world point, relative to the window corner.
Point2D ViewProject(const ViewRecord& view, Point2D world);
// World point of an absolute normalised point.
Point2D ViewNormToWorld(const ViewRecord& view, Point2D norm);

// Pixels of the window's client area.
struct ViewRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Centre, a spare value, width and height of the visible area, azimuth and polar angle.
struct ViewParams {
  double centre_x = 0.0;
  double centre_y = 0.0;
  double spare = 0.0;
  double width = 1.0;
  double height = 1.0;
  double azimuth = 0.0;
  double polar = 0.0;
};

class PreviewView {
 public:
  // Without a usable client size the view has no transform (`valid()` is false) and draws nothing.
  PreviewView(GfxContext& gfx, const GfxWindow& window, ViewRect rect, ViewParams params);
  PreviewView(const PreviewView&) = delete;
  PreviewView& operator=(const PreviewView&) = delete;

  bool valid() const { return record_.has_value(); }
  const ViewRecord& Record() const { return *record_; }
  ViewRect Rect() const { return rect_; }

  // Centre at the box centre, half-axes half the box (at least one pixel) times the margin.
  void FitBox(const Box2D& box, double margin);
  // Viewing direction from azimuth and polar angle; 0 and 0 look down on the xy plane.
  void SetDirection(double azimuth, double polar);
  // 2 |U| and 2 |V|.
  std::pair<double, double> Extents() const;
  // Device pixels that one world unit along U spans in the window; 0 without a transform.
  double PixelsPerUnit() const;

  void MoveTo(Point2D world);
  // A line from the current point; consecutive calls give a connected polyline.
  void DrawSegment(Point2D world);
  // The curve tessellated at the pixel size; the tessellator's result.
  int DrawCurve(const Curve& curve, const CurveParam* start = nullptr,
                const CurveParam* end = nullptr);
  void ClipBegin();
  void ClipEnd();
  // Fills the window rectangle and outlines it, then restores colour and line style.
  void DrawFrame();

  // The drawing context and the window the view draws through.
  GfxContext& Gfx() { return gfx_; }
  const GfxWindow& Window() const { return window_; }

 protected:
  Point2D Project(Point2D world) const;
  bool Rebuild(Vector3 centre, Vector3 u, Vector3 v);

 private:
  GfxContext& gfx_;
  const GfxWindow& window_;
  ViewRect rect_;
  ViewParams params_;
  std::optional<ViewRecord> record_;
};

}  // namespace marvane::hollowmill
