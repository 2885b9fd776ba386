#pragma once
// Offsetting the chain held in a chain array by a signed distance: lines move sideways, arcs change
// their radius, consecutive elements are trimmed or extended until they meet, outside corners can
// be rolled with arcs, and elements that vanish or turn back are removed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tessmark/drawing/element_record.h"
#include "tessmark/geometry/construction_tolerance.h"
#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/operation_params.h"

namespace marvane::tessmark {

// How the passes go on after a change. Plain: the joining pass walks from its first pair again
// after a dropped, merged or turned-back element, and a corner arc sends the whole chain through
// the passes again. Resume: the walk goes on at the first pair the change left unjoined, and after
// a corner arc the passes are taken up at the first position the last pass changed for good.
// Both give the same chain; the plain form is kept to check the other against.
enum class OffsetJoinOrder { kRestartFromFirstPair, kResumeAtChange };

// What the offset reads of the machining context and where it reports.
struct OffsetContext {
  // Slots 4 (tool diameter), 12 (depth), 14 (edge allowance), 16 (compensation), 18 (corners).
  OperationParams Params;
  double ChainingTolerance = ConstructionTolerance::kDefaultChainingTolerance;
  ConstructionTolerance IntersectionTolerance;
  // The index of the chain start; 0 means 1. Above 0: offset elements are shown highlighted,
  // concentric arcs are not merged and an empty result keeps its count.
  int FirstElementIndex = 0;
  bool ChainZMode = false;
  double LevelZ = 0;
  double BallEntry = 0;
  // Arcs never vanish: set by a negative tool diameter.
  bool KeepVanishingArcs = false;
  bool SweepRows = false;
  int SweepRowCounter = 0;
  double LeadRadius = 0;
  double ExitRadius = 0;
  // "StopBeforeMove" of section "RidaRevoDuzo".
  int StopBeforeMove = 0;
  // The corner command of the drawing window is running: any drop is a hard stop.
  bool CornerCommand = false;
  // The offset copies command offsets to both sides: vanishing arcs are not drawn.
  bool BothSides = false;
  // The offset join order; both give the same result.
  OffsetJoinOrder JoinOrder = OffsetJoinOrder::kResumeAtChange;

  // Tapered walls with corner trails. The machining driver sets TaperMode; the offset then takes
  // its distance from the taper angle and the depth, and writes a trail for every corner it joins
  // into TrailFile. After the call TaperMode is set exactly when the trail file was written.
  bool TaperMode = false;
  double TaperAngle = 0;         // degrees
  double TrailMinimumAngle = 0;  // degrees
  // "TrailStepOver" and "TrailFollowCorner" of section "RidaRevoDuzo", and the stepover factor.
  double TrailStepOver = 1.4286;
  int TrailFollowCorner = 0;
  double StepoverFactor = 0.7;
  std::filesystem::path TrailFile;
  // 0 idle; 3 a first pass with the tool diameter is due before the taper pass; 2 the taper pass
  // is due. Every call that runs to its end leaves it 0.
  int TaperPassState = 0;
  // Each point of a stepped trail as it is found.
  std::function<void(double x, double y, double z)> DrawTrailPoint;

  // Results.
  // 0 once the chain was found closed; left alone otherwise.
  int OpenChain = 1;
  int StopCode = 0;
  // -1 when the corner command had to stop.
  std::int16_t AbortFlag = 0;
  // 0 when every pair was joined; 1 (a line missed an arc) or 2 (any other join failed) when a
  // pair was left unjoined.
  int OffsetWarning = 0;
  // Why the trail file could not be written (TaperMode is then cleared); empty otherwise.
  std::string TrailFileError;

  // The rest of the program; a missing hook skips its step.
  std::function<void(const std::string&)> ShowPrompt;
  std::function<void()> ProcessEvents;
  // The user asked to cancel (tested at the status points).
  std::function<bool()> AbortRequested;
  // Draws an element in its own colour, or highlighted.
  std::function<void(const CurrentElement&, std::int16_t colour)> DrawCurrent;
  std::function<void(const CurrentElement&)> HighlightCurrent;
};

// The texts the offset shows.
inline constexpr int kProcessingDataText = 785;
inline constexpr std::string_view kProcessingData = "Processing Data";
// The acceptance question quotes this when a line missed an arc.
inline constexpr std::string_view kLineArcNotFound = "Line Arc intersection Not found!";

// With sharp corners, the farthest the mitre point of an outside corner may lie from the corner,
// in offset distances. The mitre of a turn t lies 1 / cos(t / 2) distances off: 4 passes every
// turn below 151 degrees, and a sharper spike is rolled round instead, for its mitre runs the tool
// out towards infinity as the turn nears a half-turn (1,146 distances at 179.9 degrees).
inline constexpr double kMitreLimit = 4;

// The distance to ask an offset for. A distance of zero, or a rounding remainder of one, is moved
// a hair off zero so that the chain is still trimmed and joined as for any offset; every other
// distance is taken as it stands, so that the offset lies at exactly it.
inline constexpr double kZeroOffsetNudge = 3.17e-12;
double OffsetDistanceFor(double wanted);

// Replaces the chain in the array by its offset at distance d (positive to the left of the
// direction of travel). d may be changed by taper elements, so callers pass a copy.
void OffsetChain(ChainArray& chain, double& d, OffsetContext& context);

// Takes out of the chain, from element `first` + 1 on, each line drawn out to a tip and back along
// itself that stands on the other side of the outline from the offset at distance d: no wall the
// tool reaches. The shorter of its lines goes and the longer keeps the part beyond the hair's
// foot. True when any went.
bool LeaveOutHairsAway(ChainArray& chain, int first, double d, double tolerance);

// A chain counts as closed when its first and last points agree in X and Y at three decimals.
bool ChainIsClosed(const ChainArray& chain);
// Sets the chain's first and last point from its elements (what reading a chain leaves).
void MarkChainEnds(ChainArray& chain);

}  // namespace marvane::tessmark
