// Polycurve meetings, segment by segment, with the segment pairs of two dense polycurves found
// through a grid of their boxes.

#include "hollowmill/kernel/poly_intersection.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "hollowmill/kernel/arc_intersection.h"
#include "hollowmill/kernel/arc_projection.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

ArcMeetings BulgeSegmentsOverlap(const ArcWindow& first, const ArcWindow& second) {
  const double r = Tolerances().Resolution();
  ArcMeetings found;
  auto end_code = [&](double u) {
    return std::abs(u) > r && std::abs(u - 1.0) > r ? kMeetOverlapEnd : kMeetTouching;
  };
  auto add = [&](double t1, double t2, Point2D p, std::int32_t mult) {
    if (mult == kMeetTouching) {
      for (int k = 0; k < found.count; ++k) {
        const ArcMeeting& m = found.at[static_cast<std::size_t>(k)];
        if (std::abs(m.t1 - t1) <= r && std::abs(m.t2 - t2) <= r) return;
      }
    }
    found.Add({t1, t2, p, mult, false});
  };
  for (const double t : {0.0, 1.0}) {
    const Point2D p = t == 0.0 ? first.start : first.end;
    double u = 0.0;
    if (ArcProjectPoint(second, p, u)) add(t, u, p, end_code(u));
  }
  for (const double u : {0.0, 1.0}) {
    if (found.count >= 2) break;
    const Point2D q = u == 0.0 ? second.start : second.end;
    double t = 0.0;
    if (ArcProjectPoint(first, q, t)) add(t, u, q, end_code(t));
  }
  if (found.count == 2 && found.at[0].multiplicity == kMeetTouching &&
      found.at[1].multiplicity == kMeetTouching) {
    // End on end at both ends: the two segments are one stretch, whichever way they run.
    const ArcMeeting& a = found.at[0];
    const ArcMeeting& b = found.at[1];
    const bool ends_a =
        std::abs(a.t1 - std::round(a.t1)) <= r && std::abs(a.t2 - std::round(a.t2)) <= r;
    const bool ends_b =
        std::abs(b.t1 - std::round(b.t1)) <= r && std::abs(b.t2 - std::round(b.t2)) <= r;
    if (ends_a && ends_b && std::abs(a.t1 - b.t1) > r && std::abs(a.t2 - b.t2) > r) {
      found.at[0].multiplicity = kMeetOverlapEnd;
      found.at[1].multiplicity = kMeetOverlapEnd;
    }
  }
  ArcMeetingsSortByFirst(found);
  return found;
}

