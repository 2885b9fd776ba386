#pragma once
// Sizes of texts already measured, by surface and font. A redraw measures every dimension's text
// again although its value and font rarely change between redraws; asking a surface means
// selecting the font, measuring and selecting the previous font again, every time. A redraw asks
// in the order the one before it did, and finds most sizes in that order without a search.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessmark/render/drawing_surface.h"
#include "tessmark/render/pass_order_memo.h"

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
  void Clear() {
    fonts_.clear();
    order_.Forget();
  }
  // A redraw begins: its questions are compared with the last one's from the first on.
  void RestartOrder() { order_.Restart(); }
  // How many questions this redraw has asked in order.
  std::size_t OrderPlace() const { return order_.Place(); }
  // Passes over the places of `count` questions a redraw leaves unasked, where the last one asked
  // them, so that its later questions meet theirs.
  void SkipOrder(std::size_t count) {
    order_.Skip(count);
    pending_ = false;
  }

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
  // The sizes kept, in the order they were asked for, each with its whole question and the place
  // of its font's entry. The slots hold only what the entries hold: whatever drops or replaces a
  // size drops the slots.
  struct Asked {
    const DrawingSurface* surface = nullptr;
    FontSpec font;
    std::string text;
    TextSize size;
    std::size_t entry = 0;
    bool Is(const DrawingSurface* s, const FontSpec& f, std::string_view t) const {
      return surface == s && text == t && SameFont(font, f);
    }
  };
  PassOrderMemo<Asked> order_;
  // Find could not answer the question of the last slot: Keep fills it.
  bool pending_ = false;
};

}  // namespace marvane::tessmark
