/*
 * Moves, scales, rotates, mirrors and tilts the grouped elements of a drawing, and cuts arcs into
 * lines where the change could not leave them arcs. The store-wide operations load a slot into
 * db.Current, change its D values and save it back or append it, so Current is shared scratch
 * space that must be copied before it is reused. A group word other than 0 selects an element. In
 * copy mode the old slot ends up ungrouped and the appended element carries the group. Arcs must
 * be converted before a one-axis scale or a tilt, and the conversion extends the range in Params
 * to take in the new lines.
 */
#include "tessmark/geometry/transforms.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/helper_routines.h"
#include "platform/text_helpers.h"
#include "tessmark/drawing/command_code.h"

namespace marvane::tessmark {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
constexpr int kYieldEvery = 17;
constexpr std::int16_t kDimensionLayer = 9;
// The second form of a dimension is marked in its colour, by adding this amount, so code that
// recolours a dimension has to add it again.
constexpr std::int16_t kSecondForm = ColourIndex::kSecondForm;

bool IsDimension(std::int16_t type) {
  return type == ElementType::kDimension || type == ElementType::kAngleDimension;
}

bool SecondForm(const CurrentElement& e) {
  return IsDimension(e.Type) && e.Colour >= kSecondForm;
}

// In this form d[6] holds a mark and not a coordinate, so the form must be tested before anything
// treats d[5] and d[6] as a point.
bool Angular(const CurrentElement& e) {
  return IsDimension(e.Type) && e.D[6] == kAngularDimensionMark;
}

// The group word the transforms look at: a hatch line's positive word names its hatch.
std::int16_t GroupWordOf(std::int16_t type, std::int16_t group) {
  if (type == ElementType::kHatchLine && group > 0) return 0;
  return group;
}

// A result of 0 means the element is not grouped and the transforms pass it by.
std::int16_t GroupWordOf(const CurrentElement& e) {
  return GroupWordOf(e.Type, e.Group);
}

// The stored word of a grouped element is made negative, 5 becoming -5. A hatch line needs this,
// because a positive word there would read as ungrouped.
std::int16_t GroupWord(std::int16_t word) {
  return static_cast<std::int16_t>(-std::abs(word));
}

// Brings a pair of angles into 0..360 with the second above the first, as for arcs.
void NormaliseAngles(double& start, double& end) {
  while (start < 0) start += 360;
  while (start >= 360) start -= 360;
  while (end <= start) end += 360;
  while (end > start + 360) end -= 360;
}

// One repetition's transform of a point and of a value.
struct Step {
  // Rotation about Centre comes first, then scale and offset. The scale works from the origin, so
  // scaling about another point needs that correction already in Ox and Oy.
  double S = 1;
  double Ox = 0, Oy = 0, Oz = 0;
  double A = 0;  // degrees
  std::int16_t Axis = ScaleAxis::kUniform;
  DrawingPoint Centre;

  // A scale along one axis switches the rotation off, whatever A holds.
  bool Rotates() const { return A != 0 && Axis == ScaleAxis::kUniform; }
  bool Uniform() const { return Axis == ScaleAxis::kUniform; }

