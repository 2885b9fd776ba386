#pragma once
// Window places and sizes are stored, and dialog layouts given, in twips: 1/1440 inch, which the
// stored values take as 15 to a screen pixel (96 pixels to the inch).

namespace marvane::tessmark {

inline constexpr int kTwipsPerPixel = 15;

}  // namespace marvane::tessmark
