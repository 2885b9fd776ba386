/*
 * Turns typed pocket sizes into toolpath records. Each generator checks its values, divides the
 * tool centre's distance to the wall path into whole rings, plans the depth passes, writes header
 * and description, and then cuts each pass from the middle outwards. Nothing is written until the
 * checks have passed. The writer is shared state: its rotation and kind text are set before the
 * header, and its pending feed before the moves it concerns. A failed write clears a running flag
 * that suppresses the writes after it, and the outline is added only once the closing records have
 * been written.
 */
#include "tessmark/machining/standard_pockets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/number_forms.h"
#include "tessmark/machining/pocket_exchange.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace {

constexpr std::string_view kStandardPocketVersion = "5.165";
// Both factors are for a step of 1. A lead arc has a radius of half a step and its centre half a
// step inside the wall path, so a point 45 degrees round it lies 0.5 - 0.5 * cos 45 = 0.1464 in
// from the path and 0.5 * sin 45 = 0.3536 to the side.
constexpr double kLeadInset = 0.14644;
constexpr double kLeadSide = 0.35355339;

std::string General(double value) {
  return platform::GeneralForm(value);
}

// The tool window's safety distance as every machining dialog reads it ("2,5" is 2.5).
double SafetyDistanceOf(const std::string& text) {
  // The sign is dropped, so "-2" and "2" both mean 2 below the rapid height.
  return std::fabs(EvaluateText(text));
}

// The checks every standard pocket makes after its own, in this order.
std::optional<PocketRefusal> CommonRefusal(double tool_diameter, double stepover,
                                           const PocketToolPanel& panel) {
  const auto info = [](std::string_view text) {
    return PocketRefusal{std::string(text), std::string(PocketTexts::kTitle), false};
  };
  // The stepover is a fraction of the tool diameter here: 1 is 100 percent. Zero has to be refused
  // because the ring step made from it is a divisor later.
  if (stepover <= 0) return info(PocketTexts::kStepoverZero);
  if (stepover > 1) return info(PocketTexts::kStepoverLarge);
  if (platform::Val(panel.ToolNumber) == 0) {
    return PocketRefusal{std::string(PocketTexts::kToolNumberZero),
                         std::string(PocketTexts::kEntryError), true};
  }
  // A tool of no size steps by nothing and would never reach the wall.
  if (tool_diameter <= 0) return info(PocketTexts::kToolDiameter);
  return std::nullopt;
}

}  // namespace

// The result is the quotient rounded up: 2.3 and 2.5 both round to 2 and gain 1, while 3.5 rounds
// to 4 and stays. A distance divided by this count therefore gives a step no larger than the one
// asked for.
int PocketCount(double quotient) {
  const double rounded = platform::RoundHalfEven(quotient);
  return static_cast<int>(rounded) + (quotient > rounded ? 1 : 0);
}

std::string ShapeNumber(double value) {
  const std::string text = General(value);
  return value >= 0 ? " " + text : text;
}

