#pragma once
// What the click steps hand to the value dialogs: the dialog's caption, the labels of its value
// boxes and the values it opens with, by the dialog mode a step chose.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace marvane::tessmark {

// Values the dialogs remember between openings and offer again as defaults.
struct RememberedValues {
  double Radius = 0;
  double OffsetDistance = 0;
  double PointsOnLineCount = 0;
  double FirstChamfer = 0;
  double SecondChamfer = 0;
  double HatchSpacing = 0;
  double HatchAngle = 0;
  double ChainOffsetDistance = 0;
  double ChainOffsetRepetitions = 0;
  double TextHeight = 0;
  double DefaultTextHeight = 0;
};

struct ValueDialogRequest {
  int Mode = 0;
  std::string Caption;
  std::string FirstLabel;
  std::string SecondLabel;
  // Nothing: the box keeps what the dialog holds from its last showing.
  std::optional<std::string> FirstValue;
  std::optional<std::string> SecondValue;
  bool SecondBoxEnabled = true;
  // The dialog opens with the focus in its value box (the command changed since the last one).
  bool FocusValueBox = false;
};

// What the two generic dialogs leave behind for the callers that read their fields after the
// modal showing returns (the plain modes 0, 8, 9, 10 and 11 and the two-value modes 0, 5, 9 and
// 10), and the values their OK handlers set for later steps.
struct ValueDialogAnswers {
  // The fields as the dialogs hold them when they close.
  std::string SingleText = "0";
  std::string FirstText = "0";
  std::string SecondText = "0";
  // Mode 11: the accepted value, and whether the dialog was cancelled (set before showing).
  double SingleInputValue = 0;
  bool SingleInputCancelled = false;
  // Two-value dialog: 1 after OK in mode 9, 2 after Cancel.
  std::int16_t DoubleInputResult = 0;
  // Mode 10: the rotation angle of the mouse transform, its running count and move flag.
  double RotationAngle = 90;
  int TransformCount = 0;
  bool TransformMoves = false;
  // Mode 12: the annotation's height and angle (degrees).
  double AnnotationHeight = 0;
  double AnnotationAngle = 0;
  // Mode 6 of the two-value dialog: the dimension text height and decimal places.
  double DimensionHeight = 0;
  int DimensionPlaces = 0;
};

// Defaults the step itself supplies (positions, the taper value, the annotation text).
struct DoubleValueDefaults {
  double First = 0;
  double Second = 0;
  std::string Text;
  // What the annotation's second box holds now; a ":" there keeps it as it is.
  std::string SecondBoxNow;
};

// The numbered texts.
using TextLookup = std::function<std::string(int number)>;

// A default as the dialogs show it: the formatted value without trailing zeros after the point
// and then without a trailing point; "0" when nothing is left.
std::string DialogDefaultText(double value, std::size_t axis_label_length = 1);

// The one-value dialog of modes 3 to 9; nothing for another mode.
std::optional<ValueDialogRequest> SingleValueRequest(const TextLookup& text, int mode,
                                                     const RememberedValues& remembered,
                                                     double step_default);
// The two-value dialog of modes 1, 2, 3, 4, 5, 7, 10 and 12; nothing for another mode.
std::optional<ValueDialogRequest> DoubleValueRequest(const TextLookup& text, int mode,
                                                     const RememberedValues& remembered,
                                                     const DoubleValueDefaults& step_defaults,
                                                     bool annotate_heights);

}  // namespace marvane::tessmark
