/*
 * Works out how large a tool picture is drawn, from its stored size, the tool's diameter, the view
 * scale and the display's aspect. ToolFrameFor looks the picture up with ToolPictureSource and
 * returns a frame of size 0 when nothing can be shown.
 */
#include "tessmark/toolpath/tool_pictures.h"

#include <cmath>

namespace marvane::tessmark {

std::optional<TwipSize> ToolPictureSource(int number) {
  if (number < 1 || number > kToolPictureCount) return std::nullopt;
  if (IsTopViewPicture(number)) return TwipSize{1500, 1500};
  if (number == 12) return TwipSize{1500, 6750};
  if (number == 13) return TwipSize{1500, 2250};
  return TwipSize{1500, 5250};
}

double ToolTipFactor(int number) {
  switch (number) {
    case 5:
    case 6:
      return 0.75;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
      return 0.875;
    case 12:
      return 1.125;
    case 13:
      return 0.375;
    default:
      return 0.0;
  }
}

double ToolPictureScale(double view_scale) {
  return view_scale > 25.4 ? view_scale / 25.4 : view_scale;
}

ToolFrame ToolFrameFor(int frame, int number, double diameter, double scale, double aspect,
                       int signed_tool) {
  ToolFrame f;
  const std::optional<TwipSize> source = ToolPictureSource(number);
  if (!source || diameter == 0 || !std::isfinite(diameter) || !std::isfinite(scale)) return f;
  // Times |D| / 100 rather than divided by 100 / |D|: the same size, without a sum like
  // 809.9999 for 810 cutting a whole twip off.
  const double d = std::abs(diameter) / 100.0;
  const double across = frame == 3 ? 1.0 : aspect;
  const double w = std::floor(source->Width * scale * across * d);
  const double h = std::floor(source->Height * scale * d);
  // A size no window takes is no picture.
  if (!(w >= 0 && h >= 0 && w < 1e8 && h < 1e8)) return f;
  // The range test above is also false for a NaN, so these casts get only values an int can hold.
  f.Width = static_cast<int>(w);
  f.Height = static_cast<int>(h);
  // A 1500 wide picture at diameter 50, scale 2 and aspect 1.25 gives frames 1 and 2 a width of
  // 1875; frame 3 stays at 1500 but paints across 1875.
  f.PaintWidth = frame == 3 ? static_cast<int>(std::floor(w * aspect)) : f.Width;
  f.UpsideDown = signed_tool < 0;
  return f;
}

}  // namespace marvane::tessmark