namespace {

struct WindowSet {
  std::vector<ArcWindow> windows;
  std::vector<Box2D> boxes;          // inflated by the pair margin
  std::vector<std::int32_t> global;  // segment index over the whole polycurve
};

// The margin around a segment's box within which a meeting with it may be reported: the
// coincidence tolerance, and the parameter slack of the solvers scaled by the segment's size.
Box2D PairBox(const ArcWindow& window) {
  const KernelTolerances& tol = Tolerances();
  Box2D box = ArcBoxOver(window, 0.0, 1.0);
  BoxInflate(box,
             2.0 * tol.Coincidence() + 4.0 * tol.Resolution() * (BoxWidth(box) + BoxHeight(box)));
  return box;
}

void AddBlock(const PolyBlock& block, std::int32_t offset, WindowSet& set) {
  for (std::int32_t m = 0; m + 1 < block.count; ++m) {
    const PolyVertex& a = block.vertices[static_cast<std::size_t>(m)];
    const PolyVertex& b = block.vertices[static_cast<std::size_t>(m) + 1];
    const ArcWindow window{{a.x, a.y}, a.bulge, {b.x, b.y}};
    set.windows.push_back(window);
    set.boxes.push_back(PairBox(window));
    set.global.push_back(offset + m);
  }
}

// The blocks of a polycurve, each with its segments.
std::vector<WindowSet> BlockSets(const PolyCurve& poly) {
  std::vector<WindowSet> sets;
  std::int32_t offset = 0;
  auto add = [&](const PolyBlock& block) {
    WindowSet set;
    AddBlock(block, offset, set);
    sets.push_back(std::move(set));
    if (block.count > 0) offset += block.count - 1;
  };
  add(poly);
  for (const PolyBlock& block : poly.continuation) add(block);
  return sets;
}

bool Apart(const Box2D& a, const Box2D& b) {
  return a.xmax < b.xmin || b.xmax < a.xmin || a.ymax < b.ymin || b.ymax < a.ymin;
}

// A uniform grid over the boxes of a segment set; each cell lists the segments whose boxes reach
// into it.
class BoxGrid {
 public:
  explicit BoxGrid(const std::vector<Box2D>& boxes) {
    if (boxes.empty()) return;
    bounds_ = boxes.front();
    for (const Box2D& box : boxes) BoxAddBox(bounds_, box);
    const auto side = static_cast<std::int32_t>(
        std::clamp(std::ceil(std::sqrt(static_cast<double>(boxes.size()))), 1.0, 512.0));
    nx_ = side;
    ny_ = side;
    cells_.resize(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_));
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      const Span s = Cover(boxes[k]);
      for (std::int32_t y = s.y0; y <= s.y1; ++y) {
        for (std::int32_t x = s.x0; x <= s.x1; ++x) {
          cells_[Cell(x, y)].push_back(static_cast<std::int32_t>(k));
        }
      }
    }
  }

  // The indices whose boxes meet the query box, ascending and each once.
  void Query(const Box2D& box, const std::vector<Box2D>& boxes, std::vector<std::int32_t>& out) {
    out.clear();
    if (cells_.empty() || Apart(box, bounds_)) return;
    ++stamp_;
    seen_.resize(boxes.size(), 0);
    const Span s = Cover(box);
    for (std::int32_t y = s.y0; y <= s.y1; ++y) {
      for (std::int32_t x = s.x0; x <= s.x1; ++x) {
        for (const std::int32_t k : cells_[Cell(x, y)]) {
          if (seen_[static_cast<std::size_t>(k)] == stamp_) continue;
          seen_[static_cast<std::size_t>(k)] = stamp_;
          if (!Apart(box, boxes[static_cast<std::size_t>(k)])) out.push_back(k);
        }
      }
    }
    std::sort(out.begin(), out.end());
  }

 private:
  struct Span {
    std::int32_t x0, x1, y0, y1;
  };
  std::int32_t Index(double v, double lo, double hi, std::int32_t n) const {
    if (!(hi > lo)) return 0;
    const double f = (v - lo) / (hi - lo) * n;
    return static_cast<std::int32_t>(std::clamp(std::floor(f), 0.0, static_cast<double>(n - 1)));
  }
  Span Cover(const Box2D& box) const {
    return {Index(box.xmin, bounds_.xmin, bounds_.xmax, nx_),
            Index(box.xmax, bounds_.xmin, bounds_.xmax, nx_),
            Index(box.ymin, bounds_.ymin, bounds_.ymax, ny_),
            Index(box.ymax, bounds_.ymin, bounds_.ymax, ny_)};
  }
  std::size_t Cell(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(nx_) +
           static_cast<std::size_t>(x);
  }

  Box2D bounds_;
  std::int32_t nx_ = 0;
  std::int32_t ny_ = 0;
  std::vector<std::vector<std::int32_t>> cells_;
  std::vector<std::uint32_t> seen_;
  std::uint32_t stamp_ = 0;
};

// Calls fn(i, j) for the segment pairs of the two sets in the order i ascending, then j
// ascending; with `self`, only j > i. The box index leaves out pairs whose boxes are apart, which
// can have no meeting.
template <typename Fn>
void ForEachPair(const WindowSet& a, const WindowSet& b, bool self, SegmentPairSearch search,
                 Fn fn) {
  const auto na = static_cast<std::int32_t>(a.windows.size());
  const auto nb = static_cast<std::int32_t>(b.windows.size());
  if (search == SegmentPairSearch::kAllPairs) {
    for (std::int32_t i = 0; i < na; ++i) {
      for (std::int32_t j = self ? i + 1 : 0; j < nb; ++j) fn(i, j);
    }
    return;
  }
  BoxGrid grid(b.boxes);
  std::vector<std::int32_t> candidates;
  for (std::int32_t i = 0; i < na; ++i) {
    grid.Query(a.boxes[static_cast<std::size_t>(i)], b.boxes, candidates);
    for (const std::int32_t j : candidates) {
      if (!self || j > i) fn(i, j);
    }
  }
}

// Appends records by the polycurve rule within one pass.
class PassWriter {
 public:
  explicit PassWriter(List<CurveIntersection>& list) : list_(list) {}
  void StartPass() { pass_.clear(); }
  void Add(double t1, std::int32_t span1, double t2, std::int32_t span2, Point2D point,
           std::int32_t multiplicity) {
    const double c0 = Tolerances().Coincidence();
    for (CurveIntersection* record : pass_) {
      if (std::abs(record->first.t - t1) <= c0 || std::abs(record->second.t - t2) <= c0) {
        if (multiplicity < 0) record->multiplicity = multiplicity;
        return;
      }
    }
    CurveIntersection* record =
        CurveIntersectionNew({point, 0.0, {t1, span1}, {t2, span2}, multiplicity, false});
    if (record == nullptr) return;
    ListAppend(list_, record);
    pass_.push_back(record);
    ++added_;
  }
  int added() const { return added_; }