  void Rot(double& x, double& y) const {
    if (!Rotates()) return;
    const double c = std::cos(A * kDegree);
    const double s = std::sin(A * kDegree);
    const double dx = x - Centre.X;
    const double dy = y - Centre.Y;
    x = Centre.X + dx * c - dy * s;
    y = Centre.Y + dx * s + dy * c;
  }
  double Sx(double v) const {
    // With a one-axis scale the other coordinates keep their value and do not receive their offset
    // either.
    return Axis == ScaleAxis::kUniform || Axis == ScaleAxis::kX ? S * v + Ox : v;
  }
  double Sy(double v) const {
    return Axis == ScaleAxis::kUniform || Axis == ScaleAxis::kY ? S * v + Oy : v;
  }
  double Sz(double v) const {
    return Axis == ScaleAxis::kUniform || Axis == ScaleAxis::kZ ? S * v + Oz : v;
  }
  void Plane(double& x, double& y) const {
    Rot(x, y);
    x = Sx(x);
    y = Sy(y);
  }
  void Space(double& x, double& y, double& z) const {
    Plane(x, y);
    z = Sz(z);
  }
};

// The transform of one element; false when a turned first-form dimension cannot be laid out.
bool TransformElement(CurrentElement& e, const Step& t, const TransformHooks& links) {
  auto& d = e.D;
  switch (e.Type) {
    case ElementType::kPoint:
      t.Space(d[1], d[2], d[3]);
      return true;
    case ElementType::kLine:
    case ElementType::kPathLine:
    case ElementType::kHatchLine:
      t.Space(d[1], d[2], d[3]);
      t.Plane(d[4], d[5]);
      d[6] = t.Sz(d[6]);
      return true;
    case ElementType::kArc:
      t.Space(d[1], d[2], d[3]);
      if (t.Uniform()) {
        // A negative scale (a repetition that has shrunk past the centre) turns every point of
        // the arc half a turn about its own centre: the radius stays positive.
        d[4] *= std::fabs(t.S);
        const double turn = (t.Rotates() ? t.A : 0) + (t.S < 0 ? 180 : 0);
        d[5] += turn;
        d[6] += turn;
      }
      return true;
    case ElementType::kPathArc:
      t.Space(d[1], d[2], d[3]);
      return true;
    default:
      break;
  }
  // The types below have no one-axis form, so such a scale leaves them as they are.
  if (!t.Uniform()) return true;
  t.Plane(d[1], d[2]);
  // Angular dimensions come first because their d[6] mark would be destroyed by the point
  // transforms further down. Their d[3] and d[4] are angles in degrees and d[5] is a length.
  if (Angular(e)) {
    if (t.Rotates()) {
      d[3] += t.A;
      d[4] += t.A;
      if (e.Type == ElementType::kDimension) NormaliseAngles(d[3], d[4]);
    }
    d[5] *= t.S;
    return true;
  }
  if (e.Type == ElementType::kDimension && SecondForm(e)) {
    d[4] *= t.S;
    t.Plane(d[5], d[6]);
    // The direction is derived from d[1], d[2], d[5] and d[6], so both points must have been moved
    // before this.
    d[3] = RadiusLeaderDirection(e);
    return true;
  }
  if (e.Type == ElementType::kDimension) {
    t.Plane(d[3], d[4]);
    t.Plane(d[5], d[6]);
    // Only a turn can make the layout fail, and without a hook it is taken to succeed. The points
    // have already changed by then, so a caller that gets false must restore the element.
    if (t.Rotates() && links.CanLayOutDimension) return links.CanLayOutDimension(e);
    return true;
  }
  if (e.Type == ElementType::kAngleDimension) {
    // This angle is stored in radians, unlike the degrees of the angular form.
    if (t.Rotates()) d[3] += t.A * kDegree;
    d[4] *= t.S;
    t.Plane(d[5], d[6]);
    return true;
  }
  return true;
}

void Yield(TransformContext& context) {
  if (context.Hooks.YieldEvents) context.Hooks.YieldEvents();
}

std::int16_t GroupColourOf(const CurrentElement& e) {
  return static_cast<std::int16_t>(ColourIndex::kGroup + (SecondForm(e) ? kSecondForm : 0));
}

// Appends the current element after the last one; false when the store is full.
bool Append(DrawingDatabase& db) {
  if (!db.NextElementIndex()) return false;
  return db.SaveElem(db.Store.Count);
}

void FinishGrouped(TransformContext& context, bool grouped, std::int16_t largest) {
  if (grouped) {
    // The highest group number only ever rises here, so a transform of a lower group does not
    // reset it.
    context.Command.LastTransformGroup = std::max(context.Command.LastTransformGroup, largest);
    if (context.Hooks.DeleteChainFiles) context.Hooks.DeleteChainFiles();
  }
  if (context.Hooks.UpdateMenusByCounts) context.Hooks.UpdateMenusByCounts();
}

}  // namespace

// Scale 1 and angle 0 leave a pure shift. Nothing rotates, so the layout hook is not consulted and
// empty hooks are enough.
void MoveElement(CurrentElement& element, double dx, double dy, double dz) {
  Step t;
  t.Ox = dx;
  t.Oy = dy;
  t.Oz = dz;
  TransformElement(element, t, TransformHooks{});
}

