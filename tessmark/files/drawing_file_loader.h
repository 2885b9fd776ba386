#pragma once
// The drawing reader as start-up reaches it: a new empty drawing, and the drawing named on the
// command line read without a file dialog.

#include <functional>
#include <string>

#include "tessmark/files/drawing_loader.h"
#include "tessmark/files/drawing_reader.h"

namespace marvane::tessmark {

class DrawingFileLoader : public DrawingLoader {
 public:
  explicit DrawingFileLoader(DrawingFileContext& context) : ctx_(context), reader_(context) {}

  // An empty drawing named "New File.Geo"; the chains go with the old drawing.
  void NewDrawing() override;
  // Reads a drawing file (".mvn", ".Geo", ".chn" and any other name) as an import: elements keep
  // the colour and layer the file gives them. DXF and IGES files go to ImportOther when set.
  void ImportDrawing(const std::string& path) override;
  // Adds a drawing file's elements to the drawing in memory as an import (elements keep the
  // colour and layer the file gives them). The drawing keeps its name, and a file with nothing to
  // add is no fault: a shape or pocket outline may be empty by choice.
  const LoadResult& AddDrawing(const std::string& path);

  // The importer of DXF and IGES files.
  std::function<void(const std::string& path)> ImportOther;
  // Clears the chain slots and deletes the chain temp files (File > New).
  std::function<void()> ClearChains;

  DrawingReader& Reader() { return reader_; }
  const LoadResult& LastResult() const { return last_; }

 private:
  DrawingFileContext& ctx_;
  DrawingReader reader_;
  LoadResult last_;
};

}  // namespace marvane::tessmark
