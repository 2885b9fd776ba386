/*
 * Covers thumbnails from name to picture: where one is saved, where a file window looks for it,
 * how it is drawn and whether its bytes form a whole bitmap. In the drawing tests ThumbnailMaker
 * draws on a RecordingSurface and hands the result to a FakePicture, which counts the recorded
 * lines and notes the background at that moment. Saving a drawing reaches the maker through the
 * saveThumbnail hook, while MakeThumbnail is called directly for a drawing other than the current
 * one. The bitmap check stands apart and works on bytes built in memory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "tessmark/files/thumbnail_bitmap_check.h"
#include "tessmark/files/thumbnail_names.h"
#include "tessmark/files/thumbnails.h"
#include "tessmark/render/recording_surface.h"
#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::DrawingSide;
using testing::Element;
using testing::MakeTempFolder;
using testing::WriteText;

TEST(ThumbnailNames, SaveNames) {
  struct Case {
    const char* drawing;
    const char* thumbnail;
    const char* subfolder;
  };
  // A .geo or .mvn ending is replaced, while another one stays in the name, as in BRACKET.DXF.TMB.
  // Backslashes become slashes, a bare name falls back to the geometry folder, and a path that
  // already names a thumbnail comes back unchanged.
  const Case cases[] = {
      {"/jobs/bracket.geo", "/jobs/tmb/BRACKET.TMB", "/jobs/tmb"},
      {"/jobs/Bracket.GEO", "/jobs/tmb/BRACKET.TMB", "/jobs/tmb"},
      {"/jobs/bracket.mvn", "/jobs/mvi/BRACKET.MVI", "/jobs/mvi"},
      {"/jobs/bracket.dxf", "/jobs/tmb/BRACKET.DXF.TMB", "/jobs/tmb"},
      {"C:\\Jobs\\bracket.geo", "C:/Jobs/tmb/BRACKET.TMB", "C:/Jobs/tmb"},
      {"bracket.geo", "/geometry/tmb/BRACKET.TMB", "/geometry/tmb"},
      {"/tmp/$$$MVN$$$.tmb", "/tmp/$$$MVN$$$.tmb", "/tmp/"},
      {"/jobs/MVI/part.mvi", "/jobs/MVI/part.mvi", "/jobs/MVI/"},
  };
  for (const Case& c : cases) {
    const ThumbnailName name = ThumbnailPathForSave(c.drawing, "/geometry");
    EXPECT_EQ(name.Path, c.thumbnail) << c.drawing;
    EXPECT_EQ(name.Subfolder, c.subfolder) << c.drawing;
  }
}

TEST(ThumbnailNames, NamesTheFileWindowsLookFor) {
  const ThumbnailFolders folders{"/data/Mill Geometry", "/data/MVN"};
  struct Case {
    const char* file;
    const char* thumbnail;  // nullptr: none
  };
  // Unlike the names for saving, these keep the file's own case and put the subfolder in capitals,
  // so matching one to a saved thumbnail has to ignore case.
  const Case cases[] = {
      {"/jobs/bracket.geo", "/jobs/TMB/bracket.tmb"},
      {"/jobs/bracket.mvn", "/jobs/MVI/bracket.mvi"},
      {"/data/Mill Toolpath/x.pst", "/data/Mill Geometry/TMB/x.tmb"},
      {"/jobs/x.pst", "/data/Mill Geometry/TMB/x.tmb"},
      {"/old/lnk/y.lnk", "/old/MVN/MVI/y.mvi"},
      {"/old/y.cnk", "/data/MVN/MVI/y.mvi"},
      {"/jobs/bracket.dxf", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> name = ThumbnailPathForFile(c.file, folders);
    if (c.thumbnail == nullptr) {
      EXPECT_FALSE(name.has_value()) << c.file;
    } else {
      EXPECT_EQ(name.value_or("<none>"), c.thumbnail) << c.file;
    }
  }
}

TEST(ThumbnailNames, LookupIgnoresCase) {
  const fs::path temp = MakeTempFolder("thumbnail_lookup");
  // The name looked for is TMB/bracket.tmb, so both the folder and the file differ in case from
  // what is on disk. The result must carry the spelling on disk, or it could not be opened where
  // case matters.
  WriteText(temp / "tmb" / "BRACKET.TMB", "BM");
  const std::optional<std::string> found =
      FindThumbnail((temp / "bracket.geo").string(), ThumbnailFolders{});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, (temp / "tmb" / "BRACKET.TMB").string());
  EXPECT_FALSE(FindThumbnail((temp / "other.geo").string(), ThumbnailFolders{}).has_value());
  fs::remove_all(temp);
}

// A picture that remembers where it was saved and what the thumbnail surface held then.
class FakePicture : public ThumbnailPicture {
 public:
  explicit FakePicture(RecordingSurface& surface) : surface_(surface) {}
  std::optional<std::string> SaveBitmap(const fs::path& path) override {
    saved.push_back(path);
    // The count starts again with each save, so it describes the latest picture and not a sum.
    lines = 0;
    for (const RecordedOp& op : surface_.OpsOfKind(RecordedKind::kLine)) {
      // Only what lies inside the picture counts.
      if (op.x1 >= 0 && op.x1 <= surface_.InnerWidth() && op.y1 >= 0 &&
          op.y1 <= surface_.InnerHeight()) {
        ++lines;
      }
    }
    background = surface_.Background();
    testing::WriteText(path, "BM");
    return std::nullopt;
  }
  std::vector<fs::path> saved;
  std::size_t lines = 0;
  ColourValue background = -1;

 private:
  RecordingSurface& surface_;
};

class ThumbnailTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, not in the order of this list. The picture
  // needs the thumbnail surface, and the maker needs the side, the engine and the picture, so
  // these must stay declared ahead of their users.
  ThumbnailTest()
      : temp(MakeTempFolder("thumbnails")),
        side(temp),
        render(side.db, side.view, backplot, yielder),
        picture(thumbnail),
        maker(side.ctx, render, picture) {
    render.Context.surfaces[kMainView] = &main;
    render.Context.surfaces[kThumbnailView] = &thumbnail;
    // This hook is how SaveDrawing on the side's writer ends up in the maker, so a test can save a
    // drawing and then look at the picture.
    side.ctx.saveThumbnail = [this](const std::string& path) { maker.SaveThumbnail(path); };
  }
  ~ThumbnailTest() override { fs::remove_all(temp); }

  fs::path temp;
  DrawingSide side;
  BackplotState backplot;
  EventYielder yielder{[] { return 0.0; }};
  RenderEngine render;
  RecordingSurface main{800, 600};
  RecordingSurface thumbnail{91, 67};
  FakePicture picture;
  ThumbnailMaker maker;
};

TEST_F(ThumbnailTest, EverySaveWritesItsThumbnailOnBlack) {
  side.Add(Element(ElementType::kLine, {0, 0, 0, 10, 10, 0}));
  side.view.Extents.Widen(0, 0);
  side.view.Extents.Widen(10, 10);
  // Noted before the save because the picture is drawn on black and the display colour has to come
  // back afterwards.
  const ColourValue background = side.db.Colours.Value(ColourIndex::kDisplay);
  side.writer.SaveDrawing((temp / "bracket.geo").string());
  ASSERT_EQ(picture.saved.size(), 1u);
  EXPECT_EQ(picture.saved[0], temp / "tmb" / "BRACKET.TMB");
  EXPECT_TRUE(fs::is_directory(temp / "tmb"));
  EXPECT_EQ(picture.background, kBlackColour);
  EXPECT_GE(picture.lines, 1u);
  // The background, the current view and the end-point marks are given back.
  EXPECT_EQ(side.db.Colours.Value(ColourIndex::kDisplay), background);
  EXPECT_EQ(side.view.CurrentView, kMainView);
}

TEST_F(ThumbnailTest, AnEmptyDrawingSavesABlackPicture) {
  side.writer.SaveDrawing((temp / "empty.mvn").string());
  ASSERT_EQ(picture.saved.size(), 1u);
  EXPECT_EQ(picture.saved[0], temp / "mvi" / "EMPTY.MVI");
  EXPECT_EQ(picture.lines, 0u);
  EXPECT_EQ(picture.background, kBlackColour);
}

TEST_F(ThumbnailTest, MakeThumbnailLeavesTheDrawingUntouched) {
  // The other drawing: 100 lines on hidden and shown layers, its own view, fonts and layers.
  std::string other =
      "WINDOW## 0,9,0,9,1,1,7,5,1,1,-1, 5.165\r\nFONTS,Courier,7,4\r\n"
      "LAYER    1111111111,1,1,1,1,1,1,1,1,1,1,a,b,c,d,e,f,g,h,i,j\r\n";
  for (int i = 1; i <= 100; ++i) {
    other += "LINE 0," + std::to_string(i) + ",0,5," + std::to_string(i) + ",0,3,7,1,0\r\n";
  }
  WriteText(temp / "other.geo", other);

  for (int i = 1; i <= 50; ++i) {
    side.Add(Element(ElementType::kLine, {0, 0, 0, static_cast<double>(i), 1, 0}, 3, 1));
  }
  // Cleared after the lines are added, so a set flag at the end can only come from MakeThumbnail.
  side.db.Flags.DrawingChanged = false;
  side.db.Layers.SetVisible(4, false);
  side.db.Layers.SelectLayer(1);
  side.view.ViewAngle1 = 0.25;
  side.view.ViewScale[kMainView] = 3.0f;
  side.view.ViewOriginX[kMainView] = 17;
  side.view.Extents.Widen(-1, -1);
  const std::string before = testing::DumpElements(side.db);
  // These are copies, not references: the maker works on the same database and view, and a
  // reference would compare the state with itself.
  const LayerTable layers = side.db.Layers;
  const ViewState view = side.view;
  const ElementCounters counters = side.db.Counters;

  // With an empty second argument the path follows from the drawing's name, here tmb/OTHER.TMB;
  // the next test passes a path of its own.
  maker.MakeThumbnail((temp / "other.geo").string(), "");

  // A store without added elements counts 10, as the next test shows, so the 50 lines make 60.
  EXPECT_EQ(side.db.Store.Count, 60);
  EXPECT_EQ(testing::DumpElements(side.db), before);
  EXPECT_EQ(side.db.Store.PreviewBase, 0);
  EXPECT_FALSE(side.db.Flags.DrawingChanged);
  EXPECT_EQ(side.db.Counters, counters);
  for (int layer = 0; layer <= 10; ++layer) {
    EXPECT_EQ(side.db.Layers.IsVisible(layer), layers.IsVisible(layer)) << layer;
    EXPECT_EQ(side.db.Layers.IsUsed(layer), layers.IsUsed(layer)) << layer;
    EXPECT_EQ(side.db.Layers.LayerName(layer), layers.LayerName(layer)) << layer;
  }
  EXPECT_EQ(side.db.Layers.CurrentLayer, 1);
  // The other drawing's FONTS line names Courier, which must not remain as the current font.
  EXPECT_EQ(side.db.Style.FontName, "Arial");
  EXPECT_EQ(side.view.ViewAngle1, view.ViewAngle1);
  EXPECT_EQ(side.view.ViewScale, view.ViewScale);
  EXPECT_EQ(side.view.ViewOriginX, view.ViewOriginX);
  EXPECT_EQ(side.view.Extents, view.Extents);
  EXPECT_EQ(side.view.CurrentView, kMainView);
  EXPECT_TRUE(side.registry.empty());

  // The picture shows the other drawing's 100 lines and nothing of the current 50.
  ASSERT_EQ(picture.saved.size(), 1u);
  EXPECT_EQ(picture.saved[0], temp / "tmb" / "OTHER.TMB");
  // More than 100 would mean that lines of the current drawing were drawn as well.
  EXPECT_EQ(picture.lines, 100u);
}

TEST_F(ThumbnailTest, AnUnreadableDrawingGivesAnEmptyThumbnail) {
  // A missing drawing still produces a saved picture, with no lines in it, at the path that was
  // asked for.
  maker.MakeThumbnail((temp / "missing.geo").string(), (temp / "x.tmb").string());
  ASSERT_EQ(picture.saved.size(), 1u);
  EXPECT_EQ(picture.saved[0], temp / "x.tmb");
  EXPECT_EQ(picture.lines, 0u);
  EXPECT_EQ(side.db.Store.Count, 10);
}

// A bitmap of `width` x `height` pixels at `bits` per pixel, with the 40-byte header.
std::string Bitmap(std::int32_t width, std::int32_t height, std::uint16_t bits) {
  // Rows are padded to whole groups of 4 bytes: 91 pixels at 24 bits are 2184 bits, (2184 + 31) /
  // 32 = 69 groups, so 276 bytes. 13 pixels at 1 bit still take 4 bytes.
  const std::uint32_t row = (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4;
  // A negative height marks rows stored from the top down, so the size uses its absolute value
  // while the header keeps the sign.
  const std::uint32_t pixels = row * static_cast<std::uint32_t>(std::abs(height));
  std::string out;
  const auto put = [&out](std::uint64_t value, int size) {
    // Writes the lowest byte first, as the bitmap format requires, whatever the byte order of the
    // machine.
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  out += "BM";
  // The pixels start at 54: a file header of 14 bytes and the 40-byte header after it.
  put(54 + pixels, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(bits, 2);
  put(0, 4);
  put(pixels, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 8);
  out += std::string(pixels, '\x40');
  return out;
}

TEST(ThumbnailBitmapCheck, OnlyAWholeBitmapIsShown) {
  const std::string whole = Bitmap(91, 67, 24);
  std::string huge = whole;
  // Byte 22 is the lowest byte of the height, so 67 becomes 127. The header then promises 127 *
  // 276 = 35052 bytes of pixels where the file holds 67 * 276 = 18492.
  huge[22] = '\x7F';  // 67 + 127 * 256 rows
  std::string no_pixels_at = whole;
  // Byte 10 is the lowest byte of the pixel start, which drops from 54 to 16.
  no_pixels_at[10] = '\x10';
  std::string zero_width = Bitmap(91, 67, 24);
  // Byte 18 is the lowest byte of the width; 91 fits in that one byte, so clearing it makes the
  // width 0.
  zero_width[18] = 0;
  // The cuts fall in different parts: 30 bytes end inside the 54 bytes of headers, and 200 end
  // within the first row, which runs to byte 330.
  const struct {
    const char* what;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"a thumbnail as saved", whole, true},
      {"a top-down bitmap", Bitmap(91, -67, 24), true},
      {"a 32-bit bitmap", Bitmap(160, 120, 32), true},
      {"a 1-bit bitmap with its odd row length", Bitmap(13, 5, 1), true},
      {"cut short by one byte", whole.substr(0, whole.size() - 1), false},
      {"cut short in the rows", whole.substr(0, 200), false},
      {"cut short in the header", whole.substr(0, 30), false},
      {"an empty file", "", false},
      {"a text", "picture of d00", false},
      {"a header promising more rows than the file holds", huge, false},
      {"pixels said to start inside the header", no_pixels_at, false},
      {"no width", zero_width, false},
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsWholeBitmap(c.bytes), c.whole) << c.what;
}

}  // namespace
}  // namespace marvane::tessmark
