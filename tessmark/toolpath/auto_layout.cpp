/*
 * Rewrites a toolpath so that its blocks are machined once per grid place or turn. BuildLayout
 * reads the input, has BuildLayoutRecords make the whole text in memory, asks the user and then
 * replaces the output. BuildLayoutRecords pairs the lines, checks limits and codes, and takes the
 * blocks in order: it stores a block's moves with their start points or centres, then sets offset
 * and angle in the Copier for each copy. The Copier places the points, appends the records to the
 * shared text and draws them, and the end point it leaves feeds the marker of the next copy.
 */
#include "tessmark/toolpath/auto_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/file_io.h"
#include "platform/text_helpers.h"
#include "tessmark/toolpath/arrange_operations.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {

constexpr double kDegreeInRadians = std::numbers::pi / 180.0;
constexpr int kYieldLines = 17;

// Code is -1 when the line is no plain number of up to three digits; the builder refuses such a
// pair before it lays anything out.
struct Pair {
  int Code = -1;
  std::string Data;
  std::size_t Line = 0;  // 1-based line of the code
};

// One record of a block as it is replayed for every copy. Moves keep eight reals: for 0 and 1 the
// previous X, Y, Z, the end X, Y, Z, the compensation and the feed; for 2 and 3 the centre X, Y,
// the Z, the signed radius (negative clockwise), the start and end angles, compensation and feed.
struct Stored {
  int Code = 0;
  double V[8] = {};
  std::string Data;
};

struct Point2 {
  double X = 0.0;
  double Y = 0.0;
};

int RecordCodeOf(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
  // Three digits at most keep the sum below from overflowing. Trimmed text must be digits
  // throughout: " 12 " gives 12, while "1.5", "-1" and a blank line give -1.
  if (line.empty() || line.size() > 3) return -1;
  int code = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return -1;
    code = code * 10 + (c - '0');
  }
  return code;
}

std::vector<std::string> SplitIntoLines(std::string_view bytes) {
  const std::vector<std::string_view> views = platform::SplitLineViews(bytes);
  return std::vector<std::string>(views.begin(), views.end());
}

// Written numbers carry at most nine decimals, like the coordinate form, so that turning and
// shifting leave no noise such as 1E-14 in place of 0. Far beyond a machine's travel a double
// holds no decimals to clean, and scaling it up could overflow.
double Clean(double value) {
  // Written as a negated comparison so that NaN, which fails every comparison, is returned here
  // too.
  if (!(std::fabs(value) < 1e15)) return value;
  const double rounded = std::round(value * 1e9) / 1e9;
  // Rounding a tiny negative value gives -0.0, which equals 0.0; returning the literal drops the
  // sign, so no minus sign is written before a zero.
  return rounded == 0.0 ? 0.0 : rounded;
}

std::string Num(double value) {
  return ShortForm(Clean(value));
}

void AddRecord(std::string& out, int code, std::string_view data) {
  // Empty data still gets its own line, because readers take the lines in twos and a missing one
  // would shift every later code.
  out += std::to_string(code);
  out += "\r\n";
  out += data;
  out += "\r\n";
}

// Direction of the vector (dx, dy) in degrees, from -180 up to 180.
double SignedDirectionDegrees(double dx, double dy) {
  return std::atan2(dy, dx) / kDegreeInRadians;
}

// The settings an operation must share with its block to join it: kind, spindle, feed, coolant,
// home X, Y, Z and Z feed.
bool SameSettings(std::string_view a, std::string_view b) {
  const std::vector<double> va = DataValues(a, 18);
  const std::vector<double> vb = DataValues(b, 18);
  // Field numbers count from 1, hence the index one lower. The values are compared as numbers, so
  // "5" and "5.0" agree, and one differing field is enough to start a new block.
  for (const int field : {7, 8, 9, 10, 14, 15, 16, 18}) {
    const auto i = static_cast<std::size_t>(field - 1);
    if (va[i] != vb[i]) return false;
  }
  return true;
}

struct Header {
  std::size_t Count = 0;
  int OperationCode = -1;
  std::string OperationData;
};

