/*
 * Turns two chain files of the temp folder into a table of evenly spaced profile samples or, in a
 * revolve, into a raster file of points turned about an axis. Run reads the chains, offsets the
 * profile, fixes the spacing and walks the elements, handing a point at each multiple of the
 * spacing to Sample, which stores it as a text row. WriteRows saves those rows, while Revolve
 * parses them again and turns each one. The chain, the offset context and the SweepState belong to
 * the caller and are changed on the way, so the order of reading, copying and offsetting matters.
 */
#include "tessmark/toolpath/sweep_table.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/toolpath/raster_fill.h"

namespace marvane::tessmark {
namespace {

constexpr double kProfilePi = 3.14159265358979;  // the profile's lengths and angles use this value
// Added to the ball offset of a sweep only; it is far below the four decimals a table row keeps.
constexpr double kSweepOffsetNudge = 3.17e-12;

double Sign(double v) {
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

std::string Compact(std::string text) {
  std::erase(text, ' ');
  return text;
}

// An arc's start and end angle brought into its direction of travel.
std::pair<double, double> DirectedAngles(const ChainElement& arc) {
  double start = arc.D[7], end = arc.D[8];
  // The sign of D[6] gives the direction of travel. From 350 to 10 degrees with a positive D[6]
  // becomes 350 to 370, a turn of 20; from 10 to 350 with a negative one becomes 370 to 350.
  if (arc.D[6] > 0 && end < start) end += 360;
  if (arc.D[6] < 0 && start < end) start += 360;
  return {start, end};
}

double ElementLength(const ChainElement& e) {
  if (e.Kind == ChainElementKind::kLine) return std::hypot(e.D[4] - e.D[1], e.D[5] - e.D[2]);
  if (e.Kind == ChainElementKind::kArc) {
    const auto [start, end] = DirectedAngles(e);
    return 2 * std::fabs(e.D[6]) * kProfilePi * std::fabs(end - start) / 360;
  }
  // Other kinds have no length, so they neither lengthen the profile nor receive samples.
  return 0;
}

// The point at distance s along the element from its start.
std::pair<double, double> PointAlong(const ChainElement& e, double s) {
  if (e.Kind == ChainElementKind::kLine) {
    const double a = std::atan2(e.D[5] - e.D[2], e.D[4] - e.D[1]);
    return {e.D[1] + s * std::cos(a), e.D[2] + s * std::sin(a)};
  }
  // Whatever is not a line is treated as an arc here, so callers pass only these two kinds.
  const auto [start, end] = DirectedAngles(e);
  (void)end;
  const double r = std::fabs(e.D[6]);
  const double circumference = 2 * kProfilePi * r;
  if (s == 0) s = 1e-8;
  // The distance becomes its share of the full circle: 15.708 along an arc of radius 10 is 90
  // degrees, added for a positive D[6] and subtracted for a negative one.
  const double angle = (start + 360 * s / circumference * Sign(e.D[6])) * kProfilePi / 180;
  return {e.D[3] + r * std::cos(angle), e.D[4] + r * std::sin(angle)};
}

// One build of the table or raster file. It holds references to the caller's objects, so it must
// not outlive them; MakeSweep creates it and runs it once within a single call.
class SweepRun {
 public:
  SweepRun(ChainArray& chain, const SweepRequest& rq, SweepState& st, OffsetContext& offset,
           const SweepHooks& hooks)
      : chain_(chain), rq_(rq), st_(st), offset_(offset), hooks_(hooks) {}
  SweepResult Run();

 private:
  void Box(std::string_view text, std::string_view title) {
    if (hooks_.Messages)
      hooks_.Messages->ShowMessageBox(std::string(text), std::string(title),
                                      MessageIcon::kInformation);
  }
  bool Aborted() {
    // Events are handled before the question, so that a cancel waiting in the queue is already
    // seen by this check.
    if (hooks_.ProcessEvents) hooks_.ProcessEvents();
    return hooks_.AbortRequested && hooks_.AbortRequested();
  }
  bool Read(const std::filesystem::path& file) {
    chain_.Count = 0;
    chain_.CurrentChainFile = file.filename().string();
    ChainReadOptions read;
    read.TempFolder = rq_.TempFolder;
    read.AbortRequested = hooks_.AbortRequested;
    ReadChain(chain_, read);
    // Only a cancel gives false. The stop code is cleared here so that the cancel does not linger
    // in the chain the caller keeps.
    if (chain_.StopCode == kStopCodeCancelled) {
      chain_.StopCode = 0;
      return false;
    }
    return true;
  }
  void Offset(double distance) {
    double d = distance;
    offset_.FirstElementIndex = 0;
    OffsetChain(chain_, d, offset_);
  }
  void Mark(double x, double y, double z) {
    if (hooks_.DrawPoint) hooks_.DrawPoint(x, y, z);
  }
  void Row(double x, double y, int side) { rows_.push_back(SweepRowLine(x, y, side)); }
  void Sample(double x, double y);
  bool Revolve();
  bool WriteRows();

  ChainArray& chain_;
  const SweepRequest& rq_;
  SweepState& st_;
  OffsetContext& offset_;
  const SweepHooks& hooks_;
  SweepResult result_;

  // Filled by Sample in profile order, then either written by WriteRows or turned by Revolve.
  std::vector<std::string> rows_;
  double p0x_ = 0, p0y_ = 0;
  // The height the next sample is compared with to tell rising from falling.
  double last_height_ = 0;
  int side_ = 0;
  bool first_point_ = true;
  // The revolve was refused with a message: nothing is written.
  bool refused_ = false;
  // The centre line of a revolve: a point on it, its Z, and its direction in radians.
  double c0x_ = 0, c0y_ = 0, c0z_ = 0, alpha_ = 0;
};

// Makes the row or rows of one sample. The side flag follows from whether the profile rises or
// falls at this sample, compared with its overall trend and the swap setting. With a rising
// profile and no swap, a rising sample gets 1 and a falling one -1.
void SweepRun::Sample(double x, double y) {
  const auto write = [&](double px, double py) {
    Mark(px, py, 0);
    Row(px - rq_.CentreX, py - rq_.CentreY, side_);
    last_height_ = py;
    st_.SweepHighestZ = std::max(st_.SweepHighestZ, py + st_.SweepBaseLevel);
  };
  // A revolve takes the bare points: no row for the profile's start, no trimming, and a side flag
  // that stays 0.
  if (st_.SweepMode) {
    write(x, y);
    return;
  }
  const double k = rq_.SwapSides ? -1 : 1;
  // The small bias makes equal heights count as falling, so e is -1 rather than 0 and does not
  // wipe out the side flag.
  const double e = Sign(chain_[chain_.Count].D[2] - 1e-7 - p0y_);
  const double dy = y - last_height_;
  // A change that rounds to 0 at four decimals counts as level; the flag then stays as it was, or
  // takes the swap sign times the trend at the first sample.
  const bool level = platform::RoundHalfEven(dy, 4) == 0;
  const bool trimmed = rq_.TrimmingPlane != kNoTrimmingPlane && y - rq_.CentreY > rq_.TrimmingPlane;
  if (first_point_) {
    first_point_ = false;
    const double c = level ? k : Sign(dy) * k;
    side_ = static_cast<int>(c * e);
    if (trimmed) {
      // Two rows are lost at once, because the profile's start point is written only together with
      // an untrimmed first sample.
      st_.RowsLeft -= 2;
      last_height_ = y;
      st_.SweepHighestZ = std::max(st_.SweepHighestZ, y + st_.SweepBaseLevel);
      return;
    }
    Mark(p0x_ - rq_.CentreX, p0y_ - rq_.CentreY, 0);
    Row(p0x_ - rq_.CentreX, p0y_ - rq_.CentreY, side_);
    write(x, y);
    return;
  }
  if (!level) side_ = static_cast<int>(Sign(dy) * e * k);
  if (trimmed) {
    --st_.RowsLeft;
    return;
  }
  write(x, y);
}

bool SweepRun::WriteRows() {
  std::string bytes;
  for (const std::string& row : rows_) bytes += row + "\r\n";
  const std::filesystem::path path = rq_.TempFolder / std::string(kSweepTableName);
  if (hooks_.CheckWritable && !hooks_.CheckWritable(path)) {
    result_.WriteError = "The sweep table is read-only.";
    return false;
  }
  if (const platform::FileError error = platform::ReplaceFile(path, bytes)) {
    result_.WriteError = *error;
    return false;
  }
  return true;
}

bool SweepRun::Revolve() {
  st_.SweepRows = 0;
  double start = rq_.RevolveStartAngle, end = rq_.RevolveEndAngle;
  // Equal angles ask for a turn to -180 degrees, so 0 and 0 give a half turn. If both are already
  // -180, the test on the radians below adds a full turn instead.
  if (start == end) end = -180;
  st_.SweepStartAngle = start * kProfilePi / 180;
  st_.SweepEndAngle = end * kProfilePi / 180;
  if (st_.SweepStartAngle == st_.SweepEndAngle) st_.SweepEndAngle += 2 * kProfilePi;
  const double deviation =
      rq_.RevolveChordalDeviation > 0 ? rq_.RevolveChordalDeviation : rq_.DefaultChordalDeviation;

  const ChainElement& second = chain_[std::min(2, chain_.Count)];
  const double s2x = second.D[1], s2y = second.D[2];
  const ChainElement& last = chain_[chain_.Count];
  // An arc holds its centre in D[3] and D[4], so its Z comes from D[5]; a line has it in D[3].
  const double z3 = last.Kind == ChainElementKind::kArc ? last.D[5] : last.D[3];
  const double ax = std::cos(alpha_), ay = std::sin(alpha_);
  // The foot of S2 on the axis, and the radial direction from it.
  const double t0 = (s2x - c0x_) * ax + (s2y - c0y_) * ay;
  const double f0x = c0x_ + t0 * ax, f0y = c0y_ + t0 * ay;
  const double rho = std::atan2(s2y - f0y, s2x - f0x);

  // Each table line: its point, its radius about the axis and its foot on the axis.
  struct Turned {
    double px, py, r, fx, fy;
  };
  std::vector<Turned> turned;
  int s = 0;
  double widest = 0;
  for (const std::string& row : rows_) {
    if (static_cast<int>(turned.size()) >= st_.RowsLeft) break;
    const std::size_t comma = row.find(',');
    // The points are read back from the text, so they carry the four-decimal rounding of the table
    // rows.
    const double px = platform::Val(row.substr(0, comma));
    const double py = platform::Val(row.substr(comma + 1));
    const double phi = std::atan2(py - c0y_, px - c0x_);
    const double a = std::hypot(px - c0x_, py - c0y_);
    // The signed distance from the axis, positive to the left of its direction.
    const double h = std::sin(phi - alpha_) * a;
    // The first point off the axis decides which side keeps its radius. If its h is 5 and there is
    // no swap, s is -1 and later points with a negative h get radius 0; with the swap s is 1 and
    // the points with a positive h get 0 instead.
    if (s == 0 && h != 0) s = static_cast<int>(-Sign(h)) * (rq_.SwapRevolveSide ? -1 : 1);
    double r = h;
    if ((s >= 0 && h > 0) || (s < 0 && h < 0)) r = 0;
    r = std::fabs(r);
    widest = std::max(widest, r);
    // The foot of P on the axis along the radial direction.
    double u;
    const double cross = ax * std::sin(rho) - ay * std::cos(rho);
    // The two directions are parallel when rho does not point away from the axis, as with S2 on an
    // axis along X, where rho is 0. The division would then fail, so the perpendicular foot is
    // taken.
    if (std::fabs(cross) > 1e-12) {
      u = ((px - c0x_) * std::sin(rho) - (py - c0y_) * std::cos(rho)) / cross;
    } else {
      u = (px - c0x_) * ax + (py - c0y_) * ay;
    }
    turned.push_back({px, py, r, c0x_ + u * ax, c0y_ + u * ay});
  }
  if (widest > 0 && deviation >= 2 * widest) {
    Box(SweepMessages::kDeviationTooLarge, SweepMessages::kRevolveError);
    refused_ = true;
    return false;
  }

  std::string records;
  bool first_record = true;
  bool cancelled = false;
  for (const Turned& t : turned) {
    if (cancelled) break;
    const double r = t.r;
    const double from = st_.SweepStartAngle, to = st_.SweepEndAngle;
    const double span = std::fabs(to - from) * 180 / kProfilePi;
    double m = 1;
    // The chord of one step through a row no wider than the deviation stays within it; the
    // step count's root is 0 at a deviation of 2r.
    if (deviation < 2 * r) {
      // The root is half the longest chord that stays within the deviation, and q is the row's arc
      // length over it. With r 10, a span of 180 degrees and a deviation of 0.1, 31.416 / 1.4107
      // is 22.27, which makes 23 steps.
      const double q = 2 * r * (kProfilePi / 180) * span /
                       (2 * std::sqrt(std::fabs(deviation * (2 * r - deviation))));
      m = platform::RoundHalfEven(q);
      if (m != q) m += 1;
      if (!(m >= 1)) m = 1;
      m = std::min(m, kMaximumRevolvePoints);
    }
    const double step = (to - from) / m;
    // One point more than there are steps, so both ends of the turn are included; a row of radius
    // 0 gives two points on the axis.
    for (int j = 1; j <= static_cast<int>(m) + 1 && !cancelled; ++j) {
      if (Aborted()) {
        cancelled = true;
        break;
      }
      const double theta = from + (j - 1) * step;
      const double x = t.fx + std::cos(theta) * r * std::cos(rho);
      const double y = t.fy + std::cos(theta) * r * std::sin(rho);
      // The offset profile is the path of the ball's centre; taking off the radius brings Z down
      // to the tip.
      const double z = c0z_ + std::sin(theta) * r + rq_.Allowance - std::fabs(rq_.BallRadius);
      st_.SweepHighestZ = std::max(st_.SweepHighestZ, z);
      if (first_record) {
        first_record = false;
        records += RasterRecordLine(RasterRecord::kStart, {s2x, s2y, z3, x, y, z}) + "\r\n";
        records += RasterRecordLine(RasterRecord::kFeed, {s2x, s2y, z3, x, y, z}) + "\r\n";
      } else {
        records += RasterRecordLine(RasterRecord::kFeed, {t.px, t.py, z3, x, y, z}) + "\r\n";
      }
      Mark(x, y, z);
      cancelled = Aborted();
    }
    // The next row starts at the angle where this one ended, so the tool goes back instead of
    // returning to the start angle.
    std::swap(st_.SweepStartAngle, st_.SweepEndAngle);
  }
  // A cancelled revolve leaves the records made so far, as a closed file.
  const std::filesystem::path path = rq_.TempFolder / std::string(kRasterFileName);
  if (hooks_.CheckWritable && !hooks_.CheckWritable(path)) {
    result_.WriteError = "The raster file is read-only.";
    return false;
  }
  if (const platform::FileError error = platform::ReplaceFile(path, records)) {
    result_.WriteError = *error;
    return false;
  }
  // A cancel gives false with WriteError left empty, which is how Run tells it from a failed
  // write.
  return !cancelled;
}

SweepResult SweepRun::Run() {
  const double kept_highest = st_.SweepHighestZ;
  const auto files = platform::ListFolder(rq_.TempFolder, "*.CM$");
  if (files.size() < 2) {
    st_.SweepMode = false;
    return result_;
  }
  if (files.size() > 2) {
    Box(SweepMessages::kOnlyTwoChains, SweepMessages::kChainError);
    st_.SweepMode = false;
    return result_;
  }
  if (!Read(files[0])) {
    st_.SweepMode = false;
    return result_;
  }
  // Copied before any offset, since Offset changes chain_ in place. In a revolve this is the
  // centre line, because the profile is read only afterwards.
  st_.CheckProfile.assign(&chain_[1], &chain_[1] + chain_.Count);
  const double tool_sign = Sign(rq_.ToolRadius);
  if (!st_.SweepMode) {
    if (rq_.Allowance != 0) Offset(rq_.Allowance * tool_sign);
    if (rq_.BallRadius != 0) Offset(rq_.BallRadius + kSweepOffsetNudge);
  } else {
    // The centre line has to be a chain of two elements whose second is a line; that line gives
    // the axis its point and direction.
    if (chain_.Count != 2 || chain_[2].Kind != ChainElementKind::kLine) {
      Box(SweepMessages::kCentreLine, SweepMessages::kRevolveError);
      st_.SweepMode = false;
      return result_;
    }
    c0x_ = chain_[2].D[1];
    c0y_ = chain_[2].D[2];
    c0z_ = chain_[2].D[3];
    alpha_ = std::atan2(chain_[2].D[5] - c0y_, chain_[2].D[4] - c0x_);
    if (!Read(files[1])) {
      st_.SweepMode = false;
      return result_;
    }
    Offset(rq_.BallRadius + rq_.Allowance * tool_sign);
  }
  if (chain_.Count < 2) return result_;

  // The path's start Z: the value after the third comma of its start record.
  {
    std::string bytes;
    // ReadWholeFile returns an error, so the negation means success; if the file can't be read,
    // the base level stays as it was.
    if (!platform::ReadWholeFile(files[1], bytes)) {
      const std::string first = bytes.substr(0, platform::FindLineBreak(bytes));
      std::size_t at = 0;
      for (int commas = 0; commas < 3 && at != std::string::npos; ++commas) {
        at = first.find(',', at);
        if (at != std::string::npos) ++at;
      }
      st_.SweepBaseLevel = at == std::string::npos ? 0 : platform::Val(first.substr(at));
    }
  }

  double length = 0;
  for (int i = 1; i <= chain_.Count; ++i) length += ElementLength(chain_[i]);
  const double tolerance = std::fabs(rq_.ChainingTolerance);
  const double quotient = rq_.RowStep != 0 ? length / rq_.RowStep : 0;
  double n = platform::RoundHalfEven(quotient);
  // A fractional quotient is rounded and then given one more, so the spacing stays below the row
  // step: 3.33 gives 4 rows and 3.7 gives 5.
  if (n != quotient) n += 1;
  if (n < 1) n = 1;
  // Rows of a revolve run out and back in turn, and an even number of them pairs each pass out
  // with one back.
  if (st_.SweepMode && std::fmod(n, 2) != 0) n += 1;
  // The tolerance is left over at the profile's end, so rounding in the summed lengths can't push
  // the last sample past it. A length of 10 with 4 rows and a tolerance of 0.001 gives 2.49975.
  const double spacing = (length - tolerance) / n;
  if (rq_.RowStep == 0 || !(spacing > 0) || !std::isfinite(spacing) || n > kMaximumSweepRows) {
    Box(SweepMessages::kNoSpacing, SweepMessages::kChainError);
    st_.SweepMode = false;
    return result_;
  }
  st_.RowsLeft = static_cast<int>(n);

  p0x_ = chain_[1].D[1];
  p0y_ = chain_[1].D[2];
  last_height_ = p0y_;
  side_ = 0;
  first_point_ = true;
  {
    const ChainElement& last = chain_[chain_.Count];
    double ex = last.D[4], ey = last.D[5];
    if (last.Kind == ChainElementKind::kArc) {
      const double a = last.D[8] * kProfilePi / 180;
      ex = last.D[3] + std::fabs(last.D[6]) * std::cos(a);
      ey = last.D[4] + std::fabs(last.D[6]) * std::sin(a);
    }
    // The direction compares distances from the origin: a start at (10, 0) and an end at (4, 3)
    // give 5 - 10, hence -1. Equal distances give 1.
    const double difference = std::hypot(ex, ey) - std::hypot(p0x_, p0y_);
    st_.SweepDirection = difference < 0 ? -1 : 1;
  }

  // The samples lie at whole multiples of the spacing along the profile, each on the element
  // whose stretch (from just past its start to its end) holds it.
  bool cancelled = false;
  double along = 0;
  int k = 1;
  for (int i = 1; i <= chain_.Count && !cancelled; ++i) {
    const ChainElement& e = chain_[i];
    if (e.Kind != ChainElementKind::kLine && e.Kind != ChainElementKind::kArc) continue;
    if (Aborted()) {
      cancelled = true;
      break;
    }
    const double l = ElementLength(e);
    // k runs on across elements. With a spacing of 2.5 and elements 4 and 6 long, the first holds
    // the sample at 2.5 and the second those at 5, 7.5 and 10, which lie 1, 3.5 and 6 along it.
    while (k <= static_cast<int>(n) && k * spacing <= along + l) {
      if (Aborted()) {
        cancelled = true;
        break;
      }
      const auto [x, y] = PointAlong(e, k * spacing - along);
      Sample(x, y);
      ++k;
    }
    along += l;
  }

  if (!st_.SweepMode) {
    result_.Written = WriteRows();
    // A cancelled sweep has its rows so far on disk but leaves before SweepRows announces a
    // complete table.
    if (cancelled) return result_;
    st_.SweepRows = 1;
    // Counts the row of the profile's start point: 4 samples make 5 rows. If the first sample was
    // trimmed, 4 - 2 + 1 leaves the 3 rows of the other samples.
    ++st_.RowsLeft;
  } else {
    ++st_.RowsLeft;
    // Sampling raised this by the heights of the flat profile; only the revolved points should
    // count, so it starts again from the caller's value.
    st_.SweepHighestZ = kept_highest;
    if (!cancelled) {
      if (Revolve())
        result_.Written = true;
      else
        cancelled = result_.WriteError.empty();
      // A refusal writes nothing, so a raster file from an earlier run is removed lest it pass for
      // this one's result.
      if (refused_) {
        std::error_code ec;
        std::filesystem::remove(rq_.TempFolder / std::string(kRasterFileName), ec);
      }
    }
    std::error_code ec;
    std::filesystem::remove(rq_.TempFolder / std::string(kSweepTableName), ec);
    if (cancelled) st_.SweepMode = false;
    st_.SweepRows = 0;
  }
  // Reached when trimming took every sample, as in 4 - 2 - 3 + 1 = 0.
  if (st_.RowsLeft < 1) st_.SweepRows = 0;
  return result_;
}

}  // namespace

std::string SweepRowLine(double sideways, double height, int side) {
  std::string line = Compact(FormatNumber("######0.0###", sideways));
  line += ',';
  line += Compact(FormatNumber("######0.0###", height));
  line += ',';
  // The flag is added after Compact has run, so its leading blank survives and the field is always
  // two characters wide.
  line += side < 0 ? "-1" : side > 0 ? " 1" : " 0";
  return line;
}

SweepResult MakeSweep(ChainArray& chain, const SweepRequest& request, SweepState& state,
                      OffsetContext& offset, const SweepHooks& hooks) {
  SweepRun run(chain, request, state, offset, hooks);
  return run.Run();
}

void CheckCollision(const std::vector<ChainElement>& profile, double x, double y, double radius,
                    std::int16_t& flag,
                    const std::function<void(double x, double y, double r)>& draw_circle) {
  for (const ChainElement& e : profile) {
    if (e.Kind != ChainElementKind::kLine && e.Kind != ChainElementKind::kArc) continue;
    // An element exactly at the radius is only touched and does not count. The first hit ends the
    // search, and flag is never reset here, so the caller clears it.
    if (ElementDistance(e, x, y) < radius) {
      flag = 3;
      if (draw_circle) draw_circle(x, y, radius);
      return;
    }
  }
}

}  // namespace marvane::tessmark
