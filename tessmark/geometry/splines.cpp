/*
 * Turns chain files into stored splines and stored splines into lines or points. MakeOpenSpline
 * and MakeClosedSpline read the control points, take a new chain slot, settle the values from
 * options or a question, and save one element per control point. SplinesToLines later finds each
 * spline by its last control point, recomputes the curve from the stored values and adds its
 * pieces. The two halves meet only in the element layout written by StoreControlPoints, so a
 * change there must be matched in SplineCurveEndingAt.
 */
#include "tessmark/geometry/splines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/text_helpers.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/value_entry.h"

namespace marvane::tessmark {

namespace {

constexpr double kDefaultOrder = 3;
constexpr double kDefaultTension = 30;
constexpr double kDefaultIterations = 5;

// Splits a line at its commas, keeping a place for every field: "1, 2.5,,3" gives 1, 2.5, 0 and 3.
// A trailing comma adds one more 0.
std::vector<double> Fields(const std::string& line) {
  std::vector<double> values;
  std::size_t start = 0;
  while (start <= line.size()) {
    const std::size_t comma = std::min(line.find(',', start), line.size());
    // Chain files always use "." whatever the locale, so the value is read without it.
    std::size_t from = start;
    while (from < comma && line[from] == ' ') ++from;
    // from_chars does not skip spaces and leaves the value alone when it finds no number, hence
    // the skipping above and the 0 here.
    double value = 0;
    std::from_chars(line.data() + from, line.data() + comma, value);
    values.push_back(value);
    start = comma + 1;
  }
  return values;
}

// Stores the control points with the group of the spline's slot.
void StoreControlPoints(ChainContext& chains, const std::vector<SplinePoint>& points,
                        const std::string& kind, double value, int parameter, bool keep_parameter) {
  DrawingDatabase& db = chains.Db;
  const std::int16_t slot = chains.State.CurrentSlot;
  // The group is the slot number negated: slot 3 is stored as group -3.
  const std::int16_t word = static_cast<std::int16_t>(-slot);
  // Reads points[0], so the list must not be empty; both callers require three points.
  if (slot > 0) chains.SetSlotStart(slot, {points[0].X, points[0].Y, points[0].Z});
  // Read before the loop, which reuses db.Current for every element.
  const std::int16_t kept_parameter = db.Current.SplineParam;
  for (std::size_t n = 0; n < points.size(); ++n) {
    if (!db.NextElementIndex()) return;
    CurrentElement& e = db.Current;
    e.Type = ElementType::kSplinePoint;
    e.D[1] = points[n].X;
    e.D[2] = points[n].Y;
    e.D[3] = points[n].Z;
    // Each point carries the total and its own number, starting at 1. The point where the two are
    // equal ends the spline, and SplinesToLines searches for exactly that.
    e.D[4] = static_cast<double>(points.size());
    e.D[5] = static_cast<double>(n + 1);
    e.D[6] = value;
    e.Text = kind;
    e.Attribute = kind;
    e.SplineParam = keep_parameter ? kept_parameter : static_cast<std::int16_t>(parameter);
    e.Colour = db.Layers.CurrentColour;
    e.Layer = db.Layers.CurrentLayer;
    e.Group = word;
    // A point that was not saved is neither counted nor drawn, but the loop goes on with the next.
    if (!db.SaveElem(db.Store.Count)) continue;
    ++db.Counters.EndPoints;
    ++db.Counters.Points;
    chains.View->DrawElement(db.Current, ColourIndex::kFixedCyan);
  }
}

// Without a window to ask, the question itself is the answer, so the suggested values are used.
std::optional<SplineQuestion> Ask(const SplineAsk& ask, const SplineQuestion& question) {
  if (!ask) return question;
  return ask(question);
}

// As a point, only the far end is placed; the near end was the far end of the piece before.
void AddPiece(DrawingDatabase& db, const SplinePoint& from, const SplinePoint& to, bool as_point) {
  if (as_point) {
    db.AddPoint(to.X, to.Y, to.Z);
  } else {
    db.AddLine(from.X, from.Y, from.Z, to.X, to.Y, to.Z);
  }
  db.Current.Group = 0;
}

}  // namespace

std::vector<SplinePoint> ControlPointsFromChainFiles(const std::filesystem::path& temp_folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception, and so no control points.
  for (const auto& entry : std::filesystem::directory_iterator(temp_folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && platform::AsciiUpperCopy(name.substr(name.size() - 4)) == ".CM$") {
      files.push_back(entry.path());
    }
  }
  // Directory order is unspecified. Sorting by name fixes the order in which the chains' points
  // follow each other, and with it the shape of the curve.
  std::sort(files.begin(), files.end());
  std::vector<SplinePoint> points;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<SplinePoint> more = ControlPointsFromChainBytes(bytes);
    points.insert(points.end(), more.begin(), more.end());
  }
  return points;
}

