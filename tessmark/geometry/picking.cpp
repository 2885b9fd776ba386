#include "tessmark/geometry/picking.h"

#include <cmath>
#include <numbers>

#include "platform/helper_routines.h"
#include "tessmark/geometry/command_codes.h"
#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {

using platform::PBANG;
using platform::PBRAD;
using platform::PBROUND;

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
// The element pick of a rotated view reaches further: rotated outlines are harder to hit.
constexpr double kRotatedApertureFactor = 1.4;

double Radians(double degrees) {
  return degrees / kDegrees;
}

// The tilt's cosine, or 0 when it rounds to 0 (the view looks along the plane).
double TiltCosine(const ViewState& view) {
  const double c = std::cos(view.ViewAngle2);
  return PBROUND(c, 5) != 0.0 ? c : 0.0;
}

bool InSquare(double x, double y, double cx, double cy, double a) {
  return std::fabs(x - cx) <= a && std::fabs(y - cy) <= a;
}

bool IsOneOf(int code, std::initializer_list<int> codes) {
  for (int c : codes) {
    if (c == code) return true;
  }
  return false;
}

}  // namespace

void MapToViewPlane(const ViewState& view, double& x, double& y, double z) {
  if (!view.Rotated() || z == 0.0) return;
  const double rot = view.ViewAngle1;
  // Compared where the cursor of that pixel would be: as drawn (with the Y sign), then back.
  y *= view.YSign;
  RotateIntoView(x, y, z, rot, view.ViewAngle2);
  const double cos_tilt = TiltCosine(view);
  if (cos_tilt != 0.0) y /= cos_tilt;
  const double r = PBRAD(x, y);
  const double a = PBANG(x, y);
  x = r * std::cos(a - rot);
  y = r * std::sin(a - rot) * view.YSign;
}

CursorPosition CursorFromPixel(const ViewState& view, double x, double y) {
  CursorPosition out;
  double scale = view.Scale();
  if (scale == 0.0) scale = 0.001;
  out.PlaneX = (x - view.OriginX()) / scale;
  out.PlaneY = (view.OriginY() - y) / scale * view.YSign;
  if (!view.Rotated()) {
    out.CursorX = out.PlaneX;
    out.CursorY = out.PlaneY;
    return out;
  }
  // The view turns the point after its y took the Y sign, so the turn is undone on the unsigned
  // vertical and the sign applied once, at the end.
  const double vertical = out.PlaneY * view.YSign;
  const double cos_tilt = TiltCosine(view);
  const double q = cos_tilt != 0.0 ? vertical / cos_tilt : vertical;
  const double r = PBRAD(out.PlaneX, q);
  const double a = PBANG(out.PlaneX, q);
  out.CursorX = r * std::cos(a - view.ViewAngle1);
  out.CursorY = r * std::sin(a - view.ViewAngle1) * view.YSign;
  if (view.CurrentView == 3) out.CursorX = -out.CursorX;
  return out;
}

