#pragma once
// Everything the drawing routines share: the drawing database they draw from, the views and
// their surfaces, the printer, the backplot, the options they read and the little state that
// rendering keeps between calls. The main window builds one; tests build one per fixture.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tessmark/drawing/drawing_database.h"
#include "tessmark/render/drawing_surface.h"
#include "tessmark/drawing/event_yield.h"
#include "tessmark/render/view_state.h"
#include "tessmark/render/backplot_state.h"

namespace marvane::tessmark {

// Options the drawing routines read; the start-up settings reader fills them.
struct DrawingOptions {
  // "LineStyle" of the user's "Options": elements show their line style.
  bool LineStyleDisplay = false;
  // "ArcDrawStep": the chord tolerance of arcs in pixels.
  double ArcDrawStep = 0.25;
  // A fifth of the chaining tolerance, at least 0.00002.
  double ConstructionTolerance = 0.0002;
  // "ShowOutline": tool paths get an outline of the tool's width.
  bool ShowOutline = false;
  // "OpenTool": tool paths are drawn only as outlines (thin lines during a backplot).
  bool OpenTool = false;
  // "GravityField": the pick aperture in pixels.
  double GravityField = 8.0;
  // "ScaleDimensions": text heights are drawing units and follow the zoom (0: pixels).
  int ScaleDimensions = 0;
  // "DiaArrowsAlwaysOutside".
  int DiaArrowsAlwaysOutside = 0;
  // "PrinterTextModifier": twips per pixel for printed text; 0 takes the printer's own.
  int PrinterTextModifier = 0;
  // "MaximumChains": chain slots; group numbers -1 to -(MaximumChains - 1) are groups.
  int MaximumChains = 99;
  // Arcs far larger than the window skip the runs of chords that lie off the window instead of
  // walking them one by one. The drawn result is the same; tests switch it off to compare.
  bool CullOffscreenChords = true;
  // The first pass of a full redraw passes over the plain elements that lie wholly beyond the
  // surface, taking only the state drawing them would leave. The drawn result is the same; tests
  // switch it off to compare.
  bool CullOffscreenElements = true;
  // The first pass of a full redraw draws points, lines, arcs and hatch lines from their stored
  // records without loading them into the current element. The drawn result is the same; tests
  // switch it off to compare.
  bool DrawRecordsStraight = true;
};

// The three guard flags that keep re-entry in check while a long operation pumps events.
struct GuardFlags {
  bool BusyFlag = false;    // no new commands
  bool RedrawFlag = false;  // no mouse input
  bool AbortFlag = false;   // Escape, Cancel or Stop asks the running operation to stop
};

// Control points of the spline being drawn, collected from its first to its last point.
struct SplinePointArray {
  std::vector<std::array<double, 3>> Points;  // x, y, z by control point
  double Value = 0.0;
};

// What rendering keeps between calls.
struct RenderState {
  // Only while EraseCurrent runs: colours are not moved off the background.
  bool Erasing = false;
  // Raster mode of a full redraw: copy pen, merge-not while the Ctrl+R redraw runs.
  RasterMode RedrawRasterMode = RasterMode::kCopyPen;
  // Pen style of solid elements; dotted while the chaining branches or pocket previews draw.
  PenStyle DefaultPenStyle = PenStyle::kSolid;
  // The z that tool-path elements take into the view rotation.
  double WorkZ = 0.0;
  // What an index with no colour of its own is drawn in: the colour resolved last.
  ColourValue LastColour = kBlackColour;
  // Set while File Open or Import reads a file: RefreshView does nothing.
  bool NoRefresh = false;
  // Set while a thumbnail picture is drawn for saving: chains and groups draw in their own colour.
  bool ThumbnailForSaving = false;
  SplinePointArray Spline;
};

// A text drawn by the Group to Chain command beside the chain it is making.
struct PendingLabel {
  std::string Text;
  double X = 0.0;
  double Y = 0.0;
};

// What the drawing routines ask of the command engine, the zoom commands and the spline
// routines. Each answer defaults to "nothing there" until the owning part fills it in.
class RenderHost {
 public:
  virtual ~RenderHost() = default;

  // Axes, datum mark and grid of the current view, after every redraw.
  virtual void DrawGridAndAxes() {}
  // Elements listed as branches by chaining; drawn dotted when there are two or more.
  virtual std::vector<std::int32_t> ChainBranches() const { return {}; }
  virtual PendingLabel GroupToChainLabel() const { return {}; }
  // Construction candidates are on offer in the temporary slots.
  virtual bool CandidatesOffered() const { return false; }
  // The first and second element picked by the command in progress (0: none).
  virtual std::int32_t FirstPick() const { return 0; }
  virtual std::int32_t SecondPick() const { return 0; }
  // Zoom Window waits for its first corner; the cross-hair goes through the last cursor pixel.
  virtual bool ZoomWindowWaiting() const { return false; }
  virtual ScreenPoint LastMousePixel() const { return {}; }
  // The pick step of the command in progress (nSelect).
  virtual int PickStep() const { return 0; }
  virtual void ShowPrompt(const std::string& text) { (void)text; }
  // The pointer the drawing window shows between operations.
  virtual SurfacePointer ProgramPointer() const { return SurfacePointer::kCrossHair; }
  // Regenerates and draws a spline from its control points: closed, or open with its two
  // parameters.
  virtual void DrawClosedSpline(const SplinePointArray& spline) { (void)spline; }
  virtual void DrawOpenSpline(const SplinePointArray& spline, int first, int second) {
    (void)spline;
    (void)first;
    (void)second;
  }
  // Enables "Splines to Lines" and "Spline" once a spline is drawn.
  virtual void EnableSplineMenus() {}
};

struct DrawingContext {
  DrawingContext(DrawingDatabase& database, ViewState& views, BackplotState& plot,
                 EventYielder& events)
      : db(database), view(views), backplot(plot), yielder(events) {}
  DrawingContext(const DrawingContext&) = delete;
  DrawingContext& operator=(const DrawingContext&) = delete;

  DrawingDatabase& db;
  ViewState& view;
  BackplotState& backplot;
  EventYielder& yielder;

  // The picture of each view; views 2 and 3 have none.
  std::array<DrawingSurface*, kViewCount> surfaces{};
  PrinterTarget printer;
  DrawingOptions options;
  RenderState render;
  GuardFlags guards;
  RenderHost* links = &no_links;
  // The element the routines draw: the database's own, or the copy of a thread drawing a stretch
  // of a redraw while the database is only read.
  CurrentElement* current = &db.Current;

  CurrentElement& Current() const { return *current; }

  // The surface of the current view (may be null for views 2 and 3). Kept in the header with
  // Target: every primitive of a redraw asks for it.
  DrawingSurface* Surface() const {
    const int v = view.CurrentView;
    if (v < 0 || v >= kViewCount) return nullptr;
    return surfaces[static_cast<std::size_t>(v)];
  }
  // What the primitives draw on: the printer while printing, else the current view's surface.
  DrawingSurface* Target() const {
    if (view.Printing && printer.surface != nullptr) return printer.surface;
    return Surface();
  }
  // TargetWidth and TargetHeight from the current surface.
  void TakeTargetSize();

  // Colours the primitives need.
  ColourValue DisplayColour() const { return db.Colours.Value(ColourIndex::kDisplay); }
  ColourValue FeedColour() const { return db.Colours.Value(ColourIndex::kFeed); }

 private:
  RenderHost no_links;
};

}  // namespace marvane::tessmark
