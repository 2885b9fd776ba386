#pragma once
// From colour index to colour: the pick colour, the palette, the special colours, and the step
// that moves an element's colour off the background so that nothing is drawn invisibly.

#include <cstdint>

#include "tessmark/render/drawing_surface.h"
#include "tessmark/drawing/layer_table.h"

namespace marvane::tessmark {

// The pick colour: the palette colour of (current colour mod 15), plus 104 on its 32-bit value.
ColourValue PickColour(int current_colour);

// What colour resolution depends on besides the index.
struct ColourScene {
  const SpecialColours* specials = nullptr;
  int current_colour = 0;           // of the layer table, for the pick colour
  bool thumbnail = false;           // view 4: white becomes black
  bool erasing = false;             // no move off the background
  bool printing = false;            // white prints black
  ColourValue last = kBlackColour;  // what an index with no colour of its own gets
};

// The colour of an element drawn with index c. Outside an erase, a colour equal to the background
// moves c on by one (past 18 to 0) until it differs; the caller's index holds the final code.
// Codes of 1000 and more (a dimension's second form) are left as they are: the dimension draws
// them in its own colour and must keep its form.
ColourValue ResolveElementColour(std::int16_t& c, const ColourScene& scene);

// The colour of index c without any move off the background (dimensions, markers):
// 16..23 the special colours, 100 and above black, 0..15 the palette, -1 the pick colour, any
// other code `fallback`.
ColourValue PlainColour(int c, const ColourScene& scene, ColourValue fallback);

// The Plate colour derived from the Feed colour: each non-zero component raised by 32, or lowered
// by 32 where raising would pass 255.
ColourValue DerivedPlateColour(ColourValue feed);

}  // namespace marvane::tessmark
