#pragma once
// The fixed statement texts the shape script is composed from, per family (1 to 9) and slot
// (0 to 6), with the error texts of their validity checks filled in from the text table.

#include <array>
#include <string>
#include <string_view>

#include "shapebook/shape_text_table.h"

namespace marvane::shapebook {

class ScriptFragments {
 public:
  static constexpr int kFamilies = 9;
  static constexpr int kSlots = 7;

  // The fragments with their error texts built from `texts`. Translated texts cannot change the
  // statements they are put into: double quotes, semicolons and line breaks are left out of them.
  static ScriptFragments Build(const ShapeTextTable& texts);

  // Empty for a family and slot that hold no fragment.
  const std::string& Get(int family, int slot) const;

 private:
  std::array<std::array<std::string, kSlots>, kFamilies + 1> fragments_;
};

// The error text of a check: a double quote, the prefix entry, the message and a double quote.
std::string ScriptErrorText(const ShapeTextTable& texts, std::string_view message);

// A translated text made safe to stand inside a quoted script text.
std::string ScriptSafeText(std::string_view text);

}  // namespace marvane::shapebook