std::int32_t Picker::PickNearestPoint() {
  PickState& p = command_.Pick;
  p.FoundElement = -1;
  p.PickedElement = -1;
  double best = kNoPickDistance;
  const double a = view_.PickAperture[static_cast<std::size_t>(view_.CurrentView)];
  const std::int32_t count = db_.Store.Count;
  const bool descending = p.CtrlHeld;
  const auto each = [&](auto&& visit) {
    if (descending) {
      for (std::int32_t i = count; i >= 1; --i) visit(i);
    } else {
      for (std::int32_t i = 1; i <= count; ++i) visit(i);
    }
  };
  if (!db_.Store.Holds(count)) return -1;

  std::int32_t point = -1;
  each([&](std::int32_t i) {
    const ElementRecord& record = db_.Store[i];
    const std::int16_t type = TypeOfTypeLayer(record.TypeLayer);
    if (type != ElementType::kPoint && type != ElementType::kSplinePoint) return;
    if (!db_.Layers.IsVisible(LayerOfTypeLayer(record.TypeLayer))) return;
    const auto at = PointOf(record);
    double x = at.x;
    double y = at.y;
    MapToViewPlane(view_, x, y, at.z);
    if (!InSquare(x, y, p.CursorX, p.CursorY, a)) return;
    const double d = PBRAD(p.CursorX - x, p.CursorY - y);
    if (d < best) {
      best = d;
      point = i;
    }
  });
  if (point > 0) {
    const auto at = PointOf(db_.Store[point]);
    p.FoundElement = p.PickedElement = point;
    db_.LoadElem(point);
    p.PickPointX = at.x;
    p.PickPointY = at.y;
    p.Pen = p.ChainEnd = {at.x, at.y, at.z};
    return p.FoundElement;
  }
  if (IsOneOf(command_.nCommand,
              {CommandCode::kUndoChain, CommandCode::kDeleteChain, CommandCode::kOffsetChain,
               CommandCode::kReverseChain, CommandCode::kAnalyse, CommandCode::kChain})) {
    return -1;
  }
  if (-a < p.CursorX && p.CursorX < a && -a < p.CursorY && p.CursorY < a) {
    p.Pen = p.ChainEnd = {};
    p.FoundElement = count + 1;
  }
  if (command_.MidPointSnap) return p.FoundElement;

  each([&](std::int32_t i) {
    const ElementRecord& record = db_.Store[i];
    const std::int16_t type = TypeOfTypeLayer(record.TypeLayer);
    if (type != ElementType::kLine && type != ElementType::kArc && type != ElementType::kPathLine) {
      return;
    }
    const auto& d = record.D;
    PickPoint3 ends[2];
    if (type == ElementType::kArc) {
      for (int k = 0; k < 2; ++k) {
        const double angle = Radians(d[5 + k]);
        ends[k] = {d[1] + d[4] * std::cos(angle), d[2] + d[4] * std::sin(angle), d[3]};
      }
    } else {
      // A tool-path line keeps its width where a line keeps its second z.
      ends[0] = {d[1], d[2], d[3]};
      ends[1] = {d[4], d[5], type == ElementType::kPathLine ? d[3] : d[6]};
    }
    for (const PickPoint3& end : ends) {
      if (!InSquare(end.X, end.Y, p.CursorX, p.CursorY, a)) continue;
      const double dist = PBRAD(p.CursorX - end.X, p.CursorY - end.Y);
      if (dist >= best) continue;
      best = dist;
      p.FoundElement = p.PickedElement = i;
      p.PickPointX = end.X;
      p.PickPointY = end.Y;
      p.Pen = p.ChainEnd = end;
    }
  });
  return p.FoundElement;
}

struct Picker::Hit {
  double PickX = 0, PickY = 0;
  PickPoint3 Pen, ChainEnd;
  double LineHitX = 0, LineHitY = 0;
  bool IsArc = false;
  double ArcRadius = 0, ArcStart = 0, ArcEnd = 0;
  // Where the hit is measured from, when not the pick point.
  bool MeasuredFromEnd = false;
  double EndX = 0, EndY = 0;
};

bool Picker::Skipped(std::int32_t index, std::int16_t type, const ElementRecord& record) const {
  const int code = command_.nCommand;
  if (type <= ElementType::kPoint) return true;  // points, and deleted or free slots
  if (code == CommandCode::kCircleOnCorner &&
      (index == command_.FirstPick || index == command_.SecondPick)) {
    return true;
  }
  const std::int16_t group = type == ElementType::kHatchLine ? 0 : record.Group;
  if (code >= CommandCode::kUndoChain && code <= CommandCode::kReverseChain && group == 0) {
    return true;
  }
  if (!db_.Layers.IsVisible(LayerOfTypeLayer(record.TypeLayer))) return true;
  const auto offered = static_cast<std::int16_t>(Inputs.BranchCandidates.size());
  if (offered > 0 && !Inputs.GroupToChainRunning && (record.Group & offered) != 0) return true;
  if (IsOneOf(code,
              {CommandCode::kUndoChain, CommandCode::kDeleteChain, CommandCode::kChangeColour,
               CommandCode::kModifyGroup, CommandCode::kChangeLayer, CommandCode::kHatchToLines})) {
    return false;
  }
  if (type > ElementType::kPathArc) {
    if (command_.ChainStarted) return true;
    if (type != ElementType::kText && code != CommandCode::kDelete) return true;
    if (type == ElementType::kText && code == CommandCode::kChain) return true;
  }
  return false;
}

