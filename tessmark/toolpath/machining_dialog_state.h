#pragma once
// What the toolpath engine reads of the active machining dialog: the index box and its angle, the
// thread-milling values and options, and the sloped first move. The dialogs fill one of these
// before they call the driver; the engine never reads a widget. Texts are kept as typed and
// evaluated by the engine when it writes them.

#include <string>

namespace marvane::tessmark {

struct MachiningDialogState {
  // chkIndex ("Index"): write the index angle record; the writer clears it once written.
  bool IndexTicked = false;
  // txtData(5): the index angle in degrees.
  std::string IndexAngleText;
  // txtData(3) ("Thread Pitch").
  std::string ThreadPitchText;
  // txtData(8) ("Taper Angle").
  std::string TaperAngleText;
  // optComp(1) ("Internal"): an internal thread, else external.
  bool ThreadInternal = false;
  // optCorner(1) ("Clockwise"): the thread is cut clockwise, else anticlockwise.
  bool ThreadClockwise = false;
  // chkSlope ("Slope with first move"): a closed chain is plunged to the previous level and
  // ramps down along its first move.
  bool SlopeWithFirstMove = false;
};

}  // namespace marvane::tessmark
