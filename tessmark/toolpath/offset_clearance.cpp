#include "tessmark/toolpath/offset_clearance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "tessmark/toolpath/offset_chain.h"
#include "tessmark/toolpath/offset_chain_rounding.h"

namespace marvane::tessmark {
// Named rather than anonymous: OffsetClearance::Grids holds these.
namespace clearance_grid {

constexpr double kPi = 3.14159265358979323846;

// A line, or an arc turning by Sweep radians (anticlockwise positive) about (Cx, Cy), from
// (Sx, Sy) to (Ex, Ey).
struct ClearanceSpan {
  bool Arc = false;
  double Sx = 0, Sy = 0, Ex = 0, Ey = 0, Cx = 0, Cy = 0, R = 0, From = 0, Sweep = 0;

  double Length() const { return Arc ? R * std::fabs(Sweep) : std::hypot(Ex - Sx, Ey - Sy); }
  // The unit direction of travel at the fraction t of the way.
  void Direction(double t, double& dx, double& dy) const {
    if (!Arc) {
      const double length = Length();
      dx = (Ex - Sx) / length;
      dy = (Ey - Sy) / length;
      return;
    }
    const double a = From + Sweep * t, turn = Sweep >= 0 ? 1 : -1;
    dx = -std::sin(a) * turn;
    dy = std::cos(a) * turn;
  }
  void At(double t, double& x, double& y) const {
    if (!Arc) {
      x = Sx + (Ex - Sx) * t;
      y = Sy + (Ey - Sy) * t;
      return;
    }
    const double a = From + Sweep * t;
    x = Cx + R * std::cos(a);
    y = Cy + R * std::sin(a);
  }
  // The fraction of the way at which the span comes to (x, y), a point on its line or circle;
  // above 1 for a point of the circle outside the arc.
  double FractionAt(double x, double y) const {
    if (!Arc) {
      const double lx = Ex - Sx, ly = Ey - Sy;
      return ((x - Sx) * lx + (y - Sy) * ly) / (lx * lx + ly * ly);
    }
    double turn = std::atan2(y - Cy, x - Cx) - From;
    if (Sweep < 0) turn = -turn;
    turn = std::fmod(turn, 2 * kPi);
    if (turn < 0) turn += 2 * kPi;
    return turn / std::fabs(Sweep);
  }
  double Distance(double x, double y) const {
    if (!Arc) {
      const double lx = Ex - Sx, ly = Ey - Sy, l2 = lx * lx + ly * ly;
      const double t = l2 > 0 ? std::clamp(((x - Sx) * lx + (y - Sy) * ly) / l2, 0.0, 1.0) : 0;
      return std::hypot(x - Sx - lx * t, y - Sy - ly * t);
    }
    double turn = std::atan2(y - Cy, x - Cx) - From;
    if (Sweep < 0) turn = -turn;
    turn = std::fmod(turn, 2 * kPi);
    if (turn < 0) turn += 2 * kPi;
    if (turn <= std::fabs(Sweep)) return std::fabs(std::hypot(x - Cx, y - Cy) - R);
    return std::min(std::hypot(x - Sx, y - Sy), std::hypot(x - Ex, y - Ey));
  }
};

// The span of a line or an arc; false for other elements and those of no length.
bool SpanOf(const ChainElement& e, ClearanceSpan& s) {
  s = ClearanceSpan{};
  if (e.Kind == ChainElementKind::kLine) {
    s.Sx = e.D[1];
    s.Sy = e.D[2];
    s.Ex = e.D[4];
    s.Ey = e.D[5];
    return s.Length() > 0;
  }
  if (e.Kind != ChainElementKind::kArc) return false;
  s.Arc = true;
  s.Cx = e.D[3];
  s.Cy = e.D[4];
  s.R = std::fabs(e.D[6]);
  const auto [sx, sy] = ArcStartPoint(e);
  const auto [ex, ey] = ArcEndPoint(e);
  s.Sx = sx;
  s.Sy = sy;
  s.Ex = ex;
  s.Ey = ey;
  s.From = e.D[7] * kPi / 180;
  // The chain's angles run the arc's way; a difference of a whole turn is a full circle.
  double sweep = std::fmod((e.D[8] - e.D[7]) * (e.D[6] < 0 ? -1 : 1), 360.0);
  if (sweep <= kFullTurnNoise) sweep += 360;
  s.Sweep = sweep * kPi / 180 * (e.D[6] < 0 ? -1 : 1);
  return s.R > 0;
}

std::vector<ClearanceSpan> SpansOf(const ChainArray& chain) {
  std::vector<ClearanceSpan> spans;
  spans.reserve(static_cast<std::size_t>(std::max(chain.Count, 0)));
  for (int i = 1; i <= chain.Count; ++i) {
    ClearanceSpan s;
    if (SpanOf(chain[i], s)) spans.push_back(s);
  }
  return spans;
}

// Whether (x, y), taken about the arc's centre, lies in the arc's sweep.
bool Within(const ClearanceSpan& s, double x, double y) {
  if (std::fabs(s.Sweep) >= 2 * kPi) return true;
  double turn = std::atan2(y - s.Cy, x - s.Cx) - s.From;
  if (s.Sweep < 0) turn = -turn;
  turn = std::fmod(turn, 2 * kPi);
  if (turn < 0) turn += 2 * kPi;
  return turn <= std::fabs(s.Sweep);
}

double Cross(double ax, double ay, double bx, double by) {
  return ax * by - ay * bx;
}

// Whether the two spans meet or cross.
bool Meet(const ClearanceSpan& a, const ClearanceSpan& b) {
  if (!a.Arc && !b.Arc) {
    const double rx = a.Ex - a.Sx, ry = a.Ey - a.Sy, sx = b.Ex - b.Sx, sy = b.Ey - b.Sy;
    const double d1 = Cross(rx, ry, b.Sx - a.Sx, b.Sy - a.Sy);
    const double d2 = Cross(rx, ry, b.Ex - a.Sx, b.Ey - a.Sy);
    const double d3 = Cross(sx, sy, a.Sx - b.Sx, a.Sy - b.Sy);
    const double d4 = Cross(sx, sy, a.Ex - b.Sx, a.Ey - b.Sy);
    // Touching and lying along each other are left to the end points' distances, which are 0.
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
  }
  if (a.Arc && b.Arc) {
    const double dx = b.Cx - a.Cx, dy = b.Cy - a.Cy, apart = std::hypot(dx, dy);
    if (!(apart > 0) || apart > a.R + b.R || apart < std::fabs(a.R - b.R)) return false;
    const double along = (apart * apart + a.R * a.R - b.R * b.R) / (2 * apart);
    const double across = std::sqrt(std::max(a.R * a.R - along * along, 0.0));
    const double mx = a.Cx + dx * along / apart, my = a.Cy + dy * along / apart;
    for (const double side : {1.0, -1.0}) {
      const double x = mx - side * dy * across / apart, y = my + side * dx * across / apart;
      if (Within(a, x, y) && Within(b, x, y)) return true;
    }
    return false;
  }
  const ClearanceSpan& line = a.Arc ? b : a;
  const ClearanceSpan& arc = a.Arc ? a : b;
  // The line's points at t from its start: |S + t L - C|^2 = R^2.
  const double lx = line.Ex - line.Sx, ly = line.Ey - line.Sy;
  const double fx = line.Sx - arc.Cx, fy = line.Sy - arc.Cy;
  const double qa = lx * lx + ly * ly, qb = 2 * (fx * lx + fy * ly);
  const double qc = fx * fx + fy * fy - arc.R * arc.R;
  const double disc = qb * qb - 4 * qa * qc;
  if (!(qa > 0) || disc < 0) return false;
  for (const double side : {1.0, -1.0}) {
    const double t = (-qb + side * std::sqrt(disc)) / (2 * qa);
    if (t < 0 || t > 1) continue;
    if (Within(arc, line.Sx + lx * t, line.Sy + ly * t)) return true;
  }
  return false;
}

// The least distance between two spans. Apart from crossings, it is taken at an end of one of
// them, or between inner points on a common normal: for a line and an arc the arc's point on the
// radius square to the line, for two arcs their points on the line of centres. The distance from
// such a point to the other span is a distance between the two, and no less than the least.
double SpanDistance(const ClearanceSpan& a, const ClearanceSpan& b) {
  if (Meet(a, b)) return 0;
  double least = std::min({a.Distance(b.Sx, b.Sy), a.Distance(b.Ex, b.Ey), b.Distance(a.Sx, a.Sy),
                           b.Distance(a.Ex, a.Ey)});
  if (a.Arc && b.Arc) {
    const double dx = b.Cx - a.Cx, dy = b.Cy - a.Cy, apart = std::hypot(dx, dy);
    // Arcs about one centre are nearest at an angle both hold, which an end of one of them holds.
    if (!(apart > 0)) return least;
    for (const double side : {1.0, -1.0}) {
      const double ax = a.Cx + side * a.R * dx / apart, ay = a.Cy + side * a.R * dy / apart;
      if (Within(a, ax, ay)) least = std::min(least, b.Distance(ax, ay));
      const double bx = b.Cx + side * b.R * dx / apart, by = b.Cy + side * b.R * dy / apart;
      if (Within(b, bx, by)) least = std::min(least, a.Distance(bx, by));
    }
  } else if (a.Arc || b.Arc) {
    const ClearanceSpan& line = a.Arc ? b : a;
    const ClearanceSpan& arc = a.Arc ? a : b;
    const double length = line.Length();
    const double nx = -(line.Ey - line.Sy) / length, ny = (line.Ex - line.Sx) / length;
    for (const double side : {1.0, -1.0}) {
      const double x = arc.Cx + side * arc.R * nx, y = arc.Cy + side * arc.R * ny;
      if (Within(arc, x, y)) least = std::min(least, line.Distance(x, y));
    }
  }
  return least;
}

// The spans by grid cell, as one array of (cell, span) pairs sorted by cell: a span is listed in
// every cell its box grown by `reach` meets, so every span nearer a point than reach is listed in
// the point's cell. Each span is cut into pieces of at most a cell and a quarter turn, so that a
// long line across the outline or a wide arc lists only the cells along it.
class SpanGrid {
 public:
  SpanGrid(const std::vector<ClearanceSpan>& spans, double reach) : spans_(&spans) {
    boxes_.reserve(spans.size());
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, length = 0;
    for (const ClearanceSpan& s : spans) {
      length += s.Length();
      Box box{1e300, 1e300, -1e300, -1e300};
      ForEachPiece(s, 1e300, [&](const Box& piece) { box.Take(piece); });
      boxes_.push_back(box);
      x0 = std::min(x0, box.X0);
      y0 = std::min(y0, box.Y0);
      x1 = std::max(x1, box.X1);
      y1 = std::max(y1, box.Y1);
    }
    if (spans.empty()) return;
    // Cells about a span long keep a few spans in each whatever the outline's size: cells sized
    // by the extent alone fill with hundreds of spans on a long thin outline round a large area.
    const double mean = length / static_cast<double>(spans.size());
    cell_ = std::max({reach, mean, (x1 - x0) / 65536, (y1 - y0) / 65536, 1e-9});
    // Rounding in the boxes must never leave out a cell a near point falls in.
    const double grow =
        reach + cell_ * 1e-6 +
        1e-12 * std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)});
    x0_ = x0 - grow;
    y0_ = y0 - grow;
    columns_ = static_cast<std::int64_t>(std::floor((x1 + grow - x0_) / cell_)) + 1;
    rows_ = static_cast<std::int64_t>(std::floor((y1 + grow - y0_) / cell_)) + 1;
    std::vector<std::int64_t> keys;
    listed_.reserve(spans.size() * 9);
    for (std::size_t i = 0; i < spans.size(); ++i) {
      keys.clear();
      ForEachPiece(spans[i], cell_, [&](const Box& piece) {
        const auto column = [&](double x) {
          return std::clamp(Column(x), std::int64_t{0}, columns_ - 1);
        };
        const auto row = [&](double y) { return std::clamp(Row(y), std::int64_t{0}, rows_ - 1); };
        const std::int64_t cx0 = column(piece.X0 - grow), cx1 = column(piece.X1 + grow);
        const std::int64_t cy0 = row(piece.Y0 - grow), cy1 = row(piece.Y1 + grow);
        for (std::int64_t cy = cy0; cy <= cy1; ++cy) {
          for (std::int64_t cx = cx0; cx <= cx1; ++cx) keys.push_back(cy * columns_ + cx);
        }
      });
      std::sort(keys.begin(), keys.end());
      keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
      for (const std::int64_t key : keys) listed_.push_back({key, static_cast<int>(i)});
    }
    std::sort(listed_.begin(), listed_.end(),
              [](const Listed& a, const Listed& b) { return a.Key < b.Key; });
  }

  // True when test(i) holds for some span i listed in a cell the span s passes through and whose
  // box comes within limit (at most the grid's reach) of a piece of s: every span nearer some
  // point of s than limit is among them, each taken once.
  template <typename Test>
  bool AnyAlong(const ClearanceSpan& s, double limit, Test test) {
    if (listed_.empty()) return false;
    if (seen_.size() != spans_->size()) seen_.assign(spans_->size(), 0);
    if (++stamp_ == 0) {
      std::fill(seen_.begin(), seen_.end(), 0);
      stamp_ = 1;
    }
    bool found = false;
    ForEachPiece(s, cell_, [&](const Box& piece) {
      if (found) return;
      const auto column = [&](double x) {
        return std::clamp(Column(x), std::int64_t{0}, columns_ - 1);
      };
      const auto row = [&](double y) { return std::clamp(Row(y), std::int64_t{0}, rows_ - 1); };
      // A piece wholly off the grid lies beyond the reach of every span.
      if (piece.X1 < x0_ || piece.Y1 < y0_ || Column(piece.X0) >= columns_ ||
          Row(piece.Y0) >= rows_) {
        return;
      }
      const std::int64_t cx0 = column(piece.X0), cx1 = column(piece.X1);
      const std::int64_t cy0 = row(piece.Y0), cy1 = row(piece.Y1);
      const auto below = [](const Listed& l, std::int64_t k) { return l.Key < k; };
      for (std::int64_t cy = cy0; cy <= cy1 && !found; ++cy) {
        const std::int64_t key0 = cy * columns_ + cx0, key1 = cy * columns_ + cx1;
        for (auto l = std::lower_bound(listed_.begin(), listed_.end(), key0, below);
             l != listed_.end() && l->Key <= key1 && !found; ++l) {
          const std::size_t i = static_cast<std::size_t>(l->Span);
          if (seen_[i] == stamp_) continue;
          // Boxes farther apart than the limit hold no points nearer; the span may still come
          // near another piece of s.
          const Box& b = boxes_[i];
          if (b.X0 - piece.X1 > limit || piece.X0 - b.X1 > limit || b.Y0 - piece.Y1 > limit ||
              piece.Y0 - b.Y1 > limit) {
            continue;
          }
          seen_[i] = stamp_;
          found = test(l->Span);
        }
      }
    });
    return found;
  }

  // True when some span lies nearer (x, y) than limit, which is at most the grid's reach.
  bool AnyNearer(double x, double y, double limit) {
    if (listed_.empty() || !(limit > 0)) return false;
    const double limit2 = limit * limit * (1 + 1e-9);
    if (!SeekCell(x, y)) return false;
    for (std::size_t l = first_; l < last_; ++l) {
      const int i = listed_[l].Span;
      const Box& b = boxes_[i];
      if (x < b.X0 - limit || x > b.X1 + limit || y < b.Y0 - limit || y > b.Y1 + limit) continue;
      const ClearanceSpan& s = (*spans_)[i];
      if (s.Arc) {
        // No point of the arc is nearer than the point's distance from its circle; the margin
        // leaves the last word to Distance wherever rounding could decide.
        const double dx = x - s.Cx, dy = y - s.Cy, d2 = dx * dx + dy * dy;
        const double out = s.R + limit, in = s.R - limit;
        if (d2 > out * out * (1 + 1e-9)) continue;
        if (in > 0 && d2 < in * in * (1 - 1e-9)) continue;
      } else {
        // The squared distance turns most lines away without a square root.
        const double lx = s.Ex - s.Sx, ly = s.Ey - s.Sy, l2 = lx * lx + ly * ly;
        const double t = std::clamp(((x - s.Sx) * lx + (y - s.Sy) * ly) / l2, 0.0, 1.0);
        const double ox = x - s.Sx - lx * t, oy = y - s.Sy - ly * t;
        if (ox * ox + oy * oy > limit2) continue;
      }
      if (s.Distance(x, y) < limit) return true;
    }
    return false;
  }

  // True when test(i) holds for some span i listed in the cell of (x, y): every span nearer the
  // point than the grid's reach is among them.
  template <typename Test>
  bool AnyListedAt(double x, double y, Test test) {
    if (listed_.empty() || !SeekCell(x, y)) return false;
    for (std::size_t l = first_; l < last_; ++l) {
      if (test(listed_[l].Span)) return true;
    }
    return false;
  }

  // True when (x, y) lies within limit (at most the grid's reach) of some span, square off a point
  // of it (its ends included), on the side other than `side` (1 left of its way, -1 right). Spans
  // that lie along `own`, on its line or its circle to within `along`, are passed over: they are
  // the same wall, drawn twice or out and back.
  bool AnyFacingAway(double x, double y, double limit, double side, const ClearanceSpan& own,
                     double along) {
    if (listed_.empty() || !(limit > 0) || !SeekCell(x, y)) return false;
    for (std::size_t l = first_; l < last_; ++l) {
      const int i = listed_[l].Span;
      const Box& b = boxes_[i];
      if (x < b.X0 - limit || x > b.X1 + limit || y < b.Y0 - limit || y > b.Y1 + limit) continue;
      const ClearanceSpan& s = (*spans_)[i];
      double left;
      if (s.Arc) {
        if (!Within(s, x, y)) continue;
        if (own.Arc && std::hypot(s.Cx - own.Cx, s.Cy - own.Cy) <= along &&
            std::fabs(s.R - own.R) <= along) {
          continue;
        }
        // Left of an anticlockwise arc is towards its centre.
        left = (s.R - std::hypot(x - s.Cx, y - s.Cy)) * (s.Sweep >= 0 ? 1 : -1);
      } else {
        const double lx = s.Ex - s.Sx, ly = s.Ey - s.Sy, l2 = lx * lx + ly * ly;
        const double t = ((x - s.Sx) * lx + (y - s.Sy) * ly) / l2;
        if (!(t >= 0 && t <= 1)) continue;
        if (!own.Arc) {
          const double ox = own.Ex - own.Sx, oy = own.Ey - own.Sy, length = std::hypot(ox, oy);
          if (std::fabs(Cross(ox, oy, s.Sx - own.Sx, s.Sy - own.Sy)) <= along * length &&
              std::fabs(Cross(ox, oy, s.Ex - own.Sx, s.Ey - own.Sy)) <= along * length) {
            continue;
          }
        }
        left = Cross(lx, ly, x - s.Sx, y - s.Sy) / std::sqrt(l2);
      }
      if (std::fabs(left) < limit && left * side < 0) return true;
    }
    return false;
  }

 private:
  struct Box {
    double X0, Y0, X1, Y1;
    void Take(const Box& b) {
      X0 = std::min(X0, b.X0);
      Y0 = std::min(Y0, b.Y0);
      X1 = std::max(X1, b.X1);
      Y1 = std::max(Y1, b.Y1);
    }
  };
  struct Listed {
    std::int64_t Key;
    int Span;
  };

  // Points first_ .. last_ at the spans listed in the cell of (x, y); false when the point lies
  // off the grid. Inlined: every sample of the reach asks it.
  [[gnu::always_inline]] bool SeekCell(double x, double y) {
    const std::int64_t cx = Column(x), cy = Row(y);
    if (cx < 0 || cy < 0 || cx >= columns_ || cy >= rows_) return false;
    const std::int64_t key = cy * columns_ + cx;
    // Samples along a span mostly fall in the cell before them.
    if (key != key_) {
      key_ = key;
      const auto below = [](const Listed& l, std::int64_t k) { return l.Key < k; };
      first_ = static_cast<std::size_t>(
          std::lower_bound(listed_.begin(), listed_.end(), key, below) - listed_.begin());
      last_ = first_;
      while (last_ < listed_.size() && listed_[last_].Key == key) ++last_;
    }
    return true;
  }

  // Calls take(box) for boxes holding the span's pieces, each at most `longest` long and a
  // quarter turn round: a piece of arc lies within its chord's box grown by its sagitta.
  template <typename Take>
  static void ForEachPiece(const ClearanceSpan& s, double longest, Take take) {
    int pieces = static_cast<int>(std::min(std::ceil(s.Length() / longest), 1e7));
    if (s.Arc) {
      pieces = std::max(pieces, static_cast<int>(std::ceil(std::fabs(s.Sweep) / (kPi / 2))));
    }
    pieces = std::max(pieces, 1);
    const double sagitta =
        s.Arc ? s.R * (1 - std::cos(std::fabs(s.Sweep) / pieces / 2)) * (1 + 1e-9) : 0;
    double px = s.Sx, py = s.Sy;
    for (int k = 1; k <= pieces; ++k) {
      double x, y;
      s.At(static_cast<double>(k) / pieces, x, y);
      take(Box{std::min(px, x) - sagitta, std::min(py, y) - sagitta, std::max(px, x) + sagitta,
               std::max(py, y) + sagitta});
      px = x;
      py = y;
    }
  }

  // The cell of v counted from origin; -1 or count for points off the grid, and for NaN.
  std::int64_t Index(double v, double origin, std::int64_t count) const {
    const double at = std::floor((v - origin) / cell_);
    if (!(at >= 0)) return -1;
    if (at >= static_cast<double>(count)) return count;
    return static_cast<std::int64_t>(at);
  }
  std::int64_t Column(double x) const { return Index(x, x0_, columns_); }
  std::int64_t Row(double y) const { return Index(y, y0_, rows_); }

  const std::vector<ClearanceSpan>* spans_;
  std::vector<Box> boxes_;
  double cell_ = 1, x0_ = 0, y0_ = 0;
  std::int64_t columns_ = 0, rows_ = 0;
  std::vector<Listed> listed_;
  std::int64_t key_ = -1;
  std::size_t first_ = 0, last_ = 0;
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
};

}  // namespace clearance_grid

