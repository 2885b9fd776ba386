#pragma once
// The drawing sheet: a frame of a given length and height centred on the origin, or fitted round
// the drawing in the same proportions, with a title block of date, description and title rows in
// its lower right, the company name to its left, and a top strip with the drawer and the issue.
// The plan is worked out first, as lines and texts; then it is added to the drawing on one layer,
// optionally as one new group.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessmark/geometry/chain_context.h"

namespace marvane::tessmark {

// The fields of the sheet window, by number: 0 frame length, 1 frame height, 2 title,
// 3 description, 4 drawn, 5 company, 6 issue, 7 font height, 8 date.
using SheetFields = std::array<std::string, 9>;
// The label captions by number: 0 "Frame Length" ... 6 "Issue", 8 "Date", 9 "Font Height".
using SheetLabels = std::array<std::string, 10>;

SheetLabels DefaultSheetLabels();
SheetFields DefaultSheetFields();

// "December 15  2026": the English month name, the day, two blanks and the year.
std::string SheetDate(int year, int month, int day);

struct SheetView {
  // The main view's scale (pixels per drawing unit).
  double ViewScale = 1;
  // The width in pixels of a text at a height in drawing units.
  std::function<double(const std::string& text, double height)> TextWidth;
  // The drawing's extents, for Fit geometry.
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

struct SheetElement {
  bool IsText = false;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // a text's place in X1, Y1
  double LineStyle = 0;
  std::string Text;
  double Height = 0;  // of a text
};

struct SheetPlan {
  // A refusal with its message; `StayOpen` for the one that keeps the window up.
  std::optional<std::string> Refusal;
  bool StayOpen = false;
  std::vector<SheetElement> Elements;
  // The frame, which the view is zoomed to.
  double X0 = 0, Y0 = 0, Length = 0, Height = 0;
};

inline constexpr const char* kSheetRefusalTitle = "Dimension Error";
inline constexpr double kBoldLineStyle = -999999;

SheetPlan PlanDrawingSheet(const SheetFields& fields, const SheetLabels& labels, bool fit,
                           bool bold, const SheetView& view,
                           const std::function<double(const std::string&)>& evaluate);

// Adds the plan's elements on the layer in its colour, or with a group in the group colour (a
// new chain slot; group word 0 when the table is full). The count added.
int AddDrawingSheet(ChainContext& chains, const SheetPlan& plan, int layer, bool group);

}  // namespace marvane::tessmark
