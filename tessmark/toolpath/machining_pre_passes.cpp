/*
 * Prepares a session for raster filling, sweeping or tapering before its chains are offset.
 * RunEnginePrePass picks the course. Raster and sweep copy the session into a request, refresh the
 * offset context, start with a fresh chain array, and write the results back to the driver values;
 * taper only moves two parameters into the offset context. A false result tells the caller not to
 * go on. Messages and drawing go through the session's drawing, or through a scratch one that
 * lives as long as the pre-pass.
 */
#include "tessmark/toolpath/machining_pre_passes.h"

#include <cmath>
#include <memory>

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/toolpath/corner_trails.h"
#include "tessmark/toolpath/toolpath_writer.h"

namespace marvane::tessmark {

namespace {

using P = OperationParams;

// Boxes and beeps of a pre-pass reach the user through the session's hooks when the drawing
// has no message window of its own.
class HookMessages : public ShellMessages {
 public:
  // Keeps a reference, so the hooks must outlive this object; each hook may be unset and is then
  // passed over.
  explicit HookMessages(const MachiningHooks& hooks) : hooks_(hooks) {}
  void ShowMessageBox(const std::string& text, const std::string& title,
                      MessageIcon icon) override {
    if (hooks_.ShowMessageBox) hooks_.ShowMessageBox(text, title, icon);
  }
  void Beep(int) override {
    if (hooks_.Beep) hooks_.Beep();
  }
  void ClearPrompt() override {
    if (hooks_.ShowStatus) hooks_.ShowStatus("");
  }

 private:
  const MachiningHooks& hooks_;
};

// The drawing the pre-pass draws into and reports through: the session's, or a scratch one
// when the engine runs without a window.
struct PrePassDrawing {
  explicit PrePassDrawing(MachiningSession& session) : messages(session.Hooks) {
    if (session.Drawing != nullptr) {
      db = session.Drawing;
      // A message window already in place is kept. Only an empty slot is filled, and the borrowed
      // flag records that it has to be emptied again.
      if (db->Messages == nullptr) {
        db->Messages = &messages;
        borrowed = true;
      }
    } else {
      own = std::make_unique<DrawingDatabase>();
      own->Messages = &messages;
      db = own.get();
    }
  }
  ~PrePassDrawing() {
    // The session's drawing outlives this object, so without this it would keep a pointer to a
    // destroyed message sink.
    if (borrowed) db->Messages = nullptr;
  }
  // A copy would share the borrowed flag while the drawing still pointed at the first object's
  // messages.
  PrePassDrawing(const PrePassDrawing&) = delete;
  PrePassDrawing& operator=(const PrePassDrawing&) = delete;

