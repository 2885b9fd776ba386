#pragma once
// The crossings of a scan line with the lines and arcs of a chain array. Every element is half
// open along its own direction (its start belongs to it, its end to the next element), so a scan
// line through a vertex where the boundary runs on counts one crossing there, and one that only
// touches the boundary at a vertex counts it once from the element that leaves the vertex.
// Tangent touches of an arc count nothing.
//
// ScanLineIndex answers a run of parallel scan lines: the elements are sorted by their extent
// across the scan direction once, and lines taken in one direction (either) see only the
// elements their position spans, so a run of lines costs (lines + elements) log elements plus
// the crossings found. Changing the direction of travel starts the sweep again.

#include <vector>

#include "tessmark/toolpath/chain_array.h"

namespace marvane::tessmark {

struct ScanHit {
  double X = 0;
  double Y = 0;
  // The chain array index of the element crossed and the number of its chain.
  int Element = 0;
  int Chain = 0;
  // The position along the scan direction.
  double Along = 0;
};

class ScanLineIndex {
 public:
  // Elements 1 to Count of chains; chain_of[i] is the chain of element i. The scan lines run at
  // angle_degrees.
  ScanLineIndex(const ChainArray& chains, std::vector<int> chain_of, double angle_degrees);

  // The crossings of the scan line through (x, y), in order along the scan direction.
  std::vector<ScanHit> Hits(double x, double y);
  // The same, testing every element: the reference the index is checked against.
  std::vector<ScanHit> HitsOfEveryElement(double x, double y) const;

 private:
  struct Span {
    double Low = 0;
    double High = 0;
    int Element = 0;
  };
  void Cross(int index, double u, std::vector<ScanHit>& out) const;
  static void Order(std::vector<ScanHit>& hits);

  const ChainArray& chains_;
  std::vector<int> chain_of_;
  double cos_ = 1, sin_ = 0;
  std::vector<Span> by_low_;   // ascending Low
  std::vector<Span> by_high_;  // descending High
  std::vector<Span> active_;
  std::size_t cursor_ = 0;
  int direction_ = 0;  // +1 rising positions, -1 falling, 0 none yet
  double last_u_ = 0;
};

}  // namespace marvane::tessmark
