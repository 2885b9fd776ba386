#include "tessmark/files/drawing_records.h"

#include "platform/number_forms.h"

namespace marvane::tessmark {

namespace {

std::string LineBreaksToBlanks(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// The values of the record, each in short form followed by ", ".
std::string Values(const CurrentElement& e, int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    out += ShortForm(e.D[static_cast<std::size_t>(i)]);
    out += ", ";
  }
  return out;
}

// The line style, or the taper number of a colour-23 element.
double StyleValue(const CurrentElement& e) {
  return e.Attribute.AsNumber();
}

std::string SplineKind(const std::string& text) {
  std::string kind = text.substr(0, 6);
  kind.resize(6, ' ');
  return kind;
}

}  // namespace

std::string ShortForm(double value, int digits) {
  return platform::StrForm(value, digits);
}

std::string PrintedForm(double value) {
  return platform::StrForm(value) + " ";
}

AttribTail MakeAttribText(const CurrentElement& element) {
  const std::string colour = ShortForm(element.Colour);
  const std::string layer = ShortForm(element.Layer);
  AttribTail tails;
  tails.Tail[0] = colour.substr(1) + "," + layer + ", 1";
  tails.Tail[1] = tails.Tail[0];
  tails.Tail[2] = "1," + colour + "," + layer + ", 1";
  return tails;
}

std::optional<std::string> FormatDrawingRecord(const CurrentElement& e) {
  const AttribTail tails = MakeAttribText(e);
  const std::string& line_tail = tails.Tail[1];
  // Tool-path and hatch lines carry their group number in place of the closing " 1".
  const auto grouped_tail = [&] {
    return line_tail.substr(0, line_tail.size() - 2) + ShortForm(e.Group);
  };
  switch (e.Type) {
    case ElementType::kPoint:
      return "POINT   " + Values(e, 3) + tails.Tail[0] + ", " + ShortForm(StyleValue(e));
    case ElementType::kLine:
      return "LINE    " + Values(e, 6) + line_tail + ", " + ShortForm(StyleValue(e));
    case ElementType::kArc:
      return "ARC     " + Values(e, 6) + tails.Tail[2] + ", " + ShortForm(StyleValue(e));
    case ElementType::kPathLine:
      return "HAND    " + Values(e, 6) + grouped_tail();
    case ElementType::kDimension:
    case ElementType::kAngleDimension:
      return "DIM     " + Values(e, 6) + line_tail + "," + PrintedForm(e.Type);
    case ElementType::kHatchLine:
      return "HATCH   " + Values(e, 6) + grouped_tail();
    case ElementType::kText:
      return "TEXT    " + ShortForm(e.D[1]) + ", " + ShortForm(e.D[2]) + ", " + ShortForm(e.D[3]) +
             ", " + PrintedForm(e.Colour) + ", " + PrintedForm(e.Layer) + ", " + ShortForm(e.D[6]) +
             ";" + LineBreaksToBlanks(e.Text);
    case ElementType::kSplinePoint:
      return SplineKind(e.Text) + "  " + Values(e, 6) + PrintedForm(e.SplineParam) + ", " +
             PrintedForm(e.Layer) + ", " + ShortForm(e.Group);
    default:
      return std::nullopt;
  }
}

std::string FieldSafe(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == ',' || c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::array<std::string, 4> FormatDrawingHeader(const DrawingHeader& h) {
  std::array<std::string, 4> lines;
  lines[0] = "WINDOW## " + ShortForm(h.Extents.MinX) + "," + ShortForm(h.Extents.MaxX) + "," +
             ShortForm(h.Extents.MinY) + "," + ShortForm(h.Extents.MaxY) + "," +
             ShortForm(h.OriginX) + "," + ShortForm(h.OriginY) + "," +
             ShortForm(h.Scale, platform::kSingleDigits) + "," + PrintedForm(h.CurrentLayer) + "," +
             PrintedForm(h.ViewAngle1) + "," + PrintedForm(h.ViewAngle2) + "," +
             PrintedForm(h.AxisVisible ? -1 : 0) + "," + std::string(kDrawingFileVersion);
  lines[1] = "ELEMENTS" + PrintedForm(h.LastIndex);
  lines[2] = "FONTS," + FieldSafe(h.FontName) + "," + ShortForm(h.TextHeight) + "," +
             ShortForm(h.DecimalPlaces);
  std::string layer = "LAYER    ";
  for (bool visible : h.Visible) layer += visible ? '1' : '0';
  for (std::int16_t colour : h.Colour) {
    layer += ',';
    layer += std::to_string(colour);
  }
  for (const std::string& name : h.Name) {
    layer += ',';
    layer += FieldSafe(name);
  }
  lines[3] = layer;
  return lines;
}

}  // namespace marvane::tessmark
