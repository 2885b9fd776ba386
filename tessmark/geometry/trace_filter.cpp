/*
 * Compresses a path by passing its points through a sliding window of at most four entries. A
 * point enters with its feed record ready; three entries are tested for a straight run, and four
 * for a circle in one of the three planes. While an arc is open the window holds its start, the
 * entry carrying the arc record and the end reached so far, so the arc grows by rewriting that one
 * record. Entries leave through Write, which skips a point the output already covers. The tests
 * compare neighbours, so the points must arrive in path order.
 */
#include "tessmark/geometry/trace_filter.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "platform/text_helpers.h"
#include "tessmark/drawing/number_text_helpers.h"

namespace marvane::tessmark {

namespace {

constexpr double kTolerance = 0.02;
constexpr double kNoSlope = 1e-7;
constexpr double kTurnLimit = 0.1;  // chord turn of about 5.7 degrees

// The values are written into the arc record as the plane number, so they are part of the output
// format.
enum class Plane { kXY = 0, kYZ = 1, kXZ = 2 };

struct Entry {
  TracePoint P;
  TraceRecord Record;
  bool Written = false;  // already in the file (an arc's end point kept as the next anchor)
  bool Arc = false;
};

// A circle fitted through trace points, in one plane's in-plane coordinates.
struct PlaneCircle {
  double U = 0, V = 0, R = 0;
};

double Direction(double du, double dv) {
  return std::atan2(dv, du);
}

// In-plane coordinates: XY (X, Y), YZ (Z, Y), XZ (Z, X).
void InPlane(const TracePoint& p, Plane plane, double& u, double& v) {
  switch (plane) {
    case Plane::kXY:
      u = p.X;
      v = p.Y;
      break;
    case Plane::kYZ:
      u = p.Z;
      v = p.Y;
      break;
    case Plane::kXZ:
      u = p.Z;
      v = p.X;
      break;
  }
}

double Constant(const TracePoint& p, Plane plane) {
  return plane == Plane::kXY ? p.Z : plane == Plane::kYZ ? p.X : p.Y;
}

// The plane's output pair: XY (X, Y), YZ (Y, Z), XZ (X, Z).
void OutputPair(const TracePoint& p, Plane plane, double& a, double& b) {
  switch (plane) {
    case Plane::kXY:
      a = p.X;
      b = p.Y;
      break;
    case Plane::kYZ:
      a = p.Y;
      b = p.Z;
      break;
    case Plane::kXZ:
      a = p.X;
      b = p.Z;
      break;
  }
}

// Distance of b from the line through a and c in one projection.
double OffLine(double au, double av, double bu, double bv, double cu, double cv) {
  const double ab = std::hypot(bu - au, bv - av);
  // A point that repeats a counts as lying on the line, so a duplicate can be merged.
  if (ab == 0) return 0;
  // The length from a to b times the sine of the angle between that chord and the line. With a (0,
  // 0), b (5, 0.01) and c (10, 0) the result is about 0.01, which is within kTolerance.
  return std::fabs(std::sin(Direction(cu - au, cv - av) - Direction(bu - au, bv - av))) * ab;
}

bool Collinear(const TracePoint& a, const TracePoint& b, const TracePoint& c) {
  return OffLine(a.X, a.Y, b.X, b.Y, c.X, c.Y) <= kTolerance &&
         OffLine(a.Y, a.Z, b.Y, b.Z, c.Y, c.Z) <= kTolerance &&
         OffLine(a.X, a.Z, b.X, b.Z, c.X, c.Z) <= kTolerance;
}

// The perpendicular bisector of i and j as v = k u + m.
void Bisector(double ui, double vi, double uj, double vj, double& k, double& m) {
  double denominator = vi - vj;
  // Points with equal v have a vertical bisector, which v = k u + m cannot express. The tiny
  // denominator gives a very steep line instead: (0, 0) and (10, 0) yield k = 1e8 and m = -5e8,
  // which crosses v = 0 at u = 5.
  if (denominator == 0) denominator = kNoSlope;
  k = (uj - ui) / denominator;
  m = ((vi + vj) - k * (ui + uj)) / 2;
}

// The circle through a, b and c in the plane; nothing when the points are collinear.
std::optional<PlaneCircle> Fit(const TracePoint& a, const TracePoint& b, const TracePoint& c,
                               Plane plane) {
  double ua = 0, va = 0, ub = 0, vb = 0, uc = 0, vc = 0;
  InPlane(a, plane, ua, va);
  InPlane(b, plane, ub, vb);
  InPlane(c, plane, uc, vc);
  double k1 = 0, m1 = 0, k2 = 0, m2 = 0;
  Bisector(ua, va, ub, vb, k1, m1);
  Bisector(ua, va, uc, vc, k2, m2);
  // Bisectors of nearly equal slope have no usable crossing, and the division below needs k1 and
  // k2 to differ.
  if (std::fabs(k1 - k2) < kTolerance) return std::nullopt;
  PlaneCircle circle;
  // The centre is the crossing of the two bisectors. For (10, 0), (0, 10) and (-10, 0) they are v
  // = u and a near-vertical line through the origin, so the centre is (0, 0) and the radius 10.
  circle.U = (m2 - m1) / (k1 - k2);
  circle.V = k1 * circle.U + m1;
  circle.R = std::hypot(uc - circle.U, vc - circle.V);
  return circle;
}

bool SameCircle(const PlaneCircle& a, const PlaneCircle& b) {
  return std::fabs(a.R - b.R) < kTolerance && std::fabs(a.U - b.U) < kTolerance &&
         std::fabs(a.V - b.V) < kTolerance;
}

// Direction from a point to the centre in degrees, in (0, 360].
double DegreesToCentre(const TracePoint& p, const PlaneCircle& c, Plane plane) {
  double u = 0, v = 0;
  InPlane(p, plane, u, v);
  double degrees = Direction(c.U - u, c.V - v) * 180 / std::numbers::pi;
  if (degrees <= 0) degrees += 360;
  return degrees;
}

TraceRecord Feed(const TracePoint& p) {
  return {"1", "0 " + FormatTraceNumber(p.X) + " " + FormatTraceNumber(p.Y) + " " +
                   FormatTraceNumber(p.Z) + " 0"};
}

class Filter {
 public:
  // Good for one call per object: the result is moved out at the end and the window is not
  // emptied.
  TraceFilterResult Run(const std::vector<TracePoint>& points) {
    for (const TracePoint& p : points) {
      ++result_.PointsRead;
      window_.push_back({p, Feed(p)});
      Step();
    }
    // An arc still open when the points run out has not passed through EndArc, so its closing
    // count is added here.
    if (arc_) ++result_.ArcPoints;
    for (const Entry& e : window_) Write(e);
    return std::move(result_);
  }

