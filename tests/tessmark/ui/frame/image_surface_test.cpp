#include "tessmark/ui/frame/image_surface.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <string>
#include <vector>

#include "tests/tessmark/ui/frame/test_sequence.h"

namespace marvane::tessmark {
namespace {

constexpr ColourValue kGrey = MakeRgb(192, 192, 192);

int CountDifferent(const QImage& image, QRgb background) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xffffff) != (background & 0xffffff)) ++n;
  return n;
}

// A text as QPainter itself writes it in a font of the face, pixel height, escapement and style
// given.
void PaintText(QImage& image, const FontSpec& font, RasterMode mode, int x, int y, const char* text,
               QColor colour) {
  QFont qfont(QString::fromStdString(font.face));
  qfont.setPixelSize(-font.height);
  qfont.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
  qfont.setItalic(font.italic);
  qfont.setUnderline(font.underline);
  qfont.setStrikeOut(font.strike_out);
  qfont.setStyleStrategy(QFont::NoAntialias);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setCompositionMode(
      mode == RasterMode::kNotXorPen     ? QPainter::RasterOp_NotSourceXorDestination
      : mode == RasterMode::kMergePenNot ? QPainter::RasterOp_SourceOrNotDestination
                                         : QPainter::CompositionMode_SourceOver);
  painter.setPen(colour);
  painter.setFont(qfont);
  painter.translate(x, y);
  painter.rotate(-font.escapement / 10.0);
  painter.drawText(0, QFontMetrics(qfont).ascent(), QString::fromUtf8(text));
}

// The drawable width is the pixels across in horizontal units, to the nearest whole unit with
// halves away from zero, whatever unit was set before.
TEST(ImageSurfaceTest, TheInnerWidthCountsWholeHorizontalUnits) {
  struct Case {
    int pixels;
    double unit;
    int inner;
  };
  const Case cases[] = {{1920, 1.0, 1920}, {1920, 0.5, 3840}, {1920, 2.0, 960},  {1920, 1.5, 1280},
                        {1920, 0.3, 6400}, {1919, 2.0, 960},  {1919, 1.5, 1279}, {1919, 0.3, 6397},
                        {1919, 1.0, 1919}, {1, 4.0, 0},       {0, 1.0, 1},       {1, 1.0, 1}};
  ImageSurface surface(10, 10);
  for (const Case& c : cases) {
    surface.Resize(c.pixels, 20);
    surface.SetHorizontalUnit(c.unit);
    EXPECT_EQ(surface.InnerWidth(), c.inner) << c.pixels << " pixels, unit " << c.unit;
  }
}

TEST(ImageSurfaceTest, ALineDrawnTwiceWithTheNotXorPenLeavesTheBackground) {
  ImageSurface surface(200, 100);
  surface.SetBackground(kGrey);
  const QRgb grey = qRgb(192, 192, 192);
  surface.SetRasterMode(RasterMode::kNotXorPen);
  for (int width : {1, 3, 6}) {
    for (PenStyle style : {PenStyle::kSolid, PenStyle::kDotted}) {
      surface.SetPenWidth(width);
      surface.SetPenStyle(style);
      surface.Line(10, 10, 180, 77, MakeRgb(255, 0, 0));
      surface.Pixel(180, 77, MakeRgb(255, 0, 0));
      EXPECT_GT(CountDifferent(surface.Image(), grey), 0);
      surface.Line(10, 10, 180, 77, MakeRgb(255, 0, 0));
      surface.Pixel(180, 77, MakeRgb(255, 0, 0));
      EXPECT_EQ(CountDifferent(surface.Image(), grey), 0) << "width " << width;
    }
  }
}

TEST(ImageSurfaceTest, CopyPenDrawsTheColourAndALineLeavesOutItsLastPixel) {
  ImageSurface surface(50, 20);
  surface.SetBackground(kWhiteColour);
  surface.SetRasterMode(RasterMode::kCopyPen);
  surface.Line(5, 5, 15, 5, MakeRgb(0, 0, 255));
  const QImage& image = surface.Image();
  EXPECT_EQ(image.pixel(5, 5) & 0xffffff, qRgb(0, 0, 255) & 0xffffff);
  EXPECT_EQ(image.pixel(14, 5) & 0xffffff, qRgb(0, 0, 255) & 0xffffff);
  EXPECT_EQ(image.pixel(15, 5) & 0xffffff, qRgb(255, 255, 255) & 0xffffff);
  EXPECT_EQ(CountDifferent(image, qRgb(255, 255, 255)), 10);
}

