#include "tessmark/geometry/construction_context.h"

#include <cmath>

#include "platform/helper_routines.h"
#include "tessmark/geometry/construction_errors.h"

namespace marvane::tessmark {

void ParkElementCount(ConstructionContext& context) {
  ElementStore& store = context.Db.Store;
  // Parking twice would lose the drawing's count.
  if (store.SavedCount <= ElementStore::kEmptyCount) store.SavedCount = store.Count;
  store.Count = 1;
  context.CandidateCount = 0;
}

void RestoreElementCount(ConstructionContext& context) {
  ElementStore& store = context.Db.Store;
  if (store.SavedCount > ElementStore::kEmptyCount) {
    store.Count = store.SavedCount;
    store.SavedCount = ElementStore::kEmptyCount;
  }
}

void ClearPicks(ConstructionContext& context) {
  for (std::int32_t* pick : {&context.FirstPick, &context.SecondPick}) {
    if (*pick > 0 && context.Db.LoadElem(*pick)) context.View->HighlightElement(context.Db.Current);
    *pick = 0;
  }
}

void ReportConstructionError(ConstructionContext& context) {
  ConstructionView& view = *context.View;
  view.ShowPrompt("");
  context.PickStep = 0;
  view.ErrorBeep();
  view.ShowMessage(ConstructionErrorText(context.State, [&](int n) { return context.Text(n); }),
                   context.Text(GeometryTextNumbers::kGeometryError), MessageIcon::kWarning);
  context.CandidatePickMode = false;
  context.CandidateCount = 0;
  context.CandidatesShown = false;
  ClearPicks(context);
  RestoreElementCount(context);
  context.PickStep = 1;
  view.ShowPrompt(context.SavedPrompt);
}

SavedPick SavedPickOf(const CurrentElement& element, double pick_x, double pick_y) {
  SavedPick set;
  const auto& d = element.D;
  if (element.Type == ElementType::kArc || element.Type == ElementType::kPathArc) {
    const double z = element.Type == ElementType::kArc ? d[3] : 0;
    set.StartX = d[1] + d[4] * std::cos(platform::PBDEGTORAD(d[5]));
    set.StartY = d[2] + d[4] * std::sin(platform::PBDEGTORAD(d[5]));
    set.EndX = d[1] + d[4] * std::cos(platform::PBDEGTORAD(d[6]));
    set.EndY = d[2] + d[4] * std::sin(platform::PBDEGTORAD(d[6]));
    set.StartZ = set.EndZ = z;
  } else {
    set.StartX = d[1];
    set.StartY = d[2];
    set.StartZ = d[3];
    set.EndX = d[4];
    set.EndY = d[5];
    set.EndZ = element.Type == ElementType::kPathLine ? d[3] : d[6];
  }
  set.PickX = pick_x;
  set.PickY = pick_y;
  return set;
}

}  // namespace marvane::tessmark
