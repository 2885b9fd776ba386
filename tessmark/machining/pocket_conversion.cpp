/*
 * Replays stored path lines as records while keeping a model of where the tool stands. Run picks
 * the path files, FileRun walks a file's lines once per pass, and Line decodes each line into the
 * shared array a_ and passes it to Entry, RapidLink, Plunge, FeedLine or ArcMove. Those write
 * points through the writer and update x_, y_ and zcur_, which the next line relies on. The first
 * move of a pass goes through Entry before it is machined, and tool_up_ carries a link's outcome
 * to the next cut. A false return travels up to Run, which closes the record file and returns the
 * result so far.
 */
#include "tessmark/machining/pocket_conversion.h"

#include <algorithm>
#include <cmath>

#include "platform/file_io.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"

namespace marvane::tessmark {

namespace {

namespace fs = std::filesystem;

// These codes are both read from the path lines and passed to the writer. The plunge and retract
// points are handled inside Line, and a feed link is turned into a plain feed before anything is
// written.
constexpr int kRapid = 0;
constexpr int kFeed = 1;
constexpr int kClockwise = 2;
constexpr int kAnticlockwise = 3;
constexpr int kPlungePoint = 4;
constexpr int kRetractPoint = 5;
constexpr int kFeedLink = 11;

constexpr int kCRecord = 13;
constexpr int kNextFileRecord = 14;
constexpr int kCommentRecord = 15;
constexpr int kRetractRecord = 20;
constexpr int kPlungeRecord = 21;
constexpr int kIndexRecord = 91;
constexpr int kLastFeedRecord = 99;
constexpr int kMoveStatusStep = 17;

const std::string kMachiningTitle = "Machining";
const std::string kMachiningErrorTitle = "Machining Error";

std::string Plain(double value) {
  return platform::GeneralForm(value);
}

// Compares after rounding, not by distance: 0.000001 and 0.000004 both round to 0 and match, while
// 0.000004 and 0.000006 round to 0 and 0.00001 and do not.
bool Same5(double x1, double y1, double x2, double y2) {
  return platform::PBROUND(x1, 5) == platform::PBROUND(x2, 5) &&
         platform::PBROUND(y1, 5) == platform::PBROUND(y2, 5);
}

// Holds the state of one operation. Flags such as header_written_ and start_in_force_ are not
// reset between files, so an object serves for a single Run.
class Conversion {
 public:
  Conversion(const PocketConversionInputs& in, PocketRecordWriter& writer,
             const PocketConversionHooks& hooks)
      : in_(in), writer_(writer), hooks_(hooks), d_(in.DepthPerPass) {
    start_in_force_ = in.StartPoint.has_value();
    result_.EdgeAllowance = in.EdgeAllowance;
  }

  // Each further file is announced by a next-file record before its moves. The loop ends because
  // each way back to its top removes its own cause: finish becomes 0, or the edge allowance
  // becomes 0 after a Yes.
  PocketConversionResult Run() {
    const std::string_view first = in_.ProfileOnly ? kPocketProfileFile : kPocketPathFile;
    if (!FileRun(first)) return Stop();
    if (in_.Edge && first == kPocketPathFile) {
      if (!NextFile() || !FileRun(kPocketEdgeFile)) return Stop();
    }
    double finish = in_.FinishAllowance;
    while (true) {
      if (finish > 0) {
        finish = 0;
        if (!NextFile() || !FileRun(kPocketProfileFile)) return Stop();
        continue;
      }
      // The question is put only after the files already due have been written, so a Yes simply
      // adds the profile file to the end of the same operation.
      if (!in_.ProfileOnly && result_.EdgeAllowance != 0 && in_.Stepover != 0 &&
          in_.FinishAllowanceTyped == 0) {
        const PocketAnswer answer =
            hooks_.AskYesNoCancel
                ? hooks_.AskYesNoCancel(std::string(kFinishPassText), kMachiningTitle)
                : PocketAnswer::kNo;
        if (answer == PocketAnswer::kYes) {
          result_.EdgeAllowance = 0;
          if (!NextFile() || !FileRun(kPocketProfileFile)) return Stop();
          continue;
        }
        // Cancel does not stop the writing: the end record still goes out and Completed becomes
        // true. A caller has to look at FinishCancelled as well as Completed.
        if (answer == PocketAnswer::kCancel) result_.FinishCancelled = true;
      }
      break;
    }
    // Hollowmill leaves a path file without a move when the tool does not fit the pocket; an
    // end record without the operation's header would be no operation at all.
    if (!header_written_) {
      result_.Error = "[" + std::string(first) + "] holds no path to machine";
      return Stop();
    }
    if (!Check(writer_.WriteOperationEnd())) return Stop();
    // Closing can itself fail, so Completed is set only after it succeeds. An error noted earlier
    // is kept in preference to the one from closing.
    if (!writer_.File().Close()) {
      if (result_.Error.empty()) result_.Error = writer_.File().Error();
      return Stop();
    }
    result_.Completed = true;
    return result_;
  }

