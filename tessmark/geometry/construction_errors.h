#pragma once
// The sixteen "Geometry Error" texts by construction state.

#include <functional>
#include <string>

#include "tessmark/geometry/construction_state.h"

namespace marvane::tessmark {

struct GeometryTextNumbers {
  static constexpr int kGeometryError = 483;
};

// The text number of a construction state, or 0 for the states whose text is fixed (12 to 14)
// and for states outside 1 to 16.
int ConstructionErrorTextNumber(ConstructionState state);

// The text of a construction state, numbered texts looked up through texts; empty outside 1..16.
std::string ConstructionErrorText(ConstructionState state,
                                  const std::function<std::string(int)>& texts);

}  // namespace marvane::tessmark
