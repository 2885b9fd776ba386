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

  std::size_t size() const { return loops_.size(); }
  // LoopNearestPoint of the loop of index i (in list order).
  bool LoopNearest(std::size_t i, Point2D point, bool endsToo, LoopPosition* position,
                   Point2D* nearest) const;

 private:
  struct Indexed {
    ListNode<Loop>* node;
    EdgeBoxTree tree;
    // How far beyond their boxes the edges' places may lie, per unit of resolution; infinity when
    // some edge has no such bound, and the loop is walked.
    double reach;
  };
  std::vector<Indexed> loops_;
};

}  // namespace marvane::hollowmill
