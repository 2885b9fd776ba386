#pragma once
// One call of the chain offset and the passes it makes over the chain. The class is shared by the
// files that hold its sections: the passes themselves (offset_chain.cpp), corners
// (offset_chain_corners.cpp), the offset pass (offset_chain_pass.cpp), the local restart after a
// corner arc (offset_chain_restart.cpp), joining and verifying (offset_chain_join.cpp), corner
// trails (offset_chain_trails.cpp) and compaction into the result (offset_chain_compact.cpp).
// Nothing outside those files uses it: callers go through offset_chain.h.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/helper_routines.h"
#include "tessmark/drawing/element_record.h"
#include "tessmark/geometry/intersections.h"
#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/corner_trails.h"
#include "tessmark/toolpath/offset_chain.h"
#include "tessmark/toolpath/offset_chain_gap_array.h"
#include "tessmark/toolpath/offset_chain_position_set.h"
#include "tessmark/toolpath/segment_reach.h"

namespace marvane::tessmark::offset_run {

// Whether lines a and b go out to a tip and come back along themselves: b starts where a ends and
// ends on a, behind the tip.
bool LinesOutAndBack(const ChainElement& a, const ChainElement& b, double tol);

// Takes the hairs that stand away from the side `side` names out of the chain's elements after
// `first` (offset_chain_corners.cpp). True when any went.
bool LeaveOutHairsAway(ChainArray& chain, int first, bool closed, double side, double tol);

inline constexpr int kStatusEveryPairs = 20;
// Kinds that mark a removed element: a line merged into its neighbour, anything else dropped.
inline constexpr std::int16_t kMerged = -11;
inline constexpr std::int16_t kDropped = -12;
inline constexpr double kSinglePassTrailRadius = 7e-5;
// An outside corner gets an arc of this radius (signed by the roll, plus the nudge) about the
// corner point: a stand-in for the sharp corner, whose offset is an arc of the offset distance
// itself about that point.
inline constexpr double kCornerArcRadius = 1e-7;
inline constexpr double kCornerArcNudge = 3.17e-12;
inline bool IsCornerArcRadius(double r) {
  return r == kCornerArcRadius + kCornerArcNudge || r == -kCornerArcRadius + kCornerArcNudge;
}

// Two-pass states of a taper offset.
inline constexpr int kFirstPassWithTool = 3;
inline constexpr int kTaperPassDue = 2;

inline int Sign(double x) {
  return x > 0 ? 1 : x < 0 ? -1 : 0;
}
inline double Round(double x, int places) {
  return platform::PBROUND(x, places);
}
inline double Rad(double degrees) {
  return platform::PBDEGTORAD(degrees);
}

struct OffsetElement {
  std::int16_t Kind = 0;
  std::int16_t Attribute = 0;
  // Laid out as an element record's D[1] to D[6], so that LineOf and ArcOf read it. Line: start X,
  // Y, Z, end X, Y, Z. Arc: centre X, Y, Z, signed radius, start and end angle.
  std::array<double, 7> D{};
};

// Corners are told apart by the elements either side, which no insertion changes.
using CornerKeyValues = std::array<double, 2 * 10>;

enum class Outcome {
  kJoined,          // the pair is joined (or needs nothing)
  kUnjoined,        // the pair stays unjoined; the walk goes on
  kResumeBefore,    // a failure: the walk is taken up again once from the element before
  kRestartJoin,     // the joining pass starts again from its first pair
  kRestartOffset,   // a corner arc was inserted: the offset pass runs again
  kRestartCorners,  // a corner arc was inserted: the corners are prepared again
  kStop,            // the corner command stops, or the user cancelled
};

// The corner trail file's text while a taper pass writes it.
struct TrailOutput {
  bool Opened = false;
  std::string Text;
  double MinimumRadius = kSinglePassTrailRadius;
};

class OffsetRun {
 public:
  OffsetRun(ChainArray& chain, double& d, OffsetContext& context, TrailOutput& trails)
      : chain_(chain), d_(d), ctx_(context), trails_(trails) {}

  // False when the run stopped (a cancel, or the corner command's hard stop).
  bool Run();

 private:
  double Slot(int slot) const { return ctx_.Params[slot]; }
  bool FirstTaperPass() const { return ctx_.TaperPassState == kFirstPassWithTool; }
  bool Sharp() const { return Slot(OperationParams::kCorner) == CornerCode::kSharp; }
  bool Roll() const { return Slot(OperationParams::kCorner) == CornerCode::kRoll; }
  double Tol() const { return ctx_.IntersectionTolerance.Value(); }
  static std::size_t At(int i) { return static_cast<std::size_t>(i); }

