#pragma once
// The drawing writer as the drawing database reaches it.

#include <string>

namespace marvane::tessmark {

class DrawingSaver {
 public:
  virtual ~DrawingSaver() = default;
  // Writes the drawing held in the element store (elements 11 up to the count, deleted ones left
  // out) as a drawing file at path.
  virtual void SaveDrawing(const std::string& path) = 0;
};

}  // namespace marvane::tessmark
