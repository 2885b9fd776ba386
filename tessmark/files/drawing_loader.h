#pragma once
// The drawing reader and the File menu's New as start-up and the shell reach them.
#include <string>

namespace marvane::tessmark {

class DrawingLoader {
 public:
  virtual ~DrawingLoader() = default;
  // File > New: an empty drawing named "New File.Geo".
  virtual void NewDrawing() = 0;
  // File > Import of a file named on the command line: read by its extension without asking.
  // The current drawing name becomes the path when the file gave a whole drawing, and stays the
  // new drawing's name otherwise.
  virtual void ImportDrawing(const std::string& path) = 0;
};

}  // namespace marvane::tessmark
