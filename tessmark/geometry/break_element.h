#pragma once
// Break @ Point and Break @ Middle: a line, tool-path line or arc is split in two at the current
// point. The element keeps its index and its start and ends at the break point; the new piece is
// added after the last element and runs from the break point to the old end.

#include <cstdint>

#include "tessmark/geometry/construction_context.h"

namespace marvane::tessmark {

// Splits element index at context.Pen; index is cleared on every return. A break point beside a
// line is first moved onto it. A break at an end (lines: to 4 decimals; arcs: the end angles to 3
// decimals, or at the centre) is refused with "Zero Length not allowed". Points, texts and
// dimensions are drawn again and left alone. For an arc the current point becomes the break point
// on its circle.
void BreakElement(ConstructionContext& context, std::int32_t& index);

// Where Break @ Middle splits an element: a line's midpoint (Z midway for a plain line, the
// element's Z for a tool-path line), else the point at the mean of the start and end angle.
DrawingPoint3 BreakMiddlePoint(const CurrentElement& element);

}  // namespace marvane::tessmark