double RadiusLeaderDirection(const CurrentElement& dimension) {
  const auto& d = dimension.D;
  return platform::PBANG(d[5] - d[1], d[6] - d[2]);
}

ScaleField ReadScaleField(std::string_view text, std::string_view x_letter,
                          std::string_view y_letter) {
  ScaleField field;
  std::string body(platform::TrimSpaces(text));
  if (!body.empty()) {
    // Only the last character is compared, so an axis letter passed in must be a single character
    // after trimming. The X letter is tested first and wins if both are the same.
    const std::string last(
        1, static_cast<char>(std::toupper(static_cast<unsigned char>(body.back()))));
    const auto upper = [](std::string_view s) {
      std::string u(platform::TrimSpaces(s));
      for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return u;
    };
    if (last == upper(x_letter)) {
      field.Axis = ScaleAxis::kX;
    } else if (last == upper(y_letter)) {
      field.Axis = ScaleAxis::kY;
    } else if (last == "Z") {
      field.Axis = ScaleAxis::kZ;
    }
    // The axis letter has to go before the number is read: "2x" with the X letter "x" leaves "2".
    if (field.Axis != ScaleAxis::kUniform) body.pop_back();
  }
  std::int16_t state = 0;
  const double value = platform::PBRVAL(body, {}, state);
  field.Valid = state == 0;
  // The sign is dropped and 0 becomes 1, so the caller gets a positive factor that cannot collapse
  // the drawing. Whether the text was a number is told by Valid alone.
  field.Value = std::abs(value);
  if (field.Value == 0) field.Value = 1;
  return field;
}

// Replaces one arc by a chain of lines at the end of the store. Returns the angle step in radians
// from which the number of chords was worked out, or 0 when the slot holds no arc or the radius is
// below the deviation.
double ArcToLines(TransformContext& context, std::int32_t index) {
  DrawingDatabase& db = context.Db;
  if (!db.LoadElem(index) || db.Current.Type != ElementType::kArc) return 0;
  // A copy is needed because db.Current is overwritten below, first by the deleted arc and then by
  // each line.
  const CurrentElement arc = db.Current;
  if (context.View != nullptr) context.View->EraseElement(arc);
  // The slot stays in the store with a deleted type, so the indices of other elements do not
  // shift.
  db.Current.Type = DeletedTypeOf(ElementType::kArc);
  db.Current.Group = 0;
  db.SaveElem(index);
  db.Counters.EndPoints -= 2;
  db.Counters.Circles -= 1;
  if (context.Hooks.EnableMenu) context.Hooks.EnableMenu("mnuCUnDelete", true);

  const double r = std::abs(arc.D[4]);
  const double a1 = arc.D[5] * kDegree;
  const double a2 = arc.D[6] * kDegree;
  const double deviation = context.ChordalDeviation > 0 ? context.ChordalDeviation : 0.1;
  double step = 0;
  int n = 1;
  if (r >= deviation) {
    // Gives an angle a little below that of a chord whose sagitta equals the deviation. For r = 10
    // and deviation 0.1 it is about 0.278 rad; a full circle then gets 1 + 23 = 24 chords of 15
    // degrees, which stray by about 0.086.
    step = platform::PBANG(r - deviation, 2 * std::sqrt(r * r - (r - deviation) * (r - deviation)));
    if (step > 0) n = 1 + static_cast<int>(std::lround(std::abs((a2 - a1) / step)));
  } else if (std::abs(a2 - a1) > kPi + 1e-9) {
    // An arc within the deviation of any of its chords still needs a chord per third of a turn
    // once it runs past a half turn: a single chord would shrink towards nothing, and a whole
    // circle would become a line of no length and be lost.
    n = static_cast<int>(std::ceil(std::abs(a2 - a1) / (2 * kPi / 3) - 1e-9));
  }
  const double each = (a2 - a1) / n;
  for (int k = 0; k < n; ++k) {
    const double from = a1 + k * each;
    // The last chord ends on the stored end angle, so rounding in the steps cannot leave a gap at
    // the arc's end.
    const double to = k + 1 == n ? a2 : from + each;
    db.Current = CurrentElement{};
    db.Current.Type = ElementType::kLine;
    db.Current.D = {0,
                    arc.D[1] + r * std::cos(from),
                    arc.D[2] + r * std::sin(from),
                    arc.D[3],
                    arc.D[1] + r * std::cos(to),
                    arc.D[2] + r * std::sin(to),
                    arc.D[3],
                    0,
                    0};
    db.Current.Group = arc.Group;
    db.Current.Colour = arc.Colour;
    db.Current.Layer = arc.Layer;
    if (!Append(db)) break;
    db.Counters.Lines += 1;
    db.Counters.EndPoints += 2;
    if (context.View != nullptr) context.View->DrawElement(db.Current, db.Current.Colour);
    // The range grows with each line, so a caller working through Params reaches the new lines as
    // well.
    context.Params.RangeLast = db.Store.Count;
    if ((k + 1) % kYieldEvery == 0) {
      Yield(context);
      // The abort flag can be raised while events are being handled, so it is read straight after
      // the yield.
      if (context.Guards.AbortFlag) break;
    }
  }
  return step;
}

