#pragma once
// Offsets of arcs. Every point moves by d to the right of the direction of travel, so the radius of
// a counter-clockwise arc grows for d > 0 and that of a clockwise one shrinks. An offset that
// reaches or passes the centre collapses the arc: the result is then a degenerate copy of the
// source, which a later offset towards its outside turns back into a real arc about the collapsed
// point.

#include "hollowmill/kernel/bulge_arc.h"

namespace marvane::hollowmill {

// False when the chord is within the coincidence tolerance on both axes or the offset reaches the
// centre; the destination is then left as it was.
bool ArcOffsetWindow(const ArcWindow& source, double d, ArcWindow& destination);
// True except for a degenerate source offset towards its inside.
bool ArcOffset(const BulgeArc& source, double d, BulgeArc& destination);
// The concentric arc of radius d about the collapsed point (-d for a clockwise source), flag
// cleared; false, with the destination untouched, when that radius is not positive.
bool ArcOffsetDegenerate(const BulgeArc& source, double d, BulgeArc& destination);
// The arc scaled about the source's centre to the radius; a copy of the window without a centre.
void ArcConcentric(const ArcWindow& source, double radius, ArcWindow& destination);

}  // namespace marvane::hollowmill