// The block's first records up to and including the operation record (10 or 14), at most four.
Header ReadHeader(const std::vector<Pair>& pairs, std::size_t start) {
  Header header;
  // Count is at least 1 whenever start lies inside the list, which lets the builder's outer loop
  // move on with every block. Without an operation record among the four, OperationCode stays -1.
  for (std::size_t i = start; i < pairs.size() && header.Count < 4; ++i) {
    ++header.Count;
    if (pairs[i].Code == ToolpathCode::kToolChangeStart ||
        pairs[i].Code == ToolpathCode::kSameToolStart) {
      header.OperationCode = pairs[i].Code;
      header.OperationData = pairs[i].Data;
      break;
    }
  }
  return header;
}

std::string RefusalName(int code) {
  switch (code) {
    case ToolpathCode::kRotary:
      return "a rotary move";
    case ToolpathCode::kLayoutCopyEnd:
    case ToolpathCode::kLayoutCopy:
    case ToolpathCode::kLayoutBlock:
      return "a layout made before";
    // Stands for the three repeat codes. A further code added to the builder's refusals needs its
    // own case here, or its message would speak of drill points.
    default:
      return "repeated drill points";
  }
}

// Replays one block's stored records at the current angle and offset. The caller changes these
// public values between copies; the text and canvas are held by reference and must outlive the
// object.
class Copier {
 public:
  Copier(std::string& out, LayoutCanvas& canvas) : out_(out), canvas_(canvas) {}

  double Angle = 0.0;
  double OffsetX = 0.0;
  double OffsetY = 0.0;
  Point2 LastEnd;

  Point2 Place(double x, double y) const {
    const double c = std::cos(Angle * kDegreeInRadians);
    const double s = std::sin(Angle * kDegreeInRadians);
    // The point is turned about the drawing origin first and shifted afterwards, so the offset
    // itself is not turned. With Angle 90 and offset (10, 0), the point (5, 0) becomes (0, 5) and
    // then (10, 5).
    return {x * c - y * s + OffsetX, x * s + y * c + OffsetY};
  }

  void Copy(const std::vector<Stored>& records) {
    // Contour markers are written by turns as start and end, whatever their own data says, and the
    // turn begins afresh with every copy.
    bool contour_start = true;
    // Set by a drill cycle and cleared by the hole list's end; in between, the end of a rapid is a
    // hole position and is drawn as a point.
    bool in_holes = false;
    for (const Stored& s : records) {
      switch (s.Code) {
        case ToolpathCode::kRapid:
        case ToolpathCode::kFeed: {
          const Point2 from = Place(s.V[0], s.V[1]);
          const Point2 to = Place(s.V[3], s.V[4]);
          // Only X and Y are placed. Z and feed pass through, and the compensation is written as a
          // whole number, in the field order the builder read them.
          AddRecord(out_, s.Code,
                    JoinFields(
                        {Num(std::round(s.V[6])), Num(to.X), Num(to.Y), Num(s.V[5]), Num(s.V[7])}));
          if (s.Code == ToolpathCode::kFeed) canvas_.Line(from.X, from.Y, to.X, to.Y);
          if (s.Code == ToolpathCode::kRapid && in_holes) canvas_.Point(to.X, to.Y);
          LastEnd = to;
          break;
        }
        case ToolpathCode::kClockwiseArc:
        case ToolpathCode::kAnticlockwiseArc: {
          const Point2 centre = Place(s.V[0], s.V[1]);
          const double a1 = s.V[4] + Angle;
          const double a2 = s.V[5] + Angle;
          const double r = std::fabs(s.V[3]);
          // The end is found from the turned angle instead of being stored: centre (0, 0), radius
          // 10 and end angle 90 with Angle 90 give 180 degrees, so the end is (-10, 0). Turning
          // does not change the arc's direction, so the code stays the same.
          const Point2 end{centre.X + r * std::cos(a2 * kDegreeInRadians),
                           centre.Y + r * std::sin(a2 * kDegreeInRadians)};
          AddRecord(out_, s.Code,
                    JoinFields({Num(std::round(s.V[6])), "0", Num(end.X), Num(end.Y), Num(centre.X),
                                Num(centre.Y), Num(s.V[2]), Num(s.V[7])}));
          canvas_.Arc(centre.X, centre.Y, a1, a2, s.V[3]);
          LastEnd = end;
          break;
        }
        case ToolpathCode::kContourMarker:
          AddRecord(out_, s.Code, contour_start ? "Start.C" : "End.C");
          contour_start = !contour_start;
          break;
        case ToolpathCode::kDrillCycle: {
          std::vector<std::string> fields = SplitDataFields(s.Data);
          // Short data is padded to three fields so that X and Y can be set below; longer data
          // keeps its length, and the fields other than X and Y keep their original text.
          fields.resize(std::max<std::size_t>(fields.size(), 3), "0");
          const Point2 hole = Place(FieldNumber(fields[1]), FieldNumber(fields[2]));
          fields[1] = CoordinateForm(Clean(hole.X));
          fields[2] = CoordinateForm(Clean(hole.Y));
          AddRecord(out_, s.Code, JoinFields(fields));
          canvas_.Point(hole.X, hole.Y);
          LastEnd = hole;
          in_holes = true;
          break;
        }
        case ToolpathCode::kLastFeed:
          AddRecord(out_, s.Code, kLastFeedText);
          break;
        case ToolpathCode::kHoleListEnd:
          in_holes = false;
          AddRecord(out_, s.Code, "");
          break;
        case ToolpathCode::kCompensationOff:
        case ToolpathCode::kComment:
        case ToolpathCode::kRectangularPocketEnd:
        case ToolpathCode::kCircularPocketEnd:
          AddRecord(out_, s.Code, "");
          break;
        // Left out of the copies, which is one reason why the size estimate is an upper bound.
        case ToolpathCode::kMarker:
          break;
        default:  // pocket descriptions, stops, depth steps, index angles: as they stand
          AddRecord(out_, s.Code, s.Data);
          break;
      }
    }
  }

