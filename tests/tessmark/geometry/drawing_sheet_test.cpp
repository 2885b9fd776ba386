// The drawing sheet's plan: frame, title block and top strip for the defaults with and without
// Outline Bold, the company name's shrink, Fit proportions and the refusals; and the sheet added
// to the drawing as one group.

#include "tessmark/geometry/drawing_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/tessmark/geometry/chain_test_support.h"

namespace marvane::tessmark {
namespace {

double Number(const std::string& text) {
  return std::atof(text.c_str());
}

// Texts half as wide as high per character, at one pixel per unit.
SheetView PlainView(double scale = 1) {
  SheetView view;
  view.ViewScale = scale;
  view.TextWidth = [scale](const std::string& text, double height) {
    return static_cast<double>(text.size()) * height * 0.5 * scale;
  };
  return view;
}

SheetFields Defaults() {
  SheetFields fields = DefaultSheetFields();
  fields[8] = SheetDate(2026, 12, 15);
  return fields;
}

std::vector<SheetElement> Lines(const SheetPlan& plan) {
  std::vector<SheetElement> lines;
  for (const SheetElement& e : plan.Elements)
    if (!e.IsText) lines.push_back(e);
  return lines;
}

bool HasVertical(const SheetPlan& plan, double x, double from, double to) {
  for (const SheetElement& e : Lines(plan)) {
    if (std::abs(e.X1 - x) < 1e-9 && std::abs(e.X2 - x) < 1e-9 && std::abs(e.Y1 - from) < 1e-9 &&
        std::abs(e.Y2 - to) < 1e-9)
      return true;
  }
  return false;
}

TEST(DrawingSheetTest, DefaultsGiveTheFrameTitleBlockAndTopStrip) {
  const SheetPlan plan =
      PlanDrawingSheet(Defaults(), DefaultSheetLabels(), false, false, PlainView(), Number);
  ASSERT_FALSE(plan.Refusal);
  const auto lines = Lines(plan);
  ASSERT_EQ(lines.size(), 12u);
  // The frame.
  EXPECT_EQ(lines[0].X1, -210);
  EXPECT_EQ(lines[0].Y1, -148.5);
  EXPECT_EQ(lines[0].X2, 210);
  EXPECT_EQ(lines[2].Y1, 148.5);
  for (const auto& l : lines) EXPECT_EQ(l.LineStyle, 0);
  // The title block's left edge at x = 52.5 from the bottom; the top strip divided at 0 and 105.
  EXPECT_EQ(lines[7].X1, 52.5);
  EXPECT_EQ(lines[7].Y1, -148.5);
  const double strip = 148.5 - 8;  // the top less the row height, which is the font height
  EXPECT_TRUE(HasVertical(plan, 0, strip - 2, 148.5));
  EXPECT_TRUE(HasVertical(plan, 105, strip - 2, 148.5));
  // Texts: the company, three rows of label and value, the drawer and the issue.
  std::vector<std::string> texts;
  for (const SheetElement& e : plan.Elements)
    if (e.IsText) texts.push_back(e.Text);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"", "Date", "December 15  2026", "Description", "Description",
                                      "Title", "Drawing", "Drawn: User", "Issue: 1"}));
}

TEST(DrawingSheetTest, OutlineBoldLowersTheBottomEdgeByAnEighthOfTheFontHeight) {
  const SheetPlan plan =
      PlanDrawingSheet(Defaults(), DefaultSheetLabels(), false, true, PlainView(), Number);
  const auto lines = Lines(plan);
  EXPECT_EQ(lines[0].Y1, -149.5);
  EXPECT_EQ(lines[0].LineStyle, kBoldLineStyle);
  EXPECT_EQ(lines[3].LineStyle, kBoldLineStyle);
  // The row separators follow a text and are plain; the block's edges and the strip are bold.
  EXPECT_EQ(lines[4].LineStyle, 0);
  EXPECT_EQ(lines[7].LineStyle, kBoldLineStyle);
  EXPECT_EQ(lines[7].X1, 52.5 - 1);
  EXPECT_EQ(lines[8].LineStyle, kBoldLineStyle);
  EXPECT_EQ(lines[9].LineStyle, kBoldLineStyle);
  EXPECT_EQ(lines[10].LineStyle, 0);
}

