/*
 * Answers which corner treatment and which signed distance an offset uses; a null spec counts as
 * one without entries. Both distance queries start from the default and leave the sign of an
 * entry's distance to SignedLike. The lookup by key stops at its first match, while the effective
 * distance scans all the entries.
 */
#include "hollowmill/clearing/offset_spec.h"

#include <cmath>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// An entry's distance takes the sense of the default unless the default has none to give.
double SignedLike(double value, double defaultDistance) {
  // With default -2 an entry of 3 becomes -3; with default 0 there is no side to follow, so -3
  // stays -3.
  if (std::abs(defaultDistance) <= Tolerances().Coincidence()) return value;
  return defaultDistance < 0.0 ? -std::abs(value) : std::abs(value);
}

}  // namespace

OffsetCornerMode OffsetSpecCornerMode(const OffsetSpec* spec) {
  if (spec == nullptr || spec->mode == 0) return OffsetCornerMode::kRound;
  if (spec->mode == 1) return OffsetCornerMode::kSharp;
  return OffsetCornerMode::kSquared;
}

OffsetEntry OffsetEntryNew(const void* key, Point2D point, double distance) {
  OffsetEntry entry;
  entry.key = key;
  if (key == nullptr) entry.point = point;
  entry.distance = distance;
  return entry;
}

void OffsetSpecAddEntry(const void* key, Point2D point, double distance,
                        std::vector<OffsetEntry>& entries) {
  entries.push_back(OffsetEntryNew(key, point, distance));
}

const OffsetEntry* OffsetSpecEdgeDistance(const OffsetSpec* spec, const void* key,
                                          double defaultDistance, double& distance) {
  distance = defaultDistance;
  // Unbound entries have a null key too, so a null key must not reach the comparison below.
  if (spec == nullptr || key == nullptr) return nullptr;
  for (const OffsetEntry& entry : spec->entries) {
    if (entry.key != key) continue;
    distance = SignedLike(entry.distance, defaultDistance);
    return &entry;
  }
  return nullptr;
}

double OffsetSpecEffective(double defaultDistance, const OffsetSpec* spec) {
  double chosen = defaultDistance;
  if (spec != nullptr) {
    for (const OffsetEntry& entry : spec->entries) {
      // With default -2 and entries 2 and 3, only 3 replaces the choice, and the answer is -3.
      if (std::abs(entry.distance) > std::abs(chosen)) chosen = entry.distance;
    }
  }
  return SignedLike(chosen, defaultDistance);
}

bool OffsetSpecHasEntries(const OffsetSpec* spec) {
  return spec != nullptr && !spec->entries.empty();
}

}  // namespace marvane::hollowmill
