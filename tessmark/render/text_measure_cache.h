#pragma once
// Sizes of texts already measured, by surface and font. A redraw measures every dimension's text
// again although its value and font rarely change between redraws; asking a surface means
// selecting the font, measuring and selecting the previous font again, every time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessmark/render/drawing_surface.h"

namespace marvane::tessmark {

class TextMeasureCache {
 public:
  // Fonts kept; the least recently used is dropped for a new one.
  static constexpr std::size_t kKeptFonts = 8;
  // Texts kept for one font; beyond this the font's texts start afresh.
  static constexpr std::size_t kKeptTexts = 1 << 16;

  // The size kept for the text in the font on the surface, if any.
  std::optional<TextSize> Find(const DrawingSurface* surface, const FontSpec& font,
                               std::string_view text);
  void Keep(const DrawingSurface* surface, const FontSpec& font, std::string_view text,
            TextSize size);
  void Clear() { fonts_.clear(); }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  struct FontTexts {
    const DrawingSurface* surface = nullptr;
    FontSpec font;
    std::unordered_map<std::string, TextSize, TextHash, std::equal_to<>> sizes;
    std::uint64_t last_used = 0;
  };

  // The entry of the font on the surface, marked as used now; null when there is none.
  FontTexts* Lookup(const DrawingSurface* surface, const FontSpec& font);

  // Entries stay where they are: a dimension's horizontal and upright texts take turns.
  std::vector<FontTexts> fonts_;
  std::uint64_t uses_ = 0;
};

}  // namespace marvane::tessmark