void GroupArcsToLines(TransformContext& context) {
  DrawingDatabase& db = context.Db;
  context.Cancelled = false;
  bool asked = false;
  // RangeLast is read again on each pass because ArcToLines raises it. The lines it adds are not
  // arcs, so they are passed over and the loop ends.
  for (std::int32_t i = context.Params.RangeFirst; i <= context.Params.RangeLast; ++i) {
    if (db.Store.TypeAt(i) != ElementType::kArc || db.Store[i].Group == 0) continue;
    // The question comes once, at the first grouped arc, and covers the rest. A range without
    // grouped arcs asks nothing.
    if (!asked) {
      asked = true;
      if (context.View != nullptr) context.View->ErrorBeep();
      if (context.Hooks.ConfirmArcConversion && !context.Hooks.ConfirmArcConversion()) {
        // The caller returns early on a refusal and skips its own reset, so the axis is put back
        // here.
        context.Params.ScaleAxis = ScaleAxis::kUniform;
        context.Cancelled = true;
        return;
      }
    }
    // Every arc is converted, however small: a one-axis scale of an arc left as an arc would
    // move only its centre.
    ArcToLines(context, i);
    if (context.Guards.AbortFlag) return;
  }
}

void TransformElements(TransformContext& context, int mode) {
  DrawingDatabase& db = context.Db;
  TransformParams& p = context.Params;
  context.Guards.AbortFlag = false;
  if (p.ScaleFactor == 0) p.ScaleFactor = 1;
  if (p.Repetitions < 1) p.Repetitions = 1;
  // The offsets are changed below to scale about the centre. They are kept so that Params gets the
  // user's values back at the end.
  const double kept_x = p.OffsetX;
  const double kept_y = p.OffsetY;
  const double s = p.ScaleFactor;
  // Mode 0 takes the whole drawing and corrects the offsets for the centre. In other modes the
  // range and offsets are used as the caller set them.
  if (mode == 0) {
    p.RangeFirst = ElementStore::kFirstDrawingIndex;
    p.RangeLast = db.Store.Count;
    if (p.ScaleAxis == ScaleAxis::kX || p.ScaleAxis == ScaleAxis::kY) {
      GroupArcsToLines(context);
      if (context.Cancelled) return;
    }
    if (s != 1) {
      // Moves the fixed point of the scale from the origin to the centre. With centre 10 and s = 2
      // the offset is -10, so 15 goes to 2 * 15 - 10 = 20, twice as far from the centre as before.
      if (p.ScaleAxis == ScaleAxis::kUniform || p.ScaleAxis == ScaleAxis::kX)
        p.OffsetX += (1 - s) * db.RotationCentre.X;
      if (p.ScaleAxis == ScaleAxis::kUniform || p.ScaleAxis == ScaleAxis::kY)
        p.OffsetY += (1 - s) * db.RotationCentre.Y;
    }
  }
  const bool kept_copy = context.Command.CopyMode;
  // This command does not copy, so the mode is switched off for the run and restored at the end.
  if (context.Command.nCommand == CommandCode::kCentrePoint) context.Command.CopyMode = false;
  const bool copy = context.Command.CopyMode;

  bool grouped = false;
  std::int16_t largest = 0;
  std::int32_t range_end = p.RangeLast;
  // The grouped elements, in the order of the store: each repetition moves these on and hands
  // over the ones still grouped after it (the appended originals of a copy, the elements moved
  // in place or left out). The ungrouped copies behind them are never looked at again, so that
  // many repetitions do not slow down with every copy.
  std::vector<std::int32_t> visit;
  for (std::int32_t i = p.RangeFirst; i <= p.RangeLast; ++i) {
    const std::int16_t type = db.Store.TypeAt(i);
    if (type >= 0 && GroupWordOf(type, db.Store[i].Group) != 0) visit.push_back(i);
  }
  std::vector<std::int32_t> next;
  bool full = false;
  for (std::int32_t k = 1; k <= p.Repetitions; ++k) {
    Step t;
    // The factor grows by equal steps and not by powers: s = 1.5 gives 1.5, 2, 2.5. With s = 0.5
    // the second repetition reaches 0 and the third -0.5, which is why zero and negative scales
    // are handled. The offset grows with k too, so the centre stays fixed.
    t.S = 1 + k * (s - 1);
    t.Ox = k * p.OffsetX;
    t.Oy = k * p.OffsetY;
    t.Oz = k * p.OffsetZ;
    // Whole turns change nothing; left in, a huge angle would turn points and angles apart and
    // step angles back into range for ever.
    t.A = std::fmod(k * p.RotationAngle, 360.0);
    t.Axis = p.ScaleAxis;
    t.Centre = db.RotationCentre;
    const std::int32_t last = range_end;
    next.clear();
    for (const std::int32_t i : visit) {
      if (!db.LoadElem(i)) continue;
      const std::int16_t word = GroupWordOf(db.Current);
      if (word == 0) continue;
      grouped = true;
      largest = std::max<std::int16_t>(largest, static_cast<std::int16_t>(std::abs(word)));
      const CurrentElement original = db.Current;
      CurrentElement element = original;
      element.Group = copy ? 0 : GroupWord(word);
      const CurrentElement before = element;
      // The dimension cannot be laid out at the new angle, so it keeps its old coordinates, leaves
      // the group and moves to the dimension layer. The second-form mark is added to the layer's
      // colour again.
      if (!TransformElement(element, t, context.Hooks)) {
        element = before;
        element.Group = 0;
        element.Layer = kDimensionLayer;
        element.Colour = static_cast<std::int16_t>(db.Layers.LayerColour(kDimensionLayer) +
                                                   (SecondForm(before) ? kSecondForm : 0));
      }
      // A repetition whose scale has come to 0 shrinks the element to the centre. Such an
      // instance, like a line the store refuses as zero length, is left out: the original
      // stays where it is, grouped, for the next repetition, and no copy of it is appended.
      if (element.Type == ElementType::kArc && element.D[4] == 0) {
        next.push_back(i);
        continue;
      }
      // A copy takes the original's place and the original goes behind the last element: with
      // no room there the copy would become a move. The store says it is full and stops here.
      if (copy && db.Store.Count >= ElementStore::kMaximumIndex && !db.Options.DevelopmentMode) {
        db.NextElementIndex();
        full = true;
        break;
      }
      if (!copy && context.View != nullptr) {
        context.View->EraseElement(original);
        if (original.Type >= ElementType::kDimension && context.Hooks.RefreshMainView)
          context.Hooks.RefreshMainView();
      }
      db.Current = element;
      // NormaliseArc has no argument and works on db.Current, so the element must be placed there
      // first.
      if (element.Type == ElementType::kArc) db.NormaliseArc();
      // The store refused the element. In a move the original has already been erased from the
      // view, so it is drawn again, and it stays on the list for the next repetition.
      if (!db.SaveElem(i)) {
        if (!copy && context.View != nullptr) {
          context.View->DrawElement(original, GroupColourOf(original));
        }
        next.push_back(i);
        continue;
      }
      if (copy) {
        if (context.View != nullptr) context.View->DrawElement(db.Current, db.Current.Colour);
        // Counts the copy while it is still in db.Current, because the original replaces it there
        // on the next line.
        db.CountElement();
        db.Current = original;
        db.Current.Group = GroupWord(word);
        // The original is appended unmoved, so the next repetition starts from it again: an offset
        // of 10 puts the copies at 10, 20 and 30.
        if (Append(db)) {
          ++range_end;
          next.push_back(db.Store.Count);
          if (context.View != nullptr)
            context.View->DrawElement(db.Current, GroupColourOf(db.Current));
        }
      } else {
        // An element that lost its group above, such as a dimension that could not be laid out,
        // takes no part in later repetitions.
        if (GroupWordOf(db.Current) != 0) next.push_back(i);
        if (context.View != nullptr)
          context.View->DrawElement(db.Current, GroupColourOf(db.Current));
      }
    }
    if (full) break;
    // Left-out elements stay before the appended originals: the store's order again.
    std::sort(next.begin(), next.end());
    visit.swap(next);
    if ((last + 1) % kYieldEvery == 0) {
      Yield(context);
      if (context.Guards.AbortFlag) break;
    }
  }
  db.Flags.DrawingChanged = db.Flags.DrawingChanged || grouped;
  context.Command.CopyMode = kept_copy;
  // The one-axis choice holds for a single run.
  p.ScaleAxis = ScaleAxis::kUniform;
  p.OffsetX = kept_x;
  p.OffsetY = kept_y;
  FinishGrouped(context, grouped, largest);
}

