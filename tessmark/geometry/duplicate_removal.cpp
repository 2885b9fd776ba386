#include "tessmark/geometry/duplicate_removal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/helper_routines.h"
#include "platform/number_forms.h"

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
                            DuplicateScanWindow* window, const Candidates& candidates) {
  DuplicateScanWindow quiet;
  DuplicateScanWindow& w = window != nullptr ? *window : quiet;
  DuplicateRemovalResult result;
  w.BeginScan();
  const std::string checking = db.Text(DuplicateTextNumbers::kCheckingElements);
  w.ShowPrompt(checking);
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
      w.ShowPrompt(checking + platform::StrForm(j - 10) + " -" + platform::StrForm(j - 6));
      w.ShowProgress(j - 10, count);
      w.TurnMessageLoop();
    }
    const Values s = ValuesOf(db.Current);

    candidates(j, type, s, [&](std::int32_t i) {
      if (!db.LoadElem(i)) return false;
      const CurrentElement& e = db.Current;
      if (e.Type != type || !db.Layers.IsVisible(e.Layer)) return false;
      if (method == DuplicateMethod::kExact) {
        if (!ExactDuplicate(type, s, e)) return false;
        w.HighlightElement(e);
        if (DeleteCurrent(db, i, true)) {
          ++result.Removed;
          result.Deleted.push_back(i);
        }
        return false;  // every later copy of j goes too
      }
      if (!SmartDuplicate(type, s, e)) return false;
      if (db.LoadElem(j)) {
        w.HighlightElement(db.Current);
        if (DeleteCurrent(db, j, false)) {
          if (DeletedStack* deleted = w.DeletedElements()) deleted->Push(j);
          ++result.Removed;
          result.Deleted.push_back(j);
        }
      }
      return true;
    });
  }

  w.HideProgress();
  w.ShowPrompt(db.Text(DuplicateTextNumbers::kDeleted) + std::to_string(result.Removed) +
               db.Text(DuplicateTextNumbers::kDuplicates));
  if (method == DuplicateMethod::kSmart) w.FocusDrawingWindow();
  if (result.Removed > 0 && db.Hooks.UpdateMenusByCounts) db.Hooks.UpdateMenusByCounts();
  return result;
}

// ---- the hashed candidate index ----

using Key = std::array<double, 7>;  // [0] the type, then the values a duplicate must share

double Canonical(double value) {
  return value == 0 ? 0.0 : value;  // -0 and +0 compare equal, so they must have one key
}

// Keys are ordered and matched by their bits: Canonical makes the two zeros one, and a key with a
// not-a-number matches only its own bits, which the comparison of the elements then turns down.
bool KeyLess(const Key& a, const Key& b) {
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto x = std::bit_cast<std::uint64_t>(a[k]);
    const auto y = std::bit_cast<std::uint64_t>(b[k]);
    if (x != y) return x < y;
  }
  return false;
}

// Every key with the index of its element, sorted by key and then index: one allocation for the
// whole drawing where a hash of lists would make one or two per element.
struct Entry {
  Key key;
  std::int32_t index;
};
using Entries = std::vector<Entry>;

void SortEntries(Entries& entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (KeyLess(a.key, b.key)) return true;
    if (KeyLess(b.key, a.key)) return false;
    return a.index < b.index;
  });
}

// The entries of one key, in rising index order.
struct EntryRange {
  const Entry* first = nullptr;
  const Entry* last = nullptr;
  bool operator==(const EntryRange&) const = default;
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
    first_.reserve(static_cast<std::size_t>(std::max(store.Count, 0)));
    for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= store.Count; ++i) {
      const std::int16_t type = store.TypeAt(i);
      if (type < 0 || !db.Layers.IsVisible(store.LayerAt(i))) continue;
      const auto& d = store[i].D;
      if (method_ == DuplicateMethod::kExact) {
        first_.push_back({ExactKey(type, d), i});
        if (type == ElementType::kLine) {
          second_.push_back({MakeKey(type, {d[1], d[2], d[4], d[5], d[3], d[6]}), i});
        }
        continue;
      }
      switch (type) {
        case ElementType::kPoint:
          first_.push_back({MakeKey(type, {d[1], d[2], d[3]}), i});
          break;
        case ElementType::kLine: {
          const Key start = MakeKey(type, {d[1], d[2], d[3]});
          const Key end = MakeKey(type, {d[4], d[5], d[6]});
          first_.push_back({start, i});
          if (KeyLess(start, end) || KeyLess(end, start)) first_.push_back({end, i});
          break;
        }
        case ElementType::kArc:
          first_.push_back({MakeKey(type, {d[1], d[2], d[4]}), i});
          break;
        default:
          break;
      }
    }
    SortEntries(first_);
    SortEntries(second_);
  }

  template <typename Visit>
  void operator()(std::int32_t j, std::int16_t type, const Values& s, const Visit& visit) const {
    EntryRange a;
    EntryRange b;
    if (method_ == DuplicateMethod::kExact) {
      a = Find(first_, ExactKey(type, s));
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
          if (a == b) b = EntryRange{};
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
  static EntryRange Find(const Entries& entries, const Key& key) {
    const auto first = std::lower_bound(
        entries.begin(), entries.end(), key,
        [](const Entry& entry, const Key& wanted) { return KeyLess(entry.key, wanted); });
    auto last = first;
    while (last != entries.end() && !KeyLess(key, last->key)) ++last;
    if (first == last) return {};
    return {&*first, &*first + (last - first)};
  }

  // The first entry of the range whose index is above j.
  static const Entry* After(const EntryRange& range, std::int32_t j) {
    return std::upper_bound(range.first, range.last, j, [](std::int32_t index, const Entry& entry) {
      return index < entry.index;
    });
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
        next = (x++)->index;
      } else if (x == a.last || y->index < x->index) {
        next = (y++)->index;
      } else {
        next = (x++)->index;
        ++y;
      }
      if (visit(next)) return;
    }
  }

  DuplicateMethod method_;
  Entries first_;
  Entries second_;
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
                                        DuplicateScanWindow* window) {
  const CandidateIndex index(database, method);
  return Scan(database, method, window, index);
}

DuplicateRemovalResult DeleteDuplicatesPairwise(DrawingDatabase& database, DuplicateMethod method,
                                                DuplicateScanWindow* window) {
  return Scan(database, method, window,
              [&database](std::int32_t j, std::int16_t, const Values&, const auto& visit) {
                for (std::int32_t i = j + 1; i <= database.Store.Count; ++i) {
                  if (visit(i)) return;
                }
              });
}

}  // namespace marvane::tessmark
