#pragma once
// Turns a black-and-white picture into the outlines of its dark areas, through the potrace
// library when the program was built with it. Each outline is a closed run of points in pixel
// units (x to the right, y downward, the picture's top left corner at 0, 0); the curves the
// tracer finds are followed by chords no further than `tolerance` pixels from them.

#include <optional>
#include <vector>

namespace marvane::platform {

struct TracePoint {
  double x = 0;
  double y = 0;
};

struct TraceBitmap {
  int width = 0;
  int height = 0;
  // Row after row from the top, true for a dark pixel.
  std::vector<bool> dark;
};

// Whether tracing is possible in this build.
bool BitmapTraceAvailable();

// The outlines, the first point of each not repeated at its end; nothing when tracing is not
// available or the tracer fails. A picture of no dark pixel gives no outline.
std::optional<std::vector<std::vector<TracePoint>>> TraceOutlines(const TraceBitmap& bitmap,
                                                                  double tolerance = 0.5);

}  // namespace marvane::platform
