#include "tessmark/geometry/group_to_chain.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "tessmark/geometry/chain_end_index.h"
#include "tessmark/geometry/chaining.h"

namespace marvane::tessmark {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kYieldEvery = 17;

enum class RunEnd { kDone, kFinish, kRestart };

// The index the context lends to the follows while it lives; none with the plain scan.
class LentEndIndex {
 public:
  explicit LentEndIndex(ChainContext& context) : context_(context) {
    if (context.Search != ChainFollowSearch::kIndexed) return;
    index_ = std::make_unique<ChainEndIndex>(context.Db, context.Settings.ChainingTolerance);
    context.HeldEndIndex = index_.get();
  }
  ~LentEndIndex() { context_.HeldEndIndex = nullptr; }
  LentEndIndex(const LentEndIndex&) = delete;
  LentEndIndex& operator=(const LentEndIndex&) = delete;

 private:
  ChainContext& context_;
  std::unique_ptr<ChainEndIndex> index_;
};

// Counts over the store as a run of Group to Chain starts, so that a group's scan can step from
// member to member and still tell what lies between: whether any element there is on a hidden
// layer, whether any live element on a shown layer is there, and which such element comes last.
// Chaining changes group words only, so the counts hold for the whole run.
class StoreSummary {
 public:
  explicit StoreSummary(const DrawingDatabase& db) : db_(db), end_(db.Store.Count) {
    const std::int32_t first = ElementStore::kFirstDrawingIndex;
    const std::size_t size = static_cast<std::size_t>(std::max(0, end_ - first + 2));
    hidden_.assign(size, 0);
    live_.assign(size, 0);
    last_live_.assign(size, 0);
    for (std::int32_t j = first; j <= end_; ++j) {
      const std::size_t k = Slot(j);
      const bool shown = db.Layers.IsVisible(db.Store.LayerAt(j));
      const bool live = shown && db.Store.TypeAt(j) >= 0;
      hidden_[k] = hidden_[k - 1] + (shown ? 0 : 1);
      live_[k] = live_[k - 1] + (live ? 1 : 0);
      last_live_[k] = live ? j : last_live_[k - 1];
    }
  }
  // The elements from `from` to `to` as the scan meets them: any on a hidden layer, any live one
  // on a shown layer, and the last of those (0 when none).
  struct Stretch {
    bool hidden = false;
    bool live = false;
    std::int32_t last_live = 0;
  };
  Stretch Between(std::int32_t from, std::int32_t to) const {
    Stretch s;
    from = std::max(from, ElementStore::kFirstDrawingIndex);
    const std::int32_t counted = std::min(to, end_);
    if (from <= counted) {
      s.hidden = hidden_[Slot(counted)] != hidden_[Slot(from) - 1];
      s.live = live_[Slot(counted)] != live_[Slot(from) - 1];
      if (s.live) s.last_live = last_live_[Slot(counted)];
    }
    // Elements added after the counts were taken are looked at one by one.
    for (std::int32_t j = std::max(from, end_ + 1); j <= to; ++j) {
      if (!db_.Layers.IsVisible(db_.Store.LayerAt(j))) {
        s.hidden = true;
      } else if (db_.Store.TypeAt(j) >= 0) {
        s.live = true;
        s.last_live = j;
      }
    }
    return s;
  }

 private:
  static std::size_t Slot(std::int32_t j) {
    return static_cast<std::size_t>(j - ElementStore::kFirstDrawingIndex + 1);
  }
  const DrawingDatabase& db_;
  std::int32_t end_;
  std::vector<std::int32_t> hidden_;
  std::vector<std::int32_t> live_;
  std::vector<std::int32_t> last_live_;
};

class GroupRun {
 public:
  explicit GroupRun(ChainContext& context) : context_(context) {}
  RunEnd Run();
  bool HiddenMet() const { return hidden_; }

