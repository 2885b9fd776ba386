#pragma once
// How a loop offset turns its convex corners, and distances of their own for single edges (or, for
// region offsets, whole loops). A missing spec behaves as round corners without entries.

#include <cstdint>
#include <vector>

#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

enum class OffsetCornerMode : std::int32_t {
  kRound = 0,
  kSharp = 1,
  kSquared = 2,  // every mode value other than 0 and 1 squares corners off
};

struct OffsetEntry {
  // The edge or loop the entry applies to; null until bound.
  const void* key = nullptr;
  // Kept only for an entry made without a key, so it can be bound to the nearest edge later.
  Point2D point;
  double distance = 0.0;
};

struct OffsetSpec {
  std::vector<OffsetEntry> entries;
  std::int32_t mode = 0;
  // Two lines or arcs of a closed source meeting at a concave junction are cut back to where their
  // offsets cross and stay in one piece (for arcs, where that is shown safe); off, and on open
  // paths, every concave junction ends a piece, the plain way the shortcut is checked against.
  bool trimConcaveJunctions = true;
  // Pieces of a closed source's offset that lie wholly far nearer to the source than the distance
  // are left out before their crossings are sought; off, every piece is cut at every crossing, the
  // plain way the shortcut is checked against.
  bool leaveOutDeepPieces = true;
  // A small closed source offset into its inside farther than half its box's shorter side is seen
  // to leave nothing without the offset being made; off, the offset is made and judged, the plain
  // way the shortcut is checked against.
  bool foreseeVanishing = true;
  // A closed piece that nothing crosses and that is valid at its start is kept whole; off, it gets
  // vertices at its ends and the stretch between them is kept like any other, the plain way the
  // shortcut is checked against.
  bool takeUncrossedPiecesWhole = true;
  // With takeUncrossedPiecesWhole, the offset of a source that is one circle, being one circle
  // round the same centre, is kept whole without its crossings sought or its start judged; off, it
  // is validated like any other, the plain way the shortcut is checked against.
  bool takeCircleOffsetsWhole = true;
  // A loop that is the whole of one piece or of one loop, and that joining would move over as it
  // stands, is made out of that piece's or loop's own record; off, it is joined into a new record,
  // the plain way the shortcut is checked against.
  bool takeWholeLoopsOver = true;
  // Neighbouring lines of a piece that overlap where their junction turns concave by less than
  // the resolution, or where a corner arc between them vanished in the offset, are both ended in
  // the middle of the overlap; off, they are left as they were made. LoopOffset turns it on for a
  // second try at an offset that came apart without it, so offsets that close stay as made.
  bool meetOverlappingLines = false;
  // Where two pieces cross, the way they turn tells which side of each lies at the distance from
  // their own two sources; a third source nearer than the distance can make that side invalid all
  // the same, as in a cluster of nearly parallel offsets. On, every side the turn calls valid is
  // checked against a sample of its stretch; off, the turn's answer stands. LoopOffset turns it on
  // with meetOverlappingLines.
  bool checkTurnedSides = false;
};

// The corner treatment of a mode value: 0 round, 1 sharp, anything else squared.
OffsetCornerMode OffsetSpecCornerMode(const OffsetSpec* spec);

// ---- Records ----

OffsetEntry OffsetEntryNew(const void* key, Point2D point, double distance);
void OffsetSpecAddEntry(const void* key, Point2D point, double distance,
                        std::vector<OffsetEntry>& entries);

// ---- Distances ----

// The entry keyed by `key`, or null; `distance` becomes the entry's distance (signed like the
// default when |default| exceeds the coincidence tolerance) or, without an entry, the default.
const OffsetEntry* OffsetSpecEdgeDistance(const OffsetSpec* spec, const void* key,
                                          double defaultDistance, double& distance);
// The distance of largest magnitude among the default and the entries (the first of equal ones),
// signed like the default when |default| exceeds the coincidence tolerance.
double OffsetSpecEffective(double defaultDistance, const OffsetSpec* spec);
bool OffsetSpecHasEntries(const OffsetSpec* spec);

}  // namespace marvane::hollowmill
