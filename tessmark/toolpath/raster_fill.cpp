/*
 * Fills the region bounded by the chain temp files with parallel scan lines, either as linked tool
 * moves or as hatch lines. The chains are loaded into a shared array, offset when roughing uses
 * compensation, then crossed by a line that steps away from the first element, first to one side
 * and then to the other. Crossings pair up into passes, and between passes the tool walks the
 * boundary or lifts over it. Each link starts where the last pass ended, so passes must be made in
 * cutting order. Records gather in memory and are written once at the end; hatch lines go straight
 * into the drawing.
 */
#include "tessmark/toolpath/raster_fill.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/file_io.h"
#include "platform/windows_paths.h"
#include "tessmark/toolpath/raster_region.h"
#include "tessmark/toolpath/raster_scan.h"

namespace marvane::tessmark {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Scan lines lie this far past their nominal distance, off the grid the drawing is made on.
constexpr double kScanNudge = 1e-6;
// Distance of the first scan line from the first element's start point, on the side where the
// probe found chains. Later lines on that side lie whole steps beyond it.
constexpr double kFirstPassInset = 0.001;
// The search for a first line with two crossings gives up at this many failures.
constexpr int kThinLineLimit = 21;

// Gives an angle in 0 up to but not including 360. The last test is needed because a tiny negative
// such as -1e-20 plus 360 rounds to exactly 360.
double Norm360(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  return a;
}

double Round(double value, int places) {
  const double scale = std::pow(10.0, places);
  return std::round(value * scale) / scale;
}

// Ten decimals with trailing zeros cut: 2.5 gives "2.5", 3 gives "3". A value that is not finite
// is written as 0, so no record can hold "inf" or "nan".
std::string Plain(double value) {
  if (value == 0 || !std::isfinite(value)) value = 0;
  // Fixed notation of the largest double takes 309 digits, besides sign, point and ten decimals,
  // so the buffer holds any value and to_chars cannot run out of room.
  char buffer[400];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 10);
  std::string text(buffer, written.ptr);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A small negative such as -1e-12 prints as "-0.0000000000" and is cut down to "-0" by the steps
  // above.
  if (text == "-0") text = "0";
  return text;
}

struct ChainEntry {
  int Number = 0;
  int First = 0;  // first element after the chain start
  int Last = 0;
};

// A point where a pass meets the boundary.
struct BoundaryPoint {
  double X = 0, Y = 0;
  // Element is an index into the chain array; Chain counts from 1, so its table entry is at Chain
  // - 1.
  int Element = 0;
  int Chain = 0;
};

// One run over one request. It keeps references to the caller's objects, and its pass state is
// never reset, so each run needs a new object.
class RasterRun {
 public:
  RasterRun(ChainArray& chains, DrawingDatabase& db, const RasterFillRequest& request,
            OffsetContext& offset, const RasterFillHooks& hooks)
      : chains_(chains), db_(db), rq_(request), offset_(offset), hooks_(hooks) {}

  RasterFillResult Run();

 private:
  bool ReadChains();
  bool Aborted() const { return hooks_.AbortRequested && hooks_.AbortRequested(); }
  // Only sets the code; the calling method has to return by itself.
  void Stop() { result_.StopCode = kStopCodeCancelled; }
  void Box(const std::string& text, int title) {
    if (db_.Messages) {
      db_.Messages->Beep(0);
      db_.Messages->ShowMessageBox(text, db_.Text(title), MessageIcon::kInformation);
    }
  }
  void Scan();
  void MakePasses(const std::vector<ScanHit>& hits);
  void Pass(const ScanHit& from, const ScanHit& to);
  void Link(const BoundaryPoint& exit, const BoundaryPoint& entry);
  void Hop(const BoundaryPoint& exit, const BoundaryPoint& entry);
  void Walk(const BoundaryPoint& exit, const BoundaryPoint& entry);
  // The element after `element` on a walk along its chain, or 0 past the ends of chain 1.
  int NextOnWalk(int element, int chain, bool forwards) const;
  // Whether a walk from exit to entry would run along an element that meets another chain.
  bool WalkMeetsOtherChain(const BoundaryPoint& exit, const BoundaryPoint& entry,
                           bool forwards) const;
  // Pieces of a walk along the boundary, at the depth.
  void FeedTo(double x, double y);
  void ArcPiece(const ChainElement& arc, double from_angle, double to_angle, bool anticlockwise);
  void Record(int code, std::initializer_list<double> values) {
    records_ += RasterRecordLine(code, values);
    records_ += "\r\n";
  }
  void StoreHatchLine(double x1, double y1, double x2, double y2);
  void WriteFile();

