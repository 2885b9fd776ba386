/*
 * Builds an orthographic mapping between world points and a rectangle of the preview window, and
 * draws curves, segments and a frame through it. ViewRecordNew solves the mapping and its inverse
 * together; PreviewView keeps the resulting record and replaces it through Rebuild when the
 * direction or the fitted box changes. A drawn point goes from world coordinates through
 * ViewProject to normalised ones, which the drawing context turns into pixels. The record also
 * carries the current point and the clip depth, so both start afresh with a new record.
 */
#include "hollowmill/app/preview_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "hollowmill/app/curve_tessellation.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

double Dot(Vector3 a, Vector3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 Scale(Vector3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
double Length(Vector3 a) {
  return std::sqrt(Dot(a, a));
}
double At(Vector3 a, int i) {
  return i == 0 ? a.x : (i == 1 ? a.y : a.z);
}

}  // namespace

std::optional<ViewRecord> ViewRecordNew(Vector3 centre, Vector3 u, Vector3 v, ViewWindow window,
                                        int outline_colour, int fill_colour, double width,
                                        double height) {
  const double coincidence = Tolerances().Coincidence();
  // The comparisons are negated so that a NaN size is refused as well.
  if (!(width > coincidence) || !(height > coincidence)) return std::nullopt;
  ViewRecord view;
  view.window = {std::min(window.xmin, window.xmax), std::min(window.ymin, window.ymax),
                 std::max(window.xmin, window.xmax), std::max(window.ymin, window.ymax)};
  const ViewWindow& w = view.window;
  view.current = centre;
  view.outline_colour = outline_colour;
  view.fill_colour = fill_colour;

  // Half sizes of the window in normalised units, less two pixels.
  const double cx = (w.xmax - w.xmin) / 2.0 - 2.0 / width;
  const double cy = (w.ymax - w.ymin) / 2.0 - 2.0 / height;
  // A point of the view plane is centre + a * u + b * v. These products solve for a and b even
  // when the axes are not perpendicular; m is zero when they are parallel or one has no length,
  // and then there is no solution.
  const double f = Dot(u, u);
  const double k = Dot(v, v);
  const double e = Dot(u, v);
  const double m = f * k - e * e;
  if (m == 0.0 || cx == 0.0 || cy == 0.0) return std::nullopt;
  const double aspect = width / height;

  // The axis that would come out larger in pixels is shrunk so both scale alike.
  const double o = std::sqrt(f) / cx;
  const double p = aspect * std::sqrt(k) / cy;
  // For a 400 x 200 client, the whole window and unit axes, cx is 0.495 and cy 0.49, so o is 2.02
  // and p 4.08. q becomes 0.495, and one world unit takes 98 pixels both ways.
  double q = 1.0;
  double r = 1.0;
  if (o > p) {
    r = p / o;
  } else {
    q = o / p;
  }
  for (int i = 0; i < 3; ++i) {
    view.projection[0][i] = cx * (k * At(u, i) - e * At(v, i)) * q / m;
    // Negative because v points up while normalised y runs downwards.
    view.projection[1][i] = -r * cy * (f * At(v, i) - e * At(u, i)) / m;
  }
  const double cu = Dot(centre, u);
  const double cv = Dot(centre, v);
  // The constants put the centre at half the window's size, measured from its corner.
  view.projection[0][3] = (w.xmax - w.xmin) / 2.0 - cx * q * (k * cu - e * cv) / m;
  view.projection[1][3] = (w.ymax - w.ymin) / 2.0 + cy * r * (f * cv - e * cu) / m;

  const double sx = cx * q;
  const double sy = -cy * r;
  // The inverse takes absolute coordinates, so it starts from the window's midpoint and not from
  // half its size.
  const double wx = (w.xmin + w.xmax) / 2.0;
  const double wy = (w.ymin + w.ymax) / 2.0;
  for (int i = 0; i < 3; ++i) {
    view.inverse[i] = {At(u, i) / sx, At(v, i) / sy,
                       At(centre, i) - wx * At(u, i) / sx - wy * At(v, i) / sy};
  }

  view.centre = centre;
  // The stored axes are the grown ones and reach the edges of the usable area. In the example
  // above, u grows from 1 to about 2.02.
  view.u = Scale(u, 1.0 / q);
  view.v = Scale(v, 1.0 / r);
  double sum = 0.0;
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 3; ++i) sum += std::abs(view.projection[row][i]);
  }
  // This is finer than a true pixel: in the example above the sum is 0.735, giving 1 / (600 *
  // 0.735) = 0.0023 world units, while one pixel covers 0.0102.
  view.pixel_size = 1.0 / ((width + height) * sum);
  return view;
}

