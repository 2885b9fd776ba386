#include "tessmark/geometry/duplicate_removal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "common/containers/keyed_runs.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "tessmark/commands/delete_commands.h"

namespace marvane::tessmark {

namespace {

constexpr int kCoordinatePlaces = 5;
constexpr int kDirectionPlaces = 3;
constexpr int kGroupBias = 2000;
constexpr int kPromptEvery = 5;

using Values = std::array<double, 7>;  // D(1)..D(6) of the element being checked; [0] unused

Values ValuesOf(const CurrentElement& element) {
  Values s{};
  for (std::size_t k = 1; k <= 6; ++k) s[k] = element.D[k];
  return s;
}

double Rounded(double value) {
  return platform::PBROUND(value, kCoordinatePlaces);
}

int ComparedValues(std::int16_t type) {
  return type == ElementType::kPoint ? 3 : 6;
}

bool ExactEqual(std::int16_t type, const Values& s, const CurrentElement& e) {
  for (int k = 1; k <= ComparedValues(type); ++k) {
    const auto at = static_cast<std::size_t>(k);
    if (Rounded(e.D[at]) != Rounded(s[at])) return false;
  }
  return true;
}

bool ReversedLine(const Values& s, const CurrentElement& e) {
  const auto& d = e.D;
  return d[1] == s[4] && d[2] == s[5] && d[4] == s[1] && d[5] == s[2] && d[3] == s[6] &&
         d[6] == s[3];
}

bool ExactDuplicate(std::int16_t type, const Values& s, const CurrentElement& e) {
  return ExactEqual(type, s, e) || (type == ElementType::kLine && ReversedLine(s, e));
}

// Directions in radians that agree to 3 decimals. A difference of nearly a full turn is the same
// direction seen across the positive x axis.
bool SameDirection(double a, double b) {
  double difference = a - b;
  constexpr double kTurn = 2 * std::numbers::pi;
  if (difference > std::numbers::pi) difference -= kTurn;
  if (difference < -std::numbers::pi) difference += kTurn;
  return platform::PBROUND(difference, kDirectionPlaces) == 0;
}

void SwapEnds(CurrentElement& e) {
  std::swap(e.D[1], e.D[4]);
  std::swap(e.D[2], e.D[5]);
  std::swap(e.D[3], e.D[6]);
}

double ReducedAngle(double angle) {
  return angle > 360 ? angle - 360 : angle;
}

bool SmartDuplicate(std::int16_t type, const Values& s, CurrentElement e) {
  auto& d = e.D;
  switch (type) {
    case ElementType::kPoint:
      return d[1] == s[1] && d[2] == s[2] && d[3] == s[3];
    case ElementType::kLine: {
      double g = platform::PBANG(s[4] - s[1], s[5] - s[2]);
      if (d[4] == s[1] && d[5] == s[2] && d[6] == s[3]) SwapEnds(e);
      if (d[1] == s[1] && d[2] == s[2] && d[3] == s[3] &&
          SameDirection(platform::PBANG(d[4] - d[1], d[5] - d[2]), g)) {
        return true;
      }
      g = platform::PBANG(s[1] - s[4], s[2] - s[5]);
      if (d[1] == s[4] && d[2] == s[5] && d[3] == s[6]) SwapEnds(e);
      return d[4] == s[4] && d[5] == s[5] && d[6] == s[6] &&
             SameDirection(platform::PBANG(d[1] - d[4], d[2] - d[5]), g);
    }
    case ElementType::kArc:
      if (d[4] != s[4] || d[1] != s[1] || d[2] != s[2]) return false;
      return platform::PBROUND(ReducedAngle(d[5]) - ReducedAngle(s[5]), kCoordinatePlaces) == 0 ||
             platform::PBROUND(ReducedAngle(d[6]) - ReducedAngle(s[6]), kCoordinatePlaces) == 0;
    default:
      return false;
  }
}

bool InChain(const CurrentElement& element) {
  return element.Group > 0;
}

// Deletes the element in the current record, stored at index.
bool DeleteCurrent(DrawingDatabase& db, std::int32_t index, bool lower_group) {
  CurrentElement& e = db.Current;
  const std::int16_t type = e.Type;
  e.Type = DeletedTypeOf(type);
  if (lower_group && e.Group >= std::numeric_limits<std::int16_t>::min() + kGroupBias) {
    e.Group = static_cast<std::int16_t>(e.Group - kGroupBias);
  }
  if (!db.SaveElem(index)) return false;
  CountOutElement(db.Counters, type);
  return true;
}

// The frame both scans share. candidates(j, type, s, visit) calls visit(i) for the elements i
// after j that may be duplicates of j, in rising order, until visit returns true.
template <typename Candidates>
DuplicateRemovalResult Scan(DrawingDatabase& db, DuplicateMethod method,
                            DuplicateScanHost* window, const Candidates& candidates) {
  DuplicateScanHost quiet;
  DuplicateScanHost& w = window != nullptr ? *window : quiet;
  DuplicateRemovalResult result;
  w.BeginScan();
  const std::string checking = db.Text(DuplicateTextNumbers::kCheckingElements);
  w.ShowPrompt(checking);
  std::string prompt;  // one text for all the progress prompts
  const std::int32_t count = db.Store.Count;
  w.ShowProgress(0, count);

  for (std::int32_t j = ElementStore::kFirstDrawingIndex; j <= count; ++j) {
    if (!db.LoadElem(j)) continue;
    if (w.CancelRequested()) {
      w.HideProgress();
      result.Cancelled = true;
      return result;
    }
    const std::int16_t type = db.Current.Type;
    if (type < 0 || !db.Layers.IsVisible(db.Current.Layer)) continue;
    if ((j - ElementStore::kFirstDrawingIndex) % kPromptEvery == 0) {
      prompt.assign(checking);
      platform::AppendStrForm(prompt, j - 10);
      prompt += " -";
      platform::AppendStrForm(prompt, j - 6);
      w.ShowPrompt(prompt);
      w.ShowProgress(j - 10, count);
      w.TurnMessageLoop();
    }
    const Values s = ValuesOf(db.Current);
    const bool j_chained = InChain(db.Current);
    // Deletes the element at index, which the method's rule chose, when it is no chain member.
    const auto remove = [&](std::int32_t index) {
      if (!db.LoadElem(index)) return;
      w.HighlightElement(db.Current);
      const bool exact = method == DuplicateMethod::kExact;
      if (!DeleteCurrent(db, index, exact)) return;
      if (!exact) {
        if (DeletedStack* deleted = w.DeletedElements()) deleted->Push(index);
      }
      ++result.Removed;
      result.Deleted.push_back(index);
    };

    // A chain member is never deleted, as the delete commands refuse it: of a pair with one
    // chain member the other element goes, a pair of chain members both stay.
    candidates(j, type, s, [&](std::int32_t i) {
      if (!db.LoadElem(i)) return false;
      const CurrentElement& e = db.Current;
      if (e.Type != type || !db.Layers.IsVisible(e.Layer)) return false;
      const bool i_chained = InChain(e);
      if (method == DuplicateMethod::kExact) {
        if (!ExactDuplicate(type, s, e)) return false;
        if (!i_chained) {
          remove(i);
        } else if (!j_chained) {
          // j's later copies are the chain member's too: they meet it when its turn comes.
          remove(j);
          return true;
        } else {
          ++result.KeptInChain;
        }
        return false;  // every later copy of j goes too
      }
      if (!SmartDuplicate(type, s, e)) return false;
      if (!j_chained) {
        remove(j);
        return true;
      }
      if (i_chained) {
        ++result.KeptInChain;
      } else {
        remove(i);
      }
      return false;  // j stays: its other duplicates are looked for
    });
  }

  w.HideProgress();
  w.ShowPrompt(db.Text(DuplicateTextNumbers::kDeleted) + std::to_string(result.Removed) +
               db.Text(DuplicateTextNumbers::kDuplicates));
  if (result.KeptInChain > 0) ReportChainMember(db);
  if (method == DuplicateMethod::kSmart) w.FocusDrawingWindow();
  if (result.Removed > 0 && db.Hooks.UpdateMenusByCounts) db.Hooks.UpdateMenusByCounts();
  return result;
}

// ---- the hashed candidate index ----

using Key = std::array<double, 7>;  // [0] the type, then the values a duplicate must share

double Canonical(double value) {
  return value == 0 ? 0.0 : value;  // -0 and +0 compare equal, so they must have one key
}

// Keys are matched by their bits: Canonical makes the two zeros one, and a key with a
// not-a-number matches only its own bits, which the comparison of the elements then turns down.
bool SameKey(const Key& a, const Key& b) {
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (std::bit_cast<std::uint64_t>(a[k]) != std::bit_cast<std::uint64_t>(b[k])) return false;
  }
  return true;
}

std::uint64_t KeyHash(const Key& key) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const double value : key) {
    hash ^= std::bit_cast<std::uint64_t>(value);
    hash *= 1099511628211ull;
    hash ^= hash >> 29;
  }
  return hash;
}