 private:
  PocketConversionResult Stop() {
    writer_.File().Close();
    return result_;
  }
  // Passes the outcome through so that calls can be chained, and keeps the first error, since
  // later failures may only follow from it.
  bool Check(bool written) {
    if (!written && result_.Error.empty()) {
      result_.Error = writer_.File().Error().empty() ? "the record file could not be written"
                                                     : writer_.File().Error();
    }
    return written;
  }
  bool Record(int code, const std::string& data) {
    return Check(writer_.File().WriteRecord(code, data));
  }
  bool NextFile() {
    return Record(kNextFileRecord, writer_.KeptOperationLine + " " + std::string(kPocketVersion));
  }
  bool Point(int code, double x, double y, double z) {
    DrawLine(code == kRapid, x, y, z);
    return Check(writer_.WritePocketPoint(code, x, y, z));
  }
  void DrawLine(bool rapid, double x, double y, double z) {
    if (hooks_.DrawMove) {
      PlotElement element;
      element.Type = 1;
      // Slot 0 stays unused; the line's two ends fill slots 1 to 6. The drawn position is updated
      // below even without a hook, so it stays in step with the records.
      element.D = {0, drawn_x_, drawn_y_, drawn_z_, x, y, z};
      element.Colour = rapid ? BackplotColour::kRapid : BackplotColour::kFeed;
      element.Dotted = rapid;
      hooks_.DrawMove(element);
    }
    drawn_x_ = x;
    drawn_y_ = y;
    drawn_z_ = z;
  }
  // The arc as the drawing holds arcs: anticlockwise from its first direction to its second.
  void DrawArc(int code, double z) {
    if (hooks_.DrawMove) {
      constexpr double kDegrees = 57.295779513082323;
      const double from = platform::PBANG(a_[0] - a_[4], a_[1] - a_[5]) * kDegrees;
      const double to = platform::PBANG(a_[2] - a_[4], a_[3] - a_[5]) * kDegrees;
      // A clockwise arc is drawn from its end back to its start. Clockwise from 90 to 30 degrees
      // gives 30 to 90; anticlockwise from 90 to 30 gives 90 to 390, because the end must lie
      // above the start. Equal directions give a full turn of 360.
      double start = code == kAnticlockwise ? from : to;
      double end = code == kAnticlockwise ? to : from;
      if (end <= start) end += 360;
      PlotElement element;
      element.Type = 2;
      element.D = {0, a_[4], a_[5], z, platform::PBRAD(a_[2] - a_[4], a_[3] - a_[5]), start, end};
      hooks_.DrawMove(element);
    }
    drawn_x_ = a_[2];
    drawn_y_ = a_[3];
    drawn_z_ = z;
  }
  std::string ZFeed() const { return Plain(writer_.ZFeedRate); }
  double Top() const { return in_.RapidHeight - in_.Safety; }
  bool Blocked(double ax, double ay, double bx, double by) const {
    if (hooks_.LinkBlocked) return hooks_.LinkBlocked(ax, ay, bx, by);
    return TestLinkCollision(ax, ay, bx, by, in_.CorridorHalfWidth, in_.Boundary).Blocked;
  }
  void Warn(std::string_view text) {
    if (hooks_.ShowWarning) hooks_.ShowWarning(std::string(text), kMachiningErrorTitle);
  }

