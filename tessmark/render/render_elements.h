#pragma once
// Elements turned into pictures: the current element drawn by its type after its colour index is
// resolved and its line style chosen, tool paths as strokes or outlines of the tool's width, the
// last control point of a spline regenerating its curve; and the routines every command draws
// with: DrawCurrent, HighlightCurrent, EraseCurrent, RedrawAll and RefreshView.

#include <array>
#include <cstdint>
#include <vector>

#include "tessmark/render/dimension_render.h"
#include "tessmark/render/drawing_context.h"
#include "tessmark/render/drawing_primitives.h"
#include "tessmark/render/render_colours.h"
#include "tessmark/render/text_render.h"

namespace marvane::tessmark {

// Texts of the unknown-type warning.
inline constexpr int kErrorTypeText = 434;
inline constexpr int kUnknownText = 93;
inline constexpr int kTypeErrorTitle = 999;
// A tool-path line with this group number is a transient erase mark.
inline constexpr std::int16_t kEraseMarkGroup = 32765;

// What the first pass of a full redraw finds out from the stored records: the elements the later
// passes come to.
struct PlainPassNotes {
  std::vector<std::int32_t> group_candidates;
  std::vector<std::int32_t> note_candidates;
  std::int32_t group_first = 0, group_last = -1;
  std::int32_t note_first = 0, note_last = -1;
};

// The drawing units beyond which a plain element draws nothing on the current target: the
// surface grown by a margin, on each side (off: no element is passed over).
struct OffscreenBounds {
  bool on = false;
  double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
  // Coordinates and reaches of this size or more are too large for the bounds to decide.
  double largest = 0.0;
};

class ElementRenderer {
 public:
  ElementRenderer(DrawingContext& context, DrawingPrimitives& primitives, TextRenderer& text,
                  DimensionRenderer& dimensions)
      : ctx_(context), primitives_(primitives), text_(text), dimensions_(dimensions) {}

  // Draws the current element into the current view; the index may be moved off the background.
  void DrawElement(std::int16_t& c);
  // Draws the current element in copy-pen mode when its layer is visible; texts only in view 0.
  void DrawCurrent(std::int16_t& c);
  // The current element in the pick colour, in the surface's own raster mode (not-xor), so that
  // a second call takes the highlight away.
  void HighlightCurrent();
  // The current element in the background colour, in copy-pen mode.
  void EraseCurrent();
  // Every element of the drawing into the current view, in three passes (plain geometry, chains
  // and groups, annotation), then the chaining branches, a pending label, candidates and picks.
  // Escape (the abort flag) skips the passes not yet done.
  void RedrawAll();
  // Pixel aspect correction, RedrawAll, then grid and axes. Nothing while a file is read.
  void RefreshView();
  // The Plate colour from the Feed colour.
  void DerivePlateColour();

 private:
  ColourScene Scene() const;
  // ResolveElementColour in the current scene, remembered during a full redraw for the codes
  // whose colour does not follow the one drawn last.
  ColourValue ResolveColour(std::int16_t& c);
  // Whether the remembered colours hold in the scene as it is now.
  bool ColourMemoHolds() const;
  // ResolveColour where ColourMemoHolds.
  ColourValue RememberedColour(std::int16_t& c) {
    if (c < ColourIndex::kPick || c > ColourIndex::kTaper) return ResolveElementColour(c, Scene());
    ColourMemo::Entry& entry =
        colour_memo_.entries[static_cast<std::size_t>(c - ColourIndex::kPick)];
    if (!entry.known) {
      std::int16_t code = c;
      entry.colour = ResolveElementColour(code, Scene());
      entry.code = code;
      entry.known = true;
    }
    c = entry.code;
    return entry.colour;
  }
  // Notes record i, of the stored type given, in `notes`, except in its list of drawn elements;
  // true when the first pass draws it.
  bool NotePlainRecord(std::int32_t i, std::int16_t type, PlainPassNotes& notes) const;
  // The first pass on this thread, noting the records as it comes to them; the current element
  // is left as loading every element of first..last in turn leaves it (up to an abort).
  void DrawPlainPassInOrder(std::int32_t first, std::int32_t last, PlainPassNotes& notes,
                            bool& aborted);
  // The elements whose loads show in the current element once the first pass has come to its
  // last: the last loaded whole, the last with a text and the last with a taper (-1: none).
  struct FirstPassLeft {
    std::int32_t whole = -1, text = -1, taper = -1;
  };
  void LoadLeft(const FirstPassLeft& left, std::int32_t last);
  // The bounds of the current view and target for the first pass.
  OffscreenBounds PlainPassBounds() const;
  // Whether the current element is a plain one wholly beyond the bounds.
  static bool PlainElementOffscreen(const OffscreenBounds& bounds, const CurrentElement& e);
  // What drawing a plain element in colour code c leaves behind besides its pixels (the last
  // colour, the working height, the pen width), for an element passed over off the surface; z3
  // and z6 are its coordinates 3 and 6.
  void StandIn(std::int16_t c, std::int16_t type, double z3, double z6);
  // The same for stored element i in its own colour.
  void StandInFor(std::int32_t i);

  // Points, lines, arcs and hatch lines from their stored coordinates d[1] to d[6], after the
  // colour is resolved; the working height is set as drawing the element sets it.
  void DrawGeometry(std::int16_t type, const double* d, ColourValue& colour);
  // The point (or chain start), line or arc of DrawGeometry; inline, as the first pass draws
  // nearly every record through it.
  void DrawPointLineOrArc(std::int16_t type, const double* d, ColourValue& colour) {
    double& z = ctx_.render.WorkZ;
    if (type == ElementType::kLine) {
      z = d[6];
      primitives_.DrawLineInline(d[1], d[2], d[4], d[5], d[3], d[6], colour);
    } else if (type == ElementType::kArc) {
      z = d[3];
      primitives_.DrawArc(d[1], d[2], d[3], d[5], d[6], d[4], colour);
    } else {
      z = d[3];
      primitives_.DrawPoint(d[1], d[2], d[3], colour);
    }
  }
  void ApplyLineStyle();
  void DrawPathLine(ColourValue colour, bool endpoints_on_entry);
  void DrawPathArc(ColourValue colour);
  void PathLineOutline(ColourValue colour);
  void PathArcOutline(ColourValue colour);
  ColourValue OutlineColour() const;
  void DrawText(ColourValue colour);
  void DrawSplinePoint();
  void ReportUnknownType(int type);
  bool BackplotStep() const;
  void SetPenWidth(int width);
  void SetPrinterPenWidth(int width);

  // The colours of codes -1 to 23 as a full redraw resolved them: the scene stays the same while
  // one runs (commands wait on the busy flag), and nearly every element asks.
  struct ColourMemo {
    struct Entry {
      bool known = false;
      std::int16_t code = 0;
      ColourValue colour = 0;
    };
    bool on = false;
    // The parts of the scene that differ between views and prints, as the redraw began.
    std::int16_t view = 0;
    bool printing = false;
    int current_colour = 0;
    std::array<Entry, ColourIndex::kTaper - ColourIndex::kPick + 1> entries;
  };
  ColourMemo colour_memo_;

  DrawingContext& ctx_;
  DrawingPrimitives& primitives_;
  TextRenderer& text_;
  DimensionRenderer& dimensions_;
};

}  // namespace marvane::tessmark
