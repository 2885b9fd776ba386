/*
 * Places points round a circle or along a line and can join them into one chain. Both public
 * functions copy their positions from Pick, then hand each computed point to PlaceChainedPoint,
 * which moves the pen, adds the point and starts or extends the chain. EndChain has to come after
 * the last point.
 */
#include "tessmark/geometry/point_patterns.h"

#include <cmath>
#include <numbers>

#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/value_entry.h"

namespace marvane::tessmark {

namespace {

// Adds the point and, with a chain, starts it at the first point or appends the point to it.
void PlaceChainedPoint(ChainContext& chains, const ChainPoint& at, bool first, bool make_chain) {
  DrawingDatabase& db = chains.Db;
  chains.Pick.Pen = at;
  // An unchanged count after AddPoint means no element was added, so there is nothing to chain.
  const std::int32_t before = db.Store.Count;
  db.AddPoint(at.X, at.Y, at.Z);
  if (!make_chain || db.Store.Count == before) return;
  const std::int32_t index = db.Store.Count;
  if (first) {
    chains.Pick.FoundElement = index;
    chains.Pick.ChainEnd = at;
    StartChain(chains);
  } else if (chains.Command.ChainFileOpen) {
    db.Current.Group = chains.State.CurrentSlot;
    db.SaveElem(index);
    chains.State.RecordEnd = at;
    WriteChainPoint(chains);
    chains.Pick.ChainEnd = at;
  }
  chains.View->DrawElement(db.Current, ColourIndex::kChain);
}

}  // namespace

bool PlacePitchCirclePoints(ChainContext& chains, const PitchCircleValues& values,
                            bool make_chain) {
  const double r = values.Radius;
  const std::int64_t n = RoundHalfEven(values.Count);
  chains.Command.ChainPoints = make_chain;
  if (r == 0 || n < 1) {
    chains.View->ErrorBeep();
    return false;
  }
  // Copied because PlaceChainedPoint moves Pick.Pen to every point; rereading it in the loop would
  // shift the circle.
  const ChainPoint centre = chains.Pick.Pen;
  double s = values.StartAngle;
  // Four points without an increment, starting at 30 degrees, land at 30, 120, 210 and 300.
  const double step = values.Increment != 0 ? values.Increment : 360.0 / static_cast<double>(n);
  for (std::int64_t i = 0; i < n; ++i) {
    const double radians = s * std::numbers::pi / 180.0;
    const ChainPoint at{centre.X + r * std::cos(radians), centre.Y + r * std::sin(radians),
                        centre.Z};
    PlaceChainedPoint(chains, at, i == 0, make_chain);
    s += step;
  }
  if (make_chain) EndChain(chains);
  return true;
}

bool PlacePointsOnLine(ChainContext& chains, std::int64_t count, bool make_chain) {
  chains.Command.ChainPoints = make_chain;
  if (count < 2) {
    chains.View->ErrorBeep();
    return false;
  }
  // Both ends are copied first, since chaining overwrites Pick.Pen and Pick.ChainEnd.
  const ChainPoint start = chains.Pick.Pen;
  const ChainPoint end = chains.Pick.ChainEnd;
  const double dx = end.X - start.X;
  const double dy = end.Y - start.Y;
  // n points leave n - 1 gaps: 5 points over a length of 100 stand 25 apart.
  const double step = std::hypot(dx, dy) / static_cast<double>(count - 1);
  const double direction = std::atan2(dy, dx);
  for (std::int64_t i = 0; i < count; ++i) {
    const double along = static_cast<double>(i) * step;
    const ChainPoint at{start.X + along * std::cos(direction),
                        start.Y + along * std::sin(direction), start.Z};
    PlaceChainedPoint(chains, at, i == 0, make_chain);
  }
  if (make_chain) {
    if (chains.Hooks.EnableChainMenus) chains.Hooks.EnableChainMenus();
    if (chains.Command.ChainFileOpen) EndChain(chains);
  }
  return true;
}

}  // namespace marvane::tessmark
