#include "tessmark/geometry/candidate_arcs.h"

#include <utility>

#include "platform/helper_routines.h"
#include "tessmark/drawing/command_code.h"

namespace marvane::tessmark {

namespace {

constexpr int kCentrePlaces = 5;

bool SameCentre(double a, double b) {
  return platform::PBROUND(a - b, kCentrePlaces) == 0;
}

bool CentreAlreadyPlaced(const ConstructionContext& context, double cx, double cy) {
  const ElementStore& store = context.Db.Store;
  for (int slot = CandidateSlots::kFirstSlot; slot <= context.CandidateCount + 1; ++slot) {
    const auto placed = ArcOf(store[slot]);
    if (SameCentre(placed.cx, cx) && SameCentre(placed.cy, cy)) return true;
  }
  return false;
}

}  // namespace

bool AddCandidateArc(ConstructionContext& context, double cx, double cy, double radius,
                     double start, double end) {
  if (end < start) std::swap(start, end);
  if (end - start > 180) {
    end -= 360;
    if (end < start) std::swap(start, end);
  }
  if (context.Command.ArcOver180) std::swap(start, end);

  const int command = context.CommandCode();
  const bool final_arc = command == CommandCode::kCircleThreePoints;
  if (!final_arc) {
    if (command != CommandCode::kCircleTwoPoints && CentreAlreadyPlaced(context, cx, cy)) {
      return false;
    }
    // With the count parked, a tenth candidate would land on the drawing's first element.
    const ElementStore& store = context.Db.Store;
    if (store.SavedCount > ElementStore::kEmptyCount && store.Count >= CandidateSlots::kLastSlot) {
      return false;
    }
  }

  DrawingDatabase& db = context.Db;
  if (!db.NextElementIndex()) return false;
  ++context.CandidateCount;
  CurrentElement& arc = db.Current;
  arc.Type = ElementType::kArc;
  const auto geometry = ArcOf(arc);
  geometry.cx = cx;
  geometry.cy = cy;
  geometry.z = context.CurrentZLevel != 0 ? context.CurrentZLevel : context.Pen.Z;
  geometry.r = radius < 0 ? -radius : radius;
  geometry.start = start;
  geometry.end = end;
  db.NormaliseArc();
  arc.Colour = db.Layers.CurrentColour;
  arc.Group = 0;
  arc.Attribute = 0.0;

  if (final_arc) {
    arc.Layer = db.Layers.CurrentLayer;
    if (!db.SaveElem(db.Store.Count)) return false;
    ++db.Counters.Circles;
    db.Counters.EndPoints += 2;
    context.View->DrawElement(arc, arc.Colour);
    if (db.Hooks.UpdateMenusByCounts) db.Hooks.UpdateMenusByCounts();
    return true;
  }
  arc.Layer = CandidateSlots::kLayer;
  if (!db.SaveElem(db.Store.Count)) return false;
  context.View->HighlightElement(arc);
  return true;
}

bool AcceptCandidate(ConstructionContext& context, std::int32_t slot) {
  DrawingDatabase& db = context.Db;
  if (slot < CandidateSlots::kFirstSlot || slot > context.CandidateCount + 1 ||
      slot > CandidateSlots::kLastSlot) {
    context.View->ErrorBeep();
    return false;
  }
  const ElementRecord chosen = db.Store[slot];
  ClearConstructionPicks(context);
  ClearTempElements(context.Db, context.HighlightCurrent());
  context.Command.CandidatePickMode = false;
  context.CandidatesShown = false;
  context.CandidateCount = 0;
  RestoreElementCount(context.Db.Store);
  const auto picked = ArcOf(chosen);
  db.AddArc(picked.cx, picked.cy, picked.z, picked.r, picked.start, picked.end);
  return true;
}

}  // namespace marvane::tessmark