  // One path file, all its passes. False when the run must stop (abort or a write failure).
  bool FileRun(std::string_view name) {
    file_ = name;
    std::string bytes;
    std::vector<std::string> lines;
    // A result that tests true means the read failed; the file then has no lines and its passes
    // machine nothing.
    if (!platform::ReadWholeFile(in_.ExchangeFolder / name, bytes)) {
      lines = PocketPathLines(bytes, in_.Reverse);
      // Once for each file, though a file may be run more than once.
      if (ExchangeRecordsCutShort(bytes) &&
          std::find(cut_short_told_.begin(), cut_short_told_.end(), name) ==
              cut_short_told_.end()) {
        cut_short_told_.emplace_back(name);
        Warn(CutShortMessage(name) + ": the path may stop short.");
      }
    }
    double zc = Top();
    if (!in_.ExpandPecking) d_ = -d_;
    // Expanded, the lines are walked once per pass, each lower by the pass depth: from a top of 0
    // with 3 per pass, the cuts lie at -3 and -6. Otherwise there is one walk at the full depth,
    // with C records marking the start and end of the cycle. A pass count below 1 still gives one
    // pass.
    const int passes = in_.ExpandPecking ? std::max(1, in_.Passes) : 1;
    for (int pass = 1; pass <= passes; ++pass) {
      zc = in_.ExpandPecking ? zc - d_ : in_.Depth;
      zc_ = zc;
      pass_ = pass;
      // Each pass begins like a new path: no move made, tool up at clearance. The zero in k_ is
      // what makes the next move go through Entry.
      k_ = 0;
      tool_up_ = true;
      zcur_ = in_.Clearance;
      moves_ = 0;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        // Asked before each line, so an abort takes effect between moves. Error stays empty then,
        // which sets an abort apart from a failed write.
        if (hooks_.AbortRequested && hooks_.AbortRequested()) {
          result_.Aborted = true;
          return false;
        }
        if (!Line(lines[i], i + 1 == lines.size())) return false;
      }
    }
    if (!in_.ExpandPecking && !Record(kCRecord, "End C")) return false;
    record20_pending_ = false;
    return Point(kRapid, x_, y_, in_.Clearance);
  }

  // Fills a_ from the fields after the first comma: start x and y, end x and y, then centre x and
  // y for arcs. A field that is missing or holds no number keeps the value left by the line
  // before, so a_ must not be cleared between lines.
  void Parse(const std::string& line) {
    // A code no path line carries is ignored as the unknown line it is, however large.
    const double code = platform::RoundHalfEven(platform::Val(line));
    // The range is checked while the code is still a double, because converting a value too large
    // for int is undefined.
    code_ = code >= -1 && code <= kFeedLink ? static_cast<int>(code) : -1;
    std::size_t at = 0;
    for (double& value : a_) {
      at = line.find(',', at);
      if (at == std::string::npos) break;
      ++at;
      const std::size_t next = line.find(',', at);
      const std::string_view piece = std::string_view(line).substr(at, next - at);
      if (platform::ParseValPrefix(piece).length > 0) value = platform::Val(piece);
    }
  }

  // "LastFeed" goes before the file's last line; when that line is also the pass's first move it
  // follows the entry, so that no record comes before the operation's header.
  bool LastFeed() { return Record(kLastFeedRecord, "LastFeed"); }

