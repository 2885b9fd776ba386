#pragma once
// The pixels of a window's drawing surface: a persistent QImage, written straight or painted with
// QPainter as each call comes. The raster modes of the drawing code map onto QPainter's raster
// operations on the image, so the not-xor pen takes a mark away when it is drawn twice. A picture
// drawn again takes the pixels of the arc runs it draws as the last one did from that one.
// A picture filling a large page or more (platform/large_pages.h) lies on large pages.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessmark/render/arc_chord_walk.h"
#include "tessmark/render/drawing_surface.h"
#include "tessmark/render/pass_order_memo.h"
#include "tessmark/render/render_queue_meeting.h"
#include "tessmark/ui/frame/chord_moves.h"
#include "tessmark/ui/frame/pen_stroke.h"
#include "tessmark/ui/frame/short_chord_steps.h"

namespace marvane::tessmark {

class ImageRaster : public DrawingSurface {
 public:
  ImageRaster(int width, int height);
  ~ImageRaster() override;

  // The texts whose masks are made are measured by `measure` (nullptr: by this raster), which
  // then selects their fonts. Another raster measuring the same texts on the same thread, as the
  // drawing code does before it writes most of them, has measured them already.
  void MeasureMasksWith(ImageRaster* measure) { mask_measure_ = measure; }
  // The width of a text in a font, selected for it.
  int WidthIn(const FontSpec& font, std::string_view text);

  // Pixels of the image as 0xffRRGGBB words: `height` rows from row `top` of the image, the
  // first of them at `bits`.
  struct Raster {
    quint32* bits;
    qsizetype stride;  // in pixels
    int width;
    int height;
    int top;
  };

  // A text as the pixels it covers, relative to its reference corner, drawn once by QPainter in
  // its font and escapement. Unsmoothed text shifted by whole pixels covers the same pixels, so a
  // drawing whose texts repeat, or that is redrawn, lays the same runs down again instead of
  // shaping and rasterising every text anew.
  struct TextRun {
    int dy;
    int dx_from;
    int dx_to;  // excluded
  };
  struct TextMask {
    std::vector<TextRun> runs;
    // The rows the runs lie in, and the columns from the first run's start to the last run's end
    // (excluded), relative to the reference corner.
    int low_dy = 0;
    int high_dy = -1;
    int low_dx = 0;
    int high_dx = 0;
    // The covered pixels as offsets in an image of the given stride from the reference corner,
    // made on the first write wholly on such an image: most texts are written that way, and most
    // runs of small text are a pixel or two long.
    mutable std::vector<qsizetype> offsets;
    mutable qsizetype offsets_stride = 0;
  };

  // A vertex of an arc run, its row counted from the raster's first.
  struct RunVertex {
    int x, y;
  };

  // Lines longer than a million pixels (only without the 16-bit limit) are left to QPainter,
  // which clips them itself; below that the step arithmetic stays well inside 64 bits.
  static constexpr int kLongestDirect = 1 << 20;
  // Dots up to this wide are written straight; wider ones are painted.
  static constexpr int kLargestDirectDot = 16;

  // A new picture of the given size in the background colour.
  void Resize(int width, int height);
  // The picture as drawn so far.
  const QImage& Image();

  // Drawing in horizontal bands, a raster per band, each played the same calls on a thread of its
  // own: this raster writes only rows top to bottom - 1, and calls it cannot keep to them are
  // drawn whole, by band 0 at the meeting while the other bands wait there. Band 0 is the raster
  // that owns the image; the others write into its pixels (DrawInto).
  void SetBand(int band, int top, int bottom, BandMeeting* meeting);
  // Writes into the pixels of the raster that owns the image, where they are now; called again
  // whenever they may have moved (a resize, or the first write after the image was handed out).
  // Neither raster may be drawing meanwhile.
  void DrawInto(ImageRaster& owner);

  SurfaceRows RowsReached() override;

  int InnerWidth() const override;
  int InnerHeight() const override { return image_.height(); }

  void SetPenWidth(int width) override { pen_width_ = width; }
  int PenWidth() const override { return pen_width_; }
  void SetPenStyle(PenStyle style) override { pen_style_ = style; }
  PenStyle GetPenStyle() const override { return pen_style_; }
  void SetRasterMode(RasterMode mode) override { raster_mode_ = mode; }
  RasterMode GetRasterMode() const override { return raster_mode_; }

  void SetBackground(ColourValue colour) override;
  ColourValue Background() const override { return background_; }
  ColourValue Foreground() const override { return kBlackColour; }
  void SetHorizontalUnit(double pixels_per_unit) override;

  void Line(int x1, int y1, int x2, int y2, ColourValue colour) override;
  void Lines(std::span<const SurfacePoint> points, ColourValue colour) override;
  void ArcChords(const ArcChordRun& run, ColourValue colour) override;
  void Pixel(int x, int y, ColourValue colour) override;
  void LineThroughEnd(int x1, int y1, int x2, int y2, ColourValue colour) override;
  void Circle(int cx, int cy, int radius, ColourValue colour) override;