PocketOutcome MakeCircularPocket(const CircularPocketInput& in, const PocketDialogTexts& dialog,
                                 const PocketToolPanel& panel, PocketRecordWriter& writer) {
  PocketOutcome out;
  const double diameter = platform::Val(panel.Diameter);
  const double r = diameter / 2;
  const double rho = in.PocketDiameter / 2;
  const double f = in.StepoverPercent / 100;
  // Equal radii pass this test and lead to a pocket with no rings.
  if (rho < r) {
    out.Refusal = PocketRefusal{std::string(PocketTexts::kPocketRadius),
                                std::string(PocketTexts::kTitle), false};
    return out;
  }
  out.Refusal = CommonRefusal(diameter, f, panel);
  if (out.Refusal) return out;

  const double safety = SafetyDistanceOf(in.SafetyText);
  // Not zero here, since the common checks have refused a tool diameter or stepover of zero or
  // less.
  const double w0 = 2 * r * f;
  // A pocket as wide as the tool has no ring to cut: the tool only plunges at the centre.
  const int rings = rho > r ? PocketCount((rho - r) / w0) : 0;
  // For a 50 pocket, a 10 tool and 60 percent, w0 is 6 and the distance is 20. The quotient 3.33
  // gives 4 rings, and the step shrinks to 5 so that the last ring lands on the wall path.
  const double w = rings > 0 ? (rho - r) / rings : 0;
  out.Rings = rings;
  out.RingStep = w;
  const PocketPasses passes = PlanPocketPasses(in.Rapid, safety, in.Depth, in.Peck);
  double cx = in.DatumX, cy = in.DatumY;
  // The offsets use the full pocket radius, not the tool centre's, because the datum lies on the
  // square round the finished wall.
  switch (in.Datum) {
    case 6:
      cx += rho;
      cy += rho;
      break;
    case 7:
      cx += rho;
      cy -= rho;
      break;
    case 8:
      cx -= rho;
      cy -= rho;
      break;
    case 9:
      cx -= rho;
      cy += rho;
      break;
    default:
      break;
  }
  // A ramp needs a ring's width to slope along, so a pocket without rings is plunged whatever the
  // input says.
  const bool ramp = !in.Plunge && rings > 0;
  // A ramp starts where a pass leaves the tool: on the last ring with arcs only, otherwise at the
  // end of the lead-out. Later passes can then slope down to the centre without lifting. If the
  // end of a pass is changed, this has to change with it.
  const double entry_x =
      !ramp ? cx : (in.ArcsOnly ? cx + (rho - r) : cx + (rho - r) - kLeadInset * w);
  const int arc = in.Clockwise ? 2 : 3;
  // Mirrors the lead-in and lead-out about the line y = cy: a clockwise cut comes in from above it
  // and leaves below, an anticlockwise one the other way round.
  const double sigma = in.Clockwise ? 1 : -1;
  const std::string feed = panel.FeedRate.empty() ? "0" : panel.FeedRate;

  // A rotation left on the writer by a rectangular pocket would turn this one too.
  writer.Rotation = {};
  writer.KindText = " 11 ";
  if (!writer.WritePocketHeader(passes.Count, passes.DepthPerPass, entry_x, cy, dialog, panel)) {
    return out;
  }
  // The record holds the computed centre, not the datum as entered. In its two flags 0 stands for
  // a plunge and for clockwise. Fields are told apart by position alone, so their order matters.
  const std::string description = General(in.PocketDiameter) + " " + General(cx) + " " +
                                  General(cy) + " " + (in.Plunge ? "0" : "1") + " " +
                                  (in.Clockwise ? "0" : "1") + " " + RecordedValue(in.SafetyText) +
                                  " " + General(in.Rapid) + " " + General(in.Depth) + " " +
                                  General(in.Peck) + " " + General(in.StepoverPercent);
  RecordFile& file = writer.File();
  if (!file.WriteRecord(ToolpathCode::kCircularPocket, description)) return out;

  double x = entry_x;
  double z_now = in.Clearance;
  bool ok = true;
  // After the first failed write the short circuit skips the rest; x still follows the intended
  // position.
  const auto move = [&](int code, double to_x, double to_y, double z) {
    ok = ok && writer.WritePocketPoint(code, to_x, to_y, z);
    x = to_x;
  };
  // Start, end and centre all lie on y = cy, so this cuts a half circle.
  const auto arc_to = [&](double to_x, double centre_x, double z) {
    ok = ok && writer.WritePocketArc(arc, to_x, cy, centre_x, cy, z);
    x = to_x;
  };
  for (int i = 1; i <= passes.Count && ok; ++i) {
    // Depths count down from the safety distance below the rapid height. With rapid 2, safety 2
    // and 3 per pass, pass 2 cuts at 2 - 2 - 6 = -6.
    const double zi = in.Rapid - safety - i * passes.DepthPerPass;
    if (i > 1) ok = ok && file.WriteRecord(ToolpathCode::kComment, "");
    if (!ramp) {
      // With arcs only, a later plunge pass already stands at the centre, because the pass before
      // it closed with a half circle back there, so it goes down without lifting.
      if (!(in.ArcsOnly && i > 1)) {
        move(0, cx, cy, z_now);
        if (i == 1 && in.Clearance != in.Rapid) move(0, cx, cy, in.Rapid);
      }
      // The downward move takes the Z feed. The panel's feed is made pending again straight after
      // it, or the rings would be left with the plunge feed.
      writer.PendingFeed = General(writer.ZFeedRate);
      move(1, cx, cy, zi);
      writer.PendingFeed = feed;
    } else {
      // Only the first ramp needs an approach; the later ones start from the outer end of the pass
      // above.
      if (i == 1) {
        move(0, entry_x, cy, in.Clearance);
        if (in.Clearance > in.Rapid) move(0, entry_x, cy, in.Rapid);
        writer.PendingFeed = feed;
        move(1, entry_x, cy, in.Rapid - safety);
      }
      move(1, cx, cy, zi);
    }
    for (int j = 1; j < rings; ++j) {
      const double xj = cx + j * w;
      if (in.ArcsOnly) {
        // A half circle about the midpoint carries the tool from the previous ring, at xj - w, to
        // this one, so no straight cut is needed.
        arc_to(xj, xj - w / 2, zi);
      } else {
        move(1, xj, cy, zi);
      }
      // The end point is also the start point, which makes this a full circle about the pocket
      // centre.
      ok = ok && writer.WritePocketArc(arc, xj, cy, cx, cy, zi);
    }
    if (rings > 0) {
      const double xm = cx + rings * w;
      const double lead_centre = xm - 0.5 * w;
      if (in.ArcsOnly) {
        arc_to(xm, xm - w / 2, zi);
        ok = ok && writer.WritePocketArc(arc, xm, cy, cx, cy, zi);
        // A plunging cut must be back at the centre for its next plunge. A ramping one stays at
        // the wall, where its next ramp starts, and returns only after the last pass.
        if (in.Plunge || i == passes.Count) arc_to(cx, cx + rings * w / 2, zi);
      } else {
        // With w = 5 and the wall path 20 from the centre, the tool feeds to 19.27 out and 1.77
        // aside, then swings onto the path at 20 along its tangent, cuts the full ring and swings
        // off on the other side.
        move(1, xm - kLeadInset * w, cy + sigma * kLeadSide * w, zi);
        ok = ok && writer.WritePocketArc(arc, xm, cy, lead_centre, cy, zi);
        ok = ok && writer.WritePocketArc(arc, xm, cy, cx, cy, zi);
        ok = ok && writer.WritePocketArc(arc, xm - kLeadInset * w, cy - sigma * kLeadSide * w,
                                         lead_centre, cy, zi);
        move(1, xm - kLeadInset * w, cy, zi);
      }
    }
    if (in.ArcsOnly) {
      // Read by the closing retract, since the last pass ends at the centre. After an earlier
      // ramping pass the tool is really at the wall, but the next pass sets x again before it is
      // used.
      x = cx;
    } else if (!ramp && i < passes.Count) {
      // This is the floor just cut plus the safety distance, so the run back to the centre stays
      // above it. The next pass's first move takes its height from z_now.
      z_now = in.Rapid - i * passes.DepthPerPass;
      move(0, x, cy, z_now);
    }
  }
  ok = ok && file.WriteRecord(ToolpathCode::kLastFeed, kLastFeedText);
  move(0, x, cy, in.Clearance);
  ok = ok && file.WriteRecord(ToolpathCode::kCircularPocketEnd, "EndCircularPocket");
  ok = ok && writer.WriteOperationEnd(kStandardPocketVersion);
  if (ok && in.Geometry) {
    out.Shape.push_back("ARC     " + ShapeNumber(cx) + "," + ShapeNumber(cy) + ", 0," +
                        ShapeNumber(rho) + ", 0, 360, 1," + ShapeNumber(in.Colour) + ", 9, 1, 0");
  }
  return out;
}

}  // namespace marvane::tessmark