TEST(DrawingSheetTest, ALongCompanyNameShrinksInStepsOfTenPercent) {
  SheetFields fields = Defaults();
  fields[5] = std::string(60, 'M');
  const SheetPlan plan =
      PlanDrawingSheet(fields, DefaultSheetLabels(), false, false, PlainView(), Number);
  const SheetElement& company = plan.Elements[4];
  ASSERT_TRUE(company.IsText);
  // 60 characters of half their height must leave 20 units of the 264.5 beside the block.
  double t = 2.66 * 8;
  while (264.5 - 60 * t * 0.5 < 20) t *= 0.9;
  EXPECT_DOUBLE_EQ(company.Height, t);
  EXPECT_LT(company.Height, 2.66 * 8);
}

TEST(DrawingSheetTest, FitKeepsTheFrameProportionsAroundTheGeometry) {
  SheetView view = PlainView(2);
  view.MinX = 0;
  view.MaxX = 100;
  view.MinY = 0;
  view.MaxY = 100;
  const SheetPlan plan =
      PlanDrawingSheet(Defaults(), DefaultSheetLabels(), true, false, view, Number);
  ASSERT_FALSE(plan.Refusal);
  // 100 high at 420:297 is 141.41 wide; 20 % of that more each way, and four rows of F / scale.
  const double w = 100 * 420.0 / 297;
  EXPECT_NEAR(plan.Length, w * 1.2, 1e-9);
  EXPECT_NEAR(plan.Height, 100 + 4 * 4 + 0.2 * w, 1e-9);
  EXPECT_NEAR(plan.X0, -0.1 * w - (w - 100) / 2, 1e-9);
  EXPECT_NEAR(plan.Y0, -3 * 4 - 0.1 * w, 1e-9);
}

TEST(DrawingSheetTest, RefusalsNameTheirValue) {
  struct Case {
    int field;
    const char* value;
    const char* message;
    bool stays;
  };
  const Case cases[] = {{7, "0", "Font Height must be greater than Zero", true},
                        {0, "-5", "Length must be greater than Zero", false},
                        {1, "0", "Height must be greater than Zero", false}};
  for (const Case& c : cases) {
    SheetFields fields = Defaults();
    fields[static_cast<std::size_t>(c.field)] = c.value;
    const SheetPlan plan =
        PlanDrawingSheet(fields, DefaultSheetLabels(), false, false, PlainView(), Number);
    ASSERT_TRUE(plan.Refusal) << c.message;
    EXPECT_EQ(*plan.Refusal, c.message);
    EXPECT_EQ(plan.StayOpen, c.stays);
    EXPECT_TRUE(plan.Elements.empty());
  }
}

TEST(DrawingSheetTest, TheSheetJoinsOneNewGroupInTheGroupColour) {
  testing::ChainFixture f("sheet");
  const SheetPlan plan =
      PlanDrawingSheet(Defaults(), DefaultSheetLabels(), false, false, PlainView(), Number);
  EXPECT_EQ(AddDrawingSheet(f.chain, plan, 8, true), 21);
  for (int i = ElementStore::kFirstDrawingIndex; i <= f.db.Store.Count; ++i) {
    f.db.LoadElem(i);
    EXPECT_EQ(f.db.Current.Group, -1);
    EXPECT_EQ(f.db.Current.Colour, ColourIndex::kGroup);
    EXPECT_EQ(f.db.Current.Layer, 8);
  }
  EXPECT_EQ(f.db.Counters.Annotations, 9);
  EXPECT_EQ(f.db.Counters.Lines, 12);
  EXPECT_TRUE(f.menus["mnuMWindowToFileChain"]);

  testing::ChainFixture full("sheet-full", 0);
  EXPECT_EQ(AddDrawingSheet(full.chain, plan, 2, true), 21);
  full.db.LoadElem(full.db.Store.Count);
  EXPECT_EQ(full.db.Current.Group, 0);
  EXPECT_FALSE(full.menus.contains("mnuMWindowToFileChain"));
}

}  // namespace
}  // namespace marvane::tessmark
