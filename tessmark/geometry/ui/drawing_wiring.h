#pragma once
// Connects the drawing windows of the Points, Lines, Circles and Dimension menus to the main
// window: the point, line, circle and rectangle value windows, the spline kinds and Splines to
// Lines, and the trace filter of development mode. The current point these windows start from and
// move is the chain pick's Pen, the point every pick of the drawing window leaves there.

#include <memory>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/splines.h"

namespace marvane::tessmark::ui {

class frmMain;
class ValueFieldsDialog;
class frmPointValues;
class frmLVal;
class frmCircleValues;
class frmRect;
class frmDrawing;

class DrawingWiring {
 public:
  DrawingWiring(frmMain& window, ChainContext& chains, settings::RegistrySettings registry);
  DrawingWiring(const DrawingWiring&) = delete;
  DrawingWiring& operator=(const DrawingWiring&) = delete;
  ~DrawingWiring();

  // Made at first use and kept hidden between uses, so that their fields last.
  frmPointValues& PointValues();
  frmLVal& LineValues();
  frmCircleValues& CircleValues();
  frmRect& RectDialog();
  frmDrawing& SheetDialog();

 private:
  std::string Text(int number) const;
  double Evaluate(ValueFieldsDialog& dialog, int field);
  void ShowRectangleLoop();
  void PointOk();
  void LineOk();
  void CircleOk();
  void RectangleOk();
  void Beep();
  // The spline kinds of the Spline submenu, and Splines to Lines.
  void MakeSpline(const std::string& kind, int p, int q);
  void MakeClosed();
  void ConvertSplines();
  // The trace filter of development mode.
  void RunTraceFilter();
  // The drawing sheet.
  void ShowSheet();
  void SheetOk();
  void StoreSheet();
  std::optional<SplineQuestion> AskSpline(const SplineQuestion& question);
  SplineOptions ReadSplineOptions() const;

  frmMain& window_;
  ChainContext& chains_;
  std::unique_ptr<frmPointValues> point_values_;
  std::unique_ptr<frmLVal> line_values_;
  std::unique_ptr<frmCircleValues> circle_values_;
  std::unique_ptr<frmRect> rect_;
  std::unique_ptr<frmDrawing> sheet_;
  settings::RegistrySettings registry_;
};

}  // namespace marvane::tessmark::ui
