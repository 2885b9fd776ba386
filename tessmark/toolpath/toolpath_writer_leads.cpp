// The records of the lead-in and lead-out, in the order the post processor expects them: the
// approach to the lead's start, the plunge, the entry line, the lead arc onto the chain; and at the
// end the exit arc, compensation off, the last feed and the exit line.

#include <cmath>

#include "tessmark/toolpath/lead_moves.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/toolpath/toolpath_writer.h"

namespace marvane::tessmark {

namespace {

using P = OperationParams;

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
      d.ExitRadius = -std::fabs(d.ExitRadius);
      p[P::kLead] = -std::fabs(p[P::kLead]);
    }
    turn = side.TurnAngle;
  }
  const bool straight_now = p[P::kLead] < 0;
  ElementTangent tangent;
  StartTangent(chain[2], tangent);
  const LeadIn lead = ComputeLeadIn(tangent, radius, entry_line, straight_now, turn);
  if (straight_now && turn != 0) {
    have_straight_centre_ = true;
    straight_centre_ = lead.Centre;
  }
  (void)straight;

  WriteThreadCircle();
  std::string compensation = entry_line == 0 ? path.CompensationText : "0";
  const std::string feed = p[P::kPeck] != 0 ? path.ZFeedText : "0";
  const int code = path.FeedApproachPending || (closed && pass.Number > 0) ? ToolpathCode::kFeed
                                                                           : ToolpathCode::kRapid;
  const bool slope = SlopeEntryUsed();
  const LeadPoint target = slope ? LeadPoint{chain.SlopeEntryX, chain.SlopeEntryY} : lead.A;
  const bool first_of_call = pass.Number == 0 && !d.RepeatPass && d.SweepRows != 2;
  const bool repeated_closed = closed && (d.RepeatPass || d.SweepRows == 2);
  if (!repeated_closed) {
    if (p[P::kClearance] > p[P::kRapidHeight] && (first_of_call || !closed)) {
      Record(ToolpathCode::kRapid,
             {compensation, ShortForm(target.X), ShortForm(target.Y), ShortForm(p[P::kClearance]), feed});
      compensation = "0";
    }
    Record(code, {compensation, ShortForm(target.X), ShortForm(target.Y), path.RapidText, feed});
  }
  if (c.EnteredDepth == 0) path.ZText = CoordinateForm(chain[1].D[3]);
  if (!c.RoughOperation) {
    if (ContourMarkersWanted() && !contour_started_) {
      Record(ToolpathCode::kContourMarker, {"Start_C"});
      contour_started_ = true;
    }
    Record(ToolpathCode::kFeed, {"0", ShortForm(target.X), ShortForm(target.Y), path.ZText, path.ZFeedText});
    path.ZFeedText = "0";
  }
  if (slope) {
    Record(ToolpathCode::kFeed, {"0", ShortForm(lead.A.X), ShortForm(lead.A.Y), path.ZText, path.ZFeedText});
  }
  c.SlopeLevel = path.ZText;
  have_plunge_ = true;
  plunge_x_ = target.X;
  plunge_y_ = target.Y;
  if (entry_line != 0 || straight_now) {
    const LeadPoint end = straight_now ? lead.S : lead.P0;
    Record(ToolpathCode::kFeed, {path.CompensationText, straight_now ? CoordinateForm(end.X) : ShortForm(end.X),
                                 straight_now ? CoordinateForm(end.Y) : ShortForm(end.Y), path.ZText, path.FeedText});
    path.FeedText = "0";
  }
  path.CompensationText = "0";
  if (p[P::kLead] > 0) {
    Record(radius > 0 ? ToolpathCode::kAnticlockwiseArc : ToolpathCode::kClockwiseArc,
           {"0", "0", CoordinateForm(lead.S.X), CoordinateForm(lead.S.Y), ShortForm(lead.Centre.X), ShortForm(lead.Centre.Y), path.ZText,
            path.FeedText});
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
  const bool straight = p[P::kLead] < 0;
  const double radius = d.ExitRadius;
  const double entry_line = c.EntryLineLength;
  const LeadOut lead = ComputeLeadOut(tangent, radius, entry_line, straight,
                                      have_straight_centre_ ? &straight_centre_ : nullptr);
  const double z = FieldNumber(path.ZText);
  if (p[P::kLead] > 0) {
    Record(radius > 0 ? ToolpathCode::kAnticlockwiseArc : ToolpathCode::kClockwiseArc,
           {path.CompensationText, "0", ShortForm(lead.P1.X), ShortForm(lead.P1.Y), ShortForm(lead.Centre.X),
            ShortForm(lead.Centre.Y), path.ZText, path.FeedText});
    path.FeedText = "0";
    DrawArc(lead.Centre.X, lead.Centre.Y, z, radius, lead.ArcFrom, lead.ArcTo);
  }
  if (s_.CompensationOn() && !chain.ChainOwnZ && !d.RepeatPass && d.SweepRows == 0) {
    Record(ToolpathCode::kCompensationOff, {std::string(kCompensationOffText)});
  }
  if (!d.RasterActive && !(d.OpenChain == 0 && pass.Remaining > 0)) {
    Record(ToolpathCode::kLastFeed, {std::string(kLastFeedText)});
  }
  if (entry_line != 0 || straight) {
    Record(ToolpathCode::kFeed,
           {path.CompensationText, ShortForm(lead.Q.X), ShortForm(lead.Q.Y), path.ZText, path.FeedText});
    path.FeedText = "0";
  }
  if (SlopeEntryUsed()) {
    Record(ToolpathCode::kFeed,
           {"0", ShortForm(chain.SlopeEntryX), ShortForm(chain.SlopeEntryY), path.ZText, path.ZFeedText});
  }
}

}  // namespace marvane::tessmark
