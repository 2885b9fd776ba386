#pragma once
// The tool-type bar of the tool windows as the user arranged it: the order its buttons stand in
// and which of them are shown. The arrangement is kept as one text of the button numbers in
// their order, separated by commas, a hidden button's number with a "-" before it
// ("6,1,2,-3,4,5,7,8,9,10"). Reading a stored text takes what can be read of it: entries that are
// not a button of this bar, repeated or unreadable are dropped, and the buttons it does not name
// follow in their standard order, shown, so a damaged or older text never loses a button.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

struct ToolBarButton {
  int Number = 0;
  bool Shown = true;
  bool operator==(const ToolBarButton&) const = default;
};

class ToolBarLayout {
 public:
  // The standard bar: buttons 1 to `buttons`, in that order, all shown.
  explicit ToolBarLayout(int buttons);
  static ToolBarLayout FromText(std::string_view text, int buttons);
  std::string Text() const;

  const std::vector<ToolBarButton>& Buttons() const { return buttons_; }
  bool Shown(int number) const;
  void SetShown(int number, bool shown);
  // Moves the button at `index` one place towards the start (`step` -1) or the end (+1); false
  // when it stands at that end already or `index` is not a place of the bar.
  bool Move(std::size_t index, int step);
  bool operator==(const ToolBarLayout&) const = default;

 private:
  std::vector<ToolBarButton> buttons_;
};

}  // namespace marvane::tessmark
