#pragma once
// One drawing element as the store keeps it, the work record every element passes through, and
// the codes they carry (element types, colour indexes, line styles).

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace marvane::tessmark {

// Element type codes. Negative codes mark elements that stay in the store but are no longer part
// of the drawing: -1 a free temporary slot, -(t + 10) a deleted element of type t, -2 an arc
// stored with radius 0, -t an element refused for a coordinate out of range.
struct ElementType {
  enum : std::int16_t {
    kPoint = 0,
    kLine = 1,
    kArc = 2,
    kPathLine = 3,
    kPathArc = 4,
    kDimension = 5,       // two points, or radius and diameter (second form)
    kAngleDimension = 6,  // angle, or length along a line (second form)
    kHatchLine = 7,
    kText = 8,
    kChainStart = 9,
    kSplinePoint = 10,

    kFreeSlot = -1,
    kZeroRadiusArc = -2,
    kDeletedPoint = -10,
    kDeletedLine = -11,
    kDeletedArc = -12,
    kDeletedText = -18,
  };
  // Offset that deleting adds before negating: a deleted element of type t has type -(t + 10).
  static constexpr std::int16_t kDeletedOffset = 10;
};

constexpr std::int16_t DeletedTypeOf(std::int16_t type) {
  return static_cast<std::int16_t>(-(type + ElementType::kDeletedOffset));
}

// Colour codes of elements and of the drawing routines.
struct ColourIndex {
  enum : std::int16_t {
    kPick = -1,         // palette colour of (current colour mod 15), lightened
    kPaletteFirst = 0,  // 0..15: the 16-colour palette
    kPaletteLast = 15,
    kFixedCyan = 16,  // RGB(0,192,192), no setting
    kChain = 17,
    kGroup = 18,
    kDisplay = 19,  // the background of the drawing surfaces
    kRapid = 20,
    kFeed = 21,
    kPlate = 22,         // also the circles of spline control points
    kTaper = 23,         // the element carries a taper value in its attribute
    kBlackFrom = 100,    // 100 and above: black
    kSecondForm = 1000,  // added to a dimension's colour: its second drawing form
  };
};

// Line style codes, kept in the attribute of non-text elements. Every value above kDotted reads
// as solid; values of kDotted or less are kept when the element is stored.
struct LineStyle {
  static constexpr double kSolid = 0;
  static constexpr double kDotted = -9999;
  static constexpr double kDashDot = -99999;
  static constexpr double kThick = -999999;
};

// A value that is either a number or a text: the text of a text element, the kind word of a
// spline control point, a line style code or a taper value.
class TaggedValue {
 public:
  TaggedValue() = default;
  TaggedValue(double number) : value_(number) {}  // NOLINT: numbers convert implicitly
  TaggedValue(int number) : value_(static_cast<double>(number)) {}  // NOLINT
  TaggedValue(std::string text) : value_(std::move(text)) {}        // NOLINT
  TaggedValue(const char* text) : value_(std::string(text)) {}      // NOLINT

  bool IsText() const { return std::holds_alternative<std::string>(value_); }
  // The number, or the leading number of the text (0 when it has none).
  double AsNumber() const;
  // The text, or the number written in its shortest exact form.
  std::string AsText() const;
  // AsText written into text, which keeps its room: loading elements does this for every text.
  void TextInto(std::string& text) const;
  // Takes other's value; a number over a number is a plain copy.
  void Assign(const TaggedValue& other) {
    const double* number = std::get_if<double>(&other.value_);
    double* own = std::get_if<double>(&value_);
    if (number != nullptr && own != nullptr)
      *own = *number;
    else
      value_ = other.value_;
  }
  void SetNumber(double number) {
    if (double* own = std::get_if<double>(&value_))
      *own = number;
    else
      value_ = number;
  }

  bool operator==(const TaggedValue&) const = default;

 private:
  std::variant<double, std::string> value_{0.0};
};

// One element of the store. TypeLayer packs the type and the layer: type * 512 + s * layer, s the
// sign of the type (+1 for type 0).
struct ElementRecord {
  std::int16_t TypeLayer = 0;
  std::int16_t Group = 0;
  std::int16_t Colour = 0;
  std::array<double, 7> D{};  // D[0] is never used
  TaggedValue Attribute;
  std::int16_t SplineParam = 0;
};

// D(6) of an angular dimension, which tells it from a length dimension.
inline constexpr double kAngularDimensionMark = 98765.56789;

inline constexpr int kTypeLayerFactor = 512;

// Type of a packed TypeLayer word: the quotient truncated toward zero.
constexpr std::int16_t TypeOfTypeLayer(std::int16_t type_layer) {
  return static_cast<std::int16_t>(type_layer / kTypeLayerFactor);
}
// Layer of a packed TypeLayer word: the absolute remainder.
constexpr std::int16_t LayerOfTypeLayer(std::int16_t type_layer) {
  const int rest = type_layer % kTypeLayerFactor;
  return static_cast<std::int16_t>(rest < 0 ? -rest : rest);
}
// The packed word, computed wide so that callers can see when it does not fit 16 bits.
constexpr std::int32_t PackTypeLayer(std::int32_t type, std::int32_t layer) {
  const std::int32_t magnitude = layer < 0 ? -layer : layer;
  return type * kTypeLayerFactor + (type < 0 ? -magnitude : magnitude);
}

// The work record: elements are read into it, changed there and written back.
struct CurrentElement {
  std::int16_t Type = 0;
  std::array<double, 9> D{};  // D[1]..D[6] are stored; D[7], D[8] are the callers' work values
  std::int16_t Layer = 0;
  std::int16_t Group = 0;
  std::int16_t Colour = 0;
  TaggedValue Attribute;
  std::string Text;
  std::int16_t SplineParam = 0;
  double TaperValue = 0;
};

// Types whose attribute holds a text (text elements, deleted texts, spline control points).
constexpr bool CarriesText(std::int16_t type) {
  return type == ElementType::kText || type == ElementType::kSplinePoint ||
         type == ElementType::kDeletedText;
}

// Named views of the six stored coordinates, for code that computes with them: a line is its two
// ends (x1 y1 z1, x2 y2 z2), an arc its centre, level, radius and start and end angle in degrees,
// a point its place. They are references into the record, so writing through a view writes the
// record. The drawing file and store formats keep D[] itself, since that is how they are laid out.
template <class Number>
struct LineViewOf {
  Number &x1, &y1, &z1, &x2, &y2, &z2;
};
template <class Number>
struct ArcViewOf {
  Number &cx, &cy, &z, &r, &start, &end;
};
template <class Number>
struct PointViewOf {
  Number &x, &y, &z;
};
using LineView = LineViewOf<double>;
using ArcView = ArcViewOf<double>;
using PointView = PointViewOf<double>;
using ConstLineView = LineViewOf<const double>;
using ConstArcView = ArcViewOf<const double>;
using ConstPointView = PointViewOf<const double>;

// Both records keep the coordinates in D[1] to D[6].
template <class Record>
concept HasElementCoordinates = requires(Record& e) { e.D[6]; };

template <HasElementCoordinates Record>
auto LineOf(Record& e) {
  using Number = std::remove_reference_t<decltype(e.D[1])>;
  return LineViewOf<Number>{e.D[1], e.D[2], e.D[3], e.D[4], e.D[5], e.D[6]};
}
template <HasElementCoordinates Record>
auto ArcOf(Record& e) {
  using Number = std::remove_reference_t<decltype(e.D[1])>;
  return ArcViewOf<Number>{e.D[1], e.D[2], e.D[3], e.D[4], e.D[5], e.D[6]};
}
template <HasElementCoordinates Record>
auto PointOf(Record& e) {
  using Number = std::remove_reference_t<decltype(e.D[1])>;
  return PointViewOf<Number>{e.D[1], e.D[2], e.D[3]};
}

// Where an element ends, as the drawing's current point: an arc at its end angle on its circle,
// a point where it stands, any other element at its second point.
std::array<double, 3> ElementEnd(const CurrentElement& element);

}  // namespace marvane::tessmark
