#include "shapebook/shape_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marvane::shapebook {
namespace {

using P = PicturePoint;

constexpr double kDegree = std::numbers::pi / 180.0;

P operator+(P a, P b) {
  return {a.x + b.x, a.y + b.y};
}
P operator-(P a, P b) {
  return {a.x - b.x, a.y - b.y};
}
P operator*(P a, double s) {
  return {a.x * s, a.y * s};
}
double Length(P a) {
  return std::hypot(a.x, a.y);
}
P Unit(P a) {
  const double l = Length(a);
  return l > 0 ? a * (1.0 / l) : P{};
}
double AngleOf(P a) {
  return std::atan2(a.y, a.x) / kDegree;
}
P Polar(P centre, double radius, double degrees) {
  return {centre.x + radius * std::cos(degrees * kDegree),
          centre.y + radius * std::sin(degrees * kDegree)};
}
P Rotate(P a, double degrees) {
  const double c = std::cos(degrees * kDegree);
  const double s = std::sin(degrees * kDegree);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}

void AppendArc(PictureLoop& loop, P centre, double radius, double start_deg, double sweep_deg) {
  const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep_deg) / 6.0)));
  for (int i = 0; i <= steps; ++i) {
    loop.push_back(Polar(centre, radius, start_deg + sweep_deg * i / steps));
  }
}

// A polygon corner that is rounded with the shape's corner radius.
struct Vertex {
  P p;
  bool round = false;
};

struct FilletShape {
  P centre;
  P start;
  double start_deg = 0.0;
  double sweep_deg = 0.0;
  bool valid = false;
};

FilletShape FilletAt(P prev, P corner, P next, double r) {
  const P d1 = Unit(corner - prev);
  const P d2 = Unit(next - corner);
  const double turn = std::atan2(d1.x * d2.y - d1.y * d2.x, d1.x * d2.x + d1.y * d2.y);
  if (std::fabs(turn) < 1e-6 || r <= 0) return {};
  const double t = r * std::tan(std::fabs(turn) / 2);
  const P start = corner - d1 * t;
  const P left{-d1.y, d1.x};
  FilletShape f;
  f.centre = start + left * (turn > 0 ? r : -r);
  f.start = start;
  f.start_deg = AngleOf(start - f.centre);
  f.sweep_deg = turn / kDegree;
  f.valid = true;
  return f;
}

PictureLoop Fillet(const std::vector<Vertex>& poly, double r) {
  PictureLoop loop;
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex& v = poly[i];
    if (!v.round) {
      loop.push_back(v.p);
      continue;
    }
    const FilletShape f = FilletAt(poly[(i + n - 1) % n].p, v.p, poly[(i + 1) % n].p, r);
    if (!f.valid) {
      loop.push_back(v.p);
      continue;
    }
    AppendArc(loop, f.centre, r, f.start_deg, f.sweep_deg);
  }
  return loop;
}

DimensionMark LengthMark(P from, P to, P offset) {
  DimensionMark m;
  m.kind = MarkKind::kLength;
  m.from = from;
  m.to = to;
  m.offset = offset;
  return m;
}

DimensionMark RadiusMark(P centre, P on_curve) {
  DimensionMark m;
  m.kind = MarkKind::kRadius;
  m.from = centre;
  m.to = on_curve;
  return m;
}

DimensionMark FilletMark(P prev, P corner, P next, double r) {
  const FilletShape f = FilletAt(prev, corner, next, r);
  return RadiusMark(f.centre, Polar(f.centre, r, f.start_deg + f.sweep_deg / 2));
}

DimensionMark AngleMark(P centre, double radius, double start_deg, double sweep_deg, P reference) {
  DimensionMark m;
  m.kind = MarkKind::kAngle;
  m.from = centre;
  m.to = reference;
  m.radius = radius;
  m.start_deg = start_deg;
  m.sweep_deg = sweep_deg;
  return m;
}

