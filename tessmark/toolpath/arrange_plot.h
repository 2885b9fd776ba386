#pragma once
// The small plots of toolpath files: the row thumbnails and the preview of the arrange window,
// the preview of the layout window. A file's text becomes a list of plot items (lines, dotted
// rapids, arcs, hole marks) in drawing units, and a plot view maps them onto a picture of a given
// pixel size. Reading stops at a limit so that a huge file cannot stall the window.

#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

inline constexpr int kThumbnailLineLimit = 8000;  // lines of one part
inline constexpr int kPreviewRecordLimit = 8000;  // records of a layout input
inline constexpr std::string_view kShortcutText = "Looks like a Windows Shortcut!";
inline constexpr std::string_view kEmptyToolpathText = "Invalid or Empty Toolpath File!";
inline constexpr std::string_view kPlotLimitText = "Maximum number of elements exceeded";

struct PlotItem {
  enum class Kind { kLine, kRapid, kArc, kPoint };
  Kind What = Kind::kLine;
  double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
  // Arcs: centre, signed radius (negative clockwise), from angle1 to angle2 in degrees.
  double CentreX = 0.0, CentreY = 0.0, Radius = 0.0, Angle1 = 0.0, Angle2 = 0.0;
};

struct PlotExtents {
  double MinX = 9999999.0, MaxX = -9999999.0, MinY = 9999999.0, MaxY = -9999999.0;
  bool Empty() const { return MinX > MaxX; }
  void Widen(double x, double y);
};

struct ToolpathPlot {
  std::vector<PlotItem> Items;
  PlotExtents Extents;
  std::string Refusal;  // the file is not plotted: the message
  bool LimitReached = false;
  long Records = 0;  // record pairs read
};

enum class PlotRules {
  kThumbnail,  // arrange rows and preview: rapids dotted, home moves after each operation
  kLayout,     // layout preview: rapids and holes as points, arcs and lines
};

ToolpathPlot PlotToolpathText(std::string_view bytes, PlotRules rules);

// Scale and origin of a picture: pixel = (OriginX + x * Scale, OriginY - y * Scale).
struct PlotView {
  double Scale = 1.0;
  double OriginX = 0.0;
  double OriginY = 0.0;
  double PixelX(double x) const { return OriginX + x * Scale; }
  double PixelY(double y) const { return OriginY - y * Scale; }
};

// An arc's angles made to run the arc's way: with a positive radius angle2 is raised by whole
// turns until it lies above angle1 (at most one turn above), with a negative one angle1 above
// angle2. Works in one step, so huge angles cannot keep it turning.
void TurnArcAngles(double& angle1, double& angle2, double radius);

// Fits the box into a picture of width x height pixels at 95 %, centred; either order of the two
// X (Y) values gives the same view. A box of no width or height counts as 0.00001.
PlotView PlotZoom(double max_x, double min_x, double max_y, double min_y, double width,
                  double height);
PlotView FitLayoutView(double min_x, double max_x, double min_y, double max_y, double width,
                       double height);

// The width or height shown under the layout preview ("#####.0##": 100 -> "100.0").
std::string LayoutSizeText(double size);

}  // namespace marvane::tessmark
