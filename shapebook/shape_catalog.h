#pragma once
// The nine shape families and the 32 standard shapes the window offers: what each family button
// is called, which shapes its drop-down panel holds and in what order, and for each shape how many
// value rows it asks for and what those rows are called.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace marvane::shapebook {

// Family base (100 x family number) plus the button index; 0 means no shape is chosen.
using ShapeCode = std::int16_t;

inline constexpr int kFamilyCount = 9;
inline constexpr int kMaxValueRows = 7;
// Rows 0 and 1 of every shape hold the datum point.
inline constexpr int kDatumXEntry = 336;
inline constexpr int kDatumYEntry = 337;

// A caption is either an entry of the text table or, for the few texts that are not translated,
// a fixed text.
struct CaptionSource {
  int entry = 0;
  std::string_view fixed;
};

struct ShapeFamily {
  int index;                      // k: position of the family button, 0 to 8
  std::string_view button_array;  // the name of the family's shape buttons
  CaptionSource caption;
  int shape_count;
  std::array<int, 5> buttons_top_down;  // button index n of each panel place, top first
  int cells_per_shape;                  // preview cells per shape: the datum and each dimension
  int drop_height_twips;                // 600 per button + 105
};

struct ShapeDefinition {
  ShapeCode code;
  std::string_view description;
  int rows;                               // value rows, the two datum rows included
  std::array<CaptionSource, 5> captions;  // rows 2 onward
};

std::span<const ShapeFamily> ShapeFamilies();
const ShapeFamily& FamilyAt(int k);

std::span<const ShapeDefinition> ShapeDefinitions();
// Nothing for a code that names no shape.
const ShapeDefinition* FindShape(ShapeCode code);

constexpr int FamilyNumberOf(ShapeCode code) {
  return code / 100;
}
constexpr int ButtonIndexOf(ShapeCode code) {
  return code % 100;
}
constexpr ShapeCode ShapeCodeOf(int family_index, int button) {
  return static_cast<ShapeCode>(100 * (family_index + 1) + button);
}

// The caption source of value row `row` of `shape` (rows 0 and 1 are the datum rows).
CaptionSource RowCaptionSource(const ShapeDefinition& shape, int row);

// The preview cell shown while row `row` is being typed: the datum picture for rows 0 and 1, the
// dimension of that row otherwise, counted from the shape's first cell.
int PreviewCell(const ShapeDefinition& shape, int row);

// The row of shape 505 preset to a number of arcs, and that number.
inline constexpr ShapeCode kEllipseShape = 505;
inline constexpr int kEllipseArcsRow = 4;
inline constexpr std::string_view kEllipseArcsPreset = "24";

}  // namespace marvane::shapebook
