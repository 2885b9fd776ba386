#pragma once
// Offset pieces left out as too deep: a closed source's piece whose box lies wholly nearer to the
// source than the offset distance less a margin keeps no stretch, and the crossings it would make
// lie deep in stretches the other pieces drop, so it takes no part in the crossing search. The
// test reads one piece's box alone, so the maker of the pieces asks it as each short piece is
// finished and frees a piece left out before it is made a loop; the validation asks it of the
// pieces still there. A piece left out early keeps its place among the pieces (Places), so the
// search sees every other piece between the same neighbours as if it had been made.

#include <cstddef>
#include <vector>

#include "hollowmill/clearing/offset_point_valid.h"
#include "hollowmill/kernel/boxes.h"

namespace marvane::hollowmill {

// Below this many pieces the search for deep ones costs more than the crossings it saves; the
// count takes in the pieces left out early.
inline constexpr std::size_t kDeepPiecesFrom = 64;

// A closed source's offset pieces judged deep against one validity, which must outlive the sieve.
// A sieve serves one run of pieces: the places it notes are theirs.
class DeepPieceSieve {
 public:
  explicit DeepPieceSieve(const OffsetValidity& validity);
  DeepPieceSieve(const DeepPieceSieve&) = delete;
  DeepPieceSieve& operator=(const DeepPieceSieve&) = delete;

  // Whether a piece of this box lies wholly nearer to the source than the distance less the
  // margin: some source point lies within that reach of the box's centre less its half diagonal
  // (and a tolerance for the box's rounding). The answer is the piece's own; the source edge
  // found last only speeds up the next question.
  bool Deep(const Box2D& box);
  // For the maker: whether the piece just finished at `place` (counting every piece made before
  // it, those left out early too) is left out now, its place then noted. Only a piece that makes
  // the count reach kDeepPiecesFrom or more can be: the validation leaves out none of fewer.
  bool LeavesOut(std::size_t place, const Box2D& box);
  // The places of the pieces left out early, ascending.
  const std::vector<std::size_t>& Places() const { return places_; }

 private:
  const OffsetValidity& validity_;
  double tolerance_;
  double reach_;
  const Edge* near_ = nullptr;
  std::vector<std::size_t> places_;
};

}  // namespace marvane::hollowmill