TEST(ImageSurfaceTest, APixelIsARoundDotOfThePenWidthAndAllBlackModeDrawsBlack) {
  ImageSurface surface(40, 40);
  surface.SetBackground(kWhiteColour);
  surface.SetPenWidth(1);
  surface.Pixel(3, 3, MakeRgb(255, 0, 0));
  EXPECT_EQ(CountDifferent(surface.Image(), qRgb(255, 255, 255)), 1);
  surface.SetPenWidth(5);
  surface.Pixel(20, 20, MakeRgb(255, 0, 0));
  const int dot = CountDifferent(surface.Image(), qRgb(255, 255, 255)) - 1;
  EXPECT_GE(dot, 13);
  EXPECT_LE(dot, 25);
  surface.SetBackground(kWhiteColour);
  surface.SetPenWidth(1);
  surface.SetRasterMode(RasterMode::kBlack);
  surface.Line(0, 0, 10, 0, MakeRgb(255, 0, 0));
  EXPECT_EQ(surface.Image().pixel(4, 0) & 0xffffff, 0u);
}

TEST(ImageSurfaceTest, TextIsMeasuredAndWrittenInItsFont) {
  ImageSurface surface(300, 100);
  surface.SetBackground(kWhiteColour);
  FontSpec font;
  font.height = -20;
  surface.SetFont(font);
  const TextSize one = surface.MeasureText("R");
  const TextSize many = surface.MeasureText("RRRR");
  EXPECT_GE(one.height, 18);
  EXPECT_GT(many.width, 3 * one.width);
  surface.Text(10, 10, "Marvane", kBlackColour);
  EXPECT_GT(CountDifferent(surface.Image(), qRgb(255, 255, 255)), 20);
  font.height = -40;
  surface.SetFont(font);
  EXPECT_GT(surface.MeasureText("R").height, one.height);
}

// Texts are laid down from what they covered the first time; every later copy, wherever it lands
// and in whatever raster mode, must cover exactly the pixels QPainter itself would write.
TEST(ImageSurfaceTest, RepeatedTextsCoverThePixelsQPainterWrites) {
  struct Case {
    int height;
    int escapement;
    int x, y;
    const char* text;
    RasterMode mode;
  };
  const Case cases[] = {
      {-12, 0, 10, 10, "Part 42", RasterMode::kCopyPen},
      {-12, 0, 200, 60, "Part 42", RasterMode::kCopyPen},
      {-17, 300, 40, 80, "R12.5", RasterMode::kCopyPen},
      {-17, 300, 3, 90, "R12.5", RasterMode::kNotXorPen},
      {-23, -450, 150, 20, "Wq", RasterMode::kMergePenNot},
      {-23, 900, -5, 30, "edge", RasterMode::kCopyPen},
      {-9, 0, 290, 95, "off the corner", RasterMode::kNotXorPen},
  };
  const ColourValue red = MakeRgb(200, 30, 10);
  ImageSurface surface(320, 120);
  surface.SetBackground(kGrey);
  QImage expected(320, 120, QImage::Format_RGB32);
  expected.fill(QColor(192, 192, 192));
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      FontSpec font;
      font.height = c.height;
      font.escapement = c.escapement;
      surface.SetFont(font);
      surface.SetRasterMode(c.mode);
      surface.Text(c.x, c.y, c.text, red);
      PaintText(expected, font, c.mode, c.x, c.y, c.text, QColor(200, 30, 10));
    }
    EXPECT_EQ(surface.Image(), expected) << "pass " << pass;
  }
}