// Reflects the grouped elements about the rotation centre; mirror_x changes the x values and
// mirror_y the y values. With copying the original stays in its slot ungrouped and the mirrored
// element is appended with the group.
void MirrorElements(TransformContext& context, bool mirror_x, bool mirror_y) {
  DrawingDatabase& db = context.Db;
  const double cx = db.RotationCentre.X;
  const double cy = db.RotationCentre.Y;
  const auto rx = [cx](double& v) { v = 2 * cx - v; };
  const auto ry = [cy](double& v) { v = 2 * cy - v; };
  const bool copy = context.Command.CopyMode;
  bool grouped = false;
  std::int16_t largest = 0;
  // The end is fixed before the loop, because appended copies are grouped and would otherwise be
  // mirrored in their turn without end.
  const std::int32_t last = db.Store.Count;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= last; ++i) {
    if (db.Store.TypeAt(i) < 0 || !db.LoadElem(i)) continue;
    const std::int16_t word = GroupWordOf(db.Current);
    if (word == 0) continue;
    grouped = true;
    largest = std::max<std::int16_t>(largest, static_cast<std::int16_t>(std::abs(word)));
    db.Flags.DrawingChanged = true;
    CurrentElement e = db.Current;
    e.Group = GroupWord(word);
    if (copy) {
      db.Current.Group = 0;
      db.SaveElem(i);
      if (context.View != nullptr) context.View->DrawElement(db.Current, db.Current.Colour);
    } else if (context.View != nullptr) {
      context.View->EraseElement(db.Current);
    }
    auto& d = e.D;
    switch (e.Type) {
      case ElementType::kPoint:
      case ElementType::kLine:
      case ElementType::kPathLine:
      case ElementType::kText:
      case ElementType::kHatchLine:
        if (mirror_x) rx(d[1]), rx(d[4]);
        if (mirror_y) ry(d[2]), ry(d[5]);
        break;
      case ElementType::kArc:
        if (mirror_x) {
          rx(d[1]);
          // A reflection reverses the sense of the arc, so the angles are swapped after being
          // reflected: 30 to 90 becomes 150 and 90, stored as 90 to 150. With both mirrors the two
          // swaps cancel out and leave a half turn, 210 to 270.
          d[5] = 180 - d[5];
          d[6] = 180 - d[6];
          std::swap(d[5], d[6]);
        }
        if (mirror_y) {
          ry(d[2]);
          d[5] = 360 - d[5];
          d[6] = 360 - d[6];
          std::swap(d[5], d[6]);
        }
        break;
      case ElementType::kDimension:
        if (Angular(e)) {
          if (mirror_x) rx(d[1]), d[3] = 180 - d[3], d[4] = 180 - d[4];
          if (mirror_y) ry(d[2]), d[3] = 360 - d[3], d[4] = 360 - d[4];
          // Two mirrors make a half turn, which keeps the order of the angles, so they are swapped
          // only for a single mirror.
          if (mirror_x != mirror_y) std::swap(d[3], d[4]);
        } else if (SecondForm(e)) {
          if (mirror_x) rx(d[1]), rx(d[5]);
          if (mirror_y) ry(d[2]), ry(d[6]);
          // The leader direction is worked out anew from the reflected points, so it has to come
          // after both mirrors.
          d[3] = RadiusLeaderDirection(e);
        } else {
          if (mirror_x) rx(d[1]), rx(d[3]), rx(d[5]);
          if (mirror_y) ry(d[2]), ry(d[4]), ry(d[6]);
        }
        break;
      case ElementType::kAngleDimension:
        if (Angular(e)) {
          // The sign of d[5] flips with each mirror, so mirroring both ways leaves it unchanged.
          if (mirror_x) rx(d[1]), d[3] = 180 - d[3], d[4] = 180 - d[4], d[5] = -d[5];
          if (mirror_y) ry(d[2]), d[3] = 360 - d[3], d[4] = 360 - d[4], d[5] = -d[5];
        } else {
          // Here d[3] is in radians, so it is reflected with pi and 2 pi where the angular form
          // uses 180 and 360.
          if (mirror_x) rx(d[1]), rx(d[5]), d[3] = kPi - d[3];
          if (mirror_y) ry(d[2]), ry(d[6]), d[3] = 2 * kPi - d[3];
        }
        break;
      default:
        break;
    }
    db.Current = e;
    if (e.Type == ElementType::kArc) db.NormaliseArc();
    if (copy) {
      if (Append(db)) db.CountElement();
    } else {
      db.SaveElem(i);
    }
    if (context.View != nullptr) context.View->DrawElement(db.Current, ColourIndex::kPick);
  }
  FinishGrouped(context, grouped, largest);
}

