// The offset elements that survived, written back into the chain as its result.

#include <cmath>
#include <cstddef>
#include <utility>

#include "tessmark/toolpath/offset_chain_rounding.h"
#include "tessmark/toolpath/offset_chain_run.h"

namespace marvane::tessmark::offset_run {

void OffsetRun::Highlight(const ChainElement& e) const {
  if (!ctx_.HighlightCurrent) return;
  CurrentElement shown;
  const double depth = Slot(OperationParams::kDepth);
  if (e.Kind == ChainElementKind::kArc) {
    shown.Type = ElementType::kArc;
    shown.D = {0, e.D[3], e.D[4], depth, std::fabs(e.D[6]), e.D[7], e.D[8], 0, 0};
    // The drawing keeps arcs anticlockwise.
    const ArcView drawn = ArcOf(shown);
    if (e.D[6] < 0) std::swap(drawn.start, drawn.end);
  } else {
    shown.Type = ElementType::kLine;
    const ConstLineView line = LineOf(e);
    shown.D = {0, line.x1, line.y1, depth, line.x2, line.y2, depth, 0, 0};
  }
  ctx_.HighlightCurrent(shown);
}

void OffsetRun::Compact() {
  int kept = first_;
  for (int i = first_ + 1; i <= chain_.Count; ++i) {
    const OffsetElement& o = off_[At(i)];
    if (o.Kind != ChainElementKind::kLine && o.Kind != ChainElementKind::kArc) continue;
    ChainElement e;
    e.Kind = o.Kind;
    e.Attribute = o.Attribute;
    if (o.Kind == ChainElementKind::kArc) {
      const ConstArcView arc = ArcOf(o);
      double end = arc.end;
      if (arc.r > 0 && PassesFullTurn(end - arc.start)) end -= 360;
      // The chain's arc layout: end point, centre, Z, signed radius, start and end angle.
      e.D = {0, 0, 0, arc.cx, arc.cy, arc.z, arc.r, arc.start, end};
      const auto [x, y] = ArcEndPoint(e);
      e.D[1] = x;
      e.D[2] = y;
    } else {
      const ConstLineView line = LineOf(o);
      e.D = {0, line.x1, line.y1, line.z1, line.x2, line.y2, line.z2, 0, 0};
    }
    chain_[++kept] = e;
    if (ctx_.FirstElementIndex > 0) Highlight(e);
  }
  if (ctx_.ShowPrompt) ctx_.ShowPrompt("");
  const bool empty = kept == first_;
  chain_.Count = empty && ctx_.FirstElementIndex == 0 ? 0 : kept;
  chain_.CornerPreparationDone = true;
  if (!empty) {
    // The start is a line of no length at the first element's start.
    const LineView start = LineOf(chain_[first_]);
    const ChainElement& e = chain_[first_ + 1];
    if (e.Kind == ChainElementKind::kArc) {
      const auto [x, y] = ArcStartPoint(e);
      start.x1 = start.x2 = x;
      start.y1 = start.y2 = y;
    } else {
      const ConstLineView line = LineOf(e);
      start.x1 = start.x2 = line.x1;
      start.y1 = start.y2 = line.y1;
      start.z1 = start.z2 = line.z1;
    }
  }
}

}  // namespace marvane::tessmark::offset_run