bool Picker::TestArc(const CurrentElement& e, bool second_pass, double aperture, Hit& hit) const {
  const PickState& p = command_.Pick;
  const auto arc = ArcOf(e);
  double cx = arc.cx;
  double cy = arc.cy;
  MapToViewPlane(view_, cx, cy, arc.z);
  const double dx = p.CursorX - cx;
  const double dy = p.CursorY - cy;
  const double dist = PBRAD(dx, dy);
  const double r = std::fabs(arc.r);
  if (dist < r - aperture || dist > r + aperture) return false;
  const double unscaled = view_.PickAperture[static_cast<std::size_t>(view_.CurrentView)];
  const double t = std::atan2(unscaled, r) * kDegrees;
  double c = PBANG(dx, dy) * kDegrees;
  if (c >= 360.0) c -= 360.0;
  const double start = arc.start;
  const double end = arc.end;
  if (second_pass && PBROUND(end, 3) > 360.0) c += 360.0;
  // A cursor just beyond an end that lies at 0 or 360 degrees reads as 358 or 2, a turn away
  // from the window it lies within: the first pass tries the turn above or below, so that such an
  // end is hit as an end anywhere else is. A cursor already within the window keeps its angle, and
  // the second pass keeps its own raised angle alone, so that no arc is found twice in it.
  const auto within = [&](double angle) { return angle >= start - t && angle <= end + t; };
  bool turned = false;
  if (!within(c)) {
    if (!second_pass && within(c + 360.0)) {
      c += 360.0;
    } else if (!second_pass && within(c - 360.0)) {
      c -= 360.0;
    } else {
      return false;
    }
    turned = true;
  }
  const bool nearer_end = c - start > end - c;
  const double z = arc.z;
  const double ux = arc.cx;
  const double uy = arc.cy;
  hit.IsArc = true;
  hit.ArcRadius = r;
  hit.ArcStart = start;
  hit.ArcEnd = end;
  hit.Pen = {ux + r * std::cos(Radians(start)), uy + r * std::sin(Radians(start)), z};
  hit.ChainEnd = {ux + r * std::cos(Radians(end)), uy + r * std::sin(Radians(end)), z};
  hit.PickX = ux + r * std::cos(Radians(c));
  hit.PickY = uy + r * std::sin(Radians(c));
  // An end reached through the turn is measured from that end, not from the circle beyond it,
  // so that an element the cursor lies on is still the nearer one.
  hit.MeasuredFromEnd = turned && (c < start || c > end);
  hit.EndX = nearer_end ? hit.ChainEnd.X : hit.Pen.X;
  hit.EndY = nearer_end ? hit.ChainEnd.Y : hit.Pen.Y;
  if (nearer_end) {
    std::swap(hit.Pen.X, hit.ChainEnd.X);
    std::swap(hit.Pen.Y, hit.ChainEnd.Y);
    std::swap(hit.ArcStart, hit.ArcEnd);
    hit.ArcRadius = -r;
  }
  return true;
}

bool Picker::TestSegment(const CurrentElement& e, double aperture, Hit& hit) const {
  const PickState& p = command_.Pick;
  const LineCoefficientsResult line = LineCoefficients(e);
  const double from_line = line.Form.P * p.CursorX - line.Form.Q * p.CursorY - line.Form.R;
  if (std::fabs(aperture) - std::fabs(from_line) < -Inputs.ConstructionTolerance) return false;
  const ConstructionTolerance tolerance;
  const Circle round_cursor{p.CursorX, p.CursorY, aperture};
  const IntersectionPoint plus = IntersectLineCircle(line.Form, round_cursor, 1, tolerance);
  const IntersectionPoint minus = IntersectLineCircle(line.Form, round_cursor, -1, tolerance);
  hit.LineHitX = plus.X;
  hit.LineHitY = plus.Y;
  const auto segment = LineOf(e);
  const double x1 = PBROUND(segment.x1, 5);
  const double y1 = PBROUND(segment.y1, 5);
  const double x2 = PBROUND(segment.x2, 5);
  const double y2 = PBROUND(segment.y2, 5);
  const double mx = (x1 + x2) / 2;
  const double my = (y1 + y2) / 2;
  const double d_plus = PBRAD(plus.X - mx, plus.Y - my);
  const double d_minus = PBRAD(minus.X - mx, minus.Y - my);
  const IntersectionPoint& near = d_plus < d_minus ? plus : minus;
  const double hx = PBROUND(near.X, 5);
  const double hy = PBROUND(near.Y, 5);
  if (hx < std::min(x1, x2) || hx > std::max(x1, x2)) return false;
  if (hy < std::min(y1, y2) || hy > std::max(y1, y2)) return false;

  return true;
}

