/*
 * Reads chain files into a 1-based array of elements, measures and reverses them, and writes them
 * back as records. `ReadChain` loads the bytes and `ReadChainBytes` appends one element per
 * record, carrying the last point forward because a record holds only where its element ends.
 * `SaveChain` turns the chain round with `ReverseChain` and then writes it through `WriteChain`
 * and `ChainRecordLines`. An arc's direction lies in the sign of its radius, so whatever turns an
 * arc must negate the radius and swap the angles together.
 */
#include "tessmark/toolpath/chain_array.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/file_io.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/geometry/chain_file.h"

namespace marvane::tessmark {

namespace {

constexpr int kStatusEveryLines = 17;

// The radius counts by its size alone, since its sign carries the direction of the arc and must
// not move the point to the opposite side.
std::pair<double, double> PointAt(double cx, double cy, double radius, double degrees) {
  const double a = platform::PBDEGTORAD(degrees);
  return {cx + std::fabs(radius) * std::cos(a), cy + std::fabs(radius) * std::sin(a)};
}

std::string NameWithoutExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// CR, LF and CR LF each end one line. Blank lines are kept, so line counts match the file, and a
// last line without an ending is kept too. The views point into `bytes`, which must outlive them.
std::vector<std::string_view> SplitAtLineEnds(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// The numbers after the first to tenth comma; how many there were.
int ValuesAfterCommas(std::string_view line, std::array<double, 11>& values) {
  // Fields missing from a short line read as 0 instead of keeping the numbers of the line before.
  // Text ahead of the first comma is not counted: "1,2.5,4" gives 2.5 in [1], 4 in [2] and returns
  // 2.
  values.fill(0);
  int found = 0;
  std::size_t comma = line.find(',');
  while (comma != std::string_view::npos && found < 10) {
    const platform::ValParse parse = platform::ParseValPrefix(line.substr(comma + 1));
    double value = parse.overflow ? 0.0 : parse.value;
    if (!std::isfinite(value)) value = 0;
    values[static_cast<std::size_t>(++found)] = value;
    comma = line.find(',', comma + 1);
  }
  return found;
}

std::int16_t AttributeOf(double value) {
  // Written as a negated range test so that a NaN also gives 0; casting a value outside the range
  // would be undefined. Fractions are cut toward zero.
  if (!(value >= -32768 && value <= 32767)) return 0;
  return static_cast<std::int16_t>(value);
}

}  // namespace

// An arc holds its end in D1 and D2, centre in D3 and D4, Z in D5, signed radius in D6 and start
// and end angles in D7 and D8. Its start is not stored and comes from the angle.
std::pair<double, double> ArcStartPoint(const ChainElement& arc) {
  return PointAt(arc.D[3], arc.D[4], arc.D[6], arc.D[7]);
}

// Worked out from the end angle, not read from D1 and D2: `ReverseChain` calls this after swapping
// the angles, when D1 and D2 still hold the old end.
std::pair<double, double> ArcEndPoint(const ChainElement& arc) {
  return PointAt(arc.D[3], arc.D[4], arc.D[6], arc.D[8]);
}

std::pair<double, double> ChainElementStart(const ChainElement& e) {
  return e.Kind == ChainElementKind::kArc ? ArcStartPoint(e) : std::pair{e.D[1], e.D[2]};
}

std::pair<double, double> ChainElementEnd(const ChainElement& e) {
  return e.Kind == ChainElementKind::kArc ? ArcEndPoint(e) : std::pair{e.D[4], e.D[5]};
}

double ElementDistance(const ChainElement& e, double x, double y) {
  if (e.Kind != ChainElementKind::kArc) {
    const double dx = e.D[4] - e.D[1], dy = e.D[5] - e.D[2];
    const double len2 = dx * dx + dy * dy;
    // The position of the foot of the perpendicular along the line, held to 0 to 1 so that points
    // beyond an end measure to that end. A start element has no length and measures to its single
    // point.
    double t = len2 == 0 ? 0 : ((x - e.D[1]) * dx + (y - e.D[2]) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (e.D[1] + t * dx), y - (e.D[2] + t * dy));
  }
  const double r = std::fabs(e.D[6]);
  // Puts the angles in counterclockwise order: a negative radius runs clockwise, so its end angle
  // is the low one. Radius -5 from 90 to 0 gives low 0, high 90 and a sweep of 90.
  double low = e.D[6] > 0 ? e.D[7] : e.D[8];
  double high = e.D[6] > 0 ? e.D[8] : e.D[7];
  low = std::fmod(low, 360.0);
  if (low < 0) low += 360;
  high = std::fmod(high, 360.0);
  if (high < 0) high += 360;
  double sweep = high - low;
  // Handles arcs that cross 0 (350 to 10 gives -340, so 20) and full circles (0 to 360 folds to 0
  // and 0, so 360).
  if (sweep <= 0) sweep += 360;
  const double d = std::hypot(x - e.D[3], y - e.D[4]);
  double angle = std::atan2(y - e.D[4], x - e.D[3]) * 180 / 3.14159265358979323846 - low;
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360;
  // Beside the sweep the nearer end decides. A point on the centre has no angle and goes that way
  // too, which still gives the radius.
  if (d > 0 && angle <= sweep) return std::fabs(d - r);
  const auto [sx, sy] = ArcStartPoint(e);
  const auto [ex, ey] = ArcEndPoint(e);
  return std::min(std::hypot(x - sx, y - sy), std::hypot(x - ex, y - ey));
}

// The storage is sized from `capacity_`, which therefore has to be declared ahead of `elements_`.
// The extra 1 makes index `capacity_` valid in 1-based use, with the scratch elements above it.
ChainArray::ChainArray(int capacity)
    : capacity_(capacity > 0 ? capacity : kDefaultCapacity),
      elements_(static_cast<std::size_t>(capacity_) + 1 + kScratchElements) {}

// A missing value, one below 1 and one above the limit all give the default; a value that is too
// large is not cut down to the limit. Fractions are dropped.
int ChainArray::CapacityFromOption(const std::optional<std::string>& value) {
  if (!value) return kDefaultCapacity;
  const double number = platform::Val(*value);
  if (!(number >= 1) || number > kLargestCapacity) return kDefaultCapacity;
  return static_cast<int>(number);
}

void ChainArray::Grow() {
  GrowToHold(capacity_ + 1);
}

// Adds whole blocks of `kGrowth`: a shortage of 1 adds one block, a shortage of `kGrowth` + 1 adds
// two. The resize can move the elements, so do not hold references to them across a call.
void ChainArray::GrowToHold(int count) {
  if (count <= capacity_) return;
  capacity_ += (count - capacity_ + kGrowth - 1) / kGrowth * kGrowth;
  elements_.resize(static_cast<std::size_t>(capacity_) + 1 + kScratchElements);
}

// `index` runs from 1 to `Count` + 1, the latter appending. `element` must not refer into this
// array, because the shift overwrites the slots from `index` up before it is stored.
void ChainArray::Insert(int index, const ChainElement& element) {
  if (Count >= capacity_) Grow();
  // Goes from the top down so that each element is copied before its slot is overwritten.
  for (int i = Count; i >= index; --i) (*this)[i + 1] = (*this)[i];
  (*this)[index] = element;
  ++Count;
}

// Appends after the elements already counted; `Count` and the last point are not reset here. A
// cancel keeps what was read so far but leaves the chain's end point and `LastChainRead` as they
// were.
void ReadChainBytes(ChainArray& chain, std::string_view bytes, const ChainReadOptions& options) {
  const std::string title = NameWithoutExtension(chain.CurrentChainFile);
  bool marker_pending = false;
  bool first_start = true;
  int lines_read = 0;
  std::array<double, 11> a{};
  for (std::string_view view : SplitAtLineEnds(bytes)) {
    if (options.AbortRequested && options.AbortRequested()) {
      chain.StopCode = kStopCodeCancelled;
      return;
    }
    std::string line(view);
    // The record after a slope marker begins the contour, whatever its own code: "1,10,5,0" is
    // then read as a start at (10, 5, 0).
    if (marker_pending && !line.empty()) {
      line[0] = '9';
      marker_pending = false;
    }
    ++lines_read;
    if (lines_read % kStatusEveryLines == 0 && !options.Repeating) {
      if (options.ProcessEvents) options.ProcessEvents();
      if (options.ShowStatus) {
        options.ShowStatus("Reading Chain " + title + " Line " + std::to_string(lines_read));
      }
    }
    if (line.empty()) continue;
    const char kind = line[0];
    if (kind != '9' && kind != '1' && kind != '0' && kind != '2') continue;
    const int found = ValuesAfterCommas(line, a);
    ChainElement element;
    if (kind == '9' || kind == '1' || kind == '0') {
      // Tests how many values were found, not whether the value is 0, so a colour of 0 written in
      // the file is kept and only a missing one takes the layer's.
      const double colour = found >= 4 ? a[4] : options.LayerColour;
      element.Attribute = AttributeOf(colour);
      if (kind == '9') {
        if (element.Attribute == ChainAttribute::kPointChain && !marker_pending &&
            (options.RasterActive || options.ContourWithLead)) {
          // The marker gives the entry point and is not stored as an element; leaving here also
          // keeps the last point unchanged.
          chain.SlopeEntryX = a[1];
          chain.SlopeEntryY = a[2];
          chain.SlopeStart = true;
          marker_pending = true;
          continue;
        }
        element.Kind = ChainElementKind::kStart;
        double z = a[3];
        if (options.ForOffset && element.Attribute == ChainAttribute::kOwnZ) z = 0;
        // Both ends get the same point, so code that asks for the start or the end of an element
        // needs no special case for a start.
        element.D = {0, a[1], a[2], z, a[1], a[2], z, 0, 0};
        if (first_start) {
          chain.ChainStartX = a[1];
          chain.ChainStartY = a[2];
          first_start = false;
        }
      } else {
        element.Kind = kind == '1' ? ChainElementKind::kLine : ChainElementKind::kMove;
        double start_z = chain.LastZ;
        // The line is then level at its own Z: with the last Z at 0, a record ending at Z -2
        // starts at -2 as well.
        if (element.Attribute == ChainAttribute::kOwnZ && options.ChainZMode) start_z = a[3];
        element.D = {0, chain.LastX, chain.LastY, start_z, a[1], a[2], a[3], 0, 0};
      }
      chain.LastX = a[1];
      chain.LastY = a[2];
      chain.LastZ = a[3];
    } else {
      const double colour = found >= 9 ? a[9] : options.LayerColour;
      element.Kind = ChainElementKind::kArc;
      element.Attribute = AttributeOf(colour);
      element.D = {0, a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]};
      const double from = a[7];
      const double to = a[8];
      // Splits the arc in two at its middle angle. From 0 to 270 with radius 10 about (0, 0), the
      // first half ends at 135, near (-7.071, 7.071), and the second runs from 135 to the recorded
      // end.
      if (options.RasterActive && std::fabs(to - from) > 180) {
        const double middle = from + (to - from) / 2;
        ChainElement first = element;
        const auto [mx, my] = PointAt(a[3], a[4], a[6], middle);
        first.D[1] = mx;
        first.D[2] = my;
        first.D[8] = middle;
        if (++chain.Count >= chain.Capacity()) chain.Grow();
        chain[chain.Count] = first;
        element.D[7] = middle;
      }
      chain.LastX = a[1];
      chain.LastY = a[2];
      chain.LastZ = a[5];
    }
    chain[++chain.Count] = element;
    if (element.Attribute == ChainAttribute::kOwnZ && options.ChainZMode) chain.ChainOwnZ = true;
    // Growing after the store keeps `Count` below the capacity after every record, which is what
    // `SaveChain` asks for.
    if (chain.Count >= chain.Capacity()) chain.Grow();
  }
  chain.ChainEndX = chain.LastX;
  chain.ChainEndY = chain.LastY;
  chain.LastChainRead = chain.CurrentChainFile;
  if (!options.Repeating && options.ShowStatus) {
    options.ShowStatus("Completed Input of [" + title + "]");
  }
}

void ReadChain(ChainArray& chain, const ChainReadOptions& options) {
  chain.StopCode = 0;
  chain.ChainOwnZ = false;
  chain.CornerPreparationDone = false;
  if (options.EndChain) options.EndChain();
  std::string bytes;
  // A file that cannot be read ends the call here without a message, and `LastChainRead` and the
  // chain's end point keep their earlier values.
  if (platform::ReadWholeFile(options.TempFolder / chain.CurrentChainFile, bytes)) return;
  ReadChainBytes(chain, bytes, options);
}

// Start (0, 0) with lines to (10, 0) and (10, 5) becomes start (10, 5) with lines to (10, 0) and
// (0, 0). Only the elements turn: the chain's recorded start, end and last point stay as they
// were.
void ReverseChain(ChainArray& chain) {
  const int count = chain.Count;
  if (count < 1) return;
  std::vector<ChainElement> aside;
  aside.reserve(static_cast<std::size_t>(count));
  // The copies are needed because slots are rewritten from the front while their old contents are
  // still to be read. Element 1 is left out, as a new start built from the last element's end
  // replaces it.
  for (int i = 2; i <= count; ++i) aside.push_back(chain[i]);
  const ChainElement& last = count >= 2 ? aside.back() : chain[1];
  ChainElement start;
  start.Kind = ChainElementKind::kStart;
  start.Attribute = last.Attribute;
  if (count >= 2 && last.Kind == ChainElementKind::kArc) {
    const auto [x, y] = ArcEndPoint(last);
    start.D = {0, x, y, last.D[5], x, y, last.D[5], 0, 0};
  } else {
    const ConstLineView line = LineOf(last);
    start.D = {0, line.x2, line.y2, line.z2, line.x2, line.y2, line.z2, 0, 0};
  }
  chain[1] = start;
  for (int i = 2; i <= count; ++i) {
    // New slot i takes old element `count` + 2 - i; with 4 elements, slots 2, 3 and 4 take old 4,
    // 3 and 2.
    ChainElement element = aside[static_cast<std::size_t>(count - i)];
    if (element.Kind == ChainElementKind::kArc) {
      element.D[6] = -element.D[6];
      std::swap(element.D[7], element.D[8]);
      const auto [x, y] = ArcEndPoint(element);
      element.D[1] = x;
      element.D[2] = y;
    } else {
      // The view's members refer to the coordinates inside `element`, so the swaps change the
      // element itself.
      const LineView line = LineOf(element);
      std::swap(line.x1, line.x2);
      std::swap(line.y1, line.y2);
      std::swap(line.z1, line.z2);
    }
    chain[i] = element;
  }
}

std::vector<std::string> ChainRecordLines(const ChainArray& chain, int layer,
                                          double snap_tolerance) {
  std::vector<std::string> lines;
  if (chain.Count < 1) return lines;
  const double start_x = chain[1].D[1];
  const double start_y = chain[1].D[2];
  // Closes the chain exactly: with the start at (0, 0) and a tolerance of 0.001, an end at
  // (0.0004, -0.0002) is written as (0, 0). Both axes must be within the tolerance, and a
  // tolerance of 0 snaps nothing. Every end near the start is moved, not just the last.
  const auto snap = [&](double& x, double& y) {
    if (std::fabs(x - start_x) < snap_tolerance && std::fabs(y - start_y) < snap_tolerance) {
      x = start_x;
      y = start_y;
    }
  };
  for (int i = 1; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    const int colour = e.Attribute > 0 ? e.Attribute : 0;
    if (e.Kind == ChainElementKind::kArc) {
      auto [x, y] = ArcEndPoint(e);
      // Only the written end point moves; centre, radius and angles go out as stored.
      snap(x, y);
      lines.push_back(
          ChainArcRecord(x, y, e.D[3], e.D[4], e.D[5], e.D[6], e.D[7], e.D[8], colour, layer));
    } else {
      // The same codes `ReadChainBytes` takes: 9 start, 0 move, 1 line.
      const int kind = e.Kind == ChainElementKind::kStart  ? 9
                       : e.Kind == ChainElementKind::kMove ? 0
                                                           : 1;
      double x = e.D[4];
      double y = e.D[5];
      if (i > 1) snap(x, y);
      lines.push_back(ChainPointRecord(kind, x, y, e.D[6], colour, layer));
    }
  }
  return lines;
}

// Returns an empty string on success and the error text otherwise. The text is built in full
// first, so the file is replaced in one call.
std::string WriteChain(const ChainArray& chain, const std::filesystem::path& path, int layer,
                       double snap_tolerance) {
  std::string bytes;
  for (const std::string& line : ChainRecordLines(chain, layer, snap_tolerance)) {
    bytes += line;
    bytes += "\r\n";
  }
  if (const platform::FileError error = platform::ReplaceFile(path, bytes)) return *error;
  return {};
}

// The two refusals return with the chain untouched. Once past them the chain stays reversed in
// memory, after a failed write as well, so a caller that goes on using it must expect the new
// direction.
SaveChainResult SaveChain(ChainArray& chain, const std::filesystem::path& temp_folder, int layer,
                          double snap_tolerance, const ChainWriteHooks& hooks, std::string* error) {
  if (chain.Count >= chain.Capacity()) {
    if (hooks.ShowTooManyElements) hooks.ShowTooManyElements();
    return SaveChainResult::kTooManyElements;
  }
  const std::filesystem::path path = temp_folder / chain.CurrentChainFile;
  if (hooks.CheckWritable && !hooks.CheckWritable(path)) return SaveChainResult::kRefused;
  ReverseChain(chain);
  const std::string failure = WriteChain(chain, path, layer, snap_tolerance);
  if (!failure.empty()) {
    if (error != nullptr) *error = failure;
    return SaveChainResult::kWriteFailed;
  }
  return SaveChainResult::kSaved;
}

// Holds `db` by reference, so the database must outlive the returned function. `Messages` is
// looked up when the function runs, and without one nothing is shown.
std::function<void()> ReportTooManyElements(const DrawingDatabase& db) {
  return [&db]() {
    if (db.Messages == nullptr) return;
    db.Messages->ClearPrompt();
    db.Messages->Beep(0);
    db.Messages->ShowMessageBox(db.Text(kTooManyElementsText), db.Text(kChainErrorTitle),
                                MessageIcon::kInformation);
  };
}

// Turns the element in place so that it starts at the end nearer the pick, and returns the
// distances to its start and end as it then lies. A line from (0, 0) to (10, 0) picked at (9, 0)
// becomes (10, 0) to (0, 0) and gives 1 and 9. With the toggle on it stays as drawn and gives 9
// and 1; equal distances also leave it alone.
std::pair<double, double> PickElementEnd(CurrentElement& element, double pick_x, double pick_y,
                                         bool branch_toggle_on) {
  double sx = 0, sy = 0, ex = 0, ey = 0;
  if (element.Type == ElementType::kArc) {
    const ArcView arc = ArcOf(element);
    std::tie(sx, sy) = PointAt(arc.cx, arc.cy, arc.r, arc.start);
    std::tie(ex, ey) = PointAt(arc.cx, arc.cy, arc.r, arc.end);
  } else if (element.Type == ElementType::kPoint) {
    const PointView point = PointOf(element);
    sx = ex = point.x;
    sy = ey = point.y;
  } else {
    const LineView line = LineOf(element);
    sx = line.x1;
    sy = line.y1;
    ex = line.x2;
    ey = line.y2;
  }
  double start_distance = platform::PBRAD(sx - pick_x, sy - pick_y);
  double end_distance = platform::PBRAD(ex - pick_x, ey - pick_y);
  if (start_distance > end_distance && !branch_toggle_on) {
    if (element.Type == ElementType::kArc) {
      const ArcView arc = ArcOf(element);
      arc.r = -arc.r;
      std::swap(arc.start, arc.end);
    } else if (element.Type != ElementType::kPoint) {
      const LineView line = LineOf(element);
      std::swap(line.x1, line.x2);
      std::swap(line.y1, line.y2);
      std::swap(line.z1, line.z2);
    }
    // Keeps the returned pair in step with the turned element.
    std::swap(start_distance, end_distance);
  }
  return {start_distance, end_distance};
}

}  // namespace marvane::tessmark
