// Nesting closed loops into regions by their rightmost points and containment.

#include "hollowmill/kernel/loop_nesting.h"

#include <cmath>
#include <vector>

#include "hollowmill/kernel/crossing_record_blocks.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// A point this far outside a loop's box cannot be inside the loop nor on it, so
// the ray test can be skipped; the loop's box never shrinks below its edges.
bool FarOutsideBox(const Loop* loop, Point2D p) {
  return !BoxContainsPoint(loop->box, p, 2.0 * Tolerances().Coincidence());
}

void DropRecord(List<NestRecord>& records, ListNode<NestRecord>* node) {
  NestRecordFree(node->data);
  records.Erase(node);
}

// Takes the record's loop out of the loops the records were made from: through its node where
// the record keeps one, as a search from the front would find the loop listed once.
void TakeOutOfLoops(List<Loop>& loops, const NestRecord& record) {
  if (record.listed != nullptr && record.listed->data == record.loop) {
    loops.Erase(record.listed);
  } else {
    ListRemoveData(loops, record.loop);
  }
}

}  // namespace

void NestRecordFree(NestRecord* record) {
  RecordBlocks<NestRecord>::Free(record);
}

bool NestOrder(const NestRecord* a, const NestRecord* b) {
  const double tol = Tolerances().Coincidence();
  if (std::abs(a->x - b->x) > tol) return a->x > b->x;
  if (std::abs(std::abs(a->area) - std::abs(b->area)) > tol) return a->area > b->area;
  return a->ccw;
}

void LoopsNestRecords(const List<Loop>& loops, List<NestRecord>& records,
                      const std::vector<double>* areas) {
  std::size_t order = 0;
  for (ListNode<Loop>* node = loops.first(); node != nullptr; node = node->next) {
    Loop* loop = node->data;
    const double known = areas != nullptr && order < areas->size() ? (*areas)[order] : std::nan("");
    ++order;
    if (!LoopUpdateClosed(loop)) continue;
    // Records are made and dropped at every nesting of an offset pass: their blocks are kept for
    // reuse.
    NestRecord* record = RecordBlocks<NestRecord>::New();
    if (record == nullptr) continue;
    record->loop = loop;
    record->listed = node;
    record->x = LoopRightmostPosition(loop, record->position);
    // One area answers both the orientation and the order.
    record->area = std::isnan(known) ? LoopAreaCarried(loop) : known;
    record->ccw = !Tolerances().WithinCoincidence(record->area) && record->area > 0.0;
    if (ListAppend(records, record) == nullptr) NestRecordFree(record);
  }
  ListSort(records, NestOrder);
}

namespace {

// Where a loop whose start point lies on `other` lies against it. A start on another loop (a side
// shared with it, a corner touching it) tells nothing of where the rest of the loop runs, so the
// middles and starts of its edges are read in turn until one lies strictly inside or outside; on
// `other` where none does, which the callers read as their start point's answer. A loop that
// encloses no area (a stretch run there and back) keeps that answer too: placed by its points
// beyond the start it would become an outer boundary of its own, whose parity takes in as islands
// the loops it runs round.
int SideBeyondStart(const Loop* loop, const Loop* other) {
  if (Tolerances().WithinCoincidence(LoopArea(loop))) return kPointOnBoundary;
  LoopPointClassifier classifier(other);
  classifier.ExpectAtMost(2 * loop->edges.count());
  bool first = true;
  for (const Edge* edge : loop->edges) {
    Point2D points[2];
    const bool made[2] = {!first && EdgeStartPoint(edge, points[0]), EdgeMidPoint(edge, points[1])};
    first = false;
    for (int k = 0; k < 2; ++k) {
      if (!made[k]) continue;
      const int side = classifier.Classify(points[k]);
      if (side == kPointInside || side == kPointOutside) return side;
    }
  }
  return kPointOnBoundary;
}

// Inside means the enclosed area: odd crossings, whichever way the other loop runs.
bool StartInside(const Loop* loop, const NestRecord& other) {
  Point2D start;
  if (!LoopStartPoint(loop, start) || FarOutsideBox(other.loop, start)) return false;
  int side = LoopClassifyPoint(other.loop, start);
  if (side == kPointOnBoundary) side = SideBeyondStart(loop, other.loop);
  return side == (other.ccw ? kPointInside : kPointOutside);
}

// Whether another remaining loop holds the record's loop, as StartInside answers: a loop whose box
// keeps the start far off answers at once, and only the answers worked out are kept.
bool InsideAnother(const List<NestRecord>& records, NestRecord& record) {
  Point2D start;
  if (!LoopStartPoint(record.loop, start)) return false;
  for (const NestRecord* other : records) {
    if (other->loop == record.loop || FarOutsideBox(other->loop, start)) continue;
    const auto known = record.inside_of.find(other->loop);
    const bool inside =
        known != record.inside_of.end()
            ? known->second
            : record.inside_of.emplace(other->loop, StartInside(record.loop, *other)).first->second;
    if (inside) return true;
  }
  return false;
}

}  // namespace

bool LoopIsTopLevel(const List<NestRecord>& records, const Loop* loop) {
  for (const NestRecord* other : records) {
    if (other->loop != loop && StartInside(loop, *other)) return false;
  }
  return true;
}

