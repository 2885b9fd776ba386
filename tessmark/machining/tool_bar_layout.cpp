/*
 * Turns a comma-separated text into an ordered list of numbered buttons with shown flags, and back
 * again. FromText keeps the entries it can read and then adds the buttons still missing, so its
 * result holds each number from 1 to the count once. SetShown and Move change that list in place,
 * and Text writes its current state.
 */
#include "tessmark/machining/tool_bar_layout.h"

#include <algorithm>
#include <charconv>

#include "platform/text_helpers.h"

namespace marvane::tessmark {

ToolBarLayout::ToolBarLayout(int buttons) {
  for (int i = 1; i <= buttons; ++i) buttons_.push_back({i, true});
}

ToolBarLayout ToolBarLayout::FromText(std::string_view text, int buttons) {
  ToolBarLayout layout(0);
  // Indexed by button number directly, hence the extra slot for the unused 0; a negative count is
  // treated as 0.
  std::vector<bool> placed(static_cast<std::size_t>(std::max(buttons, 0)) + 1, false);
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string_view entry = platform::TrimSpaces(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const bool hidden = !entry.empty() && entry.front() == '-';
    if (hidden) entry.remove_prefix(1);
    int number = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), number);
    // The whole entry must be digits: "3x" stops early and is dropped, while "--3" loses one sign,
    // reads as -3 and fails the range check below.
    if (error != std::errc() || end != entry.data() + entry.size() || entry.empty()) continue;
    if (number < 1 || number > buttons || placed[static_cast<std::size_t>(number)]) continue;
    placed[static_cast<std::size_t>(number)] = true;
    layout.buttons_.push_back({number, !hidden});
  }
  // With four buttons, "3,-1,3" gives 3, hidden 1, then 2 and 4, which Text writes as "3,-1,2,4".
  for (int i = 1; i <= buttons; ++i) {
    if (!placed[static_cast<std::size_t>(i)]) layout.buttons_.push_back({i, true});
  }
  return layout;
}

std::string ToolBarLayout::Text() const {
  std::string text;
  for (const ToolBarButton& button : buttons_) {
    if (!text.empty()) text += ',';
    if (!button.Shown) text += '-';
    text += std::to_string(button.Number);
  }
  return text;
}

bool ToolBarLayout::Shown(int number) const {
  const auto it = std::find_if(buttons_.begin(), buttons_.end(),
                               [number](const ToolBarButton& b) { return b.Number == number; });
  return it != buttons_.end() && it->Shown;
}

void ToolBarLayout::SetShown(int number, bool shown) {
  for (ToolBarButton& button : buttons_) {
    if (button.Number == number) button.Shown = shown;
  }
}

bool ToolBarLayout::Move(std::size_t index, int step) {
  if (index >= buttons_.size() || (step != -1 && step != 1)) return false;
  if (step < 0 && index == 0) return false;
  if (step > 0 && index + 1 == buttons_.size()) return false;
  const std::size_t other = step < 0 ? index - 1 : index + 1;
  std::swap(buttons_[index], buttons_[other]);
  return true;
}

}  // namespace marvane::tessmark
