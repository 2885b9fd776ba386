/*
 * Turns colour indexes into colour values. PlainColour maps one index; ResolveElementColour calls
 * it repeatedly, feeding the last result back as the fallback, until the colour differs from the
 * background or the index may not be moved.
 */
#include "tessmark/render/render_colours.h"

namespace marvane::tessmark {

ColourValue PickColour(int current_colour) {
  // The remainder keeps index 15 out: 18 gives palette entry 3. The addition is on the packed
  // number, so it can carry from one component into the next.
  return PaletteColour(current_colour % 15) + 104;
}

ColourValue PlainColour(int c, const ColourScene& scene, ColourValue fallback) {
  if (c == ColourIndex::kPick) return PickColour(scene.current_colour);
  if (c >= ColourIndex::kFixedCyan && c <= ColourIndex::kTaper)
    return scene.specials != nullptr ? scene.specials->Value(c) : kBlackColour;
  if (c >= ColourIndex::kBlackFrom) return kBlackColour;
  if (c >= 0 && c <= 15) return PaletteColour(c);
  return fallback;
}

ColourValue ResolveElementColour(std::int16_t& c, const ColourScene& scene) {
  const ColourValue background =
      scene.specials != nullptr ? scene.specials->Value(ColourIndex::kDisplay) : kWhiteColour;
  ColourValue colour = scene.last;
  // At most every code of the cycle 0..18 once: the palette colours differ, so one of them will.
  for (int tries = 0; tries < 24; ++tries) {
    // Tested inside the loop because a step from 14 can also arrive at 15.
    if (scene.thumbnail && c == 15) c = 0;
    colour = PlainColour(c, scene, colour);
    if (colour != background || scene.erasing || c >= ColourIndex::kSecondForm) break;
    c = static_cast<std::int16_t>(c + 1);
    if (c > ColourIndex::kGroup) c = 0;
  }
  if (scene.printing && c == 15) {
    c = 0;
    colour = kBlackColour;
  }
  return colour;
}

ColourValue DerivedPlateColour(ColourValue feed) {
  const int blue = feed / 65536;
  const int green = (feed - 65536 * blue) / 256;
  const int red = feed - 65536 * blue - 256 * green;
  auto lift = [](int component) {
    // Zero stays zero; 200 becomes 232; 224 would become 256, so 64 comes off again and leaves
    // 192.
    if (component == 0) return 0;
    component += 32;
    return component > 255 ? component - 64 : component;
  };
  return MakeRgb(lift(red), lift(green), lift(blue));
}

}  // namespace marvane::tessmark
