#pragma once
// The pixels a wide round-ended pen covers along a line: those whose centre lies within half the
// pen width of the segment, the same rule the surface's wide dots follow. Worked out row by row,
// so that a stroke is laid down as runs and every pixel of it is written exactly once, which the
// not-xor pen needs to take the stroke away again.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "tessmark/render/pass_order_memo.h"

namespace marvane::tessmark {

class PenStroke {
 public:
  // The segment from (x1, y1) to (x2, y2) for a pen of the given width. Pixel (x, y) is the unit
  // square whose centre is (x + 0.5, y + 0.5), so the segment runs along pixel corners, where
  // QPainter puts a wide pen too.
  PenStroke(int x1, int y1, int x2, int y2, int pen_width);

  // The rows the stroke may touch, first and last included.
  int FirstRow() const { return first_row_; }
  int LastRow() const { return last_row_; }
  // The covered pixels of a row as from..to, both included; false when the row has none.
  bool Row(int y, int& from, int& to) const;
  // Whether the centre of pixel (x, y) lies within the pen (on its border: below or right of it).
  bool Covers(int x, int y) const;

 private:
  double x1_, y1_, x2_, y2_;
  double dx_, dy_, length2_, inverse_length2_;
  double length_, ux_, uy_;
  double radius_, radius2_;
  // The band between the ends, for a slanted segment: along x from x1 by the row's offset from
  // y1 times the slopes, the offsets of its four edges, across the segment and along it.
  bool slanted_;
  double across_slope_, along_slope_;
  double across_low_, across_high_, along_low_, along_high_;
  int first_row_, last_row_;
};

// The row runs of the strokes a surface writes, kept by their ends and pen width: a redraw writes
// the same tool-path strokes again, and a run costs a hundred instructions a row to work out. The
// runs are PenStroke's own, worked out once, so a kept stroke covers the same pixels. A picture
// drawn again asks for the same strokes in the same order, so each is first looked for at its place
// in the last picture's order.
class KeptStrokes {
 public:
  // The covered pixels of a row, from..to both included; from > to when there are none.
  struct Run {
    int from;
    int to;
  };
  // Strokes over more rows than this are worked out row by row each time (wide pens zoomed far
  // in, a few strokes each over the whole window): kept whole they would hold mostly rows off it.
  static constexpr int kTallestKept = 512;
  // Runs kept in all; beyond this the kept strokes start afresh.
  static constexpr std::size_t kKeptRuns = std::size_t{1} << 20;

  // The runs of the rows the stroke may touch, from its first row on.
  struct Rows {
    int first_row = 0;
    std::span<const Run> runs;
    // The columns the runs cover, both included; left > right when they cover none.
    int left = 0;
    int right = -1;
  };
  // The rows of the stroke from (x1, y1) to (x2, y2) in the pen width, valid until the next call;
  // no runs when the stroke is too tall to keep.
  Rows Of(int x1, int y1, int x2, int y2, int pen_width);
  // A new picture: its strokes are asked for from the first place in the order on.
  void Restart() { asked_.Restart(); }

 private:
  struct Key {
    int x1, y1, x2, y2, width;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept;
  };
  struct Place {
    int first_row;
    std::uint32_t offset;
    std::uint32_t count;
    int left;
    int right;
  };
  std::unordered_map<Key, Place, KeyHash> places_;
  std::vector<Run> runs_;
  // The stroke asked for at each place in the order, with its runs as long as the kept runs have
  // not started afresh since (the same `fill`).
  struct Asked {
    Key key{};
    Place place{};
    std::size_t fill = 0;
  };
  PassOrderMemo<Asked> asked_;
  // Counts the times the kept runs started afresh, from 1.
  std::size_t fill_ = 1;
};

}  // namespace marvane::tessmark
