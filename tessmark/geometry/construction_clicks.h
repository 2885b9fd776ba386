#pragma once
// The construction clicks of the drawing window and the work of the two generic value dialogs.
// Points, lines, tangents, circles, fillets and chamfers are built here from the picks the click
// engine makes and from the values typed into the one-value dialog (frmSingle) and the two-value
// dialog (frmDouble). The dialogs themselves are windows of the ui layer; they call OK, Cancel
// and Closed here, so every construction runs, and is tested, without a window.
//
// The work fields (the line's two points, the picked lines' normal forms, the offset side, the
// chamfer picks) live between the click that prepares a dialog and the dialog's OK. The toggles
// ArcOver180, TrimDouble and AutoTrim are read from the command state at the moment they apply.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/geometry/construction_context.h"
#include "tessmark/geometry/given_radius_circles.h"
#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {

// What the constructions need from layers above them; each is optional.
struct ConstructionHooks {
  // Rounds every corner of the chain in the slot with the radius (rolled corners of the chain
  // offset); the rounded copy takes the chain's place. corner: the corner command, which stops at
  // any corner it cannot round. inside_side: the side (+1 left, -1 right of the chain's way) that
  // lies inside the corner, to be rounded from first; +1 when no single corner is known. False
  // when the rounding stopped.
  std::function<bool(int slot, double radius, bool corner, double inside_side)> RoundChainCorners;
  // Fills every closed chain with hatch lines at the spacing and angle (degrees); true when hatch
  // lines exist afterwards.
  std::function<bool(double spacing, double angle)> HatchChains;
  // A registry value of section "Options".
  std::function<void(const std::string& key, const std::string& value)> WriteOption;
  // The menu entry that turns hatch into lines.
  std::function<void()> EnableHatchToLines;
  // The grid spacing accepted by the Grid Spacing dialog (mode 1); the command ends.
  std::function<void(double spacing)> SetGridSpacing;
  // On PCD: the pitch-circle dialog, with its centre at the picked point.
  std::function<void(double x, double y, double z)> ShowPitchCircle;
  // Text round an arc: lays the text the machining-font dialog prepared round the picked arc.
  std::function<void(double centre_x, double centre_y, double centre_z, double radius)>
      PlaceTextRoundArc;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("ConstructionHooks")
        .Check("RoundChainCorners", RoundChainCorners)
        .Check("HatchChains", HatchChains)
        .Check("WriteOption", WriteOption)
        .Check("EnableHatchToLines", EnableHatchToLines)
        .Check("SetGridSpacing", SetGridSpacing)
        .Check("ShowPitchCircle", ShowPitchCircle)
        .Check("PlaceTextRoundArc", PlaceTextRoundArc)
        .Names();
  }
};
static_assert(sizeof(ConstructionHooks) == HookStructSize(7), "list a new hook in UnsetHooks");

// The one-value dialog's mode that asks for the hand rough's tool diameter.
inline constexpr int kHandRoughMode = 8;

// The text numbers of these clicks and dialogs.
struct ConstructionTexts {
  static constexpr int kChamferOneTooLong = 299;
  static constexpr int kChamferTwoTooLong = 300;
  static constexpr int kNegativeChamfer = 630;
  static constexpr int kGridValue = 489;
  static constexpr int kGrid = 490;
  static constexpr int kSnap = 912;
  static constexpr int kCorner = 344;
  static constexpr int kGeometryError = 483;
  static constexpr int kOffsetSide = 518;
  static constexpr int kMultipleCorner = 625;
  static constexpr int kPickArcToOffset = 693;
  static constexpr int kPickArc = 694;
  static constexpr int kPickCorner = 702;
  static constexpr int kPickSecondArcFirst = 711;
  static constexpr int kPickFirstLine = 713;
  static constexpr int kPickFirstPoint = 714;
  static constexpr int kPickLineRequired = 719;
  static constexpr int kPickLineToOffset = 721;
  static constexpr int kPickLine = 722;
  static constexpr int kPickNextPoint = 725;
  static constexpr int kPickSecondPoint = 733;
  static constexpr int kPickPointRequired = 727;
  static constexpr int kPickPoint = 728;
  static constexpr int kPickSecondArc = 730;
  static constexpr int kPickSecondLine = 732;
  static constexpr int kRadius = 798;
  static constexpr int kSelectElementToChange = 872;
  static constexpr int kSelectTextPosition = 878;
  static constexpr int kZeroLength = 1071;
  static constexpr int kZeroRadius = 1072;
};

class ConstructionClicks {
 public:
  ConstructionClicks(CommandEngine& engine, DrawingDatabase& db, CommandState& state,
                     CommandShell& shell, ConstructionView& view);

  ConstructionHooks Hooks;
  ConstructionTolerance Tolerance;
  // The Z level new points are drawn at.
  double CurrentZLevel = 0;
  // The expression variables typed values may name (V0 is pi).
  std::span<const double> Variables;

  // Sets the click hooks of the engine.
  void ConnectTo(CommandEngine& engine);
  // The entries that open a dialog without a pick: Grid Spacing (5507). False for another code.
  bool RunWithoutPick(int code);

