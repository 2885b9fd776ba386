// The records of the lead-in and lead-out, in the order the post processor expects them: the
// approach to the lead's start, the plunge, the entry line, the lead arc onto the chain; and at the
// end the exit arc, compensation off, the last feed and the exit line.

#include <cmath>

#include "tessmark/toolpath/lead_moves.h"
#include "tessmark/toolpath/machining_driver.h"
#include "tessmark/toolpath/offset_clearance.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/toolpath/toolpath_writer.h"

namespace marvane::tessmark {

namespace {

using P = OperationParams;

void AddMove(ChainArray& moves, LeadPoint from, LeadPoint to) {
  if (moves.Count == 0) moves[++moves.Count] = {ChainElementKind::kStart, 0, {0, from.X, from.Y}};
  moves[++moves.Count] = {ChainElementKind::kLine, 0, {0, from.X, from.Y, 0, to.X, to.Y, 0}};
}

// An arc of the lead round centre from the angle `from` to the angle `to`, anticlockwise for a
// positive radius.
void AddArc(ChainArray& moves, LeadPoint centre, double r, double from, double to) {
  ChainElement arc{ChainElementKind::kArc, 0, {0, 0, 0, centre.X, centre.Y, 0, r, from, to}};
  const auto [x, y] = ArcEndPoint(arc);
  arc.D[1] = x;
  arc.D[2] = y;
  if (moves.Count == 0) {
    const auto [sx, sy] = ArcStartPoint(arc);
    moves[++moves.Count] = {ChainElementKind::kStart, 0, {0, sx, sy}};
  }
  moves[++moves.Count] = arc;
}

// How much nearer the drawn chain than the offset a lead may take the cutter: no more than the
// arithmetic of a lead laid exactly beside a wall leaves.
constexpr double kLeadClearanceTolerance = 1e-6;

// The largest of 1, 1/2, 1/4 ... at which the lead's moves (made by `moves` at that scale) keep
// the cutter as far from the drawn chain as the offset keeps it: a lead larger than the room
// beside the path would cut into the wall across it. 0 when even a lead of `size` (its radius and
// line) shrunk below the offset's tolerance does not keep clear: the path starts where the tool
// fits exactly, between walls, and the lead is left out.
template <class Moves>
double FittingLeadScale(const MachiningSession& s, double size, Moves moves) {
  if (s.DrawnReach <= 0) return 1;
  const auto nearer = [&](double scale) {
    return OffsetComesNearer(moves(scale), s.DrawnChain, s.DrawnReach, kLeadClearanceTolerance);
  };
  double scale = 1;
  while (size * scale > kOffsetClearanceTolerance / 2 && nearer(scale)) scale /= 2;
  if (size * scale <= kOffsetClearanceTolerance / 2 && nearer(scale)) return 0;
  return scale;
}

// The point where a lead meets the chain as the chain's record writes it. The lead is laid from
// there, so that it joins the written path exactly and a remainder of the offset's arithmetic
// ("1.8E-16" for a point on an axis) does not reach the lead's own numbers.
void AsWritten(ElementTangent& tangent) {
  tangent.Point = {FieldNumber(CoordinateForm(tangent.Point.X)),
                   FieldNumber(CoordinateForm(tangent.Point.Y))};
}

}  // namespace

bool ToolpathWriter::SlopeEntryUsed() const {
  const ChainArray& chain = s_.Chain;
  if (chain.SlopeEntryX == ChainArray::kNoSlopeEntry) return false;
  // A contour that follows a raster fill plunges where the raster left it.
  return !(s_.Options.SlopeInPocket != 0 && raster_contour_);
}

void ToolpathWriter::WriteLeadApproach(Pass& pass) {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  PathState& path = s_.Path;
  DriverValues& d = s_.Driver;
  ChainArray& chain = s_.Chain;
  const int count = chain.Count;
  if (count < 2 || chain[2].Kind == ChainElementKind::kMove) return;
  const bool closed = d.OpenChain == 0;
  const bool straight = p[P::kLead] < 0;
  const double entry_line = c.EntryLineLength;
  double radius = d.LeadRadius;
  double turn = 0;
  if (closed) {
    LeadSideInput input;
    input.First = &chain[2];
    input.Last = &chain[count];
    input.Radius = radius;
    input.EntryCheck = c.EntryCheck;
    input.CompensationLeft = p[P::kCompensation] == CompensationCode::kLeft;
    input.RollCorners = p[P::kCorner] == CornerCode::kRoll;
    input.ChainStartX = chain.ChainStartX;
    input.ChainStartY = chain.ChainStartY;
    const LeadSide side = CheckLeadSide(input);
    if (side.Straight) {
      radius = side.Radius;
      d.LeadRadius = radius;
      // The straight exit leaves on the entry's side.
      d.ExitRadius = radius < 0 ? -std::fabs(d.ExitRadius) : std::fabs(d.ExitRadius);
      p[P::kLead] = -std::fabs(p[P::kLead]);
    }
    turn = side.TurnAngle;
  }
  const bool straight_now = p[P::kLead] < 0;
  ElementTangent tangent;
  StartTangent(chain[2], tangent);
  AsWritten(tangent);
  const auto lead_at = [&](double scale) {
    return ComputeLeadIn(tangent, radius * scale, entry_line * scale, straight_now, turn);
  };
  const double size = std::fabs(radius) + std::fabs(entry_line);
  const double scale = FittingLeadScale(s_, size, [&](double f) {
    const LeadIn in = lead_at(f);
    ChainArray moves(3);
    if (straight_now) {
      AddMove(moves, in.Centre, in.S);
    } else {
      if (entry_line != 0) AddMove(moves, in.A, in.P0);
      const double at_p0 = radius > 0 ? in.Theta + 180 : in.Theta - 180;
      const double at_s = radius > 0 ? in.Theta + 270 : in.Theta - 270;
      AddArc(moves, in.Centre, radius * f, at_p0, at_s);
    }
    return moves;
  });
  const LeadIn lead = lead_at(scale);
  radius *= scale;
  // Without room for a lead the tool goes down on the path's start and sets off along it.
  const bool lead_fits = scale > 0;
  if (straight_now && turn != 0) {
    have_straight_centre_ = true;
    straight_centre_ = lead.Centre;
  }
  (void)straight;

  WriteThreadCircle();
  std::string compensation = entry_line == 0 || !lead_fits ? path.CompensationText : "0";
  const std::string feed = p[P::kPeck] != 0 ? path.ZFeedText : "0";
  const int code = path.FeedApproachPending || (closed && pass.Number > 0) ? ToolpathCode::kFeed
                                                                           : ToolpathCode::kRapid;
  const bool slope = SlopeEntryUsed();
  const LeadPoint target = slope ? LeadPoint{chain.SlopeEntryX, chain.SlopeEntryY} : lead.A;
  const bool first_of_call = pass.Number == 0 && !d.RepeatPass && d.SweepRows != 2;
  const bool repeated_closed = closed && (d.RepeatPass || d.SweepRows == 2);
  if (!repeated_closed) {
    if (p[P::kClearance] > p[P::kRapidHeight] && (first_of_call || !closed)) {
      Record(ToolpathCode::kRapid, {compensation, ShortForm(target.X), ShortForm(target.Y),
                                    ShortForm(p[P::kClearance]), feed});
      compensation = "0";
    }
    Record(code, {compensation, ShortForm(target.X), ShortForm(target.Y), path.RapidText, feed});
  }
  if (c.EnteredDepth == 0) path.ZText = ChainZ(pass, chain[1].D[3]);
  if (!c.RoughOperation) {
    if (ContourMarkersWanted() && !contour_started_) {
      Record(ToolpathCode::kContourMarker, {"Start_C"});
      contour_started_ = true;
    }
    Record(ToolpathCode::kFeed,
           {"0", ShortForm(target.X), ShortForm(target.Y), path.ZText, path.ZFeedText});
    path.ZFeedText = "0";
  }
  if (slope) {
    Record(ToolpathCode::kFeed,
           {"0", ShortForm(lead.A.X), ShortForm(lead.A.Y), path.ZText, path.ZFeedText});
  }
  c.SlopeLevel = path.ZText;
  have_plunge_ = true;
  plunge_x_ = target.X;
  plunge_y_ = target.Y;
  if (lead_fits && (entry_line != 0 || straight_now)) {
    const LeadPoint end = straight_now ? lead.S : lead.P0;
    Record(ToolpathCode::kFeed,
           {path.CompensationText, straight_now ? CoordinateForm(end.X) : ShortForm(end.X),
            straight_now ? CoordinateForm(end.Y) : ShortForm(end.Y), path.ZText, path.FeedText});
    path.FeedText = "0";
  }
  path.CompensationText = "0";
  if (lead_fits && p[P::kLead] > 0) {
    Record(radius > 0 ? ToolpathCode::kAnticlockwiseArc : ToolpathCode::kClockwiseArc,
           {"0", "0", CoordinateForm(lead.S.X), CoordinateForm(lead.S.Y), ShortForm(lead.Centre.X),
            ShortForm(lead.Centre.Y), path.ZText, path.FeedText});
    path.FeedText = "0";
    DrawArc(lead.Centre.X, lead.Centre.Y, FieldNumber(path.ZText), radius, lead.ArcFrom,
            lead.ArcTo);
  }
}

void ToolpathWriter::WriteLeadExit(Pass& pass) {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  PathState& path = s_.Path;
  const DriverValues& d = s_.Driver;
  const ChainArray& chain = s_.Chain;
  ElementTangent tangent;
  if (!EndTangent(chain[chain.Count], tangent)) return;
  AsWritten(tangent);
  const bool straight = p[P::kLead] < 0;
  const double entry_line = c.EntryLineLength;
  const auto lead_at = [&](double scale) {
    return ComputeLeadOut(tangent, d.ExitRadius * scale, entry_line * scale, straight,
                          have_straight_centre_ ? &straight_centre_ : nullptr);
  };
  const double size = std::fabs(d.ExitRadius) + std::fabs(entry_line);
  const double scale = FittingLeadScale(s_, size, [&](double f) {
    const LeadOut out = lead_at(f);
    ChainArray moves(3);
    if (straight) {
      AddMove(moves, out.E, out.Q);
    } else {
      const double r = d.ExitRadius * f;
      AddArc(moves, out.Centre, r, r > 0 ? out.Phi - 270 : out.Phi + 270,
             r > 0 ? out.Phi - 180 : out.Phi + 180);
      if (entry_line != 0) AddMove(moves, out.P1, out.Q);
    }
    return moves;
  });
  const double radius = d.ExitRadius * scale;
  const LeadOut lead = lead_at(scale);
  const double z = FieldNumber(path.ZText);
  const bool lead_fits = scale > 0;
  if (lead_fits && p[P::kLead] > 0) {
    Record(radius > 0 ? ToolpathCode::kAnticlockwiseArc : ToolpathCode::kClockwiseArc,
           {path.CompensationText, "0", ShortForm(lead.P1.X), ShortForm(lead.P1.Y),
            ShortForm(lead.Centre.X), ShortForm(lead.Centre.Y), path.ZText, path.FeedText});
    path.FeedText = "0";
    DrawArc(lead.Centre.X, lead.Centre.Y, z, radius, lead.ArcFrom, lead.ArcTo);
  }
  if (s_.CompensationOn() && !chain.ChainOwnZ && !d.RepeatPass && d.SweepRows == 0) {
    Record(ToolpathCode::kCompensationOff, {std::string(kCompensationOffText)});
  }
  if (!d.RasterActive && !(d.OpenChain == 0 && pass.Remaining > 0)) {
    Record(ToolpathCode::kLastFeed, {std::string(kLastFeedText)});
  }
  if (lead_fits && (entry_line != 0 || straight)) {
    Record(ToolpathCode::kFeed, {path.CompensationText, ShortForm(lead.Q.X), ShortForm(lead.Q.Y),
                                 path.ZText, path.FeedText});
    path.FeedText = "0";
  }
  if (SlopeEntryUsed()) {
    Record(ToolpathCode::kFeed, {"0", ShortForm(chain.SlopeEntryX), ShortForm(chain.SlopeEntryY),
                                 path.ZText, path.ZFeedText});
  }
}

}  // namespace marvane::tessmark
