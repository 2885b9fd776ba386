#include "tessmark/render/text_measure_cache.h"

#include <algorithm>

namespace marvane::tessmark {

TextMeasureCache::FontTexts* TextMeasureCache::Lookup(const DrawingSurface* surface,
                                                      const FontSpec& font) {
  for (FontTexts& entry : fonts_) {
    if (entry.surface != surface || !(entry.font == font)) continue;
    entry.last_used = ++uses_;
    return &entry;
  }
  return nullptr;
}

std::optional<TextSize> TextMeasureCache::Find(const DrawingSurface* surface, const FontSpec& font,
                                               std::string_view text) {
  const FontTexts* entry = Lookup(surface, font);
  if (entry == nullptr) return std::nullopt;
  const auto found = entry->sizes.find(text);
  if (found == entry->sizes.end()) return std::nullopt;
  return found->second;
}

void TextMeasureCache::Keep(const DrawingSurface* surface, const FontSpec& font,
                            std::string_view text, TextSize size) {
  FontTexts* entry = Lookup(surface, font);
  if (entry == nullptr) {
    if (fonts_.size() < kKeptFonts) {
      entry = &fonts_.emplace_back();
    } else {
      entry = &*std::min_element(
          fonts_.begin(), fonts_.end(),
          [](const FontTexts& a, const FontTexts& b) { return a.last_used < b.last_used; });
      entry->sizes.clear();
    }
    entry->surface = surface;
    entry->font = font;
    entry->last_used = ++uses_;
  }
  if (entry->sizes.size() >= kKeptTexts) entry->sizes.clear();
  entry->sizes.insert_or_assign(std::string(text), size);
}

}  // namespace marvane::tessmark