  // Returns false only when the run must stop; a line that holds no move returns true and is
  // skipped. The order is fixed: adjust for reversal, enter the pass if this is its first move,
  // link, count the move, plunge if the tool is up, then cut.
  bool Line(const std::string& line, bool last) {
    Parse(line);
    if (last && k_ > 0 && !LastFeed()) return false;
    int code = code_;
    if (code == kRetractPoint) {
      // A retract counts only with multiple pockets, after the first move, and when the tool is
      // not already at clearance. Without the last check a second retract would repeat the same
      // lift.
      if (in_.AllowMultiPocket && k_ > 0 && zcur_ != in_.Clearance) {
        tool_up_ = true;
        if (!in_.ExpandPecking && !record20_pending_) {
          // The data is the rise and the height reached: from -3 to a clearance of 5 it gives 8
          // and 5. The pending flag keeps a second lift from writing this record again before the
          // tool goes down.
          if (!Record(kRetractRecord, Plain(in_.Clearance - zcur_) + " " + Plain(in_.Clearance))) {
            return false;
          }
          record20_pending_ = true;
        }
        if (!Point(kRapid, x_, y_, in_.Clearance)) return false;
        zcur_ = in_.Clearance;
      }
      return true;
    }
    if (code == kPlungePoint) {
      if (!slope_warned_ && in_.Slope) slope_requested_ = true;
      return true;
    }
    if (code != kRapid && code != kFeed && code != kClockwise && code != kAnticlockwise &&
        code != kFeedLink) {
      return true;
    }
    // PocketPathLines has turned the order of the lines round; here each move is turned too. Its
    // ends are swapped, and an arc changes its direction so that it still covers the same curve.
    if (code == kFeedLink) code = kFeed;
    if (in_.Reverse) {
      if (code == kClockwise) {
        code = kAnticlockwise;
      } else if (code == kAnticlockwise) {
        code = kClockwise;
      }
      std::swap(a_[0], a_[2]);
      std::swap(a_[1], a_[3]);
    }
    if (++moves_ % kMoveStatusStep == 0) {
      if (hooks_.YieldEvents) hooks_.YieldEvents();
      if (hooks_.ShowPrompt) {
        hooks_.ShowPrompt(std::string(kProcessingMoveText) + platform::StrForm(moves_));
      }
    }
    if (k_ == 0) {
      if (!Entry()) return false;
      if (last && !LastFeed()) return false;
    }
    // Runs before the count goes up, so a link that opens the pass still sees k_ as 0.
    if (code == kRapid && !RapidLink()) return false;
    ++k_;
    if (tool_up_ && (code == kFeed || code == kClockwise || code == kAnticlockwise) &&
        !Plunge(code)) {
      return false;
    }
    if (code == kFeed) return FeedLine();
    if (code == kClockwise || code == kAnticlockwise) return ArcMove(code);
    return true;
  }

  bool InPocketFile() const { return file_ == kPocketPathFile; }

  // Puts the tool over the first point of a pass. With a usable start point, that point replaces
  // the move's start in a_, and the true start is kept in entry_x_ and entry_y_ for Plunge to
  // restore.
  bool Entry() {
    if (start_in_force_ && InPocketFile()) {
      const auto [sx, sy] = *in_.StartPoint;
      if (!Blocked(sx, sy, a_[0], a_[1])) {
        entry_x_ = a_[0];
        entry_y_ = a_[1];
        a_[0] = sx;
        a_[1] = sy;
        // The way from the start point to the first cut already descends, so a separate slope is
        // not wanted.
        slope_requested_ = false;
      } else {
        // Once blocked, the start point stays off for the remaining passes too, so the passes do
        // not enter at different places.
        start_in_force_ = false;
        if (!start_warned_) Warn(kStartPointIgnoredText);
        start_warned_ = true;
      }
    }
    x_ = a_[0];
    y_ = a_[1];
    drawn_x_ = in_.HomeX;
    drawn_y_ = in_.HomeY;
    // The approach is drawn level at the higher of home and clearance, so it does not appear to
    // pass through the work.
    drawn_z_ = std::max(in_.HomeZ, in_.Clearance);
    DrawLine(true, x_, y_, drawn_z_);
    writer_.KindText = " 10 ";
    // The operation has one header, written at its first move; later passes and files put a
    // comment record in its place. The index record must follow the header and is written once.
    if (!header_written_) {
      header_written_ = true;
      if (!in_.ToolpathAppend) writer_.LastToolNumber = 0;
      PocketDialogTexts dialog = in_.Dialog;
      if (!Check(writer_.WritePocketHeader(in_.Passes, d_, x_, y_, dialog, in_.Panel))) {
        return false;
      }
      if (in_.IndexTicked && !result_.IndexWritten) {
        if (!Record(kIndexRecord, Plain(platform::Val(in_.IndexAngleText)))) return false;
        result_.IndexWritten = true;
      }
    } else if (!Record(kCommentRecord, "")) {
      return false;
    }
    if (!Point(kRapid, x_, y_, in_.Clearance)) return false;
    zcur_ = in_.Clearance;
    return true;
  }