void Picker::PlaceOnSegment(const std::array<double, 9>& d, Hit& hit) const {
  const PickState& p = command_.Pick;
  const PickPoint3 first{d[1], d[2], d[3]};
  const PickPoint3 second{d[4], d[5], d[6]};
  const double ds = PBRAD(p.CursorX - first.X, p.CursorY - first.Y);
  const double de = PBRAD(p.CursorX - second.X, p.CursorY - second.Y);
  hit.IsArc = false;
  hit.Pen = ds < de ? first : second;
  hit.ChainEnd = ds < de ? second : first;
  const double along = ds < de ? ds : de;
  const double true_length = PBRAD(second.X - first.X, second.Y - first.Y);
  const double rounded_length =
      PBRAD(PBROUND(d[4], 5) - PBROUND(d[1], 5), PBROUND(d[5], 5) - PBROUND(d[2], 5));
  // A segment that rounds to nothing has no direction to walk along: its pick is its end.
  if (true_length == 0.0 || rounded_length == 0.0) {
    hit.PickX = hit.Pen.X;
    hit.PickY = hit.Pen.Y;
    return;
  }
  const double fraction = along * (true_length / rounded_length) / true_length;
  hit.PickX = hit.Pen.X + (hit.ChainEnd.X - hit.Pen.X) * fraction;
  hit.PickY = hit.Pen.Y + (hit.ChainEnd.Y - hit.Pen.Y) * fraction;
}

bool Picker::TestElement(std::int32_t index, bool second_pass, double aperture, Hit& hit) {
  const ElementRecord& record = db_.Store[index];
  const std::int16_t type = TypeOfTypeLayer(record.TypeLayer);
  const bool arc_like =
      type == ElementType::kArc || (type == ElementType::kAngleDimension && record.Colour < 1000);
  // The second pass looks again at sweeps past 360 degrees; a dimension's sweep is known only
  // once it is laid out.
  if (second_pass && !arc_like) return false;
  if (second_pass && type == ElementType::kArc && record.D[6] < 360.0) return false;
  if (Skipped(index, type, record)) return false;

  // The element as a work record; texts and dimensions go through the store's loader, which
  // gives them their text, and are then laid out where they are drawn.
  CurrentElement e;
  if (type == ElementType::kText || type == ElementType::kDimension ||
      type == ElementType::kAngleDimension) {
    if (!db_.LoadElem(index)) return false;
    e = db_.Current;
  } else {
    e.Type = type;
    e.Colour = record.Colour;
    for (int k = 1; k <= 6; ++k)
      e.D[static_cast<std::size_t>(k)] = record.D[static_cast<std::size_t>(k)];
  }
  if (type == ElementType::kPathLine || type == ElementType::kHatchLine) e.D[6] = e.D[3];
  if (type == ElementType::kDimension || type == ElementType::kAngleDimension) {
    DimensionGeometry(e, Inputs.DimensionLayout);
  }
  if (type == ElementType::kText) {
    if (Inputs.MeasureText) MeasureText(e, Inputs.MeasureText, view_.Scale());
    const PickState& p = command_.Pick;
    const bool inside =
        p.CursorX >= std::min(e.D[1], e.D[4]) && p.CursorX <= std::max(e.D[1], e.D[4]) &&
        p.CursorY >= std::min(e.D[2], e.D[5]) && p.CursorY <= std::max(e.D[2], e.D[5]);
    if (!inside) return false;
    hit.IsArc = false;
    hit.PickX = p.CursorX;
    hit.PickY = p.CursorY;
    hit.Pen = {e.D[1], e.D[2], e.D[3]};
    hit.ChainEnd = {e.D[4], e.D[5], e.D[3]};
    return true;
  }
  if (second_pass && e.D[6] < 360.0) return false;
  if (arc_like) return TestArc(e, second_pass, aperture, hit);
  // The hit is tested where the segment shows; Pen and the pick point lie on the stored one.
  const std::array<double, 9> stored = e.D;
  if (view_.Rotated()) {
    const auto segment = LineOf(e);
    MapToViewPlane(view_, segment.x1, segment.y1, segment.z1);
    if (type == ElementType::kLine) MapToViewPlane(view_, segment.x2, segment.y2, segment.z2);
  }
  if (!TestSegment(e, aperture, hit)) return false;
  PlaceOnSegment(stored, hit);
  return true;
}