using clearance_grid::ClearanceSpan;
using clearance_grid::Cross;
using clearance_grid::kPi;
using clearance_grid::SpanDistance;
using clearance_grid::SpanGrid;
using clearance_grid::SpanOf;
using clearance_grid::SpansOf;

// The wall's grid answers every question within the distance; the path's grid is made for the
// larger of the distance and the reach first asked of it, and made again only for a larger one.
struct OffsetClearance::Grids {
  Grids(const ChainArray& offset, const ChainArray& chain, double distance)
      : Distance(distance), Path(SpansOf(offset)), Wall(SpansOf(chain)) {}

  SpanGrid& Walls() {
    if (!WallGrid) WallGrid.emplace(Wall, std::fabs(Distance));
    return *WallGrid;
  }
  SpanGrid& Cuts(double reach) {
    if (!PathGrid || PathReach < reach) {
      PathReach = std::max(reach, std::fabs(Distance));
      PathGrid.emplace(Path, PathReach);
    }
    return *PathGrid;
  }

  double Distance;
  std::vector<ClearanceSpan> Path, Wall;
  std::optional<SpanGrid> WallGrid, PathGrid;
  double PathReach = 0;
};

OffsetClearance::OffsetClearance(const ChainArray& offset, const ChainArray& chain, double distance)
    : grids_(std::make_unique<Grids>(offset, chain, distance)) {}