  // Declared before the scratch drawing so that it is destroyed after it, members being destroyed
  // in reverse order.
  HookMessages messages;
  std::unique_ptr<DrawingDatabase> own;
  DrawingDatabase* db = nullptr;
  bool borrowed = false;
};

// The element is taken by value, so the layer, colour and line style set here do not reach the
// caller's copy.
void DrawMove(DrawingDatabase& db, CurrentElement element, bool rapid) {
  if (!db.Hooks.DrawElement) return;
  element.Layer = kToolpathLayer;
  element.Colour = rapid ? PathColours::kRapid : PathColours::kFeed;
  element.Attribute = rapid ? LineStyle::kDotted : LineStyle::kSolid;
  db.Hooks.DrawElement(element, element.Colour);
}

void ReportWriteError(const MachiningSession& session, const std::string& error) {
  if (error.empty() || !session.Hooks.ShowMessageBox) return;
  session.Hooks.ShowMessageBox(error, "Error " + std::to_string(kWriteErrorNumber),
                               MessageIcon::kError);
}

}  // namespace

// Copies the present settings, so a later change to the parameters or lead radii reaches the
// offset only through another call; the sweep therefore calls it for each row. SweepRows,
// SweepRowCounter and the taper fields are not touched and carry over from call to call.
void PrepareOffsetContext(MachiningSession& session) {
  OffsetContext& offset = session.Offset;
  const DriverValues& d = session.Driver;
  offset.Params = session.Params;
  offset.ChainingTolerance = session.ChainingTolerance;
  offset.IntersectionTolerance = ConstructionTolerance(session.ChainingTolerance);
  offset.FirstElementIndex = 0;
  offset.ChainZMode = session.Context.ChainZMode;
  offset.LevelZ = d.LevelZ;
  offset.BallEntry = d.BallEntry;
  offset.LeadRadius = d.LeadRadius;
  offset.ExitRadius = d.ExitRadius;
  offset.StopBeforeMove = session.Options.StopBeforeMove;
  offset.StepoverFactor = session.Context.StepoverFactor;
  offset.TrailStepOver = session.Options.TrailStepOver;
  offset.TrailFollowCorner = session.Options.TrailFollowCorner;
  offset.TrailFile = session.TempFolder / std::string(kCornerTrailFileName);
  offset.OpenChain = d.OpenChain;
  // A stop left from an earlier offset would otherwise be taken for a stop of the next one.
  offset.StopCode = 0;
  offset.AbortRequested = session.Hooks.AbortRequested;
  offset.ProcessEvents = session.Hooks.YieldEvents;
  offset.ShowPrompt = session.Hooks.ShowStatus;
}

// Finding no intersections is not a failure: the result is still true, with RasterEmpty set and
// RasterActive cleared. Only a stop code above zero gives false.
bool RunRasterPrePass(MachiningSession& session) {
  DriverValues& d = session.Driver;
  PrePassDrawing drawing(session);
  DrawingDatabase& db = *drawing.db;
  RasterFillRequest request;
  request.TempFolder = session.TempFolder;
  request.Params = session.Params;
  request.SafetyDistance = session.Context.SafetyDistance;
  request.StepoverFactor = session.Context.StepoverFactor;
  request.PocketingAngle = session.PocketingAngle;
  request.IslandStyle = session.IslandStyle;
  request.MaximumElements = session.ChainCapacity;
  RasterFillHooks hooks;
  hooks.AbortRequested = session.Hooks.AbortRequested;
  hooks.ShowPrompt = session.Hooks.ShowStatus;
  hooks.CheckWritable = session.Hooks.CheckWritable;
  // The drawing is captured by reference, which holds because it lives until after HatchChains
  // returns. Lines may be rapid or feed moves, while arcs are drawn as feed moves.
  hooks.DrawLine = [&db](double x1, double y1, double x2, double y2, bool rapid) {
    CurrentElement line;
    line.Type = ElementType::kLine;
    line.D = {0, x1, y1, 0, x2, y2, 0, 0, 0};
    DrawMove(db, line, rapid);
  };
  hooks.DrawArc = [&db](double cx, double cy, double r, double start, double end) {
    CurrentElement arc;
    arc.Type = ElementType::kArc;
    arc.D = {0, cx, cy, 0, r, start, end, 0, 0};
    DrawMove(db, arc, false);
  };
  PrepareOffsetContext(session);
  session.Chain = ChainArray(session.ChainCapacity);
  d.RasterEmpty = false;
  d.RasterSlopeEntry = false;
  // Set for the time of the fill, then settled from its result: it stays true only with a stop
  // code of 0 and at least one intersection.
  d.RasterActive = true;
  const RasterFillResult result = HatchChains(session.Chain, db, request, session.Offset, hooks);
  d.RasterEmpty = result.IntersectionCount == 0;
  d.RasterSlopeEntry = result.SlopeEntryUsed;
  d.RasterActive = result.StopCode == 0 && result.IntersectionCount > 0;
  if (result.StopCode > 0) {
    d.StopCode = result.StopCode;
    ReportWriteError(session, result.WriteError);
    return false;
  }
  return true;
}

bool RunSweepPrePass(MachiningSession& session) {
  DriverValues& d = session.Driver;
  PrePassDrawing drawing(session);
  // A copy of the page, so the values filled in below leave the user's page as it was.
  SweepRequest request = session.SweepPage;
  request.TempFolder = session.TempFolder;
  request.BallRadius = d.SweepBallRadius;
  request.RowStep = session.Params[P::kPeck];
  request.Allowance = session.Params[P::kEdgeAllowance];
  request.ToolRadius = d.ToolRadius;
  request.ChainingTolerance = session.ChainingTolerance;
  // A reference, not a copy: the base level, direction and check profile that NextSweepRow reads
  // come from this same state.
  SweepState& state = session.Sweep;
  state.SweepMode = session.Context.SweepMode;
  // Cleared before the build so that counts from an earlier sweep cannot pass for rows of this
  // one.
  state.SweepRows = 0;
  state.RowsLeft = 0;
  SweepHooks hooks;
  hooks.Messages = drawing.db->Messages;
  hooks.AbortRequested = session.Hooks.AbortRequested;
  hooks.ProcessEvents = session.Hooks.YieldEvents;
  hooks.CheckWritable = session.Hooks.CheckWritable;
  PrepareOffsetContext(session);
  session.Chain = ChainArray(session.ChainCapacity);
  const SweepResult result = MakeSweep(session.Chain, request, state, session.Offset, hooks);
  // The mode, row counts and angles are handed back before the error test, so they reach the
  // session even when writing failed.
  session.Context.SweepMode = state.SweepMode;
  d.SweepRows = state.SweepRows;
  d.RowsLeft = state.RowsLeft;
  session.Path.SweepStartAngle = state.SweepStartAngle;
  session.Path.SweepEndAngle = state.SweepEndAngle;
  // Only a write error gives false. A build that ends without rows or with too short a chain
  // returns true, and StartSweep catches it by its own test.
  if (!result.WriteError.empty()) {
    ReportWriteError(session, result.WriteError);
    return false;
  }
  return true;
}

// For a taper the peck and the edge allowance hold angles. An allowance of 30 and a peck of 5
// become a minimum trail angle of 30 and a taper angle of 5. Both are then zeroed so that they are
// not used as lengths, which also means a second call would read zeros.
bool RunTaperPrePass(MachiningSession& session) {
  OperationParams& p = session.Params;
  OffsetContext& offset = session.Offset;
  offset.TaperMode = true;
  offset.TrailMinimumAngle = p[P::kEdgeAllowance];
  offset.TaperAngle = p[P::kPeck];
  offset.TaperPassState = 0;
  offset.TrailFile = session.TempFolder / std::string(kCornerTrailFileName);
  p[P::kPeck] = 0;
  p[P::kEdgeAllowance] = 0;
  return true;
}

bool RunEnginePrePass(MachiningSession& session, PrePass pass) {
  switch (pass) {
    case PrePass::kRasterFill:
      return RunRasterPrePass(session);
    case PrePass::kSweep:
      return RunSweepPrePass(session);
    case PrePass::kTaper:
      return RunTaperPrePass(session);
  }
  // Reached only by a value outside the three cases, which counts as a failed pre-pass.
  return false;
}

}  // namespace marvane::tessmark
