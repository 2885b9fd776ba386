#pragma once
// Saves the drawing as a drawing file: the header, one record per element, the store closed up
// over deleted elements, a backup of the file replaced, and the thumbnail. The file is
// Windows-1252; a character of a text or name that the code page lacks is written as "\U+" and
// four hex digits (one beyond U+FFFF as the forms of its two surrogate halves), so that it is not
// lost.

#include <string>

#include "tessmark/drawing/drawing_saver.h"
#include "tessmark/files/drawing_file_context.h"

namespace marvane::tessmark {

// Text numbers of the writer's messages.
struct WriterTextNumbers {
  static constexpr int kInformation = 519;
  static constexpr int kNoData = 639;
  static constexpr int kProcessingData = 784;
  static constexpr int kReplaceFile = 823;
  static constexpr int kSaveOf = 859;
  static constexpr int kCompleted = 1086;
};

class DrawingWriter : public DrawingSaver {
 public:
  explicit DrawingWriter(DrawingFileContext& context) : ctx_(context) {}

  // Writes the store to path (a ".pst" name is never written). The file on disk is replaced only
  // once the new content is complete; an older file that is replaced is kept as ".BAK" and an
  // older ".BAK" goes to the trash.
  void SaveDrawing(const std::string& path) override;

  // The whole file as it would be written now, without changing the store.
  std::string FormatDrawing();

 private:
  struct Planned {
    std::string Content;
    std::int32_t Records = 0;
  };
  Planned Plan(bool show_progress);
  void ReportError(const std::string& description, int number);

  DrawingFileContext& ctx_;
};

// The backup name of a drawing: its extension replaced by ".BAK" (added when it has none).
std::string BackupName(const std::string& path);

}  // namespace marvane::tessmark