OffsetClearance::~OffsetClearance() = default;

bool OffsetClearance::ComesNearer(double tolerance) {
  const std::vector<ClearanceSpan>& path = grids_->Path;
  const std::vector<ClearanceSpan>& wall = grids_->Wall;
  const double least = std::fabs(grids_->Distance) - tolerance;
  if (least <= 0) return false;
  if (path.empty() || wall.empty()) return false;
  SpanGrid& walls = grids_->Walls();
  // Each element of the path against each wall element the grid lists along it, at their least
  // distance: a cut between two points of the path is found however short or shallow.
  for (const ClearanceSpan& s : path) {
    if (walls.AnyAlong(s, least, [&](int i) {
          return SpanDistance(s, wall[static_cast<std::size_t>(i)]) < least;
        })) {
      return true;
    }
  }
  return false;
}

namespace {

// The fractions of span q's way at which it meets the line through (ax, ay) along the unit
// direction (ux, uy), added to ts.
void MeetLine(const ClearanceSpan& q, double ax, double ay, double ux, double uy,
              std::vector<double>& ts) {
  if (!q.Arc) {
    const double across = Cross(ux, uy, q.Ex - q.Sx, q.Ey - q.Sy);
    if (across == 0) return;
    ts.push_back(-Cross(ux, uy, q.Sx - ax, q.Sy - ay) / across);
    return;
  }
  // The foot of the circle's centre on the line, and the half chord either side of it.
  const double along = (q.Cx - ax) * ux + (q.Cy - ay) * uy;
  const double fx = ax + ux * along, fy = ay + uy * along;
  const double off2 = (q.Cx - fx) * (q.Cx - fx) + (q.Cy - fy) * (q.Cy - fy);
  if (off2 > q.R * q.R) return;
  const double half = std::sqrt(q.R * q.R - off2);
  for (const double side : {1.0, -1.0}) {
    ts.push_back(q.FractionAt(fx + side * half * ux, fy + side * half * uy));
  }
}

// The fractions of span q's way at which it meets the circle about (cx, cy) of radius r.
void MeetCircle(const ClearanceSpan& q, double cx, double cy, double r, std::vector<double>& ts) {
  if (!(r > 0)) return;
  if (!q.Arc) {
    const double lx = q.Ex - q.Sx, ly = q.Ey - q.Sy, fx = q.Sx - cx, fy = q.Sy - cy;
    const double a = lx * lx + ly * ly, b = fx * lx + fy * ly, c = fx * fx + fy * fy - r * r;
    const double disc = b * b - a * c;
    if (!(a > 0) || disc < 0) return;
    for (const double side : {1.0, -1.0}) ts.push_back((-b + side * std::sqrt(disc)) / a);
    return;
  }
  const double dx = cx - q.Cx, dy = cy - q.Cy, apart = std::hypot(dx, dy);
  if (!(apart > 0) || apart > q.R + r || apart < std::fabs(q.R - r)) return;
  const double along = (apart * apart + q.R * q.R - r * r) / (2 * apart);
  const double across = std::sqrt(std::max(q.R * q.R - along * along, 0.0));
  const double mx = q.Cx + dx * along / apart, my = q.Cy + dy * along / apart;
  for (const double side : {1.0, -1.0}) {
    ts.push_back(q.FractionAt(mx - side * dy * across / apart, my + side * dx * across / apart));
  }
}

// The fractions of span q's way at which it crosses the edge of the band of points within
// `width` of span w: the band's sides (lines beside a line, circles beside an arc) and the
// circles about its ends. Whether a point of q lies within the band changes only there.
void MeetBand(const ClearanceSpan& q, const ClearanceSpan& w, double width,
              std::vector<double>& ts) {
  MeetCircle(q, w.Sx, w.Sy, width, ts);
  MeetCircle(q, w.Ex, w.Ey, width, ts);
  if (w.Arc) {
    MeetCircle(q, w.Cx, w.Cy, w.R + width, ts);
    MeetCircle(q, w.Cx, w.Cy, std::fabs(w.R - width), ts);
    return;
  }
  const double length = w.Length();
  const double ux = (w.Ex - w.Sx) / length, uy = (w.Ey - w.Sy) / length;
  for (const double side : {1.0, -1.0}) {
    MeetLine(q, w.Sx - side * uy * width, w.Sy + side * ux * width, ux, uy, ts);
  }
}

// The wall span's path of the tool one distance off it on the given side (1 left, -1 right); an
// arc whose radius the distance passes turns inside out about its centre; false when it shrinks
// to its centre.
bool ReachSpan(const ClearanceSpan& s, double reach, double side, ClearanceSpan& q) {
  q = s;
  if (!s.Arc) {
    const double length = s.Length();
    const double nx = -(s.Ey - s.Sy) / length * side * reach;
    const double ny = (s.Ex - s.Sx) / length * side * reach;
    q.Sx += nx, q.Sy += ny, q.Ex += nx, q.Ey += ny;
    return true;
  }
  // Left of an anticlockwise arc is towards its centre.
  const double radius = s.R - side * (s.Sweep >= 0 ? 1 : -1) * reach;
  if (radius == 0) return false;
  q.R = std::fabs(radius);
  if (radius < 0) q.From += kPi;
  q.At(0, q.Sx, q.Sy);
  q.At(1, q.Ex, q.Ey);
  return true;
}

// How far apart the ends of two elements may lie and still be one corner of the chain: the
// chaining tolerance.
constexpr double kCornerGap = 1e-3;

// The runs of the walls past the sharp outside corners of a chain cut with mitred corners. There
// the tool does not roll round the corner: it runs on along each wall's offset to the mitre point,
// as though both walls ran on past the corner by the offset distance times the tangent of half
// the turn. The tool's reach beside any other wall is cut short at those runs, as it would be by
// a wall, so that the reach round the corner that only a rolling tool has is not asked of a sharp
// path. The two walls of the corner keep their own reach up to the mitre point.
class MitreRuns {
 public:
  MitreRuns(const std::vector<ClearanceSpan>& wall, double reach, double side) {
    const std::size_t n = wall.size();
    const bool closed = n > 1 && std::hypot(wall.back().Ex - wall.front().Sx,
                                            wall.back().Ey - wall.front().Sy) <= kCornerGap;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = i + 1 < n ? i + 1 : 0;
      if (j == 0 && !closed) break;
      const ClearanceSpan &a = wall[i], &b = wall[j];
      if (std::hypot(a.Ex - b.Sx, a.Ey - b.Sy) > kCornerGap) continue;
      double ax, ay, bx, by;
      a.Direction(1, ax, ay);
      b.Direction(0, bx, by);
      const double across = Cross(ax, ay, bx, by);
      // A turn towards the cut side is an inside corner, which the tool cannot enter.
      if (across * side >= 0) continue;
      const double turn = std::atan2(std::fabs(across), ax * bx + ay * by);
      // A spike past the mitre limit is rolled round.
      if (std::cos(turn / 2) * kMitreLimit < 1) continue;
      const double length = reach * std::tan(turn / 2);
      // Only a line runs on straight; an arc's offset runs on round its circle, and a straight
      // run from it would cut off reach the sharp path still has.
      if (!a.Arc) runs_.push_back(Run(a.Ex, a.Ey, ax, ay, length, i, j));
      if (!b.Arc) runs_.push_back(Run(b.Sx, b.Sy, -bx, -by, length, i, j));
    }
    for (const Run& r : runs_) {
      ClearanceSpan s;
      s.Sx = r.X;
      s.Sy = r.Y;
      s.Ex = r.X + r.Ux * r.Length;
      s.Ey = r.Y + r.Uy * r.Length;
      spans_.push_back(s);
    }
    if (!runs_.empty()) grid_.emplace(spans_, reach);
  }
  // The grid points into spans_.
  MitreRuns(const MitreRuns&) = delete;
  MitreRuns& operator=(const MitreRuns&) = delete;

