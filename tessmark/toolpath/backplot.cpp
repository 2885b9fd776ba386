#include "tessmark/toolpath/backplot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "tessmark/toolpath/toolpath_reader.h"

namespace marvane::tessmark {

namespace {

constexpr double kPi = 3.14159265358979;
// The farthest apart an arc's ends may lie for it to be a whole circle written with its end
// rounded off its start.
constexpr double kWholeCircleGap = 5e-4;
// The least sweep in degrees of an arc the drawing holds as an arc rather than a whole circle.
constexpr double kShortestDrawingArc = 1e-3;

double AngleOf(double cx, double cy, double x, double y) {
  double a = std::atan2(y - cy, x - cx) * 180.0 / kPi;
  if (a < 0) a += 360.0;
  return platform::RoundHalfAwayFromZero(a, 9);
}

// Whether a field holds a number too large for a double, which its number reading gives as 0.
bool OverflowsDouble(std::string_view field) {
  return platform::ParseValPrefix(field.substr(0, field.find('#'))).overflow;
}

// Hands each value of a data line, at most 18, to `take` with whether it names no finite number.
// The common plain numbers are read in place; anything else goes through the toolpath reader's
// own field reading.
template <class Take>
void ScanBackplotValues(std::string_view data, Take take) {
  std::size_t i = 0;
  std::size_t taken = 0;
  while (taken < kBackplotValueCount) {
    while (i < data.size() && platform::IsBlank(data[i])) ++i;
    if (i >= data.size() || data[i] == '\r') break;
    std::size_t end = i;
    while (end < data.size() && !platform::IsBlank(data[end]) && data[end] != '\r') ++end;
    const std::string_view field = data.substr(i, end - i);
    double value = 0.0;
    bool not_finite = false;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars also takes "nan" and "inf", as a writer prints an undefined value; they and a
    // number too large for a double name no finite number, which a field's number reading gives
    // as 0.
    if (ec != std::errc() || ptr != field.data() + field.size() || !std::isfinite(value)) {
      not_finite = (ec == std::errc() && !std::isfinite(value)) || OverflowsDouble(field);
      value = FieldNumber(field);
    }
    take(value, not_finite);
    ++taken;
    i = end;
  }
}

}  // namespace

double PeckLevelSum(double r, double step, double n) {
  if (!(n >= 1) || !std::isfinite(n) || !std::isfinite(r) || !std::isfinite(step)) return 0.0;
  // Levels r + i * step, i = 1 to n, summed by magnitude without a loop (a tiny peck step in a
  // file would otherwise count billions of pecks): those below zero count negated.
  const auto sum = [&](double m) { return m * r + step * m * (m + 1) / 2; };
  double below = step > 0 ? std::ceil(-r / step) - 1 : 0;
  below = std::clamp(below, 0.0, n);
  return sum(n) - 2 * sum(below);
}

std::vector<double> ReadBackplotValues(std::string_view data) {
  std::vector<double> values;
  ScanBackplotValues(data, [&](double v, bool) { values.push_back(v); });
  return values;
}

bool BackplotReadsValues(int code) {
  return (code >= 0 && code <= 3) || code == 9 ||
         (code >= 10 && code <= 98 && code != 13 && code != 15);
}

namespace {

// The number of a code line: one number with nothing after it (blanks already trimmed).
std::optional<double> CodeNumber(std::string_view text) {
  if (text.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
  const platform::ValParse parse = platform::ParseValPrefix(text);
  if (parse.overflow || parse.length != text.size()) return std::nullopt;
  return parse.value;
}

}  // namespace

ParsedToolpath ParseToolpathText(std::string_view bytes) {
  ParsedToolpath parsed;
  parsed.Bytes = bytes.size();
  // A record takes at least two short lines and a value at least two characters with its
  // separator: room enough at once, rather than copies of a growing list.
  parsed.Records.reserve(bytes.size() / 16);
  parsed.Values.reserve(bytes.size() / 5);
  // The mark is passed over; the offsets for the progress bar still count from the file's start.
  std::size_t pos = bytes.size() - WithoutUtf8Mark(bytes).size();
  // Lines end at CR LF or LF, or at a bare CR in a file whose first line ends so: the arrange
  // window reads such files, so the plot must too. The file's own form is taken once, so that the
  // common files are split by the plain search for a line feed.
  const std::size_t first_break = platform::FindLineBreak(bytes);
  const bool bare_cr = first_break != std::string_view::npos && bytes[first_break] == '\r' &&
                       (first_break + 1 == bytes.size() || bytes[first_break + 1] != '\n');
  const char line_end = bare_cr ? '\r' : '\n';
  auto next_line = [&](std::string_view& line) {
    if (pos >= bytes.size()) return false;
    std::size_t end = bytes.find(line_end, pos);
    if (end == std::string_view::npos) end = bytes.size();
    line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    if (bare_cr && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    return true;
  };
  std::string_view code_line;
  std::string_view data_line;
  std::size_t line_number = 0;
  while (next_line(code_line)) {
    ++line_number;
    const std::string_view code_text = platform::TrimSpacesTabsAndTrailingReturns(code_line);
    // A blank line where a code belongs is no record: read as code 0 it would take the next
    // code line for its data and pair every later line wrongly. A data line may be blank. A
    // line that is not one number is no code either, for the same reason.
    if (code_text.empty()) continue;
    const std::optional<double> code_value = CodeNumber(code_text);
    if (!code_value) {
      if (parsed.NotCodeLines++ == 0) parsed.FirstNotCodeLine = line_number;
      continue;
    }
    ParsedToolpath::Record record;
    const double code = std::round(*code_value);
    record.Code = static_cast<std::int16_t>(std::clamp(code, -1.0, 9999.0));
    if (!next_line(data_line)) {
      parsed.EndedUnexpectedly = true;
      break;
    }
    ++line_number;
    record.EndOffset = std::min<std::uint64_t>(pos, bytes.size());
    record.First = static_cast<std::uint32_t>(parsed.Values.size());
    if (BackplotReadsValues(record.Code)) {
      std::uint8_t count = 0;
      ScanBackplotValues(data_line, [&](double v, bool not_finite) {
        parsed.Values.push_back(v);
        ++count;
        if (not_finite) record.NotFinite |= 1u << count;
      });
      record.Count = count;
    }
    parsed.Records.push_back(record);
  }
  return parsed;
}

std::string NotCodeLinesText(const ParsedToolpath& parsed) {
  if (parsed.NotCodeLines == 0) return {};
  const std::string count = std::to_string(parsed.NotCodeLines);
  const std::string what = parsed.NotCodeLines == 1 ? " line that is not a record code"
                                                    : " lines that are not record codes";
  return count + what + " passed over (line " + std::to_string(parsed.FirstNotCodeLine) + ")";
}

std::string RefusedMovesText(int refused) {
  if (refused <= 0) return {};
  return std::to_string(refused) + (refused == 1 ? " move" : " moves") +
         " without a finite number passed over";
}

std::string FileNotFoundText(const std::string& path) {
  return "File [" + path + "] not found";
}

std::string LoadedFileText(const std::string& path) {
  return "Loaded File [" + path + "]";
}

AnalysisLines BackplotSummary(const std::string& position_line, const BackplotState& state,
                              const BackplotStatistics& stats) {
  auto f = [](double v, std::string_view pattern) {
    std::string t = platform::FormatPattern(v, pattern);
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return t;
  };
  const auto& e = state.ToolpathExtents;
  const std::string_view ext = "#####0.0#";
  AnalysisLines lines;
  lines.Line1 = "(" + position_line + ")\n<X" + f(e[3], ext) + ":" + f(e[0], ext) + "  Y" +
                f(e[4], ext) + ":" + f(e[1], ext) + ">\n<Z" + f(e[5], ext) + ":" + f(e[2], ext) +
                ">\n";
  lines.Line2 = "Rapid distance:" + f(stats.RapidDistance, "#######0.0#") +
                "\nFeed distance:" + f(stats.FeedDistance, "#######0.0#") + "\n";
  lines.Line3 = "Feed Time:" + f(stats.FeedTime, "#####0.0#") +
                "\nNumber of Tools used:" + f(stats.ToolCount, "###0");
  return lines;
}

// One plot: the state local to a call of PlotToolPath.
struct Backplotter::Run {
  Backplotter& owner;
  BackplotState& st;
  BackplotHost& host;
  const BackplotSettings& set;
  BackplotStatistics& stats;
  std::string path;

  BackplotValues v{};
  int code = -1;
  int last_code = -1;
  double x = 0, y = 0, z = 0;
  double home_x = 0, home_y = 0, home_z = 0;
  int tool = 0;
  int signed_tool = 0;
  double diameter = 0, feed = 1, zfeed = 1, spindle = 0, safety = 0;
  int kind = 0;
  int picture = 0;
  int operation = -1;
  std::string label;
  bool drilling = false;
  double hole_depth = 0, r_height = 0, clearance = 0, pitch = 0, peck = 0;
  int cycle = 0;
  double cycle_feed = 1;
  int colour_offset = 0;
  bool thin = false;
  bool thin_decided = false;
  bool wrap = false;
  double wrap_radius = 0;
  bool marker_pending = false;
  bool invisible = false;
  bool excluded = false;
  bool report_lowest = false;
  std::string position_line;
  PlotElement set_aside;

  bool stop = false;
  bool import_ended = false;

  Run(Backplotter& o, const std::string& p)
      : owner(o), st(o.state_), host(o.host_), set(o.Settings), stats(o.stats_), path(p) {}

  double V(int k) const { return v[static_cast<std::size_t>(k)]; }

  void Widen(double px, double py, double pz, double by) {
    auto& e = st.ToolpathExtents;
    e[0] = std::max(e[0], static_cast<float>(px + by));
    e[1] = std::max(e[1], static_cast<float>(py + by));
    e[2] = std::max(e[2], static_cast<float>(pz));
    e[3] = std::min(e[3], static_cast<float>(px - by));
    e[4] = std::min(e[4], static_cast<float>(py - by));
    e[5] = std::min(e[5], static_cast<float>(pz));
  }

  bool StopRequested() const { return st.BackplotKey == 27 || st.BackplotKey == 2; }

  void DrawLine(double x1, double y1, double z1, double x2, double y2, double z2, int colour,
                bool dotted, std::int16_t type = 1) {
    if (excluded) return;
    PlotElement e;
    e.Type = type;
    e.D = {0, x1, y1, z1, x2, y2, type == 3 ? diameter / 2 : z2};
    e.Colour = colour;
    e.Dotted = dotted;
    host.Draw(e);
    last_drawn = e;
  }

  void Marker(double mz) {
    if (!marker_pending) return;
    marker_pending = false;
    if (excluded || st.ImportMode) return;
    PlotElement m;
    m.Kind = PlotElement::Shape::kMarker;
    m.D = {0, x, y, mz, 2, 0, 0};
    m.Colour = BackplotColour::kMarker;
    host.Draw(m);
  }

  void ToolCircle(double cx, double cy, double cz) {
    if (excluded || st.ImportMode) return;
    PlotElement c;
    c.Kind = PlotElement::Shape::kToolCircle;
    c.D = {0, cx, cy, cz, std::abs(diameter) / 2, 0, 0};
    c.Colour = BackplotColour::kPlate;
    host.Draw(c);
  }

  double WrapY(double value) const {
    if (kind == 20 && wrap) return value * kPi / 180.0 * wrap_radius;
    return value;
  }

  PlotElement last_drawn;
  int last_shape = 1;  // 1 line, 2 arc (for the read-out)

  void ReadOut(bool drill) {
    if (!st.Interactive || st.ImportMode || excluded) return;
    AnalysisLines lines;
    lines.Line1 = label + (last_shape == 2 ? "Arc" : "Line") + "  T" +
                  platform::FormatPattern(tool, "###0") + " ";
    CurrentElement element;
    element.Type = last_drawn.Type;
    for (int k = 1; k <= 6; ++k)
      element.D[static_cast<std::size_t>(k)] = last_drawn.D[static_cast<std::size_t>(k)];
    if (last_shape == 2) {
      std::array<double, kAnalysisVariableCount> vars{};
      AnalyseArcText(element, lines, vars, owner.Analysis);
    } else {
      // The line analysis describes the move's end.
      element.Type = 0;
      element.D[1] = x;
      element.D[2] = y;
      element.D[3] = z;
      BackplotReadout info;
      info.DrillHole = drill;
      info.ToolNumber = tool;
      info.HoleDepth = hole_depth;
      info.ReportLowestZ = report_lowest;
      info.LowestZ = stats.LowestZ;
      AnalyseLineText(element, lines, owner.Analysis, &info);
      if (report_lowest) {
        report_lowest = false;
        stats.LowestZ = 999999;
      }
    }
    position_line = lines.Line2;
    host.ShowReadOut(lines);
  }

  // The pause after a move.
  void Pause(double end_z, bool moved_in_place) {
    stats.LowestZ = std::min(stats.LowestZ, drilling ? hole_depth : end_z);
    if (st.PlotToEnd || excluded || !st.Interactive || st.ImportMode) return;
    if (st.AutoDelay > 0) {
      if (st.BackplotKey == 43) {
        st.PlotToEnd = true;
        st.BackplotFast = true;
        return;
      }
      if (!set.AutoAnalyse && (moved_in_place || st.FeedStepping)) return;
      host.WaitSeconds(st.AutoDelay);
      if (!(st.AutoDelay < 0.3 && !set.AutoAnalyse)) ReadOut(drilling);
      return;
    }
    ReadOut(drilling);
    st.StepLatch = 0;
    st.BackplotKey = 0;
    st.BackplotWaiting = true;
    host.WaitForStep(st);
    st.BackplotWaiting = false;
    if (st.BackplotKey == 32 || st.BackplotKey == 1 || st.BackplotKey == 45)
      st.StepLatch = st.StepLatch == 0 ? 1 : st.StepLatch;
    switch (st.BackplotKey) {
      case 27:
      case 2:
        stop = true;
        return;
      case 79:
        st.NextOperationMode = true;
        st.Interactive = false;
        break;
      case 65:
        st.Interactive = true;
        st.AutoDelay = set.BackPlotDelay;
        break;
      default:
        break;
    }
    // A request acts once: left in place, the top of the loop would apply it again at every
    // record and undo the pause the next operation asks for. Plot to end and single step are
    // the top's to apply.
    if (st.BackplotKey != 43 && st.BackplotKey != 83) st.BackplotKey = 0;
    // The granted step is used by the move just drawn.
    st.StepLatch = 0;
  }

  void Rapid(double ex, double ey, double ez) {
    Marker(z);
    stats.RapidDistance += std::hypot(ex - x, ey - y, ez - z);
    if (st.ImportMode) {
      if (set.MakeRapidsLine > 0)
        host.AddLine(x, y, z, ex, ey, ez, BackplotColour::kRapid);
      else
        host.AddPoint(ex, ey, ez - safety);
    } else {
      DrawLine(x, y, z, ex, ey, ez, BackplotColour::kRapid, true);
    }
    last_shape = 1;
    const bool in_place = ex == x && ey == y && ez == z;
    x = ex;
    y = ey;
    z = ez;
    Pause(z, in_place);
  }

  bool OddZ(double value) const {
    return st.RoughMarking && (static_cast<long long>(std::llround(value)) % 2) != 0;
  }

  void Feed(double ex, double ey, double ez) {
    Marker(0);
    int colour = BackplotColour::kFeed + colour_offset;
    if (OddZ(ez)) {
      ez = 0;
      colour = BackplotColour::kTaper;
    }
    stats.FeedDistance += std::hypot(ex - x, ey - y, ez - z);
    stats.FeedTime += std::hypot(ex - x, ey - y) / feed + std::abs(ez - z) / zfeed;
    Widen(x, y, z, diameter);
    Widen(ex, ey, ez, diameter);
    if (st.ImportMode) {
      host.AddLine(x, y, z, ex, ey, ez, 0);
    } else {
      const bool wide = z == ez && st.WidthDisplay && !thin && diameter >= 0;
      DrawLine(x, y, z, ex, ey, ez, colour, false, wide ? 3 : 1);
    }
    last_shape = 1;
    const bool in_place = ex == x && ey == y && ez == z;
    x = ex;
    y = ey;
    z = ez;
    Pause(z, in_place);
  }

  void Arc(bool clockwise) {
    Marker(0);
    const int plane = static_cast<int>(std::lround(V(2)));
    const double ex = V(3), ey = V(4), cx = V(5), cy = V(6);
    double ez = V(7);
    if (st.ImportMode && plane != 0) {
      if (host.EndImportAtArc()) {
        import_ended = true;
      }
      return;
    }
    double radius = std::hypot(ex - cx, ey - cy);
    if (!clockwise) radius = -radius;
    double d6 = AngleOf(cx, cy, x, y);
    double d5 = AngleOf(cx, cy, ex, ey);
    if (radius > 0 && d5 > d6) d6 += 360;
    if (radius < 0 && d6 > d5) d5 += 360;
    // Ends that meet to a thousandth of a degree make a whole circle, as outside programs write
    // one with its end rounded apart from its start: the element drawn runs the whole circle too,
    // not the sliver between the two angles. On a large radius such an angle is a real short arc,
    // so the ends must also lie within a rounding of each other.
    const bool whole_circle = platform::RoundHalfAwayFromZero(d6 - d5, 3) == 0 &&
                              std::hypot(ex - x, ey - y) <= kWholeCircleGap;
    if (whole_circle) d5 = d6;
    const double sweep = whole_circle ? 360 : std::abs(d6 - d5);
    const double length = std::abs(radius) * 2 * kPi * sweep / 360;
    stats.FeedDistance += length;
    stats.FeedTime += length / feed;
    int colour = BackplotColour::kFeed + colour_offset;
    if (OddZ(ez)) {
      ez = 0;
      colour = BackplotColour::kTaper;
    }
    Widen(x, y, ez, diameter);
    Widen(ex, ey, ez, diameter);
    // The arc reaches further than its ends where it passes a quarter direction: the extents
    // that the summary reports and a zoom fits take those points too.
    if (plane == 0) {
      const double from = radius > 0 ? d5 : d6;
      const double to = whole_circle ? from + 360 : (radius > 0 ? d6 : d5);
      const double r = std::abs(radius);
      for (double q = std::ceil(from / 90) * 90; q < to; q += 90) {
        if (q <= from) continue;
        Widen(cx + r * std::cos(q * kPi / 180), cy + r * std::sin(q * kPi / 180), ez, diameter);
      }
    }
    if (st.ImportMode) {
      double a = d5, b = d6;
      if (radius < 0) std::swap(a, b);
      // The drawing takes an arc whose end angles agree to a thousandth of a degree for a whole
      // circle; an arc that turns less than that is as straight as its chord.
      if (!whole_circle && sweep < kShortestDrawingArc)
        host.AddLine(x, y, ez, ex, ey, ez, 0);
      else
        host.AddArc(cx, cy, ez, std::abs(radius), a, b);
    } else if (!excluded) {
      PlotElement e;
      const bool wide = st.WidthDisplay && !thin && diameter >= 0;
      e.Type = wide ? 4 : 2;
      e.D = {0, cx, cy, wide ? diameter / 2 : z, radius, d5, d6};
      if (plane == 1) std::swap(e.D[1], e.D[3]);
      if (plane == 2) std::swap(e.D[2], e.D[3]);
      e.Colour = colour;
      host.Draw(e);
      last_drawn = e;
    }
    last_shape = 2;
    const bool in_place = ex == x && ey == y;
    x = ex;
    y = ey;
    z = ez;
    Pause(z, in_place);
  }

  void HoleStatistics() {
    const double rd = std::abs(r_height - hole_depth);
    if (cycle == 0) {
      stats.FeedDistance += rd;
      stats.FeedTime += rd / cycle_feed;
      stats.RapidDistance += rd;
    } else if (cycle == 3 && pitch > 0 && spindle > 0) {
      stats.FeedDistance += 2 * std::abs(hole_depth);
      stats.FeedTime += std::abs(hole_depth) / (spindle * pitch);
    } else {
      const double step = peck == 0 ? 1 : std::abs(peck);
      stats.FeedDistance += r_height;
      stats.FeedTime += r_height / cycle_feed;
      const double n = std::floor(std::abs(hole_depth) / step);
      stats.FeedDistance += n * step;
      stats.FeedTime += n * step / cycle_feed;
      stats.RapidDistance += 2 * PeckLevelSum(r_height, step, n);
      stats.RapidDistance -= rd;
    }
    stats.RapidDistance += 2 * std::abs(clearance - r_height);
  }

  // Plunge, retract and tool circles of one hole at the current point (at the clearance).
  void Hole() {
    if (st.ImportMode) {
      host.AddPoint(x, y, r_height - safety);
      HoleStatistics();
      return;
    }
    const bool waits = st.FeedStepping && !st.PlotToEnd && !excluded;
    if (st.BackplotActive) {
      Pause(z, false);
      if (stop) return;
      DrawLine(x, y, clearance, x, y, r_height, BackplotColour::kRapid, true);
      if (waits) host.WaitSeconds(0.2);
      DrawLine(x, y, r_height, x, y, hole_depth, BackplotColour::kPlate, false);
      if (waits) host.WaitSeconds(0.2);
      DrawLine(x, y, r_height, x, y, clearance, BackplotColour::kRapid, true);
      ToolCircle(x, y, hole_depth);
      ToolCircle(x, y, r_height - safety);
      if (waits) host.WaitSeconds(0.2);
      HoleStatistics();
      Pause(z, false);
    } else {
      DrawLine(x, y, hole_depth, x, y, clearance, BackplotColour::kPlate, false);
      DrawLine(x, y, r_height, x, y, clearance, BackplotColour::kRapid, true);
      ToolCircle(x, y, hole_depth);
      ToolCircle(x, y, r_height - safety);
      HoleStatistics();
      Pause(z, false);
    }
  }

  void DrillCycle() {
    cycle = static_cast<int>(std::lround(V(1)));
    hole_depth = V(4);
    cycle_feed = V(6) == 0 ? feed : V(6);
    peck = V(7);
    pitch = V(8);
    r_height = V(11);
    clearance = V(12);
    const double hx = V(2), hy = V(3);
    stats.RapidDistance += std::abs(clearance - r_height);
    if (!st.ImportMode) DrawLine(x, y, z, hx, hy, clearance, BackplotColour::kRapid, true);
    x = hx;
    y = hy;
    z = clearance;
    Widen(x, y, z, kind == 2 ? 0 : diameter);
    drilling = true;
    last_shape = 1;
    Hole();
  }

  void FurtherHole() {
    const double hx = V(2), hy = V(3);
    stats.RapidDistance += std::hypot(hx - x, hy - y, clearance - z);
    if (!st.ImportMode) DrawLine(x, y, z, hx, hy, clearance, BackplotColour::kRapid, true);
    x = hx;
    y = hy;
    z = clearance;
    // Every hole, not only a cycle's first, lies inside the extents a zoom fits.
    Widen(x, y, z, kind == 2 ? 0 : diameter);
    last_shape = 1;
    Hole();
  }

  void TakeTool() {
    safety = V(3);
    signed_tool = static_cast<int>(std::lround(V(4)));
    if (owner.ViewRotated) signed_tool = std::abs(signed_tool);
    tool = std::abs(signed_tool);
    home_x = V(14);
    home_y = V(15);
    home_z = V(16);
    feed = V(9) == 0 ? 1 : V(9);
    zfeed = V(18) == 0 ? 1 : V(18);
    spindle = V(8);
    kind = static_cast<int>(std::lround(V(7)));
  }

  void ToolDisplay() {
    int p = picture;
    if (p < 1) p = tool % 9 + 4;
    if (p == 4) p = 5;
    if (owner.PlanView) {
      switch (p) {
        case 6:
        case 12:
          p = 14;
          break;
        case 7:
          p = 1;
          break;
        case 5:
        case 8:
        case 13:
          p = 2;
          break;
        case 9:
        case 10:
          p = 3;
          break;
        case 11:
          p = 4;
          break;
        default:
          break;
      }
    }
    ToolShown shown{p, tool, signed_tool, diameter, feed, spindle, home_x, home_y, home_z};
    host.ShowTool(shown);
  }

  void OperationStart() {
    ++operation;
    if (!set.NoAddPath) label = "Path" + platform::FormatPattern(operation, "###0") + " ";
    colour_offset = 0;
    kind = static_cast<int>(std::lround(V(7)));
    if (kind == 20 && wrap) wrap_radius = V(12) / 2;
    if (code == 14 && st.NextOperationMode && st.AutoDelay == 0) {
      st.PausedAtOperation = true;
      st.NextOperationMode = false;
      st.Interactive = true;
    }
    if (code != 10) return;
    if (tool == 0) {
      TakeTool();
      x = home_x;
      y = home_y;
      z = home_z;
      Widen(x, y, z, kind == 2 ? 0 : diameter);
      if (!thin_decided) {
        thin_decided = true;
        thin = kind == 5 || kind == 6 || kind == 8 || kind == 0;
      }
      stats.ToolCount = 1;
      ToolDisplay();
      return;
    }
    drilling = false;
    const double old_x = home_x, old_y = home_y, old_z = home_z;
    if (!st.ImportMode) {
      DrawLine(x, y, z, old_x, old_y, old_z, BackplotColour::kRapid, true);
      if (!set.HomeMoveOff && (V(14) != old_x || V(15) != old_y || V(16) != old_z))
        DrawLine(old_x, old_y, old_z, V(14), V(15), V(16), BackplotColour::kRapid, true);
    }
    TakeTool();
    colour_offset = 0;
    if (st.AutoDelay == 0 && !st.PlotToEnd) {
      st.PausedAtOperation = true;
      st.Interactive = true;
    }
    ToolDisplay();
    x = home_x;
    y = home_y;
    z = home_z;
    report_lowest = true;
    stats.ToolCount += 1;
  }

  // The values a move takes its coordinates from (bit k for value k); 0 for other records.
  std::uint32_t MoveValues() const {
    const auto bits = [](std::initializer_list<int> ks) {
      std::uint32_t mask = 0;
      for (int k : ks) mask |= 1u << k;
      return mask;
    };
    switch (code) {
      case 0:
        return drilling ? bits({2, 3}) : bits({2, 3, 4});
      case 1:
        return bits({2, 3, 4});
      case 9:
        return wrap ? bits({2, 3, 4}) : 0;
      case 2:
      case 3:
        return bits({3, 4, 5, 6, 7});
      case 81:
        return bits({2, 3, 4, 11, 12});
      default:
        return 0;
    }
  }

  void Record(std::uint32_t not_finite) {
    // A coordinate the file gives as no finite number leaves the move out rather than sending
    // the tool to 0, where the file never went.
    if ((not_finite & MoveValues()) != 0) {
      ++stats.RefusedMoves;
    } else {
      Handle();
    }
    Exclusion();
  }

  void Handle() {
    switch (code) {
      case 15:
        if (st.WidthDisplay && !thin && set.ExpandPecking != 0) colour_offset = 1 - colour_offset;
        break;
      case 10:
      case 14:
        OperationStart();
        break;
      case 11:
        picture = static_cast<int>(std::lround(V(6)));
        diameter = V(2);
        wrap = platform::RoundHalfAwayFromZero(V(3), 1) == 99999;
        if (std::lround(V(5)) == 3) st.RoughMarking = true;
        break;
      case 61:
      case 62:
        colour_offset = 0;
        break;
      case 80:
        drilling = false;
        break;
      case 81:
        DrillCycle();
        break;
      case 91:
        if (V(1) == 360 && !st.PlotToEnd) {
          const bool trace = st.FeedStepping;
          st.FeedStepping = false;
          host.RedrawAll();
          st.FeedStepping = trace;
        }
        break;
      case 8:
        marker_pending = true;
        break;
      case 0:
        if (drilling)
          FurtherHole();
        else
          Rapid(V(2), WrapY(V(3)), V(4));
        break;
      case 1:
        Feed(V(2), WrapY(V(3)), V(4));
        break;
      case 9:
        if (wrap) Feed(V(2), WrapY(V(3)), V(4));
        break;
      case 2:
      case 3:
        Arc(code == 2);
        break;
      default:
        break;
    }
  }

  void Exclusion() {
    if (set.SelectTools != 0 && tool != 0 && !st.ImportMode && host.OperationExcluded(operation)) {
      if (!excluded) {
        excluded = true;
        invisible = true;
      }
      x = home_x;
      y = home_y;
      z = home_z;
    } else if (code == 10 || code == 14) {
      excluded = false;
    }
  }

  PlotEnd Go(const ParsedToolpath& parsed) {
    host.Progress(0, parsed.Bytes);
    for (const ParsedToolpath::Record& record : parsed.Records) {
      // An import turns the loop too, at the host's quick pace, so that Escape stops a large one.
      host.Yield(st.ImportMode || st.NextOperationMode || st.PlotToEnd);
      if (StopRequested() || stop) return PlotEnd::kStopped;
      switch (st.BackplotKey) {
        case 79:
          st.NextOperationMode = true;
          st.Interactive = false;
          st.AutoDelay = 0;
          st.PlotToEnd = false;
          break;
        case 43:
          st.PlotToEnd = true;
          st.BackplotFast = true;
          break;
        case 65:
          st.PlotToEnd = false;
          st.BackplotFast = true;
          break;
        case 83:
          if (st.AutoDelay > 0) {
            st.AutoDelay = 0;
            st.PlotToEnd = false;
            st.BackplotFast = false;
          }
          break;
        default:
          break;
      }
      if (st.BackplotKey == 79 || st.BackplotKey == 43 || st.BackplotKey == 65 ||
          st.BackplotKey == 83)
        st.BackplotKey = 0;
      code = record.Code;
      if (code != 10) st.PausedAtOperation = false;
      const bool wrap_rotary = code == 9 && !wrap;
      if (!wrap_rotary) {
        for (std::uint32_t k = 0; k < record.Count; ++k) {
          double value = parsed.Values[record.First + k];
          if (set.RoundValues) value = platform::RoundHalfAwayFromZero(value, set.DimPlaces);
          v[k + 1] = value;
        }
      }
      host.Progress(record.EndOffset - 1, parsed.Bytes);
      Record(record.NotFinite);
      last_code = code;
      if (stop) return PlotEnd::kStopped;
      if (import_ended) return PlotEnd::kImportEnded;
    }
    if (parsed.EndedUnexpectedly) {
      host.Prompt(std::string(kEndOfFileText));
      host.ErrorBeep();
      last_code = -1;
    }
    if (!set.HomeMoveOff) {
      stats.RapidDistance += std::hypot(home_x - x, home_y - y, home_z - z);
      if (!st.ImportMode && (last_code <= 0 || last_code == 12 || last_code == 81))
        DrawLine(x, y, z, home_x, home_y, home_z, BackplotColour::kRapid, true);
      x = home_x;
      y = home_y;
      z = home_z;
    }
    return PlotEnd::kCompleted;
  }
};

void Backplotter::DropParsed() {
  // The records a running plot walks stay until it ends; the next plot reads the file again.
  if (running_) {
    parsed_path_.clear();
    return;
  }
  parsed_ = ParsedToolpath{};
  parsed_path_.clear();
}

PlotEnd Backplotter::PlotToolPath(std::string& path) {
  if (running_) return PlotEnd::kBusy;
  if (path.find('.') == std::string::npos) path += ".pst";
  std::error_code ec;
  const std::filesystem::path file(path);
  if (!std::filesystem::is_regular_file(file, ec)) {
    host_.Prompt(FileNotFoundText(path));
    return PlotEnd::kNotFound;
  }
  const auto time = std::filesystem::last_write_time(file, ec);
  const auto size = std::filesystem::file_size(file, ec);
  if (parsed_path_ != file || parsed_time_ != time || parsed_size_ != size) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    parsed_ = ParseToolpathText(bytes);
    parsed_path_ = file;
    parsed_time_ = time;
    parsed_size_ = size;
    ++parse_count_;
  }
  return PlotParsed(parsed_, path);
}

int ImportToolColour(int tool, const std::vector<std::int16_t>& table, int default_colour) {
  constexpr int kDisplayColour = 19;
  if (tool < 0 || tool >= 16) return default_colour;
  const auto entry = [&](int index) {
    if (index < 0) return default_colour;
    const auto at = static_cast<std::size_t>(index);
    return at < table.size() ? static_cast<int>(table[at]) : index;
  };
  const int colour = entry(16 - tool);
  return colour == kDisplayColour ? entry(16 - (tool + 1)) : colour;
}

PlotEnd Backplotter::PlotParsed(const ParsedToolpath& parsed, const std::string& path) {
  if (running_) return PlotEnd::kBusy;
  running_ = true;
  stats_ = BackplotStatistics{};
  const bool replot = state_.ToolpathShown;
  state_.AutoDelay = 0;
  state_.BackplotKey = 0;
  state_.StepLatch = 0;
  state_.PlotToEnd = replot;
  state_.Interactive = !replot;
  state_.NextOperationMode = false;
  host_.Prompt("");
  Run run(*this, path);
  PlotEnd end = run.Go(parsed);
  if (end == PlotEnd::kCompleted) {
    if (state_.ImportMode) host_.Prompt(LoadedFileText(path));
    host_.Prompt("");
    if (!state_.ImportMode && !Batch && !replot && state_.RecordsReady <= 0) {
      host_.ShowSummary(BackplotSummary(run.position_line, state_, stats_), run.invisible);
      if (!Settings.NotPostOut) host_.WriteToolFileUsed(path);
    }
    // Lines passed over, or a file cut short, are the last word on the prompt line, so that the
    // user sees the file was not read as written.
    // An import counts refused moves with the others the drawing could not take.
    std::string passed_over = NotCodeLinesText(parsed);
    if (const std::string refused = RefusedMovesText(stats_.RefusedMoves);
        !refused.empty() && !state_.ImportMode)
      passed_over += (passed_over.empty() ? "" : "; ") + refused;
    if (!passed_over.empty()) host_.Prompt(passed_over);
    if (parsed.EndedUnexpectedly && state_.ImportMode) host_.Prompt(std::string(kEndOfFileText));
    if (!state_.ImportMode) state_.ToolpathShown = true;
  }
  state_.BackplotFast = false;
  state_.PausedAtOperation = false;
  state_.BackplotWaiting = false;
  host_.EndProgress();
  running_ = false;
  return end;
}

}  // namespace marvane::tessmark
