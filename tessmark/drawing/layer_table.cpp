/*
 * Keeps the drawing's colours, layers and text style in memory and moves them to and from the
 * settings through reader and writer callbacks. Loading goes through Read and then, for numbers,
 * ParseNumber or ParseWhole, so an absent key and an unreadable value stay distinguishable and
 * each loader picks its own fallback. One table of special colours drives their construction,
 * lookup, loading and saving. LayerTable holds a current and a default pair of layer and colour: a
 * selection sets both, and RestoreDefaults copies the default pair back. Changing a value never
 * stores it; the caller has to call the matching save method.
 */
#include "tessmark/drawing/layer_table.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/text_helpers.h"

namespace marvane::tessmark {

namespace {

constexpr std::string_view kColourSection = "Colour";
constexpr std::string_view kLayerSection = "Layer";
constexpr std::string_view kOptionsSection = "Options";

// The whole text read as a number; nothing when it is empty or holds anything else.
std::optional<double> ParseNumber(std::string_view text) {
  text = platform::TrimSpacesAndTabs(text);
  // std::from_chars takes a minus sign but no plus sign, so "+2.5" is readable only once the plus
  // is gone.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end pointer must reach the end of the text, otherwise "12abc" would pass as 12.
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  // from_chars also accepts "inf" and "nan", which no setting can use.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The number rounded half to even, when it fits a 32-bit integer.
std::optional<std::int32_t> ParseWhole(std::string_view text) {
  const auto value = ParseNumber(text);
  if (!value) return std::nullopt;
  const double rounded = std::nearbyint(*value);
  // Checked after rounding and before the cast, because casting a double outside the target's
  // range is undefined. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

std::optional<std::string> Read(const SettingsReader& read, std::string_view section,
                                std::string_view key) {
  // An unset reader looks the same as an absent key, so loading without a store falls back as if
  // nothing had been saved.
  if (!read) return std::nullopt;
  return read(section, key);
}

void Write(const SettingsWriter& write, std::string_view section, std::string_view key,
           std::string_view value) {
  if (write) write(section, key, value);
}

std::string IndexedKey(std::string_view base, int index) {
  return std::string(base) + std::to_string(index);
}

bool IsUserLayer(int layer) {
  return layer >= 0 && layer < LayerTable::kUserLayers;
}
bool IsPaletteColour(int colour) {
  return colour >= ColourIndex::kPaletteFirst && colour <= ColourIndex::kPaletteLast;
}

// Ties a colour code to its settings key and its two fallbacks: default_value applies when the key
// is absent, built_in when the stored number is 0.
struct SpecialColourEntry {
  int code;
  std::string_view key;
  ColourValue default_value;
  ColourValue built_in;
};

// Colours that can be changed; the background ("Display") is stored plus 1.
constexpr SpecialColourEntry kSpecialColourEntries[] = {
    {ColourIndex::kChain, "Chain", Rgb(255, 255, 0), Rgb(224, 224, 128)},
    {ColourIndex::kGroup, "Group", Rgb(255, 0, 255), Rgb(192, 32, 224)},
    {ColourIndex::kDisplay, "Display", Rgb(192, 192, 192), Rgb(192, 192, 192)},
    {ColourIndex::kRapid, "Rapid", Rgb(255, 0, 128), Rgb(96, 160, 224)},
    {ColourIndex::kFeed, "Feed", Rgb(0, 255, 255), Rgb(224, 96, 128)},
    {ColourIndex::kPlate, "Plate", Rgb(255, 128, 64), Rgb(128, 160, 128)},
    {ColourIndex::kTaper, "Taper", Rgb(255, 128, 192), Rgb(128, 96, 128)},
};

constexpr ColourValue kFixedCyanValue = Rgb(0, 192, 192);

// Null for a code without a settings key. The fixed cyan is one of these, which is how SetValue
// and Save come to leave it alone.
const SpecialColourEntry* EntryOf(int code) {
  for (const auto& entry : kSpecialColourEntries) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

}  // namespace

ColourValue PaletteColour(int index) {
  if (!IsPaletteColour(index)) return kPalette[0];
  return kPalette[static_cast<std::size_t>(index)];
}

SpecialColours::SpecialColours() {
  // Slot 0 belongs to kFirst, the fixed cyan. It has no table entry, so the loop below does not
  // reach it.
  values_[0] = kFixedCyanValue;
  for (const auto& entry : kSpecialColourEntries) {
    values_[static_cast<std::size_t>(entry.code - kFirst)] = entry.default_value;
  }
}

ColourValue SpecialColours::Value(int code) const {
  if (code < kFirst || code > kLast) return kPalette[0];
  return values_[static_cast<std::size_t>(code - kFirst)];
}

void SpecialColours::SetValue(int code, ColourValue value) {
  if (EntryOf(code) == nullptr) return;
  values_[static_cast<std::size_t>(code - kFirst)] = value;
}

std::string SpecialColours::KeyOf(int code) {
  const auto* entry = EntryOf(code);
  return entry ? std::string(entry->key) : std::string();
}

ColourValue SpecialColours::DefaultOf(int code) {
  if (code == ColourIndex::kFixedCyan) return kFixedCyanValue;
  const auto* entry = EntryOf(code);
  return entry ? entry->default_value : kPalette[0];
}

ColourValue SpecialColours::BuiltInOf(int code) {
  if (code == ColourIndex::kFixedCyan) return kFixedCyanValue;
  const auto* entry = EntryOf(code);
  return entry ? entry->built_in : kPalette[0];
}

void SpecialColours::Load(const SettingsReader& read) {
  for (const auto& entry : kSpecialColourEntries) {
    auto& value = values_[static_cast<std::size_t>(entry.code - kFirst)];
    const auto stored = Read(read, kColourSection, entry.key);
    if (!stored) {
      value = entry.default_value;
      continue;
    }
    const auto number = ParseWhole(*stored);
    if (!number) continue;  // empty or unreadable: keep what was there
    // Zero is tested before the "Display" offset is removed, since it selects the built-in colour.
    // The offset lets a black background survive: it is stored as 1 and read back as 0, while a
    // stored 0 still means built-in.
    if (*number == 0) {
      value = entry.built_in;
    } else if (entry.code == ColourIndex::kDisplay) {
      value = *number - 1;
    } else {
      value = *number;
    }
  }
}

void SpecialColours::Save(int code, const SettingsWriter& write) const {
  const auto* entry = EntryOf(code);
  if (entry == nullptr) return;
  // Held in 64 bits so that adding 1 to the largest 32-bit colour value cannot overflow.
  std::int64_t stored = Value(code);
  if (code == ColourIndex::kDisplay) stored += 1;
  Write(write, kColourSection, entry->key, std::to_string(stored));
}

void TextStyle::Load(const SettingsReader& registry, const SettingsReader& main_ini) {
  // Each value is first set to its default, so a failed read here gives the default and not the
  // value held before the call.
  TextHeight = kDefaultTextHeight;
  if (const auto stored = Read(registry, kOptionsSection, "DimHeight")) {
    const auto value = ParseNumber(*stored);
    if (value && *value != 0) TextHeight = *value;
  }
  DecimalPlaces = kDefaultDecimalPlaces;
  if (const auto stored = Read(registry, kOptionsSection, "DimPlaces")) {
    const auto value = ParseWhole(*stored);
    // Tested after rounding, so "0.4" counts as 0 and leaves 3 places. The range test keeps a
    // number such as 40000 from wrapping in the 16-bit field.
    if (value && *value != 0 && *value >= std::numeric_limits<std::int16_t>::min() &&
        *value <= std::numeric_limits<std::int16_t>::max()) {
      DecimalPlaces = static_cast<std::int16_t>(*value);
    }
  }
  FontName = "Arial";
  if (const auto stored = Read(main_ini, kOptionsSection, "FontName")) {
    if (!stored->empty()) FontName = *stored;
  }
}

void TextStyle::SaveHeightAndPlaces(const SettingsWriter& registry) const {
  char buffer[32];
  // Writes the shortest text that reads back as exactly the same double, at most 24 characters. No
  // terminating zero is added, so the length is passed on explicitly.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, TextHeight);
  Write(registry, kOptionsSection, "DimHeight", std::string_view(buffer, result.ptr - buffer));
  Write(registry, kOptionsSection, "DimPlaces", std::to_string(DecimalPlaces));
}

LayerTable::LayerTable(std::string layer_word) : layer_word_(std::move(layer_word)) {
  // Covers layer 10 too; since SetVisible accepts only user layers, that mark is never cleared.
  visible_.fill(true);
  used_.fill(false);
  used_[kPathLayer] = true;
  for (int layer = 0; layer < kUserLayers; ++layer) {
    // Layers 0 to 9 get colours 6 to 15, which ends exactly at the last palette entry.
    colour_[static_cast<std::size_t>(layer)] = static_cast<std::int16_t>(layer + 6);
    name_[static_cast<std::size_t>(layer)] = DefaultName(layer);
  }
  CurrentColour = DefaultColour = colour_[0];
}

bool LayerTable::IsUsed(int layer) const {
  return layer >= 0 && layer < kLayerCount && used_[static_cast<std::size_t>(layer)];
}

void LayerTable::SetVisible(int layer, bool visible) {
  if (IsUserLayer(layer)) visible_[static_cast<std::size_t>(layer)] = visible;
}

void LayerTable::MarkUsed(int layer) {
  if (layer >= 0 && layer < kLayerCount) used_[static_cast<std::size_t>(layer)] = true;
}

std::int16_t LayerTable::LayerColour(int layer) const {
  return IsUserLayer(layer) ? colour_[static_cast<std::size_t>(layer)] : std::int16_t{0};
}

void LayerTable::SetLayerColour(int layer, std::int16_t colour) {
  // Both tests matter: colour_ holds only palette indexes 0 to 15, and Load keeps to the same
  // rule.
  if (IsUserLayer(layer) && IsPaletteColour(colour)) {
    colour_[static_cast<std::size_t>(layer)] = colour;
  }
}

const std::string& LayerTable::LayerName(int layer) const {
  // The function returns a reference, so the empty name needs an object that outlives the call.
  static const std::string kNone;
  return IsUserLayer(layer) ? name_[static_cast<std::size_t>(layer)] : kNone;
}

void LayerTable::SetLayerName(int layer, std::string name) {
  if (IsUserLayer(layer)) name_[static_cast<std::size_t>(layer)] = std::move(name);
}

std::string LayerTable::DefaultName(int layer) const {
  return layer_word_ + " " + std::to_string(layer);
}

// Names, colours and the selected layer are kept from the previous drawing.
void LayerTable::ResetForNewDrawing() {
  for (int layer = 0; layer < kUserLayers; ++layer) {
    visible_[static_cast<std::size_t>(layer)] = true;
    used_[static_cast<std::size_t>(layer)] = false;
  }
}

void LayerTable::SelectLayer(int layer) {
  if (!IsUserLayer(layer)) return;
  CurrentLayer = DefaultLayer = static_cast<std::int16_t>(layer);
  CurrentColour = DefaultColour = LayerColour(layer);
}

void LayerTable::SelectColour(int colour) {
  if (!IsPaletteColour(colour)) return;
  CurrentColour = DefaultColour = static_cast<std::int16_t>(colour);
  // The colour goes to DefaultLayer, the user's own choice, even while an importer has
  // CurrentLayer set to another one.
  SetLayerColour(DefaultLayer, DefaultColour);
}

void LayerTable::RestoreDefaults() {
  CurrentLayer = DefaultLayer;
  CurrentColour = DefaultColour;
}

void LayerTable::Load(const SettingsReader& read) {
  for (int layer = 0; layer < kUserLayers; ++layer) {
    const auto index = static_cast<std::size_t>(layer);
    const auto name = Read(read, kLayerSection, IndexedKey("Name", layer));
    name_[index] = (name && !name->empty()) ? *name : DefaultName(layer);

    auto colour = static_cast<std::int16_t>(layer + 6);
    if (const auto stored = Read(read, kLayerSection, IndexedKey("Colour", layer))) {
      if (const auto number = ParseWhole(*stored)) {
        // An absent or unreadable colour leaves layer + 6, but a number outside the palette gives
        // the layer number itself: for layer 3, no key gives 9, "12" gives 12 and "20" gives 3.
        // The test runs on the 32-bit number, because 65542 cut to 16 bits would pass as 6.
        colour = IsPaletteColour(*number) ? static_cast<std::int16_t>(*number)
                                          : static_cast<std::int16_t>(layer);
      }
    }
    colour_[index] = colour;
  }

  int layer_on = 0;
  if (const auto stored = Read(read, kLayerSection, "LayerOn")) {
    const auto number = ParseWhole(*stored);
    if (number && IsUserLayer(*number)) layer_on = *number;
  }
  // Must follow the loop above, because SelectLayer copies the layer's colour from colour_ into
  // the current and default colour.
  SelectLayer(layer_on);

  if (const auto stored = Read(read, kLayerSection, "AutoLayer")) {
    // Any non-zero number counts as ticked; an absent or unreadable value keeps the present state.
    if (const auto number = ParseWhole(*stored)) AutoLayer = *number != 0 ? 1 : 0;
  }
}

void LayerTable::SaveLayerOn(const SettingsWriter& write) const {
  // The default layer is written, so a layer that an importer uses for its run does not become the
  // start layer of the next session.
  Write(write, kLayerSection, "LayerOn", std::to_string(DefaultLayer));
}

void LayerTable::SaveName(int layer, const SettingsWriter& write) const {
  if (!IsUserLayer(layer)) return;
  Write(write, kLayerSection, IndexedKey("Name", layer), LayerName(layer));
}

void LayerTable::SaveAllNames(const SettingsWriter& write) const {
  for (int layer = 0; layer < kUserLayers; ++layer) SaveName(layer, write);
}

void LayerTable::SaveLayerColour(int layer, const SettingsWriter& write) const {
  if (!IsUserLayer(layer)) return;
  Write(write, kLayerSection, IndexedKey("Colour", layer), std::to_string(LayerColour(layer)));
}

void LayerTable::SaveAutoLayer(const SettingsWriter& write) const {
  Write(write, kLayerSection, "AutoLayer", std::to_string(AutoLayer));
}

void LayerTable::SavePen(const SettingsWriter& write) const {
  Write(write, kColourSection, "Pen", std::to_string(DefaultColour));
}

}  // namespace marvane::tessmark
