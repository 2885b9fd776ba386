#pragma once
// Turns a black-and-white picture into the outlines of its dark areas, through the potrace
// library when the program was built with it. Coordinates are in pixel units (x to the right,
// y downward, the picture's top left corner at 0, 0). Each outline is closed and made of lines
// and circular arcs: the smooth curves the tracer finds are followed by arcs, and by lines where
// they run straight, none further than `tolerance` pixels from the curve, so a traced part
// machines as few smooth moves rather than many short chords.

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

// One piece of an outline, from where the piece before it ended to `end`.
struct TraceSegment {
  TracePoint end;
  bool arc = false;
  // For an arc: its centre, and whether it turns from the x axis towards the y axis (in the
  // picture's own coordinates, where y runs downward).
  TracePoint centre;
  bool positive = false;
};

struct TraceOutline {
  TracePoint start;
  // The last segment ends at start.
  std::vector<TraceSegment> segments;
};

// Whether tracing is possible in this build.
bool BitmapTraceAvailable();

// The outlines; nothing when tracing is not available or the tracer fails. A picture of no dark
// pixel gives no outline.
std::optional<std::vector<TraceOutline>> TraceOutlines(const TraceBitmap& bitmap,
                                                       double tolerance = 0.5);

// Appends the lines and arcs that follow the cubic curve from a through controls b and c to d
// within tolerance; a span that neither a line nor one arc follows is halved, down to a depth
// where a chord is short enough to serve.
void FollowCubic(std::vector<TraceSegment>& out, TracePoint a, TracePoint b, TracePoint c,
                 TracePoint d, double tolerance);

}  // namespace marvane::platform
