#pragma once
// Hand roughing: the user draws a roughing path in the main drawing window. A circle of the
// tool's size follows the mouse; each left click adds a tool-path line from the last point to
// the click, unless the tool, swept along that move, would touch an element of a chain or group
// of the drawing; then the click is refused with a beep. "B" takes the last line back. A right
// click, Escape, or the end of the hand-rough command ends the drawing, and the new lines are
// joined into a chain, which is then machined like any contour.
//
// The drawing runs as a state machine fed by the drawing window's mouse (through the command
// engine, see hand_input.h) and key "B"; the window's grid, the snap to the nearest point, the
// chain and the dialog that follows are reached through hooks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/commands/command_state.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/geometry/hand_input.h"
#include "tessmark/render/drawing_surface.h"
#include "tessmark/render/view_state.h"
#include "tessmark/toolpath/chain_array.h"

namespace marvane::tessmark {

struct HandTexts {
  static constexpr int kHandError = 500;
  static constexpr int kFinishPrompt = 505;
  static constexpr int kToolTooLarge = 597;
  static constexpr int kChainError = 293;
  static constexpr int kTooManyElements = 599;
};

// The layer the hand-rough lines are drawn on.
inline constexpr std::int16_t kHandRoughLayer = 9;

// The grid of the hand-rough dialog: none, an ortho step, or a snap step (world units). A step
// of 0 keeps the drawing's own grid spacing.
enum class HandGridStyle { kNone, kOrtho, kSnap };
struct HandGrid {
  HandGridStyle Style = HandGridStyle::kNone;
  double Step = 10;
};

struct HandPoint {
  double X = 0, Y = 0;
  bool operator==(const HandPoint&) const = default;
};

// Whether the tool of radius r, moved from `from` to `to` (or only put down at `to` when there is
// no `from`), touches an obstacle: a line (D1..D6 its ends) or an anticlockwise arc (D1, D2
// centre, D4 radius, D5 and D6 its angles in degrees) of the drawing. The circle at `to` touches
// what lies within r of it, edge included; the swept band, the circle at `from` and everything
// between its two sides, touches what lies nearer than r to the move.
bool HandMoveHits(const std::vector<CurrentElement>& obstacles,
                  const std::optional<HandPoint>& from, HandPoint to, double r);

// A point snapped to the grid (Snap: to the nearest multiple of the step in X and Y) or, with
// Ortho and a move in progress, held on the line of the move's main direction when the other
// direction deviates less than one step.
HandPoint SnapHandPoint(HandPoint p, const HandGrid& grid, const std::optional<HandPoint>& from);

struct HandPathHooks {
  std::function<void()> Beep;
  std::function<void(const std::string& text, const std::string& title)> ShowInformation;
  std::function<void(const std::string& text)> ShowPrompt;
  // The drawing's grid spacing, read at the start and put back at the end.
  std::function<double()> GridSpacing;
  std::function<void(double spacing)> SetGridSpacing;
  // "&Window", "&Screen Centre" and "&Grid Spacing..." are off while the drawing runs.
  std::function<void(bool enabled)> EnableViewMenus;
  // The nearest point element or tool-path line end within the pick aperture of (x, y).
  std::function<std::optional<HandPoint>(double x, double y)> NearestPoint;
  // The view shows the drawing again (after a line was taken back).
  std::function<void()> Redraw;
  // Joins the lines first..last (store indexes) into a new chain; they run end to end.
  std::function<void(std::int32_t first, std::int32_t last)> MakeChain;
  // The drawing has ended (the hand-rough dialog comes back).
  std::function<void()> Finished;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("HandPathHooks")
        .Check("Beep", Beep)
        .Check("ShowInformation", ShowInformation)
        .Check("ShowPrompt", ShowPrompt)
        .Check("GridSpacing", GridSpacing)
        .Check("SetGridSpacing", SetGridSpacing)
        .Check("EnableViewMenus", EnableViewMenus)
        .Check("NearestPoint", NearestPoint)
        .Check("Redraw", Redraw)
        .Check("MakeChain", MakeChain)
        .Check("Finished", Finished)
        .Names();
  }
};
static_assert(sizeof(HandPathHooks) == HookStructSize(10), "list a new hook in UnsetHooks");

class HandPath : public HandInput {
 public:
  HandPath(DrawingDatabase& db, ViewState& view, CommandState& command)
      : db_(db), view_(view), command_(command) {}

  HandPathHooks Hooks;
  // The main drawing window's picture; the tool is drawn on it while it moves.
  DrawingSurface* Surface = nullptr;
  // The drawing window's height in pixels.
  std::function<int()> WindowHeight;
  // The chain array's capacity for the obstacles.
  int Capacity = ChainArray::kDefaultCapacity;
  // The drawing's current Z: the lines are drawn at it.
  double ZLevel = 0;

  // Starts the drawing for a tool of this diameter; false when the tool cannot be shown (it is
  // taller than the window: "Maximum display size for Tool exceeded").
  bool Start(double diameter, const HandGrid& grid);

  bool Running() const override { return running_; }
  void MouseMoved(double x, double y) override;
  void MousePressed(int button, double x, double y) override;
  // Key "B": the last line of this drawing goes, and the move goes back to its start.
  void TakeBackLine();
  // Ends the drawing: the lines become a chain.
  void Finish();
  // Ends the drawing once the hand-rough command is no longer in force (Escape, another
  // command). The window calls it after its key and menu handlers have run.
  void CheckCommand();

  // Read-outs for the window and its tests.
  std::optional<HandPoint> SegmentStart() const { return segment_start_; }
  int LinesAdded() const { return static_cast<int>(lines_.size()); }
  const std::vector<CurrentElement>& Obstacles() const { return obstacles_; }
  double ToolRadius() const { return radius_; }
  HandPoint ToWorld(double px, double py) const;

 private:
  int PixelRadius() const;
  bool ToolTooTall();
  void RefuseTool();
  void CollectObstacles();
  HandPoint Snapped(double px, double py) const;
  void DrawTool(bool erase);
  void AddLine(HandPoint to);

  DrawingDatabase& db_;
  ViewState& view_;
  CommandState& command_;
  bool running_ = false;
  double radius_ = 0;
  HandGrid grid_;
  double grid_aside_ = 0;
  std::vector<CurrentElement> obstacles_;
  std::optional<HandPoint> segment_start_;
  // The store indexes of the lines of this drawing, in order.
  std::vector<std::int32_t> lines_;
  // The mouse and what is drawn for it.
  HandPoint mouse_;
  bool tool_shown_ = false;
  HandPoint shown_at_;
  std::optional<HandPoint> shown_from_;
  std::int16_t layer_aside_ = 0;
};

}  // namespace marvane::tessmark
