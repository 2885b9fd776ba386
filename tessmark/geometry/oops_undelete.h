#pragma once
// Oops and Undelete. Oops takes back, in one step, the last trim or break (the picked elements get
// their values back and a piece the break added goes), the last single deletion and the last
// deleted chain or group (its members come back with their chain file, under a new number when
// theirs was taken meanwhile). Undelete brings back the elements deleted last from the deleted
// stack: one element, or one bulk deletion as a whole.

#include <functional>

#include "tessmark/commands/delete_commands.h"
#include "tessmark/geometry/chain_context.h"

namespace marvane::tessmark {

struct UndoTexts {
  static constexpr int kInformation = 519;
  static constexpr int kNothingToUndelete = 646;
};

// Everything Oops needs: the chains (drawing database, command state, slots, temp folder, view)
// and the deletions' undo data. Oops with no data does nothing; the data is used up.
void RunOops(ChainContext& chains, DeleteCommands& deletes);

// Undelete of the selection bar; "Nothing to Undelete" when the deleted stack is empty.
void UnDeleteLast(ChainContext& chains, DeleteCommands& deletes);

// Ctrl+A while Undo or Delete Chain/Group waits for its pick: every chain and group is released
// (Delete Chain/Group deletes the members, which Oops does not bring back). clear_chains frees
// every slot and deletes the chain files.
void ReleaseAllChains(ChainContext& chains, const std::function<void()>& clear_chains);

// The prompt after Ctrl+A in Delete Chain/Group.
inline constexpr const char kAllChainsDeletedPrompt[] =
    "All chains and groups deleted (Oops cannot bring them back)";

}  // namespace marvane::tessmark