namespace marvane::tessmark {

namespace {

// The cut of one rectangular pocket: its sizes, the moves of its rings and where the tool is.
class RectangularCut {
 public:
  // The values a, b and rc belong to the tool centre's path, so they are already reduced by the
  // tool radius. The product n * w equals the smaller of a and b; the ring sizes and the slot's
  // ends rely on that.
  RectangularCut(const RectangularPocketInput& in, PocketRecordWriter& writer, double a, double b,
                 double rc, double cx, double cy, double w, int n)
      : in_(in), writer_(writer), a_(a), b_(b), rc_(rc), cx_(cx), cy_(cy), w_(w), n_(n) {}

  // The position starts at 0 and is not the machine's, so a Move has to come before the first Feed
  // or Arc. Those two cut at the Z of the last Move.
  double X = 0, Y = 0, Z = 0;
  bool Ok = true;

  void Move(int code, double x, double y, double z) {
    Ok = Ok && writer_.WritePocketPoint(code, x, y, z);
    X = x;
    Y = y;
    Z = z;
  }
  // A cutting move along one axis, left out when it goes nowhere.
  void Feed(double x, double y) {
    if (x == X && y == Y) return;
    Move(1, x, y, Z);
  }
  void Arc(double x, double y, double centre_x, double centre_y) {
    Ok = Ok && writer_.WritePocketArc(Code(), x, y, centre_x, centre_y, Z);
    X = x;
    Y = y;
  }
  int Code() const { return in_.Clockwise ? 2 : 3; }
  double Sigma() const { return in_.Clockwise ? 1 : -1; }
  bool Tall() const { return a_ < b_; }