Point2D ViewProject(const ViewRecord& view, Point2D world) {
  const auto& m = view.projection;
  Point2D n{m[0][0] * world.x + m[0][1] * world.y + m[0][3],
            m[1][0] * world.x + m[1][1] * world.y + m[1][3]};
  // While clipping the device origin already sits at the window's corner.
  if (view.clip_depth == 0) {
    n.x += view.window.xmin;
    n.y += view.window.ymin;
  }
  return n;
}

Point2D ViewNormToWorld(const ViewRecord& view, Point2D norm) {
  const auto& inv = view.inverse;
  return {inv[0][0] * norm.x + inv[0][1] * norm.y + inv[0][2],
          inv[1][0] * norm.x + inv[1][1] * norm.y + inv[1][2]};
}

PreviewView::PreviewView(GfxContext& gfx, const GfxWindow& window, ViewRect rect, ViewParams params)
    : gfx_(gfx), window_(window), rect_(rect), params_(params) {
  // The axis-aligned record must exist first, because SetDirection reads its centre and extents.
  Rebuild({params.centre_x, params.centre_y, 0.0}, {params.width / 2.0, 0.0, 0.0},
          {0.0, params.height / 2.0, 0.0});
  if (record_) SetDirection(params.azimuth, params.polar);
}

// A failure leaves the former record in place. A success keeps the colours but resets the clip
// depth to 0 and the current point to the centre, so call it outside ClipBegin and ClipEnd.
bool PreviewView::Rebuild(Vector3 centre, Vector3 u, Vector3 v) {
  const double w = window_.ClientWidth();
  const double h = window_.ClientHeight();
  if (!(w > 0.0) || !(h > 0.0)) return false;
  const ViewWindow norm{(rect_.left + 1) / w, (rect_.top + 1) / h, (rect_.right - 1) / w,
                        (rect_.bottom - 1) / h};
  const int outline = record_ ? record_->outline_colour : kGfxWhite;
  const int fill = record_ ? record_->fill_colour : kGfxWhite;
  std::optional<ViewRecord> made = ViewRecordNew(centre, u, v, norm, outline, fill, w, h);
  if (!made) return false;
  record_ = made;
  return true;
}

// Turns the axes about the unchanged centre. The extents read back are already in proportion to
// the window, so turning does not enlarge the view while the client size stays the same.
void PreviewView::SetDirection(double azimuth, double polar) {
  if (!record_) return;
  const double resolution = Tolerances().Resolution();
  const Vector3 d{std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                  std::cos(polar)};
  const Vector3 z{0.0, 0.0, 1.0};
  Vector3 right = Cross(z, d);
  // Looking straight along z leaves the cross product without a length. The sign chosen here makes
  // up come out as +y from above and from below.
  if (Length(right) < resolution) right = {Dot(d, z) >= 0.0 ? 1.0 : -1.0, 0.0, 0.0};
  Vector3 up = Cross(d, right);
  right = Scale(right, 1.0 / Length(right));
  up = Scale(up, 1.0 / Length(up));
  const auto [width, height] = Extents();
  Rebuild(record_->centre, Scale(right, width / 2.0), Scale(up, height / 2.0));
}

// The new axes lie along x and y, so an earlier direction is dropped. A box 10 wide with a margin
// of 1.1 gets a half-axis of 5.5 before the aspect correction.
void PreviewView::FitBox(const Box2D& box, double margin) {
  if (!record_) return;
  const double pixel = record_->pixel_size;
  const Point2D c = BoxCentre(box);
  Rebuild({c.x, c.y, 0.0}, {std::max(BoxWidth(box), pixel) * 0.5 * margin, 0.0, 0.0},
          {0.0, std::max(BoxHeight(box), pixel) * 0.5 * margin, 0.0});
}

