#pragma once
// Reads a drawing file into the element store after the elements already there: the current form
// and two older ones, chain blocks that become chain temp files again, and the two text modes of
// machining text ("FONT:<font>\<text>" laid out from glyph drawings, and ".DOC" text files).
// A drawing file is read as Windows-1252, with "\U+" and four hex digits read as that character
// (two such forms of a surrogate pair as the one character they make).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/files/drawing_file_context.h"

namespace marvane::tessmark {

// Text numbers of the reader's messages.
struct ReaderTextNumbers {
  static constexpr int kBadFilename = 255;
  static constexpr int kChainNotFound = 295;
  static constexpr int kError = 437;
  static constexpr int kFileOpen = 464;  // "File ["
  static constexpr int kLoadedFile = 583;
  static constexpr int kReadingFile = 805;
  static constexpr int kNotFound = 1094;  // "] not found"
};

// The form of the file read: none until a view line is met; "WINDOW##" current, "WINDOW#" and
// another character old, "WINDOW" without "#" oldest.
enum class DrawingFormat { kNone, kCurrent, kOld, kOldest };

struct LoadMode {
  // A preview (thumbnails): nothing is drawn, the current drawing's layers, view, fonts, registry
  // values, counters and changed flag stay as they were, chain blocks are plain elements, and the
  // text modes are off.
  bool Preview = false;
  // No status texts.
  bool Quiet = false;
};

struct LoadResult {
  DrawingFormat Format = DrawingFormat::kNone;
  std::int32_t ElementsAdded = 0;
  // False when the reading stopped before the end of the file, or the file ends inside its last
  // record (it was cut short); the line and reason say where and why. Elements read before that
  // line stay in the store.
  bool Complete = true;
  std::int32_t StoppedAtLine = 0;
  std::string StopReason;
  // Escape stopped the reading (no message: the user asked for it).
  bool Aborted = false;
  // Elements left out because a value lies beyond what the store holds, and the line of the first;
  // the other elements are read.
  std::int32_t BeyondLimit = 0;
  std::int32_t FirstBeyondLimitLine = 0;
  // The visibility of layers 0..9 the file's layer line gives, when it has one.
  std::optional<std::array<bool, 10>> LayerVisibility;
};

// The machining-text command's inputs.
struct GlyphTextSettings {
  // The insertion point; (0, 0) for a text bent around an arc.
  double X = 0;
  double Y = 0;
  double Height = 10;
  double Spacing = 2;
  // 0 straight, 1 over the top of the arc, -1 under its bottom.
  int Bend = 0;
  double ArcCentreX = 0;
  double ArcCentreY = 0;
  double ArcRadius = 0;
  // The glyph elements become one group in a chain slot of their own.
  bool Group = true;
};

// Glyph file names of characters that cannot stand in a file name.
std::string GlyphName(std::string_view character);

class DrawingReader {
 public:
  explicit DrawingReader(DrawingFileContext& context) : ctx_(context) {}

  // A preview while the store's preview base is set; otherwise a normal load. The text modes take
  // their inputs from Glyphs.
  void LoadDrawing(const std::string& path);
  LoadResult Load(const std::string& path, LoadMode mode);
  // Reads a drawing held in memory, as the file name would be read (the name only decides the
  // layer colours of "SHAPE.MVN").
  LoadResult ReadBytes(std::string_view bytes, const std::string& name, LoadMode mode);

  GlyphTextSettings Glyphs;
  // The form of the last file read; only the current form is kept after the load.
  DrawingFormat LastFormat() const { return last_format_; }

 private:
  struct LoadState;
  struct Placement {
    std::int32_t First = 0;
    std::int32_t Last = 0;
    double Width = 0;
    double CursorX = 0;
    double CursorY = 0;
  };

  void Prepare(LoadState& st);
  void Finish(LoadState& st, LoadResult& result);
  bool ReadFile(LoadState& st, const std::string& path, LoadResult& result);
  void ReadLines(LoadState& st, std::string_view bytes, LoadResult& result);
  void HandleLine(LoadState& st, std::string_view raw, LoadResult& result);
  void ReadValues(LoadState& st, std::string_view line, std::size_t keyword_length);
  void ReadElementRecord(LoadState& st, std::string_view keyword, std::string_view raw,
                         LoadResult& result);
  void StoreElement(LoadState& st, LoadResult& result);
  void WriteToChain(LoadState& st, const ChainRecordValues& arc_values);
  void ReadViewLine(LoadState& st, std::string_view line, LoadResult& result);
  void ReadFontLine(LoadState& st, std::string_view raw);
  void ReadLayerLine(LoadState& st, std::string_view raw, LoadResult& result);
  void FinishLayerSteps(LoadState& st);
  void ReportStop(LoadState& st, const std::string& name, LoadResult& result);
  void ReportBeyondLimit(LoadState& st, const std::string& name, const LoadResult& result);

  // Machining text.
  void LoadGlyphText(LoadState& st, const std::string& path, LoadResult& result);
  void LoadDocumentText(LoadState& st, const std::string& path, LoadResult& result);
  bool SetUpText(LoadState& st);
  void LayOutLine(LoadState& st, std::string_view text, const std::string& font_folder,
                  LoadResult& result);
  void BendText(LoadState& st);
  void TurnElements(std::int32_t first, std::int32_t last, double degrees, double pivot_x,
                    double pivot_y, double to_x, double to_y);

  DrawingFileContext& ctx_;
  DrawingFormat last_format_ = DrawingFormat::kNone;
};

}  // namespace marvane::tessmark