  // Ring k of n; `from_side`: start with the move along the first side (the last ring, whose
  // lead-in arc brings the tool to the side's middle).
  void Ring(int k, bool from_side) {
    // The distance of ring k inside the last one. With rc = 6 and w = 4, ring n - 1 has d = 4 and
    // corner arcs of 2, while ring n - 2 has d = 8 and sharp corners.
    const double d = (n_ - k) * w_;
    const bool rounded = d < rc_;
    const double rho = rounded ? rc_ - d : 0;
    // In a rounded ring hx and hy locate the arc centres, which stay put from ring to ring while
    // rho shrinks. Then hx + rho equals a - d, the half width that a sharp ring uses directly.
    const double hx = rounded ? a_ - rc_ : a_ - d;
    const double hy = rounded ? b_ - rc_ : b_ - d;
    const double s = Sigma();
    const auto corner = [&](double x, double y, double centre_x, double centre_y) {
      if (rounded) Arc(x, y, centre_x, centre_y);
    };
    // A tall ring starts and ends in the middle of its top side, a wide one in the middle of its
    // right side. The sign s chooses which way round it runs.
    if (Tall()) {
      if (!from_side) Feed(cx_, cy_ + hy + rho);
      // Passing the current X or Y for the unchanged axis keeps the side exactly parallel to it
      // and lets Feed recognise a side of no length.
      Feed(cx_ + s * hx, Y);
      corner(cx_ + s * (hx + rho), cy_ + hy, cx_ + s * hx, cy_ + hy);
      Feed(X, cy_ - hy);
      corner(cx_ + s * hx, cy_ - hy - rho, cx_ + s * hx, cy_ - hy);
      Feed(cx_ - s * hx, Y);
      corner(cx_ - s * (hx + rho), cy_ - hy, cx_ - s * hx, cy_ - hy);
      Feed(X, cy_ + hy);
      corner(cx_ - s * hx, cy_ + hy + rho, cx_ - s * hx, cy_ + hy);
      Feed(cx_, Y);
    } else {
      if (!from_side) Feed(cx_ + hx + rho, cy_);
      Feed(X, cy_ - s * hy);
      corner(cx_ + hx, cy_ - s * (hy + rho), cx_ + hx, cy_ - s * hy);
      Feed(cx_ - hx, Y);
      corner(cx_ - hx - rho, cy_ - s * hy, cx_ - hx, cy_ - s * hy);
      Feed(X, cy_ + s * hy);
      corner(cx_ - hx, cy_ + s * (hy + rho), cx_ - hx, cy_ + s * hy);
      Feed(cx_ + hx, Y);
      corner(cx_ + hx + rho, cy_ + s * hy, cx_ + hx, cy_ + s * hy);
      Feed(X, cy_);
    }
  }

