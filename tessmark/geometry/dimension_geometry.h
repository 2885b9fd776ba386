#pragma once
// Dimensions and texts are drawn as annotation, but picking, window selection and transforms need
// plain geometry for them: the line or arc that stands for a dimension, and a text's extent.

#include <functional>
#include <string>

#include "tessmark/geometry/construction_tolerance.h"
#include "tessmark/drawing/element_record.h"

namespace marvane::tessmark {

struct TextExtent {
  double Width = 0;  // pixels
  double Height = 0;
};

struct DimensionGeometryOptions {
  int DecimalPlaces = 3;  // "DimPlaces"
  // Text heights are drawing units: a short dimension's pick line is lengthened to hold its text.
  bool ScaleDimensions = false;
  double ViewScale = 1;  // pixels per drawing unit of the current view
  // The extent of a dimension text in the dimension font in the current drawing window.
  std::function<TextExtent(const std::string& text)> MeasureDimensionText;
  ConstructionTolerance Tolerance;
};

// The measured value and the text the dimension shows.
struct DimensionMeasure {
  double Value = 0;
  std::string Text;
};

// Replaces the six values of the dimension in element (types 5 and 6) by its pick geometry: a line
// (D1, D2 to D4, D5) or, for an angle, an arc (centre D1, D2, radius D4, angles D5 < D6). Z values
// become 0; the type stays. Other types are left alone and measure nothing.
DimensionMeasure DimensionGeometry(CurrentElement& element,
                                   const DimensionGeometryOptions& options);

// Sets the opposite corner (D4, D5) of the text in element from its extent in pixels, measured in
// the screen font of its height (D3) at angle 0.
void MeasureText(CurrentElement& element,
                 const std::function<TextExtent(const std::string& text, double height)>& measure,
                 double view_scale);

}  // namespace marvane::tessmark
