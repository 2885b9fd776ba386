#include "tessmark/geometry/chaining.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/file_io.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/geometry/chain_end_index.h"

namespace marvane::tessmark {

namespace {

constexpr int kChainMenuEntries = 7;
constexpr const char* kSlotMenus[kChainMenuEntries] = {
    "mnuMXformChain",  "mnuMMirrorChain",       "mnuMMove",     "mnuMUndoChain",
    "mnuMDeleteChain", "mnuMWindowToFileChain", "mnuMSwapZandY"};

void Call(const std::function<void()>& hook) {
  if (hook) hook();
}

std::int16_t SignOf(std::int16_t value) {
  return static_cast<std::int16_t>(value < 0 ? -1 : 1);
}

std::int16_t ChainWord(const ChainContext& context) {
  return static_cast<std::int16_t>(context.State.CurrentSlot * SignOf(context.State.ChainSign));
}

// The chain colour, or the group colour for a group word.
std::int16_t MemberColour(const ChainContext& context, std::int16_t word) {
  return word >= -context.MaxChains() && word <= -1 ? ColourIndex::kGroup : ColourIndex::kChain;
}

void SnapToStart(ChainContext& context) {
  ChainState& state = context.State;
  const double tolerance = context.ConstructionTolerance();
  if (std::fabs(state.RecordEnd.X - state.ChainStartX) < tolerance &&
      std::fabs(state.RecordEnd.Y - state.ChainStartY) < tolerance) {
    state.RecordEnd.X = state.ChainStartX;
    state.RecordEnd.Y = state.ChainStartY;
  }
}

// The square of the distance between two points.
double SquaredApart(double ax, double ay, double bx, double by) {
  return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

// An arc whose angles, to three decimals, are a whole turn apart.
bool IsFullCircle(const ElementStore& store, std::int32_t index) {
  if (index < ElementStore::kFirstDrawingIndex || index > store.Count) return false;
  if (store.TypeAt(index) != ElementType::kArc) return false;
  const auto& d = store[index].D;
  return std::round(std::fabs(d[6] - d[5]) * 1000.0) == 360000.0;
}

void WriteRecord(ChainContext& context, const std::string& line) {
  if (!context.File.IsOpen()) return;
  context.File.WriteLine(line);
}

}  // namespace

bool ChainSlotFree(const ChainContext& context, int slot) {
  return slot >= 1 && slot <= context.MaxChains() &&
         context.Slots.Field1(slot) == ChainSlotTable::kFreeMarker;
}

void NewChainSlot(ChainContext& context) {
  for (int slot = 1; slot <= context.MaxChains(); ++slot) {
    if (!ChainSlotFree(context, slot)) continue;
    context.SetSlotStart(slot, ChainPoint{});
    context.State.CurrentSlot = static_cast<std::int16_t>(slot);
    ++context.Command.ChainCount;
    if (context.Hooks.EnableMenu) {
      for (const char* entry : kSlotMenus) context.Hooks.EnableMenu(entry, true);
    }
    return;
  }
  context.State.CurrentSlot = 0;
}

void FreeChainSlot(ChainContext& context, int slot) {
  if (slot < 1 || slot > context.MaxChains() || ChainSlotFree(context, slot)) return;
  context.Slots.SetField1(slot, ChainSlotTable::kFreeMarker);
  if (context.Command.ChainCount > 0) --context.Command.ChainCount;
}

void WriteChainPoint(ChainContext& context) {
  const CurrentElement& element = context.Db.Current;
  ChainState& state = context.State;
  int kind = element.Type;
  if (kind >= 1 && kind <= 8) kind = ChainRecordKind::kLine;
  int colour = element.Colour <= 0 ? 0 : element.Colour;
  double z = state.RecordEnd.Z;
  if (element.Colour == ColourIndex::kTaper) {
    z = element.TaperValue;
    if (element.Type == ElementType::kPoint) colour = 0;
  }
  SnapToStart(context);
  WriteRecord(context, ChainPointRecord(kind, state.RecordEnd.X, state.RecordEnd.Y, z, colour,
                                        element.Layer));
}

void WriteChainArc(ChainContext& context) {
  const CurrentElement& element = context.Db.Current;
  ChainState& state = context.State;
  const double z = element.Colour == ColourIndex::kTaper ? element.TaperValue : element.D[3];
  SnapToStart(context);
  WriteRecord(context, ChainArcRecord(state.RecordEnd.X, state.RecordEnd.Y, element.D[1],
                                      element.D[2], z, state.ArcRadius, state.ArcStart,
                                      state.ArcEnd, element.Colour, element.Layer));
}

void EndChain(ChainContext& context) {
  context.Command.nSelect = 0;
  context.ShowPrompt("");
  if (context.Command.ChainFileOpen) {
    context.File.Close();
    context.Command.ChainFileOpen = false;
    context.Command.ChainStarted = false;
    // The finished chain file makes the commands that work on chains available.
    Call(context.Hooks.EnableChainMenus);
  }
}

void StartChain(ChainContext& context) {
  CommandState& command = context.Command;
  ChainState& state = context.State;
  ChainPickState& pick = context.Pick;
  DrawingDatabase& db = context.Db;

  command.ChainStarted = true;
  if (pick.FoundElement == -1) {
    command.ChainStarted = false;
    context.View->ErrorBeep();
    return;
  }
  if (pick.CtrlHeld && pick.AltHeld && context.Hooks.AllowCtrl && context.Hooks.AdjustChainStart) {
    context.Hooks.AdjustChainStart();
    if (pick.FoundElement == -1) {
      command.ChainStarted = false;
      return;
    }
  }
  if (state.ChainSign == 0) state.ChainSign = 1;
  command.Candidates = 0;
  if (!db.LoadElem(pick.FoundElement)) {
    command.ChainStarted = false;
    return;
  }

  if (db.Current.Group != 0 && !state.GroupChaining) {
    context.ShowPrompt(context.Text(db.Current.Group < 1 ? ChainTexts::kElementInGroup
                                                         : ChainTexts::kElementInChain));
    context.View->ErrorBeep();
    if (command.PointChainOpen) {
      context.View->WaitSeconds(0.7);
      context.ShowPrompt(context.Text(ChainTexts::kPickNextPoint));
    } else {
      db.Current.Group = 0;
      command.nSelect = 0;
      command.ChainStarted = false;
    }
    return;
  }

  if (command.PointChainOpen) {
    state.ChainFileName = state.PointChainFileName;
  } else {
    NewChainSlot(context);
    if (state.CurrentSlot == 0) {
      command.ChainStarted = false;
      context.View->ShowMessage(context.Text(ChainTexts::kMaximumExceeded),
                                context.Text(ChainTexts::kChainError), MessageIcon::kInformation);
      return;
    }
    state.ChainFileName = ChainTempFilePath(context.TempFolder, state.CurrentSlot);
    state.PointChainFileName = state.ChainFileName;
  }

  const std::int16_t word = ChainWord(context);
  db.Current.Group = word;
  context.View->DrawElement(db.Current, MemberColour(context, word));

  const bool is_point = db.Current.Type == ElementType::kPoint;
  if (!command.PointChainOpen) {
    context.SetSlotStart(state.CurrentSlot, pick.Pen);
    db.SaveElem(pick.FoundElement);
    if (is_point) pick.ChainEnd = pick.Pen;
    const int code = command.nCommand;
    if (code != CommandCode::kPointsOnPitchCircle && code != CommandCode::kCircleOnCorner) {
      context.View->DrawMarker(pick.Pen.X, pick.Pen.Y, ColourIndex::kChain);
      if (!is_point && state.GroupTag != 0) {
        context.View->DrawMarker(pick.ChainEnd.X, pick.ChainEnd.Y, ColourIndex::kFixedCyan);
      }
    }
    context.File.Close();
    bool writable = true;
    if (context.Hooks.CheckWritable) writable = context.Hooks.CheckWritable(state.ChainFileName);
    if (writable) context.File.Create(state.ChainFileName);
    command.ChainFileOpen = true;
  }

  state.StartElement = pick.FoundElement;

  if (command.PointChainOpen) {
    db.LoadElem(pick.FoundElement);
    db.Current.Group = word;
    db.SaveElem(pick.FoundElement);
    state.RecordEnd = pick.Pen;
    WriteChainPoint(context);
  } else {
    const std::int16_t colour =
        is_point ? static_cast<std::int16_t>(kPointChainMark) : db.Current.Colour;
    state.RecordEnd = context.SlotStart(state.CurrentSlot);
    db.Current.Type = ElementType::kChainStart;
    db.Current.Colour = colour;
    state.ChainStartX = state.RecordEnd.X;
    state.ChainStartY = state.RecordEnd.Y;
    WriteChainPoint(context);
    db.LoadElem(pick.FoundElement);
    if (db.Current.Type > 0) {
      state.RecordEnd = pick.ChainEnd;
      if (db.Current.Type == ElementType::kArc) {
        WriteChainArc(context);
      } else {
        WriteChainPoint(context);
      }
    }
    if (db.Current.Type == ElementType::kPoint && state.GroupChaining)
      command.PointChainOpen = true;
  }

  state.StartEnd = pick.ChainEnd;
  if (db.Current.Colour == ColourIndex::kFixedCyan) {
    context.View->DrawMarker(state.StartEnd.X, state.StartEnd.Y, ColourIndex::kFixedCyan);
  }
}

namespace {

enum class Direction : std::int16_t { kNone = 0, kForward = 1, kReversed = 2 };

struct Match {
  std::int32_t Element = 0;
  Direction Way = Direction::kNone;
};

// One follow: the scans over the drawing and the elements they take.
class Follow {
 public:
  Follow(ChainContext& context, int flag) : context_(context), flag_(flag) {}

