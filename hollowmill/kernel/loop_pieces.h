#pragma once
// Pieces: the stretches of a loop between consecutive crossing vertices that a rule wants, and the
// chaining of pieces back into loops. Clipping and the assembly of offset loops are built on them.

#include <vector>

#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// A stretch of an existing loop; it does not own the edges it names.
struct Piece {
  LoopPosition start;
  LoopPosition end;
  Point2D startPoint;
  Point2D endPoint;
};

// Both points evaluated on the edges' curves; null when memory runs out.
Piece* PieceNew(const LoopPosition& start, const LoopPosition& end);
void PieceFree(Piece* piece);

// Whether the stretch from one vertex to the next is wanted. Every rule refuses two vertices on one
// edge within the resolution of each other.
using PieceRule = bool (*)(const CrossingVertex* first, const CrossingVertex* second);
// After outside, then before outside.
bool PieceRuleOutside(const CrossingVertex* first, const CrossingVertex* second);
// After inside, then before inside.
bool PieceRuleInside(const CrossingVertex* first, const CrossingVertex* second);
// Inside, or a stretch shared with the other operand running the same way.
bool PieceRuleInsideOrShared(const CrossingVertex* first, const CrossingVertex* second);

// Purges the loop's used vertices and appends a piece for every consecutive pair of its crossing
// list (the last to the first is not a pair) that the rule accepts.
void LoopCollectPieces(Loop* loop, PieceRule rule, List<Piece>& pieces);
// Chains the pieces into loops appended to `out`: each chain follows the piece that starts where
// the last ended (nearly exactly, else the nearest within a hundred coincidence tolerances) and
// closes when it returns to its start. Closed loops of negligible area are dropped. Consumes the
// pieces. From a loop marked `edgesSpent` the edges inside a piece are moved rather than copied.
// With `areas`, the signed area of each loop appended to `out` is appended there in turn (not a
// number for an open loop, whose area is not worked out). With `signsDo` as well, a loop the bound
// of LoopAreaSignShownBeyond shows clear of the tolerance may be handed on as an infinity of its
// area's sign instead: for a caller that only weighs each area against the tolerance. With
// `noteAreas`, each area measured is noted on its loop (LoopAreaNoting) for a later step to take;
// any area noted on a loop already is taken from there.
void PiecesJoinIntoLoops(List<Piece>& pieces, List<Loop>& out, std::vector<double>* areas = nullptr,
                         bool signsDo = false, bool noteAreas = false);
// Hands on a loop the chaining made as PiecesJoinIntoLoops hands on each: a closed one of no more
// area than the tolerance is freed, any other appended to `out` (with its area, as above).
void PiecesHandOnLoop(Loop* loop, List<Loop>& out, std::vector<double>* areas, bool signsDo,
                      bool noteArea = false);
// The loop, marked `edgesSpent` and holding no vertex, that the piece runs over whole, from its
// first edge's start to its last edge's end, where chaining the piece would close at once, whatever
// other pieces there are; null otherwise. The chaining then takes the loop's edges over whole
// where LoopTakeWholeInPlace does.
Loop* PieceWholeLoop(const Piece& piece);
// For a piece PieceWholeLoop names a loop for, once LoopTakeWholeInPlace has taken its edges:
// makes that loop's own record, with its edges in place, into the very loop chaining the piece
// would make of them. The caller takes the loop out of the list that held it and hands it on
// (PiecesHandOnLoop) where the chaining would have.
void PieceTakeOverWholeLoop(const Piece& piece);
// False when a sample of the piece lies inside one of the clockwise loops (other than its own).
bool PieceOutsideHoles(const Piece& piece, const List<Loop>& loops);
// The clockwise loops of the list, in list order; for many pieces against the same loops the
// orientations are then worked out once.
std::vector<const Loop*> LoopsClockwise(const List<Loop>& loops);
// As above, against loops known to run clockwise.
bool PieceOutsideHoles(const Piece& piece, const std::vector<const Loop*>& holes);

// The loops of a list whose clockwise ones are the holes, each orientation worked out only when a
// sample first falls within the loop's box: for pieces that mostly lie away from most loops.
class LoopHoles {
 public:
  explicit LoopHoles(const List<Loop>& loops);

 private:
  enum class Orientation { kUnknown, kClockwise, kOther };
  struct Entry {
    const Loop* loop;
    Orientation orientation;
  };
  bool Clockwise(Entry& entry);
  friend bool PieceOutsideHoles(const Piece& piece, LoopHoles& holes);

  std::vector<Entry> loops_;
};
// As above, the same answers as against LoopsClockwise of the list.
bool PieceOutsideHoles(const Piece& piece, LoopHoles& holes);
// Frees and takes out of the list every piece that lies inside a hole of the loops.
void PiecesDropInsideHoles(List<Piece>& pieces, const List<Loop>& loops);
// The point of the piece that PieceOutsideHoles tests: the middle of the longer of its end
// stretches (of its one edge when it lies on one). False when it cannot be evaluated.
bool PieceSamplePoint(const Piece& piece, Point2D& sample);

}  // namespace marvane::hollowmill
