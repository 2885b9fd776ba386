#include "shapebook/shape_catalog.h"

#include <algorithm>

namespace marvane::shapebook {
namespace {

constexpr CaptionSource E(int entry) {
  return CaptionSource{entry, {}};
}
constexpr CaptionSource F(std::string_view text) {
  return CaptionSource{0, text};
}

constexpr std::array<ShapeFamily, kFamilyCount> kFamilies{{
    {0, "Com_S", E(326), 4, {1, 2, 3, 4, 0}, 4, 2505},
    {1, "Com_N", E(321), 3, {2, 1, 3, 0, 0}, 6, 1905},
    {2, "Com_B", E(324), 3, {1, 2, 3, 0, 0}, 6, 1905},
    {3, "Com_D", E(325), 2, {1, 2, 0, 0, 0}, 5, 1305},
    {4, "Com_L", F(" Round Shapes / Doughnuts "), 5, {1, 2, 3, 4, 5}, 5, 3105},
    {5, "Com_C", E(319), 4, {1, 2, 3, 4, 0}, 5, 2505},
    {6, "Com_E", E(317), 4, {1, 2, 3, 4, 0}, 4, 2505},
    {7, "Com_A", F(" Various D-Shapes "), 4, {2, 1, 3, 4, 0}, 4, 2505},
    {8, "Com_P", E(323), 3, {1, 2, 3, 0, 0}, 4, 1905},
}};

constexpr CaptionSource kNone{};

const std::array<ShapeDefinition, 32> kShapes{{
    {101, "rectangle with rounded corners", 5, {E(366), E(367), E(107), kNone, kNone}},
    {102, "rectangle with chamfered corners", 5, {E(366), E(367), E(331), kNone, kNone}},
    {103, "rectangle with concave corner arcs", 5, {E(366), E(367), E(107), kNone, kNone}},
    {104,
     "rectangle with a relief notch at each corner",
     5,
     {E(366), E(367), E(356), kNone, kNone}},
    {201,
     "plate with a rectangular notch at the top right corner",
     7,
     {E(363), E(364), E(357), E(358), E(107)}},
    {202,
     "plate with a rectangular notch in the right side",
     7,
     {E(363), E(364), E(357), E(358), E(107)}},
    {203,
     "plate with a rectangular tab on the right side",
     7,
     {E(363), E(364), E(381), E(382), E(107)}},
    {301,
     "plate with a quarter-round notch at the top right corner",
     6,
     {E(363), E(364), E(355), E(107), kNone}},
    {302,
     "plate with a half-round notch in the right side",
     6,
     {E(363), E(364), E(355), E(107), kNone}},
    {303,
     "plate with quarter-round notches at both right corners",
     6,
     {E(363), E(364), E(355), E(107), kNone}},
    {401, "parallelogram on a horizontal base", 6, {E(363), E(364), E(345), E(107), kNone}},
    {402, "parallelogram with a vertical left side", 6, {E(363), E(364), E(345), E(107), kNone}},
    {501, "ring", 4, {E(360), E(347), kNone, kNone, kNone}},
    {502, "ring sector", 6, {E(360), E(347), E(377), E(341), kNone}},
    {503, "disc with a slot notch", 6, {E(365), E(356), E(354), E(107), kNone}},
    {504, "disc with a rectangular tab", 6, {E(365), E(380), E(379), E(107), kNone}},
    {505,
     "ellipse made of arcs",
     5,
     {F("X Dimension"), F("Y Dimension"), F("Number of Arcs"), kNone, kNone}},
    {601, "crescent whose end centres lie along +Y", 6, {E(330), E(361), E(348), E(338), kNone}},
    {602, "crescent whose end centres lie along +X", 6, {E(330), E(361), E(348), E(338), kNone}},
    {603, "crescent whose end centres lie along -Y", 6, {E(330), E(361), E(348), E(338), kNone}},
    {604, "crescent whose end centres lie along -X", 6, {E(330), E(361), E(348), E(338), kNone}},
    {701,
     "two circles joined by tangents, the small one towards +X",
     5,
     {E(330), E(351), E(368), kNone, kNone}},
    {702,
     "two circles joined by tangents, the small one towards -Y",
     5,
     {E(330), E(351), E(368), kNone, kNone}},
    {703,
     "two circles joined by tangents, the small one towards -X",
     5,
     {E(330), E(351), E(368), kNone, kNone}},
    {704,
     "two circles joined by tangents, the small one towards +Y",
     5,
     {E(330), E(351), E(368), kNone, kNone}},
    {801, "half circle on a base", 3, {E(362), kNone, kNone, kNone, kNone}},
    {802, "rectangle with a half-circle top", 4, {E(362), E(342), kNone, kNone, kNone}},
    {803, "plate with a circular top, one side sloping", 5, {E(362), E(342), E(333), kNone, kNone}},
    {804,
     "plate with a circular top, both sides sloping",
     5,
     {E(362), E(342), E(333), kNone, kNone}},
    {901,
     "regular polygon given by its internal diameter",
     5,
     {E(359), E(350), E(107), kNone, kNone}},
    {902,
     "regular polygon given by its external diameter",
     5,
     {E(359), E(340), E(107), kNone, kNone}},
    {903,
     "regular polygon given by its tip-to-tip diameter",
     5,
     {E(359), E(383), E(107), kNone, kNone}},
}};

}  // namespace

std::span<const ShapeFamily> ShapeFamilies() {
  return kFamilies;
}

const ShapeFamily& FamilyAt(int k) {
  return kFamilies.at(static_cast<std::size_t>(k));
}

std::span<const ShapeDefinition> ShapeDefinitions() {
  return kShapes;
}

const ShapeDefinition* FindShape(ShapeCode code) {
  const auto it = std::find_if(kShapes.begin(), kShapes.end(),
                               [code](const ShapeDefinition& s) { return s.code == code; });
  return it == kShapes.end() ? nullptr : &*it;
}

CaptionSource RowCaptionSource(const ShapeDefinition& shape, int row) {
  if (row == 0) return E(kDatumXEntry);
  if (row == 1) return E(kDatumYEntry);
  if (row < 2 || row >= shape.rows) return kNone;
  return shape.captions[static_cast<std::size_t>(row - 2)];
}

int PreviewCell(const ShapeDefinition& shape, int row) {
  const int family = FamilyNumberOf(shape.code) - 1;
  const int first = (ButtonIndexOf(shape.code) - 1) * FamilyAt(family).cells_per_shape;
  return row <= 1 ? first : first + row - 1;
}

}  // namespace marvane::shapebook