  // The passes (offset_chain.cpp).
  bool RunPasses();
  void LoadChain();
  void StoreChain();
  ChainElement& Elem(int i) { return loaded_ ? elems_[At(i)] : chain_[i]; }
  const ChainElement& Elem(int i) const { return loaded_ ? elems_[At(i)] : chain_[i]; }
  bool StatusPoint();

  // Corners (offset_chain_corners.cpp).
  bool CornerArcBetween(const ChainElement& a, const ChainElement& b, ChainElement& arc,
                        bool* half_turn = nullptr) const;
  bool PreparedCornerArc(const ChainElement* before, const ChainElement& a, const ChainElement& b,
                         const ChainElement* after, ChainElement& arc) const;
  void PrepareCorners();
  bool InsertCornerAfter(int p, int n);
  bool InsertCornerBetween(int p, const ChainElement& a, const ChainElement& b);
  bool PreparesCorners(bool prepare) const;
  bool CopiesFirstForPreparation() const;
  bool PreparationAddsArc() const;

  // Offset pass (offset_chain_pass.cpp).
  bool OffsetPass();
  bool OffsetElementAt(int i, int& previous_line);
  bool MergesWithLine(int i, int previous_line, double theta) const;
  bool FinishOffsetPass();
  void Drop(int i, std::int16_t mark);

  // Local restarts (offset_chain_restart.cpp): after a corner arc, the passes are taken up where
  // they could first differ.
  bool Survives(int i) const;
  bool CanRestartLocally(bool prepare) const;
  bool PlanLocalRestart(int& cut, int& keep);
  void OpenGap(int k);
  bool RestartLocally(int cut, int keep);
  void StartPassRecords();
  void Decided(int i);
  void Changed(int i, bool end_side);
  int LineBefore(int i) const {
    const int d = record_.scan_line_before[At(i)];
    return d == 0 ? 0 : i - d;
  }
  void SetLineBefore(int i, int line) {
    record_.scan_line_before[At(i)] = line == 0 ? 0 : i - line;
  }

  // Joining pass (offset_chain_join.cpp). The members marked inline are used in that file alone
  // and defined there: the compiler may then fold them into the walk as it would the file's own
  // functions, which the walk's speed depends on.
  inline void BuildLinks();
  inline void Unlink(int i);
  inline Outcome Join(int p, int n, bool closing);
  inline LineForm OffsetLineForm(int i) const;
  inline Outcome JoinLines(int p, int n, bool closing);
  inline Outcome JoinLineArc(int p, int n);
  inline Outcome JoinArcLine(int p, int n);
  inline Outcome JoinArcs(int p, int n, bool closing);
  inline Outcome Failure(int p, int n, bool closing, bool line_missed, int& warning);
  // Of arcs p and n whose offsets miss each other, the one that goes: where one offset circle
  // lies within the other, the outer one lies beyond its own wall and the inner arc's offset as it
  // stands lies nearer that wall than the distance, on the wall's own turn, the inner arc goes,
  // whichever of the pair it is; n otherwise.
  int InnerOfNestedOffsets(int p, int n) const;
  // Whether arc i's offset as it stands, at its ends and middle, lies nearer the circle of wall k,
  // an arc, than the distance and within the wall's turn seen from its centre.
  bool OffsetWithinArcWall(int i, int k) const;
  inline bool TurnedBack(int i) const;
  inline bool InsideOut(int i) const;
  bool SqueezedOut(int i, int by, bool across_left_out) const;
  std::pair<int, int> HairLinesLeftOut(int p, int n) const;
  template <typename Each>
  void ForEachLeftOut(int p, int n, Each each) const;
  bool IntoLeftOutWall(int p, int n, double x, double y) const;
  bool RollsLeftOutCorner(int p, int n, double x, double y);
  bool LeftOutWallsVanished(int p, int n) const;
  bool MouthClear(int p, int n) const;
  bool RollsLeftOutEnds(int p, int n);
  // Whether element k is a corner arc put in by the offset.
  bool IsCorner(int k) const;
  bool WholeCircleClears(int i) const;
  // Whether arc i's two ends lie at one point.
  bool EndsMeet(int i) const;
  // Whether arc i may be cut as its whole circle once its ends meet or run past each other.
  bool MayBeWholeCircle(int i) const;
  bool NoRoomAlong(int i, int arc) const;
  bool ShutIn(int i) const;
  ReachSegment WallOffset(int i) const;
  bool WallOffsetNear(int i, int k) const;
  bool NoRoomBesideWall(int i) const;
  bool MeetsAlongWall(int i, int k, double& low, double& high) const;
  bool OutlastsArcs(int i, int before, int after) const;
  bool OutlastsLine(int i, int beyond, bool after) const;
  bool NoRoomWithin(int i, const ReachSegment& segment, double reach, int arc,
                    int around = 0) const;
  IntersectionPoint ClearJoint(int p, int n, const IntersectionPoint& a, const IntersectionPoint& b,
                               double x, double y) const;
  std::pair<double, double> DirectionAt(int i, double x, double y) const;
  bool CornerJoint(int p, int n, const IntersectionPoint& a, const IntersectionPoint& b,
                   IntersectionPoint& joint) const;
  IntersectionPoint LineArcJoint(int p, int n, const LineForm& line, const Circle& circle, double x,
                                 double y) const;
  Outcome JoinAndVerify(bool build_links, int from);
  inline int NextUnjoined(int from) const;
  std::pair<double, double> OffsetStart(int i) const;
  std::pair<double, double> OffsetEnd(int i) const;
  int Prev(int i) const {
    const int d = links_.prev[At(i)];
    return d == 0 ? 0 : i - d;
  }
  int Next(int i) const {
    const int d = links_.next[At(i)];
    return d == 0 ? 0 : i + d;
  }
  void SetPrev(int i, int p) { links_.prev[At(i)] = p == 0 ? 0 : i - p; }
  void SetNext(int i, int n) { links_.next[At(i)] = n == 0 ? 0 : n - i; }