DimensionMark PointsMark(std::vector<P> points) {
  DimensionMark m;
  m.kind = MarkKind::kPoints;
  m.points = std::move(points);
  return m;
}

std::vector<Vertex> Rounded(std::initializer_list<P> points) {
  std::vector<Vertex> out;
  for (const P& p : points) out.push_back({p, true});
  return out;
}

// The point of the circle (centre, radius) where a line from `from` touches it, on the side
// given by `side` (+1 or -1), as an angle in degrees.
double TangentAngle(P from, P centre, double radius, double side) {
  const P d = from - centre;
  return AngleOf(d) + side * std::acos(std::clamp(radius / Length(d), -1.0, 1.0)) / kDegree;
}

void RotatePicture(ShapePicture& picture, double degrees) {
  if (degrees == 0) return;
  for (auto& loop : picture.loops) {
    for (auto& p : loop) p = Rotate(p, degrees);
  }
  picture.datum = Rotate(picture.datum, degrees);
  for (auto& m : picture.marks) {
    m.from = Rotate(m.from, degrees);
    m.to = Rotate(m.to, degrees);
    m.offset = Rotate(m.offset, degrees);
    m.start_deg += degrees;
    for (auto& p : m.points) p = Rotate(p, degrees);
  }
}

// Family 1: a W x H rectangle with one kind of corner.
ShapePicture Rectangles(int n) {
  const double w = 100, h = 60;
  const P corners[4] = {{w, 0}, {w, h}, {0, h}, {0, 0}};
  const P in_dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  ShapePicture pic;
  PictureLoop loop;
  DimensionMark corner_mark;
  if (n == 1) {
    const double r = 12;
    loop = Fillet(Rounded({{0, 0}, {w, 0}, {w, h}, {0, h}}), r);
    corner_mark = FilletMark({w, 0}, {w, h}, {0, h}, r);
  }
  for (int i = 0; i < 4 && n != 1; ++i) {
    const P c = corners[i];
    const P din = in_dirs[i];
    const P dout = in_dirs[(i + 1) % 4];
    if (n == 2) {
      const double t = 14;
      loop.push_back(c - din * t);
      loop.push_back(c + dout * t);
      if (i == 1) corner_mark = LengthMark(c + dout * t, c, {0, 10});
    } else if (n == 3) {
      const double r = 14;
      AppendArc(loop, c, r, AngleOf(din * -1.0), -90);
      if (i == 1) corner_mark = RadiusMark(c, Polar(c, r, 225));
    } else {
      const double s = 12;
      const double t = s * std::sin(45 * kDegree);
      const P in = c - din * t;
      const P a = in + Rotate(din, -45) * s;
      loop.push_back(in);
      loop.push_back(a);
      loop.push_back(c + dout * t + Rotate(dout, -135) * s);
      loop.push_back(c + dout * t);
      if (i == 1) corner_mark = LengthMark(in, a, Rotate(din, -135) * -8.0);
    }
  }
  const double gap = n == 4 ? 18 : 10;
  pic.loops.push_back(loop);
  pic.marks = {LengthMark({0, 0}, {w, 0}, {0, -gap}), LengthMark({w, 0}, {w, h}, {gap, 0}),
               corner_mark};
  return pic;
}

