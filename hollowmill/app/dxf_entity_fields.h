#pragma once
// The fields of one DXF entity record, held compactly. A large drawing is read into one record per
// entity and per polyline vertex, and most of a record's fields keep their defaults (Z, thickness,
// extrusion, widths, flags), so a record keeps only the fields whose values differ from their
// defaults: one block of bytes holding, for each such field in the order of its type's group list,
// the index of its place and its value (a real in 8 bytes, an integer in 4, a string as its
// length and its bytes). A field that is not in the block has its default.
//
// A record is built by a DxfFieldBuilder, which takes values in any order (the last value of a
// place wins, a string list collects every value) and writes the block once at the end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace marvane::hollowmill {

// What a place of a group list holds, as the block stores it.
enum class DxfPlaceKind : std::uint8_t {
  kNone,         // no value: spare fields, the vertex and attribute lists
  kReal,         // 8 bytes
  kInteger,      // 4 bytes
  kShortString,  // at most 31 characters
  kLongString,   // at most 511 characters (groups 1 and 1004)
  kStringList,   // every value of its group, each at most 31 characters
};

// One place of a type's group list, with its default.
struct DxfPlace {
  int code = 0;  // 0 for the places that hold no group value
  DxfPlaceKind kind = DxfPlaceKind::kNone;
  double real_default = 0.0;
  std::int32_t integer_default = 0;
};

// The value of a field as a record holds it; a string is seen in place and stays valid while the
// record is unchanged. None for a place that holds no value.
using DxfValue = std::variant<std::monostate, std::string_view, double, std::int32_t>;

// The most places a group list has.
inline constexpr std::size_t kDxfMaxPlaces = 64;

// The bytes of a record's fields; empty while every field has its default.
class DxfFieldBlock {
 public:
  DxfFieldBlock() = default;
  DxfFieldBlock(const DxfFieldBlock& other) { Assign(other.Bytes()); }
  DxfFieldBlock& operator=(const DxfFieldBlock& other) {
    if (this != &other) Assign(other.Bytes());
    return *this;
  }
  DxfFieldBlock(DxfFieldBlock&&) noexcept = default;
  DxfFieldBlock& operator=(DxfFieldBlock&&) noexcept = default;

  std::span<const std::byte> Bytes() const;
  void Assign(std::span<const std::byte> bytes);

 private:
  friend class DxfFieldBuilder;
  // Room for that many bytes, to be filled; none for 0.
  std::byte* Allocate(std::size_t size);

  // The number of bytes (4 bytes), then the bytes; none while there are none.
  std::unique_ptr<std::byte[]> block_;
};

// The value of a place: the block's, or the place's default.
DxfValue DxfFieldValue(const DxfFieldBlock& block, std::span<const DxfPlace> places,
                       std::size_t place);
// Every value of a string list place, in the order read.
std::vector<std::string_view> DxfFieldStringList(const DxfFieldBlock& block,
                                                 std::span<const DxfPlace> places,
                                                 std::size_t place);

// Collects the values of one record. Strings are cut to their place's length.
class DxfFieldBuilder {
 public:
  // Begins a record of that group list, empty or holding the values of a block.
  explicit DxfFieldBuilder(std::span<const DxfPlace> places);
  DxfFieldBuilder(std::span<const DxfPlace> places, const DxfFieldBlock& block);

  void SetReal(std::size_t place, double value);
  void SetInteger(std::size_t place, std::int32_t value);
  // A string place takes the value; a string list place adds it.
  void SetString(std::size_t place, std::string_view value);

  // Writes the values that differ from their defaults into the block.
  void Finish(DxfFieldBlock& block) const;

 private:
  // The entries of the values that differ from their defaults, each handed to `put` as its
  // place, its value's bytes (or string length) and its string's bytes.
  template <typename Put>
  void ForEachEntry(Put put) const;

  // A slot is read only when its bit in set_ is on, so none is set up before it is written.
  struct Slot {
    std::uint64_t bits;    // a real's or an integer's bits
    std::uint32_t offset;  // a string's bytes in text_
    std::uint32_t length;
  };
  std::span<const DxfPlace> places_;
  std::uint64_t set_ = 0;  // one bit per place that holds a value
  std::array<Slot, kDxfMaxPlaces> slots_;
  std::string text_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> list_;  // the string list's values
};

}  // namespace marvane::hollowmill