  // True when (x, y) lies nearer than limit (at most the reach) square off a run past a corner
  // that the wall `own` is not one of.
  bool Block(std::size_t own, double x, double y, double limit) {
    if (!grid_) return false;
    return grid_->AnyListedAt(x, y, [&](int k) {
      const Run& r = runs_[static_cast<std::size_t>(k)];
      if (r.A == own || r.B == own) return false;
      const double along = (x - r.X) * r.Ux + (y - r.Y) * r.Uy;
      return along > 0 && along <= r.Length &&
             std::fabs(Cross(r.Ux, r.Uy, x - r.X, y - r.Y)) < limit;
    });
  }

 private:
  struct Run {
    Run(double x, double y, double ux, double uy, double length, std::size_t a, std::size_t b)
        : X(x), Y(y), Ux(ux), Uy(uy), Length(length), A(a), B(b) {}
    double X, Y, Ux, Uy, Length;
    std::size_t A, B;
  };
  std::vector<Run> runs_;
  std::vector<ClearanceSpan> spans_;
  std::optional<SpanGrid> grid_;
};

}  // namespace

bool OffsetClearance::LeavesWallUncut(double allowance, std::pair<double, double>* where,
                                      CornerReach corners) {
  const std::vector<ClearanceSpan>& path = grids_->Path;
  const std::vector<ClearanceSpan>& wall = grids_->Wall;
  const double distance = grids_->Distance;
  const double reach = std::fabs(distance);
  if (reach <= 0) return false;
  if (wall.empty()) return false;
  if (path.empty()) return true;
  SpanGrid& walls = grids_->Walls();
  SpanGrid& cuts = grids_->Cuts(allowance);
  // Nearer than or as near as the allowance is nearer than the next number above it.
  const double within = std::nextafter(allowance, 1e300);
  const double side = distance > 0 ? 1 : -1;
  const double blocked = reach * (1 - 1e-9), touching = reach * (1 + 1e-9);
  std::optional<MitreRuns> mitres;
  if (corners == CornerReach::kMitred) mitres.emplace(wall, reach, side);
  // A point the tool reaches (no wall nearer than the distance) that no cut comes within the
  // allowance of.
  // Most points are cut: a cut near one ends the look at the first, where the walls would all
  // be looked at to find none nearer.
  const auto uncut = [&](const ClearanceSpan& own, double x, double y) {
    if (cuts.AnyNearer(x, y, within) || walls.AnyNearer(x, y, blocked)) return false;
    if (mitres && mitres->Block(static_cast<std::size_t>(&own - wall.data()), x, y, blocked)) {
      return false;
    }
    // Where another wall meets this one at a cusp, leaving it tangentially and bending back over
    // the side cut, the tool's path beside this wall ends one distance from both, on the far side
    // of the other: only a tool beyond that wall touches it there.
    if (walls.AnyFacingAway(x, y, touching, side, own, touching - reach)) return false;
    if (where) *where = {x, y};
    return true;
  };
  std::vector<double> ts;
  for (const ClearanceSpan& s : wall) {
    ClearanceSpan q;
    if (!ReachSpan(s, reach, side, q)) {
      if (uncut(s, s.Cx, s.Cy)) return true;
      continue;
    }
    // Along the tool's path beside this wall, whether a point is reached by the tool and whether
    // a cut comes near it change only where the path crosses the edge of a band about a wall
    // or about a cut: the middle of each stretch between such crossings, and the path's ends,
    // answer for the whole of it. A crossing itself lies on an edge, where either answer is the
    // rounding's.
    ts.assign({0.0, 1.0});
    // The wall's own band has the path on its edge all along, its end circles through the ends.
    walls.AnyAlong(q, reach, [&](int i) {
      const ClearanceSpan& w = wall[static_cast<std::size_t>(i)];
      if (&w != &s) MeetBand(q, w, blocked, ts);
      return false;
    });
    cuts.AnyAlong(q, within, [&](int i) {
      MeetBand(q, path[static_cast<std::size_t>(i)], within, ts);
      return false;
    });
    ts.erase(std::remove_if(ts.begin(), ts.end(), [](double t) { return !(t >= 0 && t <= 1); }),
             ts.end());
    std::sort(ts.begin(), ts.end());
    // Crossings a rounding apart bound no stretch worth a look.
    ts.erase(std::unique(ts.begin(), ts.end(), [](double a, double b) { return b - a < 1e-12; }),
             ts.end());
    double x, y;
    for (const double t : {0.0, 1.0}) {
      q.At(t, x, y);
      if (uncut(s, x, y)) return true;
    }
    for (std::size_t k = 0; k + 1 < ts.size(); ++k) {
      q.At((ts[k] + ts[k + 1]) / 2, x, y);
      if (uncut(s, x, y)) return true;
    }
  }
  return false;
}