// Every text written, whatever its characters, length, face, style, height and turn, covers the
// pixels QPainter writes for it, also after texts of other sizes were written before it on the
// same surface, and when written again.
TEST(ImageSurfaceTest, TextsOfEveryKindCoverThePixelsQPainterWrites) {
  auto font = [](int height, int escapement, const char* face = "Arial", int weight = 400,
                 bool italic = false, bool underline = false, bool strike_out = false) {
    FontSpec f;
    f.face = face;
    f.height = height;
    f.escapement = escapement;
    f.weight = weight;
    f.italic = italic;
    f.underline = underline;
    f.strike_out = strike_out;
    return f;
  };
  const std::string long_text(300, 'W');
  struct Case {
    FontSpec font;
    int x, y;
    std::string text;
  };
  const Case cases[] = {
      {font(-60, 0), 5, 5, "Big W"},
      {font(-11, 0), 10, 10, "Part 42"},
      {font(-11, 0), 10, 10, ""},
      {font(-11, 0), 10, 10, "   "},
      {font(-13, 0), 10, 40, "\u00d812 H7 \u00b10.02 90\u00b0"},
      {font(-13, 900), 100, 150, "\u00d812 H7 \u00b10.02 90\u00b0"},
      {font(-16, 300), 30, 120, "Gr\u00f6\u00dfe \u00e5\u00e4\u00f6 \u00c5\u00c4\u00d6"},
      {font(-16, -450), 30, 20, "\u65e5\u672c \u0416\u0438\u0442\u044c \u03a9\u03bc"},
      {font(-20, 1800), 300, 120, "e\u0301 a\u0308 fi ffl"},
      {font(-20, 3599), 20, 60, "\u00b0\u00b1\u00d8\u2300\u00b5 R7.25"},
      {font(-9, 0), -40, 190, long_text},
      {font(-24, 0, "DejaVu Serif", 700, true, true, true), 15, 30, "Bold 12.5\u00b0"},
      {font(-24, 450, "DejaVu Sans Mono"), 60, 160, "M6\u00d71 depth"},
      {font(-24, 0, "DejaVu Sans Mono", 400, false, true), 60, 160, "M6\u00d71 depth"},
      {font(-24, 900, "Arial", 400, false, false, true), 60, 160, "M6\u00d71 depth"},
      {font(-5, 0), 200, 100, "tiny \u00b1"},
      {font(-1, 0), 200, 110, "one"},
      {font(-44, 1234), 150, 40, "Wq\u00b0"},
      {font(-11, 0), 340, 190, "off the corner"},
  };
  ImageSurface surface(360, 200, 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      surface.SetBackground(kGrey);
      surface.SetFont(c.font);
      surface.Text(c.x, c.y, c.text, kBlackColour);
      QImage expected(360, 200, QImage::Format_RGB32);
      expected.fill(QColor(192, 192, 192));
      PaintText(expected, c.font, RasterMode::kCopyPen, c.x, c.y, c.text.c_str(), Qt::black);
      EXPECT_EQ(surface.Image(), expected) << "pass " << pass << ": " << c.text.substr(0, 40)
                                           << " at " << c.font.height << ", " << c.font.escapement;
    }
  }
}

// A text wholly on the image is written from its pixels' places in the image; one across the
// image's edges, or a band's, run by run with each run cut to them. Texts written on a small image
// in one band and in three must show the pixels the same texts show, moved, in the middle of a
// large image, where every one of them lies wholly on it, also after the large image was made
// anew with rows of another length.
TEST(ImageSurfaceTest, TextsCutByTheImageEdgesShowWhatTheyShowWhollyOnIt) {
  constexpr int kWidth = 150, kHeight = 90, kShift = 200;
  const char* const texts[] = {" 12.3456 ", "R7.25", " A117.09\u00b0 ", "Wq", "Part 80"};
  const RasterMode modes[] = {RasterMode::kCopyPen, RasterMode::kNotXorPen,
                              RasterMode::kMergePenNot, RasterMode::kBlack};
  TestSequence random(2718);
  struct Call {
    FontSpec font;
    RasterMode mode;
    int x, y;
    const char* text;
    ColourValue colour;
  };
  std::vector<Call> calls;
  for (int n = 0; n < 400; ++n) {
    Call c;
    c.font.height = -random.Whole(8, 30);
    c.font.escapement = random.Chance(0.6) ? 0 : random.Pick(4) * 450 - 450;
    c.mode = modes[random.Pick(4)];
    c.x = random.Whole(-60, kWidth + 10);
    c.y = random.Whole(-50, kHeight + 10);
    c.text = texts[random.Pick(5)];
    c.colour = MakeRgb(random.Whole(0, 255), random.Whole(0, 255), random.Whole(0, 255));
    calls.push_back(c);
  }
  auto write = [&](ImageSurface& surface, int shift) {
    surface.SetBackground(kGrey);
    for (const Call& c : calls) {
      surface.SetFont(c.font);
      surface.SetRasterMode(c.mode);
      surface.Text(c.x + shift, c.y + shift, c.text, c.colour);
    }
  };
  ImageSurface large(kWidth + 2 * kShift - 37, kHeight + 2 * kShift, 0);
  write(large, kShift);
  large.Resize(kWidth + 2 * kShift, kHeight + 2 * kShift);
  write(large, kShift);
  const QImage whole = large.Image().copy(kShift, kShift, kWidth, kHeight);
  EXPECT_GT(CountDifferent(whole, qRgb(192, 192, 192)), kWidth * kHeight / 10);
  for (int bands : {0, 3}) {
    ImageSurface small(kWidth, kHeight, bands);
    write(small, 0);
    EXPECT_EQ(small.Image(), whole) << bands << " bands";
  }
}

