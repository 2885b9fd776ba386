// Feeds arbitrary bytes to the reader of the tool-type bar's stored arrangement. Whatever the
// bytes, every button of the bar comes back exactly once, and the text written from the result
// reads back into the same arrangement.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tessmark/machining/tool_bar_layout.h"

namespace {

using marvane::tessmark::ToolBarButton;
using marvane::tessmark::ToolBarLayout;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int buttons : {9, 10}) {
    const ToolBarLayout layout = ToolBarLayout::FromText(text, buttons);
    std::vector<int> numbers;
    for (const ToolBarButton& button : layout.Buttons()) numbers.push_back(button.Number);
    std::sort(numbers.begin(), numbers.end());
    Require(static_cast<int>(numbers.size()) == buttons);
    for (int i = 0; i < buttons; ++i) Require(numbers[static_cast<std::size_t>(i)] == i + 1);
    Require(ToolBarLayout::FromText(layout.Text(), buttons) == layout);
  }
  return 0;
}
