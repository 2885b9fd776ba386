#pragma once
// Profile passes: the tool runs once along each contour, around the boundary of each region or
// along an open chain, offset to one side, entered and left through short lead moves so that it
// does not dwell on the contour where it plunges and lifts.

#include "hollowmill/clearing/profile_job.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

class RegionPointSides;

// Result codes.
inline constexpr int kProfileDone = 1;
inline constexpr int kProfileOffsetFailed = -4;
inline constexpr int kProfileNothing = -5;

// Every region's loops, then every open loop (with the caller's job, so a side decided by the side
// point stays decided), then the path is finished. 1; -5 with nothing to profile; -4 when an
// offset failed (the path is then not finished). Either list may be null.
int ProfileChains(const List<Region>* regions, const List<Loop>* openLoops, ProfileJob& job,
                  ToolPath& path);
// One region on a copy of the job: path mode 1 goes to ProfileClosedDefault, any other to the
// side-aware pass. 1 or -4.
int ProfileClosedChain(const Region& region, const ProfileJob& job, ToolPath& path);
// The region's loops reversed when the direction is 0, started at the middle of the edge nearest
// the start point (the middle of the region's first edge without one). 1 or -4.
int ProfileClosedDefault(const Region& region, const ProfileJob& job, ToolPath& path);
// Offsets the loop by the job's offset and cuts every result with its leads. 1 or -4.
int ProfileEmitContour(Loop& loop, ProfileJob& job, ToolPath& path);

// ---- Steps of the emission ----

// Makes the loop start where a lead can enter (see the cpp); may turn lead type 2 into 3.
void ProfileChooseStart(Loop& loop, ProfileJob& job, int sense);
// Inserts the lead of the job's type before the loop's first edge. The sides of the points tried
// against the job's lead area are kept in `sides` when given for that area, for the other lead of
// the contour.
void ProfileAddLead(Loop& loop, const ProfileJob& job, int sense,
                    RegionPointSides* sides = nullptr);
// With a start point, an open loop whose end is strictly nearer to it is reversed.
void ProfileOrientToStart(Loop& loop, const ProfileJob& job);

// ---- Side decisions: side 4 becomes 1 or 2 ----

void ProfileSideByPoint(const Region& region, ProfileJob& job);
void ProfileSideByPointOriented(const Loop& loop, ProfileJob& job);
void ProfileSideByNearest(const Loop& loop, ProfileJob& job);

}  // namespace marvane::hollowmill
