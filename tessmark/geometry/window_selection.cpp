#include "tessmark/geometry/window_selection.h"

#include <cmath>
#include <numbers>

#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/dimension_geometry.h"

namespace marvane::tessmark {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kProgressEvery = 17;

struct Box {
  double X1, Y1, X2, Y2;
};

double ViewScaleOf(const ChainContext& context) {
  return context.Hooks.ViewScale ? context.Hooks.ViewScale() : 1.0;
}

bool Inside(const ChainContext& context, const Box& box, double x, double y, double z) {
  if (context.Hooks.ViewRotated && context.Hooks.RotateToView && context.Hooks.ViewRotated()) {
    context.Hooks.RotateToView(x, y, z);
  }
  return x > box.X1 && x < box.X2 && y > box.Y1 && y < box.Y2;
}

double ArcX(const CurrentElement& e, double angle) {
  const auto arc = ArcOf(e);
  return arc.cx + arc.r * std::cos(angle * kDegree);
}
double ArcY(const CurrentElement& e, double angle) {
  const auto arc = ArcOf(e);
  return arc.cy + arc.r * std::sin(angle * kDegree);
}

// Whether the loaded element joins the group the window collects.
bool Joins(ChainContext& context, const GroupWindowState& window, const Box& box) {
  CurrentElement& e = context.Db.Current;
  const bool any_kind = !window.GroupPointsOnly && !window.GroupLinesOnly &&
                        !window.GroupArcsOnly && !window.GroupLinesAndArcs;
  switch (e.Type) {
    case ElementType::kPoint: {
      if (window.GroupLinesOnly || window.GroupArcsOnly || window.GroupLinesAndArcs) return false;
      const auto point = PointOf(e);
      return Inside(context, box, point.x, point.y, point.z);
    }
    case ElementType::kLine:
    case ElementType::kPathLine:
    case ElementType::kHatchLine:
    case ElementType::kText: {
      if (window.GroupPointsOnly || window.GroupArcsOnly) return false;
      const bool annotation = e.Type == ElementType::kHatchLine || e.Type == ElementType::kText;
      if (annotation && (window.GroupLinesOnly || window.GroupLinesAndArcs)) return false;
      if (e.Type == ElementType::kText) {
        MeasureText(e, context.Hooks.MeasureText, ViewScaleOf(context));
      }
      return Inside(context, box, e.D[1], e.D[2], e.D[3]) &&
             Inside(context, box, e.D[4], e.D[5], e.D[6]);
    }
    case ElementType::kArc: {
      if (window.GroupPointsOnly || window.GroupLinesOnly) return false;
      const auto arc = ArcOf(e);
      const double middle = (arc.start + arc.end) / 2;
      return Inside(context, box, ArcX(e, arc.start), ArcY(e, arc.start), arc.z) &&
             Inside(context, box, ArcX(e, arc.end), ArcY(e, arc.end), arc.z) &&
             Inside(context, box, ArcX(e, middle), ArcY(e, middle), arc.z);
    }
    case ElementType::kDimension:
    case ElementType::kAngleDimension: {
      if (!any_kind) return false;
      DimensionGeometryOptions options;
      options.ViewScale = ViewScaleOf(context);
      options.DecimalPlaces = context.Db.Style.DecimalPlaces;
      CurrentElement laid_out = e;
      DimensionGeometry(laid_out, options);
      const bool second_form = e.Colour >= ColourIndex::kSecondForm;
      if (e.Type == ElementType::kAngleDimension && !second_form) {
        return Inside(context, box, ArcX(laid_out, laid_out.D[5]), ArcY(laid_out, laid_out.D[5]),
                      0) &&
               Inside(context, box, ArcX(laid_out, laid_out.D[6]), ArcY(laid_out, laid_out.D[6]),
                      0);
      }
      return Inside(context, box, laid_out.D[1], laid_out.D[2], laid_out.D[3]) &&
             Inside(context, box, laid_out.D[4], laid_out.D[5], laid_out.D[6]);
    }
    default:
      return false;
  }
}

bool PassesColour(const GroupWindowState& window, std::int16_t colour) {
  if (window.GroupColour == -1) return true;
  const bool same =
      colour == window.GroupColour || colour == window.GroupColour + ColourIndex::kSecondForm;
  return window.GroupNotColour ? !same : same;
}

}  // namespace

void GroupType(ChainContext& context, GroupWindowState& window) {
  if (context.Command.ChainStarted) EndChain(context);
  window.GroupWindowActive = true;
  window.GroupPointsOnly = window.GroupLinesOnly = window.GroupArcsOnly = window.GroupLinesAndArcs =
      false;
  window.GroupColour = -1;
  std::string& prompt = context.Command.PromptText;
  prompt += context.Text(ChainTexts::kGroupWord);
  switch (context.Command.nCommand) {
    case CommandCode::kGroupPoints:
      window.GroupPointsOnly = true;
      prompt += context.Text(ChainTexts::kOfPoints);
      break;
    case CommandCode::kGroupLines:
      window.GroupLinesOnly = true;
      prompt += context.Text(ChainTexts::kOfLines);
      break;
    case CommandCode::kGroupArcs:
      window.GroupArcsOnly = true;
      prompt += context.Text(ChainTexts::kOfArcs);
      break;
    case CommandCode::kGroupColour:
      window.GroupColour = context.Db.Layers.CurrentColour;
      prompt += context.Text(ChainTexts::kOfColour);
      break;
    case CommandCode::kGroupLinesAndArcs:
      window.GroupLinesAndArcs = true;
      prompt += context.Text(ChainTexts::kOfLinesAndArcs);
      break;
    default:
      break;
  }
  context.View->ShowPrompt(prompt);
  context.Command.nSelect = 1;
}