namespace {

// The point at the fraction t of element e's way, and e cut to run from there (from_start) or
// to end there.
void CutElement(ChainElement& e, const ClearanceSpan& s, double t, bool from_start) {
  double x, y;
  s.At(t, x, y);
  if (e.Kind == ChainElementKind::kLine) {
    const double z = e.D[3] + (e.D[6] - e.D[3]) * t;
    const int at = from_start ? 1 : 4;
    e.D[at] = x;
    e.D[at + 1] = y;
    e.D[at + 2] = z;
    return;
  }
  // The arc's angles run its own way from D7; the span's sweep is signed the same way.
  const double angle = e.D[7] + (e.D[6] < 0 ? -1 : 1) * std::fabs(s.Sweep) * t * 180 / kPi;
  if (from_start) {
    e.D[7] = angle;
  } else {
    e.D[8] = angle;
    e.D[1] = x;
    e.D[2] = y;
  }
}

}  // namespace

bool TrimOffsetEnds(ChainArray& offset, const ChainArray& chain, double distance,
                    double tolerance) {
  const double reach = std::fabs(distance);
  if (!(reach > 0) || offset.Count < 2) return false;
  const std::vector<ClearanceSpan> wall = SpansOf(chain);
  if (wall.empty()) return false;
  SpanGrid walls(wall, reach);
  // Clear of the walls: at the distance or farther, but for the rounding of the distance itself.
  const double limit = reach * (1 - 1e-12);
  const auto clear = [&walls](const ClearanceSpan& s, double t, double within) {
    double x, y;
    s.At(t, x, y);
    return !walls.AnyNearer(x, y, within);
  };
  // The elements of the path in order, each with its span (elements of no length have none).
  std::vector<int> order;
  std::vector<ClearanceSpan> spans;
  for (int i = 2; i <= offset.Count; ++i) {
    ClearanceSpan s;
    if (!SpanOf(offset[i], s)) continue;
    order.push_back(i);
    spans.push_back(s);
  }
  if (spans.empty()) return false;
  // The first clear fraction of span k walked from its start (forward) or its end: steps of an
  // eighth of the distance find the first clear stretch, halving finds where it begins.
  const auto first_clear = [&](std::size_t k, bool forward, double& found) {
    const ClearanceSpan& s = spans[k];
    const int steps = std::min(static_cast<int>(std::ceil(s.Length() / (reach / 8))) + 1, 100000);
    const auto at = [forward](double u) { return forward ? u : 1 - u; };
    double shut = 0;
    // An end within the tolerance of the distance stays as it is.
    if (clear(s, at(0), reach - tolerance)) {
      found = at(0);
      return true;
    }
    for (int j = 1; j <= steps; ++j) {
      const double u = static_cast<double>(j) / steps;
      if (!clear(s, at(u), limit)) {
        shut = u;
        continue;
      }
      double open = u;
      for (int halving = 0; halving < 60 && open - shut > 1e-15; ++halving) {
        const double middle = (shut + open) / 2;
        (clear(s, at(middle), limit) ? open : shut) = middle;
      }
      found = at(open);
      return true;
    }
    return false;
  };
  std::size_t first = 0, last = spans.size() - 1;
  double from = 0, to = 1;
  bool found = false;
  for (; first < spans.size(); ++first) {
    if ((found = first_clear(first, true, from))) break;
  }
  if (!found) return false;
  found = false;
  for (std::size_t k = spans.size(); k-- > first;) {
    if ((found = first_clear(k, false, to))) {
      last = k;
      break;
    }
  }
  if (!found || (first == last && to <= from)) return false;
  const bool cut = first > 0 || last + 1 < spans.size() || from > 0 || to < 1;
  if (!cut) return false;
  // Both cuts are made on the elements as they stand, so that each fraction counts from the
  // element's own start.
  ChainElement head = offset[order[first]];
  if (from > 0) CutElement(head, spans[first], from, true);
  ChainElement tail = offset[order[last]];
  if (to < 1) CutElement(tail, spans[last], to, false);
  if (first == last) {
    if (tail.Kind == ChainElementKind::kArc) {
      tail.D[7] = head.D[7];
    } else {
      for (int k = 1; k <= 3; ++k) tail.D[k] = head.D[k];
    }
  } else {
    offset[order[first]] = head;
  }
  offset[order[last]] = tail;
  // The elements kept close up behind the start element.
  int kept = 1;
  for (int i = order[first]; i <= order[last]; ++i) offset[++kept] = offset[i];
  offset.Count = kept;
  ChainElement& start = offset[1];
  const ChainElement& second = offset[2];
  double sx, sy, sz;
  if (second.Kind == ChainElementKind::kArc) {
    std::tie(sx, sy) = ArcStartPoint(second);
    sz = second.D[5];
  } else {
    sx = second.D[1];
    sy = second.D[2];
    sz = second.D[3];
  }
  start.D[1] = start.D[4] = sx;
  start.D[2] = start.D[5] = sy;
  start.D[3] = start.D[6] = sz;
  return true;
}

bool OffsetComesNearer(const ChainArray& offset, const ChainArray& chain, double distance,
                       double tolerance) {
  return OffsetClearance(offset, chain, distance).ComesNearer(tolerance);
}

bool OffsetLeavesWallUncut(const ChainArray& offset, const ChainArray& chain, double distance,
                           double allowance, CornerReach corners) {
  return OffsetClearance(offset, chain, distance).LeavesWallUncut(allowance, nullptr, corners);
}

}  // namespace marvane::tessmark
