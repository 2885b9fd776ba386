/*
 * Checks the text that the writer's formatting functions give for single numbers, for one element
 * and for the four header lines, without any file or reader. The expected strings are compared
 * blank for blank, because number forms carry their own sign place and some fields add a trailing
 * blank. Elements without a record form give an empty optional, and characters that would break a
 * line into wrong fields are replaced by blanks.
 */
#include "tessmark/files/drawing_records.h"

#include <gtest/gtest.h>

#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

using testing::Element;

// The short form starts with a blank or a minus sign, drops the zero before the point and keeps at
// most fifteen digits. That is why 999999999999999 is written out while 1e15 turns to an exponent;
// on the small side .0001 is still plain and 0.00009 becomes 9E-05. The printed form is the same
// with one blank after it.
TEST(DrawingNumberForms, ShortAndPrintedForms) {
  struct Case {
    double value;
    const char* short_form;
  };
  const Case cases[] = {
      {0, " 0"},          {1e15, " 1E+15"},     {999999999999999, " 999999999999999"},
      {0.0001, " .0001"}, {0.00009, " 9E-05"},  {1.0 / 3.0, " .333333333333333"},
      {-0.25, "-.25"},    {0.5, " .5"},         {10, " 10"},
      {-3.5, "-3.5"},     {1.5e16, " 1.5E+16"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortForm(c.value), c.short_form) << c.value;
    EXPECT_EQ(PrintedForm(c.value), std::string(c.short_form) + " ") << c.value;
  }
  // The view scale is single precision: seven digits.
  EXPECT_EQ(ShortForm(static_cast<float>(1.0 / 3.0), 7), " .3333333");
}

TEST(DrawingRecords, ColourAndLayerCloseTheRecords) {
  // Points and lines give the colour without its sign place; arcs give it whole after a "1,".
  const struct {
    std::int16_t type;
    std::int16_t colour;
    std::int16_t layer;
    const char* tail;
  } cases[] = {
      {ElementType::kLine, 3, 0, " 3, 0, 1,  0"},
      {ElementType::kPoint, 3, 0, " 3, 0, 1,  0"},
      {ElementType::kArc, 3, 0, "1, 3, 0, 1,  0"},
      {ElementType::kLine, 1005, 9, " 1005, 9, 1,  0"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> record =
        FormatDrawingRecord(Element(c.type, {0, 0, 0, 0, 0, 0}, c.colour, c.layer));
    // Stops the test before the optional is dereferenced below.
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->ends_with(c.tail)) << *record;
  }
}

