#pragma once
// The number of every interactive command of the drawing window, as the command state holds it in
// nCommand, named after what the command does. The menu entry that starts each one is in the
// command table (tessmark/geometry/command_codes.h). The names live at the bottom of Tessmark's
// layers because every layer above looks at the command in progress, the element store first; a
// code is compared and switched on by its name only, so that a search for the name finds every
// place a command is treated apart.

#include <cstdint>

namespace marvane::tessmark {

struct CommandCode {
  static constexpr std::int16_t kNone = 0;

  // Points.
  static constexpr std::int16_t kSketchPoint = 5102;
  static constexpr std::int16_t kEndPoint = 5103;
  static constexpr std::int16_t kMidPoint = 5104;
  // A point at an arc's centre; also the arc the machining-font text runs round.
  static constexpr std::int16_t kCentrePoint = 5105;
  static constexpr std::int16_t kLineLinePoint = 5106;
  static constexpr std::int16_t kLineArcPoint = 5107;
  static constexpr std::int16_t kArcArcPoint = 5108;
  static constexpr std::int16_t kPointsOnPitchCircle = 5109;
  static constexpr std::int16_t kPointsOnLine = 5110;
  // Points > Polar Point, and the Select Point buttons of the value and machining dialogs.
  static constexpr std::int16_t kSelectPoint = 5111;
  static constexpr std::int16_t kPointDelete = 5112;
  static constexpr std::int16_t kPointsOnCentres = 5114;
  // Points > Along Chain: hands over to the points program without a pick.
  static constexpr std::int16_t kPointsProgram = 5057;

  // Lines.
  static constexpr std::int16_t kLinePointPoint = 5201;
  static constexpr std::int16_t kLinePointAngle = 5202;
  static constexpr std::int16_t kLinePointArc = 5203;
  static constexpr std::int16_t kLineArcAngle = 5204;
  static constexpr std::int16_t kRectangleByPoints = 5205;
  static constexpr std::int16_t kLineHorizontal = 5206;
  static constexpr std::int16_t kLineVertical = 5207;
  static constexpr std::int16_t kLineOffset = 5208;
  static constexpr std::int16_t kLineChamfer = 5209;
  // The hand-rough path drawn by clicks (the hand-rough dialog's draw button).
  static constexpr std::int16_t kHandRough = 5210;
  static constexpr std::int16_t kLineDelete = 5211;
  static constexpr std::int16_t kLineArcArc = 5213;
  // Set by no entry: the first pick runs the point pick only.
  static constexpr std::int16_t kPointPickOnly = 5214;
  static constexpr std::int16_t kLinePerpendicular = 5215;

  // Circles.
  static constexpr std::int16_t kCircleOnCorner = 5216;
  static constexpr std::int16_t kCircleCentrePoint = 5302;
  static constexpr std::int16_t kCircleTwoPoints = 5303;
  static constexpr std::int16_t kCircleThreePoints = 5304;
  static constexpr std::int16_t kCirclePointArc = 5305;
  static constexpr std::int16_t kCircleArcArc = 5306;
  static constexpr std::int16_t kCircleLineLine = 5307;
  static constexpr std::int16_t kCircleLineArc = 5308;
  static constexpr std::int16_t kCircleLinePoint = 5309;
  static constexpr std::int16_t kCircleOffset = 5310;
  static constexpr std::int16_t kCircleDelete = 5311;

  // Modify and Xform.
  static constexpr std::int16_t kTrimOrExtend = 5401;
  static constexpr std::int16_t kBreakAtPoint = 5402;
  static constexpr std::int16_t kBreakAtMiddle = 5403;
  static constexpr std::int16_t kRotationCentre = 5405;
  static constexpr std::int16_t kUndoChain = 5410;
  static constexpr std::int16_t kDeleteChain = 5411;
  static constexpr std::int16_t kOffsetChain = 5412;
  static constexpr std::int16_t kReverseChain = 5413;
  static constexpr std::int16_t kSetDatum = 5415;
  static constexpr std::int16_t kMoveByPoint = 15201;
  // Set by the one-value dialog once a chain offset has run: the chain-offset engine's marker.
  static constexpr std::int16_t kChainOffsetMarker = 15411;
  static constexpr std::int16_t kFilletChain = 15412;
  static constexpr std::int16_t kSetTaper = 7000;
  static constexpr std::int16_t kSetStop = 7001;
  static constexpr std::int16_t kToggleLineStyle = 7002;

  // Screen, colours, layers and groups.
  static constexpr std::int16_t kGridSpacing = 5507;
  static constexpr std::int16_t kChangeColour = 5508;
  static constexpr std::int16_t kGroupAll = 5509;
  static constexpr std::int16_t kGroupPoints = 5510;
  static constexpr std::int16_t kModifyGroup = 5512;
  static constexpr std::int16_t kChangeLayer = 5513;
  static constexpr std::int16_t kGroupLines = 5515;
  static constexpr std::int16_t kGroupArcs = 5516;
  // Create Group from Colour and from Not Colour.
  static constexpr std::int16_t kGroupColour = 5517;
  static constexpr std::int16_t kGroupLinesAndArcs = 5518;

  // Dimension.
  static constexpr std::int16_t kDimensionPoints = 5601;
  static constexpr std::int16_t kDimensionElement = 5602;
  static constexpr std::int16_t kDimensionAngle = 5603;
  static constexpr std::int16_t kHatch = 5604;
  static constexpr std::int16_t kAnalyse = 5605;
  static constexpr std::int16_t kDistance = 5606;
  static constexpr std::int16_t kAnnotate = 5609;
  static constexpr std::int16_t kHatchToLines = 5610;

  // The Chain button and File > Chain.
  static constexpr std::int16_t kChain = 6201;
  // The Delete button, and the delete mode of the layer and colour windows.
  static constexpr std::int16_t kDelete = 10001;
  // Set by no entry: while it is the command, the drawing writer exports the chains.
  static constexpr std::int16_t kSaveChains = 5090;
};

}  // namespace marvane::tessmark