  ChainArray& chains_;
  DrawingDatabase& db_;
  const RasterFillRequest& rq_;
  OffsetContext& offset_;
  const RasterFillHooks& hooks_;
  RasterFillResult result_;

  bool hatch_ = false;
  double depth_ = 0, rapid_ = 0, lift_ = 0;
  // Indexed by chain number minus 1. Chains that turn out empty get neither a number nor an entry,
  // which keeps the two in step.
  std::vector<ChainEntry> table_;
  // Chain number of each element, by element index; slot 0 is a filler because elements count from
  // 1.
  std::vector<int> chain_of_;
  // With offset chains: the chains as read, before the offset, for their roles.
  ChainArray drawn_;
  std::vector<int> drawn_chain_of_ = std::vector<int>(1, 0);
  // Both this and crossed_ stay empty for hatching or without compensation. Empty roles mean that
  // all crossings count as edges, and an empty crossed_ that no walk is refused.
  std::vector<int> roles_;
  std::vector<bool> crossed_;
  std::string records_;
  bool scanning_started_ = false;
  // Still true at the end when no pass was made, which WriteFile uses to leave out the closing
  // record.
  bool first_pass_ = true;
  // Negative cuts a scan line's crossings from first to last, positive from last to first. It also
  // chooses the walking direction on chains other than 1.
  int pass_direction_ = -1;
  // Where the last record left the tool. Every method that records a move must update it, since
  // drawing and Walk continue from here.
  double here_x_ = 0, here_y_ = 0;
  BoundaryPoint last_exit_;
};