 private:
  std::string& out_;
  LayoutCanvas& canvas_;
};

}  // namespace

LayoutBuild BuildLayoutRecords(std::string_view input, const LayoutValues& values,
                               const LayoutBox& box, LayoutMemory& memory, LayoutCanvas& canvas) {
  LayoutBuild build;
  const std::vector<std::string> lines = SplitIntoLines(input);
  if (lines.size() > static_cast<std::size_t>(kLayoutLineLimit)) {
    build.Error = std::string(kLayoutLimitText);
    build.ErrorTitle = std::string(kLayoutLimitTitle);
    return build;
  }
  std::vector<Pair> pairs;
  // A last line without a partner forms no pair and is left out of the layout.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    pairs.push_back({RecordCodeOf(lines[i]), lines[i + 1], i + 1});
  }
  const int count_x = values.CountX == 0 ? memory.CountX : values.CountX;
  const int count_y = values.CountY == 0 ? memory.CountY : values.CountY;
  // Stored before the size and code checks, so a run refused by those still changes the counts
  // that a later 0 takes up. The line limit above returns earlier and leaves them alone.
  memory = {count_x, count_y};
  // In doubles: counts set beyond the window's limits must not overflow the product.
  const double copies = static_cast<double>(std::max(0, count_x)) * std::max(0, count_y);
  build.Copies = static_cast<int>(std::min(copies, double{std::numeric_limits<int>::max()}));
  if (pairs.empty()) return build;
  // Every input record gives at most one record per copy, besides the copy's 61 and 60.
  const double output_lines = 2.0 * copies * (static_cast<double>(pairs.size()) + 2.0);
  if (output_lines > kLayoutOutputLineLimit) {
    build.Error = "The layout would write about " + ShortForm(std::round(output_lines)) +
                  " lines, more than " + ShortForm(kLayoutOutputLineLimit) +
                  ": lay out fewer repetitions";
    build.ErrorTitle = std::string(kLayoutErrorTitle);
    return build;
  }

  // Refused before anything is built, so a refusal never leaves half a layout.
  for (const Pair& pair : pairs) {
    switch (pair.Code) {
      case ToolpathCode::kRotary:
      case ToolpathCode::kLayoutCopyEnd:
      case ToolpathCode::kLayoutCopy:
      case ToolpathCode::kLayoutBlock:
      case ToolpathCode::kRepeatEnd:
      case ToolpathCode::kRepeatAgain:
      case ToolpathCode::kRepeatFirst:
        build.Error = "Line " + std::to_string(pair.Line) + ": record " +
                      std::to_string(pair.Code) + " (" + RefusalName(pair.Code) +
                      ") cannot be laid out";
        build.ErrorTitle = std::string(kLayoutErrorTitle);
        return build;
      case -1:
        build.Error = "Line " + std::to_string(pair.Line) + " is not a record code";
        build.ErrorTitle = std::string(kLayoutErrorTitle);
        return build;
      default:
        break;
    }
  }

  // An alias of the result's text, so clearing build.Text on an abort or error also drops the
  // blocks already written through the Copier.
  std::string& out = build.Text;
  Copier copier(out, canvas);
  bool first_block = true;
  // Numbers the 61 records through the whole output and is not reset per block: two blocks in a 2
  // by 2 grid carry 1 to 3 and 4 to 6.
  int running = 0;
  // The position runs on across block borders, because the first move of a block starts where the
  // last one ended.
  double x = 0.0, y = 0.0, z = 0.0;
  std::size_t i = 0;
  while (i < pairs.size()) {
    const Header header = ReadHeader(pairs, i);
    const std::size_t header_start = i;
    i += header.Count;
    std::vector<Stored> stored;
    // Optional, so that an end record with empty data still differs from none at all. When
    // operations are joined, the last one's data is kept.
    std::optional<std::string> end_line;
    while (i < pairs.size()) {
      if (canvas.Aborted()) {
        build.Aborted = true;
        build.Text.clear();
        return build;
      }
      const Pair& pair = pairs[i];
      build.LinesRead = static_cast<long>(pair.Line + 1);
      // LinesRead is even here, as the code lines are odd, so the counter moves at 34, 68 and so
      // on, every 17th record rather than every 17th line.
      if (build.LinesRead % kYieldLines == 0) {
        canvas.ShowCounter(build.LinesRead);
        canvas.YieldEvents();
      }
      // A comment followed by a home record opens the next operation. If it keeps the tool and
      // settings, its header is skipped and its moves join this block; otherwise i stays on the
      // comment, where the outer loop reads the next header.
      if (pair.Code == ToolpathCode::kComment && i + 1 < pairs.size() &&
          pairs[i + 1].Code == ToolpathCode::kHome) {
        const Header next = ReadHeader(pairs, i);
        if (next.OperationCode == ToolpathCode::kSameToolStart &&
            SameSettings(next.OperationData, header.OperationData)) {
          i += next.Count;
          continue;
        }
        break;
      }
      Stored s;
      s.Code = pair.Code;
      switch (pair.Code) {
        case ToolpathCode::kRapid:
        case ToolpathCode::kFeed: {
          const std::vector<double> v = DataValues(pair.Data, 5);
          s.V[0] = x, s.V[1] = y, s.V[2] = z;
          s.V[3] = v[1], s.V[4] = v[2], s.V[5] = v[3];
          s.V[6] = v[0], s.V[7] = v[4];
          x = v[1], y = v[2], z = v[3];
          stored.push_back(s);
          break;
        }
        case ToolpathCode::kClockwiseArc:
        case ToolpathCode::kAnticlockwiseArc: {
          const std::vector<double> v = DataValues(pair.Data, 8);
          const double cx = v[4], cy = v[5];
          double radius = std::hypot(v[2] - cx, v[3] - cy);
          if (pair.Code == ToolpathCode::kClockwiseArc) radius = -radius;
          const double start = SignedDirectionDegrees(x - cx, y - cy);
          double end = SignedDirectionDegrees(v[2] - cx, v[3] - cy);
          // Equal directions to a thousandth of a degree mean a full circle, which would otherwise
          // have no sweep. A clockwise arc starting and ending at 90 gets the end angle -270, an
          // anticlockwise one 450.
          if (std::round(start * 1000.0) == std::round(end * 1000.0)) {
            end += radius < 0.0 ? -360.0 : 360.0;
          }
          s.V[0] = cx, s.V[1] = cy, s.V[2] = v[6], s.V[3] = radius;
          s.V[4] = start, s.V[5] = end, s.V[6] = v[0], s.V[7] = v[7];
          x = v[2], y = v[3];
          stored.push_back(s);
          break;
        }
        case ToolpathCode::kOperationEnd:
          // Held back instead of stored, since the block writes one end record after its last
          // copy.
          end_line = pair.Data;
          break;
        case ToolpathCode::kHome:
        case ToolpathCode::kToolChangeStart:
        case ToolpathCode::kTool:
        case ToolpathCode::kSameToolStart:
        case ToolpathCode::kThreadCircle:
        case ToolpathCode::kThreadCircleEnd:
          break;
        case ToolpathCode::kDrillCycle: {
          const std::vector<double> v = DataValues(pair.Data, 4);
          x = v[1], y = v[2], z = v[3];
          // Kept as text, because Copy replaces just two of its fields.
          s.Data = pair.Data;
          stored.push_back(s);
          break;
        }
        default:
          s.Data = pair.Data;
          stored.push_back(s);
          break;
      }
      ++i;
    }

    // Without it every copy would end in an operation end record that carries no values.
    if (!end_line) {
      build.Text.clear();
      build.Error = "Line " + std::to_string(pairs[header_start].Line) +
                    ": the operation has no end record (12)";
      build.ErrorTitle = std::string(kLayoutErrorTitle);
      return build;
    }

    if (first_block) {
      LayoutBox extents = box;
      if (values.Angle != 0.0) {
        // The copier's offsets are still 0 for the first block, so Place only turns the corners
        // here; the offset is added once, in the preview box.
        copier.Angle = values.Angle;
        LayoutBox turned{1e300, -1e300, 1e300, -1e300};
        for (const Point2 corner : {Point2{box.MinX, box.MinY}, Point2{box.MaxX, box.MinY},
                                    Point2{box.MinX, box.MaxY}, Point2{box.MaxX, box.MaxY}}) {
          const Point2 p = copier.Place(corner.X, corner.Y);
          turned = {std::min(turned.MinX, p.X), std::max(turned.MaxX, p.X),
                    std::min(turned.MinY, p.Y), std::max(turned.MaxY, p.Y)};
        }
        extents = turned;
      }
      // The far side is a count of whole steps from the near one: extents starting at 0 with a
      // step of 50 and 3 copies give 0 to 150.
      LayoutBox preview{
          extents.MinX + values.OffsetX, extents.MinX + values.OffsetX + count_x * values.StepX,
          extents.MinY + values.OffsetY, extents.MinY + values.OffsetY + count_y * values.StepY};
      // With both steps and offsets 0 the far side equals the extents' minimum, so the near side
      // takes the maximum. The pair then arrives in reverse order, and a canvas must accept MinX
      // above MaxX.
      if (values.StepX == 0.0 || values.StepY == 0.0) {
        preview.MinX = extents.MaxX;
        preview.MinY = extents.MaxY;
      }
      if (std::round(preview.MaxX) != 0.0 || std::round(preview.MaxY) != 0.0) {
        canvas.Fit(preview);
        canvas.Axes();
      }
      first_block = false;
    }

    // The header is written once as it stands, before the copies, so the tool is called once per
    // block.
    for (std::size_t h = header_start; h < header_start + header.Count; ++h) {
      AddRecord(out, pairs[h].Code, pairs[h].Data);
    }
    AddRecord(out, ToolpathCode::kLayoutBlock,
              JoinFields({std::to_string(count_x), std::to_string(count_y)}));

    // The position record 61 names: the end of the block's first stored record when it is a
    // straight move.
    double first_x = 0.0, first_y = 0.0, first_z = 0.0;
    if (!stored.empty()) {
      const Stored& s = stored.front();
      if (s.Code == ToolpathCode::kRapid || s.Code == ToolpathCode::kFeed) {
        first_x = s.V[3], first_y = s.V[4], first_z = s.V[5];
      }
    }
    // Local copies, because their signs flip along the serpentine; each block starts again from
    // the given steps, offset and angle.
    double step_x = values.StepX, step_y = values.StepY;
    copier.OffsetX = values.OffsetX;
    copier.OffsetY = values.OffsetY;
    copier.Angle = values.Angle;
    copier.LastEnd = {};
    const int outer = values.Horizontal ? count_y : count_x;
    const int inner = values.Horizontal ? count_x : count_y;
    int copy = 0;
    // A horizontal 3 by 2 grid with steps 50 and 30 visits X 0, 50, 100 at Y 0, then X 100, 50, 0
    // at Y 30, which avoids a long return move between rows.
    for (int o = 0; o < outer; ++o) {
      for (int n = 0; n < inner; ++n) {
        if (canvas.Aborted()) {
          build.Aborted = true;
          build.Text.clear();
          return build;
        }
        // The first copy carries no 61 and 60. The last two fields of a 61 are the distance from
        // the previous copy's end to the position named here: from (20, 0) to (55, 5) they are 35
        // and 5.
        if (copy > 0) {
          const double cx = first_x + copier.OffsetX;
          const double cy = first_y + copier.OffsetY;
          AddRecord(out, ToolpathCode::kLayoutCopy,
                    JoinFields({std::to_string(++running), Num(cx), Num(cy), Num(first_z),
                                std::to_string(count_x), std::to_string(count_y),
                                Num(cx - copier.LastEnd.X), Num(cy - copier.LastEnd.Y)}));
        }
        copier.Copy(stored);
        if (copy > 0) AddRecord(out, ToolpathCode::kLayoutCopyEnd, "");
        ++copy;
        // Added after every copy and not taken back at the end of a row, so an angle of 30 turns
        // the copies by 30, 60, 90 and so on.
        copier.Angle += values.Angle;
        if (values.Horizontal) {
          copier.OffsetX += step_x;
          // A single row also takes the Y step with each copy and so runs diagonally: steps 50 and
          // 10 give (0, 0), (50, 10), (100, 20).
          if (count_y == 1) copier.OffsetY += step_y;
        } else {
          copier.OffsetY += step_y;
          if (count_x == 1) copier.OffsetX += step_x;
        }
        canvas.YieldEvents();
      }
      if (values.Horizontal) {
        // The inner loop has stepped once past the last column; that step is undone and reversed
        // for the way back. With one column it is kept, so the copies run diagonally.
        if (count_x > 1) {
          copier.OffsetX -= step_x;
          step_x = -step_x;
        }
        copier.OffsetY += step_y;
      } else {
        // The same turn with X and Y exchanged, for columns first.
        if (count_y > 1) {
          copier.OffsetY -= step_y;
          step_y = -step_y;
        }
        copier.OffsetX += step_x;
      }
    }
    AddRecord(out, ToolpathCode::kOperationEnd, *end_line);
  }
  build.LinesRead = static_cast<long>(lines.size());
  canvas.ShowCounter(build.LinesRead * build.Copies);
  return build;
}