  void LastRing() {
    const double s = Sigma();
    const double inset = kLeadInset * w_;
    const double side = kLeadSide * w_;
    if (Tall()) {
      Move(1, cx_ - s * side, cy_ + b_ - inset, Z);
      // In a slot the step is 0, so the straight feed above has already run to the far end and is
      // the whole cut; the lead arcs would have no radius.
      if (a_ == 0) return;
      const double centre_y = cy_ + b_ - 0.5 * w_;
      Arc(cx_, cy_ + b_, cx_, centre_y);
      Ring(n_, true);
      Arc(cx_ + s * side, cy_ + b_ - inset, cx_, centre_y);
      // Ends on the centre line at the point where a ramp without centre mode begins, so the next
      // pass can slope down from here.
      Move(1, cx_, cy_ + b_ - inset, Z);
    } else {
      Move(1, cx_ + a_ - inset, cy_ + s * side, Z);
      if (b_ == 0) return;
      const double centre_x = cx_ + a_ - 0.5 * w_;
      Arc(cx_ + a_, cy_, centre_x, cy_);
      Ring(n_, true);
      Arc(cx_ + a_ - inset, cy_ - s * side, centre_x, cy_);
      Move(1, cx_ + a_ - inset, cy_, Z);
    }
  }

 private:
  // Held by reference: the input and the writer must outlive the cut.
  const RectangularPocketInput& in_;
  PocketRecordWriter& writer_;
  double a_, b_, rc_, cx_, cy_, w_;
  int n_;
};

void TurnAbout(double angle, double cx, double cy, double& x, double& y) {
  PocketRotation{angle, cx, cy}.Turn(x, y);
}

}  // namespace

PocketOutcome MakeRectangularPocket(const RectangularPocketInput& in,
                                    const PocketDialogTexts& dialog, const PocketToolPanel& panel,
                                    PocketRecordWriter& writer) {
  PocketOutcome out;
  const double diameter = platform::Val(panel.Diameter);
  const double r = diameter / 2;
  const double a = in.XLength / 2 - r;
  const double b = in.YLength / 2 - r;
  // A side equal to the tool diameter leaves the tool centre a line to run along. The tool itself
  // rounds the ends, so the entered corner radius is ignored and cannot cause a refusal.
  const bool slot = a == 0 || b == 0;
  const double rc = slot ? 0 : in.CornerRadius - r;
  const double f = in.StepoverPercent / 100;
  const auto info = [](std::string_view text) {
    return PocketRefusal{std::string(text), std::string(PocketTexts::kTitle), false};
  };
  if (rc < 0) {
    out.Refusal = info(PocketTexts::kCornerRadius);
    return out;
  }
  if (a < 0 || b < 0) {
    out.Refusal = info(PocketTexts::kPocketSize);
    return out;
  }
  // A corner wider than the shorter side would run the straight sides backwards.
  if (rc > std::min(a, b)) {
    out.Refusal = info(PocketTexts::kCornerTooLarge);
    return out;
  }
  out.Refusal = CommonRefusal(diameter, f, panel);
  if (out.Refusal) return out;

  const double safety = SafetyDistanceOf(in.SafetyText);
  const double w0 = 2 * r * f;
  const int nx = PocketCount(a / w0);
  const int ny = PocketCount(b / w0);
  int n = 1;
  double w = 0;
  // The lead-in and lead-out arcs stand across the shorter side, 0.35 of the step off the centre
  // line: where the counts tie, a step from the longer side would run them into its walls.
  if (ny < nx || (ny == nx && b < a)) {
    // For 100 by 60 with a 10 tool at 50 percent, a = 45, b = 25 and w0 = 5, so the counts are 9
    // and 5 and the pocket gets 5 rings of step 5. A slot counts 0, and the lower limit of 1 keeps
    // the division below from being by zero.
    n = std::max(1, ny);
    w = b / n;
  } else {
    n = std::max(1, nx);
    w = a / n;
  }
  if (slot) n = 1;
  out.Rings = n;
  out.RingStep = w;
  const PocketPasses passes = PlanPocketPasses(in.Rapid, safety, in.Depth, in.Peck);
  double cx = in.DatumX, cy = in.DatumY;
  // Adding r back to a and b gives the half lengths of the finished pocket, since the datum is a
  // corner of its wall.
  switch (in.Datum) {
    case 1:
      cx += a + r;
      cy += b + r;
      break;
    case 2:
      cx += a + r;
      cy -= b + r;
      break;
    case 3:
      cx -= a + r;
      cy -= b + r;
      break;
    case 4:
      cx -= a + r;
      cy += b + r;
      break;
    default:
      break;
  }
  const double theta = in.Rotation * std::numbers::pi / 180;
  // The cut is worked out unturned and the writer applies this rotation. The outline at the end
  // does not pass through the writer and is turned separately.
  writer.Rotation = {theta, in.DatumX, in.DatumY};
  writer.KindText = " 12 ";
  const bool tall = a < b;
  // A square counts as wide because tall needs a < b. Tall pockets and slots ignore the centre
  // option.
  const bool centre_mode = !tall && in.CentreMode && b > 0;
  double entry_x = 0, entry_y = 0, slot_x = 0, slot_y = 0;
  // A plunge goes down at the slot's near end. A ramp starts on the opposite side and slopes along
  // the centre line to that end.
  if (tall) {
    entry_x = cx;
    entry_y = in.Plunge ? cy - b + n * w : cy + b - kLeadInset * w;
    slot_x = cx;
    slot_y = cy - b + n * w;
  } else {
    entry_x = in.Plunge ? cx - a + n * w : cx + a - kLeadInset * w;
    entry_y = cy;
    // Once n steps are taken off all round, a centre line is left. With a = 45, n = 5 and w = 5 it
    // begins 20 to the left of the centre.
    slot_x = cx - a + n * w;
    slot_y = cy;
  }
  if (centre_mode) {
    entry_x = cx;
    entry_y = cy;
  }
  if (!writer.WritePocketHeader(passes.Count, passes.DepthPerPass, entry_x, entry_y, dialog,
                                panel)) {
    return out;
  }
  const std::string style = in.Plunge ? "0" : "1";
  const std::string direction = in.Clockwise ? "0" : "1";
  // The two shapes have different field lists. The tall one carries typed texts and ends with the
  // stepover; the wide one carries mostly numbers, includes the rotation and has no stepover.
  const std::string description =
      tall ? RecordedValue(in.XText) + " " + RecordedValue(in.YText) + " " +
                 RecordedValue(in.CornerText) + " " + General(cx) + " " + General(cy) + " " +
                 style + " " + direction + " " + RecordedValue(in.SafetyText) + " " +
                 RecordedValue(in.RapidText) + " " + RecordedValue(in.DepthText) + " " +
                 RecordedValue(in.PeckText) + " " + RecordedValue(in.StepoverText)
           : General(in.XLength) + " " + General(in.YLength) + " " + General(in.Rotation) + " " +
                 General(in.CornerRadius) + " " + General(cx) + " " + General(cy) + " " + style +
                 " " + direction + " " + RecordedValue(in.SafetyText) + " " + General(in.Rapid) +
                 " " + General(in.Depth) + " " + General(in.Peck);
  RecordFile& file = writer.File();
  if (!file.WriteRecord(ToolpathCode::kRectangularPocket, description)) return out;

  RectangularCut cut(in, writer, a, b, rc, cx, cy, w, n);
  const std::string feed = panel.FeedRate.empty() ? "0" : panel.FeedRate;
  for (int i = 1; i <= passes.Count && cut.Ok; ++i) {
    const double zi = in.Rapid - safety - i * passes.DepthPerPass;
    if (i > 1) cut.Ok = cut.Ok && file.WriteRecord(ToolpathCode::kComment, "");
    if (in.Plunge) {
      if (i == 1) {
        cut.Move(0, entry_x, entry_y, in.Clearance);
        if (in.Clearance != in.Rapid) cut.Move(0, entry_x, entry_y, in.Rapid);
      }
      writer.PendingFeed = General(writer.ZFeedRate);
      cut.Move(1, cut.X, cut.Y, zi);
      writer.PendingFeed = feed;
      // Plunged at the centre, the tool runs out to the slot's far end first: the first ring's
      // run along the centre line then cuts the whole slot, where a step wider than the tool
      // radius leaves the centre line to the slot alone.
      if (centre_mode) cut.Feed(slot_x, slot_y);
    } else {
      if (i == 1) {
        cut.Move(0, entry_x, entry_y, in.Clearance);
        if (in.Clearance > in.Rapid) cut.Move(0, entry_x, entry_y, in.Rapid);
        writer.PendingFeed = feed;
        cut.Move(1, entry_x, entry_y, in.Rapid - safety);
      }
      cut.Move(1, slot_x, slot_y, zi);
    }
    for (int k = 1; k < n; ++k) cut.Ring(k, false);
    cut.LastRing();
    if (in.Plunge && i < passes.Count) {
      // The lift leaves the tool the safety distance above the floor just cut, and the run back to
      // the entry point is made at that height.
      const double lift = in.Rapid - i * passes.DepthPerPass;
      cut.Move(0, cut.X, cut.Y, lift);
      cut.Move(0, entry_x, entry_y, lift);
    } else if (!in.Plunge && centre_mode) {
      // In this mode each ramp starts from the centre, so the tool is fed back there along the
      // floor before the next pass.
      cut.Move(1, cx, cy, zi);
    }
  }
  bool ok = cut.Ok && file.WriteRecord(ToolpathCode::kLastFeed, kLastFeedText);
  cut.Move(0, cut.X, cut.Y, in.Clearance);
  ok =
      ok && cut.Ok && file.WriteRecord(ToolpathCode::kRectangularPocketEnd, "EndRectangularPocket");
  ok = ok && writer.WriteOperationEnd(kStandardPocketVersion);
  if (!ok || !in.Geometry) return out;

  // The outline as it is cut: a corner or slot end of the tool's own radius is round too.
  const double big_a = in.XLength / 2, big_b = in.YLength / 2;
  const double rg = rc + r;
  const double degrees = in.Rotation;
  const std::string tail = "," + ShapeNumber(in.Colour) + ", 9, 1, 0";
  const auto line = [&](double x1, double y1, double x2, double y2) {
    TurnAbout(theta, in.DatumX, in.DatumY, x1, y1);
    TurnAbout(theta, in.DatumX, in.DatumY, x2, y2);
    out.Shape.push_back("LINE    " + ShapeNumber(x1) + "," + ShapeNumber(y1) + ", 0," +
                        ShapeNumber(x2) + "," + ShapeNumber(y2) + ", 0" + tail);
  };
  // Turning moves only the arc's centre, so the rotation is also added to the start angle; each
  // corner then spans 90 degrees from there.
  const auto corner = [&](double x, double y, double from) {
    TurnAbout(theta, in.DatumX, in.DatumY, x, y);
    out.Shape.push_back("ARC     " + ShapeNumber(x) + "," + ShapeNumber(y) + ", 0," +
                        ShapeNumber(rg) + "," + ShapeNumber(degrees + from) + "," +
                        ShapeNumber(degrees + from + 90) + ", 1" + tail);
  };
  line(cx + big_a, cy - big_b + rg, cx + big_a, cy + big_b - rg);
  corner(cx + big_a - rg, cy + big_b - rg, 0);
  line(cx + big_a - rg, cy + big_b, cx - big_a + rg, cy + big_b);
  corner(cx - big_a + rg, cy + big_b - rg, 90);
  line(cx - big_a, cy - big_b + rg, cx - big_a, cy + big_b - rg);
  corner(cx - big_a + rg, cy - big_b + rg, 180);
  line(cx - big_a + rg, cy - big_b, cx + big_a - rg, cy - big_b);
  corner(cx + big_a - rg, cy - big_b + rg, 270);
  return out;
}

}  // namespace marvane::tessmark
