#pragma once
// Constructions with several solutions offer them as temporary arcs in element slots 2 to 10 on
// layer 10, from which the user picks one.

#include <cstdint>

#include "tessmark/geometry/construction_context.h"

namespace marvane::tessmark {

struct CandidateSlots {
  static constexpr int kFirstSlot = 2;
  static constexpr int kLastSlot = 10;
  static constexpr int kMaximum = kLastSlot - kFirstSlot + 1;
  static constexpr std::int16_t kLayer = 10;
};

// Places the arc about (cx, cy) between the two angles (degrees) that is shorter than a half turn
// (the longer one with ArcOver180) as the next candidate. An arc whose centre matches a placed
// candidate's to 5 decimals is left out, except while circles through two points are made. During
// Circles > Three Points the arc is the final element instead. True when an arc was placed.
bool AddCandidateArc(ConstructionContext& context, double cx, double cy, double radius,
                     double start, double end);

// The user picked the candidate in slot: its values are taken, the picks and temporary slots are
// cleared, the element count restored and the arc added to the drawing. False (with the error
// beep) for an index that is no candidate.
bool AcceptCandidate(ConstructionContext& context, std::int32_t slot);

}  // namespace marvane::tessmark
