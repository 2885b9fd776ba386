#pragma once
// Where the main window's drawing window, bottom buttons, strips and message row go for a client
// size and the side of the button bar. Sizes are in twips, as the window was designed; the window
// converts them to its own pixels.

#include <vector>

namespace marvane::tessmark {

struct LayoutRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const LayoutRect&) const = default;
};

struct MainLayoutInput {
  int WindowWidth = 0;  // the outer size, checked against the minimum
  int WindowHeight = 0;
  int InnerWidth = 0;  // the client area
  int InnerHeight = 0;
  bool BarLeft = true;
  bool MachiningButtonVisible = true;  // tbButton(10)
  int BarWidth = 1185;
  int MessageHeight = 285;
  int MessageTop = 435;  // the top of the message row inside the bottom panel
  int Button0Width = 585;
  int Button10Width = 585;
  int ShowWidth = 5640;      // tbShow
  int FunctionWidth = 4860;  // tbFunction
  int MouseBoxWidth = 2145;
};

struct MainLayout {
  int WindowWidth = 0;  // raised to the minimum when below it
  int WindowHeight = 0;
  LayoutRect DrawWindow;
  bool BarDockedLeft = true;
  int Button0Left = 0;
  int Button10Left = 0;
  int ShowLeft = 0;
  int FunctionLeft = 0;
  // The machining strip no longer fits: it is closed.
  bool ResetToolBarPanels = false;
  LayoutRect MessageBox;
  LayoutRect MouseBox;
};

inline constexpr int kMinimumWindowWidth = 2520;
inline constexpr int kMinimumHeightWithMachiningButton = 7035;
inline constexpr int kMinimumHeightWithoutMachiningButton = 7425;

MainLayout ArrangeMainWindow(const MainLayoutInput& in);

// The lefts of a strip's buttons packed against the end facing the two fixed bottom buttons: from
// 0 rightwards with the bar on the left, from the panel's right end leftwards with it on the right.
std::vector<int> PackStripButtons(const std::vector<int>& widths, int panel_width, bool bar_left);

// What a resize of the main window does.
class ResizeTracker {
 public:
  enum class Action { kNothing, kFocusDrawing, kArrangeAndRedraw };
  // Set by the load step while it applies the stored position and size.
  bool Suppressed = false;
  Action OnResize(bool minimised);

 private:
  bool minimised_ = false;
};

}  // namespace marvane::tessmark
