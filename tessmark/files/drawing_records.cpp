/*
 * Turns elements and header values into the lines of a drawing file, without line ends.
 * FormatDrawingRecord picks a record shape by element type and has the small helpers append to one
 * string; FormatDrawingHeader builds its four lines from ShortForm and PrintedForm. Nothing is
 * kept between calls, and text stays UTF-8 here, as the writer adds line ends and converts the
 * code page afterwards.
 */
#include "tessmark/files/drawing_records.h"

#include "platform/number_forms.h"
#include "platform/text_helpers.h"

namespace marvane::tessmark {

namespace {

// The values of the record, each in short form followed by ", ".
void AppendValues(std::string& out, const CurrentElement& e, int count) {
  // D is used from index 1. The separator follows the last value as well, so the next field is
  // appended directly.
  for (int i = 1; i <= count; ++i) {
    platform::AppendStrForm(out, e.D[static_cast<std::size_t>(i)]);
    out += ", ";
  }
}

// The colour without the place of its sign, "," and the layer, then ",".
void AppendColourAndLayer(std::string& out, const CurrentElement& e) {
  const std::size_t at = out.size();
  platform::AppendStrForm(out, e.Colour);
  // Colour 7 is appended as " 7" and loses its first character, so colour 7 on layer 2 gives "7,
  // 2,".
  out.erase(at, 1);
  out += ',';
  platform::AppendStrForm(out, e.Layer);
  out += ',';
}

void AppendPrinted(std::string& out, double value) {
  platform::AppendStrForm(out, value);
  out += ' ';
}

// The line style, or the taper number of a colour-23 element.
double StyleValue(const CurrentElement& e) {
  return e.Attribute.AsNumber();
}

// Cut or padded to exactly six characters; with the two blanks added by the caller it fills the
// same eight columns as the fixed keywords.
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

std::optional<std::string> FormatDrawingRecord(const CurrentElement& e) {
  // One string per record: a save writes tens of thousands of them.
  std::string out;
  out.reserve(200);
  const auto values = [&](const char* keyword, int count) {
    out += keyword;
    AppendValues(out, e, count);
  };
  // Colour, layer, " 1" and the line style.
  const auto styled = [&] {
    AppendColourAndLayer(out, e);
    out += " 1, ";
    platform::AppendStrForm(out, StyleValue(e));
  };
  // Tool-path and hatch lines carry their group number in place of the closing " 1".
  const auto grouped = [&] {
    AppendColourAndLayer(out, e);
    platform::AppendStrForm(out, e.Group);
  };
  switch (e.Type) {
    case ElementType::kPoint:
      values("POINT   ", 3);
      styled();
      return out;
    case ElementType::kLine:
      values("LINE    ", 6);
      styled();
      return out;
    case ElementType::kArc:
      values("ARC     ", 6);
      // An arc has an extra "1," before the colour, and the colour keeps its sign place: colour 7,
      // layer 2 and style 0 end the record as "1, 7, 2, 1,  0".
      out += "1,";
      platform::AppendStrForm(out, e.Colour);
      out += ',';
      platform::AppendStrForm(out, e.Layer);
      out += ", 1, ";
      platform::AppendStrForm(out, StyleValue(e));
      return out;
    case ElementType::kPathLine:
      values("HAND    ", 6);
      grouped();
      return out;
    case ElementType::kDimension:
    case ElementType::kAngleDimension:
      values("DIM     ", 6);
      AppendColourAndLayer(out, e);
      out += " 1,";
      // Both dimension types share the keyword "DIM", so the element type in the last field is
      // what tells them apart.
      AppendPrinted(out, e.Type);
      return out;
    case ElementType::kHatchLine:
      values("HATCH   ", 6);
      grouped();
      return out;
    case ElementType::kText:
      out += "TEXT    ";
      for (const std::size_t k : {1, 2, 3}) {
        platform::AppendStrForm(out, e.D[k]);
        out += ", ";
      }
      AppendPrinted(out, e.Colour);
      out += ", ";
      AppendPrinted(out, e.Layer);
      out += ", ";
      platform::AppendStrForm(out, e.D[6]);
      out += ';';
      // The text stands last, behind the semicolon, so its own commas need no replacing; a line
      // break would split the record in two.
      out += platform::LineBreaksToBlanks(e.Text);
      return out;
    case ElementType::kSplinePoint:
      out += SplineKind(e.Text);
      out += "  ";
      AppendValues(out, e, 6);
      AppendPrinted(out, e.SplineParam);
      out += ", ";
      AppendPrinted(out, e.Layer);
      out += ", ";
      platform::AppendStrForm(out, e.Group);
      return out;
    default:
      // Without a record the caller writes no line for the element.
      return std::nullopt;
  }
}

std::string FieldSafe(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    // Replacing single bytes cannot damage a UTF-8 character, since the bytes of a longer sequence
    // all lie above the ASCII range.
    if (c == ',' || c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::array<std::string, 4> FormatDrawingHeader(const DrawingHeader& h) {
  std::array<std::string, 4> lines;
  // The scale is a float, so it gets fewer digits: at 15 digits a scale of 0.1 would show the
  // float's rounding as .100000001490116. A visible axis is written as -1.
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
  // The visibility digits stand together as one field of ten characters; the ten colours and then
  // the ten names follow, each behind a comma.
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