  void SetFont(const FontSpec& font) override;
  const FontSpec& Font() const override { return font_spec_; }
  TextSize MeasureText(std::string_view text) const override;
  void Text(int x, int y, std::string_view text, ColourValue colour) override;

  void SetPointer(SurfacePointer pointer) override;
  void Refresh() override;

 private:
  QPainter& Painter();
  void EndPainting();
  // Pen and composition for one operation; set on the painter only when they change.
  void Prepare(QPainter& painter, ColourValue colour, bool pixel);
  static QColor ToQColor(ColourValue colour);
  // Solid one-pixel lines and single pixels, by far the most of a drawing, are written straight
  // into the image with the same raster operation: QPainter would go through its span machinery
  // pixel by pixel. Both write the same image at once, so the order of drawing is kept.
  bool DirectPixels() const { return pen_width_ <= 1 && horizontal_unit_ == 1.0; }
  // Lines and pixels other than thin ones wholly on the raster, kept out of the way of those,
  // which are by far the most and need no more than a few registers.
  [[gnu::noinline]] void LineBeyond(int x1, int y1, int x2, int y2, ColourValue colour);
  [[gnu::noinline]] void DotOrPaint(int x, int y, ColourValue colour);
  // A thin solid line wholly on the raster, and with with_end its last pixel, written straight;
  // false, with nothing written, for any other.
  template <bool with_end>
  bool ThinLineInside(int x1, int y1, int x2, int y2, ColourValue colour);
  // A solid one-pixel line written straight into the image.
  void ThinLine(const Raster& r, quint32 source, int x1, int y1, int x2, int y2);
  struct KeptRun;
  // The chords of a run whose every point lies on the raster, one-pixel pen, closing chord and
  // its end pixel too; `box` is the run's and `next` what NextKept gave for it.
  void ThinRunInside(const Raster& r, const ArcChordRun& run, quint32 source,
                     const ArcChordWalk::Box& box, const KeptRun* next);
  // The same for a thin run reaching beyond the raster by no more than kFarthestKeptBeyond, its
  // every point within the screen range: its kept pixels are followed, those off the raster left
  // out.
  void ThinRunAcross(const Raster& r, const ArcChordRun& run, ColourValue colour,
                     const ArcChordWalk::Box& box, const KeptRun* next);
  // Runs reaching farther beyond the raster (zoomed far in) are stepped chord by chord, which
  // passes over the chords off the raster's rows at once.
  static constexpr double kFarthestKeptBeyond = 256;
  // Makes the offsets of the moves those of the raster's stride.
  void MovesOn(const Raster& r) {
    if (move_stride_ != r.stride) MakeMoveOffsets(r.stride);
  }
  void MakeMoveOffsets(qsizetype stride);
  // The run kept at this picture's next place when it is this same run, else nullptr.
  const KeptRun* NextKept(const ArcChordRun& run) const;
  // The pixels of a run wholly on the raster within the screen range, as moves from its first
  // point: those worked out for the run drawn at the same place in the last picture when it is
  // the same run (`next`), as a window's redraw mostly draws the same runs in the same order, else
  // worked out and kept with its box; nullptr when there are too many to keep.
  const KeptRun* KeptMoves(const ArcChordRun& run, const ArcChordWalk::Box& box,
                           const KeptRun* next);
  // The chords of a run written straight, in any pen up to the largest direct dot, onto a raster
  // the run need not lie on.
  void RunChords(const Raster& r, const ArcChordRun& run, ColourValue colour);
  // The rows the raster covers, widened by as far as the pen writes beyond a line's points.
  SurfaceRows RowsWritten(const Raster& r) const;
  // Solid wide lines (tool-path strokes above all) as runs of the pixels the round pen covers.
  void WideLine(int x1, int y1, int x2, int y2, int width, ColourValue colour);
  static quint32 SourceOf(ColourValue colour) {
    return 0xff000000u | (static_cast<quint32>(RedOf(colour)) << 16) |
           (static_cast<quint32>(GreenOf(colour)) << 8) | static_cast<quint32>(BlueOf(colour));
  }
  // The pixels this raster writes: its band's rows, or every row while it draws a call whole.
  // Looked up once: asking QImage for its bits on every line would check for sharing each time.
  // Only Image() hands the image out, so only then can it become shared.
  Raster Target() {
    if (!raster_valid_) Lookup();
    return whole_ ? full_ : band_view_;
  }
  const Raster& Pixels() {
    if (!raster_valid_) Lookup();
    return full_;
  }
  void Lookup();
  void MakeBandView();
  void Invalidate() { raster_valid_ = false; }
  // Runs draw() for a call that writes beyond the band, at the meeting of the bands.
  template <typename Draw>
  void DrawWhole(Draw&& draw);