// Tilts grouped points and lines out of the XY plane, turning X with Z when plane is 0 and Y with
// Z otherwise. The turn is about the origin, not about the rotation centre.
void RotateZ(TransformContext& context, double degrees, int plane) {
  DrawingDatabase& db = context.Db;
  const double a = degrees * 0.017453292519943278;
  if (a == 0) return;
  context.Params.RangeFirst = ElementStore::kFirstDrawingIndex;
  context.Params.RangeLast = db.Store.Count;
  context.Params.ScaleAxis = ScaleAxis::kX;
  // An arc has a single Z value and angles within XY, so it cannot be stored tilted. It is first
  // cut into lines, whose two ends each have a Z of their own.
  GroupArcsToLines(context);
  context.Params.ScaleAxis = ScaleAxis::kUniform;
  if (context.Cancelled) return;
  // Works through radius and angle: u = 10, z = 0 turned by 90 degrees gives u = 0, z = 10.
  const auto turn = [a](double& u, double& z) {
    const double rho = std::sqrt(u * u + z * z);
    const double theta = platform::PBANG(u, z);
    u = rho * std::cos(theta + a);
    z = rho * std::sin(theta + a);
  };
  bool grouped = false;
  std::int16_t largest = 0;
  // Count is read after the conversion, so the lines that replaced the arcs are turned too.
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    if (db.Store.TypeAt(i) < 0 || !db.LoadElem(i)) continue;
    const std::int16_t word = GroupWordOf(db.Current);
    if (word == 0) continue;
    grouped = true;
    largest = std::max<std::int16_t>(largest, static_cast<std::int16_t>(std::abs(word)));
    if (context.View != nullptr) context.View->EraseElement(db.Current);
    if (db.Current.Type != ElementType::kPoint && db.Current.Type != ElementType::kLine) continue;
    auto& d = db.Current.D;
    turn(plane == 0 ? d[1] : d[2], d[3]);
    // A line needs its second end turned by the same angle, while a point has only the first
    // triple.
    if (db.Current.Type == ElementType::kLine) turn(plane == 0 ? d[4] : d[5], d[6]);
    db.Current.Group = GroupWord(word);
    db.SaveElem(i);
    db.Flags.DrawingChanged = true;
    if (context.View != nullptr) context.View->DrawElement(db.Current, ColourIndex::kGroup);
  }
  FinishGrouped(context, grouped, largest);
}

}  // namespace marvane::tessmark