  void Run();

 private:
  enum class ScanEnd { kDone, kClosed };

  // The group word an element counts with, or nothing when the follow passes it over.
  std::optional<std::int16_t> WordOf(std::int32_t j) const;
  bool Meets(double x, double y, double z) const { return MeetsAt(c_, x, y, z); }
  // The same for a chain ending at `at`.
  bool MeetsAt(const ChainPoint& at, double x, double y, double z) const {
    const double t = context_.Settings.ChainingTolerance;
    return std::fabs(x - at.X) < t && std::fabs(y - at.Y) < t && std::fabs(z - at.Z) < t;
  }
  // The first element meets the chain end at either of its ends, but the chain is closed only
  // where it started: at the first element's far end the chain has doubled back on itself (a
  // loop hung on the first element, a hair drawn out and back), and a reader taking that chain
  // as closed would cut a contour that is not there. Back at the start the chain closes in the
  // first scan that finds it there: after one element taken for a loop of two, at once for a
  // full circle. Going on instead would take a lead line leaving the start into the chain.
  bool ClosesOnFirst(std::int32_t j) {
    if (j != closing_ || scan_count_ < (first_is_circle_ ? 1 : 2)) return false;
    return first_is_circle_ || BackAtStart(c_);
  }
  // The chain, ending at `end`, is back at its start: it has been away from there, ends within the
  // tolerance of it, and no free element short enough to lie within the tolerance leads on from
  // `end` towards the start (the lines of a curve exported finer than the tolerance).
  // The element being taken, when the end is its far end, is not one that leads on.
  bool BackAtStart(const ChainPoint& end, std::int32_t taking = -1);
  bool NearStart(const ChainPoint& at) const {
    const double t = context_.Settings.ChainingTolerance;
    const ChainState& state = context_.State;
    return std::fabs(at.X - state.ChainStartX) < t && std::fabs(at.Y - state.ChainStartY) < t;
  }
  // A free element other than j meets the chain end `from` with one end and lies with its other
  // end nearer (x, y) than `from` is: (x, y) is reached through that element, not from the chain
  // end directly. Only elements shorter than twice the tolerance can do so.
  bool LeadsOnTowards(std::int32_t j, const ChainPoint& from, double x, double y);
  // An end within the tolerance of the chain end that lies nearer the start of the element taken
  // last belongs to that start: the element taken last is shorter than the tolerance (a chamfer
  // of a few microns), and an element there joins it behind, where the chain came from. Taking it
  // would turn the chain back against the direction it was picked in.
  bool JoinsBehind(double x, double y) const {
    const double bx = x - from_.X, by = y - from_.Y;
    const double ax = x - c_.X, ay = y - c_.Y;
    return bx * bx + by * by < ax * ax + ay * ay;
  }
  // Element j, followed the way given, runs back over the element taken last to where it started:
  // a copy lying on top of it, as drawings from elsewhere often hold. Such an element is taken
  // only when nothing else meets the chain end, so that a hair drawn out and back is still
  // followed round its tip, but a contour with a doubled side is not turned back on itself.
  bool Retraces(std::int32_t j, double far_x, double far_y) const;
  // Element j, followed the way given, runs over a candidate already offered by this scan to the
  // same far end: the two are one choice, and the copy is not offered again.
  bool RepeatsCandidate(std::int32_t j, double far_x, double far_y) const;
  // Element j, followed from the chain end to its far end, ends at (x, y) along the course of
  // element k: the same kind of element, and for arcs the same circle.
  bool Covers(std::int32_t j, double far_x, double far_y, std::int32_t k, double x, double y) const;
  // Tests one element against the chain end; true when the scan ends here.
  bool TestElement(std::int32_t j);
  void Scan();
  void ChooseBranch();
  void Take();
  void EndOnChainStart();
  void RedrawCandidates();
  void Finish();
  bool Cancelled() const { return context_.Command.PickWaitEvent == 2; }
  bool Aborted() const { return context_.Command.BranchStop || Cancelled(); }