// Loads the chains one after another into the shared array and builds the tables that Scan and
// Walk rely on. False means the run was stopped and nothing may be scanned.
bool RasterRun::ReadChains() {
  const double diameter = rq_.Params[OperationParams::kToolDiameter];
  const double compensation = rq_.Params[OperationParams::kCompensation];
  // The sign carries the side of the offset, the size is the tool radius; 0 means the chains are
  // used as read.
  double r = 0;
  if (compensation == CompensationCode::kLeft) r = std::fabs(diameter) / 2;
  if (compensation == CompensationCode::kRight) r = -std::fabs(diameter) / 2;

  chain_of_.assign(1, 0);
  int number = 0;
  // The listing order gives the numbers: the first chain that is not empty becomes chain 1, which
  // Link and NextOnWalk treat differently from the others.
  for (const std::filesystem::path& file : platform::ListFolder(rq_.TempFolder, "*.CM$")) {
    const int start = chains_.Count + 1;
    chains_.CurrentChainFile = file.filename().string();
    ChainReadOptions read;
    read.TempFolder = rq_.TempFolder;
    read.RasterActive = true;
    read.AbortRequested = hooks_.AbortRequested;
    ReadChain(chains_, read);
    if (chains_.StopCode == kStopCodeCancelled) {
      // The code is cleared in the shared array and carried on in this run's result instead.
      chains_.StopCode = 0;
      Stop();
      return false;
    }
    if (chains_.Count > rq_.MaximumElements) {
      Box(db_.Text(kTooManyElementsText), kChainErrorTitle);
      Stop();
      return false;
    }
    if (chains_.Count < start) continue;
    ++number;
    const auto [sx, sy] = std::pair{chains_[start].D[1], chains_[start].D[2]};
    const auto [ex, ey] = ChainElementEnd(chains_[chains_.Count]);
    // Ends may differ by less than half of 0.0001 in X and in Y: a gap of 0.00004 passes, one of
    // 0.00006 stops the run.
    if (Round(sx - ex, 4) != 0 || Round(sy - ey, 4) != 0) {
      const std::string prompt = db_.Text(RasterTexts::kChainOpen) + std::to_string(number) +
                                 db_.Text(RasterTexts::kNotClosed);
      if (hooks_.ShowPrompt) hooks_.ShowPrompt(prompt);
      if (db_.Messages) db_.Messages->Beep(0);
      Stop();
      return false;
    }
    if (r != 0 && !hatch_) {
      drawn_.GrowToHold(drawn_.Count + chains_.Count - start + 1 + ChainArray::kScratchElements);
      // The copy must be taken before OffsetChain changes the elements in the array.
      for (int i = start; i <= chains_.Count; ++i) drawn_[++drawn_.Count] = chains_[i];
      drawn_chain_of_.resize(static_cast<std::size_t>(drawn_.Count) + 1, number);
      chains_.ChainStartX = sx;
      chains_.ChainStartY = sy;
      chains_.ChainEndX = ex;
      chains_.ChainEndY = ey;
      offset_.Params = rq_.Params;
      offset_.FirstElementIndex = start;
      const double allowance = rq_.Params[OperationParams::kEdgeAllowance];
      // The allowance is added on the same side as the radius: diameter 10 with allowance 0.5
      // gives 5.5 to the left and -5.5 to the right.
      double d = OffsetDistanceFor(r + allowance * (r > 0 ? 1 : -1));
      OffsetChain(chains_, d, offset_);
      // Checked again because the offset can change the number of elements.
      if (chains_.Count > rq_.MaximumElements) {
        Box(db_.Text(kTooManyElementsText), kChainErrorTitle);
        Stop();
        return false;
      }
    }
    // Entered only after the offset, so that Last is the final element count. The element at start
    // is the chain's start and is left out of walks.
    table_.push_back({number, start + 1, chains_.Count});
    chain_of_.resize(static_cast<std::size_t>(chains_.Count) + 1, number);
    if (Aborted()) {
      Stop();
      return false;
    }
  }
  if (r != 0 && !hatch_) {
    // Needs every chain in place, since roles and crossings depend on how the chains lie to one
    // another.
    roles_ = ChainRoles(drawn_, drawn_chain_of_, number);
    crossed_ = CrossedElements(chains_, chain_of_);
  }
  return true;
}

