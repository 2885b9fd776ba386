#pragma once
// Elements turned into pictures: the current element drawn by its type after its colour index is
// resolved and its line style chosen, tool paths as strokes or outlines of the tool's width, the
// last control point of a spline regenerating its curve; and the routines every command draws
// with: DrawCurrent, HighlightCurrent, EraseCurrent, RedrawAll and RefreshView.

#include <cstdint>

#include "tessmark/shell/dimension_render.h"
#include "tessmark/shell/drawing_context.h"
#include "tessmark/shell/drawing_primitives.h"
#include "tessmark/shell/text_render.h"

namespace marvane::tessmark {

// Texts of the unknown-type warning.
inline constexpr int kErrorTypeText = 434;
inline constexpr int kUnknownText = 93;
inline constexpr int kTypeErrorTitle = 999;
// A tool-path line with this group number is a transient erase mark.
inline constexpr std::int16_t kEraseMarkGroup = 32765;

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

  DrawingContext& ctx_;
  DrawingPrimitives& primitives_;
  TextRenderer& text_;
  DimensionRenderer& dimensions_;
};

}  // namespace marvane::tessmark
