/*
 * Moves drawing elements between the packed store and the one work record, Current, and adds new
 * ones. An add claims an index with NextElementIndex, fills Current and calls SaveElem, which
 * checks, packs and writes it; drawing, menus and, except for path lines, the view fit follow once
 * the element is stored. The member adding_index_ links these steps: it marks the one index whose
 * refusal may lower Count. Messages and the hooks may be unset, so they are tested before use and
 * the store also works without a window.
 */
#include "tessmark/drawing/drawing_database.h"

#include <array>
#include <cmath>
#include <limits>
#include <new>

#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/drawn_arc_reach.h"
#include "tessmark/drawing/text_table.h"

namespace marvane::tessmark {

namespace {

// Decimal places: coordinates are stored at 14, two ends count as the same place when their
// differences round to 0 at 4, and arc angles are compared at 3.
constexpr int kStoredPlaces = 14;
constexpr int kLengthPlaces = 4;
constexpr int kAnglePlaces = 3;
constexpr int kWarningBeepType = 2;
constexpr int kRadiusTooLargeError = 11;

}  // namespace

DrawingDatabase::DrawingDatabase() = default;

std::string DrawingDatabase::Text(int number) const {
  if (Texts) return Texts(number);
  // Built once, on the first call that finds no lookup set.
  static const TextTable kBuiltInTexts;
  return kBuiltInTexts.Text(number);
}

void DrawingDatabase::Report(const std::string& text, int title_number, MessageIcon icon) {
  if (Messages) Messages->ShowMessageBox(text, Text(title_number), icon);
}

void DrawingDatabase::ReportFailure(const std::string& description, int title_number) {
  Report(description, title_number, MessageIcon::kInformation);
  // Set even when Messages is null and nothing could be shown.
  if (Hooks.SetAbortFlag) Hooks.SetAbortFlag();
  if (Hooks.RestoreDrawingCursor) Hooks.RestoreDrawingCursor();
}

int DrawingDatabase::CommandCode() const {
  return Hooks.CommandCode ? Hooks.CommandCode() : 0;
}

void DrawingDatabase::InitialiseStore() {
  Store = ElementStore();
  adding_index_ = 0;
  Current = CurrentElement{};
  // The free type saved into the temporary slots; no layer is marked as used, since SaveElem skips
  // that for these slots.
  Current.Type = ElementType::kFreeSlot;
  for (int slot = 1; slot <= ElementStore::kTemporarySlots; ++slot) SaveElem(slot);
  // Must follow the loop, because every successful SaveElem raises this flag.
  Flags.DrawingChanged = false;
  Flags.AutoFitActive = true;
  Flags.CurrentDrawingName = Text(StoreTextNumbers::kNewFile) + ".Geo";
}

void DrawingDatabase::ClearForNewDrawing(bool autofit) {
  // Setting Count back is what empties the drawing; the records are not wiped here, and later adds
  // write over them.
  Store.Count = ElementStore::kEmptyCount;
  adding_index_ = 0;
  Store.SavedCount = 0;
  Counters.Clear();
  Flags.DrawingChanged = false;
  Flags.AutoFitActive = autofit;
  Flags.CurrentDrawingName = Text(StoreTextNumbers::kNewFile) + ".Geo";
  Layers.ResetForNewDrawing();
}

bool DrawingDatabase::LoadElem(std::int32_t index) {
  if (!Store.Holds(index)) {
    ReportFailure("Element " + std::to_string(index) + " lies outside the store (0 to " +
                      std::to_string(Store.Allocated()) + ")",
                  StoreTextNumbers::kLoadElemError);
    return false;
  }
  LoadInto(index, Current);
  return true;
}

void DrawingDatabase::LoadInto(std::int32_t index, CurrentElement& into) const {
  const ElementRecord& record = Store[index];
  // Example: 1029 is 2 * 512 + 5, an arc on layer 5; once deleted it is -6149, which gives type
  // -12 and again layer 5.
  const std::int16_t type = TypeOfTypeLayer(record.TypeLayer);
  into.Type = type;
  // After this return the other fields still hold whatever was loaded before, so a caller has to
  // look at Type before using them.
  if (type < 0 && index > ElementStore::kTemporarySlots && !Flags.IncludeDeleted) return;
  for (int i = 1; i <= 6; ++i)
    into.D[static_cast<std::size_t>(i)] = record.D[static_cast<std::size_t>(i)];
  into.Layer = LayerOfTypeLayer(record.TypeLayer);
  into.Group = record.Group;
  into.Colour = record.Colour;
  into.SplineParam = record.SplineParam;
  // Every redraw loads every element: the element's text and attribute are written in place
  // rather than made anew.
  if (CarriesText(type)) {
    record.Attribute.TextInto(into.Text);
    into.Attribute.SetNumber(0.0);
  } else {
    into.Attribute.Assign(record.Attribute);
  }
  // Elements of other colours leave TaperValue as it was, so it means something only while Colour
  // is kTaper.
  if (into.Colour == ColourIndex::kTaper) into.TaperValue = into.Attribute.AsNumber();
}

void DrawingDatabase::RefuseElement(std::int32_t index) {
  // Only the element about to be added may give its index back: stepping Count back for an
  // existing element (an edit of the last one) would drop it from the drawing.
  if (index == Store.Count && index == adding_index_) --Store.Count;
  // The add is over, so a mark left standing cannot make a later refusal at this index lower Count
  // again.
  if (index == adding_index_) adding_index_ = 0;
}

bool DrawingDatabase::StoredAsZero(double length) {
  // At 14 places a length of 4e-15 becomes 0, while 6e-15 is kept as 1e-14.
  return platform::RoundScaledHalfAwayFromZero(length, kStoredPlaces) == 0;
}

// All refusals come before the first write to the record, so a failed save leaves the stored
// element as it was. Current is not protected in the same way: its Type and Attribute may be
// changed here.
bool DrawingDatabase::SaveElem(std::int32_t index) {
  auto& d = Current.D;
  if (Current.Type == ElementType::kLine && Store.Count > ElementStore::kEmptyCount &&
      platform::RoundsToZero(d[1] - d[4], kLengthPlaces) &&
      platform::RoundsToZero(d[2] - d[5], kLengthPlaces) &&
      platform::RoundsToZero(d[3] - d[6], kLengthPlaces)) {
    // All three differences must round to 0: ends 0.00004 apart in x alone are refused, while a
    // line that only rises in z is kept. The test is skipped while the drawing is empty.
    RefuseElement(index);
    if (Flags.ZeroLengthSilent != 0) {
      ++Flags.ZeroLengthCount;
    } else {
      WarnZeroLength();
    }
    return false;
  }

  if (index < 0) {
    ReportFailure("Element " + std::to_string(index) + " lies outside the store",
                  StoreTextNumbers::kSaveElemError);
    return false;
  }
  if (index > Store.Allocated()) {
    if (index > ElementStore::kMaximumIndex) {
      Report(Text(StoreTextNumbers::kMaximumItemsExceeded), StoreTextNumbers::kCreateError,
             MessageIcon::kError);
      if (Hooks.SetAbortFlag) Hooks.SetAbortFlag();
      return false;
    }
    try {
      Store.Grow();
    } catch (const std::bad_alloc&) {
      ReportFailure("Out of memory while growing the element store",
                    StoreTextNumbers::kSaveElemError);
      return false;
    }
    // Grow runs once per save, so an index further off than one growth step is refused here.
    if (index > Store.Allocated()) {
      ReportFailure("Element " + std::to_string(index) + " lies beyond the store (0 to " +
                        std::to_string(Store.Allocated()) + ")",
                    StoreTextNumbers::kSaveElemError);
      return false;
    }
  }

  // A coordinate out of range would leave the record half written under a negative type, and
  // some of those types read as deleted elements that undelete brings back: refuse it whole.
  if (!ElementStore::WithinCoordinateLimit(d)) {
    RefuseElement(index);
    return false;
  }

  // Tested before anything is written, so that a refused edit leaves the old element whole.
  if (Current.Type == ElementType::kPathLine &&
      platform::RoundsToZero(d[1] - d[4], kLengthPlaces) &&
      platform::RoundsToZero(d[2] - d[5], kLengthPlaces)) {
    // Only x and y were compared, because D[3] and D[6] of a path line hold its level and half
    // width, not two z values.
    RefuseElement(index);
    WarnZeroLength();
    return false;
  }

  if (Current.Type == ElementType::kArc && StoredAsZero(d[4])) {
    // Changed in Current as well as in the store, so the steps after the save see type -2 and
    // FitAfterAdding passes over the arc.
    Current.Type = ElementType::kZeroRadiusArc;
  }

  // Type 63 on layer 511 gives 32767, the largest word that fits; type 64 on layer 0 gives 32768
  // and is refused. The sign of a layer is lost: -5 is read back as 5.
  const std::int32_t type_layer = PackTypeLayer(Current.Type, Current.Layer);
  // A layer of 512 or more would spill into the type when packed.
  if (Current.Layer >= kTypeLayerFactor || Current.Layer <= -kTypeLayerFactor ||
      type_layer < std::numeric_limits<std::int16_t>::min() ||
      type_layer > std::numeric_limits<std::int16_t>::max()) {
    ReportFailure("Type " + std::to_string(Current.Type) + " on layer " +
                      std::to_string(Current.Layer) + " cannot be stored",
                  StoreTextNumbers::kSaveElemError);
    return false;
  }

  // Nothing below refuses the element any more, so the record is written as a whole.
  ElementRecord& record = Store[index];
  for (int i = 1; i <= 6; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Stored values are snapped, not compared: the scaled rounding is cheap for every coordinate
    // and leaves a value whose 14th place lies beyond a double's precision as it is.
    record.D[at] = platform::RoundScaledHalfAwayFromZero(d[at], kStoredPlaces);
  }
  record.TypeLayer = static_cast<std::int16_t>(type_layer);
  // Temporary slots are scratch space and must not make a layer count as used.
  if (index > ElementStore::kTemporarySlots) Layers.MarkUsed(Current.Layer);
  record.Group = Current.Group;
  record.Colour = Current.Colour;
  record.SplineParam = Current.SplineParam;
  if (CarriesText(Current.Type)) {
    record.Attribute = Current.Text;
  } else {
    // Only line style codes survive, unless the element carries its taper value there.
    if (Current.Attribute.AsNumber() > LineStyle::kDotted &&
        Current.Colour != ColourIndex::kTaper) {
      // Cleared in Current too, so that the element drawn next matches the stored one. A text here
      // is judged by its leading number, so a plain word reads as 0 and is cleared as well.
      Current.Attribute = 0.0;
    }
    record.Attribute = Current.Attribute;
  }
  // From now on this is an existing element, and a refused edit of it no longer lowers Count.
  if (index == adding_index_) adding_index_ = 0;

  // Runs at the first store after the flag was cleared. AddLine and AddArc count their end points
  // after saving, so the first line or arc of a drawing still finds 0 here and gets the fit;
  // AddPoint counts beforehand and does not.
  if (!Flags.DrawingChanged) {
    if (Hooks.MachiningBar) Hooks.MachiningBar->EnableHandRoughButton();
    if (Counters.EndPoints == 0 && Current.Type != ElementType::kPathLine) {
      // The raised count keeps the fit from treating the drawing as empty.
      ++Counters.EndPoints;
      if (Hooks.AutoFitChecked && Hooks.AutoFitChecked() && Hooks.ZoomFit) Hooks.ZoomFit();
      --Counters.EndPoints;
    }
  }
  Flags.DrawingChanged = true;
  return true;
}

bool DrawingDatabase::NextElementIndex() {
  if (Store.Count < ElementStore::kMaximumIndex) {
    // Count moves before anything is stored there. SaveElem clears the mark on success, and
    // RefuseElement takes the step back.
    ++Store.Count;
    adding_index_ = Store.Count;
    return true;
  }
  // In development mode a full store is written out and filling starts over at the first drawing
  // index, over the old elements. With the name "part.Geo" and the counter at 1 the file is
  // "part.Geo1.geo".
  if (Options.DevelopmentMode) {
    ++Flags.SpillCounter;
    if (Hooks.Saver) {
      Hooks.Saver->SaveDrawing(Flags.CurrentDrawingName + std::to_string(Flags.SpillCounter) +
                               ".geo");
    }
    Store.Count = ElementStore::kFirstDrawingIndex;
    adding_index_ = Store.Count;
    return true;
  }
  if (Hooks.SetAbortFlag) Hooks.SetAbortFlag();
  Report(Text(StoreTextNumbers::kMaximumItemsExceeded), StoreTextNumbers::kCreateError,
         MessageIcon::kError);
  return false;
}

void DrawingDatabase::TakeCurrentLayerAndColour() {
  Current.Colour = Layers.CurrentColour;
  Current.Layer = Layers.CurrentLayer;
  Layers.MarkUsed(Layers.CurrentLayer);
}

void DrawingDatabase::Draw() {
  if (Hooks.DrawElement) Hooks.DrawElement(Current, Current.Colour);
}

void DrawingDatabase::UpdateMenus() {
  if (Hooks.UpdateMenusByCounts) Hooks.UpdateMenusByCounts();
}

// The test of Extents matters beyond this answer: FitAfterAdding and GrowExtentsWithPoint use the
// pointer without testing it again.
bool DrawingDatabase::AutoFitRunning() const {
  return Flags.AutoFitActive && Hooks.Extents != nullptr && Hooks.AutoFitChecked &&
         Hooks.AutoFitChecked();
}

void DrawingDatabase::GrowExtentsWithPoint(double x, double y, double z, bool& changed) {
  // The flag is raised but never lowered, so one widening point among several is enough for the
  // zoom.
  if (Hooks.Extents->Widen(x, y, z)) changed = true;
}

// Reads the element from Current, so it must run before another one is loaded. Types without a
// case leave the box alone.
void DrawingDatabase::FitAfterAdding() {
  if (!AutoFitRunning()) return;
  const CurrentElement& e = Current;
  bool changed = false;
  switch (Current.Type) {
    case ElementType::kPoint: {
      const auto point = PointOf(e);
      GrowExtentsWithPoint(point.x, point.y, point.z, changed);
      break;
    }
    case ElementType::kLine: {
      const auto line = LineOf(e);
      GrowExtentsWithPoint(line.x1, line.y1, line.z1, changed);
      GrowExtentsWithPoint(line.x2, line.y2, line.z2, changed);
      break;
    }
    case ElementType::kArc: {
      const auto arc = ArcOf(e);
      // For an arc from 30 to 100 degrees, a step of 90 gives the two ends and 90; a step of 15
      // adds 45, 60 and 75, needed because in a turned view the outermost point may lie off the
      // axes.
      ForEachDrawnArcReach(arc, Hooks.Extents->ViewRotated() ? 15.0 : 90.0, [&](ArcReachPoint p) {
        GrowExtentsWithPoint(p.x, p.y, arc.z, changed);
      });
      break;
    }
    default:
      break;
  }
  if (changed) Hooks.Extents->ZoomToExtents();
}

void DrawingDatabase::AddPoint(double x, double y, double z) {
  if (!NextElementIndex()) return;
  // A point uses D[1] to D[3], but all six values are checked and stored, so leftovers of the
  // previous element must go.
  Current.D[4] = Current.D[5] = Current.D[6] = 0;
  const auto point = PointOf(Current);
  point.x = x;
  point.y = y;
  point.z = z;
  Current.Type = ElementType::kPoint;
  Current.Group = 0;
  // Counted before the store, so that storing the drawing's first point does not fit the view
  // to an empty drawing; given back when the point is refused.
  ++Counters.EndPoints;
  ++Counters.Points;
  Current.Attribute = 0.0;
  // An import keeps the layer and colour already in Current.
  if (!Flags.ImportInProgress) TakeCurrentLayerAndColour();
  if (!SaveElem(Store.Count)) {
    --Counters.EndPoints;
    --Counters.Points;
    return;
  }
  if (Counters.Points == 1 && Hooks.EnablePointMenus) Hooks.EnablePointMenus();
  Draw();
  FitAfterAdding();
  UpdateMenus();
}

void DrawingDatabase::AddLine(double x1, double y1, double z1, double x2, double y2, double z2) {
  if (!NextElementIndex()) return;
  const int command = CommandCode();
  const bool break_at_point = command == CommandCode::kBreakAtPoint;
  const bool breaking = break_at_point || command == CommandCode::kBreakAtMiddle;
  // The piece is stored level: with z1 0 and z2 5 both ends get 5.
  if (break_at_point) z1 = z2;
  const auto line = LineOf(Current);
  line.x1 = x1;
  line.y1 = y1;
  line.z1 = z1;
  line.x2 = x2;
  line.y2 = y2;
  line.z2 = z2;
  // Breaks, imports and offsets keep the attribute already in Current, and with it the line style.
  // An offset line still takes the current layer and colour below.
  if (!breaking && !Flags.ImportInProgress && command != CommandCode::kLineOffset) {
    Current.Attribute = 0.0;
  }
  Current.Type = ElementType::kLine;
  Current.Group = 0;
  if (!Flags.ImportInProgress && !breaking) TakeCurrentLayerAndColour();
  if (!SaveElem(Store.Count)) return;
  ++Counters.Lines;
  Counters.EndPoints += 2;
  Draw();
  FitAfterAdding();
  UpdateMenus();
}

void DrawingDatabase::AddArc(double cx, double cy, double z, double r, double start, double end) {
  // This and the radius limit are tested before an index is claimed, so there is nothing to give
  // back.
  if (r == 0) return;
  if (std::fabs(r) > Options.MaximumRad) {
    if (Hooks.ReportConstructionError) Hooks.ReportConstructionError(kRadiusTooLargeError);
    return;
  }
  if (!NextElementIndex()) return;
  const int command = CommandCode();
  const bool breaking =
      command == CommandCode::kBreakAtPoint || command == CommandCode::kBreakAtMiddle;
  const auto arc = ArcOf(Current);
  arc.cx = cx;
  arc.cy = cy;
  arc.z = z;
  arc.r = std::fabs(r);
  arc.start = start;
  arc.end = end;
  // Only a break or an import keeps the z passed in and the attribute in Current; any other arc is
  // put at level 0 with a solid line.
  if (!breaking && !Flags.ImportInProgress) {
    arc.z = 0;
    Current.Attribute = 0.0;
  }
  Current.Type = ElementType::kArc;
  // Works on the angles in Current, so it must come after they are set and before the save.
  NormaliseArc();
  Current.Group = 0;
  if (!Flags.ImportInProgress && !breaking) TakeCurrentLayerAndColour();
  if (!SaveElem(Store.Count)) return;
  ++Counters.Circles;
  Counters.EndPoints += 2;
  Draw();
  FitAfterAdding();
  UpdateMenus();
}

void DrawingDatabase::AddPathLine(double x1, double y1, double z, double x2, double y2,
                                  double half_width) {
  if (!NextElementIndex()) return;
  auto& d = Current.D;
  // Written by index and not through LineOf, whose last member would call the half width a z.
  d[1] = x1;
  d[2] = y1;
  d[3] = z;
  d[4] = x2;
  d[5] = y2;
  d[6] = half_width;
  Current.Type = ElementType::kPathLine;
  Current.Group = 0;
  Current.Attribute = 0.0;
  if (!Flags.ImportInProgress) TakeCurrentLayerAndColour();
  if (!SaveElem(Store.Count)) return;
  ++Counters.Lines;
  Counters.EndPoints += 2;
  Draw();
  UpdateMenus();
}

// Examples: 350 to 10 becomes 350 to 370, -30 to -90 becomes 330 to 630, and 370 to 400 becomes 10
// to 40.
void DrawingDatabase::NormaliseArc() {
  double& start = Current.D[5];
  double& end = Current.D[6];
  // Angles that are not finite cannot be brought into range (adding 360 would never end); they
  // are left for the store to refuse.
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  // Far-out angles are first brought near the range in one step rather than 360 at a time.
  constexpr double kFarOut = 360.0 * 1e6;
  // fmod keeps the sign, so a negative remainder is still raised by the loops below.
  if (std::fabs(start) > kFarOut) start = std::fmod(start, 360.0);
  if (std::fabs(end) > kFarOut) end = std::fmod(end, 360.0);

  while (end < 0) end += 360;
  while (start < 0) start += 360;
  while (end < start) end += 360;
  // Angles equal at 3 places mean a full circle: 90 to 90.0004 becomes 90 to 450.0004, whereas 0
  // to 360 already differs and stays.
  if (platform::PBROUND(end, kAnglePlaces) == platform::PBROUND(start, kAnglePlaces)) end += 360;
  // Both angles move together, which keeps the sweep. The test uses rounded values, so a start of
  // 359.9996 counts as 360 and ends at -0.0004.
  while (platform::PBROUND(start, kAnglePlaces) >= 360 &&
         platform::PBROUND(end, kAnglePlaces) >= 360) {
    start -= 360;
    end -= 360;
  }
}

// The amounts must match those of AddPoint, AddLine and AddArc, or the totals would depend on how
// an element came in. An arc that SaveElem retyped to -2 is not counted.
void DrawingDatabase::CountElement() {
  switch (Current.Type) {
    case ElementType::kPoint:
      ++Counters.Points;
      ++Counters.EndPoints;
      break;
    case ElementType::kLine:
      ++Counters.Lines;
      Counters.EndPoints += 2;
      break;
    case ElementType::kArc:
      ++Counters.Circles;
      Counters.EndPoints += 2;
      break;
    case ElementType::kDimension:
    case ElementType::kAngleDimension:
    case ElementType::kText:
      ++Counters.Annotations;
      break;
    case ElementType::kHatchLine:
      ++Counters.HatchLines;
      break;
    default:
      break;
  }
}

void DrawingDatabase::WarnZeroLength() {
  // Previews, hatching and imports refuse such lines without a message. Testing it here covers
  // both callers in SaveElem, for lines and for path lines.
  if (Store.PreviewBase != 0 || Flags.HatchInProgress || Flags.ImportInProgress) return;
  if (Messages) {
    Messages->ClearPrompt();
    Messages->Beep(kWarningBeepType);
  }
  Report(Text(StoreTextNumbers::kZeroLengthNotAllowed), StoreTextNumbers::kGeometryError,
         MessageIcon::kInformation);
}

}  // namespace marvane::tessmark
