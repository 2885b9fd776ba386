#pragma once
// Joins the machining driver to the acceptance step: when the writer has handed over an
// operation, the acceptance asks the user about the records it left, with what the run found
// (dissolved path, offset warning, sweep collision), and the run's position follows the answer:
// an accepted operation's end becomes the position the next one starts from, a rejected one goes
// back to where the last accepted operation ended.

#include <string>

#include "tessmark/drawing/chain_slots.h"
#include "tessmark/toolpath/machining_session.h"
#include "tessmark/toolpath/toolpath_acceptance.h"

namespace marvane::tessmark {

// What the acceptance needs besides the session: the toolpath file chosen, the chain slots, the
// windows, and the settings it reads and writes.
struct AcceptanceLink {
  ToolpathSelectionState* Selection = nullptr;
  ChainSlotTable* Chains = nullptr;
  AcceptanceHost* Shell = nullptr;
  const settings::MainIni* Ini = nullptr;
  bool UpdateToolpath = true;
  ShellTextLookup Texts;
};

// Accepts (or not) the operation the driver handed over.
AcceptanceResult AcceptHandOff(const ToolpathHandOff& hand_off, const AcceptanceLink& link);

// Sets the session's hand-off hook to AcceptHandOff with `link`; the link's pointers must outlive
// the session's runs.
void ConnectAcceptance(MachiningSession& session, const AcceptanceLink& link);

}  // namespace marvane::tessmark
