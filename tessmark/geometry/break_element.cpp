#include "tessmark/geometry/break_element.h"

#include <cmath>

#include "platform/helper_routines.h"
#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {

namespace {

constexpr int kLinePlaces = 4;
constexpr int kAnglePlaces = 3;
constexpr double kAuxiliaryLength = 10;

bool SamePoint(double x1, double y1, double x2, double y2, int places) {
  return platform::RoundsToZero(x1 - x2, places) && platform::RoundsToZero(y1 - y2, places);
}

// The angle equals another directly or whole turns apart.
bool SameAngle(double a, double b) {
  const double difference = platform::PBROUND(a - b, kAnglePlaces);
  return std::fmod(difference, 360.0) == 0;
}

// Keeps the current layer and colour at the element's own while the break runs, so that the new
// piece inherits them.
class ElementLayerAndColour {
 public:
  ElementLayerAndColour(LayerTable& layers, const CurrentElement& element)
      : layers_(layers), layer_(layers.CurrentLayer), colour_(layers.CurrentColour) {
    layers_.CurrentLayer = element.Layer;
    layers_.CurrentColour = element.Colour;
  }
  ~ElementLayerAndColour() {
    layers_.CurrentLayer = layer_;
    layers_.CurrentColour = colour_;
  }
  ElementLayerAndColour(const ElementLayerAndColour&) = delete;
  ElementLayerAndColour& operator=(const ElementLayerAndColour&) = delete;

 private:
  LayerTable& layers_;
  std::int16_t layer_;
  std::int16_t colour_;
};

struct Split {
  ConstructionContext& Context;
  std::int32_t Index;
  CurrentElement Element;

  DrawingDatabase& Db() { return Context.Db; }

  void Refuse() {
    Context.View->DrawElement(Element, Element.Colour);
    Db().WarnZeroLength();
  }

  // False when the break is refused.
  bool BreakLine() {
    DrawingPoint3& pen = Context.Pen;
    auto& d = Element.D;
    const bool plain = Element.Type == ElementType::kLine;
    const auto at_an_end = [&] {
      return SamePoint(pen.X, pen.Y, d[1], d[2], kLinePlaces) ||
             SamePoint(pen.X, pen.Y, d[4], d[5], kLinePlaces);
    };
    if (at_an_end()) return false;

    const double line_angle = DirectionDegrees(d[4] - d[1], d[5] - d[2]);
    const double to_end_angle = DirectionDegrees(d[4] - pen.X, d[5] - pen.Y);
    if (platform::PBROUND(line_angle, kAnglePlaces) !=
        platform::PBROUND(to_end_angle, kAnglePlaces)) {
      const double across = platform::PBDEGTORAD(line_angle - 90);
      const LineForm auxiliary =
          MakeLineForm(pen.X, pen.Y, pen.X + kAuxiliaryLength * std::cos(across),
                       pen.Y + kAuxiliaryLength * std::sin(across));
      const IntersectionPoint foot =
          IntersectLines(auxiliary, LineCoefficients(Element).Form, Context.Tolerance);
      if (!foot.Found()) return false;
      pen.X = foot.X;
      pen.Y = foot.Y;
      // On the line, Z follows it between its two ends.
      const double dx = d[4] - d[1];
      const double dy = d[5] - d[2];
      const double along = ((pen.X - d[1]) * dx + (pen.Y - d[2]) * dy) / (dx * dx + dy * dy);
      pen.Z = plain ? d[3] + along * (d[6] - d[3]) : d[3];
      // Moved onto the line, the point may now sit on an end: that would leave the element
      // unchanged and add a copy of it.
      if (at_an_end()) return false;
    }
    // A point on the line's run beyond either end would stretch the element past it and add a
    // piece back over it: nothing of the line lies there to split.
    const double run_x = d[4] - d[1];
    const double run_y = d[5] - d[2];
    const double along =
        ((pen.X - d[1]) * run_x + (pen.Y - d[2]) * run_y) / (run_x * run_x + run_y * run_y);
    if (!(along > 0 && along < 1)) return false;

    const double end_x = d[4];
    const double end_y = d[5];
    const double end_z = plain ? d[6] : d[3];
    const double half_width = d[6];
    d[4] = pen.X;
    d[5] = pen.Y;
    if (plain) d[6] = pen.Z;
    Db().Current = Element;
    if (!Db().SaveElem(Index)) return true;  // refused and reported by the store
    if (plain) {
      Db().AddLine(pen.X, pen.Y, pen.Z, end_x, end_y, end_z);
    } else {
      Db().AddPathLine(pen.X, pen.Y, pen.Z, end_x, end_y, half_width);
    }
    return true;
  }

  bool BreakArc() {
    DrawingPoint3& pen = Context.Pen;
    auto& d = Element.D;
    if (SamePoint(pen.X, pen.Y, d[1], d[2], kAnglePlaces)) return false;
    double angle = DirectionDegrees(pen.X - d[1], pen.Y - d[2]);
    if (SameAngle(angle, d[5]) || SameAngle(angle, d[6])) return false;
    if (angle < d[5]) angle += 360 * std::ceil((d[5] - angle) / 360);
    // A point on the circle off the arc's own sweep would stretch the arc round to it and add a
    // piece that turns on past its old end: the break is refused as one at an end is.
    // A full turn (or more) is a whole circle, also when its end less its start comes out a hair
    // above 360 and would leave almost nothing after taking whole turns off.
    double sweep = d[6] - d[5];
    if (!(sweep > 0) || platform::PBROUND(sweep, kAnglePlaces) >= 360) sweep = 360;
    if (!(angle - d[5] < sweep)) return false;
    const double old_end = d[6];
    d[6] = angle;
    Db().Current = Element;
    if (!Db().SaveElem(Index)) return true;
    Db().AddArc(d[1], d[2], d[3], d[4], angle, old_end);
    const double radians = platform::PBDEGTORAD(angle);
    pen.X = d[1] + d[4] * std::cos(radians);
    pen.Y = d[2] + d[4] * std::sin(radians);
    return true;
  }
};

}  // namespace

void BreakElement(ConstructionContext& context, std::int32_t& index) {
  DrawingDatabase& db = context.Db;
  const std::int32_t element_index = index;
  index = 0;
  if (element_index <= 0 || !db.LoadElem(element_index)) return;
  Split split{context, element_index, db.Current};
  const std::int16_t type = split.Element.Type;
  if (type < 0) return;

  {
    const ElementLayerAndColour keep(db.Layers, split.Element);
    context.View->EraseElement(split.Element);
    bool done = true;
    if (type == ElementType::kLine || type == ElementType::kPathLine) {
      done = split.BreakLine();
    } else if (type == ElementType::kArc) {
      done = split.BreakArc();
    }
    if (!done) {
      split.Refuse();
      return;
    }
  }
  if (db.LoadElem(element_index)) context.View->DrawElement(db.Current, db.Current.Colour);
  context.View->DrawMarker(context.Pen.X, context.Pen.Y, ColourIndex::kPick);
}

DrawingPoint3 BreakMiddlePoint(const CurrentElement& element) {
  const auto& d = element.D;
  if (element.Type == ElementType::kLine || element.Type == ElementType::kPathLine) {
    const double z = element.Type == ElementType::kLine ? (d[3] + d[6]) / 2 : d[3];
    return {(d[1] + d[4]) / 2, (d[2] + d[5]) / 2, z};
  }
  const double middle = platform::PBDEGTORAD((d[5] + d[6]) / 2);
  return {d[1] + d[4] * std::cos(middle), d[2] + d[4] * std::sin(middle), d[3]};
}

}  // namespace marvane::tessmark
