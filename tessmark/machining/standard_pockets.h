#pragma once
// The standard pockets: a circular or a rectangular pocket made from typed sizes alone, without
// drawn geometry. A generator checks its values, then writes the whole operation into the record
// file (header, pocket description, depth passes of rings cut from the centre outwards, closing
// records) and the pocket's outline, when asked for, as drawing records for "SHAPE.MVN".

#include <optional>
#include <string>
#include <vector>

#include "tessmark/toolpath/pocket_writers.h"

namespace marvane::tessmark {

inline constexpr std::string_view kShapeFileName = "SHAPE.MVN";

// The values of the standard pockets dialog, as plain numbers, with the texts the records carry
// as typed.
struct CircularPocketInput {
  double PocketDiameter = 0;
  std::string PocketDiameterText;
  double DatumX = 0, DatumY = 0;
  // 5 centre, 6 bottom-left, 7 top-left, 8 top-right, 9 bottom-right of the enclosing square.
  int Datum = 5;
  double StepoverPercent = 0;
  double Clearance = 0, Rapid = 0, Depth = 0, Peck = 0;
  // The tool library's safety distance as typed; record 35 carries it so.
  std::string SafetyText = "0";
  bool Clockwise = false;
  bool Plunge = false;
  bool ArcsOnly = true;
  bool Geometry = false;
  int Colour = 6;
};

struct RectangularPocketInput {
  double XLength = 0, YLength = 0, CornerRadius = 0, Rotation = 0;
  // The texts as typed, which the description record of a tall pocket carries.
  std::string XText, YText, CornerText, RapidText, DepthText, PeckText, StepoverText;
  double DatumX = 0, DatumY = 0;
  // 0 centre, 1 bottom-left, 2 top-left, 3 top-right, 4 bottom-right corner.
  int Datum = 0;
  double StepoverPercent = 0;
  double Clearance = 0, Rapid = 0, Depth = 0, Peck = 0;
  std::string SafetyText = "0";
  bool Clockwise = false;
  bool Plunge = false;
  // "Machine from pocket centre": a wide pocket enters at its centre on every pass.
  bool CentreMode = false;
  bool Geometry = false;
  int Colour = 6;
};

// A refusal: the message, its title and whether it is an error (else information).
struct PocketRefusal {
  std::string Text;
  std::string Title;
  bool Error = false;
  bool operator==(const PocketRefusal&) const = default;
};

struct PocketTexts {
  static constexpr std::string_view kTitle = "Marvane V5";
  static constexpr std::string_view kPocketRadius =
      "Pocket Radius Must be greater than the Tool Radius";
  static constexpr std::string_view kCornerRadius =
      "Corner Radius Must be greater than the Tool Radius";
  static constexpr std::string_view kStepoverZero = "Step Over Must be greater than Zero";
  static constexpr std::string_view kStepoverLarge =
      "Step Over Must Not be greater than the Tool Diameter";
  static constexpr std::string_view kToolNumberZero = "Tool Number = 0";
  static constexpr std::string_view kEntryError = "Entry Error";
  static constexpr std::string_view kToolDiameter = "Tool Diameter Must be greater than Zero";
  static constexpr std::string_view kPocketSize =
      "Pocket Size Must be greater than the Tool Diameter";
  static constexpr std::string_view kCornerTooLarge =
      "Corner Radius Must Not be greater than half the Pocket Size";
};

// Whole counts as the pockets take them: the quotient rounded to the nearest whole number
// (halves to even), plus 1 when the quotient exceeds that.
int PocketCount(double quotient);

struct PocketOutcome {
  std::optional<PocketRefusal> Refusal;
  // The drawing records for "SHAPE.MVN"; none without Create and Include Geometry.
  std::vector<std::string> Shape;
  // The ring count and step, for the reader of the outcome.
  int Rings = 0;
  double RingStep = 0;
};

// Checks the values and, when they pass, writes the circular pocket through `writer` (its
// rotation is cleared). A failed write leaves the writer's file failed; the caller reports it.
PocketOutcome MakeCircularPocket(const CircularPocketInput& in, const PocketDialogTexts& dialog,
                                 const PocketToolPanel& panel, PocketRecordWriter& writer);

// Checks the values and, when they pass, writes the rectangular pocket through `writer`, turned
// about the datum by the rotation angle.
PocketOutcome MakeRectangularPocket(const RectangularPocketInput& in,
                                    const PocketDialogTexts& dialog, const PocketToolPanel& panel,
                                    PocketRecordWriter& writer);

// A drawing record of "SHAPE.MVN": numbers in the signed form with a leading blank for values of
// 0 and more.
std::string ShapeNumber(double value);

}  // namespace marvane::tessmark