  bool RapidLink() {
    // The collision test calls an empty list clear, but here no boundary means nothing is known
    // about the way, so the tool is lifted.
    const bool blocked = in_.Boundary.empty() || Blocked(x_, y_, a_[2], a_[3]);
    if (!blocked) {
      // The tool stays down, so the next cut starts without a plunge.
      tool_up_ = false;
      if (!Point(kFeed, a_[2], a_[3], zc_)) return false;
      x_ = a_[2];
      y_ = a_[3];
      zcur_ = zc_;
      return true;
    }
    tool_up_ = true;
    if (!in_.ExpandPecking) {
      if (k_ == 0) {
        // No cut has been made yet, so there is nothing to retract from. The flag has Plunge open
        // the cycle at the first cut, where k_ is already past 1.
        start_c_needed_ = true;
      } else if (!record20_pending_) {
        if (!Record(kRetractRecord, Plain(in_.Clearance - zcur_) + " " + Plain(in_.Clearance))) {
          return false;
        }
        record20_pending_ = true;
      }
    }
    if (!Point(kRapid, x_, y_, in_.Clearance)) return false;
    // A link that ends where the tool stands, to five decimals, needs the lift but no move across.
    if (!Same5(a_[2], a_[3], x_, y_) && !Point(kRapid, a_[2], a_[3], in_.Clearance)) return false;
    x_ = a_[2];
    y_ = a_[3];
    zcur_ = in_.Clearance;
    return true;
  }

  // Takes the tool from above the work down to the pass depth, in one of three ways: sloped along
  // the coming cut, slanting from the start point, or straight down. Each ends at zc_ with the
  // cutting feed set for the cut that follows.
  bool Plunge(int code) {
    const double c = in_.Clearance, r = in_.RapidHeight;
    if (c != r) {
      if ((in_.ExpandPecking || k_ == 1) && !Point(kRapid, x_, y_, r)) return false;
      zcur_ = r;
    }
    // A slope runs along a straight line, so an arc cancels it. The warning also turns off later
    // slope requests, because Line checks slope_warned_.
    if (slope_requested_ && code != kFeed) {
      slope_requested_ = false;
      if (!slope_warned_) Warn(kSlopeIgnoredText);
      slope_warned_ = true;
    }
    // The level where this pass begins: with a top of 0 and 3 per pass, the second pass begins at
    // -3, the floor of the first.
    const double pass_top = Top() - (pass_ - 1) * d_;
    if (slope_requested_) {
      double length = platform::PBRAD(a_[2] - x_, a_[3] - y_);
      const double theta = platform::PBANG(a_[2] - x_, a_[3] - y_);
      // The slope goes out and back over at most one tool diameter. With a 6 mm tool, a 20 mm cut,
      // a pass top of 0 and 3 per pass, the tool sinks to -1.5 while going 6 mm out, then to -3 on
      // its way back. A cut shorter than 0.01 is plunged straight.
      length = std::min(length, in_.ToolDiameter);
      if (length < 0.01) {
        writer_.PendingFeed = ZFeed();
        if (!Point(kFeed, x_, y_, zc_)) return false;
      } else {
        writer_.PendingFeed = in_.FeedRateText;
        if (!Point(kFeed, x_, y_, pass_top)) return false;
        writer_.PendingFeed = ZFeed();
        if (!Point(kFeed, x_ + length * std::cos(theta), y_ + length * std::sin(theta),
                   zc_ + d_ / 2)) {
          return false;
        }
        writer_.PendingFeed = ZFeed();
        if (!Point(kFeed, x_, y_, zc_)) return false;
      }
      slope_requested_ = false;
    } else {
      if (!in_.ExpandPecking && (start_c_needed_ || k_ == 1)) {
        if (!Record(kCRecord, "Start C")) return false;
        start_c_needed_ = false;
        // Opening the cycle takes the place of the plunge record, so a lift still pending is
        // dropped here.
        record20_pending_ = false;
      }
      if (record20_pending_) {
        if (!Record(kPlungeRecord, Plain(zc_ - c) + " " + Plain(zc_) + " " + ZFeed())) {
          return false;
        }
        record20_pending_ = false;
      }
      writer_.PendingFeed = ZFeed();
      // From a start point at 0,0 and a cut starting at 10,0, the tool feeds down to the pass top
      // at 0,0 and reaches full depth at 10,0. Putting the true start back into a_ keeps the cut
      // that follows from finding a gap and repositioning.
      if (start_in_force_ && k_ == 1 && InPocketFile()) {
        writer_.PendingFeed = in_.FeedRateText;
        if (!Point(kFeed, x_, y_, pass_top)) return false;
        a_[0] = entry_x_;
        a_[1] = entry_y_;
        if (!Point(kFeed, a_[0], a_[1], zc_)) return false;
        x_ = a_[0];
        y_ = a_[1];
      } else if (!Point(kFeed, x_, y_, zc_)) {
        return false;
      }
    }
    writer_.PendingFeed = in_.FeedRateText;
    zcur_ = zc_;
    return true;
  }