namespace {

// A loop inside no remaining loop stays so while loops leave, so the answer, once found, is kept.
void MarkDirect(const List<NestRecord>& records, NestRecord& record) {
  if (!record.top_level) record.top_level = !InsideAnother(records, record);
  record.direct = record.top_level;
}

}  // namespace

void NestMarkDirect(List<NestRecord>& records) {
  for (NestRecord* record : records) MarkDirect(records, *record);
}

bool NestIslands(Loop* outer, bool ccw, List<Loop>& loops, List<NestRecord>& records,
                 List<Loop>& region) {
  if (!ccw) LoopOrient(outer, true);
  ListAppend(region, outer);
  // Only loops starting within the outer boundary's reach can be its islands, and only theirs is
  // it asked whether they are direct: among many loops side by side, asking it of every remaining
  // loop at every step would cost the square of their number. All are asked before any leaves,
  // as the answers are those of the loops remaining when the step begins.
  struct Candidate {
    ListNode<NestRecord>* node;
    Point2D start;
  };
  std::vector<Candidate> candidates;
  for (ListNode<NestRecord>* node = records.first(); node != nullptr; node = node->next) {
    Point2D start;
    if (node->data->x >= outer->box.xmin && LoopStartPoint(node->data->loop, start) &&
        !FarOutsideBox(outer, start)) {
      candidates.push_back({node, start});
    }
  }
  for (const Candidate& candidate : candidates) MarkDirect(records, *candidate.node->data);
  // A counter-clockwise record's area is the loop's own, so it answers the orientation; a loop
  // just turned round has its orientation worked out afresh.
  LoopPointClassifier inOuter = ccw ? LoopPointClassifier(outer, true) : LoopPointClassifier(outer);
  inOuter.ExpectAtMost(records.count());
  for (const Candidate& candidate : candidates) {
    NestRecord* record = candidate.node->data;
    if (!record->direct) continue;
    int side = inOuter.Classify(candidate.start);
    if (side == kPointOnBoundary) side = SideBeyondStart(record->loop, outer);
    if (side == kPointInside || side == kPointOnBoundary) {
      Loop* island = record->loop;
      LoopOrient(island, false);
      ListAppend(region, island);
      TakeOutOfLoops(loops, *record);
      DropRecord(records, candidate.node);
    }
  }
  return true;
}

bool NestIslandsByOrientation(Loop* outer, bool ccw, List<Loop>& loops, List<NestRecord>& records,
                              List<Loop>& region) {
  if (!ccw) {
    LoopFree(outer);
    return false;
  }
  ListAppend(region, outer);
  LoopPointClassifier inOuter(outer, true);
  inOuter.ExpectAtMost(records.count());
  for (ListNode<NestRecord>* node = records.first(); node != nullptr;) {
    ListNode<NestRecord>* next = node->next;
    NestRecord* record = node->data;
    Point2D start;
    if (!record->ccw && record->x >= outer->box.xmin && LoopStartPoint(record->loop, start) &&
        !FarOutsideBox(outer, start)) {
      int side = inOuter.Classify(start);
      if (side == kPointOnBoundary) side = SideBeyondStart(record->loop, outer);
      if (side == kPointInside || side == kPointOnBoundary) {
        ListAppend(region, record->loop);
        TakeOutOfLoops(loops, *record);
        DropRecord(records, node);
      }
    }
    node = next;
  }
  return true;
}

void NestTakeOne(List<Loop>& loops, List<NestRecord>& records, List<Region>& out, NestMode mode) {
  ListNode<NestRecord>* first = records.first();
  if (first == nullptr) return;
  Loop* outer = first->data->loop;
  const bool ccw = first->data->ccw;
  TakeOutOfLoops(loops, *first->data);
  DropRecord(records, first);
  OwnedLoops members;
  const bool made = mode == NestMode::kByContainment
                        ? NestIslands(outer, ccw, loops, records, members)
                        : NestIslandsByOrientation(outer, ccw, loops, records, members);
  if (!made) return;
  RegionPtr region(RegionNew(std::move(members)));
  if (region != nullptr && ListAppend(out, region.get()) != nullptr) region.release();
}

List<Region>& LoopsNestMode(List<Loop>& loops, List<Region>& out, NestMode mode) {
  OwnedNestRecords records;
  LoopsNestRecords(loops, records);
  while (!records.empty()) NestTakeOne(loops, records, out, mode);
  return out;
}

List<Region>& LoopsNest(List<Loop>& loops, List<Region>& out) {
  return LoopsNestMode(loops, out, NestMode::kByContainment);
}

List<Region>& LoopsOrientAndNest(List<Loop>& loops, List<Region>& out) {
  std::vector<double> areas;
  areas.reserve(static_cast<std::size_t>(loops.count()));
  for (Loop* loop : loops) areas.push_back(LoopOrientArea(loop, true));
  OwnedNestRecords records;
  LoopsNestRecords(loops, records, &areas);
  while (!records.empty()) NestTakeOne(loops, records, out, NestMode::kByContainment);
  return out;
}

}  // namespace marvane::hollowmill
