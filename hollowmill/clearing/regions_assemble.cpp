#include <cmath>
#include <cstdint>

#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_nesting.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

int SampleAgainst(const Loop* loop, const LoopPointClassifier& against) {
  Point2D sample;
  if (!LoopSamplePoint(loop, sample, nullptr)) return kPointUndecided;
  return against.Classify(sample);
}

// Tells a classifier of the record's loop how many loops it is asked about at most: those nested
// after it, counted only as far as tells few from many, and only for a loop long enough that the
// classifier would otherwise lay out bands.
void ExpectRecordsAfter(LoopPointClassifier& classifier, const ListNode<NestRecord>* record) {
  if (record->data->loop->edges.count() <= LoopPointClassifier::kBandsAbove) return;
  std::int32_t count = 0;
  for (const ListNode<NestRecord>* node = record->next;
       node != nullptr && count <= LoopPointClassifier::kFewPoints; node = node->next) {
    ++count;
  }
  classifier.ExpectAtMost(count);
}

void DropLoop(List<Loop>& loops, List<NestRecord>& records, ListNode<NestRecord>* record) {
  Loop* loop = record->data->loop;
  ListRemoveData(loops, loop);
  LoopFree(loop);
  NestRecordFree(record->data);
  records.Erase(record);
}

// Whether some edge of the hole has its middle inside a counter-clockwise loop of the records. A
// hole without a boundary round it lies clear of every boundary once the crossings are resolved;
// one reaching into a boundary is a crossing the resolution missed, and dropping it would let the
// tool through the island it stands for.
bool ReachesIntoABoundary(const Loop* hole, const List<NestRecord>& records) {
  for (const NestRecord* record : records) {
    if (!record->ccw) continue;
    const LoopPointClassifier inside(record->loop, true);
    for (const Edge* edge : hole->edges) {
      Point2D middle;
      if (EdgeMidPoint(edge, middle) && inside.Classify(middle) == kPointInside) return true;
    }
  }
  return false;
}

// A clockwise loop reaching farthest right has no boundary round it: it goes, and so does
// everything inside it. Read against a clockwise loop, 1 is inside its area. False where such a
// loop reaches into a boundary; it and the loops after it stay.
bool DropHolesWithoutBoundary(List<Loop>& loops, List<NestRecord>& records) {
  while (records.first() != nullptr && !records.first()->data->ccw) {
    ListNode<NestRecord>* hole = records.first();
    if (ReachesIntoABoundary(hole->data->loop, records)) return false;
    // The record's area is the loop's own, so its orientation is known.
    LoopPointClassifier inHole(hole->data->loop, false);
    ExpectRecordsAfter(inHole, hole);
    for (ListNode<NestRecord>* node = hole->next; node != nullptr;) {
      ListNode<NestRecord>* next = node->next;
      const int side = SampleAgainst(node->data->loop, inHole);
      if (side == kPointOutside || side == kPointOnBoundary) DropLoop(loops, records, node);
      node = next;
    }
    DropLoop(loops, records, hole);
  }
  return true;
}

ListNode<NestRecord>* LastCounterClockwise(const List<NestRecord>& records) {
  for (ListNode<NestRecord>* node = records.last(); node != nullptr; node = node->prev) {
    if (node->data->ccw) return node;
  }
  return nullptr;
}

// The region's area for the caller, as RegionArea gives it: the loops' areas summed in the
// region's loop order. Not a number where a loop's area was known by its sign only.
void NoteRegionArea(std::vector<double>* regionAreas, double area) {
  if (regionAreas != nullptr) regionAreas->push_back(std::isfinite(area) ? area : std::nan(""));
}

// A lone loop needs no nesting order: counter-clockwise with an area beyond the tolerance it is a
// region, otherwise it goes.
void AssembleOne(List<Loop>& loops, List<Region>& out, const std::vector<double>* areas,
                 std::vector<double>* regionAreas) {
  Loop* loop = ListFirstData(loops);
  if (!LoopUpdateClosed(loop)) return;
  const double known = areas != nullptr && !areas->empty() ? areas->front() : std::nan("");
  const double area = std::isnan(known) ? LoopAreaCarried(loop) : known;
  ListRemoveData(loops, loop);
  if (!(area > Tolerances().Coincidence())) {
    LoopFree(loop);
    return;
  }
  OwnedLoops members;
  ListAppend(members, loop);
  RegionPtr region(RegionNew(std::move(members)));
  if (region != nullptr && ListAppend(out, region.get()) != nullptr) {
    region.release();
    NoteRegionArea(regionAreas, area);
  }
}

}  // namespace

bool RegionsAssemble(List<Loop>& loops, List<Region>& out, const std::vector<double>* areas,
                     std::vector<double>* regionAreas) {
  if (loops.count() == 1) {
    AssembleOne(loops, out, areas, regionAreas);
    return true;
  }
  OwnedNestRecords records;
  LoopsNestRecords(loops, records, areas);
  if (!DropHolesWithoutBoundary(loops, records)) return false;
  const double tol = Tolerances().Coincidence();
  // The last counter-clockwise loop in nesting order has no other boundary inside it, so taking
  // regions from the back builds the innermost first.
  while (ListNode<NestRecord>* outerNode = LastCounterClockwise(records)) {
    Loop* outer = outerNode->data->loop;
    OwnedLoops members;
    ListAppend(members, outer);
    double area = outerNode->data->area;
    LoopPointClassifier inOuter(outer, true);
    ExpectRecordsAfter(inOuter, outerNode);
    for (ListNode<NestRecord>* node = outerNode->next; node != nullptr;) {
      ListNode<NestRecord>* next = node->next;
      const int side = SampleAgainst(node->data->loop, inOuter);
      if (side == kPointInside || side == kPointOnBoundary) {
        ListAppend(members, node->data->loop);
        area += node->data->area;
        NestRecordFree(node->data);
        records.Erase(node);
      }
      node = next;
    }
    NestRecordFree(outerNode->data);
    records.Erase(outerNode);
    for (Loop* member : members) ListRemoveData(loops, member);
    RegionPtr region(area > tol ? RegionNew(std::move(members)) : nullptr);
    if (region != nullptr && ListAppend(out, region.get()) != nullptr) {
      region.release();
      NoteRegionArea(regionAreas, area);
    }
  }
  return true;
}

}  // namespace marvane::hollowmill