  ChainContext& context_;
  int flag_;
  std::int32_t closing_ = -1;
  // The chain's first element is a full circle: the chain end is at its start from the outset.
  bool first_is_circle_ = false;
  std::int32_t target_ = -1;
  ChainPoint c_;
  // Where the element taken last started.
  ChainPoint from_;
  double rx_ = 0, ry_ = 0;
  std::int32_t scan_count_ = 0;
  bool second_pass_ = false;
  bool closed_ = false;
  bool aborted_ = false;
  std::int32_t scan_start_ = ElementStore::kFirstDrawingIndex;
  std::int32_t last_scan_start_ = ElementStore::kFirstDrawingIndex;
  std::int32_t candidates_ = 0;
  bool take_now_ = false;
  bool scan_closed_ = false;
  Match match_;
  // The element taken last (-1: none yet, the start element).
  std::int32_t last_taken_ = -1;
  // The retracing elements met by the scan, in the order met; taken only when nothing else is.
  std::vector<Match> retraces_;
  // The index this follow looks up in: the one the context lends, or its own.
  const ChainEndIndex* index_ = nullptr;
  std::unique_ptr<ChainEndIndex> own_index_;
  std::vector<std::int32_t> near_;
  std::vector<std::int32_t> leads_near_;
  // The chain end has been farther than the tolerance from the chain's start.
  bool left_start_ = false;
};

bool Follow::BackAtStart(const ChainPoint& end, std::int32_t taking) {
  if (closing_ < 0 || !left_start_ || !NearStart(end)) return false;
  const ChainState& state = context_.State;
  return !LeadsOnTowards(taking, end, state.ChainStartX, state.ChainStartY);
}

bool Follow::LeadsOnTowards(std::int32_t j, const ChainPoint& from, double x, double y) {
  const double reach = SquaredApart(x, y, from.X, from.Y);
  if (reach == 0) return false;
  const double t = context_.Settings.ChainingTolerance;
  const std::int32_t count = context_.Db.Store.Count;
  const auto leads = [&](std::int32_t k) {
    if (k == j || k == closing_) return false;
    const std::optional<std::int16_t> word = WordOf(k);
    if (!word || *word != 0) return false;
    const ElementEnds e = EndsOf(context_.Db.Store, k);
    const double s_to_c = SquaredApart(e.SX, e.SY, from.X, from.Y);
    const double e_to_c = SquaredApart(e.EX, e.EY, from.X, from.Y);
    // The end nearer the chain end is the one that meets it; the other leads on.
    const bool from_start = s_to_c <= e_to_c;
    const double mx = from_start ? e.SX : e.EX, my = from_start ? e.SY : e.EY;
    const double mz = from_start ? e.SZ : e.EZ;
    const double fx = from_start ? e.EX : e.SX, fy = from_start ? e.EY : e.SY;
    return MeetsAt(from, mx, my, mz) && SquaredApart(fx, fy, x, y) < reach;
  };
  if (index_) {
    index_->Near(from.X, from.Y, ElementStore::kFirstDrawingIndex, leads_near_);
    for (const std::int32_t k : leads_near_) {
      if (k <= count && leads(k)) return true;
    }
    return false;
  }
  for (std::int32_t k = ElementStore::kFirstDrawingIndex; k <= count; ++k) {
    const ElementEnds e = EndsOf(context_.Db.Store, k);
    if (!(std::fabs(e.EX - from.X) < t || std::fabs(e.SX - from.X) < t)) continue;
    if (leads(k)) return true;
  }
  return false;
}

std::optional<std::int16_t> Follow::WordOf(std::int32_t j) const {
  if (!FollowLooksAt(context_.Db, j)) return std::nullopt;
  const std::int16_t word = context_.Db.Store[j].Group;
  if (context_.State.GroupChaining) {
    if (word != context_.State.GroupTag) return std::nullopt;
    return std::int16_t{0};
  }
  return word;
}

bool Follow::Covers(std::int32_t j, double far_x, double far_y, std::int32_t k, double x,
                    double y) const {
  const ElementStore& store = context_.Db.Store;
  if (k < ElementStore::kFirstDrawingIndex || k > store.Count || k == j) return false;
  const double t = context_.Settings.ChainingTolerance;
  if (!(std::fabs(far_x - x) < t && std::fabs(far_y - y) < t)) return false;
  // A copy ends where the other ends, not nearer the chain end: of two lines shorter than the
  // tolerance one after the other, the second is no copy of the first.
  if (!(SquaredApart(far_x, far_y, x, y) < SquaredApart(far_x, far_y, c_.X, c_.Y))) return false;
  const std::int16_t type = store.TypeAt(j);
  if (type != store.TypeAt(k)) return false;
  if (type != ElementType::kArc) return true;
  // Two arcs between the same ends are the same arc only about the same centre.
  const auto& a = store[j].D;
  const auto& b = store[k].D;
  return std::fabs(a[1] - b[1]) < t && std::fabs(a[2] - b[2]) < t && std::fabs(a[4] - b[4]) < t;
}

bool Follow::Retraces(std::int32_t j, double far_x, double far_y) const {
  const std::int32_t last = last_taken_ >= 0 ? last_taken_ : context_.State.StartElement;
  if (Covers(j, far_x, far_y, last, from_.X, from_.Y)) return true;
  // A line lying along part of the line taken last, from its end back towards its start: the
  // overlap of two lines of one side drawn in pieces.
  const ElementStore& store = context_.Db.Store;
  if (last < ElementStore::kFirstDrawingIndex || last > store.Count || last == j) return false;
  const double dx = c_.X - from_.X, dy = c_.Y - from_.Y;
  const double fx = far_x - from_.X, fy = far_y - from_.Y;
  const double t = context_.Settings.ChainingTolerance;
  // Measured in units of the length: the far end lies within the tolerance of the line's course
  // and short of its end by more than the tolerance.
  const double squared = dx * dx + dy * dy;
  const double along = fx * dx + fy * dy;
  if (along >= squared || along <= -t * std::sqrt(squared)) return false;
  if (store.TypeAt(j) != ElementType::kLine || store.TypeAt(last) != ElementType::kLine) {
    return false;
  }
  const double length = std::sqrt(squared);
  if (length < t) return false;
  const double across = fx * dy - fy * dx;
  return along / length < length - t && std::fabs(across) < t * length;
}

bool Follow::RepeatsCandidate(std::int32_t j, double far_x, double far_y) const {
  const ChainState& state = context_.State;
  const std::int32_t listed = std::min<std::int32_t>(candidates_, 9);
  for (std::int32_t p = 1; p <= listed; ++p) {
    const std::int32_t k = state.CandidateIndex[static_cast<std::size_t>(p)];
    const auto k_way =
        static_cast<Direction>(state.CandidateDirection[static_cast<std::size_t>(p)]);
    const ElementEnds ends = EndsOf(context_.Db.Store, k);
    const double k_x = k_way == Direction::kReversed ? ends.SX : ends.EX;
    const double k_y = k_way == Direction::kReversed ? ends.SY : ends.EY;
    if (Covers(j, far_x, far_y, k, k_x, k_y)) return true;
  }
  return false;
}

bool Follow::TestElement(std::int32_t j) {
  std::optional<std::int16_t> word = WordOf(j);
  if (!word) return false;
  const ElementEnds ends = EndsOf(context_.Db.Store, j);
  const double t = context_.Settings.ChainingTolerance;
  if (!(std::fabs(ends.EX - c_.X) < t || std::fabs(ends.SX - c_.X) < t)) return false;
  ChainState& state = context_.State;
  const bool branch_mode = state.BranchMode;

  auto candidate = [&](Direction way, double meet_x, double meet_y, double mark_x, double mark_y) {
    // Reached through a shorter element that meets the chain end nearer: not a branch here.
    if (LeadsOnTowards(j, c_, meet_x, meet_y)) return false;
    if (context_.Db.Store[j].Colour == ColourIndex::kFixedCyan) {
      context_.View->DrawMarker(mark_x, mark_y, ColourIndex::kFixedCyan);
    }
    // The mark is drawn at the element's far end.
    if (Retraces(j, mark_x, mark_y)) {
      retraces_.push_back({j, way});
      return false;
    }
    if (!branch_mode && RepeatsCandidate(j, mark_x, mark_y)) return false;
    match_ = {j, way};
    if (branch_mode) {
      scan_start_ = j;
      take_now_ = true;
      return true;
    }
    ++candidates_;
    if (candidates_ >= 1 && candidates_ <= 9) {
      state.CandidateIndex[static_cast<std::size_t>(candidates_)] = j;
      state.CandidateDirection[static_cast<std::size_t>(candidates_)] =
          static_cast<std::int16_t>(way);
    }
    return false;
  };

  // An element shorter than the tolerance meets the chain end with both ends; it joins at the
  // nearer one. A full circle's ends are one point: it keeps the sense of the arcs before it.
  const bool start_nearer =
      SquaredApart(ends.SX, ends.SY, c_.X, c_.Y) < SquaredApart(ends.EX, ends.EY, c_.X, c_.Y);
  if (Meets(ends.EX, ends.EY, ends.EZ)) {
    if (ClosesOnFirst(j)) {
      scan_closed_ = true;
      return true;
    }
    const bool joins_forward =
        start_nearer && Meets(ends.SX, ends.SY, ends.SZ) && !IsFullCircle(context_.Db.Store, j);
    if (*word == 0 && !joins_forward && !JoinsBehind(ends.EX, ends.EY)) {
      // The end test marks the element, so that the start test does not count it twice.
      *word = ChainWord(context_);
      if (candidate(Direction::kReversed, ends.EX, ends.EY, ends.SX, ends.SY)) return true;
    }
  }
  if (Meets(ends.SX, ends.SY, ends.SZ)) {
    if (ClosesOnFirst(j)) {
      scan_closed_ = true;
      return true;
    }
    if (*word != 0 || JoinsBehind(ends.SX, ends.SY)) return false;
    if (candidate(Direction::kForward, ends.SX, ends.SY, ends.EX, ends.EY)) return true;
  }
  return false;
}

void Follow::Scan() {
  candidates_ = 0;
  context_.Command.Candidates = 0;
  take_now_ = false;
  scan_closed_ = false;
  match_ = {};
  retraces_.clear();
  ++scan_count_;
  const bool whole_drawing = scan_start_ == ElementStore::kFirstDrawingIndex;
  const std::int32_t count = context_.Db.Store.Count;
  // A scan that starts after the first element still closes the chain back at its start, before
  // an element further on leads it away from there.
  if (closing_ >= 0 && scan_start_ > closing_ && TestElement(closing_)) return;
  if (index_) {
    index_->Near(c_.X, c_.Y, scan_start_, near_);
    for (const std::int32_t j : near_) {
      if (j > count) break;
      if (TestElement(j)) break;
    }
  } else {
    for (std::int32_t j = scan_start_; j <= count; ++j) {
      if (Cancelled()) {
        aborted_ = true;
        return;
      }
      if (TestElement(j)) break;
    }
  }
  // A scan of part of the drawing may yet miss an element that leads on: the retracing elements
  // wait for a scan of the whole drawing.
  if (!scan_closed_ && !take_now_ && candidates_ == 0 && !retraces_.empty() &&
      (whole_drawing || !context_.State.BranchMode)) {
    for (const Match& retrace : retraces_) {
      match_ = retrace;
      if (context_.State.BranchMode) {
        scan_start_ = retrace.Element;
        take_now_ = true;
        break;
      }
      ++candidates_;
      if (candidates_ <= 9) {
        context_.State.CandidateIndex[static_cast<std::size_t>(candidates_)] = retrace.Element;
        context_.State.CandidateDirection[static_cast<std::size_t>(candidates_)] =
            static_cast<std::int16_t>(retrace.Way);
      }
    }
  }
  context_.Command.Candidates =
      static_cast<std::int16_t>(std::min<std::int32_t>(candidates_, 32767));
}

void Follow::RedrawCandidates() {
  DrawingDatabase& db = context_.Db;
  const std::int32_t shown = std::min<std::int32_t>(candidates_, 9);
  for (std::int32_t p = 1; p <= shown; ++p) {
    db.LoadElem(context_.State.CandidateIndex[static_cast<std::size_t>(p)]);
    context_.View->DrawElement(db.Current, db.Current.Colour);
  }
}

void Follow::ChooseBranch() {
  ChainState& state = context_.State;
  CommandState& command = context_.Command;
  DrawingDatabase& db = context_.Db;
  const std::int32_t shown = std::min<std::int32_t>(candidates_, 9);
  std::vector<std::int32_t> list;
  for (std::int32_t p = 1; p <= shown; ++p) {
    const std::int32_t j = state.CandidateIndex[static_cast<std::size_t>(p)];
    list.push_back(j);
    db.LoadElem(j);
    const bool feed_path = db.Current.Type == ElementType::kPathLine && db.Current.D[6] > 0;
    context_.View->DrawElement(db.Current, feed_path ? std::int16_t{ColourIndex::kFixedCyan}
                                                     : MemberColour(context_, db.Current.Group));
  }
  context_.ShowPrompt(context_.Text(ChainTexts::kSelectNextElement));
  context_.View->ErrorBeep();
  while (command.Candidates > 0) {
    if (context_.Picks == nullptr) {
      command.PickWaitEvent = 2;
      break;
    }
    const ChainPickAnswer answer = context_.Picks->PickBranch(list);
    if (answer.What == ChainPickAnswer::Kind::kStop) {
      command.BranchStop = true;
      break;
    }
    if (answer.What == ChainPickAnswer::Kind::kCancel) {
      command.PickWaitEvent = 2;
      break;
    }
    if (answer.What != ChainPickAnswer::Kind::kElement) {
      if (answer.What == ChainPickAnswer::Kind::kNothing) context_.View->ErrorBeep();
      continue;
    }
    const auto found = std::find(list.begin(), list.end(), answer.Element);
    if (found == list.end()) {
      context_.View->ErrorBeep();
      continue;
    }
    const auto position = static_cast<std::size_t>(found - list.begin()) + 1;
    match_ = {answer.Element, static_cast<Direction>(state.CandidateDirection[position])};
    RedrawCandidates();
    command.Candidates = 0;
    candidates_ = 1;
    context_.ShowPrompt("");
  }
}

// A record that comes back to the chain's start within the chaining tolerance is where the
// follow closes the chain. It ends on the start exactly, so that the chain file is as closed as
// the follow says: a reader that finds its ends apart would cut it as an open chain.
void Follow::EndOnChainStart() {
  ChainState& state = context_.State;
  if (BackAtStart(state.RecordEnd, match_.Element)) {
    state.RecordEnd.X = state.ChainStartX;
    state.RecordEnd.Y = state.ChainStartY;
  }
}

void Follow::Take() {
  DrawingDatabase& db = context_.Db;
  ChainState& state = context_.State;
  context_.Command.Candidates = 0;
  const std::int32_t j = match_.Element;
  db.LoadElem(j);
  const ElementEnds ends = EndsOf(db.Store, j);
  const auto& d = db.Current.D;
  if (match_.Way == Direction::kReversed) {
    if (db.Current.Type == ElementType::kArc) {
      const bool full_circle = IsFullCircle(db.Store, j);
      if (!full_circle || state.ArcRadius < 0) {
        state.ArcRadius = -d[4];
        state.ArcStart = d[6];
        state.ArcEnd = d[5];
      } else {
        state.ArcRadius = d[4];
        state.ArcStart = d[5];
        state.ArcEnd = d[6];
      }
      state.RecordEnd = {ends.SX, ends.SY, d[3]};
      EndOnChainStart();
      WriteChainArc(context_);
    } else {
      state.RecordEnd = {ends.SX, ends.SY, d[3]};
      EndOnChainStart();
      WriteChainPoint(context_);
    }
    from_ = c_;
    c_ = {ends.SX, ends.SY, ends.SZ};
  } else {
    if (db.Current.Type == ElementType::kArc) {
      state.ArcRadius = d[4];
      state.ArcStart = d[5];
      state.ArcEnd = d[6];
      state.RecordEnd = {ends.EX, ends.EY, d[3]};
      EndOnChainStart();
      WriteChainArc(context_);
    } else {
      const double z = db.Current.Type == ElementType::kPathLine ? d[3] : d[6];
      state.RecordEnd = {ends.EX, ends.EY, z};
      EndOnChainStart();
      WriteChainPoint(context_);
    }
    from_ = c_;
    c_ = {ends.EX, ends.EY, ends.EZ};
  }
  last_taken_ = j;
  if (!NearStart(c_)) left_start_ = true;
  const std::int16_t word = ChainWord(context_);
  db.Current.Group = word;
  db.SaveElem(j);
  context_.View->DrawElement(db.Current, MemberColour(context_, word));
}

void Follow::Finish() {
  CommandState& command = context_.Command;
  ChainState& state = context_.State;
  command.PickWaitEvent = 0;
  context_.Db.Current.Group = 0;
  context_.ShowPrompt("");
  if (command.ChainFileOpen) EndChain(context_);
  if (!closed_ && !state.GroupChaining) {
    const std::string text = context_.Text(ChainTexts::kChainNotClosed);
    command.PromptText = text;
    if (text.find('!') != std::string::npos) context_.View->ErrorBeep();
  }
  context_.View->ShowPrompt(command.PromptText);
  command.nCommand = CommandCode::kChain;
  command.Candidates = 0;
}

void Follow::Run() {
  ChainState& state = context_.State;
  CommandState& command = context_.Command;
  if (context_.Pick.FoundElement == -1 && !state.ResumeChain) {
    context_.View->ErrorBeep();
    return;
  }
  if (state.ChainSign == 0) state.ChainSign = 1;
  command.PickWaitEvent = 0;
  closing_ = state.ResumeChain ? state.StartElement : -1;
  first_is_circle_ = closing_ >= 0 && IsFullCircle(context_.Db.Store, closing_);
  state.ResumeChain = false;
  command.ChainStarted = false;
  target_ = context_.Pick.FoundElement;
  c_ = state.StartEnd;
  from_ = {state.ChainStartX, state.ChainStartY, c_.Z};
  // A full circle has been all the way round by the time it ends on its start.
  left_start_ = first_is_circle_ || !NearStart(c_);
  context_.ShowPrompt(context_.Text(ChainTexts::kHitEscToAbort));
  rx_ = context_.Pick.Pen.X;
  ry_ = context_.Pick.Pen.Y;
  if (context_.Search == ChainFollowSearch::kIndexed) {
    const double tolerance = context_.Settings.ChainingTolerance;
    const ChainEndIndex* held = context_.HeldEndIndex;
    if (held != nullptr && held->Covers(context_.Db, tolerance)) {
      index_ = held;
    } else {
      own_index_ = std::make_unique<ChainEndIndex>(context_.Db, tolerance);
      index_ = own_index_.get();
    }
  }

  if (state.StartElement == context_.Pick.FoundElement && !state.GroupChaining) {
    closed_ = true;
    Finish();
    return;
  }

  const std::int32_t count = context_.Db.Store.Count;
  bool done = false;
  while (!done) {
    // A new series of scans from the first drawing element.
    if (scan_count_ >= count) {
      if (!closed_ && !second_pass_ && !state.GroupChaining) {
        second_pass_ = true;
        scan_count_ = 0;
        continue;
      }
      break;
    }
    scan_start_ = ElementStore::kFirstDrawingIndex;
    for (;;) {
      const std::int32_t started_at = scan_start_;
      Scan();
      if (aborted_) {
        done = true;
        break;
      }
      if (scan_closed_) {
        // Back at its start the chain is done: an element met before the first one in the same
        // scan would carry its end away from the start of a chain that is called closed.
        closed_ = true;
        candidates_ = 0;
        take_now_ = false;
        command.Candidates = 0;
      }
      if (candidates_ > 1 && !state.BranchMode) ChooseBranch();
      Call(context_.Hooks.YieldEvents);
      if (Aborted()) {
        aborted_ = true;
        done = true;
        break;
      }
      command.PickWaitEvent = 0;
      const bool took = take_now_ || candidates_ >= 1;
      if (took) Take();
      if (state.GroupChaining && std::round((rx_ - c_.X) * 1000.0) == 0 &&
          std::round((ry_ - c_.Y) * 1000.0) == 0 && left_start_ &&
          !LeadsOnTowards(-1, c_, rx_, ry_)) {
        // A group's chain closes where it started, once it has been away from there; a loop of
        // lines finer than the tolerance comes that near its start at its first lines as well.
        closed_ = true;
      }
      if (closed_ || (took && match_.Element == target_) ||
          (took && flag_ != 0 && match_.Element == count) || Cancelled()) {
        closed_ = true;
        done = true;
        break;
      }
      if (scan_start_ > ElementStore::kFirstDrawingIndex && scan_start_ != last_scan_start_) {
        last_scan_start_ = scan_start_;
        continue;
      }
      // Scans from the first element that take nothing change nothing, once the closing element
      // can be met: every further scan of the pass would find nothing either.
      if (!took && index_ && started_at == ElementStore::kFirstDrawingIndex && scan_count_ > 2) {
        scan_count_ = count;
      }
      break;
    }
  }

  if (aborted_) {
    command.BranchStop = false;
    RedrawCandidates();
    command.Candidates = 0;
    return;
  }
  Finish();
}

}  // namespace

void ChainFrom(ChainContext& context, int flag) {
  Follow(context, flag).Run();
}

void ContinueChain(ChainContext& context) {
  context.State.ChainSign = 1;
  if (!context.Command.ChainStarted) return;
  context.State.ResumeChain = true;
  context.Pick.FoundElement = -1;
  ChainFrom(context, 0);
}

void ReleaseChain(ChainContext& context, std::int16_t n) {
  if (n == 0) return;
  DrawingDatabase& db = context.Db;
  CommandState& command = context.Command;
  ChainState& state = context.State;
  const bool deleting = command.nCommand == CommandCode::kDeleteChain;
  bool found = false;
  bool refresh = false;
  const bool include_deleted = db.Flags.IncludeDeleted;
  db.Flags.IncludeDeleted = true;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    db.LoadElem(i);
    std::int16_t word = db.Current.Group;
    if (db.Current.Type == ElementType::kHatchLine && word > 0) word = 0;
    if (word != n) continue;
    if (db.Current.Type == ElementType::kSplinePoint) {
      db.Current.Type = ElementType::kPoint;
      refresh = true;
    }
    if (db.Current.Type < 0) {
      db.Current.Group = 0;
      db.SaveElem(i);
      continue;
    }
    found = true;
    if (deleting) {
      context.View->EraseElement(db.Current);
      if (state.FilletFlag) db.Current.Group = static_cast<std::int16_t>(db.Current.Group - 2000);
      db.Current.Type = DeletedTypeOf(db.Current.Type);
      db.SaveElem(i);
    } else {
      if (db.Current.Type != ElementType::kHatchLine) db.Current.Group = 0;
      db.SaveElem(i);
      context.View->DrawElement(db.Current, db.Current.Colour);
    }
  }
  db.Flags.IncludeDeleted = include_deleted;

