// Write, read back, write again: the two files are the same byte for byte, for every element type
// and the header.

#include <gtest/gtest.h>

#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

using testing::DrawingSide;
using testing::Element;
using testing::MakeTempFolder;
using testing::ReadText;

void FillEveryType(DrawingSide& side) {
  side.Add(Element(ElementType::kPoint, {1.25, -2, 0, 0, 0, 0}, 3, 0));
  side.Add(Element(ElementType::kLine, {0, 0, 0, 1.0 / 3.0, 1e-5, -4}, 5, 1));
  CurrentElement dotted = Element(ElementType::kLine, {0, 0, 0, 10, 10, 0}, 7, 2);
  dotted.Attribute = LineStyle::kDashDot;
  side.Add(dotted);
  side.Add(Element(ElementType::kArc, {10, 5, 0, 5, 30, 390}, 12, 3));
  side.Add(Element(ElementType::kArc, {-1e6, 2.5, 1, 0.001, 0, 90}, 0, 9));
  CurrentElement hand = Element(ElementType::kPathLine, {0, 0, -1, 10, 0, .5}, 21, 4);
  side.Add(hand);  // its group number is written but never read back
  side.Add(Element(ElementType::kDimension, {0, 0, 0, 10, 0, 5}, 1002, 5));
  side.Add(Element(ElementType::kAngleDimension, {1, 1, 0, 10, 3, 0}, 2, 5));
  CurrentElement hatch = Element(ElementType::kHatchLine, {0, 0, 0, 10, 10, 0}, 5, 6);
  hatch.Group = 2;
  side.Add(hatch);
  CurrentElement text = Element(ElementType::kText, {1, 2, 5, 0, 0, 45}, 4, 7);
  text.Text = "Part 7; A,B";
  side.Add(text);
  CurrentElement spline = Element(ElementType::kSplinePoint, {3, 4, 0, 0, 0, 0}, 6, 8);
  spline.Text = "BSPLIN";
  spline.SplineParam = 3;
  spline.Group = -4;
  side.Add(spline);
  CurrentElement taper = Element(ElementType::kLine, {0, 0, 0, 5, 0, 0}, 23, 0);
  taper.Attribute = 2.5;  // the taper number
  side.Add(taper);

  side.view.Extents.MinX = -1000000;
  side.view.Extents.MaxX = 15;
  side.view.Extents.MinY = -2;
  side.view.Extents.MaxY = 10;
  side.view.ViewOriginX[kMainView] = 412.5;
  side.view.ViewOriginY[kMainView] = 280;
  side.view.ViewScale[kMainView] = 0.0123f;
  side.view.ViewAngle1 = 315 * 3.14159265358979 / 180;
  side.view.ViewAngle2 = 60 * 3.14159265358979 / 180;
  side.db.Layers.SelectLayer(4);
  side.db.Layers.SetVisible(2, false);
  side.db.Layers.SetLayerName(3, "Holes and slots");
  side.db.Layers.SetLayerColour(3, 12);
  side.db.Style.FontName = "Courier New";
  side.db.Style.TextHeight = 3.5;
  side.db.Style.DecimalPlaces = 2;
  side.shell.axis = true;
}

TEST(DrawingRoundTrip, WriteReadWriteGivesTheSameFile) {
  const auto temp = MakeTempFolder("round_trip");
  DrawingSide first(temp);
  FillEveryType(first);
  first.writer.SaveDrawing((temp / "a.geo").string());
  const std::string written = ReadText(temp / "a.geo");
  ASSERT_FALSE(written.empty());
  EXPECT_NE(written.find("\r\n"), std::string::npos);
  EXPECT_EQ(written.substr(0, 9), "WINDOW## ");

  DrawingSide second(temp);
  const LoadResult result = second.reader.Load((temp / "a.geo").string(), LoadMode{});
  EXPECT_TRUE(result.Complete) << result.StopReason;
  EXPECT_EQ(result.Format, DrawingFormat::kCurrent);
  EXPECT_EQ(result.ElementsAdded, 12);
  EXPECT_EQ(testing::DumpElements(first.db), testing::DumpElements(second.db));
  EXPECT_EQ(second.db.Style.FontName, "Courier New");
  EXPECT_EQ(second.db.Layers.LayerName(3), "Holes and slots");
  EXPECT_FALSE(second.db.Layers.IsVisible(2));
  EXPECT_EQ(second.db.Layers.CurrentLayer, 4);
  EXPECT_TRUE(second.shell.axis);

  second.writer.SaveDrawing((temp / "b.geo").string());
  EXPECT_EQ(ReadText(temp / "b.geo"), written);
  std::filesystem::remove_all(temp);
}

TEST(DrawingRoundTrip, ReadingFromBytesMatchesReadingTheFile) {
  const auto temp = MakeTempFolder("bytes");
  DrawingSide first(temp);
  FillEveryType(first);
  const std::string content = first.writer.FormatDrawing();

  DrawingSide second(temp);
  const LoadResult result = second.reader.ReadBytes(content, "memory.geo", LoadMode{});
  EXPECT_TRUE(result.Complete);
  EXPECT_EQ(second.writer.FormatDrawing(), content);
  std::filesystem::remove_all(temp);
}

}  // namespace
}  // namespace marvane::tessmark