 private:
  bool Stopped() const {
    return context_.Command.BranchStop || context_.Guards.AbortFlag ||
           context_.Command.PickWaitEvent == 2;
  }
  bool IsMember(std::int32_t j, int group) const {
    const DrawingDatabase& db = context_.Db;
    const std::int16_t type = db.Store.TypeAt(j);
    return db.Store[j].Group == -group && type >= 0 && type <= 2 && db.Store.LayerAt(j) == layer_;
  }
  // The slot the next chain of a group will take.
  int NextChainSlot(int group) const {
    if (first_chain_ && group <= context_.MaxChains()) return group;
    for (int slot = 1; slot <= context_.MaxChains(); ++slot) {
      if (ChainSlotFree(context_, slot)) return slot;
    }
    return 0;
  }
  RunEnd AskStart(int group, std::int32_t member, std::int32_t& picked);
  RunEnd ChainGroup(int group, std::int32_t from, std::int32_t last, std::int32_t picked);
  void PickElementEnd(double rx, double ry);
  // What the scan does on passing elements that are not members of the group being chained.
  void PassOver(const StoreSummary::Stretch& stretch, bool by_layer);
  RunEnd ScanGroup(int group, const std::vector<std::int32_t>& members, const StoreSummary& store,
                   bool& left);