// Steps the scan line through three phases: a probe one step away finds the side that has chains,
// a fine search beside the first element finds the first line with two crossings, then whole steps
// fill that side and after it the other.
void RasterRun::Scan() {
  int first = 0;
  for (int i = 1; i <= chains_.Count && first == 0; ++i)
    if (chains_[i].Kind == ChainElementKind::kLine || chains_[i].Kind == ChainElementKind::kArc)
      first = i;
  if (first == 0) return;
  const auto [sx, sy] = ChainElementStart(chains_[first]);
  const auto [ex, ey] = ChainElementEnd(chains_[first]);

  double angle =
      rq_.PocketingAngle != 0 ? rq_.PocketingAngle : std::atan2(ey - sy, ex - sx) * 180 / kPi;
  double step = std::fabs(rq_.Params[OperationParams::kToolDiameter] * rq_.StepoverFactor);
  if (hatch_) {
    step = rq_.HatchSpacing;
    angle = rq_.HatchAngle;
  }
  angle = Norm360(angle);
  // A scan exactly along X would meet horizontal edges end on; a trace of an angle avoids it.
  const double rounded = Round(angle, 3);
  // 359.9996 rounds to 360, hence the third test. Scan lines at 180 run parallel to those at 0, so
  // the same small angle serves both.
  if (rounded == 0 || rounded == 180 || rounded == 360) angle = 1e-5;
  // Written as a negation so that NaN is refused too. With a step of 0 the distance would not grow
  // and the loop below would not end.
  if (!(step > 0) || !std::isfinite(step)) {
    Box(db_.Text(RasterTexts::kZeroStep), RasterTexts::kMachiningError);
    Stop();
    return;
  }

  double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
  for (int i = 1; i <= chains_.Count; ++i) {
    const ChainElement& e = chains_[i];
    if (e.Kind != ChainElementKind::kLine && e.Kind != ChainElementKind::kArc) continue;
    const auto [ax, ay] = ChainElementStart(e);
    const auto [bx, by] = ChainElementEnd(e);
    for (const auto& [x, y] : {std::pair{ax, ay}, std::pair{bx, by}}) {
      min_x = std::min(min_x, x), max_x = std::max(max_x, x);
      min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
    if (e.Kind == ChainElementKind::kArc) {
      // Takes the box of the whole circle, since an arc can bulge past its two ends. A box that is
      // too large only moves the scan lines' start further back.
      const double rr = std::fabs(e.D[6]);
      min_x = std::min(min_x, e.D[3] - rr), max_x = std::max(max_x, e.D[3] + rr);
      min_y = std::min(min_y, e.D[4] - rr), max_y = std::max(max_y, e.D[4] + rr);
    }
  }
  const double diagonal = std::hypot(max_x - min_x, max_y - min_y);
  if (!std::isfinite(diagonal)) return;
  const double c = std::cos(angle * kPi / 180), s = std::sin(angle * kPi / 180);
  // The first element's start moved back by the box diagonal, so that no chain point lies behind
  // it along the scan direction. Shifting it sideways for each scan line does not change that.
  const double bx = sx - diagonal * c, by = sy - diagonal * s;

  ScanLineIndex index(chains_, chain_of_, angle);
  // From here on a roughing run replaces the raster file, even if it is cancelled midway; runs
  // that end earlier leave the file as it was.
  scanning_started_ = !hatch_;

  enum class Phase { kProbe, kEntering, kScanning } phase = Phase::kProbe;
  int side = 90;
  bool other_side_done = false;
  double distance = step;
  int thin_lines = 0;
  pass_direction_ = -1;
  // Past this distance no scan line can meet the chains.
  const double limit = 2 * diagonal + 2 * step + 1;

  while (true) {
    if (Aborted()) {
      Stop();
      return;
    }
    const double a = (angle + side) * kPi / 180;
    const double px = bx + (distance + kScanNudge) * std::cos(a);
    const double py = by + (distance + kScanNudge) * std::sin(a);
    std::vector<ScanHit> hits = distance > limit ? std::vector<ScanHit>{} : index.Hits(px, py);

    if (phase == Phase::kProbe) {
      if (hits.empty()) {
        if (side == 90) {
          side = -90;
          // The probe at 90 degrees found nothing, so that side counts as done and the fill ends
          // after this one. If this side misses too, no passes are made.
          other_side_done = true;
          continue;
        }
        return;
      }
      phase = Phase::kEntering;
      distance = kFirstPassInset;
      continue;
    }
    if (phase == Phase::kEntering) {
      if (hits.size() < 2) {
        if (++thin_lines >= kThinLineLimit) {
          Box(std::string(kRasterNoRegion), RasterTexts::kMachiningError);
          Stop();
          return;
        }
        // The line moves from 0.001 through 0.0011, 0.0012 and 0.0013 to 0.0014, then by 0.001 at
        // a time; the 21st and last try is at 0.0174.
        distance += thin_lines <= 4 ? 0.0001 : 0.001;
        continue;
      }
      phase = Phase::kScanning;
    }
    if (hits.empty()) {
      if (other_side_done) return;
      other_side_done = true;
      side = -side;
      // The first side began beside the element, so this side starts a full step away. With step 7
      // the lines lie at 0.001, 7.001 and so on there, and at 7, 14 and so on here.
      distance = step;
      pass_direction_ = -1;
      continue;
    }
    for (const ScanHit& h : hits)
      if (hooks_.DrawPoint) hooks_.DrawPoint(h.X, h.Y);
    // An odd number of crossings cannot be paired into inside stretches, so such a line makes no
    // pass.
    if (hits.size() % 2 == 0) {
      const std::vector<ScanHit> edges = roles_.empty() ? hits : RegionEdges(hits, roles_);
      if (!edges.empty()) {
        result_.IntersectionCount += static_cast<int>(edges.size());
        MakePasses(edges);
        // Turned only after a line that made passes, so the zigzag carries on across lines that
        // were skipped.
        pass_direction_ = -pass_direction_;
      }
    }
    distance += step;
  }
}

// Pairs neighbouring crossings: four hits give 0-1 and 2-3, or 3-2 and 1-0 in the other direction.
// The stretch between hits 1 and 2 lies outside the region and is left to Link.
void RasterRun::MakePasses(const std::vector<ScanHit>& hits) {
  const int n = static_cast<int>(hits.size());
  if (pass_direction_ < 0) {
    for (int i = 0; i + 1 < n; i += 2) Pass(hits[i], hits[i + 1]);
  } else {
    for (int i = n - 1; i >= 1; i -= 2) Pass(hits[i], hits[i - 1]);
  }
}

void RasterRun::Pass(const ScanHit& from, const ScanHit& to) {
  if (hatch_) {
    StoreHatchLine(from.X, from.Y, to.X, to.Y);
    return;
  }
  const BoundaryPoint entry{from.X, from.Y, from.Element, from.Chain};
  if (first_pass_) {
    first_pass_ = false;
    // Run clears the slope entry before the chains are read, so a value found here belongs to this
    // run.
    const bool slope = chains_.SlopeEntryX != ChainArray::kNoSlopeEntry;
    const double x0 = slope ? chains_.SlopeEntryX : from.X;
    const double y0 = slope ? chains_.SlopeEntryY : from.Y;
    Record(RasterRecord::kStart, {x0, y0, rapid_, x0, y0, rapid_});
    here_x_ = x0;
    here_y_ = y0;
    if (slope) FeedTo(from.X, from.Y);
    result_.SlopeEntryUsed = slope;
  } else {
    Link(last_exit_, entry);
  }
  FeedTo(to.X, to.Y);
  last_exit_ = {to.X, to.Y, to.Element, to.Chain};
}

// Chooses how the tool gets from one pass to the next. With kFollow it walks any chain that holds
// both points; otherwise it walks only chain 1 and lifts over the rest.
void RasterRun::Link(const BoundaryPoint& exit, const BoundaryPoint& entry) {
  const bool follow = rq_.IslandStyle == RasterIslandStyle::kFollow;
  const bool along =
      (follow && exit.Chain == entry.Chain) || (!follow && exit.Chain == 1 && entry.Chain == 1);
  // Between different chains no boundary joins the two points, and a straight feed could cross
  // an island: the tool lifts over.
  if (along)
    Walk(exit, entry);
  else
    Hop(exit, entry);
}

// Lifts at the exit, crosses at lift_, then feeds down at the entry. Only the crossing is drawn,
// as the two vertical moves have no length in X and Y.
void RasterRun::Hop(const BoundaryPoint& exit, const BoundaryPoint& entry) {
  Record(RasterRecord::kRapid, {exit.X, exit.Y, depth_, exit.X, exit.Y, lift_});
  Record(RasterRecord::kRapid, {entry.X, entry.Y, lift_, entry.X, entry.Y, lift_});
  if (hooks_.DrawLine) hooks_.DrawLine(exit.X, exit.Y, entry.X, entry.Y, true);
  Record(RasterRecord::kFeed, {entry.X, entry.Y, lift_, entry.X, entry.Y, depth_});
  here_x_ = entry.X;
  here_y_ = entry.Y;
}

void RasterRun::FeedTo(double x, double y) {
  // Both points of the record are the target; the start of the move is known only from here_x_ and
  // here_y_.
  Record(RasterRecord::kFeed, {x, y, depth_, x, y, depth_});
  if (hooks_.DrawLine) hooks_.DrawLine(here_x_, here_y_, x, y, false);
  here_x_ = x;
  here_y_ = y;
}

void RasterRun::ArcPiece(const ChainElement& arc, double from_angle, double to_angle,
                         bool anticlockwise) {
  const double r = std::fabs(arc.D[6]);
  const double cx = arc.D[3], cy = arc.D[4];
  const double sweep =
      anticlockwise ? Norm360(to_angle - from_angle) : Norm360(from_angle - to_angle);
  // Equal angles give a sweep of 0, which counts as no move and not as a full circle. Nothing is
  // recorded and the tool position stays.
  if (sweep * r * kPi / 180 < 1e-9) return;
  // The directions of the move's start and end point, the end brought above the start.
  const double start = Norm360(from_angle);
  // Clockwise from 90 to 0 has a sweep of 90, so the end is 90 + 270 = 360: direction 0, raised
  // above the start. The negative radius in the record tells the turn.
  const double end = start + (anticlockwise ? sweep : 360 - sweep);
  const double ex = cx + r * std::cos(to_angle * kPi / 180);
  const double ey = cy + r * std::sin(to_angle * kPi / 180);
  Record(RasterRecord::kArc, {ex, ey, cx, cy, depth_, anticlockwise ? r : -r, start, end});
  if (hooks_.DrawArc) {
    // The hook draws anticlockwise, so a clockwise piece is handed over from its end: 90 to 0 is
    // drawn as 0 to 90.
    const double low = anticlockwise ? start : Norm360(to_angle);
    hooks_.DrawArc(cx, cy, r, low, low + sweep);
  }
  here_x_ = ex;
  here_y_ = ey;
}

// Follows the boundary from exit to entry at the depth, element by element, and falls back to Hop
// where that is not possible.
void RasterRun::Walk(const BoundaryPoint& exit, const BoundaryPoint& entry) {
  const auto angle_of = [](const ChainElement& arc, double x, double y) {
    return std::atan2(y - arc.D[4], x - arc.D[3]) * 180 / kPi;
  };
  // Chain 1 is not walked past its ends, so the element order alone gives the way to the entry.
  const bool forwards = exit.Chain == 1 ? exit.Element < entry.Element : pass_direction_ > 0;
  // Decided before anything is recorded, so that the hop starts from the exit itself.
  if (WalkMeetsOtherChain(exit, entry, forwards)) {
    Hop(exit, entry);
    return;
  }
  const ChainElement& exit_element = chains_[exit.Element];
  if (exit.Element == entry.Element) {
    if (exit_element.Kind == ChainElementKind::kArc) {
      const bool own = exit_element.D[6] > 0;
      const double a = angle_of(exit_element, exit.X, exit.Y);
      const double b = angle_of(exit_element, entry.X, entry.Y);
      // The angle the element itself covers, measured in its own turning direction; 0 stands for a
      // full circle.
      const double whole = own ? Norm360(exit_element.D[8] - exit_element.D[7])
                               : Norm360(exit_element.D[7] - exit_element.D[8]);
      const double own_way = own ? Norm360(b - a) : Norm360(a - b);
      // Stays on the element: on an anticlockwise arc from 0 to 90, going from 60 to 30 its own
      // way would take 330, more than 90, so the piece turns clockwise by 30. A full circle keeps
      // its own direction.
      const bool anticlockwise = own_way > (whole == 0 ? 360 : whole) ? !own : own;
      ArcPiece(exit_element, a, b, anticlockwise);
    } else {
      FeedTo(entry.X, entry.Y);
    }
    return;
  }
  const ChainEntry& chain = table_[static_cast<std::size_t>(exit.Chain - 1)];
  // Whole pieces: from the exit point to the end of its element (or its start walking back),
  // then whole elements, then the entry element up to the entry point.
  int element = exit.Element;
  double from_x = exit.X, from_y = exit.Y;
  // Enough rounds to pass every element of the chain once; it ends the loop if the entry's element
  // does not turn up.
  const int limit = chain.Last - chain.First + 2;
  for (int guard = 0; guard <= limit; ++guard) {
    const ChainElement& e = chains_[element];
    const bool last = element == entry.Element;
    if (e.Kind == ChainElementKind::kLine) {
      if (last)
        FeedTo(entry.X, entry.Y);
      else if (forwards)
        FeedTo(e.D[4], e.D[5]);
      else
        FeedTo(e.D[1], e.D[2]);
    } else if (e.Kind == ChainElementKind::kArc) {
      const bool own = e.D[6] > 0;
      const double a = angle_of(e, from_x, from_y);
      // Walking back, a whole arc ends at its own start angle and turns against its own direction.
      const double b = last ? angle_of(e, entry.X, entry.Y) : (forwards ? e.D[8] : e.D[7]);
      ArcPiece(e, a, b, forwards ? own : !own);
    }
    if (last) return;
    from_x = here_x_;
    from_y = here_y_;
    const int following = NextOnWalk(element, exit.Chain, forwards);
    if (following == 0) break;
    element = following;
    if (element != entry.Element) {
      // A whole element: start the piece at its own start (or end walking back).
      const ChainElement& next = chains_[element];
      const auto [px, py] = forwards ? ChainElementStart(next) : ChainElementEnd(next);
      from_x = px;
      from_y = py;
    }
  }
  // The walk could not reach the entry: go over the top instead.
  Hop({here_x_, here_y_, element, exit.Chain}, entry);
}

// Chains other than 1 are treated as rings: with First 7 and Last 10, forwards from 10 leads to 7
// and backwards from 7 to 10.
int RasterRun::NextOnWalk(int element, int chain_number, bool forwards) const {
  const ChainEntry& chain = table_[static_cast<std::size_t>(chain_number - 1)];
  element += forwards ? 1 : -1;
  if (chain_number == 1) return element < chain.First || element > chain.Last ? 0 : element;
  if (element > chain.Last) return chain.First;
  if (element < chain.First) return chain.Last;
  return element;
}

bool RasterRun::WalkMeetsOtherChain(const BoundaryPoint& exit, const BoundaryPoint& entry,
                                    bool forwards) const {
  if (crossed_.empty()) return false;
  const auto crossed = [&](int element) { return crossed_[static_cast<std::size_t>(element)]; };
  const ChainEntry& chain = table_[static_cast<std::size_t>(exit.Chain - 1)];
  int element = exit.Element;
  for (int guard = 0; guard <= chain.Last - chain.First + 2 && element != 0; ++guard) {
    // Tests whole elements, the exit's and the entry's included, so a crossing on a part the tool
    // would not reach also refuses the walk.
    if (crossed(element)) return true;
    if (element == entry.Element) return false;
    element = NextOnWalk(element, exit.Chain, forwards);
  }
  return false;
}

void RasterRun::StoreHatchLine(double x1, double y1, double x2, double y2) {
  CurrentElement& c = db_.Current;
  c.Type = ElementType::kHatchLine;
  // Slots 1 to 3 are the start and 4 to 6 the end, both at Z 0; slots 7 and 8 keep what they held.
  c.D = {0, x1, y1, 0, x2, y2, 0, c.D[7], c.D[8]};
  c.Layer = rq_.HatchLayer;
  c.Colour = rq_.HatchColour;
  c.Group = static_cast<std::int16_t>(result_.HatchGroupNumber);
  c.Attribute = 0.0;
  // The new index must be obtained first, because the line is saved under Store.Count.
  if (!db_.NextElementIndex()) {
    Stop();
    return;
  }
  if (!db_.SaveElem(db_.Store.Count)) return;
  if (db_.Hooks.DrawElement) db_.Hooks.DrawElement(c, c.Colour);
  db_.CountElement();
  ++result_.HatchLinesStored;
}

void RasterRun::WriteFile() {
  // Closes the movement with a rapid record on the spot where the tool stands, still at the depth.
  if (!first_pass_)
    Record(RasterRecord::kRapid, {here_x_, here_y_, depth_, here_x_, here_y_, depth_});
  const std::filesystem::path path = rq_.TempFolder / std::string(kRasterFileName);
  if (hooks_.CheckWritable && !hooks_.CheckWritable(path)) {
    result_.WriteError = "The raster file is read-only.";
    Stop();
    return;
  }
  if (const platform::FileError error = platform::ReplaceFile(path, records_)) {
    result_.WriteError = *error;
    Stop();
  }
}

RasterFillResult RasterRun::Run() {
  hatch_ = rq_.HatchMode;
  chains_.Count = 0;
  chains_.StopCode = 0;
  chains_.SlopeEntryX = chains_.SlopeEntryY = ChainArray::kNoSlopeEntry;
  depth_ = hatch_ ? 0 : rq_.Params[OperationParams::kDepth];
  rapid_ = rq_.Params[OperationParams::kRapidHeight];
  // The height for crossing between passes is never below the rapid height.
  lift_ = std::max(rapid_, rq_.Params[OperationParams::kClearance]);
  result_.HatchGroupNumber = rq_.HatchGroupNumber + (hatch_ ? 1 : 0);
  // StoreHatchLine overwrites the database's current element, so these three values are kept and
  // put back at the end.
  const std::array<double, 3> kept{db_.Current.D[1], db_.Current.D[2], db_.Current.D[3]};

  if (ReadChains()) Scan();
  if (scanning_started_) WriteFile();
  // A stopped roughing run reports no crossings. Hatching keeps its count, since lines stored
  // before the stop remain in the drawing.
  if (result_.StopCode != 0 && !hatch_) result_.IntersectionCount = 0;
  // A hatch that ran to its end without storing a line gives its number back: after group 4 it
  // would have used 5, and returns 4.
  if (hatch_ && result_.HatchLinesStored == 0 && result_.StopCode == 0)
    result_.HatchGroupNumber = rq_.HatchGroupNumber;

  // The offset context and the chain array belong to the caller, so settings that hold only for
  // this run are cleared.
  offset_.FirstElementIndex = 0;
  chains_.SlopeEntryX = chains_.SlopeEntryY = ChainArray::kNoSlopeEntry;
  db_.Current.D[1] = kept[0];
  db_.Current.D[2] = kept[1];
  db_.Current.D[3] = kept[2];
  return result_;
}

}  // namespace

std::string RasterRecordLine(int code, std::initializer_list<double> values) {
  std::string line = std::to_string(code);
  for (const double v : values) {
    line += ' ';
    // Written as a negation so that NaN, which Plain turns into 0, also gets the second blank.
    // Code 1 with 3 and -4 gives "1  3 -4".
    if (!(v < 0)) line += ' ';
    line += Plain(v);
  }
  return line;
}

RasterFillResult HatchChains(ChainArray& chains, DrawingDatabase& db,
                             const RasterFillRequest& request, OffsetContext& offset,
                             const RasterFillHooks& hooks) {
  RasterRun run(chains, db, request, offset, hooks);
  return run.Run();
}

}  // namespace marvane::tessmark