 private:
  void Step() {
    // The line test must stay off during an arc, since it could erase the middle entry, which
    // holds the arc record.
    if (!arc_ && window_.size() == 3) LineTest();
    if (window_.size() == 4) ArcTest();
  }

  void LineTest() {
    if (Collinear(window_[0].P, window_[1].P, window_[2].P)) {
      window_.erase(window_.begin() + 1);
      ++result_.LineMerged;
      line_merge_ = true;
      ClearArc();
      return;
    }
    // A straight run has just ended, so its start and end go out and only the new point stays.
    // With A, B, C in line and D off it, B was dropped earlier, A and C are written and D starts
    // the next window.
    if (line_merge_) {
      Write(window_[0]);
      Write(window_[1]);
      window_.erase(window_.begin(), window_.begin() + 2);
      line_merge_ = false;
    }
  }

  void ArcTest() {
    // An open arc is tied to plane_, so leaving that plane ends it before any circle is fitted.
    if (arc_ && !SharesConstant(window_[0].P, window_[1].P, window_[2].P, plane_)) {
      EndArc();
      return;
    }
    for (Plane plane : {Plane::kXY, Plane::kYZ, Plane::kXZ}) {
      // With no arc open the planes are tried in this order and the first that fits wins; an open
      // arc may only continue in its own plane.
      if (arc_ && plane != plane_) continue;
      if (!SharesConstant(window_[0].P, window_[1].P, window_[2].P, plane)) continue;
      if (!Turns(plane)) break;
      const std::optional<PlaneCircle> first = Fit(window_[0].P, window_[1].P, window_[2].P, plane);
      const std::optional<PlaneCircle> second =
          Fit(window_[0].P, window_[1].P, window_[3].P, plane);
      if (!first || !second) {
        continue;
      }
      // A growing arc is compared with the circle it began with, not the latest fit, so small
      // deviations cannot add up and let the centre drift.
      const PlaneCircle reference = arc_ ? circle_ : *first;
      if (!SameCircle(*second, reference)) continue;
      TakeIntoArc(plane, reference);
      return;
    }
    if (arc_) {
      EndArc();
      return;
    }
    // No arc: the oldest point goes out and the window slides on by one.
    Write(window_[0]);
    window_.erase(window_.begin());
    ClearArc();
    LineTest();
  }

  bool SharesConstant(const TracePoint& a, const TracePoint& b, const TracePoint& c,
                      Plane plane) const {
    return std::fabs(Constant(a, plane) - Constant(b, plane)) < kTolerance &&
           std::fabs(Constant(b, plane) - Constant(c, plane)) < kTolerance;
  }

  // The chord from entry 2 to entry 4 keeps near the chord from entry 2 to entry 3.
  bool Turns(Plane plane) const {
    double u2 = 0, v2 = 0, u3 = 0, v3 = 0, u4 = 0, v4 = 0;
    InPlane(window_[1].P, plane, u2, v2);
    InPlane(window_[2].P, plane, u3, v3);
    InPlane(window_[3].P, plane, u4, v4);
    const double l = std::hypot(u3 - u2, v3 - v2);
    // Both sides carry the factor l, so the test is really sine against kTurnLimit; when entries 2
    // and 3 coincide both sides are 0 and the turn is accepted.
    return !(l * std::fabs(std::sin(Direction(u4 - u2, v4 - v2) - Direction(u3 - u2, v3 - v2))) >
             l * kTurnLimit);
  }