// Family 2: a plate with a rectangular notch or tab.
ShapePicture NotchedPlates(int n) {
  const double w = n == 3 ? 85 : 100, h = 70, r = 6;
  ShapePicture pic;
  std::vector<Vertex> poly;
  DimensionMark x_mark, y_mark;
  if (n == 1) {
    const double nx = 35, ny = 25;
    poly = Rounded({{0, 0}, {w, 0}, {w, h - ny}, {w - nx, h - ny}, {w - nx, h}, {0, h}});
    x_mark = LengthMark({w - nx, h}, {w, h}, {0, 10});
    y_mark = LengthMark({w, h - ny}, {w, h}, {10, 0});
  } else if (n == 2) {
    const double nx = 35, ny = 26, y0 = (h - ny) / 2;
    poly = Rounded(
        {{0, 0}, {w, 0}, {w, y0}, {w - nx, y0}, {w - nx, y0 + ny}, {w, y0 + ny}, {w, h}, {0, h}});
    x_mark = LengthMark({w - nx, h / 2}, {w, h / 2}, {0, 0});
    y_mark = LengthMark({w, y0}, {w, y0 + ny}, {10, 0});
  } else {
    const double tx = 30, ty = 30, y0 = (h - ty) / 2;
    poly = Rounded(
        {{0, 0}, {w, 0}, {w, y0}, {w + tx, y0}, {w + tx, y0 + ty}, {w, y0 + ty}, {w, h}, {0, h}});
    x_mark = LengthMark({w, y0}, {w + tx, y0}, {0, -y0 + -10});
    y_mark = LengthMark({w + tx, y0}, {w + tx, y0 + ty}, {10, 0});
  }
  pic.loops.push_back(Fillet(poly, r));
  pic.marks = {LengthMark({0, 0}, {w, 0}, {0, -10}), LengthMark({0, 0}, {0, h}, {-10, 0}), x_mark,
               y_mark, FilletMark(poly[0].p, poly[1].p, poly[2].p, r)};
  return pic;
}

// Family 3: a plate with round notches at its right side.
ShapePicture RoundNotchPlates(int n) {
  const double w = 100, h = 70, rn = 25, r = 6;
  std::vector<Vertex> poly{{{0, 0}, true}};
  PictureLoop arcs;
  P notch_centre;
  if (n == 1) {
    poly.push_back({{w, 0}, true});
    notch_centre = {w, h};
    AppendArc(arcs, notch_centre, rn, 270, -90);
  } else if (n == 2) {
    poly.push_back({{w, 0}, true});
    notch_centre = {w, h / 2};
    AppendArc(arcs, notch_centre, rn, 270, -180);
  } else {
    notch_centre = {w, 0};
    AppendArc(arcs, notch_centre, rn, 180, -90);
    AppendArc(arcs, {w, h}, rn, 270, -90);
  }
  for (const P& p : arcs) poly.push_back({p, false});
  if (n == 2) poly.push_back({{w, h}, true});
  poly.push_back({{0, h}, true});
  ShapePicture pic;
  pic.loops.push_back(Fillet(poly, r));
  pic.marks = {LengthMark({0, 0}, {w, 0}, {0, -10}), LengthMark({0, 0}, {0, h}, {-10, 0}),
               RadiusMark(notch_centre, Polar(notch_centre, rn, n == 3 ? 135 : 180)),
               FilletMark(poly.back().p, poly[0].p, poly[1].p, r)};
  return pic;
}

// Family 4: parallelograms.
ShapePicture Parallelograms(int n) {
  const double r = 5;
  ShapePicture pic;
  if (n == 1) {
    const double w = 80, h = 50, angle = 60, dx = h / std::tan(angle * kDegree);
    const auto poly = Rounded({{0, 0}, {w, 0}, {w + dx, h}, {dx, h}});
    pic.loops.push_back(Fillet(poly, r));
    pic.marks = {LengthMark({0, 0}, {w, 0}, {0, -10}),
                 LengthMark({w + dx, 0}, {w + dx, h}, {10, 0}),
                 AngleMark({0, 0}, 22, 0, angle, {w / 2, 0}),
                 FilletMark(poly[0].p, poly[1].p, poly[2].p, r)};
  } else {
    const double w = 80, h = 60, slope = 30, dy = w * std::tan(slope * kDegree);
    const auto poly = Rounded({{0, 0}, {w, dy}, {w, dy + h}, {0, h}});
    pic.loops.push_back(Fillet(poly, r));
    pic.marks = {LengthMark({0, 0}, {w, 0}, {0, -10}), LengthMark({0, 0}, {0, h}, {-10, 0}),
                 AngleMark({0, 0}, 22, slope, 90 - slope, {0, h / 2}),
                 FilletMark(poly[0].p, poly[1].p, poly[2].p, r)};
  }
  return pic;
}

