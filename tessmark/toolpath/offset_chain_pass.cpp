// The offset pass: each element moved sideways by the distance (lines) or given a new radius
// (arcs), arcs that vanish turned into lines or dropped, and lines running on merged.

#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/helper_routines.h"
#include "tessmark/geometry/intersections.h"
#include "tessmark/toolpath/offset_chain_rounding.h"
#include "tessmark/toolpath/offset_chain_run.h"

namespace marvane::tessmark::offset_run {

bool OffsetRun::OffsetPass() {
  StartPassRecords();
  const int count = count_;
  const std::size_t size = static_cast<std::size_t>(count) + 3;
  off_.Assign(size, OffsetElement{});
  record_.scan_line_before.Assign(size, 0);
  d_ = base_;
  int previous_line = 0;
  for (int i = first_; i <= count; ++i) {
    SetLineBefore(i, previous_line);
    if (!OffsetElementAt(i, previous_line)) return false;
  }
  record_.fresh = off_;
  return FinishOffsetPass();
}

// A line runs on in the direction of the line before it: the two become one.
bool OffsetRun::MergesWithLine(int i, int previous_line, double theta) const {
  const ChainElement& e = Elem(i);
  const ChainElement& before = Elem(previous_line);
  const ConstLineView p = LineOf(before);
  const double theta_p = platform::PBANG(p.x2 - p.x1, p.y2 - p.y1);
  const bool stop_move = e.Attribute == ChainAttribute::kStopTag && ctx_.StopBeforeMove == 2;
  return RoundsToZero(theta - theta_p, 4) && before.Attribute != ChainAttribute::kStopTag &&
         !stop_move && !FirstTaperPass();
}

// Offsets element i; previous_line is the line just before it that a line running on would
// merge with (0 none). False when the corner command had to stop.
bool OffsetRun::OffsetElementAt(int i, int& previous_line) {
  ChainElement& e = Elem(i);
  OffsetElement& o = off_[At(i)];
  o.Kind = e.Kind;
  o.Attribute = e.Attribute;
  if (e.Kind < 0) return true;
  if (e.Kind == ChainElementKind::kStart || i == first_) {
    for (int k = 1; k <= 6; ++k)
      o.D[static_cast<std::size_t>(k)] = e.D[static_cast<std::size_t>(k)];
    previous_line = 0;
    return true;
  }
  if (e.Kind == ChainElementKind::kMove) {
    o.Kind = ChainElementKind::kLine;
    o.Attribute = ChainAttribute::kFormerMove;
  }
  const bool arc = e.Kind == ChainElementKind::kArc;
  if (arc) {
    o.D = {0, e.D[3], e.D[4], e.D[5], e.D[6], e.D[7], e.D[8]};
  } else {
    for (int k = 1; k <= 6; ++k)
      o.D[static_cast<std::size_t>(k)] = e.D[static_cast<std::size_t>(k)];
  }
  if (e.Attribute == ChainAttribute::kOwnZ && ctx_.ChainZMode) {
    double a = Rad(arc ? e.D[5] : e.D[3]);
    if (Slot(OperationParams::kCompensation) == CompensationCode::kRight) a = -a;
    d_ = base_ + std::fabs(ctx_.LevelZ) * std::tan(a);
    const double b = ctx_.BallEntry;
    if (d_ > 0) {
      d_ -= std::fabs(b / 2 * std::tan(a) + (b - b * std::cos(a)));
    } else {
      d_ += std::fabs(b / 2 * std::tan(a) - (b - b * std::cos(a)));
    }
    if (b > 0 && Slot(OperationParams::kEdgeAllowance) > b) {
      d_ += Slot(OperationParams::kToolDiameter) - b;
    }
  }
  if (chain_.ChainOwnZ) {
    if (arc) {
      ArcOf(o).z = ctx_.LevelZ;
    } else {
      const LineView line = LineOf(o);
      line.z1 = ctx_.LevelZ;
      line.z2 = ctx_.LevelZ;
    }
  }
  bool as_line = !arc;
  if (arc) {
    previous_line = 0;
    const ArcView offset_arc = ArcOf(o);
    const double r = offset_arc.r;
    if (ctx_.KeepVanishingArcs) {
      const double m = offset_arc.start + (offset_arc.end - offset_arc.start) / 2;
      const double ball = Slot(OperationParams::kToolDiameter) / 2;
      const double k = (d_ - ball * Sign(d_)) / std::cos(Rad(m - offset_arc.start));
      const double r2 = r - ball * Sign(d_);
      offset_arc.r = r2;
      offset_arc.cx -= std::cos(Rad(m)) * k * Sign(r2);
      offset_arc.cy -= std::sin(Rad(m)) * k * Sign(r2);
      return true;
    }
    const double r2 = r - d_;
    if (Sign(r2) != Sign(r) || Round(r2, 6) == 0) {
      if (ctx_.CornerCommand && Round(r - d_, 5) == 0) {
        ctx_.AbortFlag = -1;
        return false;
      }
      // The trails would follow a contour that lost an arc: none for this call.
      ctx_.TaperMode = false;
      if (!ctx_.BothSides && ctx_.DrawCurrent) {
        CurrentElement shown;
        shown.Type = ElementType::kArc;
        shown.D = {0, e.D[3], e.D[4], e.D[5], std::fabs(r), e.D[7], e.D[8], 0, 0};
        // The drawing keeps arcs anticlockwise.
        const ArcView drawn = ArcOf(shown);
        if (r < 0) std::swap(drawn.start, drawn.end);
        shown.Colour = e.Attribute;
        ctx_.DrawCurrent(shown, e.Attribute);
      }
      // Where the tool is as large as a concave arc between two other elements, or larger, the
      // arc's neighbours meet where their offsets cross, whatever the corners: a chord across the
      // arc would stop short of that point and leave the wall beside the arc uncut. An arc whose
      // offset radius rounds to nothing is met at its centre, as a tool of its size meets it.
      const bool between = closed_ || (i > first_ + 1 && i < count_);
      if ((Sharp() || (between && !ctx_.BothSides && !ctx_.CornerCommand)) &&
          (std::fabs(d_) > std::fabs(r) || Round(r2, 6) == 0)) {
        Drop(i, kDropped);
        return true;
      }
      const auto [sx, sy] = ArcStartPoint(e);
      const auto [ex, ey] = ArcEndPoint(e);
      const double z = offset_arc.z;
      e.Kind = ChainElementKind::kLine;
      e.D = {0, sx, sy, z, ex, ey, z, 0, 0};
      Decided(i);
      o.Kind = ChainElementKind::kLine;
      o.D = {0, sx, sy, z, ex, ey, z};
      as_line = true;
    } else {
      // A corner arc stands for a sharp corner: its offset keeps exactly the offset distance
      // from the corner point.
      offset_arc.r = IsCornerArcRadius(r) && Sign(d_) != Sign(r) ? Sign(r) * std::fabs(d_) : r2;
      if (std::fabs(r) < Tol()) {
        const auto [sx, sy] = OffsetStart(i);
        const auto [ex, ey] = OffsetEnd(i);
        if (Distance(sx, sy, ex, ey) < 2 * ctx_.ChainingTolerance) {
          // The corner command asked for this arc: a corner left sharp is no rounding.
          if (ctx_.CornerCommand) {
            ctx_.AbortFlag = -1;
            return false;
          }
          Drop(i, kDropped);
        }
      }
    }
  }
  if (!as_line) return true;
  const LineView line = LineOf(e);
  const LineView offset_line = LineOf(o);
  const double theta = platform::PBANG(line.x2 - line.x1, line.y2 - line.y1);
  if (previous_line > 0) {
    const ChainElement& before = Elem(previous_line);
    const ConstLineView p = LineOf(before);
    if (MergesWithLine(i, previous_line, theta)) {
      Decided(i);
      line.x1 = p.x1;
      line.y1 = p.y1;
      line.z1 = p.z1;
      offset_line.x1 = p.x1;
      offset_line.y1 = p.y1;
      if (!chain_.ChainOwnZ) offset_line.z1 = p.z1;
      Drop(previous_line, kMerged);
    }
  }
  if (d_ != 0) {
    const double normal = theta + Rad(90.0 * Sign(d_));
    const double vx = std::fabs(d_) * std::cos(normal);
    const double vy = std::fabs(d_) * std::sin(normal);
    offset_line.x1 += vx;
    offset_line.y1 += vy;
    offset_line.x2 += vx;
    offset_line.y2 += vy;
  }
  previous_line = i;
  return true;
}

bool OffsetRun::FinishOffsetPass() {
  if (!ctx_.SweepRows && !chain_.ChainOwnZ) {
    counter_ = 1;
    if (!StatusPoint()) return false;
  }
  // A tool with a diameter is offset first; the taper offset with its trails follows.
  if (ctx_.TaperMode) {
    ctx_.TaperMode = false;
    ctx_.TaperPassState =
        Slot(OperationParams::kToolDiameter) != 0 ? kFirstPassWithTool : kTaperPassDue;
  }
  return true;
}

void OffsetRun::Drop(int i, std::int16_t mark) {
  Elem(i).Kind = mark;
  off_[At(i)].Kind = mark;
  Decided(i);
}

}  // namespace marvane::tessmark::offset_run