LayoutRun BuildLayout(const fs::path& input, const fs::path& output, const LayoutValues& values,
                      const LayoutBox& box, LayoutMemory& memory, short& append,
                      LayoutCanvas& canvas, LayoutHost& shell) {
  LayoutRun run;
  std::string bytes;
  if (const platform::FileError error = platform::ReadWholeFile(input, bytes)) {
    run.Error = *error;
    shell.ShowMessage(run.Error, std::string(kLayoutErrorTitle));
    return run;
  }
  const LayoutBuild build = BuildLayoutRecords(bytes, values, box, memory, canvas);
  if (!build.Error.empty()) {
    run.Error = build.Error;
    shell.ShowMessage(build.Error, build.ErrorTitle);
    return run;
  }
  // An abort or an empty input ends quietly: no message, no question, and the output file is
  // untouched.
  if (build.Aborted || build.Text.empty()) return run;
  const std::string title(append != 0 ? kMachiningContinuedTitle : kMachiningStartTitle);
  if (!shell.AskAccept(std::string(kAcceptToolpathText), title)) return run;
  std::string whole;
  std::error_code missing;
  // The error code overload does not throw; when the file is absent or cannot be queried, the
  // output starts from the new text alone.
  if (append != 0 && fs::exists(output, missing)) {
    if (const platform::FileError error = platform::ReadWholeFile(output, whole)) {
      run.Error = *error;
      shell.ShowMessage(run.Error, std::string(kLayoutErrorTitle));
      return run;
    }
    // Without a closing line break the first new code would run into the old file's last line.
    EndWithLineBreak(whole);
  }
  whole += build.Text;
  // Appending also goes through a replacement with the joined text, so old and new records are
  // handed over together.
  if (const platform::FileError error = platform::ReplaceFile(output, whole)) {
    run.Error = *error;
    shell.ShowMessage(run.Error, std::string(kLayoutErrorTitle));
    return run;
  }
  // Set only after the write succeeded, so a refused or failed run leaves the next one in the same
  // mode.
  append = 1;
  run.Accepted = true;
  return run;
}

}  // namespace marvane::tessmark
