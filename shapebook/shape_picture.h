#pragma once
// The preview and button pictures of the standard shapes, drawn from their geometry: each shape
// at fixed example sizes, its datum point, and for each value row from 2 on the mark that shows
// which dimension the row sets. Coordinates are drawing units with y upwards; the window scales
// a picture to fit.

#include <optional>
#include <vector>

#include "shapebook/shape_catalog.h"

namespace marvane::shapebook {

struct PicturePoint {
  double x = 0.0;
  double y = 0.0;
};

// A closed outline, its last point joined to its first.
using PictureLoop = std::vector<PicturePoint>;

enum class MarkKind {
  kLength,  // a double arrow between from + offset and to + offset, with extension lines
  kRadius,  // an arrow from `from` (a centre) to `to` (on the curve)
  kAngle,   // an arc arrow around `from` of radius `radius`, from `start_deg` turning `sweep_deg`,
            // with a reference line from `from` to `to`
  kPoints,  // dots on each of `points` (a count of corners or arcs)
};

struct DimensionMark {
  MarkKind kind = MarkKind::kLength;
  PicturePoint from;
  PicturePoint to;
  PicturePoint offset;
  double radius = 0.0;
  double start_deg = 0.0;
  double sweep_deg = 0.0;
  std::vector<PicturePoint> points;
};

struct ShapePicture {
  std::vector<PictureLoop> loops;  // the first is the outline; rings have a second
  PicturePoint datum;
  std::vector<DimensionMark> marks;  // marks[i] belongs to value row i + 2
};

struct PictureBounds {
  double min_x, min_y, max_x, max_y;
};

// Nothing for a code that names no shape.
std::optional<ShapePicture> DrawShapePicture(ShapeCode code);

// The box around the outline and every mark, so no mark is cut off when the picture is scaled.
PictureBounds BoundsOf(const ShapePicture& picture);

// The mark of value row `row`, or nothing for the datum rows and rows the shape does not have.
const DimensionMark* MarkForRow(const ShapePicture& picture, int row);

}  // namespace marvane::shapebook