// Every key's element index and the key's place in the key list, grouped by the key's hash in
// rising index order (elements are added in that order).
struct Entry {
  std::int32_t index = 0;
  std::uint32_t slot = 0;
};

struct KeyedEntries {
  containers::KeyedRuns<Entry> entries;
  std::vector<Key> keys;
  void Reserve(std::size_t count) {
    entries.Reserve(count);
    keys.reserve(count);
  }
  void Add(const Key& key, std::int32_t index) {
    entries.Add(KeyHash(key), {index, static_cast<std::uint32_t>(keys.size())});
    keys.push_back(key);
  }
  void Build() { entries.Build(); }
};

// The entries whose hash is the key's, in rising index order; those of another key with the same
// hash are passed over while visiting.
struct EntryRange {
  const Entry* first = nullptr;
  const Entry* last = nullptr;
  const KeyedEntries* from = nullptr;
  Key key{};
  bool Matches(const Entry& entry) const { return SameKey(from->keys[entry.slot], key); }
  bool SameAs(const EntryRange& other) const {
    return first == other.first && last == other.last && SameKey(key, other.key);
  }
};

Key MakeKey(std::int16_t type, std::initializer_list<double> values) {
  Key key{};
  key[0] = type;
  std::size_t at = 1;
  for (const double value : values) key[at++] = Canonical(value);
  return key;
}

