#pragma once
// A loop's area bound carried from one test to the next. LoopAreaSignNoting tests, as
// LoopAreaSignShownBeyond does, whether the area lies beyond a bound, and notes on the loop what
// its sum of terms was with how far that sum may stray; a later test of the loop, turned round or
// with its gaps closed since, answers from the note where the note alone shows that the full test
// would give that same answer, and measures again otherwise. So every answer is the full test's,
// whichever way it is reached. A gap pass widens the note by the terms of the edges it moves or
// drops (AreaBoundEdits); any other edit clears it (LoopEdited).

#include <vector>

#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// LoopAreaSignShownBeyond to the answer, taken from the loop's bound note where that shows it,
// else worked out and noted.
int LoopAreaSignNoting(Loop* loop, double bound);

// The edges a gap pass moves or drops on a loop whose area is bounded, gathered as the pass goes.
class AreaBoundEdits {
 public:
  // For the loop's bound note as it stands; Active() is false where there is none to widen.
  explicit AreaBoundEdits(const Loop& loop);
  bool Active() const { return active_; }
  // Before the pass moves or drops the edge, which still stands as the note took it or as an
  // earlier call left it.
  void Leaving(const Edge* edge);
  // The edge stays after being moved: its term is taken as the pass leaves it.
  void Moved(const Edge* edge) { moved_.push_back(edge); }
  // After the pass: widens the loop's note by what it gathered and marks the note standing again.
  void Widen(Loop& loop) const;

 private:
  bool active_ = false;
  Point2D centre_;
  double resolution_ = 0.0;
  // The magnitudes of the terms taken before the moves and drops.
  double left_ = 0.0;
  double leaving_ = 0.0;
  std::vector<const Edge*> moved_;
};

}  // namespace marvane::hollowmill
