#include "tessmark/geometry/construction_context.h"

#include <cmath>

#include "platform/helper_routines.h"
#include "tessmark/geometry/construction_errors.h"

namespace marvane::tessmark {

void ParkForCandidates(ConstructionContext& context) {
  ParkElementCount(context.Db.Store);
  context.CandidateCount = 0;
}

void ClearConstructionPicks(ConstructionContext& context) {
  ClearPicks(context.Db, context.Command, context.HighlightCurrent());
}

void ReportConstructionError(ConstructionContext& context) {
  ConstructionView& view = *context.View;
  view.ShowPrompt("");
  context.PickStep = 0;
  view.ErrorBeep();
  view.ShowMessage(ConstructionErrorText(context.State, [&](int n) { return context.Text(n); }),
                   context.Text(GeometryTextNumbers::kGeometryError), MessageIcon::kWarning);
  context.Command.CandidatePickMode = false;
  context.CandidateCount = 0;
  context.CandidatesShown = false;
  ClearConstructionPicks(context);
  RestoreElementCount(context.Db.Store);
  context.PickStep = 1;
  view.ShowPrompt(context.SavedPrompt);
}

PickSet PickSetOf(const CurrentElement& element, double pick_x, double pick_y) {
  PickSet set;
  const auto& d = element.D;
  if (element.Type == ElementType::kArc || element.Type == ElementType::kPathArc) {
    const double z = element.Type == ElementType::kArc ? d[3] : 0;
    set[PickSet::kStartX] = d[1] + d[4] * std::cos(platform::PBDEGTORAD(d[5]));
    set[PickSet::kStartY] = d[2] + d[4] * std::sin(platform::PBDEGTORAD(d[5]));
    set[PickSet::kEndX] = d[1] + d[4] * std::cos(platform::PBDEGTORAD(d[6]));
    set[PickSet::kEndY] = d[2] + d[4] * std::sin(platform::PBDEGTORAD(d[6]));
    set[PickSet::kStartZ] = set[PickSet::kEndZ] = z;
  } else {
    set[PickSet::kStartX] = d[1];
    set[PickSet::kStartY] = d[2];
    set[PickSet::kStartZ] = d[3];
    set[PickSet::kEndX] = d[4];
    set[PickSet::kEndY] = d[5];
    set[PickSet::kEndZ] = element.Type == ElementType::kPathLine ? d[3] : d[6];
  }
  set[PickSet::kPickX] = pick_x;
  set[PickSet::kPickY] = pick_y;
  return set;
}

}  // namespace marvane::tessmark
