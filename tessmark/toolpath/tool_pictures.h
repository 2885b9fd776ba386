#pragma once
// The sizes of the tool pictures the backplot shows at the tool position: fourteen pictures
// (five seen from above for the plan view, nine side views by tool type), each in three frames
// that the animation shows in turn. A picture 1500 twips wide stands for the tool's diameter;
// its size on screen follows the diameter and the view scale, and frames 1 and 2 are stretched
// across by the display's aspect factor while frame 3 keeps its width and paints its picture
// stretched instead. A reversed spindle (negative tool number) shows the picture upside down.

#include <optional>

#include "tessmark/drawing/screen_units.h"

namespace marvane::tessmark {

inline constexpr int kToolPictureCount = 14;

// The stored size of picture n in twips; none for numbers outside 1 to 14.
struct TwipSize {
  int Width = 0;
  int Height = 0;
};
std::optional<TwipSize> ToolPictureSource(int number);

// Pictures 1 to 4 and 14 show the tool from above.
constexpr bool IsTopViewPicture(int number) {
  return (number >= 1 && number <= 4) || number == 14;
}

// How far down the side-view picture the tool tip lies (0 for the top views).
double ToolTipFactor(int number);

// The picture scale: the view scale in pixels per unit, divided by 25.4 above 25.4.
double ToolPictureScale(double view_scale);

struct ToolFrame {
  int Width = 0;   // twips
  int Height = 0;  // twips
  // The width the picture is painted across (frame 3: the width times the aspect factor).
  int PaintWidth = 0;
  bool UpsideDown = false;
  int PixelWidth() const { return Width / kTwipsPerPixel; }
  int PixelHeight() const { return Height / kTwipsPerPixel; }
};

// Frame k (1 to 3) of picture n for a tool of diameter D at picture scale s. Nothing to show (a
// size of 0) for a missing picture or a diameter of 0.
ToolFrame ToolFrameFor(int frame, int number, double diameter, double scale, double aspect,
                       int signed_tool);

}  // namespace marvane::tessmark
