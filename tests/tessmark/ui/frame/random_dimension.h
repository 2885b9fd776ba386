#pragma once
// Dimensions of every form for the drawing tests' random sheets: linear along x and y, a text
// point that fits no form, angles, radii and diameters, lengths along a line, some far larger
// than the sheet or far beyond it.

#include <cmath>
#include <cstdint>

#include "tessmark/drawing/element_record.h"
#include "tessmark/render/dimension_render.h"
#include "tests/tessmark/ui/frame/test_sequence.h"

namespace marvane::tessmark {

// A dimension of any form about a sheet of 2000 units, some far larger or far beyond it.
inline CurrentElement RandomDimension(TestSequence& random) {
  CurrentElement e;
  e.Type = ElementType::kDimension;
  e.Colour = static_cast<std::int16_t>(random.Pick(16));
  const double spread = random.Chance(0.1) ? 1e6 : 1000;
  const double x = random.Next(-spread, spread), y = random.Next(-spread, spread);
  const double size =
      std::exp(random.Next(std::log(0.01), std::log(random.Chance(0.1) ? 1e5 : 300)));
  const double side = random.Next(-3, 3) * size;
  switch (random.Pick(7)) {
    case 0:  // along x, text between the ends
      e.D = {
          0,        x, y, x + size, y + random.Next(-1, 1) * size, x + random.Next(0.1, 0.9) * size,
          y + side, 0, 0};
      break;
    case 1:  // along y
      e.D = {0,
             x,
             y,
             x + random.Next(-1, 1) * size,
             y + size,
             x + side,
             y + random.Next(0.1, 0.9) * size,
             0,
             0};
      break;
    case 2:  // a text point that fits no form
      e.D = {0, x, y, x + size, y + size, x - size, y - size, 0, 0};
      break;
    case 3:  // an angle
      e.D = {0, x, y, random.Next(-360, 360), random.Next(-360, 360), size, kAngularDimensionMark,
             0, 0};
      break;
    case 4:  // a radius or a diameter
      e.D = {0, x, y, 0, size * (random.Chance(0.5) ? -1 : 1), x + side, y + side / 2, 0, 0};
      e.Colour = static_cast<std::int16_t>(e.Colour + ColourIndex::kSecondForm);
      break;
    case 5:  // a length along a line
      e.Type = ElementType::kAngleDimension;
      e.D = {0, x, y, random.Next(0, 6), size, x + side, y - side, 0, 0};
      e.Colour = static_cast<std::int16_t>(e.Colour + ColourIndex::kSecondForm);
      break;
    default:  // an angle dimension element
      e.Type = ElementType::kAngleDimension;
      e.D = {0, x, y, random.Next(0, 90), random.Next(90, 400), size, kAngularDimensionMark, 0, 0};
      break;
  }
  return e;
}

}  // namespace marvane::tessmark
