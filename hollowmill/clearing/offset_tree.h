#pragma once
// The offset tree of the spiral clearing: a tool-centre region shrunk again and again by the step.
// A node holds a run of successive loops, outermost first, while each shrink leaves exactly one
// area; where a shrink splits the area the node gets one child per part. After the growth the
// loops are given starts and the nodes link points so that consecutive loops join by short feed
// links, and the tree is emitted into a tool path, from the outside in or, from a start loop,
// first outwards.
//
// The tree owns its nodes and loops. Inside the tree a loop's `source` names its outer neighbour
// (the loop one step further out) and its `owner` the node holding it. Every walk over the tree
// keeps its own stack, so neither a fine step nor a deep chain of splits can run out of call
// stack.

#include <cstdint>
#include <memory>
#include <vector>

#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/kernel/kernel_list.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {

// Loop flag bits of the tree.
inline constexpr std::int32_t kTreeLoopEmitted = 4;
inline constexpr std::int32_t kTreeLoopJoined = 0x20;

struct OffsetTreeNode {
  List<Loop> loops;  // outermost first
  List<OffsetTreeNode> children;
  List<Loop> residuePieces;          // open pieces of island loops left uncovered
  OffsetTreeNode* parent = nullptr;  // null for the root and for island nodes
  Loop* startLoop = nullptr;         // on the root only: where the outward emission begins
  Point2D linkPoint;                 // on the parent's side, where the node is entered
  // Whether the link point was worked out. The alignment can stop short of it; such a node is
  // entered beside its first loop.
  bool linkKnown = false;
  // On the root only: the region the tree clears. Re-entry points beside a loop are kept inside
  // it, so that a narrow remainder or a nearby island cannot put the tool into the wall.
  RegionPtr area;
};

// ---- Records ----

// Sets the point where the node is entered.
inline void OffsetTreeNodeSetLink(OffsetTreeNode& node, Point2D point) {
  node.linkPoint = point;
  node.linkKnown = true;
}

OffsetTreeNode* OffsetTreeNodeNew();
// Frees every node, loop and residue piece below and including the tree. Null is ignored.
void OffsetTreeFree(OffsetTreeNode* tree);
// Frees the nodes and lists only; the loops stay alive for whoever else holds them.
void OffsetTreeFreeShallow(OffsetTreeNode* tree);

struct OffsetTreeRelease {
  void operator()(OffsetTreeNode* tree) const { OffsetTreeFree(tree); }
};
using OffsetTreePtr = std::unique_ptr<OffsetTreeNode, OffsetTreeRelease>;

// Appends the loop to the node's loops, owned by the node, its outer neighbour the node's
// previous last loop. False when memory runs out (the loop stays with the caller).
bool OffsetTreeNodeAppendLoop(OffsetTreeNode& node, Loop* loop);
// A new child of the node holding the one loop, whose outer neighbour is the node's last loop;
// null when memory runs out (the loop stays with the caller).
OffsetTreeNode* OffsetTreeNodeAddChild(OffsetTreeNode& node, Loop* loop);

// ---- Queries and flags ----

// Follows the first child down to a node without children.
OffsetTreeNode* OffsetTreeDeepestFirst(OffsetTreeNode* node);
// Follows the last child down to a node without children.
OffsetTreeNode* OffsetTreeDeepestLast(OffsetTreeNode* node);
// With bits 0 every loop's flags become 0; otherwise the bits are ORed into every loop's flags.
void OffsetTreeClearLoopFlags(OffsetTreeNode* tree, std::int32_t bits);
// Every node of the tree, parents before their children, children in order.
std::vector<OffsetTreeNode*> OffsetTreeNodes(OffsetTreeNode* tree);
// The node that holds the loop (its owner).
inline OffsetTreeNode* LoopTreeNode(const Loop* loop) {
  return loop->owner.treeNode();
}

// ---- Building ----

// Grows the tree of the region (which is left as it was), splits it at the start point when one
// is given and fixes the loop starts and link points. Null when the step or the tool radius is
// refused (PocketCheckStep), when the tree would need more than kOffsetTreeMaxLoops loops, when
// an offset of a level breaks down, or when memory runs out.
OffsetTreeNode* OffsetTreeBuild(const Region& region, double step, double toolRadius,
                                const Point2D* start, bool out, std::int32_t cornerFlags);
// The shrinking itself, from the region into the node (which already holds the region's outer
// loop). False when a child cannot be built, the loop bound is passed or a level's offset breaks
// down: a level that lost part of its loops would leave the rest of the pocket uncut.
bool OffsetTreeGrow(const Region& region, double step, double toolRadius, std::int32_t cornerFlags,
                    OffsetTreeNode& node);
// Moves the loops from the one holding the point on into a new only child, and makes the node's
// last loop the tree's start loop.
void OffsetTreeSplitAtPoint(OffsetTreeNode& tree, Point2D point, double step);

// ---- Starts and links ----

// Starts the first loop (the start loop, or the innermost loop that a side-2 edge can start),
// joins the loops outwards from it and aligns the rest.
void OffsetTreeLinkStarts(OffsetTreeNode& tree, double step, const Point2D* start, bool out);
// Gives every node's loops starts near one another and orders the children; true when the node
// had children.
bool OffsetTreeAlignNodes(OffsetTreeNode& node, double step, const Point2D* point, bool prefer);
void OffsetTreeNodeAlignStarts(OffsetTreeNode& node, double step, const Point2D* point,
                               bool prefer);
// Chooses a start for the loop near the point (see the cpp) and answers the start point then in
// force.
Point2D LoopChooseStart(Loop* loop, const Point2D* point, bool prefer, double step);
// The side-2 edge whose middle lies nearest the point; without a point the first one, or the last
// when asked. Null when the loop has none.
Edge* LoopSideEdgeNear(const Loop* loop, const Point2D* point, bool lastWithoutPoint);
// Starts a closed loop in the middle of one of its side-2 edges: the one whose middle lies nearest
// the point, or the first without a point. False (loop unchanged) when it has no side-2 edge.
bool LoopStartAtSideEdge(Loop* loop, const Point2D* point);
// Gives the loop a node of its own between the loops before it and those after it.
void OffsetTreeDetachLoop(Loop* loop, Point2D linkPoint);

// ---- Emission ----

// Cuts the tree into the path: the outward chain from the start loop first, then every node from
// the root. 1, or the first result <= 0 of a step. Changes the tree (loops reversed, started
// elsewhere, flagged); emit a tree once.
int OffsetTreeEmit(OffsetTreeNode& tree, double step, double linkDistance, ToolPath& path);
// The walk from one node down: its loops not cut yet, then its children (nearest first when the
// node has residue pieces, which are cut after them; otherwise in order).
int OffsetTreeEmitNode(OffsetTreeNode& node, double step, double linkDistance, ToolPath& path);
// With the job's step, and the tool radius as link distance when corner bit 0 is set.
int OffsetTreeEmitForJob(OffsetTreeNode& tree, const PocketJob& job, ToolPath& path);

}  // namespace marvane::hollowmill
