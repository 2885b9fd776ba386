// The first pass of a full redraw: the plain geometry in store order, noting as it goes the
// elements the later passes come to.

#include <algorithm>
#include <cmath>

#include "platform/cache_ahead.h"
#include "tessmark/render/render_elements.h"

namespace marvane::tessmark {

namespace {

// Pixels beyond the surface that a plain element's drawing may still reach about its geometry:
// point crosses, end markers, the rounding of vertices.
constexpr double kOffscreenMarginPixels = 16.0;
// Screen values up to this size keep the rounding of the bounds far below a pixel.
constexpr double kOffscreenLargestPixels = 1e12;

// Whether a plain element (point, line, arc, tool path, hatch line) lies wholly beyond one
// side of the bounds. A stored coordinate is compared as it is: the projection keeps its order, so
// ends beyond a bound are beyond the surface whatever their size. Coordinates worked out from
// others (a centre grown by a radius) must be small enough for their rounding to stay far below a
// pixel; none that is not finite is ever beyond. Forced inline: both ways through the first pass
// ask it of nearly every record, and inline each asks only of its own types.
template <class Coordinates>
[[gnu::always_inline]] inline bool PlainOffscreen(const Coordinates& d, std::int16_t type,
                                                  const OffscreenBounds& b) {
  auto ends_beyond = [&] {
    return (d[1] < b.x0 && d[4] < b.x0) || (d[1] > b.x1 && d[4] > b.x1) ||
           (d[2] < b.y0 && d[5] < b.y0) || (d[2] > b.y1 && d[5] > b.y1);
  };
  // Both ends' boxes grown by a tool path's half width beyond the same side.
  auto grown_ends_beyond = [&](double grow) {
    const double big = std::abs(d[1]) + std::abs(d[2]) + std::abs(d[4]) + std::abs(d[5]) + grow;
    if (!(big < b.largest)) return false;
    return (d[1] + grow < b.x0 && d[4] + grow < b.x0) ||
           (d[1] - grow > b.x1 && d[4] - grow > b.x1) ||
           (d[2] + grow < b.y0 && d[5] + grow < b.y0) || (d[2] - grow > b.y1 && d[5] - grow > b.y1);
  };
  // The whole circle about (d[1], d[2]) of this reach beyond one side.
  auto circle_beyond = [&](double reach) {
    const double big = std::abs(d[1]) + std::abs(d[2]) + reach;
    if (!(big < b.largest)) return false;
    return d[1] + reach < b.x0 || d[1] - reach > b.x1 || d[2] + reach < b.y0 || d[2] - reach > b.y1;
  };
  switch (type) {
    case ElementType::kPoint:
      return d[1] < b.x0 || d[1] > b.x1 || d[2] < b.y0 || d[2] > b.y1;
    case ElementType::kLine:
    case ElementType::kHatchLine:
      return ends_beyond();
    case ElementType::kArc:
      return circle_beyond(std::abs(d[4]));
    case ElementType::kPathLine:
      return grown_ends_beyond(std::abs(d[6]));
    case ElementType::kPathArc:
      return circle_beyond(std::abs(d[4]) + std::abs(d[3]));
    default:
      return false;
  }
}

// The first pass reads its records in store order between the pixels of the elements drawn
// before them, which push them out of the cache: after an element drawn, the record this many
// ahead is asked for. Where few elements are drawn the records stream in without being asked.
constexpr std::int32_t kPlainRecordsAhead = 8;

// Whether an element's colour index resolves to a colour of its own, or to the one drawn last.
bool ColourFollowsLast(std::int16_t c) {
  return c < ColourIndex::kPick || (c > ColourIndex::kTaper && c < ColourIndex::kBlackFrom);
}

// Whether the first pass loads all of an element of a stored type, not only its type.
bool LoadsWhole(const DrawingDatabase& db, std::int32_t index, std::int16_t type) {
  return type >= 0 || index <= ElementStore::kTemporarySlots || db.Flags.IncludeDeleted;
}

// Whether the first pass may draw a record without loading it: a point, line, arc or hatch line
// whose load would leave nothing behind that the next load does not overwrite (a taper colour
// leaves its taper value).
bool DrawsStraight(const ElementRecord& record, std::int16_t type) {
  return (type == ElementType::kPoint || type == ElementType::kLine || type == ElementType::kArc ||
          type == ElementType::kHatchLine) &&
         record.Colour != ColourIndex::kTaper;
}

}  // namespace

// Inline: the first pass comes to it for every element of the drawing.
inline bool ElementRenderer::NotePlainRecord(std::int32_t i, std::int16_t type,
                                             PlainPassNotes& notes) const {
  const DrawingDatabase& db = ctx_.db;
  auto note = [i](std::int32_t& from, std::int32_t& to) {
    if (to < from) from = i;
    to = i;
  };
  // The stored type and layer are what loading gives the current element (a deleted element
  // loads its type alone).
  const ElementRecord& record = db.Store[i];
  const bool shown = type >= 0 && db.Layers.IsVisible(LayerOfTypeLayer(record.TypeLayer));
  if (shown) {
    if (record.Group != 0 && !(type == ElementType::kHatchLine && record.Group > 0))
      notes.group_candidates.push_back(i);
    if (type >= ElementType::kDimension && type != ElementType::kHatchLine)
      notes.note_candidates.push_back(i);
  }
  if (type >= ElementType::kDimension) note(notes.note_first, notes.note_last);
  if (!shown || (type > ElementType::kPathArc && type != ElementType::kHatchLine)) return false;
  // A saved thumbnail draws every element by itself; a hatch line's own group marks its hatch.
  std::int16_t group = ctx_.render.ThumbnailForSaving ? std::int16_t{0} : record.Group;
  if (type == ElementType::kHatchLine && group > 0) group = 0;
  if (group != 0) {
    note(notes.group_first, notes.group_last);
    return false;
  }
  return true;
}

OffscreenBounds ElementRenderer::PlainPassBounds() const {
  const ViewState& v = ctx_.view;
  DrawingSurface* target = ctx_.Target();
  // Printing, turned views, squeezed pixels, line styles and backplot steps draw in ways the
  // bounds do not follow: every element is drawn then.
  if (!ctx_.options.CullOffscreenElements || target == nullptr || v.Printing || v.Rotated() ||
      v.Aspect != 1.0f || ctx_.options.LineStyleDisplay || BackplotStep() ||
      (v.YSign != 1 && v.YSign != -1))
    return {};
  const double s = v.Scale();
  const double ox = v.OriginX(), oy = v.OriginY();
  const double largest = kOffscreenLargestPixels;
  if (!(s > 0) || !(s < largest) || !(std::abs(ox) < largest) || !(std::abs(oy) < largest))
    return {};
  // Lines and points are left out against the target size, the pixels of arcs against the
  // surface itself: the larger of the two holds both.
  const double m = kOffscreenMarginPixels;
  const double width = std::max(v.TargetWidth, target->InnerWidth()) + m;
  const double height = std::max(v.TargetHeight, target->InnerHeight()) + m;
  if (!(width < kFarScreenLimit) || !(height < kFarScreenLimit)) return {};
  // Screen x = ox + x s; screen y = oy - y s with y signed.
  OffscreenBounds b;
  b.on = true;
  b.x0 = (-m - ox) / s;
  b.x1 = (width - ox) / s;
  const double low = (oy - height) / s, high = (oy + m) / s;
  b.y0 = v.YSign > 0 ? low : -high;
  b.y1 = v.YSign > 0 ? high : -low;
  b.largest = largest / s;
  return b;
}

bool ElementRenderer::PlainElementOffscreen(const OffscreenBounds& bounds,
                                            const CurrentElement& e) {
  return bounds.on && PlainOffscreen(e.D, e.Type, bounds);
}

void ElementRenderer::StandIn(std::int16_t c, std::int16_t type, double z3, double z6) {
  ctx_.render.LastColour = ResolveColour(c);
  // The height the element's drawing works at.
  double& z = ctx_.render.WorkZ;
  if (type == ElementType::kLine || type == ElementType::kHatchLine)
    z = z6;
  else if (type == ElementType::kPathArc)
    z = 0.0;
  else
    z = z3;
  SetPenWidth(1);
}

void ElementRenderer::StandInFor(std::int32_t i) {
  const ElementRecord& record = ctx_.db.Store[i];
  StandIn(record.Colour, TypeOfTypeLayer(record.TypeLayer), record.D[3], record.D[6]);
}

void ElementRenderer::DrawPlainPassInOrder(std::int32_t first, std::int32_t last,
                                           PlainPassNotes& notes, bool& aborted) {
  DrawingDatabase& db = ctx_.db;
  // Only the elements drawn are loaded: what the others would have left in the current element
  // is put back once, after the last one come to. Kept in locals through the loop, apart from
  // the notes whose address the callees could reach.
  std::int32_t left_whole = -1, left_text = -1, left_taper = -1;
  // Elements wholly off the surface are passed over; what drawing them would have left behind
  // is taken from the last of them before the next element drawn and at the end. An element
  // whose colour follows the one drawn before it takes its stand-in's colour first.
  const OffscreenBounds bounds = PlainPassBounds();
  // Without line styles or a backplot, drawing a point, line, arc or hatch line reads nothing of
  // the current element but what its record holds, so the record is drawn as it stands.
  const bool straight = ctx_.options.DrawRecordsStraight && !ctx_.options.LineStyleDisplay &&
                        !ctx_.backplot.BackplotActive;
  std::int32_t stand_in = -1;
  // Drawing a record as it stands runs no code of the program's but the drawing's own, so what
  // the remembered colours hold on and the view change only where events are processed or an
  // element is drawn whole; until then they are asked once.
  bool memo_asked = false;
  bool memo_holds = false;
  // Drawing a record as it stands on the screen leaves a one-pixel pen one pixel wide (its end
  // markers put back the width they found or set one), so until events are processed or an
  // element is drawn whole the pen is set once, not after every record.
  bool pen_one = false;
  // Records of one colour mostly follow one another: while the remembered colours hold, the
  // colour of the last remembered code is kept at hand (kNoRun: none).
  constexpr int kNoRun = -1000000;
  int run_code = kNoRun;
  ColourValue run_colour = 0;
  // Held afresh before a record drawn as it stands after events or a whole element.
  auto hold = [&] {
    if (memo_asked) return;
    memo_holds = ColourMemoHolds();
    memo_asked = true;
    pen_one = false;
    run_code = kNoRun;
    primitives_.HoldView(true);
  };
  // The colour of a record drawn as it stands, which the drawing leaves as the last one.
  auto record_colour = [&](std::int16_t code) {
    if (code == run_code) return run_colour;
    std::int16_t c = code;
    const ColourValue colour = memo_holds ? RememberedColour(c) : ResolveElementColour(c, Scene());
    if (memo_holds && code >= ColourIndex::kPick && code <= ColourIndex::kTaper) {
      run_code = code;
      run_colour = colour;
    }
    return colour;
  };
  auto after_straight = [&] {
    if (!pen_one) {
      SetPenWidth(1);
      pen_one = !ctx_.view.Printing;
    }
    if (ctx_.yielder.YieldEvents()) memo_asked = false;
  };
  // The colour of a record about to be drawn as it stands, with the view held for it.
  auto straight_colour = [&](std::int16_t code) __attribute__((always_inline)) {
    hold();
    const ColourValue colour = record_colour(code);
    ctx_.render.LastColour = colour;
    return colour;
  };
  std::int32_t i = first;
  // True when record i lies wholly off the surface and is passed over as the stand-in; otherwise
  // the stand-in before it is let go and the records ahead are asked for.
  auto passed_offscreen = [&](const ElementRecord& record, std::int16_t type)
      __attribute__((always_inline)) {
    if (bounds.on && PlainOffscreen(record.D, type, bounds)) {
      if (stand_in >= 0 && ColourFollowsLast(record.Colour)) StandInFor(stand_in);
      stand_in = i;
      return true;
    }
    if (stand_in >= 0) {
      StandInFor(stand_in);
      stand_in = -1;
    }
    if (i + kPlainRecordsAhead <= last) platform::AskFor(db.Store[i + kPlainRecordsAhead]);
    return false;
  };
  for (; i <= last; ++i) {
    if (ctx_.guards.AbortFlag) {
      aborted = true;
      break;
    }
    const ElementRecord& record = db.Store[i];
    // The type is read from the record once: every step below asks for it.
    const std::int16_t type = TypeOfTypeLayer(record.TypeLayer);
    // Nearly every record of a drawing is a visible point, line or arc of no group and no taper:
    // nothing is noted of it but that it was loaded whole, and it is drawn as it stands.
    if (straight && type >= ElementType::kPoint && type <= ElementType::kArc && record.Group == 0 &&
        record.Colour != ColourIndex::kTaper &&
        db.Layers.IsVisible(LayerOfTypeLayer(record.TypeLayer))) {
      left_whole = i;
      if (passed_offscreen(record, type)) continue;
      ColourValue colour = straight_colour(record.Colour);
      DrawPointLineOrArc(type, record.D.data(), colour);
      after_straight();
      continue;
    }
    if (LoadsWhole(db, i, type)) {
      left_whole = i;
      if (CarriesText(type)) left_text = i;
      if (record.Colour == ColourIndex::kTaper) left_taper = i;
    }
    if (!NotePlainRecord(i, type, notes)) continue;
    if (passed_offscreen(record, type)) continue;
    if (straight && DrawsStraight(record, type)) {
      ColourValue colour = straight_colour(record.Colour);
      DrawGeometry(type, record.D.data(), colour);
      after_straight();
      continue;
    }
    memo_asked = false;
    primitives_.HoldView(false);
    db.LoadInto(i, db.Current);
    if (ctx_.render.ThumbnailForSaving || db.Current.Type == ElementType::kHatchLine)
      db.Current.Group = 0;
    std::int16_t c = db.Current.Colour;
    DrawElement(c);
    ctx_.yielder.YieldEvents();
  }
  // The later passes draw whole elements; a throw is let go of by the redraw's remembered pass.
  primitives_.HoldView(false);
  if (stand_in >= 0) StandInFor(stand_in);
  if (i > first) LoadLeft({left_whole, left_text, left_taper}, i - 1);
}

void ElementRenderer::LoadLeft(const FirstPassLeft& left, std::int32_t last) {
  DrawingDatabase& db = ctx_.db;
  // Loading keeps what an element does not carry: the text of the last element with a text, the
  // taper of the last one with a taper, the rest of the last one loaded whole, then the type of
  // the last one.
  for (std::int32_t i : {left.text, left.taper})
    if (i >= 0 && i != left.whole) db.LoadInto(i, db.Current);
  if (left.whole >= 0) {
    db.LoadInto(left.whole, db.Current);
    if (ctx_.render.ThumbnailForSaving) db.Current.Group = 0;
    const std::int16_t type = db.Current.Type;
    const bool shown = type >= 0 && db.Layers.IsVisible(db.Current.Layer);
    if (shown && type == ElementType::kHatchLine && db.Current.Group > 0) db.Current.Group = 0;
  }
  if (left.whole != last) {
    db.LoadInto(last, db.Current);
    if (ctx_.render.ThumbnailForSaving) db.Current.Group = 0;
  }
}

}  // namespace marvane::tessmark
