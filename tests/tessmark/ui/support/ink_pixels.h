#pragma once
// How much a window test's drawing shows: the pixels of an image that differ from its top left
// one, which a drawing window leaves as background.

#include <QImage>

namespace marvane::tessmark::ui::testing {

inline int InkPixels(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) ++count;
  return count;
}

}  // namespace marvane::tessmark::ui::testing