  ChainContext& context_;
  int layer_ = 0;
  bool first_chain_ = true;
  bool hidden_ = false;
};

void GroupRun::PickElementEnd(double rx, double ry) {
  CurrentElement& e = context_.Db.Current;
  ChainPickState& pick = context_.Pick;
  ChainState& state = context_.State;
  if (e.Type == ElementType::kPoint) {
    e.D[4] = e.D[1];
    e.D[5] = e.D[2];
    e.D[6] = e.D[3];
  }
  if (e.Type == ElementType::kArc) {
    pick.Pen = {e.D[1] + e.D[4] * std::cos(e.D[5] * kDegree),
                e.D[2] + e.D[4] * std::sin(e.D[5] * kDegree), e.D[3]};
    pick.ChainEnd = {e.D[1] + e.D[4] * std::cos(e.D[6] * kDegree),
                     e.D[2] + e.D[4] * std::sin(e.D[6] * kDegree), e.D[3]};
    state.ArcRadius = e.D[4];
    state.ArcStart = e.D[5];
    state.ArcEnd = e.D[6];
  } else {
    pick.Pen = {e.D[1], e.D[2], e.D[3]};
    pick.ChainEnd = {e.D[4], e.D[5], e.D[6]};
  }
  const double d1 = std::hypot(pick.Pen.X - rx, pick.Pen.Y - ry);
  const double d2 = std::hypot(pick.ChainEnd.X - rx, pick.ChainEnd.Y - ry);
  if (d1 > d2 && !state.BranchMode) {
    std::swap(pick.Pen, pick.ChainEnd);
    if (e.Type == ElementType::kArc) {
      state.ArcRadius = -state.ArcRadius;
      std::swap(state.ArcStart, state.ArcEnd);
    }
  }
}

RunEnd GroupRun::AskStart(int group, std::int32_t member, std::int32_t& picked) {
  DrawingDatabase& db = context_.Db;
  CommandState& command = context_.Command;
  db.LoadElem(member);
  const CurrentElement& e = db.Current;
  const bool arc = e.Type == ElementType::kArc;
  const double label_x = arc ? e.D[1] + e.D[4] * std::cos(e.D[5] * kDegree) : e.D[1];
  const double label_y = arc ? e.D[2] + e.D[4] * std::sin(e.D[5] * kDegree) : e.D[2];
  const std::string label = std::to_string(group);
  if (context_.Hooks.DrawLabel) context_.Hooks.DrawLabel(label, label_x, label_y, false);
  const int chain_number = NextChainSlot(group);
  context_.ShowPrompt(context_.Text(ChainTexts::kPickStartOnGroup) + std::to_string(group) +
                      context_.Text(ChainTexts::kForChain) + std::to_string(chain_number) + "]");
  command.Candidates = 1;
  picked = -1;
  while (picked == -1) {
    if (context_.Picks == nullptr) {
      command.PickWaitEvent = 2;
      break;
    }
    const ChainPickAnswer answer = context_.Picks->PickGroupStart(group, chain_number);
    if (answer.What == ChainPickAnswer::Kind::kCancel) {
      command.PickWaitEvent = 2;
      break;
    }
    if (answer.What == ChainPickAnswer::Kind::kStop) {
      command.BranchStop = true;
      break;
    }
    if (answer.What == ChainPickAnswer::Kind::kBranchModeSet) {
      context_.State.BranchMode = true;
      if (context_.Hooks.DrawLabel) context_.Hooks.DrawLabel(label, label_x, label_y, true);
      command.Candidates = 0;
      return RunEnd::kRestart;
    }
    const std::int32_t j = answer.Element;
    const bool fits = answer.What == ChainPickAnswer::Kind::kElement &&
                      j >= ElementStore::kFirstDrawingIndex && j <= db.Store.Count &&
                      db.Store[j].Group == -group && db.Layers.IsVisible(db.Store.LayerAt(j));
    if (!fits) {
      context_.View->ErrorBeep();
      continue;
    }
    picked = j;
    context_.Pick.PickPointX = answer.X;
    context_.Pick.PickPointY = answer.Y;
  }
  command.Candidates = 0;
  if (context_.Hooks.DrawLabel) context_.Hooks.DrawLabel(label, label_x, label_y, true);
  context_.ShowPrompt("");
  return RunEnd::kDone;
}

RunEnd GroupRun::ChainGroup(int group, std::int32_t from, std::int32_t last, std::int32_t picked) {
  DrawingDatabase& db = context_.Db;
  CommandState& command = context_.Command;
  ChainState& state = context_.State;
  double rx = context_.Pick.PickPointX;
  double ry = context_.Pick.PickPointY;
  command.PointChainOpen = false;
  for (;;) {
    state.GroupChaining = true;
    std::int32_t chosen = -1;
    double best = 0;
    std::int32_t first_member = -1;
    // No member lies beyond the group's last one: chaining makes no element a member.
    const std::int32_t end = std::min(last, db.Store.Count);
    for (std::int32_t j = from; j <= end; ++j) {
      if (j % kYieldEvery == 0 && context_.Hooks.ProcessEventsOnce) {
        context_.Hooks.ProcessEventsOnce();
      }
      if (Stopped()) return RunEnd::kFinish;
      if (!IsMember(j, group)) continue;
      if (first_member == -1) first_member = j;
      if (state.BranchMode) {
        chosen = j;
        break;
      }
      if (picked != -1) {
        chosen = picked;
        break;
      }
      db.LoadElem(j);
      PickElementEnd(rx, ry);
      const double distance =
          std::min(std::hypot(context_.Pick.Pen.X - rx, context_.Pick.Pen.Y - ry),
                   std::hypot(context_.Pick.ChainEnd.X - rx, context_.Pick.ChainEnd.Y - ry));
      if (chosen == -1 || distance <= best) {
        chosen = j;
        best = distance;
      }
    }
    picked = -1;
    if (chosen == -1) return RunEnd::kDone;
    // Chaining only takes members out of the group and never makes another element a member, so
    // the next look need not pass again over the elements before the first member met now.
    from = first_member;
    db.LoadElem(chosen);
    if (command.PointChainOpen && db.Current.Type != ElementType::kPoint) {
      command.PointChainOpen = false;
    }
    PickElementEnd(rx, ry);
    if (first_chain_) {
      // The group's own slot goes to its first chain; later chains take the lowest free slot,
      // never one that another group or chain still holds.
      FreeChainSlot(context_, group);
      first_chain_ = false;
    }
    if (command.ChainCount >= context_.MaxChains()) {
      context_.View->ShowMessage(context_.Text(ChainTexts::kMaximumExceeded),
                                 context_.Text(ChainTexts::kChainError), MessageIcon::kInformation);
      return RunEnd::kFinish;
    }
    context_.Pick.FoundElement = chosen;
    StartChain(context_);
    if (!state.BranchMode && command.PointChainOpen) {
      rx = context_.Pick.Pen.X;
      ry = context_.Pick.Pen.Y;
    }
    state.ResumeChain = true;
    if (!command.PointChainOpen) ChainFrom(context_, 0);
    state.ResumeChain = false;
    state.GroupChaining = false;
    if (state.BranchMode && !command.PointChainOpen && context_.Hooks.MeasureChainGrowth) {
      int growth = 0;
      const int slot = state.CurrentSlot;
      if (context_.Hooks.MeasureChainGrowth(slot, growth) && context_.Hooks.ReverseChainFile) {
        const bool odd = (db.Current.Layer + 1) % 2 == 1;
        if ((odd && growth < 0) || (!odd && growth > 0)) {
          context_.Hooks.ReverseChainFile(slot);
        }
      }
    }
    if (!state.BranchMode && !command.PointChainOpen) return RunEnd::kDone;
  }
}

void GroupRun::PassOver(const StoreSummary::Stretch& stretch, bool by_layer) {
  if (stretch.hidden) hidden_ = true;
  if (!stretch.live) return;
  if (!by_layer) layer_ = context_.Db.Store.LayerAt(stretch.last_live);
  context_.State.GroupChaining = false;
  if (context_.Command.ChainFileOpen) EndChain(context_);
  context_.State.GroupTag = 0;
}

RunEnd GroupRun::ScanGroup(int group, const std::vector<std::int32_t>& members,
                           const StoreSummary& store, bool& left) {
  DrawingDatabase& db = context_.Db;
  ChainState& state = context_.State;
  left = false;
  const bool by_layer = context_.Hooks.WindowPathByLayer != 0 && state.BranchMode;
  const std::int32_t last = members.empty() ? 0 : members.back();
  std::int32_t passed = ElementStore::kFirstDrawingIndex - 1;
  // The members as the run began, in the store's order; everything between two of them is passed
  // over at once. A member chained meanwhile is passed over where it stands.
  for (const std::int32_t j : members) {
    PassOver(store.Between(passed + 1, j - 1), by_layer);
    passed = j;
    const std::int16_t type = db.Store.TypeAt(j);
    if (!by_layer) layer_ = db.Store.LayerAt(j);
    const bool member = db.Store[j].Group == -group && db.Store.LayerAt(j) == layer_;
    if (!member) {
      PassOver({false, true, j}, by_layer);
      continue;
    }
    state.GroupTag = static_cast<std::int16_t>(-group);
    if (type > 2) continue;
    std::int32_t picked = -1;
    if (!state.BranchMode) {
      const RunEnd asked = AskStart(group, j, picked);
      if (asked != RunEnd::kDone) return asked;
    }
    if (Stopped()) return RunEnd::kFinish;
    const RunEnd chained = ChainGroup(group, j, last, picked);
    if (chained != RunEnd::kDone) return chained;
    state.GroupTag = static_cast<std::int16_t>(-group);
    first_chain_ = first_chain_ && state.BranchMode;
  }
  PassOver(store.Between(passed + 1, db.Store.Count), by_layer);
  for (const std::int32_t j : members) {
    if (IsMember(j, group)) left = true;
  }
  return RunEnd::kDone;
}

RunEnd GroupRun::Run() {
  ChainState& state = context_.State;
  DrawingDatabase& db = context_.Db;
  layer_ = 0;
  hidden_ = false;
  context_.Command.PickWaitEvent = 0;
  for (;;) {
    // Every group that has members, whatever its slot: a group in a slot above the chain count
    // is turned into chains too.
    // Each of them with its members on shown layers, in the store's order.
    std::map<int, std::vector<std::int32_t>> groups;
    for (std::int32_t j = ElementStore::kFirstDrawingIndex; j <= db.Store.Count; ++j) {
      const std::int16_t word = db.Store[j].Group;
      if (word < 0 && word >= -context_.MaxChains() && db.Store.TypeAt(j) >= 0) {
        std::vector<std::int32_t>& members = groups[-word];
        if (db.Layers.IsVisible(db.Store.LayerAt(j))) members.push_back(j);
      }
    }
    const StoreSummary store(db);
    for (const auto& [group, members] : groups) {
      first_chain_ = true;
      for (;;) {
        bool left = false;
        const RunEnd end = ScanGroup(group, members, store, left);
        if (end != RunEnd::kDone) return end;
        if (state.BranchMode || !left) break;
      }
    }
    if (context_.Hooks.WindowPathByLayer != 0 && state.BranchMode && layer_ <= 8) {
      ++layer_;
      continue;
    }
    return RunEnd::kDone;
  }
}

}  // namespace

void GroupToChain(ChainContext& context) {
  CommandState& command = context.Command;
  if (command.ChainCount == 0) return;
  command.BranchStop = false;
  if (command.ChainStarted) EndChain(context);
  RunEnd end = RunEnd::kRestart;
  bool hidden = false;
  {
    // Chaining the groups changes group words only, so one index of the element ends serves
    // every chain of the run instead of each follow indexing the whole drawing again.
    LentEndIndex lent(context);
    while (end == RunEnd::kRestart) {
      GroupRun run(context);
      end = run.Run();
      hidden = run.HiddenMet();
    }
  }
  if (!context.Guards.AbortFlag && !command.BranchStop && command.PickWaitEvent != 2 && !hidden) {
    if (context.Hooks.EnableChainMenus) context.Hooks.EnableChainMenus();
    if (context.Hooks.EnableMenu) context.Hooks.EnableMenu("mnuMWindowToFileChain", false);
    command.GroupCount = 0;
  }
  if (command.ChainFileOpen) EndChain(context);
}

}  // namespace marvane::tessmark