Key ExactKey(std::int16_t type, const std::array<double, 7>& d) {
  Key key{};
  key[0] = type;
  for (int k = 1; k <= ComparedValues(type); ++k) {
    const auto at = static_cast<std::size_t>(k);
    key[at] = Canonical(Rounded(d[at]));
  }
  return key;
}

class CandidateIndex {
 public:
  CandidateIndex(const DrawingDatabase& db, DuplicateMethod method) : method_(method) {
    const ElementStore& store = db.Store;
    first_.Reserve(static_cast<std::size_t>(std::max(store.Count, 0)));
    if (method_ == DuplicateMethod::kExact) {
      exact_slot_.assign(static_cast<std::size_t>(std::max(store.Count, 0)) + 1, kNoSlot);
    }
    for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= store.Count; ++i) {
      const std::int16_t type = store.TypeAt(i);
      if (type < 0 || !db.Layers.IsVisible(store.LayerAt(i))) continue;
      const auto& d = store[i].D;
      if (method_ == DuplicateMethod::kExact) {
        exact_slot_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(first_.keys.size());
        first_.Add(ExactKey(type, d), i);
        if (type == ElementType::kLine) {
          second_.Add(MakeKey(type, {d[1], d[2], d[4], d[5], d[3], d[6]}), i);
        }
        continue;
      }
      switch (type) {
        case ElementType::kPoint:
          first_.Add(MakeKey(type, {d[1], d[2], d[3]}), i);
          break;
        case ElementType::kLine: {
          const Key start = MakeKey(type, {d[1], d[2], d[3]});
          const Key end = MakeKey(type, {d[4], d[5], d[6]});
          first_.Add(start, i);
          if (!SameKey(start, end)) first_.Add(end, i);
          break;
        }
        case ElementType::kArc:
          first_.Add(MakeKey(type, {d[1], d[2], d[4]}), i);
          break;
        default:
          break;
      }
    }
    first_.Build();
    second_.Build();
  }

  template <typename Visit>
  void operator()(std::int32_t j, std::int16_t type, const Values& s, const Visit& visit) const {
    EntryRange a;
    EntryRange b;
    if (method_ == DuplicateMethod::kExact) {
      // The element's own rounded key, made when the index was built, unless it was not indexed.
      const auto own = static_cast<std::size_t>(j);
      const bool indexed = own < exact_slot_.size() && exact_slot_[own] != kNoSlot &&
                           first_.keys[exact_slot_[own]][0] == type;
      a = Find(first_, indexed ? first_.keys[exact_slot_[own]] : ExactKey(type, s));
      if (type == ElementType::kLine)
        b = Find(second_, MakeKey(type, {s[4], s[5], s[1], s[2], s[6], s[3]}));
    } else {
      switch (type) {
        case ElementType::kPoint:
          a = Find(first_, MakeKey(type, {s[1], s[2], s[3]}));
          break;
        case ElementType::kLine:
          a = Find(first_, MakeKey(type, {s[1], s[2], s[3]}));
          b = Find(first_, MakeKey(type, {s[4], s[5], s[6]}));
          if (a.SameAs(b)) b = EntryRange{};
          break;
        case ElementType::kArc:
          a = Find(first_, MakeKey(type, {s[1], s[2], s[4]}));
          break;
        default:
          return;
      }
    }
    VisitMerged(j, a, b, visit);
  }

 private:
  static EntryRange Find(const KeyedEntries& keyed, const Key& key) {
    const std::span<const Entry> run = keyed.entries.Find(KeyHash(key));
    if (run.empty()) return {};
    return {run.data(), run.data() + run.size(), &keyed, key};
  }

  // The first entry of the range whose index is above j and whose key is the range's.
  static const Entry* After(const EntryRange& range, std::int32_t j) {
    const Entry* at = std::upper_bound(
        range.first, range.last, j,
        [](std::int32_t index, const Entry& entry) { return index < entry.index; });
    return Skip(range, at);
  }

  static const Entry* Skip(const EntryRange& range, const Entry* at) {
    while (at != range.last && !range.Matches(*at)) ++at;
    return at;
  }

  // Visits the indexes above j of both rising ranges in rising order, each once.
  template <typename Visit>
  static void VisitMerged(std::int32_t j, const EntryRange& a, const EntryRange& b,
                          const Visit& visit) {
    const Entry* x = After(a, j);
    const Entry* y = After(b, j);
    while (x != a.last || y != b.last) {
      std::int32_t next = 0;
      if (y == b.last || (x != a.last && x->index < y->index)) {
        next = x->index;
        x = Skip(a, x + 1);
      } else if (x == a.last || y->index < x->index) {
        next = y->index;
        y = Skip(b, y + 1);
      } else {
        next = x->index;
        x = Skip(a, x + 1);
        y = Skip(b, y + 1);
      }
      if (visit(next)) return;
    }
  }

  static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

  DuplicateMethod method_;
  KeyedEntries first_;
  KeyedEntries second_;
  // By element index: the place of its exact key in first_.keys.
  std::vector<std::uint32_t> exact_slot_;
};

}  // namespace

