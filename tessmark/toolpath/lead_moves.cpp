#include "tessmark/toolpath/lead_moves.h"

#include <cmath>

#include "platform/helper_routines.h"

namespace marvane::tessmark {

namespace {

// Leads mostly meet lines along the axes, so their angles are often whole quarter turns; the
// cosine and sine of those are exact here, since the library's remainder at 90 or 180 degrees
// (6e-17, 1.2e-16) would put a point meant to lie on an axis at "-2.4E-16" in the file.
// The quarter turn (0 to 3) of an angle that is a whole number of them, else -1.
int WholeQuarter(double degrees) {
  const double quarters = degrees / 90;
  if (quarters != std::floor(quarters) || !(std::fabs(quarters) < 1e15)) return -1;
  return static_cast<int>(std::fmod(std::fmod(quarters, 4) + 4, 4));
}
double Cos(double degrees) {
  constexpr double kOfQuarter[] = {1, 0, -1, 0};
  const int quarter = WholeQuarter(degrees);
  return quarter >= 0 ? kOfQuarter[quarter] : std::cos(platform::PBDEGTORAD(degrees));
}
double Sin(double degrees) {
  constexpr double kOfQuarter[] = {0, 1, 0, -1};
  const int quarter = WholeQuarter(degrees);
  return quarter >= 0 ? kOfQuarter[quarter] : std::sin(platform::PBDEGTORAD(degrees));
}
double Sign(double v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
// Direction of (dx, dy) in degrees, 0 up to below 360.
double Direction(double dx, double dy) {
  return platform::PBRADTODEG(platform::PBANG(dx, dy));
}
LeadPoint Along(LeadPoint from, double distance, double degrees) {
  return {from.X + distance * Cos(degrees), from.Y + distance * Sin(degrees)};
}

// An arc whose to angle is 0 is read as ending at 360, so that its angles increase along it.
void ArcAngles(const ChainElement& arc, double& from, double& to) {
  from = arc.D[7];
  to = arc.D[8];
  if (to == 0) {
    from += 360;
    to += 360;
  }
}

// The tangent line of length 10 that stands in for an arc in the side check.
struct Segment {
  LeadPoint Start;
  LeadPoint End;
};
Segment CopyForSideCheck(const ChainElement& element, bool is_first) {
  if (element.Kind != ChainElementKind::kArc) {
    return {{element.D[1], element.D[2]}, {element.D[4], element.D[5]}};
  }
  const double r = element.D[6];
  const double cx = element.D[3], cy = element.D[4];
  if (is_first) {
    double direction = element.D[7] + 90 * Sign(r);
    if (direction > 360) direction -= 360;
    const LeadPoint start = Along({cx, cy}, std::fabs(r), element.D[7]);
    return {start, Along(start, 10, direction)};
  }
  double direction = element.D[8] + 90 * Sign(r);
  if (direction > 360) direction -= 360;
  const LeadPoint end = Along({cx, cy}, std::fabs(r), element.D[8]);
  return {Along(end, -10, direction), end};
}

double Rounded3NonZero(double degrees) {
  const double v = platform::PBROUND(degrees, 3);
  return v == 0 ? 360 : v;
}

// Whether an arc at the start or end asks for the lead on the other side.
void CheckArc(const ChainElement& element, const LeadSideInput& input, LeadSide& side) {
  if (element.Kind != ChainElementKind::kArc || !input.EntryCheck) return;
  const double r = element.D[6];
  if (std::fabs(side.Radius) < std::fabs(r)) return;
  if (platform::PBROUND(std::fabs(r) - std::fabs(side.Radius), 4) == 0 && input.RollCorners) {
    return;
  }
  const bool anticlockwise = r > 0;
  if (anticlockwise != input.CompensationLeft) return;
  // The straight entry comes in square to the arc from the side the tool cuts on, the arc's
  // inside: from the other side it would start in the wall.
  side.Radius = input.CompensationLeft ? std::fabs(side.Radius) : -std::fabs(side.Radius);
  side.Straight = true;
}

}  // namespace

bool StartTangent(const ChainElement& element, ElementTangent& tangent) {
  if (element.Kind == ChainElementKind::kLine) {
    tangent.Point = {element.D[1], element.D[2]};
    tangent.Direction = Direction(element.D[4] - element.D[1], element.D[5] - element.D[2]);
    return true;
  }
  if (element.Kind == ChainElementKind::kArc) {
    double from = 0, to = 0;
    ArcAngles(element, from, to);
    const double r = element.D[6];
    tangent.Point = Along({element.D[3], element.D[4]}, std::fabs(r), from);
    tangent.Direction = Direction(tangent.Point.X - element.D[3], tangent.Point.Y - element.D[4]) +
                        (r >= 0 ? 90 : 270);
    return true;
  }
  return false;
}

bool EndTangent(const ChainElement& element, ElementTangent& tangent) {
  if (element.Kind == ChainElementKind::kLine) {
    tangent.Point = {element.D[4], element.D[5]};
    tangent.Direction = Direction(element.D[1] - element.D[4], element.D[2] - element.D[5]);
    return true;
  }
  if (element.Kind == ChainElementKind::kArc) {
    double from = 0, to = 0;
    ArcAngles(element, from, to);
    const double r = element.D[6];
    tangent.Point = Along({element.D[3], element.D[4]}, std::fabs(r), to);
    tangent.Direction = Direction(tangent.Point.X - element.D[3], tangent.Point.Y - element.D[4]) -
                        (r >= 0 ? 90 : 270);
    return true;
  }
  return false;
}

LeadIn ComputeLeadIn(const ElementTangent& start, double r, double entry_line, bool straight,
                     double turn) {
  LeadIn lead;
  lead.S = start.Point;
  lead.Theta = start.Direction;
  if (straight && turn != 0) lead.Theta += r < 0 ? -turn : turn;
  lead.Centre = Along(lead.S, r, lead.Theta + 90);
  if (straight) {
    lead.P0 = lead.S;
    lead.A = lead.Centre;
    return lead;
  }
  const double start_angle = r > 0 ? lead.Theta + 180 : lead.Theta - 180;
  lead.ArcFrom = r > 0 ? lead.Theta + 180 : lead.Theta - 270;
  lead.ArcTo = r > 0 ? lead.Theta + 270 : lead.Theta - 180;
  lead.P0 = Along(lead.Centre, std::fabs(r), start_angle);
  lead.A = Along(lead.P0, entry_line * Sign(r), lead.Theta + 90);
  return lead;
}

LeadOut ComputeLeadOut(const ElementTangent& end, double r, double entry_line, bool straight,
                       const LeadPoint* straight_centre) {
  LeadOut lead;
  lead.E = end.Point;
  lead.Phi = end.Direction;
  lead.Centre = Along(lead.E, r, lead.Phi - 90);
  if (straight) {
    lead.P1 = lead.E;
    lead.Q = straight_centre != nullptr ? *straight_centre : lead.Centre;
    return lead;
  }
  const double exit_angle = r > 0 ? lead.Phi - 180 : lead.Phi + 180;
  lead.ArcFrom = r > 0 ? lead.Phi - 270 : lead.Phi + 180;
  lead.ArcTo = r > 0 ? lead.Phi - 180 : lead.Phi + 270;
  lead.P1 = Along(lead.Centre, std::fabs(r), exit_angle);
  lead.Q = Along(lead.P1, entry_line * Sign(r), lead.Phi - 90);
  return lead;
}

LeadSide CheckLeadSide(const LeadSideInput& input) {
  LeadSide side{input.Radius, false, 0};
  if (input.First == nullptr || input.Last == nullptr) return side;
  CheckArc(*input.First, input, side);
  CheckArc(*input.Last, input, side);
  const Segment first = CopyForSideCheck(*input.First, true);
  const Segment last = CopyForSideCheck(*input.Last, false);
  const double theta1 =
      Rounded3NonZero(Direction(first.End.X - first.Start.X, first.End.Y - first.Start.Y));
  double theta2 = 0;
  const bool at_start =
      platform::PBROUND(first.Start.X, 4) == platform::PBROUND(input.ChainStartX, 4) &&
      platform::PBROUND(first.Start.Y, 4) == platform::PBROUND(input.ChainStartY, 4);
  if (at_start) {
    theta2 = theta1 + 90 * Sign(side.Radius);
  } else {
    theta2 = Rounded3NonZero(
        Direction(first.Start.X - input.ChainStartX, first.Start.Y - input.ChainStartY));
  }
  const double d = std::round(std::fabs(theta1 - theta2));
  if ((d >= 90 && d <= 270) || d == 0 || !input.EntryCheck) return side;
  side.Radius = -std::fabs(side.Radius);
  side.Straight = true;
  const double first_back = Direction(first.Start.X - first.End.X, first.Start.Y - first.End.Y);
  const double last_back = Direction(last.Start.X - last.End.X, last.Start.Y - last.End.Y);
  double turn = platform::PBROUND((first_back - last_back) / 2, 3);
  if (turn < 0) turn += 360;
  while (turn > 90) turn -= 180;
  if (input.CompensationLeft) turn += 180;
  side.TurnAngle = turn;
  return side;
}

}  // namespace marvane::tessmark
