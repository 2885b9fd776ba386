#pragma once
// The state one load of the drawing reader keeps; shared by the reader's source files only.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tessmark/drawing/layer_table.h"
#include "tessmark/files/drawing_reader.h"

namespace marvane::tessmark {

// An error while a line is handled: the reading stops there.
class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DrawingReader::LoadState {
  LoadMode Mode;
  std::string Path;
  bool ShapeFile = false;
  DrawingFormat Format = DrawingFormat::kNone;
  std::array<double, 14> Values{};  // values 1..13
  // The line in hand without its blanks; kept from line to line so that reading a file allocates
  // for its longest line only.
  std::string Stripped;
  std::int16_t LoadGroup = 0;
  std::int32_t StartCount = 0;
  std::int32_t LineNumber = 0;
  std::int32_t ProgressMaximum = 0;
  bool ProgressShown = false;
  bool Refreshed = false;
  std::int16_t HighestHatchGroup = 0;

  // Chain blocks.
  bool InChainBlock = false;
  bool ChainStarted = false;
  int ChainSlot = 0;

  // Text modes.
  bool GlyphMode = false;
  bool TextMode = false;
  std::int16_t TextGroup = 0;
  double CursorX = 0;
  double CursorY = 0;
  double LineStartX = 0;
  double GlyphWidth = 0;  // of the glyph being read, in glyph units
  std::vector<Placement> Placements;

  // What a preview must leave as it was.
  bool SavedChanged = false;
  LayerTable SavedLayers;
  CurrentElement SavedCurrent;
  std::int16_t SavedZeroLengthSilent = 0;
};

}  // namespace marvane::tessmark
