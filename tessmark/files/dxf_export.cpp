/*
 * Exports the visible elements of the store as DXF text, in which a line with a group code is
 * followed by a line with its value. WriteDXF asks before replacing a file, has FormatDXF build
 * the whole text, and then writes it in one step. DxfWriter does the formatting: Format writes the
 * line type tables and walks the store, Element picks the record, and Dimension breaks a dimension
 * into plain lines, arcs and a text. Each entity record ends with the code "  0", whose value is
 * the name of whatever comes next, so records must be added whole and in sequence.
 */
#include "tessmark/files/dxf_export.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_encoding.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/files/dxf_text.h"
#include "tessmark/files/exchange_text.h"

namespace marvane::tessmark {

namespace {

namespace fs = std::filesystem;

constexpr int kExportProgressEvery = 17;
constexpr double kDegree = std::numbers::pi / 180.0;
// Above this view scale dimensions are left out of the export.
constexpr double kLargestDimensionScale = 2400.0;
constexpr char kComment[] = "DXF from Marvane V5 Mill 5.165";

// At least one and at most nine decimals, with the blanks taken out: 12 becomes "12.0".
std::string Real(double value) {
  return RemoveBlanks(platform::FormatPattern(value, "#####0.0########"));
}

// The measure of a dimension as the drawing shows it, but written "0" where that shows nothing.
std::string MeasureText(double value, int places) {
  std::string text = FormatTrimmed(DimensionPattern(places), value);
  return text.empty() ? "0" : text;
}

const char* LineTypeName(double style) {
  if (style == LineStyle::kThick) return "DOT";
  if (style == LineStyle::kDashDot) return "CENTER";
  if (style == LineStyle::kDotted) return "HIDDEN";
  // Any other style has no name, and the record then carries no line type, which in DXF means the
  // one of its layer.
  return nullptr;
}

class DxfText {
 public:
  void Add(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
  }
  std::string& Text() { return text_; }

 private:
  std::string text_;
};

// Formats one DXF text. It keeps references to the options and metrics, which must outlive it, and
// Format moves the text out at the end, so a writer serves for a single call.
class DxfWriter {
 public:
  DxfWriter(DrawingFileContext& ctx, const DxfExportOptions& options, const DxfTextMetrics& metrics)
      : ctx_(ctx), db_(ctx.db), options_(options), metrics_(metrics) {
    const float view_scale = ctx.view.Scale();
    // Sizes given in pixels are divided by this scale to get drawing units, so a scale of zero or
    // less is replaced by 1.
    scale_ = view_scale > 0 ? view_scale : 1.0;
  }

  std::string Format(bool& hidden_skipped);

 private:
  void Header();
  void Common(const char* kind, const CurrentElement& e, bool with_type, bool dot_or_hidden_only);
  void Element(const CurrentElement& e);
  void ArcRecord(const CurrentElement& e, double start, double end);
  void Text(const CurrentElement& e);

  // The dimension writers: records in drawing units, no line type.
  void DimLine(double x1, double y1, double x2, double y2);
  void DimArc(double cx, double cy, double z, double start, double end, double radius);
  void DimText(double x, double y, double angle_degrees, const std::string& text);
  void Dimension(const CurrentElement& e);
  void Arrow(double tip_x, double tip_y, double direction, double length, double half_angle);
  // The width is measured at the text height of the screen and then brought to drawing units.
  double TextWidth(const std::string& text) const {
    return metrics_.Width(text, db_.Style.TextHeight) / scale_;
  }

