#pragma once
// The small picture of every saved drawing: the drawing fitted into the hidden thumbnail view, on
// black, every element in its own colour, saved as a bitmap beside the drawing; and the making of
// a missing one from a drawing that is not loaded.

#include <filesystem>
#include <optional>
#include <string>

#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/drawing_reader.h"
#include "tessmark/render/render_engine.h"

namespace marvane::tessmark {

// The hidden thumbnail view's picture, 1365 x 1005 twips at 15 twips to the pixel: the size of
// every thumbnail saved, and of the places the file windows show them in.
inline constexpr int kThumbnailWidth = 91;
inline constexpr int kThumbnailHeight = 67;

// The hidden thumbnail view's picture as a file.
class ThumbnailPicture {
 public:
  virtual ~ThumbnailPicture() = default;
  // Saves the picture as a Windows bitmap; an error text when that failed.
  virtual std::optional<std::string> SaveBitmap(const std::filesystem::path& path) = 0;
};

// The extents of elements first..last on visible layers, in view coordinates.
DrawingExtents ElementExtents(DrawingDatabase& db, const ViewState& view, std::int32_t first,
                              std::int32_t last);

// The view fitted to the box: 95 % of the width and height, the scale kept within 1e-4 and 95400
// pixels per unit, the box centred. False when the unbounded scale lay outside those limits.
bool FitViewToBox(ViewState& view, int view_index, const DrawingExtents& box, int width,
                  int height);

class ThumbnailMaker {
 public:
  ThumbnailMaker(DrawingFileContext& context, RenderEngine& render, ThumbnailPicture& picture)
      : ctx_(context), render_(render), picture_(picture) {}

  // Draws the drawing into the thumbnail view and saves it under the drawing's thumbnail name
  // (or under path itself when it names a ".tmb" or ".mvi" file).
  void SaveThumbnail(const std::string& path);
  // Makes the thumbnail of a drawing that is not loaded: it is read after the current elements in
  // preview mode, drawn alone and dropped again. The current drawing, its layers, view, fonts and
  // changed flag stay as they were.
  void MakeThumbnail(const std::string& drawing_path, const std::string& thumbnail_path);

 private:
  void Draw(const std::optional<DrawingExtents>& extents);
  void SaveFitted(const std::string& path, const std::optional<DrawingExtents>& extents);

  DrawingFileContext& ctx_;
  RenderEngine& render_;
  ThumbnailPicture& picture_;
};

}  // namespace marvane::tessmark