  // Used when a cut does not begin where the tool stands. It leaves x_, y_ and zcur_ alone; the
  // calling cut sets them once it has been written.
  bool Reposition() {
    const double c = in_.Clearance;
    if (zcur_ != c && !Point(kRapid, x_, y_, c)) return false;
    if (!Point(kRapid, a_[0], a_[1], c)) return false;
    if ((in_.ExpandPecking || k_ == 1) && !Point(kRapid, a_[0], a_[1], in_.RapidHeight)) {
      return false;
    }
    return Point(kRapid, a_[0], a_[1], zc_);
  }

  bool FeedLine() {
    tool_up_ = false;
    if (InPocketFile() && !Same5(a_[0], a_[1], x_, y_) && !Reposition()) return false;
    if (!Point(kFeed, a_[2], a_[3], zc_)) return false;
    x_ = a_[2];
    y_ = a_[3];
    zcur_ = zc_;
    return true;
  }

  bool ArcMove(int code) {
    tool_up_ = false;
    if (!Same5(a_[0], a_[1], x_, y_) && !Reposition()) return false;
    const double start_direction = platform::PBANG(a_[0] - a_[4], a_[1] - a_[5]);
    const double end_direction = platform::PBANG(a_[2] - a_[4], a_[3] - a_[5]);
    // The start can match the tool's position to five decimals while the end matches it exactly.
    // Such an arc is a sliver, but a record ending where the tool stands could be read as a full
    // circle, so none is written. A true full circle has equal directions and is written.
    const bool closed_on_itself = x_ == a_[2] && y_ == a_[3] && start_direction != end_direction;
    DrawArc(code, zc_);
    if (!closed_on_itself &&
        !Check(writer_.WritePocketArc(code, a_[2], a_[3], a_[4], a_[5], zc_))) {
      return false;
    }
    x_ = a_[2];
    y_ = a_[3];
    zcur_ = zc_;
    return true;
  }

  const PocketConversionInputs& in_;
  PocketRecordWriter& writer_;
  const PocketConversionHooks& hooks_;
  PocketConversionResult result_;

  double d_ = 0;
  std::string_view file_;
  int code_ = 0;
  double a_[10] = {};
  // The tool's position as last written and the depth of the current pass. The cuts and links must
  // update these together, or the next gap check compares with a stale point.
  double x_ = 0, y_ = 0, zcur_ = 0, zc_ = 0;
  double entry_x_ = 0, entry_y_ = 0;
  double drawn_x_ = 0, drawn_y_ = 0, drawn_z_ = 0;
  int pass_ = 1;
  // Moves made in this pass: 0 before the first, 1 while the first is being machined.
  int k_ = 0;
  int moves_ = 0;
  bool tool_up_ = true;
  bool header_written_ = false;
  // A retract record has been written and its matching plunge record is still owed.
  bool record20_pending_ = false;
  bool start_c_needed_ = false;
  bool slope_requested_ = false;
  bool slope_warned_ = false;
  std::vector<std::string> cut_short_told_;
  bool start_warned_ = false;
  bool start_in_force_ = false;
};

}  // namespace

// Takes the whole file as bytes and accepts both kinds of line break, since a carriage return
// before the break is dropped.
std::vector<std::string> PocketPathLines(std::string_view bytes, bool reverse) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) break;
    std::string line(bytes.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A blank line holds no move; read as one it would repeat the values of the line before.
    if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(std::move(line));
    start = end + 1;
  }
  if (reverse) std::reverse(lines.begin(), lines.end());
  return lines;
}

PocketConversionResult ConvertPocketPaths(const PocketConversionInputs& inputs,
                                          PocketRecordWriter& writer,
                                          const PocketConversionHooks& hooks) {
  return Conversion(inputs, writer, hooks).Run();
}

}  // namespace marvane::tessmark
