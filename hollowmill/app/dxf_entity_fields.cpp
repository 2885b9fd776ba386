/*
 * Packs the fields of an entity record that differ from their defaults into one run of bytes and
 * reads them back in place. DxfFieldBuilder gathers values in slots_, text_ and list_, marks their
 * places in set_, and Finish writes the entries in ascending place order. The readers walk those
 * entries from the front through EntryAt, which finds where the next one starts. An entry stores a
 * place index and no kind, so a block must be read with the same group list it was built with.
 */
#include "hollowmill/app/dxf_entity_fields.h"

#include <bit>
#include <cstring>

namespace marvane::hollowmill {
namespace {

constexpr std::size_t kSizeBytes = 4;

std::size_t LengthBytes(DxfPlaceKind kind) {
  return kind == DxfPlaceKind::kLongString ? 2 : 1;
}

std::size_t StringLimit(DxfPlaceKind kind) {
  return kind == DxfPlaceKind::kLongString ? 511 : 31;
}

bool IsString(DxfPlaceKind kind) {
  return kind == DxfPlaceKind::kShortString || kind == DxfPlaceKind::kLongString ||
         kind == DxfPlaceKind::kStringList;
}

// One entry of a block, read in place.
struct Entry {
  std::size_t place = 0;
  std::size_t value = 0;  // where the value begins
  std::size_t end = 0;    // where the next entry begins
};

// Needs `at` to be the start of an entry and `places` to cover the stored index, as neither is
// checked. A three-character short string at offset 10 gives value 11 and end 11 + 1 + 3 = 15, the
// offset to pass in next.
Entry EntryAt(std::span<const std::byte> bytes, std::span<const DxfPlace> places, std::size_t at) {
  Entry entry;
  entry.place = std::to_integer<std::size_t>(bytes[at]);
  entry.value = at + 1;
  switch (places[entry.place].kind) {
    case DxfPlaceKind::kReal:
      entry.end = entry.value + 8;
      break;
    case DxfPlaceKind::kInteger:
      entry.end = entry.value + 4;
      break;
    case DxfPlaceKind::kLongString: {
      std::uint16_t length = 0;
      // Entries are packed without padding, so the length may lie at an odd address; memcpy reads
      // it whatever its alignment.
      std::memcpy(&length, bytes.data() + entry.value, sizeof length);
      entry.end = entry.value + 2 + length;
      break;
    }
    case DxfPlaceKind::kShortString:
    case DxfPlaceKind::kStringList:
      entry.end = entry.value + 1 + std::to_integer<std::size_t>(bytes[entry.value]);
      break;
    case DxfPlaceKind::kNone:
      entry.end = entry.value;
      break;
  }
  return entry;
}

DxfValue ValueOf(std::span<const std::byte> bytes, const DxfPlace& place, const Entry& entry) {
  const std::byte* value = bytes.data() + entry.value;
  switch (place.kind) {
    case DxfPlaceKind::kReal: {
      double real = 0;
      std::memcpy(&real, value, sizeof real);
      return real;
    }
    case DxfPlaceKind::kInteger: {
      std::int32_t integer = 0;
      std::memcpy(&integer, value, sizeof integer);
      return integer;
    }
    case DxfPlaceKind::kShortString:
    case DxfPlaceKind::kLongString:
    case DxfPlaceKind::kStringList: {
      const std::size_t skip = LengthBytes(place.kind);
      return std::string_view(reinterpret_cast<const char*>(value + skip),
                              entry.end - entry.value - skip);
    }
    case DxfPlaceKind::kNone:
      break;
  }
  return std::monostate{};
}

DxfValue DefaultOf(const DxfPlace& place) {
  switch (place.kind) {
    case DxfPlaceKind::kReal:
      return place.real_default;
    case DxfPlaceKind::kInteger:
      return place.integer_default;
    case DxfPlaceKind::kShortString:
    case DxfPlaceKind::kLongString:
      return std::string_view();
    case DxfPlaceKind::kStringList:
    case DxfPlaceKind::kNone:
      break;
  }
  return std::monostate{};
}

}  // namespace

std::span<const std::byte> DxfFieldBlock::Bytes() const {
  if (!block_) return {};
  std::uint32_t size = 0;
  std::memcpy(&size, block_.get(), kSizeBytes);
  return {block_.get() + kSizeBytes, size};
}

// Leaves the new bytes uninitialised, so the caller must fill all `size` of them. The previous
// block is freed, which ends any view into it.
std::byte* DxfFieldBlock::Allocate(std::size_t size) {
  if (size == 0) {
    block_.reset();
    return nullptr;
  }
  block_ = std::make_unique_for_overwrite<std::byte[]>(kSizeBytes + size);
  const auto stored = static_cast<std::uint32_t>(size);
  std::memcpy(block_.get(), &stored, kSizeBytes);
  return block_.get() + kSizeBytes;
}

void DxfFieldBlock::Assign(std::span<const std::byte> bytes) {
  // The bytes may lie in this very block: they are copied before it goes.
  std::unique_ptr<std::byte[]> old = std::move(block_);
  std::byte* out = Allocate(bytes.size());
  if (out != nullptr) std::memcpy(out, bytes.data(), bytes.size());
}

DxfValue DxfFieldValue(const DxfFieldBlock& block, std::span<const DxfPlace> places,
                       std::size_t place) {
  if (place >= places.size()) return std::monostate{};
  if (places[place].kind == DxfPlaceKind::kStringList) return std::monostate{};
  const std::span<const std::byte> bytes = block.Bytes();
  // Entries lie in the order of their places: the walk stops at the first one beyond.
  for (std::size_t at = 0; at < bytes.size();) {
    const Entry entry = EntryAt(bytes, places, at);
    if (entry.place == place) return ValueOf(bytes, places[place], entry);
    if (entry.place > place) break;
    at = entry.end;
  }
  return DefaultOf(places[place]);
}

std::vector<std::string_view> DxfFieldStringList(const DxfFieldBlock& block,
                                                 std::span<const DxfPlace> places,
                                                 std::size_t place) {
  std::vector<std::string_view> list;
  if (place >= places.size() || places[place].kind != DxfPlaceKind::kStringList) return list;
  const std::span<const std::byte> bytes = block.Bytes();
  // The values of a list are consecutive entries with the same place index, so the walk goes on
  // after a match and stops at a higher index.
  for (std::size_t at = 0; at < bytes.size();) {
    const Entry entry = EntryAt(bytes, places, at);
    if (entry.place > place) break;
    if (entry.place == place)
      list.push_back(std::get<std::string_view>(ValueOf(bytes, places[place], entry)));
    at = entry.end;
  }
  return list;
}

// A place needs a bit in the 64-bit set_ and an element of slots_, so places past the first 64 are
// dropped and the setters ignore them.
DxfFieldBuilder::DxfFieldBuilder(std::span<const DxfPlace> places)
    : places_(places.first(std::min(places.size(), kDxfMaxPlaces))) {}

// Replays the entries through the setters, which copy the text into text_. The builder then no
// longer depends on the block, and Finish may write to that same one.
DxfFieldBuilder::DxfFieldBuilder(std::span<const DxfPlace> places, const DxfFieldBlock& block)
    : DxfFieldBuilder(places) {
  const std::span<const std::byte> bytes = block.Bytes();
  for (std::size_t at = 0; at < bytes.size();) {
    const Entry entry = EntryAt(bytes, places_, at);
    const DxfValue value = ValueOf(bytes, places_[entry.place], entry);
    if (const auto* real = std::get_if<double>(&value)) {
      SetReal(entry.place, *real);
    } else if (const auto* integer = std::get_if<std::int32_t>(&value)) {
      SetInteger(entry.place, *integer);
    } else if (const auto* text = std::get_if<std::string_view>(&value)) {
      SetString(entry.place, *text);
    }
    at = entry.end;
  }
}

// A place out of range or of another kind is ignored without notice. Keeping the bits makes the
// later comparison exact: -0.0 differs from a default of 0.0 and gets an entry.
void DxfFieldBuilder::SetReal(std::size_t place, double value) {
  if (place >= places_.size() || places_[place].kind != DxfPlaceKind::kReal) return;
  set_ |= std::uint64_t{1} << place;
  slots_[place].bits = std::bit_cast<std::uint64_t>(value);
}

void DxfFieldBuilder::SetInteger(std::size_t place, std::int32_t value) {
  if (place >= places_.size() || places_[place].kind != DxfPlaceKind::kInteger) return;
  set_ |= std::uint64_t{1} << place;
  // Going through an unsigned 32-bit value leaves the upper half of the slot zero: -1 is kept as
  // 0xFFFFFFFF.
  slots_[place].bits = std::bit_cast<std::uint32_t>(value);
}

void DxfFieldBuilder::SetString(std::size_t place, std::string_view value) {
  if (place >= places_.size() || !IsString(places_[place].kind)) return;
  value = value.substr(0, StringLimit(places_[place].kind));
  const auto offset = static_cast<std::uint32_t>(text_.size());
  const auto length = static_cast<std::uint32_t>(value.size());
  text_.append(value);
  set_ |= std::uint64_t{1} << place;
  if (places_[place].kind == DxfPlaceKind::kStringList) {
    // list_ records no place index, so it counts on the group list having at most one string list
    // place.
    list_.emplace_back(offset, length);
    return;
  }
  slots_[place].offset = offset;
  slots_[place].length = length;
}

template <typename Put>
void DxfFieldBuilder::ForEachEntry(Put put) const {
  // Clearing the lowest set bit each round visits places in ascending order, which the early stop
  // in the readers relies on: 0b10100 gives place 2, then 4.
  for (std::uint64_t left = set_; left != 0; left &= left - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(left));
    const DxfPlace& place = places_[i];
    if (place.kind == DxfPlaceKind::kStringList) {
      for (const auto& [offset, length] : list_) {
        // SetString cut the value to 31 characters, so one byte holds its length. An empty list
        // value still gets an entry.
        const std::uint8_t size = static_cast<std::uint8_t>(length);
        put(i, &size, 1, std::string_view(text_).substr(offset, length));
      }
      continue;
    }
    const Slot& slot = slots_[i];
    switch (place.kind) {
      case DxfPlaceKind::kReal:
        // A value with the default's very bits reads back the same without an entry.
        if (slot.bits != std::bit_cast<std::uint64_t>(place.real_default)) {
          put(i, &slot.bits, 8, std::string_view());
        }
        break;
      case DxfPlaceKind::kInteger: {
        const auto value = static_cast<std::uint32_t>(slot.bits);
        if (value != std::bit_cast<std::uint32_t>(place.integer_default)) {
          put(i, &value, 4, std::string_view());
        }
        break;
      }
      case DxfPlaceKind::kShortString:
      case DxfPlaceKind::kLongString:
        if (slot.length != 0) {
          const std::uint16_t length = static_cast<std::uint16_t>(slot.length);
          // For a short string just the first byte of `length` is passed, the low one on a
          // little-endian machine.
          put(i, &length, LengthBytes(place.kind),
              std::string_view(text_).substr(slot.offset, slot.length));
        }
        break;
      case DxfPlaceKind::kStringList:
      case DxfPlaceKind::kNone:
        break;
    }
  }
}

void DxfFieldBuilder::Finish(DxfFieldBlock& block) const {
  // Measured first, so the block is allocated once at its size.
  std::size_t size = 0;
  // One byte for the place, then the value or length, then the text: a real takes 1 + 8 = 9, the
  // short string ABC 1 + 1 + 3 = 5.
  ForEachEntry([&size](std::size_t, const void*, std::size_t count, std::string_view text) {
    size += 1 + count + text.size();
  });
  std::byte* out = block.Allocate(size);
  ForEachEntry(
      [&out](std::size_t place, const void* value, std::size_t count, std::string_view text) {
        *out++ = static_cast<std::byte>(place);
        std::memcpy(out, value, count);
        out += count;
        // Numbers come with a default string_view whose data is null, which memcpy must not be
        // given even for zero bytes.
        if (!text.empty()) std::memcpy(out, text.data(), text.size());
        out += text.size();
      });
}

}  // namespace marvane::hollowmill