void CountOutElement(ElementCounters& counters, std::int16_t type) {
  switch (type) {
    case ElementType::kPoint:
      --counters.Points;
      --counters.EndPoints;
      break;
    case ElementType::kLine:
    case ElementType::kPathLine:
      --counters.Lines;
      counters.EndPoints -= 2;
      break;
    case ElementType::kArc:
      --counters.Circles;
      counters.EndPoints -= 2;
      break;
    case ElementType::kDimension:
    case ElementType::kAngleDimension:
    case ElementType::kText:
      --counters.Annotations;
      break;
    case ElementType::kHatchLine:
      --counters.HatchLines;
      break;
    default:
      break;
  }
}

DuplicateRemovalResult DeleteDuplicates(DrawingDatabase& database, DuplicateMethod method,
                                        DuplicateScanHost* window) {
  const CandidateIndex index(database, method);
  return Scan(database, method, window, index);
}

DuplicateRemovalResult DeleteDuplicatesPairwise(DrawingDatabase& database, DuplicateMethod method,
                                                DuplicateScanHost* window) {
  return Scan(database, method, window,
              [&database](std::int32_t j, std::int16_t, const Values&, const auto& visit) {
                for (std::int32_t i = j + 1; i <= database.Store.Count; ++i) {
                  if (visit(i)) return;
                }
              });
}

}  // namespace marvane::tessmark