 private:
  List<CurveIntersection>& list_;
  std::vector<CurveIntersection*> pass_;
  int added_ = 0;
};

ArcMeetings SolveSegments(const ArcWindow& a, const ArcWindow& b) {
  const ArcMeetings meetings = BulgeSegmentsMeetings(a, b);
  if (meetings.count < 0) return BulgeSegmentsOverlap(a, b);
  return meetings;
}

}  // namespace

int PolyCurveLineIntersect(const PolyCurve& poly, const LineSegment& line,
                           List<CurveIntersection>& list) {
  const double r = Tolerances().Resolution();
  PassWriter writer(list);
  for (const WindowSet& set : BlockSets(poly)) {
    writer.StartPass();
    for (std::size_t m = 0; m < set.windows.size(); ++m) {
      const ArcMeetings meetings = BulgeSegmentLineMeetings(set.windows[m], line);
      for (int k = 0; k < meetings.count; ++k) {
        const ArcMeeting& at = meetings.at[static_cast<std::size_t>(k)];
        if (at.t1 < -r || at.t1 > 1.0 + r) continue;
        writer.Add(set.global[m] + at.t1, set.global[m], at.t2, 1, at.point, at.multiplicity);
      }
    }
  }
  return writer.added();
}

int PolyCurveArcIntersect(const PolyCurve& poly, const BulgeArc& arc,
                          List<CurveIntersection>& list) {
  const ArcWindow own = arc;
  const std::optional<ArcWindow> rest = ArcComplement(own);
  PassWriter writer(list);
  for (const WindowSet& set : BlockSets(poly)) {
    writer.StartPass();
    auto solve = [&](const ArcWindow& part, double shift) {
      for (std::size_t m = 0; m < set.windows.size(); ++m) {
        const ArcMeetings meetings = SolveSegments(set.windows[m], part);
        for (int k = 0; k < meetings.count; ++k) {
          const ArcMeeting& at = meetings.at[static_cast<std::size_t>(k)];
          const double t2 = at.t2 + shift;
          writer.Add(set.global[m] + at.t1, set.global[m], t2, static_cast<std::int32_t>(t2),
                     at.point, at.multiplicity);
        }
      }
    };
    solve(own, 0.0);
    if (rest) solve(*rest, 1.0);
  }
  return writer.added();
}

int PolyCurvesIntersect(const PolyCurve& first, const PolyCurve& second,
                        List<CurveIntersection>& list, SegmentPairSearch search) {
  const std::vector<WindowSet> sets1 = BlockSets(first);
  const std::vector<WindowSet> sets2 = BlockSets(second);
  PassWriter writer(list);
  for (const WindowSet& b : sets2) {
    for (const WindowSet& a : sets1) {
      writer.StartPass();
      ForEachPair(a, b, false, search, [&](std::int32_t i, std::int32_t j) {
        const auto si = static_cast<std::size_t>(i);
        const auto sj = static_cast<std::size_t>(j);
        const ArcMeetings meetings = SolveSegments(a.windows[si], b.windows[sj]);
        for (int k = 0; k < meetings.count; ++k) {
          const ArcMeeting& at = meetings.at[static_cast<std::size_t>(k)];
          writer.Add(a.global[si] + at.t1, a.global[si], b.global[sj] + at.t2, b.global[sj],
                     at.point, at.multiplicity);
        }
      });
    }
  }
  return writer.added();
}

int PolyCurveSelfIntersect(const PolyCurve& poly, List<CurveIntersection>& list,
                           SegmentPairSearch search) {
  const double c0 = Tolerances().Coincidence();
  WindowSet all;
  for (const WindowSet& set : BlockSets(poly)) {
    all.windows.insert(all.windows.end(), set.windows.begin(), set.windows.end());
    all.boxes.insert(all.boxes.end(), set.boxes.begin(), set.boxes.end());
    all.global.insert(all.global.end(), set.global.begin(), set.global.end());
  }
  PassWriter writer(list);
  writer.StartPass();
  ForEachPair(all, all, true, search, [&](std::int32_t i, std::int32_t j) {
    const auto si = static_cast<std::size_t>(i);
    const auto sj = static_cast<std::size_t>(j);
    const ArcMeetings meetings = SolveSegments(all.windows[si], all.windows[sj]);
    for (int k = 0; k < meetings.count; ++k) {
      const ArcMeeting& at = meetings.at[static_cast<std::size_t>(k)];
      const double t1 = all.global[si] + at.t1;
      const double t2 = all.global[sj] + at.t2;
      // The shared vertex of neighbouring segments is no crossing.
      if (std::abs(t1 - t2) <= c0) continue;
      writer.Add(t1, all.global[si], t2, all.global[sj], at.point, at.multiplicity);
    }
  });
  return writer.added();
}

}  // namespace marvane::hollowmill
