#pragma once
// The lines of a drawing file: the two number forms, the record tails, one record per element and
// the four header lines.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "tessmark/drawing/element_record.h"
#include "tessmark/drawing/layer_table.h"
#include "tessmark/render/view_state.h"

namespace marvane::tessmark {

// The version the view line carries.
inline constexpr std::string_view kDrawingFileVersion = " 5.165";

// Up to 15 significant digits (7 for a single-precision value), no zero before the point, exponent
// form from 1E15 up and below 1E-04, a blank in place of the sign of a value that is not negative.
std::string ShortForm(double value, int digits = 15);
// The short form and one blank.
std::string PrintedForm(double value);

// The record of an element; nothing for tool-path arcs, chain starts and deleted elements.
// Characters that would break the line apart when read back are replaced: a line break in a text
// becomes a blank.
std::optional<std::string> FormatDrawingRecord(const CurrentElement& element);

// What the header lines hold.
struct DrawingHeader {
  DrawingExtents Extents;
  double OriginX = 0;
  double OriginY = 0;
  float Scale = 1;
  int CurrentLayer = 0;
  double ViewAngle1 = 0;
  double ViewAngle2 = 0;
  bool AxisVisible = false;
  std::int32_t LastIndex = 10;
  std::string FontName;
  double TextHeight = 0;
  double DecimalPlaces = 0;
  std::array<bool, 10> Visible{};
  std::array<std::int16_t, 10> Colour{};
  std::array<std::string, 10> Name{};
};

// The four header lines, without line ends. A "," in a layer or font name, which would shift
// every field after it when read back, becomes a blank, as does a line break.
std::array<std::string, 4> FormatDrawingHeader(const DrawingHeader& header);

// A name as it can stand in a comma-separated field.
std::string FieldSafe(std::string_view name);

}  // namespace marvane::tessmark