std::vector<SplinePoint> ControlPointsFromChainBytes(std::string_view bytes) {
  std::vector<SplinePoint> points;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line(bytes.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::vector<double> f = Fields(line);
    if (f.size() < 4) continue;
    // The kind field is whole in the files we write; a damaged one compares without a cast.
    if (std::trunc(f[0]) == ChainRecordKind::kArc) {
      // An arc record has its end Z in field 5, not field 3, so it needs six fields; a shorter one
      // is passed over.
      if (f.size() < 6) continue;
      points.push_back({f[1], f[2], f[5]});
    } else {
      points.push_back({f[1], f[2], f[3]});
    }
  }
  return points;
}

bool MakeOpenSpline(ChainContext& chains, const std::string& kind, int p, int q,
                    const SplineAsk& ask, const SplineOptions& options) {
  const std::vector<SplinePoint> points = ControlPointsFromChainFiles(chains.TempFolder);
  if (points.size() < 3) return false;
  const std::size_t n = points.size();
  double value = static_cast<double>(10 * n);
  chains.Command.PromptText.clear();
  NewChainSlot(chains);
  // Remembered so that a cancelled question can free exactly this slot, which is taken before the
  // question is asked.
  const std::int16_t slot = chains.State.CurrentSlot;
  if (options.SplineSegments) {
    value = *options.SplineSegments;
  } else {
    SplineQuestion question{kind, 0, value, false, true};
    if (kind == kBSplineKind) {
      question.AsksFirst = true;
      // An order that does not fit the points is shown as the default, whereas an unfit answer
      // below becomes n: with 12 points, an answer of 20 is stored as 12.
      question.First = (p < 2 || p > static_cast<int>(n)) ? kDefaultOrder : p;
    } else if (kind == kTensionKind) {
      question.AsksFirst = true;
      question.First = (q < 1 || q > 100) ? kDefaultTension : q;
    }
    const std::optional<SplineQuestion> answer = Ask(ask, question);
    if (!answer) {
      // A cancelled spline keeps nothing, its slot included.
      FreeChainSlot(chains, slot);
      return false;
    }
    value = answer->Segments;
    if (kind == kBSplineKind) {
      p = static_cast<int>(RoundHalfEven(answer->First));
      if (p < 2 || p > static_cast<int>(n)) p = static_cast<int>(n);
    } else if (kind == kTensionKind) {
      q = static_cast<int>(RoundHalfEven(answer->First));
      if (q < 1 || q > 100) q = static_cast<int>(kDefaultTension);
    }
  }
  const std::int64_t samples = SampleCount(value, n);
  // Order and tension share one stored parameter, their sum, so the one the kind does not use has
  // to be 0. The sample count is stored already settled; SampleCount returns the same number when
  // the curve is recomputed.
  StoreControlPoints(chains, points, kind, static_cast<double>(samples), p + q, false);
  if (chains.Hooks.DisableChainMenus) chains.Hooks.DisableChainMenus();
  return true;
}