  DrawingFileContext& ctx_;
  DrawingDatabase& db_;
  const DxfExportOptions& options_;
  const DxfTextMetrics& metrics_;
  double scale_ = 1;
  DxfText out_;
  // Dimension sets this and the colour before it calls DimLine, DimArc or DimText, which take the
  // layer and colour from here.
  const CurrentElement* element_ = nullptr;
  std::int16_t colour_ = 0;
};

void DxfWriter::Header() {
  // Pattern lengths are divided by the view scale, so that dashes keep their size relative to the
  // current view: at scale 2, 12.7 is written as 6.35.
  auto length = [this](double v) { return "  " + platform::GeneralForm(v / scale_); };
  for (const char* line :
       {"  0",  "SECTION", "  2",  "HEADER", "  0", "ENDSEC",
        "  0",  "SECTION", "  2",  "TABLES", "  0", "TABLE",
        "  2",  "LTYPE",   "  70", "  11",   "  0", "LTYPE",
        "  2",  "HIDDEN",  "  70", "  0",    "  3", "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _",
        "  72", "  65",    "  73", "  2",    "  40"}) {
    out_.Add(line);
  }
  // Group 40 takes the length of the whole pattern and each group 49 one piece of it, negative for
  // a gap: 6.35 drawn and 6.35 blank make 12.7.
  out_.Add(length(12.7));
  out_.Add("  49");
  out_.Add(length(6.35));
  out_.Add("  49");
  out_.Add(length(-6.35));
  for (const char* line :
       {"  0", "LTYPE", "  2", "CENTER", "  70", "  0", "  3",
        "____ _ ____ _ ____ _ ____ _ ____ _ ____ _ __", "  72", "  65", "  73", "  4", "  40"}) {
    out_.Add(line);
  }
  out_.Add(length(50.8));
  // Four pieces, matching the 4 given after group 73 above; a piece added here needs that number
  // changed too.
  for (double v : {31.75, -6.25, 6.25, -6.25}) {
    out_.Add("  49");
    out_.Add(length(v));
  }
  for (const char* line :
       {"  0", "LTYPE", "  2", "DOT", "  70", "  0", "  3",
        "............................................", "  72", "  65", "  73", "  2", "  40"}) {
    out_.Add(line);
  }
  out_.Add(length(3.125));
  out_.Add("  49");
  out_.Add(length(1.5625));
  out_.Add("  49");
  out_.Add(length(-1.5625));
  for (const char* line :
       {"  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC"}) {
    out_.Add(line);
  }
}

// Writes the start that points, lines, arcs and circles share: name, layer, line type and colour.
// The name is the value of the "  0" that closed the record before.
void DxfWriter::Common(const char* kind, const CurrentElement& e, bool with_type,
                       bool dot_or_hidden_only) {
  out_.Add(kind);
  out_.Add("  8");
  out_.Add(std::to_string(e.Layer));
  // The names refer to the LTYPE table of the header, so they are left out when the header is.
  if (with_type && !options_.SuppressHeader) {
    // An attribute that holds text has no style number and counts as style 0.
    const double style = e.Attribute.IsText() ? 0 : e.Attribute.AsNumber();
    const char* name = LineTypeName(style);
    // Arcs and circles pass dot_or_hidden_only and so get no "CENTER" line type.
    if (name != nullptr && !(dot_or_hidden_only && style == LineStyle::kDashDot)) {
      out_.Add("  6");
      out_.Add(name);
    }
  }
  out_.Add(" 62");
  out_.Add("   " + platform::StrForm(e.Colour));
}

// The angles are passed separately from the element so that a full circle can be written as two
// halves.
void DxfWriter::ArcRecord(const CurrentElement& e, double start, double end) {
  Common("ARC", e, true, true);
  for (auto [code, value] :
       {std::pair{" 10", e.D[1]}, std::pair{" 20", e.D[2]}, std::pair{" 30", e.D[3]},
        std::pair{" 40", e.D[4]}, std::pair{" 50", start}, std::pair{" 51", end}}) {
    out_.Add(code);
    out_.Add(Real(value));
  }
  out_.Add("  0");
}

void DxfWriter::Text(const CurrentElement& e) {
  out_.Add("TEXT");
  out_.Add("  8");
  out_.Add(std::to_string(e.Layer));
  out_.Add(" 62");
  out_.Add("   " + platform::StrForm(e.Colour));
  if (!options_.SuppressHeader) {
    out_.Add(" 7");
    out_.Add("   " + platform::Utf8ToCp1252(db_.Style.FontName));
  }
  out_.Add("10");
  out_.Add(Real(e.D[1]));
  out_.Add("20");
  out_.Add(Real(e.D[2]));
  out_.Add("30");
  out_.Add("0.0");
  out_.Add("40");
  // The stored height is a screen size: 20 at scale 2 with a modifier of 1 gives 10.0 drawing
  // units.
  out_.Add(Real(e.D[3] * options_.DimModifier / scale_));
  out_.Add("1");
  out_.Add(platform::Utf8ToCp1252Escaped(platform::EscapeDxfCarets(DxfTextWritten(e.Text))));
  if (e.D[6] != 0) {
    out_.Add("50");
    // The turn is written with the opposite sign, 30 degrees as -30.0; a text without a turn has
    // no group 50, which DXF reads as 0.
    out_.Add(Real(-e.D[6]));
  }
  out_.Add("  0");
}

void DxfWriter::Element(const CurrentElement& e) {
  const auto& d = e.D;
  switch (e.Type) {
    case ElementType::kPoint:
      Common("POINT", e, true, false);
      for (auto [code, value] :
           {std::pair{" 10", d[1]}, std::pair{" 20", d[2]}, std::pair{" 30", d[3]}}) {
        out_.Add(code);
        out_.Add(Real(value));
      }
      out_.Add("  0");
      break;
    case ElementType::kLine:
    // Hatch lines are written as ordinary lines; the export does not keep their group.
    case ElementType::kHatchLine:
      Common("LINE", e, true, false);
      for (auto [code, value] :
           {std::pair{" 10", d[1]}, std::pair{" 20", d[2]}, std::pair{" 30", d[3]},
            std::pair{" 11", d[4]}, std::pair{" 21", d[5]}, std::pair{" 31", d[6]}}) {
        out_.Add(code);
        out_.Add(Real(value));
      }
      out_.Add("  0");
      break;
    case ElementType::kArc: {
      const double sweep = platform::RoundHalfAwayFromZero(d[6] - d[5], 4);
      // The sweep is rounded to four places first, so that a circle with a small rounding error in
      // its angles still counts as full; either direction does.
      if (std::fabs(sweep) != 360) {
        ArcRecord(e, d[5], d[6]);
      } else if (options_.AutoBreakCircle) {
        // Cut half a turn before its end: a circle from 30 to 390 degrees becomes the arcs 30 to
        // 210 and 210 to 390.
        ArcRecord(e, d[5], d[6] - 180);
        ArcRecord(e, d[6] - 180, d[6]);
      } else {
        Common("CIRCLE", e, true, true);
        for (auto [code, value] : {std::pair{" 10", d[1]}, std::pair{" 20", d[2]},
                                   std::pair{" 30", d[3]}, std::pair{" 40", d[4]}}) {
          out_.Add(code);
          out_.Add(Real(value));
        }
        out_.Add("  0");
      }
      break;
    }
    case ElementType::kText:
      Text(e);
      break;
    case ElementType::kDimension:
    case ElementType::kAngleDimension:
      Dimension(e);
      break;
    // Types without a case, such as spline points and tool-path lines, write nothing.
    default:
      break;
  }
}

void DxfWriter::DimLine(double x1, double y1, double x2, double y2) {
  out_.Add("LINE");
  out_.Add("  8");
  out_.Add(std::to_string(element_->Layer));
  out_.Add(" 62");
  out_.Add("   " + platform::StrForm(colour_));
  for (auto [code, value] : {std::pair{"10", x1}, std::pair{"20", y1}}) {
    out_.Add(code);
    out_.Add(Real(value));
  }
  out_.Add("30");
  out_.Add("0.0");
  for (auto [code, value] : {std::pair{"11", x2}, std::pair{"21", y2}}) {
    out_.Add(code);
    out_.Add(Real(value));
  }
  out_.Add("31");
  out_.Add("0.0");
  out_.Add("  0");
}

void DxfWriter::DimArc(double cx, double cy, double z, double start, double end, double radius) {
  out_.Add("ARC");
  out_.Add("  8");
  out_.Add(std::to_string(element_->Layer));
  out_.Add(" 62");
  out_.Add("   " + platform::StrForm(colour_));
  for (auto [code, value] :
       {std::pair{" 10", cx}, std::pair{" 20", cy}, std::pair{" 30", z}, std::pair{" 40", radius},
        std::pair{" 50", start}, std::pair{" 51", end}}) {
    out_.Add(code);
    out_.Add(Real(value));
  }
  out_.Add("  0");
}

void DxfWriter::DimText(double x, double y, double angle_degrees, const std::string& text) {
  out_.Add("TEXT");
  out_.Add("  8");
  out_.Add(std::to_string(element_->Layer));
  out_.Add(" 62");
  out_.Add("   " + platform::StrForm(colour_));
  out_.Add("10");
  out_.Add(Real(x));
  out_.Add("20");
  out_.Add(Real(y));
  out_.Add("30");
  out_.Add("0.0");
  out_.Add("40");
  out_.Add(Real(db_.Style.TextHeight * options_.DimModifier / scale_));
  out_.Add("1");
  out_.Add(platform::Utf8ToCp1252Escaped(platform::EscapeDxfCarets(text)));
  if (angle_degrees != 0) {
    out_.Add("50");
    // Unlike the turn of a text element this angle keeps its sign: a vertical dimension passes 90
    // and its text reads upwards.
    out_.Add(Real(angle_degrees));
  }
  out_.Add("  0");
}

void DxfWriter::Arrow(double tip_x, double tip_y, double direction, double length,
                      double half_angle) {
  // Draws the two sides of an open arrow head. The direction runs from the tip back along the
  // body, not the way the arrow points.
  for (double side : {half_angle, -half_angle}) {
    DimLine(tip_x, tip_y, tip_x + length * std::cos(direction + side),
            tip_y + length * std::sin(direction + side));
  }
}

void DxfWriter::Dimension(const CurrentElement& e) {
  if (scale_ > kLargestDimensionScale) return;
  element_ = &e;
  colour_ = e.Colour;
  // The form is coded in the colour: values from kSecondForm up mean a leader with a radius or
  // length text, and the real colour is what is left after subtracting it.
  const bool second_form = colour_ >= ColourIndex::kSecondForm;
  if (second_form) colour_ = static_cast<std::int16_t>(colour_ - ColourIndex::kSecondForm);
  const auto& d = e.D;
  // d[6] is a mark here and not a coordinate, so this case has to be handled before the others
  // read d[6] as the y of the text point.
  const bool angular = d[6] == kAngularDimensionMark;
  // Unit: the height of "R" in pixels; arrows are half of it long and a quarter as wide.
  const double unit =
      std::round(metrics_.CapitalHeight(db_.Style.TextHeight) * options_.DimModifier);
  // Pixels become drawing units here: a unit of 14 at scale 2 gives arrows 3.5 long.
  const double arrow = unit / 2 / scale_;
  const double height = db_.Style.TextHeight * options_.DimModifier / scale_;
  const int places = db_.Style.DecimalPlaces;
  const double half_angle = std::atan(0.25);

  if (angular) {
    const double radius = std::fabs(d[5]);
    // The "%%d" is the DXF code for the degree sign. An angle shows one decimal place fewer than a
    // length.
    const std::string text = " A" + MeasureText(std::fabs(d[4] - d[3]), places - 1) + "%%d ";
    const double width = TextWidth(text);
    const double start = d[3] * kDegree, end = d[4] * kDegree;
    // Arrows along the tangent at both ends, pointing into the arc's ends.
    Arrow(d[1] + radius * std::cos(start), d[2] + radius * std::sin(start),
          start + std::numbers::pi / 2, arrow / 0.93, half_angle);
    Arrow(d[1] + radius * std::cos(end), d[2] + radius * std::sin(end), end - std::numbers::pi / 2,
          arrow / 0.93, half_angle);
    const double middle = (d[3] + d[4]) / 2;
    if (radius > 0) {
      // Half the angle the text covers on the arc. Width 10 on radius 10 gives asin(0.5), 30
      // degrees, so an arc from 0 to 90 is drawn from 0 to 15 and from 75 to 90. The minimum keeps
      // asin in its range when the text is wider than the circle.
      const double gap = std::asin(std::min(1.0, width / 2 / radius)) / kDegree;
      // If the text would cover the whole arc, only the arrows and the text are written.
      if (std::fabs(d[4] - d[3]) > 2 * gap) {
        DimArc(d[1], d[2], 0, d[3], middle - gap, d[5]);
        DimArc(d[1], d[2], 0, middle + gap, d[4], d[5]);
      }
    }
    const double mx = d[1] + radius * std::cos(middle * kDegree);
    const double my = d[2] + radius * std::sin(middle * kDegree);
    // Centres the text on the middle of the arc: it starts half its width to the left and three
    // quarters of its height below.
    DimText(mx - width / 2, my + height / 4 - height, 0, text);
    return;
  }

  if (second_form) {
    const double tx = d[5], ty = d[6];
    double mx = 0, my = 0;
    std::string text;
    bool inside = false;
    if (e.Type == ElementType::kDimension) {
      const double r = std::fabs(d[4]);
      const double dist = std::hypot(tx - d[1], ty - d[2]);
      // With the text point on the centre there is no direction for the leader, and the division
      // below would fail.
      if (dist == 0) return;
      // The leader starts where the ray from the centre to the text point meets the circle: centre
      // (0, 0), radius 10 and text at (0, 20) give (0, 10).
      mx = d[1] + r * (tx - d[1]) / dist;
      my = d[2] + r * (ty - d[2]) / dist;
      inside = d[4] > 0 && dist < r;
      text = "R" + MeasureText(std::fabs(d[4]), places);
    } else {
      // The foot of the perpendicular from the text point to the measured line.
      const double ux = std::cos(d[3]), uy = std::sin(d[3]);
      const double along = (tx - d[1]) * ux + (ty - d[2]) * uy;
      mx = d[1] + along * ux;
      my = d[2] + along * uy;
      text = "L" + MeasureText(std::fabs(d[4]), places);
    }
    DimLine(mx, my, tx, ty);
    double direction = std::atan2(ty - my, tx - mx);
    // With the text inside the circle the head is turned half round, so that its body lies outside
    // and the tip still touches the circle.
    if (inside) direction += std::numbers::pi;
    Arrow(mx, my, direction, arrow / 0.93, half_angle);
    DimText(tx, ty - 0.75 * height, 0, text);
    return;
  }

  const double x1 = d[1], y1 = d[2], x2 = d[3], y2 = d[4], tx = d[5], ty = d[6];
  auto strictly_between = [](double v, double a, double b) {
    return v > std::min(a, b) && v < std::max(a, b);
  };
  // The place of the text point decides what is measured. For the points (0, 0) and (10, 5), a
  // text at (4, 8) measures the 10 across and one at (12, 3) the 5 upwards. At (4, 3), between the
  // points both ways, neither holds and nothing is written.
  const bool horizontal = strictly_between(tx, x1, x2) && !strictly_between(ty, y1, y2);
  const bool vertical = strictly_between(ty, y1, y2) && !strictly_between(tx, x1, x2);
  if (!horizontal && !vertical) return;
  const double sign = horizontal ? (ty - y1 >= 0 ? 1 : -1) : (tx - x1 >= 0 ? 1 : -1);
  // How far the extension lines run past the dimension line, signed towards the text's side and
  // rounded to whole drawing units: unit 14 at scale 2 gives 7. Half of it is the gap left at the
  // measured point.
  const double e_over = std::round(unit / scale_ * sign);
  const double value = horizontal ? std::fabs(x2 - x1) : std::fabs(y2 - y1);
  std::string text = " " + MeasureText(value, places) + " ";
  double width = TextWidth(text);
  const double lo = horizontal ? std::min(x1, x2) : std::min(y1, y2);
  const double hi = horizontal ? std::max(x1, x2) : std::max(y1, y2);
  const double at = horizontal ? ty : tx;
  const double middle = (lo + hi) / 2;
  // Along the dimension line: (s, at) horizontal, (at, s) vertical.
  auto line = [&](double s1, double c1, double s2, double c2) {
    if (horizontal) {
      DimLine(s1, c1, s2, c2);
    } else {
      DimLine(c1, s1, c2, s2);
    }
  };
  if (horizontal) {
    DimLine(x1, y1 + e_over / 2, x1, ty + e_over);
    DimLine(x2, y2 + e_over / 2, x2, ty + e_over);
  } else {
    DimLine(x1 + e_over / 2, y1, tx + e_over, y1);
    DimLine(x2 + e_over / 2, y2, tx + e_over, y2);
  }
  // A text 6 wide needs at least 9 between the extension lines to stand in a gap of the dimension
  // line.
  const bool fits = hi - lo >= 1.5 * width;
  if (fits) {
    line(lo, at, middle - width / 2, at);
    line(middle + width / 2, at, hi, at);
  } else {
    // When it does not fit, no dimension line is drawn and the text loses its outer blanks; the
    // width is measured again because the centring below uses it.
    text = RemoveBlanks(text);
    width = TextWidth(text);
  }
  // Heads lie between the extension lines when the text fits and outside them, pointing in, when
  // it does not.
  const double inward = fits ? 1 : -1;
  for (auto [end, towards] : {std::pair{lo, inward}, std::pair{hi, -inward}}) {
    line(end, at, end + towards * arrow, at + arrow / 4);
    line(end, at, end + towards * arrow, at - arrow / 4);
  }
  if (horizontal) {
    DimText(middle - width / 2, at + height / 4 - height, 0, text);
  } else {
    // A vertical text runs upwards, so half its width is taken off along y instead of x.
    DimText(at - height / 4, middle - width / 2, 90, text);
  }
}

std::string DxfWriter::Format(bool& hidden_skipped) {
  hidden_skipped = false;
  if (!options_.SuppressHeader) {
    out_.Add("  999");
    out_.Add(kComment);
    Header();
  }
  // The closing "  0" waits for the name of the first entity, or for "ENDSEC" when no entity is
  // written.
  for (const char* line : {"  0", "SECTION", "  2", "ENTITIES", "  0"}) out_.Add(line);
  DrawingFileHost& shell = ctx_.Shell();
  CurrentElement e;
  for (std::int32_t index = ElementStore::kFirstDrawingIndex; index <= db_.Store.Count; ++index) {
    if ((index - ElementStore::kFirstDrawingIndex) % kExportProgressEvery == 0) {
      shell.ShowStatus(db_.Text(784) + std::to_string(index - ElementStore::kEmptyCount));
      shell.YieldEvents();
    }
    // Deleted elements are passed over before the layer test, so one on a hidden layer does not
    // raise hidden_skipped.
    if (db_.Store.TypeAt(index) < 0) continue;
    // Loads into a local element, so db_.Current need not be saved and restored as it is for a
    // save.
    db_.LoadInto(index, e);
    if (!db_.Layers.IsVisible(e.Layer)) {
      hidden_skipped = true;
      continue;
    }
    Element(e);
  }
  for (const char* line : {"ENDSEC", "  0", "EOF"}) out_.Add(line);
  return std::move(out_.Text());
}

}  // namespace

double DxfTextMetrics::Width(const std::string& text, double text_height) const {
  // An estimate of 0.6 of the text height for each byte: "R25" at height 10 is taken as 18 wide.
  return 0.6 * text_height * static_cast<double>(text.size());
}

double DxfTextMetrics::CapitalHeight(double text_height) const {
  return 0.7 * text_height;
}

std::string DxfExporter::FormatDXF(bool& hidden_skipped) {
  // Static because the writer keeps only a reference; it serves when no Metrics are set.
  static const DxfTextMetrics kEstimate;
  DxfWriter writer(ctx_, Options, Metrics != nullptr ? *Metrics : kEstimate);
  return writer.Format(hidden_skipped);
}

DxfExportResult DxfExporter::WriteDXF(const std::string& path) {
  DxfExportResult result;
  DrawingDatabase& db = ctx_.db;
  DrawingFileHost& shell = ctx_.Shell();
  std::error_code error;
  const bool exists = fs::exists(path, error);
  if (exists) {
    // A refusal returns without an Error text, which is filled only when the write fails, so a
    // caller can tell the two apart.
    if (!shell.AskYesNo(db.Text(823), db.Text(464) + path + db.Text(1087))) return result;
    if (platform::IsReadOnly(path)) {
      if (!shell.AllowWriteAccess(path)) {
        shell.SetAbort();
        return result;
      }
      platform::ClearReadOnly(path);
    }
  }
  // The text is complete before the file is touched; a refused or failed step up to here leaves
  // the old content in place.
  const std::string text = FormatDXF(result.HiddenLayersSkipped);
  if (platform::FileError failed = platform::ReplaceFile(path, text)) {
    result.Error = *failed;
    // The beep sounds even with ShowMessages off; a caller that turns messages off has to read
    // Error for the reason.
    shell.ErrorBeep();
    if (ShowMessages) {
      shell.ShowStatus(db.Text(859) + path + "] not written");
      ctx_.Message(db.Text(859) + path + "] not written: " + result.Error, db.Text(437),
                   MessageIcon::kError);
    }
    return result;
  }
  result.Written = true;
  if (ShowMessages) {
    shell.ShowStatus(db.Text(859) + path + db.Text(1086));
    // Tells the user that elements on hidden layers are not in the file, since the export
    // otherwise counts as complete.
    if (result.HiddenLayersSkipped) {
      ctx_.Message(db.Text(534), db.Text(519), MessageIcon::kInformation);
    }
  }
  return result;
}

}  // namespace marvane::tessmark