TEST(DrawingRecords, EveryElementTypeHasItsRecordForm) {
  struct Case {
    CurrentElement element;
    const char* record;  // nullptr: no record
  };
  CurrentElement text = Element(ElementType::kText, {1, 2, 5, 0, 0, 45}, 4, 2);
  text.Text = "A,B;C";
  CurrentElement spline = Element(ElementType::kSplinePoint, {1, 2, 0, 0, 0, 0}, 6, 1);
  // The spline's keyword is taken from its text, and its last three fields are the parameter, the
  // layer and the group with its sign.
  spline.Text = "BSPLIN";
  spline.SplineParam = 3;
  spline.Group = -4;
  CurrentElement hand = Element(ElementType::kPathLine, {0, 0, -1, 10, 0, .5}, 21, 10);
  hand.Group = 7;
  CurrentElement hatch = Element(ElementType::kHatchLine, {0, 0, 0, 10, 10, 0}, 5, 1);
  hatch.Group = 2;
  CurrentElement dotted = Element(ElementType::kLine, {0, 0, 0, 1, 1, 0}, 3, 0);
  // A dotted line differs from a plain one only in its last field, -9999 instead of 0.
  dotted.Attribute = LineStyle::kDotted;
  const Case cases[] = {
      {Element(ElementType::kPoint, {1, 2, 0, 0, 0, 0}), "POINT    1,  2,  0, 3, 0, 1,  0"},
      {Element(ElementType::kLine, {0, -.5, 0, 10, 0, 0}),
       "LINE     0, -.5,  0,  10,  0,  0, 3, 0, 1,  0"},
      {dotted, "LINE     0,  0,  0,  1,  1,  0, 3, 0, 1, -9999"},
      {Element(ElementType::kArc, {10, 5, 0, 5, 270, 360}, 12, 3),
       "ARC      10,  5,  0,  5,  270,  360, 1, 12, 3, 1,  0"},
      {hand, "HAND     0,  0, -1,  10,  0,  .5, 21, 10, 7"},
      {Element(ElementType::kDimension, {0, 0, 0, 10, 0, 5}, 1002, 0),
       "DIM      0,  0,  0,  10,  0,  5, 1002, 0, 1, 5 "},
      {Element(ElementType::kAngleDimension, {0, 0, 0, 10, 0, 0}, 2, 0),
       "DIM      0,  0,  0,  10,  0,  0, 2, 0, 1, 6 "},
      {hatch, "HATCH    0,  0,  0,  10,  10,  0, 5, 1, 2"},
      {text, "TEXT     1,  2,  5,  4 ,  2 ,  45;A,B;C"},
      {spline, "BSPLIN   1,  2,  0,  0,  0,  0,  3 ,  1 , -4"},
      {Element(ElementType::kPathArc, {0, 0, 0, 1, 0, 90}), nullptr},
      {Element(ElementType::kChainStart, {0, 0, 0, 0, 0, 0}), nullptr},
      {Element(ElementType::kDeletedLine, {0, 0, 0, 1, 0, 0}), nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> record = FormatDrawingRecord(c.element);
    if (c.record == nullptr) {
      EXPECT_FALSE(record.has_value()) << c.element.Type;
    } else {
      EXPECT_EQ(record.value_or("<none>"), c.record);
    }
  }
}

TEST(DrawingRecords, LineBreaksAndCommasCannotSplitFields) {
  CurrentElement text = Element(ElementType::kText, {0, 0, 0, 0, 0, 0});
  text.Text = "two\r\nlines";
  // Carriage return and line feed each become one blank, so two blanks stand between the words.
  // Left in, they would end the record in the middle of the text.
  EXPECT_EQ(FormatDrawingRecord(text).value(), "TEXT     0,  0,  0,  3 ,  0 ,  0;two  lines");

  DrawingHeader header;
  header.FontName = "Courier, New";
  header.Name[0] = "Walls, outer";
  header.Name[1] = "Holes";
  header.Visible[1] = true;
  const auto lines = FormatDrawingHeader(header);
  // The comma becomes a blank next to the blank already there. Font and layer names share their
  // line with other fields, so a comma kept in a name would shift all that follow it.
  EXPECT_EQ(lines[2], "FONTS,Courier  New, 0, 0");
  // Visible[1] sets the second digit. Unset names still get their comma, which keeps the count at
  // ten.
  EXPECT_EQ(lines[3], "LAYER    0100000000,0,0,0,0,0,0,0,0,0,0,Walls  outer,Holes,,,,,,,,");
}

TEST(DrawingRecords, ViewLineHoldsTwelveFields) {
  DrawingHeader header;
  header.Extents.MinX = -10;
  header.Extents.MaxX = 100;
  header.Extents.MinY = 0;
  header.Extents.MaxY = .5;
  header.OriginX = 400;
  header.OriginY = 300;
  header.Scale = 2.5f;
  header.CurrentLayer = 3;
  header.ViewAngle1 = 0;
  header.ViewAngle2 = 0;
  header.AxisVisible = true;
  header.LastIndex = 12;
  const auto lines = FormatDrawingHeader(header);
  // The limits go in pairs, both X values before both Y values, then the origin, scale, layer and
  // two angles. A visible axis is written as -1.
  EXPECT_EQ(lines[0], "WINDOW## -10, 100, 0, .5, 400, 300, 2.5, 3 , 0 , 0 ,-1 , 5.165");
  // The second line carries LastIndex as given.
  EXPECT_EQ(lines[1], "ELEMENTS 12 ");
}

}  // namespace
}  // namespace marvane::tessmark