  // The box a text's mask is painted in, relative to its reference corner; no rows for none.
  struct MaskBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
  };
  bool Misses(const MaskBox& box, int x, int y);
  // The mask of a text written with its reference corner at (x, y); nullptr when the text is too
  // large to keep, and kNoPixels when it has none kept and its box misses the raster (another
  // band's rows, mostly): such a mask is not made.
  [[gnu::always_inline]] const TextMask* MaskOf(std::string_view text, int x, int y);
  struct WrittenMask;
  // The same for a text not found in `slot`, the place of the text in the last picture.
  [[gnu::noinline]] const TextMask* NewMaskOf(WrittenMask* slot, std::string_view text, int x,
                                              int y);
  // A mask that writes nothing.
  static const TextMask kNoPixels;
  // The same from the current font's masks, made when the font has none for the text; nullptr
  // with the box in `missed` when it is not made for missing the raster.
  std::shared_ptr<const TextMask> FontMaskOf(std::string_view text, int x, int y, MaskBox& missed);
  void DrawMask(const TextMask& mask, int x, int y, ColourValue colour);
  void PaintText(QPainter& painter, int x, int y, std::string_view text);

  QImage image_;
  std::unique_ptr<QPainter> painter_;
  int pen_width_ = 1;
  PenStyle pen_style_ = PenStyle::kSolid;
  RasterMode raster_mode_ = RasterMode::kCopyPen;
  ColourValue background_ = kWhiteColour;
  double horizontal_unit_ = 1.0;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  // A logical font as Qt font, with its metrics. Making one is slow, and the drawing code selects
  // the same few fonts over and over, so the last few are kept.
  struct MadeFont {
    FontSpec spec;
    QFont font;
    QFontMetrics metrics;
    // Widths and covered pixels of the texts written in the font, kept up to a bound. Looked up
    // by the text as it comes, every band for every text, without making a string of it.
    mutable std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths;
    mutable std::unordered_map<std::string, std::shared_ptr<const TextMask>, TextHash,
                               std::equal_to<>>
        masks;
  };
  const MadeFont& MakeFont(const FontSpec& spec) const;
  const MadeFont& CurrentFont() const;

  FontSpec font_spec_;
  ImageRaster* mask_measure_ = nullptr;
  // Pixels the masks are painted on, all 0 between masks, up to a box of this many.
  static constexpr qsizetype kMaskScratchArea = qsizetype{1} << 18;
  std::vector<quint32> mask_scratch_;
  mutable std::vector<std::unique_ptr<MadeFont>> fonts_;
  mutable const MadeFont* font_ = nullptr;
  // The masks of the texts written, in the order they were written, with the font and text of
  // each: a picture drawn again writes the same texts in the same order, and finds their masks
  // without selecting the font and searching its masks. A mask is shared with its font, which
  // may drop it first.
  struct WrittenMask {
    FontSpec font;
    std::string text;
    std::shared_ptr<const TextMask> mask;
    // Without a mask, the box of the text when it missed the raster.
    MaskBox missed;
  };
  PassOrderMemo<WrittenMask> written_masks_;
  void AskForLaterMasks() const;

  struct PenKey {
    ColourValue colour = 0;
    int width = 0;
    PenStyle style = PenStyle::kSolid;
    RasterMode mode = RasterMode::kCopyPen;
    bool pixel = false;
    bool operator==(const PenKey&) const = default;
  };
  bool pen_set_ = false;
  PenKey pen_key_;
  KeptStrokes kept_strokes_;
  bool raster_valid_ = false;
  Raster full_{};
  Raster band_view_{};

  int band_ = 0;
  int band_top_ = 0;
  int band_bottom_ = std::numeric_limits<int>::max();
  BandMeeting* meeting_ = nullptr;
  // The steps of short chords for the stride of the pixels last written.
  ShortChordSteps short_chords_;
  // The arc runs drawn wholly on the raster, with their pixels, in the order they came: the last
  // picture's up to where this one first drew another run, then this one's. kept_next_ is the
  // place of this picture's next run.
  struct KeptRun {
    ArcChordRun run;
    // The run's moves in kept_moves_, packed in triples, and how many pixels they write: the first
    // point's and one for each move but, without the closing end pixel, the last.
    std::size_t first;
    std::size_t pixels;
    // What ArcChordWalk::Bounds gives for the run: the same run has the same box.
    ArcChordWalk::Box box;
  };
  // Bounds on what is kept (some 26 MB at most): a full drawing's runs in a window.
  static constexpr std::size_t kMostKeptRuns = std::size_t{1} << 16;
  static constexpr std::size_t kMostKeptMoves = std::size_t{1} << 24;
  static constexpr std::size_t kRunsAhead = 3;
  std::vector<KeptRun> kept_runs_;
  ChordMoves kept_moves_;
  // The moves as offsets on the pixels last written.
  std::array<std::ptrdiff_t, ChordMoves::kCodes> move_offsets_{};
  ChordMoves::TripleOffsets move_triples_{};
  qsizetype move_stride_ = 0;
  std::size_t kept_next_ = 0;
  // Band 0 drawing a call whole.
  bool whole_ = false;
};

}  // namespace marvane::tessmark