  // The click steps of the two families; false for a step the family does not handle.
  bool PointsAndLines(int step);
  bool CirclesAndCorners(int step);

  // The one-value dialog: OK with its text (evaluated, then left as evaluated), Cancel, and the
  // close box (unloads the dialog; a fillet corner is still cleaned up).
  void SingleOk(std::string& text);
  void SingleCancel();
  void SingleClosed();
  // The two-value dialog.
  void DoubleOk(std::string& first, std::string& second);
  void DoubleCancel();

  // The work fields, as the steps leave them for the dialogs (tests read them).
  struct WorkPoint {
    double X = 0, Y = 0, Z = 0;
  };
  WorkPoint LineStart, LineEnd;
  LineForm LineOneNormal, LineTwoNormal;
  double LineOneAngle = 0, LineTwoAngle = 0;  // radians
  Circle CircleOne;
  Circle SecondCircle;  // 5305, 5306, 5308, 5309: the second pick as a circle (a point: radius 0)
  double OffsetSideX = 0, OffsetSideY = 0;
  double OffsetAngle = 0;  // radians
  double ChamferPickOneX = 0, ChamferPickOneY = 0;
  double ChamferPickTwoX = 0, ChamferPickTwoY = 0;
  std::int32_t ChosenArc = 0;
  // Fillet Chain (mode 15): the slot of the picked chain, set by its click.
  int FilletChainSlot = 0;

 private:
  std::string Text(int number) const { return db_.Text(number); }
  void Prompt(const std::string& text);
  void Done(int prompt_number);
  void Beep() { view_.ErrorBeep(); }
  void HighlightIndex(std::int32_t index);
  // The element the last pick found, when it is of the type; loaded into the current element.
  bool Picked(std::int16_t type);
  bool PickOf(std::int16_t type);
  // A construction context over the command state, the failure restarts the command.
  void Report(ConstructionState state);
  void SyncContext(ConstructionContext& context) const;
  void TakeContext(const ConstructionContext& context);
  void SavePickSet(PickSet& set);
  void ClearPicks();
  void SaveOops();
  // Writes a temporary element of the type on the candidate layer into the slot and highlights
  // it; false when the store refused it.
  bool StoreCandidate(std::int32_t slot, std::int16_t type, double d1, double d2, double d3,
                      double d4 = 0, double d5 = 0, double d6 = 0);

  // Points and lines.
  bool EndPointStep();
  bool MidPointStep();
  bool CentreStep();
  bool HandRoughStep();
  void HandRough(double diameter);
  bool LineLinePointStep(int step);
  bool CrossingPointStep(int step, bool arc_first);
  bool ChooseCandidatePoint();
  bool OnCentresStep();
  bool PointsOnLineStep();
  bool RectangleStep(int step);
  bool PolarPointStep();
  bool PointPointLineStep(int step);
  bool PointAngleLineStep();
  bool TangentStep(int step, bool from_point);
  void TangentCandidates(bool from_point);
  bool ChooseCandidateLine(int done_prompt);
  bool ArcAngleLineStep(int step);
  bool AxisLineStep(int step, bool horizontal);
  bool LineOffsetStep(int step);
  bool ChamferStep(int step);
  bool PerpendicularStep(int step);

  // Circles and corners.
  bool CentrePointCircleStep();
  bool TwoPointCircleStep(int step);
  bool ThreePointCircleStep(int step);
  bool PointArcCircleStep(int step);
  bool ArcArcCircleStep(int step);
  bool LineLineCircleStep(int step);
  bool LineArcCircleStep(int step);
  bool ArcOffsetStep(int step);
  bool ChooseCandidateArc(int done_prompt);
  void AutoTrimChosen();
  bool OnCornerStep();
  void FreeCornerSlot();
  void CornerCancelCleanUp();
  void AskRadius();

  // The dialogs' work.
  void LineOffset(double v);
  void ArcOffset(double v);
  void GivenRadius(double v);
  void AxisLine(double v);
  void Taper(double v);
  void Fillet(double v, bool corner);
  void PolarPoint(double f, double g);
  void PointAngleLine(double f, double g);
  void ArcAngleLines(double f, double g);
  void Chamfer(double c1, double c2);
  void Hatch(double spacing, double angle);
  void Annotate(const std::string& second, double g);
  double Evaluate(std::string& text);

  CommandEngine& engine_;
  DrawingDatabase& db_;
  CommandState& state_;
  CommandShell& shell_;
  ConstructionView& view_;
  // The second of three circle points and the first, kept between the clicks.
  double ThreeX_[2] = {0, 0};
  double ThreeY_[2] = {0, 0};
  GivenRadiusInputs radius_inputs_;
  // On Corner: the two elements and the chain slot of the temporary chain.
  std::int32_t corner_elements_[2] = {0, 0};
  std::int16_t corner_slot_ = 0;
  bool corner_open_ = false;
  // The side of the temporary chain that lies inside its corner: +1 left, -1 right.
  double corner_inside_side_ = 1;
};

}  // namespace marvane::tessmark
