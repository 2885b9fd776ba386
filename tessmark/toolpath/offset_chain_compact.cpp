// The offset elements that survived, written back into the chain as its result.

#include <cmath>
#include <cstddef>
#include <utility>

#include "tessmark/toolpath/offset_chain_run.h"

namespace marvane::tessmark::offset_run {

void OffsetRun::Highlight(const ChainElement& e) const {
  if (!ctx_.HighlightCurrent) return;
  CurrentElement shown;
  const double depth = Slot(OperationParams::kDepth);
  if (e.Kind == ChainElementKind::kArc) {
    shown.Type = ElementType::kArc;
    shown.D = {0, e.D[3], e.D[4], depth, std::fabs(e.D[6]), e.D[7], e.D[8], 0, 0};
    if (e.D[6] < 0) std::swap(shown.D[5], shown.D[6]);
  } else {
    shown.Type = ElementType::kLine;
    shown.D = {0, e.D[1], e.D[2], depth, e.D[4], e.D[5], depth, 0, 0};
  }
  ctx_.HighlightCurrent(shown);
}

void OffsetRun::Compact() {
  int kept = first_;
  for (int i = first_ + 1; i <= chain_.Count; ++i) {
    const OffsetElement& o = off_[static_cast<std::size_t>(i)];
    if (o.Kind != ChainElementKind::kLine && o.Kind != ChainElementKind::kArc) continue;
    ChainElement e;
    e.Kind = o.Kind;
    e.Attribute = o.Attribute;
    if (o.Kind == ChainElementKind::kArc) {
      double end = o.V[6];
      if (o.V[4] > 0 && end - o.V[5] > 360) end -= 360;
      e.D = {0, 0, 0, o.V[1], o.V[2], o.V[3], o.V[4], o.V[5], end};
      const auto [x, y] = ArcEndPoint(e);
      e.D[1] = x;
      e.D[2] = y;
    } else {
      e.D = {0, o.V[1], o.V[2], o.V[3], o.V[4], o.V[5], o.V[6], 0, 0};
    }
    chain_[++kept] = e;
    if (ctx_.FirstElementIndex > 0) Highlight(e);
  }
  if (ctx_.ShowPrompt) ctx_.ShowPrompt("");
  const bool empty = kept == first_;
  chain_.Count = empty && ctx_.FirstElementIndex == 0 ? 0 : kept;
  chain_.CornerPreparationDone = true;
  if (!empty) {
    ChainElement& start = chain_[first_];
    const ChainElement& e = chain_[first_ + 1];
    if (e.Kind == ChainElementKind::kArc) {
      const auto [x, y] = ArcStartPoint(e);
      start.D[1] = start.D[4] = x;
      start.D[2] = start.D[5] = y;
    } else {
      start.D[1] = start.D[4] = e.D[1];
      start.D[2] = start.D[5] = e.D[2];
      start.D[3] = start.D[6] = e.D[3];
    }
  }
}

}  // namespace marvane::tessmark::offset_run