bool MakeClosedSpline(ChainContext& chains, const SplineAsk& ask, const SplineOptions& options) {
  const std::vector<SplinePoint> points = ControlPointsFromChainFiles(chains.TempFolder);
  if (points.size() < 3) return false;
  chains.Command.PromptText.clear();
  NewChainSlot(chains);
  const std::int16_t slot = chains.State.CurrentSlot;
  double v = kDefaultIterations;
  if (options.ClosedIterations) {
    v = *options.ClosedIterations;
  } else {
    // The iterations travel in First, and the sample count is neither asked for nor used.
    SplineQuestion question{kClosedKind, v, 0, true, false};
    const std::optional<SplineQuestion> answer = Ask(ask, question);
    if (!answer) {
      FreeChainSlot(chains, slot);
      return false;
    }
    v = answer->First;
  }
  v = ClosedIterationValue(v);
  // With keep_parameter set, the 0 is ignored and the elements keep the spline parameter that
  // db.Current already held.
  StoreControlPoints(chains, points, kClosedKind, v, 0, true);
  if (chains.Hooks.DisableChainMenus) chains.Hooks.DisableChainMenus();
  return true;
}

std::vector<SplinePoint> SplineCurveEndingAt(DrawingDatabase& db, std::int32_t last) {
  const ElementRecord& tail = db.Store[last];
  const auto n = static_cast<std::int32_t>(tail.D[4]);
  // The control points are the n elements in a row that end at last: last = 20 with D[4] = 5 means
  // 16 to 20. A count below 1, or a run that would begin before the first drawing element, gives
  // no curve.
  if (n < 1 || last - n + 1 < ElementStore::kFirstDrawingIndex) return {};
  std::vector<SplinePoint> points;
  for (std::int32_t i = last - n + 1; i <= last; ++i) {
    const ElementRecord& r = db.Store[i];
    points.push_back({r.D[1], r.D[2], r.D[3]});
  }
  const std::string kind = tail.Attribute.AsText();
  if (kind == kClosedKind) {
    // Uses the same range correction and closing point as DrawSplineCurve, so the converted pieces
    // follow the drawn curve.
    std::vector<SplinePoint> polygon = ClosedSplinePolygon(points, ClosedIterationValue(tail.D[6]));
    if (!polygon.empty()) polygon.push_back(polygon.front());
    return polygon;
  }
  return OpenSplineCurve(kind, points, tail.SplineParam, SampleCount(tail.D[6], points.size()));
}

int SplinesToLines(DrawingDatabase& db, bool as_points, bool keep_control_points) {
  // Every spline is computed from the store itself, so one on a hidden layer (which a redraw
  // never regenerates) is converted like any other.
  std::vector<std::vector<SplinePoint>> curves;
  // All curves are computed before any piece is added, because adding elements changes the store
  // this loop is walking through.
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    const ElementRecord& r = db.Store[i];
    if (db.Store.TypeAt(i) != ElementType::kSplinePoint || r.D[5] != r.D[4]) continue;
    curves.push_back(SplineCurveEndingAt(db, i));
  }
  // The flag is held at 1 only while the pieces are added; the caller's setting is then put back.
  const std::int16_t silent = db.Flags.ZeroLengthSilent;
  db.Flags.ZeroLengthSilent = 1;
  for (const auto& curve : curves) {
    for (std::size_t i = 1; i < curve.size(); ++i) AddPiece(db, curve[i - 1], curve[i], as_points);
  }
  db.Flags.ZeroLengthSilent = silent;
  // The result counts the splines found, including one whose curve came out empty.
  if (keep_control_points) return static_cast<int>(curves.size());
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    if (db.Store.TypeAt(i) != ElementType::kSplinePoint) continue;
    // Each control point is loaded, changed and saved under its own index, so no element moves.
    // Clearing group, text and attribute removes the slot link and the kind keyword.
    db.LoadElem(i);
    db.Current.Type = as_points ? ElementType::kDeletedPoint : ElementType::kPoint;
    db.Current.Group = 0;
    db.Current.Text.clear();
    db.Current.Attribute = 0.0;
    db.SaveElem(i);
  }
  return static_cast<int>(curves.size());
}

}  // namespace marvane::tessmark
