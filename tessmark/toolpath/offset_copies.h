#pragma once
// Offset copies of a picked chain as drawing geometry: N copies at a step distance on one side
// of the chain, each the offset of the one before, or one filleted copy that takes the place of
// the chain (every corner rounded with the step as radius). The Offset Chain dialog and the
// corner command use it; the copies become ordinary elements of no chain or group.

#include <cstdint>
#include <filesystem>
#include <functional>

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/offset_chain.h"

namespace marvane::tessmark {

// The command state of the corner command.
inline constexpr int kCornerCommandState = 115;

struct OffsetCopiesRequest {
  std::filesystem::path TempFolder;
  // The slot of the picked chain; its file is "nnnnn.CM$".
  int ChainNumber = 0;
  // Signed step: positive to the left of the chain's direction.
  double Step = 0;
  // 0 or less counts as 1; ignored by a fillet.
  int Copies = 1;
  bool Fillet = false;
  bool RollCorners = true;
  // The drawing window's command state (kCornerCommandState for the corner command).
  int CommandState = 0;
};

struct OffsetCopiesHooks {
  // Erases the picked chain's own elements from the drawing and the store; the command code is
  // CommandCode::kDeleteChain during the call, so that the released chain is kept for Oops as a
  // deleted one is.
  std::function<void(int chain_number)> ReleasePickedChain;
  // Sets the drawing window's command code (the release runs under CommandCode::kDeleteChain).
  std::function<void(int command)> SetCommand;
  // Copy-pen drawing on (true) or the view's normal mode back (false).
  std::function<void(bool copy_pen)> SetCopyPen;
};

struct OffsetCopiesResult {
  int ElementsAdded = 0;
  bool ChainMissing = false;
  // Escape while reading, a corner that could not be rounded in the corner command, an offset
  // that left nothing, or a full store.
  bool Stopped = false;
  // The picked chain was released (a fillet that succeeded).
  bool Released = false;
};

// Reads the picked chain, offsets it and adds the copies to the store. The offset context gives
// the engine's settings and hooks; its corner slot is set from the request. A fillet releases the
// picked chain only once its rounded copy exists, so a failed rounding keeps the original.
OffsetCopiesResult OffsetGeometry(DrawingDatabase& db, const OffsetCopiesRequest& request,
                                  OffsetContext& context, const OffsetCopiesHooks& hooks = {});

}  // namespace marvane::tessmark
