#pragma once
// The shared state of constructions in the drawing window: the drawing database, the tolerance,
// the state of the last construction step, the candidate slots, the two picks and the drawing
// toggles. The window implements ConstructionView; tests record through it.

#include <cstdint>
#include <functional>
#include <string>

#include "tessmark/geometry/construction_state.h"
#include "tessmark/geometry/construction_tolerance.h"
#include "tessmark/commands/command_state.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/drawing_database.h"

namespace marvane::tessmark {

// What constructions need of the drawing window. Every method does nothing unless overridden.
class ConstructionView {
 public:
  virtual ~ConstructionView() = default;
  virtual void ShowPrompt(const std::string& /*text*/) {}
  virtual void ErrorBeep() {}
  virtual void ShowMessage(const std::string& /*text*/, const std::string& /*title*/,
                           MessageIcon /*icon*/) {}
  // Drawing of an element held in a work record (not necessarily the store's current element).
  virtual void EraseElement(const CurrentElement& /*element*/) {}
  // Not-xor drawing: a second call removes the highlight again.
  virtual void HighlightElement(const CurrentElement& /*element*/) {}
  virtual void DrawElement(const CurrentElement& /*element*/, std::int16_t /*colour*/) {}
  virtual void DrawMarker(double /*x*/, double /*y*/, std::int16_t /*colour*/) {}
  // A pause that keeps the window alive.
  virtual void WaitSeconds(double /*seconds*/) {}
  virtual void FocusDrawingWindow() {}
};

struct DrawingPoint3 {
  double X = 0, Y = 0, Z = 0;
};

struct ConstructionContext {
  ConstructionContext(DrawingDatabase& database, CommandState& command,
                      ConstructionView* view = nullptr)
      : Db(database), Command(command), View(view != nullptr ? view : &quiet_view_) {}
  ConstructionContext(const ConstructionContext&) = delete;
  ConstructionContext& operator=(const ConstructionContext&) = delete;

  DrawingDatabase& Db;
  // The command in progress as the shell keeps it: the two picks and their pick sets.
  CommandState& Command;
  ConstructionView* View;
  ConstructionTolerance Tolerance;
  ConstructionState State = ConstructionErrorCode::kNone;

  // The command in progress (nCommand), as the drawing database sees it.
  int CommandCode() const { return Db.Hooks.CommandCode ? Db.Hooks.CommandCode() : 0; }
  // The pick step of the command (nSelect).
  std::int16_t PickStep = 0;
  // The prompt the command showed at its first pick, shown again when it restarts.
  std::string SavedPrompt;

  // Candidates: how many were placed in slots 2, 3, ... and whether they are on show waiting for
  // the user's choice (Command.CandidatePickMode makes picks search only them).
  std::int32_t CandidateCount = 0;
  bool CandidatesShown = false;

  // The point on the last picked element nearest the cursor.
  double PickPointX = 0;
  double PickPointY = 0;
  // The current point (Pen), where breaks happen and candidates take their Z.
  DrawingPoint3 Pen;
  // The Z level new elements are drawn at; 0 when none is set.
  double CurrentZLevel = 0;

  // The drawing toggles (ArcOver180, TrimDouble, AutoTrim) and the candidate pick mode are the
  // tool bar's, kept in Command so that a click on a toggle reaches every construction at once.
  // Limits the trim to the first picked element (the automatic trim after a fillet).
  bool TrimSinglePass = false;

  std::string Text(int number) const { return Db.Text(number); }
  // Highlights the database's current element in the view (a second call takes it away).
  std::function<void()> HighlightCurrent() {
    return [this] { View->HighlightElement(Db.Current); };
  }

 private:
  ConstructionView quiet_view_;
};

// Parks the drawing's element count and starts counting candidates from none, so that they land
// in slots 2, 3, ...
void ParkForCandidates(ConstructionContext& context);

// Removes the highlight of each picked element and clears both picks.
void ClearConstructionPicks(ConstructionContext& context);

// Shows the construction error of the state, clears candidates and picks, restores a parked
// element count and restarts the command at its first pick. The state itself is kept.
void ReportConstructionError(ConstructionContext& context);

// The pick set of a picked line or arc: its start and its other end (an arc's points at its start
// and end angle) and the pick point.
PickSet PickSetOf(const CurrentElement& element, double pick_x, double pick_y);

}  // namespace marvane::tessmark
