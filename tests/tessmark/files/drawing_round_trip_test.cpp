// Write, read back, write again: the two files are the same byte for byte, for every element type
// and the header.

#include <gtest/gtest.h>

#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

using testing::DrawingSide;
using testing::FillEveryType;
using testing::MakeTempFolder;
using testing::ReadText;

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

namespace marvane::tessmark {
namespace {

// Texts, layer names and the font name keep characters the file's code page lacks: they are
// written as "\U+" and four hex digits (beyond U+FFFF, two of them for the surrogate halves) and
// read back as the character.
TEST(DrawingRoundTrip, CharactersBeyondTheCodePageComeBack) {
  const auto temp = MakeTempFolder("beyond_code_page");
  for (const std::string text :
       {"Ø 12 ±0.1° €5", "中文 ток", "→ Ω", "\\U+zz", "end \\U+00", "typed \\U+0041",
        "\U0001F600 \U00020B9F", "typed \\U+D83D\\U+DE00"}) {
    SCOPED_TRACE(text);
    DrawingSide first(temp);
    CurrentElement e = testing::Element(ElementType::kText, {1, 2, 5, 0, 0, 30}, 4, 1);
    e.Text = text;
    first.Add(e);
    first.db.Layers.SetLayerName(3, text);
    first.db.Style.FontName = text;
    DrawingSide second(temp);
    const LoadResult result =
        second.reader.ReadBytes(first.writer.FormatDrawing(), "memory.geo", LoadMode{});
    EXPECT_TRUE(result.Complete) << result.StopReason;
    EXPECT_EQ(testing::DumpElements(second.db), testing::DumpElements(first.db));
    EXPECT_EQ(second.db.Layers.LayerName(3), text);
    EXPECT_EQ(second.db.Style.FontName, text);
  }
  std::filesystem::remove_all(temp);
}

}  // namespace
}  // namespace marvane::tessmark