// Family 5: round shapes about the datum.
ShapePicture RoundShapes(int n) {
  ShapePicture pic;
  const P o{0, 0};
  if (n == 1) {
    const double outer = 50, inner = 28;
    PictureLoop a, b;
    AppendArc(a, o, outer, 0, 360);
    AppendArc(b, o, inner, 0, 360);
    pic.loops = {a, b};
    pic.marks = {RadiusMark(o, Polar(o, outer, 40)), RadiusMark(o, Polar(o, inner, 140))};
  } else if (n == 2) {
    const double outer = 50, inner = 28, a0 = 20, a1 = 140;
    PictureLoop loop;
    AppendArc(loop, o, outer, a0, a1 - a0);
    AppendArc(loop, o, inner, a1, a0 - a1);
    pic.loops.push_back(loop);
    pic.marks = {RadiusMark(o, Polar(o, outer, 100)), RadiusMark(o, Polar(o, inner, 60)),
                 AngleMark(o, 40, 0, a0, {outer + 6, 0}), AngleMark(o, 16, 0, a1, {outer + 6, 0})};
  } else if (n == 3 || n == 4) {
    const double radius = n == 3 ? 50 : 45, width = n == 3 ? 24 : 30, r = 4;
    const double reach = n == 3 ? 18 : 78;  // notch bottom or tab end, from the centre
    const double half = width / 2;
    const double mouth = std::sqrt(radius * radius - half * half);
    const double edge_deg = std::asin(half / radius) / kDegree;
    std::vector<Vertex> poly;
    if (n == 3) {
      poly.push_back({{reach, half}, true});
      PictureLoop arc;
      AppendArc(arc, o, radius, edge_deg, 360 - 2 * edge_deg);
      for (const P& p : arc) poly.push_back({p, false});
      poly.push_back({{reach, -half}, true});
    } else {
      poly.push_back({{reach, -half}, true});
      poly.push_back({{reach, half}, true});
      PictureLoop arc;
      AppendArc(arc, o, radius, edge_deg, 360 - 2 * edge_deg);
      for (const P& p : arc) poly.push_back({p, false});
    }
    pic.loops.push_back(Fillet(poly, r));
    const DimensionMark corner = FilletMark(poly.back().p, poly[0].p, poly[1].p, r);
    pic.marks = {
        RadiusMark(o, Polar(o, radius, 135)),
        n == 3 ? LengthMark({mouth, -half}, {mouth, half}, {14, 0})
               : LengthMark({reach, -half}, {reach, half}, {10, 0}),
        n == 3 ? LengthMark(o, {reach, 0}, {0, 0}) : LengthMark(o, {reach, 0}, {0, -radius - 10}),
        corner};
  } else {
    const double a = 50, b = 30;
    PictureLoop loop;
    std::vector<P> joins;
    for (int i = 0; i < 120; ++i) {
      const double t = i * 3.0 * kDegree;
      loop.push_back({a * std::cos(t), b * std::sin(t)});
    }
    // The 24 arcs each pass through three consecutive points of 48 taken at equal steps of the
    // ellipse's angle, the first arc with the +X axis end as its middle point: the arcs meet at
    // odd multiples of 7.5 degrees, and every axis end lies in the middle of an arc.
    for (int i = 0; i < 24; ++i) {
      const double t = (i + 0.5) * 15.0 * kDegree;
      joins.push_back({a * std::cos(t), b * std::sin(t)});
    }
    pic.loops.push_back(loop);
    pic.marks = {LengthMark({-a, 0}, {a, 0}, {0, -b - 10}),
                 LengthMark({0, -b}, {0, b}, {a + 10, 0}), PointsMark(joins)};
  }
  return pic;
}

