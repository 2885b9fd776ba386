#pragma once
// The engine's own pre-passes, run by the machining driver before it machines the chains when
// no other pre-pass is connected: the raster fill of a roughing operation, the sweep table or
// revolve of a DozoVire operation, and the taper set-up of a tapered wall with corner trails.
// Each leaves its moves or its table where the driver and the writer look for them and answers
// whether the operation can go on; a pre-pass that fails has told the user why.

#include "tessmark/toolpath/machining_session.h"

namespace marvane::tessmark {

// Fills the region of the chain files with raster passes into the raster file. The driver's
// raster flags tell the writer what was found: RasterActive once moves were written, RasterEmpty
// when no scan line met the region. False when the fill was cancelled or failed.
bool RunRasterPrePass(MachiningSession& session);

// Builds the sweep table (or, with the context's SweepMode, the revolve's raster file) from the
// two chain files, with the driver's SweepBallRadius, slot 13 as the row step and slot 14 as the
// allowance. The driver's SweepRows and RowsLeft, the context's SweepMode and the writer's sweep
// angles take what the build left. False only when a file could not be written.
bool RunSweepPrePass(MachiningSession& session);

// Moves the taper angle (slot 13) and the trails' minimum angle (slot 14) into the offset's
// taper set-up and names the trail file, so that the next offset writes its corner trails.
bool RunTaperPrePass(MachiningSession& session);

bool RunEnginePrePass(MachiningSession& session, PrePass pass);

// The offset context as every offset of a machining run sets it from the session.
void PrepareOffsetContext(MachiningSession& session);

}  // namespace marvane::tessmark