  const int slot = n < 0 ? -n : n;
  if (state.FilletFlag) {
    FreeChainSlot(context, slot);
    Call(context.Hooks.DisableChainMenus);
    return;
  }
  if (found) {
    if (n < 0) {
      --command.GroupCount;
      if (command.GroupCount <= 0) {
        if (context.Hooks.EnableMenu) context.Hooks.EnableMenu("mnuMWindowToFileChain", false);
        command.GroupCount = 0;
      }
    }
    const std::filesystem::path file = ChainTempFilePath(context.TempFolder, slot);
    std::error_code error;
    const bool exists = std::filesystem::is_regular_file(file, error);
    const bool keeps_copy = command.nCommand == CommandCode::kDeleteChain ||
                            command.nCommand == CommandCode::kChainOffsetMarker;
    if (keeps_copy && exists) {
      state.LastDeletedChain = n;
      const std::filesystem::path copy = LastChainFilePath(context.TempFolder);
      bool writable = true;
      if (context.Hooks.CheckWritable) writable = context.Hooks.CheckWritable(copy);
      std::string bytes;
      if (writable && !platform::ReadWholeFile(file, bytes)) platform::ReplaceFile(copy, bytes);
    }
    if (exists) std::filesystem::remove(file, error);
    FreeChainSlot(context, slot);
    Call(context.Hooks.DisableChainMenus);
    if (keeps_copy) state.LastDeletedChain = n;
  }
  if (refresh) Call(context.Hooks.RefreshView);
}

}  // namespace marvane::tessmark
