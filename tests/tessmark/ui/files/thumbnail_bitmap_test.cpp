#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>

#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/files/image_thumbnail_picture.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/files/drawing_file_fixture.h"
#include "tests/tessmark/ui/support/program_fixture.h"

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

// The box of the pixels that are not black; empty for a black picture.
QRect LitBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != QColor(0, 0, 0)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// The program saves the thumbnail of the drawing as the view of 1365 x 1005 twips shows it: the
// drawing fitted into that picture less 4 pixels each way, at 95 % of the width or height, centred.
// A drawing saved again after it grew gets the picture of what it holds then.
TEST(ThumbnailBitmap, TheProgramSavesTheDrawingFittedIntoThePictureOfItsSize) {
  ui::testing::DataFolder folder("thumbnail-fitted");
  ui::testing::RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  ui::frmMain& window = run.Window();
  DrawingDatabase& db = window.Session().Db;
  ui::DrawingFileWiring& files = run.program.DrawingFiles();
  const fs::path drawing = folder.Geometry() / "part.geo";
  const fs::path thumbnail = folder.Geometry() / "tmb" / "PART.TMB";
  struct Box {
    const char* what;
    double x0, y0, x1, y1;
  };
  // Rectangles added one after the other; each save shows all of them so far. Parts imported
  // from elsewhere lie far from the origin.
  for (const Box& part : {Box{"wider than tall", 52000, 31000, 52100, 31040},
                          Box{"grown taller than wide", 52000, 30700, 52030, 31040}}) {
    SCOPED_TRACE(part.what);
    db.AddLine(part.x0, part.y0, 0, part.x1, part.y0, 0);
    db.AddLine(part.x1, part.y0, 0, part.x1, part.y1, 0);
    db.AddLine(part.x1, part.y1, 0, part.x0, part.y1, 0);
    db.AddLine(part.x0, part.y1, 0, part.x0, part.y0, 0);
    window.Dispatch().Dispatch("mnuWZoomFit");
    files.RefreshOptions();
    // The thumbnail of the first save stays; the drawing goes so that no question comes up.
    fs::remove(drawing);
    files.Writer().SaveDrawing(drawing.string());

    const QImage image(QString::fromStdString(thumbnail.string()), "BMP");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(91, 67));
    const DrawingExtents& all = window.Session().View.Extents;
    const double width = 91 - 4, height = 67 - 4;
    const double dx = all.MaxX - all.MinX, dy = all.MaxY - all.MinY;
    const double scale = std::min(width * 0.95 / dx, height * 0.95 / dy);
    const QRect lit = LitBox(image);
    EXPECT_NEAR(lit.left(), width / 2 - dx * scale / 2, 1);
    EXPECT_NEAR(lit.right(), width / 2 + dx * scale / 2, 1);
    EXPECT_NEAR(lit.top(), height / 2 - dy * scale / 2, 1);
    EXPECT_NEAR(lit.bottom(), height / 2 + dy * scale / 2, 1);
  }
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
