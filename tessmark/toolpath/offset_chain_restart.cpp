// Taking the passes up locally after a corner arc went in: what the last pass did is recorded as
// it walks, and the next pass starts from the last pair it would repeat exactly.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/helper_routines.h"
#include "tessmark/toolpath/offset_chain_run.h"

namespace marvane::tessmark::offset_run {

void OffsetRun::StartPassRecords() {
  record_.visits.clear();
  record_.changes.clear();
  record_.event = 0;
  record_.closing_now = false;
  record_.closing_saved_at = 0;
  record_.first_decision = record_.last_decision = 0;
  record_.max_touched = 0;
  record_.inserted_at = 0;
}

void OffsetRun::Decided(int i) {
  record_.first_decision = record_.first_decision == 0 ? i : std::min(record_.first_decision, i);
  record_.last_decision = std::max(record_.last_decision, i);
  record_.max_touched = std::max(record_.max_touched, i);
}

void OffsetRun::Changed(int i, bool end_side) {
  links_.dirty.Insert(i);
  record_.max_touched = std::max(record_.max_touched, i);
  record_.changes.push_back({record_.event, i, end_side, record_.closing_now});
}

bool OffsetRun::Survives(int i) const {
  const std::int16_t kind = off_[At(i)].Kind;
  return i > first_ && (kind == ChainElementKind::kLine || kind == ChainElementKind::kArc);
}

// The offset pass and the walk are taken up locally only where they are plain functions of the
// chain: modes that carry state along the whole chain (slopes, tapers) or prepare every corner
// again run the passes in full.
bool OffsetRun::CanRestartLocally(bool prepare) const {
  return ctx_.JoinOrder == OffsetJoinOrder::kResumeAtChange && !ctx_.ChainZMode &&
         !ctx_.TaperMode && ctx_.TaperPassState == 0 && record_.inserted_at > 0 &&
         !(PreparesCorners(prepare) && PreparationAddsArc());
}

// The pass just ended by inserting a corner arc. Below the first position it changed for good
// (cut), a new pass would repeat it exactly until it walks the pair of the last element kept
// below the cut (keep). False when the walk cannot be taken up there; the arrays are then left
// for a full pass to rebuild.
bool OffsetRun::PlanLocalRestart(int& cut, int& keep) {
  const int k = record_.inserted_at;
  const int x = record_.first_decision > 0 ? std::min(record_.first_decision, k) : k;
  int p = x - 1;
  while (p > first_ && !Survives(p)) --p;
  if (p <= first_) return false;
  const auto visit =
      std::lower_bound(record_.visits.begin(), record_.visits.end(), p,
                       [](const Visit& v, int position) { return v.Position < position; });
  if (visit == record_.visits.end() || visit->Position != p) return false;
  const long event = visit->Event;
  // After that moment the pass may have changed only the end of p, what lies at or above the
  // cut, and the start of the first element through the closing pair (kept aside).
  const auto later = std::lower_bound(record_.changes.begin(), record_.changes.end(), event,
                                      [](const Change& c, long e) { return c.Event < e; });
  for (auto c = later; c != record_.changes.end(); ++c) {
    if (c->Position >= x || (c->Position == p && c->EndSide)) continue;
    if (c->Closing && c->Position == record_.closing_saved_at) continue;
    return false;
  }
  OpenGap(k);
  // A line at the cut merging with the line below it would change the kept part.
  int j = x;
  while (j <= count_ && Elem(j).Kind < 0) ++j;
  const int line_before = LineBefore(x);
  if (j <= count_ && line_before > 0 &&
      (Elem(j).Kind == ChainElementKind::kLine || Elem(j).Kind == ChainElementKind::kMove)) {
    const ChainElement& element = Elem(j);
    const ConstLineView e = LineOf(element);
    const double theta = platform::PBANG(e.x2 - e.x1, e.y2 - e.y1);
    if (MergesWithLine(j, line_before, theta)) return false;
  }
  cut = x;
  keep = p;
  record_.restart_event = event;
  return true;
}

// Makes room in the pass's arrays for the element inserted at k.
void OffsetRun::OpenGap(int k) {
  const int count_before = static_cast<int>(off_.size()) - 3;
  // Hooks are distances: only the one across the gap grows.
  int below = k - 1;
  while (below > first_ && !Survives(below)) --below;
  const int above = below > first_ ? Next(below) : 0;
  // So are the lines the offset pass carried: only those carried across the gap grow, up to the
  // first element above it that the pass did not skip.
  const int line_at_gap = LineBefore(k);
  for (int j = k; j <= count_before; ++j) {
    const int line = LineBefore(j);
    if (line > 0 && line < k) ++record_.scan_line_before[At(j)];
    if (Elem(j + 1).Kind >= 0) break;
  }
  const std::size_t at = At(k);
  links_.prev.Insert(at, 0);
  links_.next.Insert(at, 0);
  links_.joined.Insert(at, 0);
  links_.failed_once.Insert(at, 0);
  links_.warning_of.Insert(at, 0);
  // The arc meets the line that the element after it met.
  record_.scan_line_before.Insert(at, line_at_gap == 0 ? 0 : k - line_at_gap);
  off_.Insert(at, OffsetElement{});
  record_.fresh.Insert(at, OffsetElement{});
  if (below > first_ && above > 0) {
    SetNext(below, above + 1);
    SetPrev(above + 1, below);
  }
  links_.unjoined.OpenAt(k);
  links_.dirty.OpenAt(k);
  for (int* position : {&links_.first_survivor, &links_.last_survivor, &record_.max_touched,
                        &record_.last_decision, &record_.closing_saved_at}) {
    if (*position >= k) ++*position;
  }
}

namespace {

// The fields a join sets at the start and at the end of an offset element.
void CopyStart(OffsetElement& to, const OffsetElement& from) {
  if (to.Kind == ChainElementKind::kArc) {
    ArcOf(to).start = ArcOf(from).start;
  } else {
    const LineView line = LineOf(to);
    const ConstLineView source = LineOf(from);
    line.x1 = source.x1;
    line.y1 = source.y1;
    line.z1 = source.z1;
  }
}

void CopyEnd(OffsetElement& to, const OffsetElement& from) {
  if (to.Kind == ChainElementKind::kArc) {
    ArcOf(to).end = ArcOf(from).end;
  } else {
    const LineView line = LineOf(to);
    const ConstLineView source = LineOf(from);
    line.x2 = source.x2;
    line.y2 = source.y2;
    line.z2 = source.z2;
  }
}

}  // namespace

// The pass after a corner arc, taken up at the walk of keep's pair: the offset pass runs again
// from the cut until it carries the same state as before into unchanged elements, and what the
// last pass did at and above the cut is set back to the offset pass's result.
bool OffsetRun::RestartLocally(int cut, int keep) {
  const int changed_to = std::max(record_.last_decision, record_.inserted_at);
  const int touched_to = record_.max_touched;
  record_.visits.erase(
      std::lower_bound(record_.visits.begin(), record_.visits.end(), keep,
                       [](const Visit& v, int position) { return v.Position < position; }),
      record_.visits.end());
  record_.changes.erase(
      std::lower_bound(record_.changes.begin(), record_.changes.end(), record_.restart_event,
                       [](const Change& c, long e) { return c.Event < e; }),
      record_.changes.end());
  record_.event = record_.restart_event - 1;
  record_.first_decision = record_.last_decision = 0;
  record_.max_touched = keep;
  record_.inserted_at = 0;

  d_ = base_;
  int previous_line = LineBefore(cut);
  int i = cut;
  for (; i <= count_; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const int settled = std::max(changed_to, record_.last_decision);
    if (i > settled && LineBefore(i) == previous_line &&
        (previous_line == 0 || previous_line > settled)) {
      break;
    }
    SetLineBefore(i, previous_line);
    off_[at] = OffsetElement{};
    if (!OffsetElementAt(i, previous_line)) return false;
  }
  const int scanned_to = i - 1;
  for (int j = cut; j <= scanned_to; ++j) {
    record_.fresh[At(j)] = off_[At(j)];
  }

  const int reset_to = std::min(std::max({touched_to, changed_to, scanned_to}), count_);
  for (int j = cut; j <= reset_to; ++j) {
    const auto at = static_cast<std::size_t>(j);
    off_[at] = record_.fresh[at];
    links_.prev[at] = links_.next[at] = 0;
    links_.joined[at] = links_.failed_once[at] = 0;
    links_.warning_of[at] = 0;
    links_.unjoined.Erase(j);
    links_.dirty.Erase(j);
  }
  const auto kept = static_cast<std::size_t>(keep);
  CopyEnd(off_[kept], record_.fresh[kept]);
  links_.joined[kept] = links_.failed_once[kept] = 0;
  links_.warning_of[kept] = 0;
  if (record_.closing_saved_at > 0 && record_.closing_saved_at < cut) {
    CopyStart(off_[At(record_.closing_saved_at)], record_.closing_saved);
  }
  record_.closing_saved_at = 0;
  links_.closing_p = links_.closing_n = 0;
  links_.closing_warning = 0;

  // Hooks through the part set back.
  int last = keep;
  links_.dirty.Insert(keep);
  for (int j = cut; j <= reset_to; ++j) {
    if (!Survives(j)) continue;
    SetNext(last, j);
    SetPrev(j, last);
    links_.unjoined.Insert(last);
    links_.dirty.Insert(j);
    last = j;
  }
  int after = reset_to + 1;
  while (after <= count_ && !Survives(after)) ++after;
  if (after <= count_) {
    SetNext(last, after);
    SetPrev(after, last);
    links_.unjoined.Insert(last);
  } else {
    SetNext(last, 0);
    links_.unjoined.Erase(last);
    links_.last_survivor = last;
  }

  if (!FinishOffsetPass()) return false;
  // The status count as a walk from the first pair would have it on reaching keep.
  const long total = pairs_since_status_ + (record_.restart_event - 1);
  if (!ctx_.SweepRows && !chain_.ChainOwnZ) {
    pairs_since_status_ = static_cast<int>(total % kStatusEveryPairs);
    counter_ = 1 + static_cast<int>(total / kStatusEveryPairs);
  } else {
    pairs_since_status_ = static_cast<int>(total);
  }
  return true;
}

}  // namespace marvane::tessmark::offset_run
