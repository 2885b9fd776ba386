#pragma once
// Building the pass chains of the parallel strategies from a cell's boundary: an edge continues
// the last chain when it starts where that chain ends and begins a new chain otherwise, and a
// boundary link copies the stretch of a cell between two places, marking what it runs over.

#include <cstdint>
#include <vector>

#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

// The edges of a loop in running order.
std::vector<Edge*> LoopEdgesInOrder(const Loop& loop);

// The cut kind of an edge (kCellEdgeCutUp, kCellEdgeCutDown or 0).
std::int32_t CellCutKind(const Edge* edge);
bool CellEdgeIsCutOrLevel(const Edge* edge);
// Sets the mark on the edge and the opposite mark on its partner (start and end reached, or
// entering from the start or from the end); the other mark of the pair is cleared on both.
void CellEdgeMark(Edge* edge, std::int32_t mark);
// Marks the edge and its partner used.
void CellEdgeUse(Edge* edge);

class PassChainBuilder {
 public:
  explicit PassChainBuilder(List<Loop>& chains) : chains_(chains) {}

  // Takes the edge. A provisional last edge of the last chain that starts where this one starts
  // is dropped first. False when memory runs out (the edge is freed then).
  bool Append(Edge* edge, bool provisional = false);
  bool AppendLine(Point2D from, Point2D to);
  // A copy of the cell edge, reversed when asked.
  bool AppendCopy(Edge* edge, bool reversed);
  // The stretch of the cell from one place to another, forwards or backwards along it; every edge
  // it runs over is marked used with its partner. The reached marks are set at both ends. With
  // `provisional`, the last copied edge may be replaced by the next edge appended unless it is a
  // cut or level edge. The cut edges run over are written out when asked. The cell's arcs must
  // carry the boxes of their ranges, as every cell's do: a whole one's copy keeps its box.
  bool Link(const LoopPosition& from, const LoopPosition& to, bool forwards, bool provisional,
            std::vector<Edge*>* cutsRunOver = nullptr);

  // Where the last chain ends; false before any chain.
  bool Current(Point2D& point) const;

  // The chains made from here on belong to the group; the next edge begins a chain of its own.
  void BeginGroup(std::int32_t group);
  // The group of each chain, in list order (-1 for chains made before any group began).
  const std::vector<std::int32_t>& ChainGroups() const { return groups_; }
  bool failed() const { return failed_; }
  List<Loop>& Chains() { return chains_; }

  // The stretches of cell boundary run since the last call, each from its first place forwards
  // to its last.
  struct Stretch {
    LoopPosition from;
    LoopPosition to;
  };
  std::vector<Stretch> TakeRun();

 private:
  // Append, leaving whether the chain closes unsettled when asked: the pieces of a link but its
  // last go onto one chain in a row.
  bool Add(Edge* edge, bool provisional, bool settle);
  // Settles whether the chain that took edges unsettled closes, before anything else changes it or
  // reads it.
  void Settle();

  List<Loop>& chains_;
  // The last chain when its last edges came unsettled; null otherwise.
  Loop* unsettled_ = nullptr;
  std::vector<Stretch> run_;
  // One entry per chain of the list, kept in step as chains are made and dropped.
  std::vector<std::int32_t> groups_;
  std::int32_t group_ = -1;
  bool startNew_ = false;
  bool failed_ = false;
};

// Copies of the stretch of a loop from one place forwards to the other, wrapping past its last
// edge, appended to the list. False when a copy fails. The loop's arcs must carry the boxes of
// their ranges, as with Link.
bool LoopStretchCopy(const LoopPosition& from, const LoopPosition& to, List<Edge>& out);

// The position at the start or the end of an edge.
LoopPosition EdgeStartPosition(Edge* edge);
LoopPosition EdgeEndPosition(Edge* edge);

}  // namespace marvane::hollowmill
