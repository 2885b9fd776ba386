#include "tessmark/machining/standard_pockets.h"

#include <cmath>

#include "platform/number_forms.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace {

constexpr std::string_view kStandardPocketVersion = "5.165";
constexpr double kLeadInset = 0.14644;
constexpr double kLeadSide = 0.35355339;

std::string General(double value) {
  return platform::GeneralForm(value);
}

// The checks every standard pocket makes after its own, in this order.
std::optional<PocketRefusal> CommonRefusal(double tool_diameter, double stepover,
                                           const PocketToolPanel& panel) {
  const auto info = [](std::string_view text) {
    return PocketRefusal{std::string(text), std::string(PocketTexts::kTitle), false};
  };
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

int PocketCount(double quotient) {
  const double rounded = platform::RoundHalfEven(quotient);
  return static_cast<int>(rounded) + (quotient > rounded ? 1 : 0);
}

PocketPasses PocketPassesFor(double rapid, double safety, double depth, double peck) {
  const double span = std::fabs(depth - (rapid - safety));
  PocketPasses passes;
  passes.Count = peck > 0 ? std::max(1, PocketCount(span / peck)) : 1;
  passes.PerPass = span / passes.Count;
  return passes;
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
  if (rho < r) {
    out.Refusal = PocketRefusal{std::string(PocketTexts::kPocketRadius),
                                std::string(PocketTexts::kTitle), false};
    return out;
  }
  out.Refusal = CommonRefusal(diameter, f, panel);
  if (out.Refusal) return out;

  const double safety = std::fabs(platform::Val(in.SafetyText));
  const double w0 = 2 * r * f;
  // A pocket as wide as the tool has no ring to cut: the tool only plunges at the centre.
  const int rings = rho > r ? PocketCount((rho - r) / w0) : 0;
  const double w = rings > 0 ? (rho - r) / rings : 0;
  out.Rings = rings;
  out.RingStep = w;
  const PocketPasses passes = PocketPassesFor(in.Rapid, safety, in.Depth, in.Peck);
  double cx = in.DatumX, cy = in.DatumY;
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
  const bool ramp = !in.Plunge && rings > 0;
  const double entry_x =
      !ramp ? cx : (in.ArcsOnly ? cx + (rho - r) : cx + (rho - r) - kLeadInset * w);
  const int arc = in.Clockwise ? 2 : 3;
  const double sigma = in.Clockwise ? 1 : -1;
  const std::string feed = panel.FeedRate.empty() ? "0" : panel.FeedRate;

  writer.Rotation = {};
  writer.KindText = " 11 ";
  if (!writer.WritePocketHeader(passes.Count, passes.PerPass, entry_x, cy, dialog, panel)) {
    return out;
  }
  const std::string description = General(in.PocketDiameter) + " " + General(cx) + " " +
                                  General(cy) + " " + (in.Plunge ? "0" : "1") + " " +
                                  (in.Clockwise ? "0" : "1") + " " + in.SafetyText + " " +
                                  General(in.Rapid) + " " + General(in.Depth) + " " +
                                  General(in.Peck) + " " + General(in.StepoverPercent);
  RecordFile& file = writer.File();
  if (!file.WriteRecord(ToolpathCode::kCircularPocket, description)) return out;

  double x = entry_x;
  double z_now = in.Clearance;
  bool ok = true;
  const auto move = [&](int code, double to_x, double to_y, double z) {
    ok = ok && writer.WritePocketPoint(code, to_x, to_y, z);
    x = to_x;
  };
  const auto arc_to = [&](double to_x, double centre_x, double z) {
    ok = ok && writer.WritePocketArc(arc, to_x, cy, centre_x, cy, z);
    x = to_x;
  };
  for (int i = 1; i <= passes.Count && ok; ++i) {
    const double zi = in.Rapid - safety - i * passes.PerPass;
    if (i > 1) ok = ok && file.WriteRecord(ToolpathCode::kComment, "");
    if (!ramp) {
      if (!(in.ArcsOnly && i > 1)) {
        move(0, cx, cy, z_now);
        if (i == 1 && in.Clearance != in.Rapid) move(0, cx, cy, in.Rapid);
      }
      writer.PendingFeed = General(writer.ZFeedRate);
      move(1, cx, cy, zi);
      writer.PendingFeed = feed;
    } else {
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
        arc_to(xj, xj - w / 2, zi);
      } else {
        move(1, xj, cy, zi);
      }
      ok = ok && writer.WritePocketArc(arc, xj, cy, cx, cy, zi);
    }
    if (rings > 0) {
      const double xm = cx + rings * w;
      const double lead_centre = xm - 0.5 * w;
      if (in.ArcsOnly) {
        arc_to(xm, xm - w / 2, zi);
        ok = ok && writer.WritePocketArc(arc, xm, cy, cx, cy, zi);
        if (in.Plunge || i == passes.Count) arc_to(cx, cx + rings * w / 2, zi);
      } else {
        move(1, xm - kLeadInset * w, cy + sigma * kLeadSide * w, zi);
        ok = ok && writer.WritePocketArc(arc, xm, cy, lead_centre, cy, zi);
        ok = ok && writer.WritePocketArc(arc, xm, cy, cx, cy, zi);
        ok = ok && writer.WritePocketArc(arc, xm - kLeadInset * w, cy - sigma * kLeadSide * w,
                                         lead_centre, cy, zi);
        move(1, xm - kLeadInset * w, cy, zi);
      }
    }
    if (in.ArcsOnly) {
      x = cx;
    } else if (!ramp && i < passes.Count) {
      z_now = in.Rapid - i * passes.PerPass;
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