// Family 6: a crescent whose end centres lie along +Y, turned to the button's direction.
ShapePicture Crescents(int n) {
  const double d = 80, e = 8, outer = 60, inner = 45;
  const P p1{0, 0}, p2{0, d};
  const P co{std::sqrt((outer - e) * (outer - e) - d * d / 4), d / 2};
  const P ci{std::sqrt((inner + e) * (inner + e) - d * d / 4), d / 2};
  const double o2 = AngleOf(p2 - co), o1 = AngleOf(p1 - co);
  const double i1 = AngleOf(p1 - ci), i2 = AngleOf(p2 - ci);
  PictureLoop loop;
  AppendArc(loop, co, outer, o2, std::fmod(o1 - o2 + 720, 360));
  const double c1_from = AngleOf(p1 - co), c1_to = AngleOf(ci - p1);
  AppendArc(loop, p1, e, c1_from, std::fmod(c1_to - c1_from + 720, 360));
  AppendArc(loop, ci, inner, i1, -std::fmod(i1 - i2 + 720, 360));
  const double c2_from = AngleOf(ci - p2), c2_to = AngleOf(p2 - co);
  AppendArc(loop, p2, e, c2_from, std::fmod(c2_to - c2_from + 720, 360));
  ShapePicture pic;
  pic.loops.push_back(loop);
  pic.marks = {LengthMark(p1, p2, {ci.x - inner + 16, 0}), RadiusMark(co, Polar(co, outer, 180)),
               RadiusMark(ci, Polar(ci, inner, 170)), RadiusMark(p1, Polar(p1, e, 250))};
  const double turn[5] = {0, 0, -90, 180, 90};  // 601 +Y, 602 +X, 603 -Y, 604 -X
  RotatePicture(pic, turn[n]);
  return pic;
}

// Family 7: two circles joined by tangents, the small one towards +X, turned.
ShapePicture Apolloids(int n) {
  const double large = 35, small = 18, d = 70;
  const P c1{0, 0}, c2{d, 0};
  const double alpha = std::acos((large - small) / d) / kDegree;
  PictureLoop loop;
  AppendArc(loop, c1, large, alpha, 360 - 2 * alpha);
  AppendArc(loop, c2, small, -alpha, 2 * alpha);
  ShapePicture pic;
  pic.loops.push_back(loop);
  pic.marks = {LengthMark(c1, c2, {0, -large - 10}), RadiusMark(c1, Polar(c1, large, 150)),
               RadiusMark(c2, Polar(c2, small, 30))};
  const double turn[5] = {0, 0, -90, 180, 90};  // 701 +X, 702 -Y, 703 -X, 704 +Y
  RotatePicture(pic, turn[n]);
  return pic;
}

// Family 8: plates with a circular top.
ShapePicture DShapes(int n) {
  const double w = 100;
  ShapePicture pic;
  PictureLoop loop{{0, 0}, {w, 0}};
  const DimensionMark width = LengthMark({0, 0}, {w, 0}, {0, -10});
  if (n == 1) {
    AppendArc(loop, {w / 2, 0}, w / 2, 0, 180);
    pic.marks = {width};
  } else if (n == 2) {
    const double h = 40;
    AppendArc(loop, {w / 2, h}, w / 2, 0, 180);
    pic.marks = {width, LengthMark({w, 0}, {w, h}, {12, 0})};
  } else {
    const double h = 60, r = 30;
    const P c = n == 3 ? P{w - r, h} : P{w / 2, h};
    const double from = n == 3 ? 0 : TangentAngle({w, 0}, c, r, 1);
    const double to = TangentAngle({0, 0}, c, r, -1);
    AppendArc(loop, c, r, from, std::fmod(to - from + 720, 360));
    pic.marks = {width,
                 n == 3 ? LengthMark({w, 0}, {w, h}, {12, 0}) : LengthMark({c.x, 0}, c, {0, 0}),
                 RadiusMark(c, Polar(c, r, n == 3 ? 60 : 45))};
  }
  pic.loops.push_back(loop);
  return pic;
}