std::int32_t Picker::PickElement() {
  PickState& p = command_.Pick;
  p.FoundElement = -1;
  p.PickedElement = -1;
  double best = kNoPickDistance;
  std::int32_t best_index = -1;
  Hit best_hit;

  const double unscaled = view_.PickAperture[static_cast<std::size_t>(view_.CurrentView)];
  const double aperture = view_.Rotated() ? unscaled * kRotatedApertureFactor : unscaled;

  // The search set: the branch list, the candidate slots, or the drawing.
  std::int32_t first = ElementStore::kFirstDrawingIndex;
  std::int32_t last = db_.Store.Count;
  const std::span<const std::int32_t> branch = Inputs.BranchCandidates;
  if (!branch.empty()) {
    first = 0;
    last = static_cast<std::int32_t>(branch.size()) - 1;
  } else if (command_.CandidatePickMode) {
    first = 1;
    last = command_.CandidateCount + 1;
  }
  const auto element_at = [&](std::int32_t position) {
    return branch.empty() ? position : branch[static_cast<std::size_t>(position)];
  };

  for (int pass = 1; pass <= 2; ++pass) {
    for (std::int32_t n = 0; n <= last - first; ++n) {
      const std::int32_t position = p.CtrlHeld ? last - n : first + n;
      const std::int32_t index = element_at(position);
      if (!db_.Store.Holds(index) || index < 1) continue;
      Hit hit;
      if (!TestElement(index, pass == 2, aperture, hit)) continue;
      const double from_x = hit.MeasuredFromEnd ? hit.EndX : hit.PickX;
      const double from_y = hit.MeasuredFromEnd ? hit.EndY : hit.PickY;
      const double score = PBROUND(PBRAD(p.CursorX - from_x, p.CursorY - from_y), 3);
      if (score > best) continue;
      best = score;
      best_index = index;
      best_hit = hit;
    }
  }

  if (best_index > 0) {
    p.FoundElement = p.PickedElement = best_index;
    p.PickPointX = best_hit.PickX;
    p.PickPointY = best_hit.PickY;
    p.Pen = best_hit.Pen;
    p.ChainEnd = best_hit.ChainEnd;
    p.LineHitX = best_hit.LineHitX;
    p.LineHitY = best_hit.LineHitY;
    if (best_hit.IsArc) {
      p.ArcRadius = best_hit.ArcRadius;
      p.ArcStart = best_hit.ArcStart;
      p.ArcEnd = best_hit.ArcEnd;
    }
    db_.LoadElem(best_index);
    ApplyMidPointSnap();
  } else {
    p.Pen = {p.CursorX, p.CursorY, 0.0};
  }
  p.LastPickPointX = p.PickPointX;
  p.LastPickPointY = p.PickPointY;
  return p.FoundElement;
}

void Picker::ApplyMidPointSnap() {
  if (!command_.MidPointSnap) return;
  if (IsOneOf(command_.nCommand,
              {CommandCode::kLineOffset, CommandCode::kTrimOrExtend, CommandCode::kChain,
               CommandCode::kAnalyse, CommandCode::kEndPoint})) {
    return;
  }
  const CurrentElement& e = db_.Current;
  PickPoint3& pen = command_.Pick.Pen;
  if (e.Type == ElementType::kLine || e.Type == ElementType::kPathLine) {
    const double z = e.Type == ElementType::kPathLine ? e.D[3] : (e.D[3] + e.D[6]) / 2;
    pen = {(e.D[1] + e.D[4]) / 2, (e.D[2] + e.D[5]) / 2, z};
  } else if (e.Type == ElementType::kArc) {
    const auto arc = ArcOf(e);
    const double middle = Radians((arc.start + arc.end) / 2);
    pen = {arc.cx + arc.r * std::cos(middle), arc.cy + arc.r * std::sin(middle), arc.z};
  }
}

std::int32_t Picker::PickPointStep() {
  const std::int32_t found = PickNearestPoint();
  if (found == -1) return PickElement();
  // The origin reads the slot past the last element, which in a slot never used is layer 0.
  const std::int16_t layer = db_.Store.Holds(found) ? db_.Store.LayerAt(found) : 0;
  if (!db_.Layers.IsVisible(layer)) return PickElement();
  return found;
}

}  // namespace marvane::tessmark