  // Corner trails (offset_chain_trails.cpp).
  void WriteTrails();
  TrailElement TrailSide(int i) const;

  // Compaction into the result (offset_chain_compact.cpp).
  void Compact();
  void Highlight(const ChainElement& e) const;

  ChainArray& chain_;
  double& d_;
  OffsetContext& ctx_;
  TrailOutput& trails_;
  double base_ = 0;
  double roll_ = 0;
  int first_ = 1;
  bool closed_ = false;
  int counter_ = 1;
  int pairs_since_status_ = 0;

  // The chain's elements once a corner arc went in (LoadChain to StoreChain), and their count.
  OffsetGapArray<ChainElement> elems_;
  int count_ = 0;
  bool loaded_ = false;
  // Each element as the passes have it now.
  OffsetGapArray<OffsetElement> off_;

  struct Corners {
    // The unoffset elements either side of each corner given an arc while joining.
    std::set<CornerKeyValues> tried;
    // How many more corner arcs the joins may ask for.
    int inserts_left = 0;
  };
  Corners corners_;

  // Hooks between surviving elements, held as distances: an insertion moves none of them but the
  // two around it.
  struct Hooks {
    OffsetGapArray<int> prev, next;
    OffsetGapArray<char> joined;       // joined with the element after it
    OffsetGapArray<char> failed_once;  // a join with the element after it failed once
    OffsetGapArray<int> warning_of;    // the warning kind of the last failed join
    OffsetPositionSet unjoined;  // heads of pairs not yet joined (kept in the fast order only)
    OffsetPositionSet dirty;     // elements changed since they were verified
    int closing_p = 0, closing_n = 0;
    int closing_warning = 0;
    int first_survivor = 0, last_survivor = 0;
  };
  Hooks links_;

  // What the current pass did, for taking up the next pass where it could first differ. A pass
  // is a deterministic walk from the first pair: until it reaches the first position the last
  // pass changed for good, it repeats the last pass exactly.
  struct Visit {
    int Position;
    long Event;  // the number of pairs walked this pass, this one included
  };
  struct Change {
    long Event;
    int Position;
    bool EndSide;
    bool Closing;
  };
  struct PassRecord {
    OffsetGapArray<OffsetElement> fresh;  // each element as the offset pass left it
    // The line the offset pass carried into each position, as a distance back.
    OffsetGapArray<int> scan_line_before;
    std::vector<Visit> visits;    // each position's first pair this pass, in walk order
    std::vector<Change> changes;  // joined ends, in walk order
    long event = 0;
    bool closing_now = false;
    int closing_saved_at = 0;  // the first element's start before the closing pair was joined
    OffsetElement closing_saved;
    int first_decision = 0, last_decision = 0;  // positions of the chain changes; 0 none
    int max_touched = 0;
    int inserted_at = 0;
    long restart_event = 0;  // the walk event a local restart takes up from
  };
  PassRecord record_;
};

}  // namespace marvane::tessmark::offset_run
