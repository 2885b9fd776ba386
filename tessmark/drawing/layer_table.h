#pragma once
// Layers, the colours of the drawing and the text style: what new elements receive, what
// rendering and picking read, and how these values are kept in the settings stores.

#include <array>
#include <cstdint>
#include <string>

#include "tessmark/drawing/element_record.h"
#include "tessmark/drawing/settings_access.h"

namespace marvane::tessmark {

// A 32-bit colour value: red + 256 * green + 65536 * blue; negative values are system colours.
using ColourValue = std::int32_t;

constexpr ColourValue Rgb(int red, int green, int blue) {
  return red + 256 * green + 65536 * blue;
}

// The 16-colour palette of ColourIndex 0..15.
inline constexpr std::array<ColourValue, 16> kPalette = {
    Rgb(0, 0, 0),       Rgb(0, 0, 128),   Rgb(0, 128, 0),   Rgb(0, 128, 128),
    Rgb(128, 0, 0),     Rgb(128, 0, 128), Rgb(128, 128, 0), Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(0, 0, 255),   Rgb(0, 255, 0),   Rgb(0, 255, 255),
    Rgb(255, 0, 0),     Rgb(255, 0, 255), Rgb(255, 255, 0), Rgb(255, 255, 255)};

// The palette colour of index; black for an index outside 0..15.
ColourValue PaletteColour(int index);

// Colours 16..23: the fixed cyan and the seven colours the user can change.
class SpecialColours {
 public:
  static constexpr int kFirst = ColourIndex::kFixedCyan;
  static constexpr int kLast = ColourIndex::kTaper;

  SpecialColours();  // every colour at its default

  // The value of code 16..23; black for any other code.
  ColourValue Value(int code) const;
  // Sets code 17..23; the fixed cyan (16) and other codes are left alone.
  void SetValue(int code, ColourValue value);

  // The settings key of code 17..23 in section "Colour" ("Chain", "Group", "Display", ...);
  // empty for other codes.
  static std::string KeyOf(int code);
  static ColourValue DefaultOf(int code);  // value when the key is absent
  static ColourValue BuiltInOf(int code);  // value when the stored value reads 0

  // Reads the seven keys of section "Colour". An absent key gives the default, a stored 0 the
  // built-in value; an empty or unreadable value keeps what was there. "Display" is stored as
  // the background colour plus 1.
  void Load(const SettingsReader& read);
  // Stores one of the seven colours under its key.
  void Save(int code, const SettingsWriter& write) const;

 private:
  std::array<ColourValue, kLast - kFirst + 1> values_{};
};

// Font, height and decimal places of texts and dimensions.
struct TextStyle {
  static constexpr double kDefaultTextHeight = 10;
  static constexpr int kDefaultDecimalPlaces = 3;

  std::string FontName = "Arial";
  double TextHeight = kDefaultTextHeight;              // "DimHeight"
  std::int16_t DecimalPlaces = kDefaultDecimalPlaces;  // "DimPlaces"

  // "DimHeight" and "DimPlaces" of the registry section "Options" (a missing value, one that is
  // not a number and 0 keep the default; the places are rounded), and "FontName" of the main INI
  // section "Options" (default "Arial").
  void Load(const SettingsReader& registry, const SettingsReader& main_ini);
  void SaveHeightAndPlaces(const SettingsWriter& registry) const;
};

// Layers 0..9 of the user and layer 10, which holds tool paths and construction candidates and
// is always drawn; with the layer and colour that new elements receive.
class LayerTable {
 public:
  static constexpr int kUserLayers = 10;
  static constexpr int kPathLayer = 10;
  static constexpr int kLayerCount = 11;
  static constexpr std::size_t kMaxNameLength = 16;  // what the layer window lets a user type

  // Start state: every layer visible, none used but layer 10, colours layer + 6, default names.
  explicit LayerTable(std::string layer_word = "Layer");

  // False for a layer outside 0..10. Asked for every element of every redraw.
  bool IsVisible(int layer) const {
    return layer >= 0 && layer < kLayerCount && visible_[static_cast<std::size_t>(layer)];
  }
  bool IsUsed(int layer) const;
  void SetVisible(int layer, bool visible);  // layer 10 stays visible
  void MarkUsed(int layer);                  // ignored outside 0..10

  std::int16_t LayerColour(int layer) const;  // 0 for a layer outside 0..9
  void SetLayerColour(int layer, std::int16_t colour);
  const std::string& LayerName(int layer) const;  // empty for a layer outside 0..9
  void SetLayerName(int layer, std::string name);
  std::string DefaultName(int layer) const;  // "Layer 3"

  // New drawing: layers 0..9 visible and unused; layer 10 keeps both marks.
  void ResetForNewDrawing();

  // The user's choice of layer and colour (what the layer window and the colour selector set)
  // and what new elements receive now. Importers, the toolpath writer and the backplot change the
  // current pair for their run and go back to the default pair afterwards.
  std::int16_t CurrentLayer = 0;
  std::int16_t CurrentColour = 6;
  std::int16_t DefaultLayer = 0;
  std::int16_t DefaultColour = 6;

  // Makes layer the current and default layer (0..9) and its colour the current and default
  // colour. Ignored outside 0..9.
  void SelectLayer(int layer);
  // Makes colour (0..15) the current and default colour and the colour of the current layer.
  void SelectColour(int colour);
  // Current layer and colour back to the default pair.
  void RestoreDefaults();

  // The layer window's AutoLayer box: 0 unticked, 1 ticked.
  int AutoLayer = 0;

  // Section "Layer": names, colours, "LayerOn" and "AutoLayer". The current and default layer
  // become "LayerOn" (0 when absent or not a layer 0..9), the current and default colour that
  // layer's colour.
  void Load(const SettingsReader& read);
  void SaveLayerOn(const SettingsWriter& write) const;
  void SaveName(int layer, const SettingsWriter& write) const;
  void SaveAllNames(const SettingsWriter& write) const;
  void SaveLayerColour(int layer, const SettingsWriter& write) const;
  void SaveAutoLayer(const SettingsWriter& write) const;
  // "Pen" of section "Colour": the current colour; written, never read back.
  void SavePen(const SettingsWriter& write) const;

 private:
  std::string layer_word_;
  std::array<bool, kLayerCount> visible_{};
  std::array<bool, kLayerCount> used_{};
  std::array<std::int16_t, kUserLayers> colour_{};
  std::array<std::string, kUserLayers> name_{};
};

}  // namespace marvane::tessmark
