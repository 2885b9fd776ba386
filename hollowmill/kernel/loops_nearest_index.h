#pragma once
// Nearest places on a list of loops found through a tree of each loop's edge boxes, answering
// exactly what LoopNearestPoint and LoopsNearestNode answer by walking every edge: the same loop,
// the same edge and parameter, the same point.
//
// The walk keeps the first candidate as its best and lets a later one in when it is nearer by more
// than the coincidence tolerance, or as near within it and squarer to its edge; so which place wins
// among nearly equal ones depends on the order they come in. The index finds the least distance m
// first, then offers, in loop order, only the candidates within the tolerance of m. That gives the
// walk's answer whenever no candidate lies just beyond that band (between 1 and 2.5 tolerances
// farther than m): every farther candidate is then turned away by the walk whatever came before
// it, and the first candidate of the band displaces whatever farther one the walk held. Where some
// candidate does lie in between, the loop is walked.

#include <optional>
#include <vector>

#include "hollowmill/kernel/box_run_tree.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

class LoopsNearestIndex {
 public:
  // Reads the loops and their edges as they are now; neither may change while the index is used.
  explicit LoopsNearestIndex(const List<Loop>& loops);

  // LoopsNearestNode(loops, point, endsToo, position, nearest).
  ListNode<Loop>* Nearest(Point2D point, bool endsToo, LoopPosition* position,
                          Point2D* nearest) const;
  // Whether Nearest finds a place no farther from the point than `distance` (by PointDistance),
  // told from the places near the point alone: no, when every place lies farther; yes, when some
  // loop holds a place so near that its index answers within the distance whatever the others
  // give. Nothing where only Nearest itself can tell: where a loop would be walked, or the answer
  // depends on how the ties fall.
  std::optional<bool> NearestWithin(Point2D point, bool endsToo, double distance) const;
  // Whether Nearest finds a place no farther from the point than `distance`, told from the
  // places near the point where they tell, else by Nearest itself.
  bool HasPlaceWithin(Point2D point, bool endsToo, double distance) const;

  std::size_t size() const { return loops_.size(); }
  // LoopNearestPoint of the loop of index i (in list order).
  bool LoopNearest(std::size_t i, Point2D point, bool endsToo, LoopPosition* position,
                   Point2D* nearest) const;
  // The same for loop i as it now stands, when some of its edges, marked in `changed` by their
  // places in the loop as indexed, have been split since (LoopSplitEdgeAt): the pieces of an edge
  // lie within its box, and offer places only where the edge did or at its cut, so where no
  // changed edge comes near enough to the point to matter, the loop's other edges answer as they
  // did. Otherwise the loop is walked. `near` receives the places of the edges that came near
  // enough to matter, the answer's among them.
  bool LoopNearestChanged(std::size_t i, Point2D point, bool endsToo,
                          const std::vector<char>& changed, std::vector<int>& near,
                          LoopPosition* position, Point2D* nearest) const;

  // The loop of index i.
  const Loop* LoopAt(std::size_t i) const { return loops_[i].node->data; }

 private:
  // LoopNearest walking the loop where changed(k) says so of an edge near enough to matter.
  template <typename Changed>
  bool LoopNearestUnless(std::size_t i, Point2D point, bool endsToo, Changed changed,
                         std::vector<int>& near, LoopPosition* position, Point2D* nearest) const;

  struct Indexed {
    ListNode<Loop>* node;
    EdgeBoxTree tree;
    // How far beyond their boxes the edges' places may lie, per unit of resolution; infinity when
    // some edge has no such bound, and the loop is walked.
    double reach;
  };
  std::vector<Indexed> loops_;
};

// LoopNearestPoint(loop, point, endsToo, position, nearest) for a loop asked once: a loop of many
// edges is answered through an index of its own, whose tree costs less to lay out than reading
// every edge's places does; a loop of few edges is walked.
bool LoopNearestPointOnce(const Loop* loop, Point2D point, bool endsToo, LoopPosition* position,
                          Point2D* nearest);

// LoopSplitEdgeNear, one cut after another, on loops of a list: each nearest place is found
// through an index of the loops as they stood before the first cut, and answered as the walk over
// the loop as it now stands answers it. The loops must change only through SplitEdgeNear.
class LoopsSplitter {
 public:
  explicit LoopsSplitter(const List<Loop>& loops);
  // LoopSplitEdgeNear(loop, point, nearest) for one of the loops; for any other, the walk's.
  Edge* SplitEdgeNear(Loop* loop, Point2D point, Point2D& nearest);
  // The same place made a vertex by LoopSplitEdgeApart, whose answer it gives.
  Edge* SplitEdgeNearApart(Loop* loop, Point2D point, Point2D& nearest);

 private:
  Edge* Split(Loop* loop, Point2D point, Point2D& nearest, bool apart);

  LoopsNearestIndex index_;
  // Per loop, the edges cut since, by their places in the loop as indexed.
  std::vector<std::vector<char>> cut_;
  std::vector<int> near_;
};

}  // namespace marvane::hollowmill