// A band makes no mask of a text that misses its rows. Pictures drawn again write the same texts
// in the same order, moved: a text one band passed over may now lie in its rows, or across two,
// and one it wrote may now miss them. Every picture shows what the same texts show written at
// once.
TEST(ImageSurfaceTest, TextsMovedBetweenPicturesShowInEveryBandTheyReach) {
  constexpr int kWidth = 200, kHeight = 150;
  const char* const texts[] = {"12.345", "R7.25", "\u00d812 H7", "Wq", "A117.09\u00b0"};
  TestSequence random(3141);
  struct Call {
    FontSpec font;
    int x, y;
    const char* text;
  };
  std::vector<Call> calls;
  for (int n = 0; n < 60; ++n) {
    Call c;
    c.font.height = -random.Whole(8, 26);
    c.font.escapement = random.Chance(0.7) ? 0 : 900;
    c.x = random.Whole(-20, kWidth);
    c.y = random.Whole(-30, kHeight);
    c.text = texts[random.Pick(5)];
    calls.push_back(c);
  }
  ImageSurface banded(kWidth, kHeight, 3);
  for (const int shift : {0, 37, -61, 0, 90, -120, 5}) {
    ImageSurface at_once(kWidth, kHeight, 0);
    for (ImageSurface* surface : {&banded, &at_once}) {
      surface->SetBackground(kGrey);
      for (const Call& c : calls) {
        surface->SetFont(c.font);
        surface->Text(c.x, c.y + shift, c.text, kBlackColour);
      }
    }
    ASSERT_GT(CountDifferent(at_once.Image(), qRgb(192, 192, 192)), 0);
    EXPECT_EQ(banded.Image(), at_once.Image()) << "moved by " << shift;
  }
}

// Texts written in a font of their own, among texts in the surface's font, cover the pixels
// QPainter writes in each text's font, and leave the surface's font as it was, for what is
// written and for what is measured.
TEST(ImageSurfaceTest, TextsInAFontOfTheirOwnCoverThePixelsQPainterWrites) {
  TestSequence random(1618);
  struct Call {
    FontSpec font;
    bool own_font;
    int x, y;
  };
  std::vector<Call> calls;
  for (int n = 0; n < 300; ++n) {
    Call c;
    c.font.height = -random.Whole(8, 24);
    c.font.escapement = random.Chance(0.7) ? 0 : 900;
    c.own_font = random.Chance(0.6);
    c.x = random.Whole(-20, 160);
    c.y = random.Whole(-20, 100);
    calls.push_back(c);
  }
  FontSpec surface_font;
  surface_font.height = -11;
  ImageSurface measured(1, 1, 0);
  measured.SetFont(surface_font);
  const TextSize want = measured.MeasureText("Wq 7");
  for (int bands : {0, 3}) {
    ImageSurface surface(160, 100, bands);
    surface.SetBackground(kGrey);
    surface.SetFont(surface_font);
    QImage expected(160, 100, QImage::Format_RGB32);
    expected.fill(QColor(192, 192, 192));
    for (const Call& c : calls) {
      if (c.own_font) {
        surface.TextInFont(c.font, c.x, c.y, "Wq 7", kBlackColour);
        PaintText(expected, c.font, RasterMode::kCopyPen, c.x, c.y, "Wq 7", Qt::black);
      } else {
        surface.Text(c.x, c.y, "R12.5", kBlackColour);
        PaintText(expected, surface_font, RasterMode::kCopyPen, c.x, c.y, "R12.5", Qt::black);
      }
      ASSERT_EQ(surface.Font(), surface_font);
      const TextSize got = surface.MeasureText("Wq 7");
      ASSERT_EQ(got.width, want.width);
      ASSERT_EQ(got.height, want.height);
    }
    EXPECT_EQ(surface.Image(), expected) << bands << " bands";
  }
}

}  // namespace
}  // namespace marvane::tessmark
