#pragma once
// Connects the drawing windows of the Points, Lines, Circles and Dimension menus to the main
// window: the point, line, circle and rectangle value windows, the spline kinds and Splines to
// Lines, and the trace filter of development mode. The current point these windows start from and
// move is the chain pick's Pen, the point every pick of the drawing window leaves there.

#include <memory>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/geometry/splines.h"
#include "tessmark/geometry/trace_filter.h"

namespace marvane::tessmark {
struct ConstructionHooks;
}

namespace marvane::tessmark::ui {

class frmMain;
class ValueFieldsDialog;
class frmPointValues;
class frmLVal;
class frmCircleValues;
class frmRect;
class frmDrawing;
class frmText;
class frmPCD;
class frmPOL;
class DrawingFileWiring;

class DrawingWiring {
 public:
  DrawingWiring(frmMain& window, DrawingFileWiring& files, settings::RegistrySettings registry);
  DrawingWiring(const DrawingWiring&) = delete;
  DrawingWiring& operator=(const DrawingWiring&) = delete;
  ~DrawingWiring();

  // Made at first use and kept hidden between uses, so that their fields last.
  frmPointValues& PointValues();
  frmLVal& LineValues();
  frmCircleValues& CircleValues();
  frmRect& RectDialog();
  frmDrawing& SheetDialog();
  frmPCD& PitchCircleDialog();
  frmPOL& PointsOnLineDialog();

  // The engine's points-on-line step opens frmPOL; its OK remembers the count in the engine. The
  // pick a Select Point of frmLVal or frmText waits for comes back to that window.
  void ConnectEngine(CommandEngine& engine);
  // The arc pick of text round a circle lays the pending machining text round the arc.
  void ConnectTextRoundArc(ConstructionHooks& links);
  // The pitch circle about the current point (Pick.Pen): the On PCD step's window.
  void ShowPitchCircle();
  // On PCD: the pitch-circle dialog for the centre the user picked.
  void ShowPitchCircleAt(double x, double y, double z);
  void ShowPointsOnLine(const std::string& count);
  // The machining-font text window; none while no font folder exists.
  frmText* TextDialog() { return text_.get(); }
  // The text a pick of a circle is to carry round it ("FONT:" path), empty when none waits.
  const std::string& PendingArcText() const { return pending_arc_text_; }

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
  // File > Filter (development mode): the trace filter over the points of the test toolpath file
  // in the data folder's "Mill Toolpath" folder.
  void RunFileFilter();
  // Writes the filter's records to the temp folder and reports the compression.
  void ShowTraceFilterResult(const TraceFilterResult& result);
  // The drawing sheet.
  void ShowSheet();
  void SheetOk();
  void StoreSheet();
  // The machining-font text.
  void ShowMachiningText();
  void MachiningTextOk();
  void PitchCircleOk();
  void PointsOnLineOk();
  void PointsOnLineCancel();
  std::optional<SplineQuestion> AskSpline(const SplineQuestion& question);
  // Select Point of frmLVal or frmText: the window waits hidden for the next pick.
  void SelectPoint(int window);
  bool DialogPicked(double x, double y, double z);
  void PlaceTextRoundArc(double centre_x, double centre_y, double centre_z, double radius);
  SplineOptions ReadSplineOptions() const;

  frmMain& window_;
  DrawingFileWiring& files_;
  ChainContext& chains_;
  std::unique_ptr<frmPointValues> point_values_;
  std::unique_ptr<frmLVal> line_values_;
  std::unique_ptr<frmCircleValues> circle_values_;
  std::unique_ptr<frmRect> rect_;
  std::unique_ptr<frmDrawing> sheet_;
  std::unique_ptr<frmText> text_;
  std::unique_ptr<frmPCD> pcd_;
  std::unique_ptr<frmPOL> pol_;
  CommandEngine* engine_ = nullptr;
  // Join the pattern's points into a chain; shared by the two pattern windows.
  bool make_chain_ = true;
  std::string pending_arc_text_;
  // The window a Select Point hid: 0 none, else one of the kSelectFor values of the source.
  int select_for_ = 0;
  // The engine's count of Select Point starts when this one began.
  int select_request_ = 0;
  settings::RegistrySettings registry_;
};

}  // namespace marvane::tessmark::ui
