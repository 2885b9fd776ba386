#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "tessmark/ui/files/image_thumbnail_picture.h"
#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::DrawingSide;
using testing::Element;

// A saved drawing gets a bitmap that any reader can open: black, with the drawing in it.
TEST(ThumbnailBitmap, SaveWritesAReadableBitmapOfTheDrawing) {
  const fs::path temp = testing::MakeTempFolder("thumbnail_bitmap");
  DrawingSide side(temp);
  BackplotState backplot;
  EventYielder yielder([] { return 0.0; });
  RenderEngine render(side.db, side.view, backplot, yielder);
  ImageSurface main(400, 300);
  ImageSurface thumbnail(91, 67);
  render.Context.surfaces[kMainView] = &main;
  render.Context.surfaces[kThumbnailView] = &thumbnail;
  ImageThumbnailPicture picture(thumbnail);
  ThumbnailMaker maker(side.ctx, render, picture);
  side.ctx.saveThumbnail = [&](const std::string& path) { maker.SaveThumbnail(path); };

  side.Add(Element(ElementType::kLine, {0, 0, 0, 10, 10, 0}, 12, 0));
  side.view.Extents.Widen(0, 0);
  side.view.Extents.Widen(10, 10);
  side.writer.SaveDrawing((temp / "bracket.geo").string());

  const QImage image(QString::fromStdString((temp / "tmb" / "BRACKET.TMB").string()), "BMP");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 91);
  EXPECT_EQ(image.height(), 67);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
  int lit = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != QColor(0, 0, 0)) ++lit;
    }
  }
  EXPECT_GT(lit, 40);
  EXPECT_TRUE(side.messages.boxes.empty());
  fs::remove_all(temp);
}

TEST(ThumbnailBitmap, AFolderThatCannotBeMadeIsReported) {
  const fs::path temp = testing::MakeTempFolder("thumbnail_blocked");
  testing::WriteText(temp / "tmb", "a file where the folder should be");
  DrawingSide side(temp);
  BackplotState backplot;
  EventYielder yielder([] { return 0.0; });
  RenderEngine render(side.db, side.view, backplot, yielder);
  ImageSurface thumbnail(91, 67);
  render.Context.surfaces[kThumbnailView] = &thumbnail;
  ImageThumbnailPicture picture(thumbnail);
  ThumbnailMaker maker(side.ctx, render, picture);
  maker.SaveThumbnail((temp / "bracket.geo").string());
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  EXPECT_EQ(side.messages.boxes[0].rfind("SaveMVI: ", 0), 0u);
  fs::remove_all(temp);
}

}  // namespace
}  // namespace marvane::tessmark
