#pragma once
// The crossing graph of loops: a vertex on each of two loops wherever they cross (or a loop
// crosses itself), kept in each loop's crossing list in loop order and linked to its partner; the
// passes that merge coincident vertices and cancel pairs that mark no change of side; and the
// classification that says on which side of the other operand a loop runs just before and just
// after each vertex. Offsetting, clipping and the clearing strategies cut loops with it.
//
// The passes run in this order: find, deduplicate until stable, cancel until stable, classify,
// then collect pieces (which purges once more).

#include <cstdint>
#include <functional>
#include <vector>

#include "hollowmill/kernel/crossing_vertex.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"
#include "hollowmill/kernel/region_edge_index.h"

namespace marvane::hollowmill {

// ---- Vertex flags ----

// A crossing whose sides are still open; setting any other bit clears it.
inline constexpr std::int32_t kCrossingPlain = 1;
inline constexpr std::int32_t kCrossingBeforeInside = 2;
inline constexpr std::int32_t kCrossingBeforeOutside = 4;
inline constexpr std::int32_t kCrossingAfterInside = 8;
inline constexpr std::int32_t kCrossingAfterOutside = 16;
// Start and end of a stretch shared with the other operand, both running the same way.
inline constexpr std::int32_t kCrossingSameStart = 32;
inline constexpr std::int32_t kCrossingSameEnd = 64;
// The two ends of a stretch shared running opposite ways; partners bear the other bit.
inline constexpr std::int32_t kCrossingOppositeOne = 128;
inline constexpr std::int32_t kCrossingOppositeTwo = 256;
// To be removed by the next purge.
inline constexpr std::int32_t kCrossingUsed = 512;

// Junction flags of a loop pair: the second loop follows the first in its list, and the first and
// last loops of the list join end to start.
inline constexpr int kJunctionNext = 1;
inline constexpr int kJunctionWrap = 2;

// ---- Vertices ----

// A vertex on the edge (its point evaluated when none is given) and, with a second edge, its
// partner there; flags by kind (1 plain; 2 or 16: before inside and after outside, partner the
// opposite; 4 or 8: the mirror; 32, 64: both the same; 128, 256: partner the other one). Each goes
// into its own loop's crossing list in loop order. Answers the node of the last vertex inserted.
ListNode<CrossingVertex>* CrossingInsert(Edge* edge, const CurveParam& param, Edge* otherEdge,
                                         const CurveParam& otherParam, std::int32_t kind,
                                         const Point2D* point);
// Two partner vertices with the given flags. With endMode the first goes to the front of its list
// and the second to the back; otherwise both go in loop order, before the first vertex after them
// and before an equal one when (without orderFlag) the new vertex is plain and that one is not, or
// the new one runs outside before and that one inside before. Answers the first vertex.
CrossingVertex* CrossingPairNew(Edge* edge, const CurveParam& param, std::int32_t flags,
                                const Point2D* point, Edge* otherEdge, const CurveParam& otherParam,
                                std::int32_t otherFlags, const Point2D* otherPoint, bool orderFlag,
                                bool endMode);

// The list node of the vertex in its loop's crossing list; null when it is in none.
ListNode<CrossingVertex>* CrossingNode(const CrossingVertex* vertex);
// The next (previous) vertex of the loop's list, wrapping round on a closed loop.
CrossingVertex* CrossingNext(const CrossingVertex* vertex);
CrossingVertex* CrossingPrev(const CrossingVertex* vertex);
// Clears the partner links of the vertex and its partner.
void CrossingUnlink(CrossingVertex* vertex);
// Sets the used bit (clearing the plain bit) on the vertex and, when asked, on its partner.
void CrossingMarkUsed(CrossingVertex* vertex, bool withPartner);
// Removes the vertex and its partner from their lists and frees both.
void CrossingPairFree(CrossingVertex* vertex);
// Frees every vertex of the loop's list; partners elsewhere are unlinked first so that none is
// left pointing at a freed vertex.
void LoopClearCrossings(Loop* loop);
void RegionClearCrossings(Region* region);

// ---- Finding ----

// Crossings between every pair of loops of the list (each loop with itself too, withSelf); the
// first and last loops count as joined when joinedEnds is set or they meet.
void LoopsFindAllCrossings(const List<Loop>& loops, bool withSelf, bool joinedEnds);
// Crossings between every two different loops of the list, each a loop of its own: where one ends
// and the next starts is no joint of theirs, and a meeting there is taken like any other.
void LoopsFindCrossingsApart(const List<Loop>& loops);
// The same, pairing only the loops that take part (by list order); the others meet nothing, but
// still stand between their neighbours, so two loops are next to each other, or the first and
// last, exactly as in the whole list.
void LoopsFindAllCrossings(const List<Loop>& loops, bool withSelf, bool joinedEnds,
                           const std::vector<bool>& takesPart);
// Edges of the loops searched, sorted by address, each known to meet the edge after it in its
// loop at their joint and nowhere else (two offsets cut back to where they cross, say); the last
// edge of a loop of three or more that stays closed, the first edge. A search of a loop against
// itself would solve such a pair only to make no vertex of it, so it passes the pair over
// unsolved; the caller answers for every edge named.
using JointOnlyEdges = std::vector<const Edge*>;
// Either of the above (takesPart null: every loop takes part), passing over the pairs named.
void LoopsFindAllCrossings(const List<Loop>& loops, bool withSelf, bool joinedEnds,
                           const std::vector<bool>* takesPart, const JointOnlyEdges& jointOnly);
// Crossings between two loops, or a loop and itself; the count inserted. The indexed search skips
// edge pairs whose boxes are apart (through a tree of b's edge boxes) and gives the same vertices
// in the same order.
int LoopsFindCrossings(Loop* a, Loop* b, int junctionFlags, bool whole,
                       EdgeSearch search = EdgeSearch::kIndexed);

// ---- Passes (each answers true when it changed nothing) ----

// Of two coincident neighbours, marks the one to drop and purges (partners untouched).
bool LoopDedupCrossings(Loop* loop);
// Drops, with their partners, the end of one shared stretch meeting the start of the next.
bool LoopCancelCrossingPairs(Loop* loop);
// Removes the used vertices; with partners, their partners too (else the partners' links are
// cleared).
void LoopPurgeCrossings(Loop* loop, bool withPartners);
// Whether two vertices stand for one place: one edge within the coincidence tolerance, or the end
// of an edge and the start of the next.
bool CrossingsCoincide(const CrossingVertex* v, const CrossingVertex* w);
// 0 drop neither, 1 drop v, 2 drop w.
int CrossingPickDrop(const CrossingVertex* v, const CrossingVertex* w);

// ---- Sides ----

// Sets the side bits of every vertex against the other region, or, with none, against each
// vertex's partner's loop; a vertex where the loop stays on one side is marked used.
void LoopClassifyCrossings(Loop* loop, const Region* other);
void CrossingClassify(ListNode<CrossingVertex>* node, const Region* other);
// The side of the loop near a vertex: 0 inside, 1 outside, anything else undecided.
using CrossingSideSearch = std::function<int(const ListNode<CrossingVertex>*)>;
// Sides from the vertex's bits where set, else from the searches (setting the bits they find); a
// vertex with the same side before and after is marked used, its partner too with dropPartner.
// The only vertex of a list is marked used with its partner.
void CrossingSetSides(ListNode<CrossingVertex>* node, const CrossingSideSearch& before,
                      const CrossingSideSearch& after, bool dropPartner);
// A sample point on the loop just before (after) the vertex, short of the neighbouring vertex;
// false when there is none.
bool CrossingPointBefore(const ListNode<CrossingVertex>* node, Point2D& point);
bool CrossingPointAfter(const ListNode<CrossingVertex>* node, Point2D& point);
// 0 inside, 1 outside, 2 on, 3 undecided; 0 with no region. A region bounded by an open loop
// answers by the side of its nearest point.
int RegionSideOfPoint(const Region* region, Point2D point);
// Gives an open loop vertices at its start and end that say on which side of the other region
// its first and last stretches run.
void LoopMarkOpenEnds(Loop* loop, const Region* other);

}  // namespace marvane::hollowmill
