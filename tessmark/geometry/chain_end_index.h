#pragma once
// Where a chain may go on: the elements of the drawing with an end within the chaining tolerance
// of the chain end. The plain way looks at every element of the store in index order; the index
// keeps the ends in a grid of cells at least a tolerance wide, so that a look-up touches only the
// elements near the chain end and gives them in the same index order.

#include <cstdint>
#include <vector>

#include "common/containers/keyed_runs.h"
#include "tessmark/drawing/drawing_database.h"

namespace marvane::tessmark {

// The ends of an element as a follow sees it: an arc's points at its start and end angle, any
// other element from (D1, D2, D3) to (D4, D5, D6), a tool-path line level at its start's Z.
struct ElementEnds {
  double SX = 0, SY = 0, SZ = 0;
  double EX = 0, EY = 0, EZ = 0;
};

// Whether the follow looks at the element at all: not points, deleted elements, dimensions and
// texts, nor elements on a hidden layer.
bool FollowLooksAt(const DrawingDatabase& db, std::int32_t index);
ElementEnds EndsOf(const ElementStore& store, std::int32_t index);

class ChainEndIndex {
 public:
  // The ends of every element 11 to Count that a follow looks at.
  ChainEndIndex(const DrawingDatabase& db, double tolerance);

  // Elements from `first` on with an end within the tolerance of (x, y) in x and in y, in index
  // order, each once. Elements whose ends are farther away never appear; some near ones may
  // appear that do not meet in z, which the caller's own test rejects.
  void Near(double x, double y, std::int32_t first, std::vector<std::int32_t>& out) const;

  // Whether the index still answers for the drawing: built over the same store with the same
  // tolerance, and the store holds as many elements as then. Chaining only changes group words,
  // which the index does not hold; a caller that keeps an index across follows must know that
  // nothing else changed the elements meanwhile.
  bool Covers(const DrawingDatabase& db, double tolerance) const;

 private:
  std::int64_t CellOf(double value) const;
  static std::uint64_t Key(std::int64_t cx, std::int64_t cy);

  const ElementStore* store_;
  std::int32_t count_;
  double tolerance_;
  double cell_;
  containers::KeyedRuns<std::int32_t> cells_;
};

}  // namespace marvane::tessmark