std::int32_t SelectGroup(ChainContext& context, GroupWindowState& window, WindowCorner first,
                         WindowCorner second) {
  DrawingDatabase& db = context.Db;
  ChainHooks& hooks = context.Hooks;
  std::int32_t members = 0;
  context.Guards.AbortFlag = false;
  NewChainSlot(context);
  const int slot = context.State.CurrentSlot;
  if (slot != 0) {
    const std::int32_t count = db.Store.Count;
    if (hooks.ShowProgress) hooks.ShowProgress(0, count - 10);
    const Box box{std::min(first.X, second.X), std::min(first.Y, second.Y),
                  std::max(first.X, second.X), std::max(first.Y, second.Y)};
    for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= count; ++i) {
      if (i % kProgressEvery == 0) {
        if (hooks.ProcessEventsOnce) hooks.ProcessEventsOnce();
        if (hooks.ShowProgress) hooks.ShowProgress(i - 10, count - 10);
      }
      if (context.Guards.AbortFlag) {
        if (hooks.HideProgress) hooks.HideProgress();
        context.Guards.AbortFlag = false;
        break;
      }
      db.LoadElem(i);
      if (db.Current.Type < 0) continue;
      if (!PassesColour(window, db.Current.Colour)) continue;
      if (!db.Layers.IsVisible(db.Current.Layer)) continue;
      const bool free = db.Current.Group == 0 ||
                        (db.Current.Type == ElementType::kHatchLine && db.Current.Group > 0);
      if (!free) continue;
      if (!Joins(context, window, box)) continue;
      db.LoadElem(i);
      db.Current.Group = static_cast<std::int16_t>(-slot);
      if (members == 0) {
        const CurrentElement& e = db.Current;
        const bool arc = e.Type == ElementType::kArc;
        // A group's start has no z.
        const ChainPoint held = context.SlotStart(slot);
        context.SetSlotStart(
            slot, {arc ? ArcX(e, e.D[5]) : e.D[1], arc ? ArcY(e, e.D[5]) : e.D[2], held.Z});
      }
      ++members;
      db.SaveElem(i);
      const bool second_form = (db.Current.Type == ElementType::kDimension ||
                                db.Current.Type == ElementType::kAngleDimension) &&
                               db.Current.Colour >= ColourIndex::kSecondForm;
      context.View->DrawElement(
          db.Current, static_cast<std::int16_t>(ColourIndex::kGroup +
                                                (second_form ? ColourIndex::kSecondForm : 0)));
    }
    db.Current.Group = 0;
    if (members > 0) {
      ++context.Command.GroupCount;
      if (hooks.EnableMenu) hooks.EnableMenu("mnuMWindowToFileChain", true);
    } else {
      // The slot goes back with its count, so that ChainCount still counts the slots in use.
      FreeChainSlot(context, slot);
      context.State.CurrentSlot = 0;
    }
  }
  window.GroupWindowActive = false;
  context.ShowPrompt("");
  context.Command.nSelect = 0;
  if (hooks.HideProgress) hooks.HideProgress();
  return members;
}

WindowReleaseResult EndWindowPick(ChainContext& context, GroupWindowState& window,
                                  const WindowRelease& release) {
  const double dx = std::round(release.DragX * 10) / 10;
  const double dy = std::round(release.DragY * 10) / 10;
  if (std::fabs(dx) < 2 || std::fabs(dy) < 2) return WindowReleaseResult::kKeepDragging;
  if (release.Button == 2) {
    window.GroupWindowActive = false;
    return WindowReleaseResult::kAbandoned;
  }
  if (window.GroupWindowActive) {
    SelectGroup(context, window, release.First, release.Second);
    return WindowReleaseResult::kGrouped;
  }
  return WindowReleaseResult::kZoom;
}

void ApplyGroupAttributes(ChainContext& context) {
  DrawingDatabase& db = context.Db;
  const std::int16_t target = db.Current.Group;
  const int command = context.Command.nCommand;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    if (context.Hooks.YieldEvents) context.Hooks.YieldEvents();
    db.LoadElem(i);
    if (db.Current.Type < 0 || db.Current.Group != target) continue;
    // A second-form dimension keeps its form: 1000 or more marks it, whatever its colour.
    const int form = db.Current.Colour >= ColourIndex::kSecondForm ? ColourIndex::kSecondForm : 0;
    if (command == CommandCode::kChangeColour) {
      db.Current.Colour = static_cast<std::int16_t>(db.Layers.CurrentColour + form);
    } else {
      db.Current.Layer = db.Layers.CurrentLayer;
      if (context.Hooks.ColourLayer) db.Current.Colour = db.Layers.CurrentColour;
    }
    if (command == CommandCode::kHatchToLines && db.Current.Type == ElementType::kHatchLine) {
      db.Current.Group = 0;
      db.Current.Type = ElementType::kLine;
      --db.Counters.HatchLines;
      ++db.Counters.Lines;
    }
    db.SaveElem(i);
    if (command == CommandCode::kChangeColour) {
      context.View->DrawElement(db.Current, db.Current.Colour);
    } else if (!db.Layers.IsVisible(db.Layers.CurrentLayer)) {
      context.View->EraseElement(db.Current);
    } else {
      context.View->HighlightElement(db.Current);
    }
  }
  if (db.Counters.HatchLines <= 0 && context.Hooks.EnableMenu) {
    context.Hooks.EnableMenu("mnuDHatchToLines", false);
  }
}

}  // namespace marvane::tessmark
