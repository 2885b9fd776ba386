#include "tessmark/files/traced_drawing.h"

#include <cmath>
#include <numbers>

#include "tessmark/files/drawing_records.h"

namespace marvane::tessmark {
namespace {

double DegreesAround(const platform::TracePoint& centre, const platform::TracePoint& p) {
  double angle = std::atan2(p.y - centre.y, p.x - centre.x) * 180 / std::numbers::pi;
  if (angle < 0) angle += 360;
  return angle >= 360 ? 0 : angle;
}

}  // namespace

std::string TracedDrawingText(const std::vector<platform::TraceOutline>& outlines,
                              int picture_height) {
  // The picture's y runs downward; turning it upward also turns each arc's sense.
  const auto up = [picture_height](platform::TracePoint p) {
    return platform::TracePoint{p.x, picture_height - p.y};
  };
  std::string text;
  CurrentElement element;
  const auto add = [&text, &element]() {
    if (const auto record = FormatDrawingRecord(element)) text += *record + "\r\n";
  };
  for (const platform::TraceOutline& outline : outlines) {
    platform::TracePoint from = up(outline.start);
    for (const platform::TraceSegment& segment : outline.segments) {
      const platform::TracePoint to = up(segment.end);
      if (std::hypot(to.x - from.x, to.y - from.y) > 1e-9) {
        if (segment.arc) {
          const platform::TracePoint centre = up(segment.centre);
          const bool anticlockwise = !segment.positive;
          element.Type = ElementType::kArc;
          element.D = {0,
                       centre.x,
                       centre.y,
                       0,
                       std::hypot(from.x - centre.x, from.y - centre.y),
                       DegreesAround(centre, anticlockwise ? from : to),
                       DegreesAround(centre, anticlockwise ? to : from),
                       0,
                       0};
        } else {
          element.Type = ElementType::kLine;
          element.D = {0, from.x, from.y, 0, to.x, to.y, 0, 0, 0};
        }
        add();
      }
      from = to;
    }
  }
  return text;
}

}  // namespace marvane::tessmark