// Family 9: regular polygons about the datum.
ShapePicture Polygons(int n) {
  const int sides = 6;
  const double across_flats = 80, r = 6;
  const double apothem = across_flats / 2;
  const double tip = apothem / std::cos(180.0 / sides * kDegree);
  std::vector<Vertex> poly;
  std::vector<P> corners;
  for (int k = 0; k < sides; ++k) {
    const P p = Polar({0, 0}, tip, 270 + 180.0 / sides + k * 360.0 / sides);
    poly.push_back({p, true});
    corners.push_back(p);
  }
  ShapePicture pic;
  pic.loops.push_back(Fillet(poly, r));
  // The internal diameter is measured across the flats, the tip-to-tip diameter between the
  // sharp corners the rounding cuts off, and the external diameter across the rounded outline
  // itself: its corner arcs touch the circle of that diameter.
  DimensionMark diameter;
  if (n == 1) {
    diameter = LengthMark({0, -apothem}, {0, apothem}, {tip + 8, 0});
  } else if (n == 2) {
    const P centre = FilletAt(corners[0], corners[1], corners[2], r).centre;
    const P outermost = centre + Unit(centre) * r;
    diameter = LengthMark(outermost, outermost * -1.0, {0, 0});
  } else {
    diameter = LengthMark(corners[1], corners[1 + sides / 2], {0, 0});
  }
  pic.marks = {PointsMark(corners), diameter,
               FilletMark(poly[sides - 1].p, poly[0].p, poly[1].p, r)};
  return pic;
}

void Include(PictureBounds& b, P p) {
  b.min_x = std::min(b.min_x, p.x);
  b.min_y = std::min(b.min_y, p.y);
  b.max_x = std::max(b.max_x, p.x);
  b.max_y = std::max(b.max_y, p.y);
}

}  // namespace

std::optional<ShapePicture> DrawShapePicture(ShapeCode code) {
  if (FindShape(code) == nullptr) return std::nullopt;
  const int n = ButtonIndexOf(code);
  switch (FamilyNumberOf(code)) {
    case 1:
      return Rectangles(n);
    case 2:
      return NotchedPlates(n);
    case 3:
      return RoundNotchPlates(n);
    case 4:
      return Parallelograms(n);
    case 5:
      return RoundShapes(n);
    case 6:
      return Crescents(n);
    case 7:
      return Apolloids(n);
    case 8:
      return DShapes(n);
    case 9:
      return Polygons(n);
    default:
      return std::nullopt;
  }
}

PictureBounds BoundsOf(const ShapePicture& picture) {
  PictureBounds b{picture.datum.x, picture.datum.y, picture.datum.x, picture.datum.y};
  for (const auto& loop : picture.loops) {
    for (const P& p : loop) Include(b, p);
  }
  for (const auto& m : picture.marks) {
    switch (m.kind) {
      case MarkKind::kLength:
        Include(b, m.from + m.offset);
        Include(b, m.to + m.offset);
        break;
      case MarkKind::kRadius:
        Include(b, m.from);
        Include(b, m.to);
        break;
      case MarkKind::kAngle:
        Include(b, m.to);
        for (int i = 0; i <= 8; ++i)
          Include(b, Polar(m.from, m.radius, m.start_deg + m.sweep_deg * i / 8));
        break;
      case MarkKind::kPoints:
        for (const P& p : m.points) Include(b, p);
        break;
    }
  }
  return b;
}

const DimensionMark* MarkForRow(const ShapePicture& picture, int row) {
  if (row < 2) return nullptr;
  const auto index = static_cast<std::size_t>(row - 2);
  return index < picture.marks.size() ? &picture.marks[index] : nullptr;
}

}  // namespace marvane::shapebook
