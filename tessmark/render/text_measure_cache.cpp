/*
 * Remembers text sizes in two layers: a map of texts for each surface and font, and a memo of
 * questions in the order they were asked. Find tries the memo's slot, then the map; after a miss
 * the caller measures and hands the size to Keep, which fills both.
 */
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
  Asked* slot = order_.Next();
  pending_ = false;
  if (slot != nullptr && slot->Is(surface, font, text)) {
    // A hit in the slot skips Lookup, so the entry is stamped here too; otherwise a busy font
    // could look least recently used and be dropped.
    fonts_[slot->entry].last_used = ++uses_;
    return slot->size;
  }
  if (const FontTexts* entry = Lookup(surface, font)) {
    if (const auto found = entry->sizes.find(text); found != entry->sizes.end()) {
      if (slot != nullptr)
        *slot = {surface, font, std::string(text), found->second,
                 static_cast<std::size_t>(entry - fonts_.data())};
      return found->second;
    }
  }
  // Keep must follow this miss before another Find, which would reset the mark.
  pending_ = slot != nullptr;
  return std::nullopt;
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
      // The slots hold this entry's index and old sizes, so they go with it.
      order_.Forget();
    }
    entry->surface = surface;
    entry->font = font;
    entry->last_used = ++uses_;
  }
  if (entry->sizes.size() >= kKeptTexts) {
    entry->sizes.clear();
    order_.Forget();
  }
  // False from insert_or_assign means that a size was replaced, which a slot may still hold.
  if (!entry->sizes.insert_or_assign(std::string(text), size).second) order_.Forget();
  Asked* slot = pending_ ? order_.Last() : nullptr;
  pending_ = false;
  if (slot != nullptr)
    *slot = {surface, font, std::string(text), size,
             static_cast<std::size_t>(entry - fonts_.data())};
}

}  // namespace marvane::tessmark
