/*
 * Turns toolpath text into drawable items with the box around them, and works out how such a box
 * sits in a picture. PlotToolpathText takes the lines in twos, a code and its data, and carries
 * the current position from record to record because a move states only its end. Drawn records add
 * an item and widen the shared extents, arcs through WidenArc, which relies on TurnArcAngles. The
 * two view functions take plain bounds and need no plot.
 */
#include "tessmark/toolpath/arrange_plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "tessmark/toolpath/arrange_operations.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

double AngleOf(double dx, double dy) {
  return std::atan2(dy, dx) / kDegree;
}

void WidenArc(PlotExtents& extents, const PlotItem& arc) {
  // The arc's own points at a few degrees' spacing are enough for a picture's box.
  double a1 = arc.Angle1, a2 = arc.Angle2;
  if (!std::isfinite(a1) || !std::isfinite(a2) || !std::isfinite(arc.Radius)) return;
  // Only these copies are turned; the plot item keeps its angles as measured. At most 360 degrees
  // in 36 steps puts a sample within 5 degrees of any extreme, so the box falls short by less than
  // 0.4 % of the radius.
  TurnArcAngles(a1, a2, arc.Radius);
  const double r = std::fabs(arc.Radius);
  const int steps = 36;
  for (int i = 0; i <= steps; ++i) {
    const double a = (a1 + (a2 - a1) * i / steps) * kDegree;
    extents.Widen(arc.CentreX + r * std::cos(a), arc.CentreY + r * std::sin(a));
  }
}

}  // namespace

void TurnArcAngles(double& angle1, double& angle2, double radius) {
  if (radius >= 0.0) {
    // The remainder keeps the sign of the difference, so the correction brings span above 0 and up
    // to 360. Angles 350 and 10 give -340, then 20, and angle2 becomes 370; equal angles become a
    // full turn.
    double span = std::fmod(angle2 - angle1, 360.0);
    if (span <= 0.0) span += 360.0;
    angle2 = angle1 + span;
  } else {
    double span = std::fmod(angle1 - angle2, 360.0);
    if (span <= 0.0) span += 360.0;
    angle1 = angle2 + span;
  }
}

void PlotExtents::Widen(double x, double y) {
  // The stored bound stands first because std::min and std::max return their first argument when a
  // comparison with NaN fails, so a NaN coordinate leaves the box as it was.
  MinX = std::min(MinX, x);
  MaxX = std::max(MaxX, x);
  MinY = std::min(MinY, y);
  MaxY = std::max(MaxY, y);
}