  void TakeIntoArc(Plane plane, const PlaneCircle& reference) {
    if (!arc_) {
      arc_ = true;
      plane_ = plane;
      circle_ = reference;
    }
    double a = DegreesToCentre(window_[1].P, circle_, plane_);
    double b = DegreesToCentre(window_[3].P, circle_, plane_);
    // Lifts the smaller angle across the 0/360 seam: from 350 to 10 becomes 350 to 370, a rise of
    // 20 and not a fall of 340.
    if (std::fabs(a - b) > 180) (a < b ? a : b) += 360;
    // YZ is measured as (Z, Y), which is mirrored against the (Y, Z) pair that is written, so the
    // sense is reversed there.
    const bool anticlockwise = plane_ == Plane::kYZ ? !(b > a) : b > a;
    (anticlockwise ? anticlockwise_votes_ : clockwise_votes_) += 1;

    Entry& record = window_[1];
    record.Arc = true;
    // The majority of the votes so far decides, and a tie gives clockwise. The code is set again
    // with each point taken in.
    record.Record.Code = anticlockwise_votes_ > clockwise_votes_ ? "3" : "2";
    double e1 = 0, e2 = 0, c1 = 0, c2 = 0;
    OutputPair(window_[3].P, plane_, e1, e2);
    TracePoint centre;
    // The fitted centre is in in-plane order, which differs from the output order for YZ and XZ,
    // so it goes through a point to be read out again.
    SetInPlane(centre, plane_, circle_.U, circle_.V);
    OutputPair(centre, plane_, c1, c2);
    record.Record.Data = std::to_string(static_cast<int>(plane_)) + " 0 " + FormatTraceNumber(e1) +
                         " " + FormatTraceNumber(e2) + " " + FormatTraceNumber(c1) + " " +
                         FormatTraceNumber(c2) + " " +
                         FormatTraceNumber(Constant(window_[0].P, plane_));
    // The newest point is the arc's end so far; the one before it is inside the arc.
    window_[2] = window_[3];
    window_[2].Written = true;
    window_.pop_back();
    ++result_.ArcPoints;
  }

  static void SetInPlane(TracePoint& p, Plane plane, double u, double v) {
    switch (plane) {
      case Plane::kXY:
        p.X = u;
        p.Y = v;
        break;
      case Plane::kYZ:
        p.Z = u;
        p.Y = v;
        break;
      case Plane::kXZ:
        p.Z = u;
        p.X = v;
        break;
    }
  }

  // The arc is written; its end point stays as the anchor of what follows, already written.
  void EndArc() {
    // The start is skipped here if it was itself the end of an earlier arc.
    Write(window_[0]);
    Write(window_[1]);
    window_.erase(window_.begin(), window_.begin() + 2);
    // Makes the count equal the points saved: four points on a circle count 1 when taken in and 1
    // here, and leave two records.
    ++result_.ArcPoints;
    ClearArc();
    line_merge_ = false;
    Step();
  }

  void ClearArc() {
    arc_ = false;
    anticlockwise_votes_ = clockwise_votes_ = 0;
  }

  void Write(const Entry& e) {
    if (e.Written) return;
    result_.Records.push_back(e.Record);
  }

  std::vector<Entry> window_;
  TraceFilterResult result_;
  bool line_merge_ = false;
  bool arc_ = false;
  // The plane and the circle have meaning only while arc_ is set; ClearArc leaves their old values
  // standing.
  Plane plane_ = Plane::kXY;
  PlaneCircle circle_;
  int anticlockwise_votes_ = 0;
  int clockwise_votes_ = 0;
};

}  // namespace

std::string FormatTraceNumber(double value) {
  return std::string(platform::TrimSpaces(FormatNumber("########0.0#######", value)));
}

std::string TraceFilterResult::Report() const {
  std::string percent;
  // An empty path would divide by zero, so the percentage stays blank. Five points saved out of 20
  // give 25.
  if (PointsRead > 0) {
    const double r = static_cast<double>(LineMerged + ArcPoints) / PointsRead * 100;
    const std::string whole = FormatTrimmed("#####", r);
    if (whole != "0" && !whole.empty()) percent = whole;
  }
  return " Compressed by " + percent + "%";
}

std::string TraceFilterResult::FileText() const {
  std::string text;
  for (const TraceRecord& r : Records) text += r.Code + "\r\n" + r.Data + "\r\n";
  return text;
}

std::vector<TracePoint> CollectTracePoints(DrawingDatabase& db) {
  std::vector<TracePoint> points;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    if (db.Store.TypeAt(i) < 0) continue;
    const ElementRecord& r = db.Store[i];
    points.push_back({r.D[1], r.D[2], r.D[3]});
  }
  return points;
}

TraceFilterResult FilterPoints(const std::vector<TracePoint>& points) {
  return Filter().Run(points);
}

}  // namespace marvane::tessmark
