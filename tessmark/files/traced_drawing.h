#pragma once
// The outlines a picture's trace gives, as the element records of a drawing file: one drawing
// unit a pixel, y upward, the picture's bottom left corner at the origin. Lines stay lines; arcs
// become the drawing's anticlockwise arcs, a clockwise one stored from its end to its start.

#include <string>
#include <vector>

#include "platform/bitmap_trace.h"

namespace marvane::tessmark {

// One record a line, each ended by CR LF; pieces of no length are left out.
std::string TracedDrawingText(const std::vector<platform::TraceOutline>& outlines,
                              int picture_height);

}  // namespace marvane::tessmark