std::pair<double, double> PreviewView::Extents() const {
  if (!record_) return {0.0, 0.0};
  return {2.0 * Length(record_->u), 2.0 * Length(record_->v)};
}

double PreviewView::PixelsPerUnit() const {
  if (!record_) return 0.0;
  const double length = Length(record_->u);
  if (!(length > 0.0)) return 0.0;
  const Vector3 unit = Scale(record_->u, 1.0 / length);
  const auto& m = record_->projection;
  // Normalised coordinates become pixels across the client size less one (GfxNormToDevice).
  const double across =
      (m[0][0] * unit.x + m[0][1] * unit.y + m[0][2] * unit.z) * (window_.ClientWidth() - 1);
  const double down =
      (m[1][0] * unit.x + m[1][1] * unit.y + m[1][2] * unit.z) * (window_.ClientHeight() - 1);
  return std::hypot(across, down);
}

Point2D PreviewView::Project(Point2D world) const {
  return ViewProject(*record_, world);
}

void PreviewView::MoveTo(Point2D world) {
  if (!record_) return;
  gfx_.MoveToNorm(Project(world));
  record_->current = {world.x, world.y, 0.0};
}

void PreviewView::DrawSegment(Point2D world) {
  if (!record_) return;
  // Moves the device pen back first, since other drawing through the shared context may have left
  // it elsewhere.
  MoveTo({record_->current.x, record_->current.y});
  gfx_.LineToNorm(Project(world));
  record_->current = {world.x, world.y, 0.0};
}

int PreviewView::DrawCurve(const Curve& curve, const CurveParam* start, const CurveParam* end) {
  if (!record_) return 0;
  const ViewRecord& view = *record_;
  // At least the full x and y spread of the visible area, also when the axes are turned.
  const double size =
      2.0 * (std::abs(view.u.x) + std::abs(view.u.y) + std::abs(view.v.x) + std::abs(view.v.y));
  return CurveTessellate(curve, start, end, view.pixel_size, {view.centre.x, view.centre.y}, size,
                         [this](std::span<const Point2D> points) {
                           if (points.size() < 2) return 1;
                           // Each batch starts with its own move, so no line joins it to the batch
                           // before.
                           MoveTo(points.front());
                           for (std::size_t i = 1; i < points.size(); ++i) {
                             gfx_.LineToNorm(Project(points[i]));
                           }
                           const Point2D last = points.back();
                           record_->current = {last.x, last.y, 0.0};
                           return 1;
                         });
}

// Only the outermost begin sets the clip. From then on ViewProject leaves out the window corner.
void PreviewView::ClipBegin() {
  if (!record_) return;
  if (record_->clip_depth == 0) {
    gfx_.ClipRectNorm({record_->window.xmin, record_->window.ymin},
                      {record_->window.xmax, record_->window.ymax});
  }
  ++record_->clip_depth;
}

void PreviewView::ClipEnd() {
  if (!record_ || record_->clip_depth <= 0) return;
  gfx_.ClipEnd();
  --record_->clip_depth;
}

// The corners are absolute coordinates, so this belongs outside clipping, where the origin has not
// moved. The colour and style come back, but the pen width returns as 0.
void PreviewView::DrawFrame() {
  if (!record_) return;
  const int colour = gfx_.GetColor();
  const int style = gfx_.GetLineStyle();
  const Point2D a{record_->window.xmin, record_->window.ymin};
  const Point2D b{record_->window.xmax, record_->window.ymax};
  gfx_.SetLineStyle(kGfxSolid);
  gfx_.SetColor(record_->fill_colour, 0.0);
  // The fill comes first so that it cannot cover the outline.
  gfx_.FillRectNorm(a, b);
  gfx_.SetColor(record_->outline_colour, 0.0);
  gfx_.RectOutlineNorm(a, b);
  gfx_.SetColor(colour, 0.0);
  gfx_.SetLineStyle(style);
}

}  // namespace marvane::hollowmill