ToolpathPlot PlotToolpathText(std::string_view bytes, PlotRules rules) {
  ToolpathPlot plot;
  const std::vector<std::string_view> lines = platform::SplitLineViews(bytes);
  if (lines.empty() || (rules == PlotRules::kThumbnail && lines.front().empty())) {
    if (rules == PlotRules::kThumbnail) plot.Refusal = std::string(kEmptyToolpathText);
    return plot;
  }
  if (lines.front().front() == 'L') {
    plot.Refusal = std::string(kShortcutText);
    return plot;
  }
  double x = 0.0, y = 0.0, z = 0.0, home_x = 0.0, home_y = 0.0;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    // Thumbnails count lines, two to a record, and so stop after 4000 records, while the layout
    // rule below stops after 8000. Items gathered before the stop stay in the plot.
    if (rules == PlotRules::kThumbnail && i >= static_cast<std::size_t>(kThumbnailLineLimit)) {
      plot.LimitReached = true;
      break;
    }
    if (rules == PlotRules::kLayout && plot.Records >= kPreviewRecordLimit) {
      plot.LimitReached = true;
      break;
    }
    ++plot.Records;
    const double code_value = platform::ParseValPrefix(lines[i]).value;
    // A code out of every record's range draws nothing.
    const int code = code_value >= 0.0 && code_value <= 99.0 ? static_cast<int>(code_value) : -1;
    const std::string_view data = i + 1 < lines.size() ? lines[i + 1] : std::string_view{};
    const std::vector<double> v = DataValues(data, 19);
    // v[k - 1] is field k.
    switch (code) {
      case ToolpathCode::kRapid:
        if (rules == PlotRules::kThumbnail) {
          plot.Items.push_back({PlotItem::Kind::kRapid, x, y, v[1], v[2]});
        } else {
          plot.Items.push_back({PlotItem::Kind::kPoint, v[1], v[2], v[1], v[2]});
        }
        x = v[1], y = v[2], z = v[3];
        // Only the end widens the box, so a first rapid to (100, 50) does not pull the origin into
        // it.
        plot.Extents.Widen(x, y);
        break;
      case ToolpathCode::kFeed:
        plot.Items.push_back({PlotItem::Kind::kLine, x, y, v[1], v[2]});
        plot.Extents.Widen(x, y);
        x = v[1], y = v[2], z = v[3];
        plot.Extents.Widen(x, y);
        break;
      case ToolpathCode::kClockwiseArc:
      case ToolpathCode::kAnticlockwiseArc: {
        PlotItem arc{PlotItem::Kind::kArc, x, y, v[2], v[3]};
        arc.CentreX = v[4];
        arc.CentreY = v[5];
        arc.Radius = std::hypot(v[2] - v[4], v[3] - v[5]);
        if (code == ToolpathCode::kAnticlockwiseArc) arc.Radius = -arc.Radius;
        // Drawn from the end back to the start, so an anticlockwise move runs clockwise here.
        arc.Angle1 = AngleOf(v[2] - v[4], v[3] - v[5]);
        // A clockwise move from (1, 0) to (0, 1) about the origin gives Angle1 90 and Angle2 0.
        // Turning with the positive radius raises Angle2 to 360, which covers the move's 270
        // degrees.
        arc.Angle2 = AngleOf(x - v[4], y - v[5]);
        plot.Items.push_back(arc);
        WidenArc(plot.Extents, arc);
        x = v[2], y = v[3];
        break;
      }
      case ToolpathCode::kToolChangeStart:
      case ToolpathCode::kSameToolStart:
        // Kept until the operation's end record, where thumbnails draw the rapid back to it.
        home_x = v[13], home_y = v[14];
        break;
      case ToolpathCode::kOperationEnd:
        if (rules == PlotRules::kThumbnail) {
          plot.Items.push_back({PlotItem::Kind::kRapid, x, y, home_x, home_y});
          x = home_x, y = home_y, z = 0.0;
          plot.Extents.Widen(x, y);
        }
        break;
      case ToolpathCode::kDrillCycle:
        x = v[1], y = v[2], z = v[3];
        plot.Items.push_back({PlotItem::Kind::kPoint, x, y, x, y});
        plot.Extents.Widen(x, y);
        break;
      default:
        break;
    }
  }
  (void)z;
  return plot;
}

PlotView PlotZoom(double max_x, double min_x, double max_y, double min_y, double width,
                  double height) {
  double w = max_x - min_x;
  double h = max_y - min_y;
  if (w == 0.0) w = 0.00001;
  if (h == 0.0) h = 0.00001;
  PlotView view;
  view.Scale = 0.95 * std::min(std::fabs(width / w), std::fabs(height / h));
  // A box from 0 to 100 by 0 to 50 in a 200 x 100 picture gets scale 1.9, OriginX 5 and OriginY
  // 97.5, so X runs from pixel 5 to 195.
  view.OriginX = width - (width - w * view.Scale) / 2.0 - max_x * view.Scale;
  view.OriginY = height - (height - h * view.Scale) / 2.0 + min_y * view.Scale;
  return view;
}

PlotView FitLayoutView(double min_x, double max_x, double min_y, double max_y, double width,
                       double height) {
  // The differences are negative for an ordered box; the scale takes their absolute value, and the
  // sign carried into the origins still centres the picture.
  double dx = min_x - max_x;
  double dy = min_y - max_y;
  if (dx == 0.0) dx = 1e-5;
  if (dy == 0.0) dy = 1e-5;
  PlotView view;
  view.Scale = 0.95 * std::min(std::fabs(width / dx), std::fabs(height / dy));
  view.OriginX = width - (width - dx * view.Scale) / 2.0 - min_x * view.Scale;
  view.OriginY = height - (height - dy * view.Scale) / 2.0 + max_y * view.Scale;
  return view;
}

std::string LayoutSizeText(double size) {
  std::string text = platform::FormatPattern(size, "#####.0##");
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return text;
}

}  // namespace marvane::tessmark
