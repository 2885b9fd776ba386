/*
 * Copies what the run found into an outcome, puts it to the acceptance step, then clears the
 * session's warnings and settles its path position by the answer. The driver reaches this through
 * the session's hand-off hook.
 */
#include "tessmark/toolpath/machining_acceptance.h"

namespace marvane::tessmark {

// Session, its Drawing, and the link's Selection, Chains and Shell are dereferenced unchecked, so
// all must be set.
AcceptanceResult AcceptHandOff(const ToolpathHandOff& hand_off, const AcceptanceLink& link) {
  MachiningSession& session = *hand_off.Session;
  EngineOutcome outcome;
  outcome.PathDissolved = hand_off.PathDissolved;
  outcome.OffsetWarning = hand_off.OffsetWarning;
  outcome.CollisionFlag = hand_off.CollisionFlag;
  outcome.ChainElementCount = session.Chain.Count;
  outcome.PocketLastTool = hand_off.ReadyRecordsLastTool;

  AcceptanceRun run(session.Params, session.Context, *link.Selection, outcome, *session.Drawing,
                    *link.Chains);
  run.ToolpathFile = hand_off.ToolpathFile.string();
  run.TempFolder = session.TempFolder;
  run.Ini = link.Ini;
  run.UpdateToolpath = link.UpdateToolpath;
  run.Texts = link.Texts;
  const AcceptanceResult result = AcceptToolpath(run, *link.Shell);

  // The warnings were asked about; the next run starts without them.
  session.Driver.PathDissolved = false;
  session.Driver.CollisionFlag = 0;
  session.Offset.OffsetWarning = 0;
  PathState& path = session.Path;
  if (result.Accepted) {
    path.AcceptedX = path.X;
    path.AcceptedY = path.Y;
    path.AcceptedZ = path.Z;
  } else {
    // With the last accepted Z at 5 and a rejected run ending at -3, Z returns to 5.
    path.X = path.AcceptedX;
    path.Y = path.AcceptedY;
    path.Z = path.AcceptedZ;
  }
  path.FeedApproachPending = false;
  // Read after the acceptance step, so a change it makes to the selection counts. While set,
  // MachineChains keeps LastWrittenTool.
  session.ToolpathAppend = link.Selection->ToolpathAppend != 0;
  return result;
}

void ConnectAcceptance(MachiningSession& session, const AcceptanceLink& link) {
  // Captures the link by value, so the caller's struct itself may go away.
  session.Hooks.AcceptToolpath = [link](const ToolpathHandOff& hand_off) {
    AcceptHandOff(hand_off, link);
  };
}

}  // namespace marvane::tessmark
