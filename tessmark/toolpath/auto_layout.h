#pragma once
// Auto Layout: repeats the machining of a toolpath file over a serpentine grid of copies or as
// copies turned step by step about the drawing origin. The input is taken in blocks, an operation
// with the following operations that keep its tool and settings (compared field by field), and
// every copy of a block is written before the next block starts, so each tool works through all
// copies before the next tool change. Blocks are marked with records 62 (block), 61 (a further
// copy) and 60 (its end).
//
// Every move of the input is laid out, those before a block's first rapid too; records that carry
// no position (stops, depth steps, index angles) are copied as they stand. The thread-milling
// circle records (31 and its end, 30) are not copied: a copy carries the circle's moves alone.
// Inputs the layout cannot repeat faithfully (rotary moves, repeated-point markers, an earlier
// layout) are refused with a message naming the record, and so is an operation without its end
// record (a file cut short), whose copies would end without the operation's values.
//
// The engine draws through LayoutCanvas and asks through LayoutHost, so it runs in tests without
// windows. The output replaces or extends its file only after the answer Yes, and only whole.

#include <filesystem>
#include <string>
#include <string_view>

#include "tessmark/toolpath/toolpath_acceptance.h"

namespace marvane::tessmark {

inline constexpr int kLayoutLineLimit = 16000;
// The layout is built in memory before it is offered: repetitions that would write more lines
// than this are refused rather than exhausting memory (a thousand times the input's limit).
inline constexpr double kLayoutOutputLineLimit = 1000.0 * kLayoutLineLimit;
inline constexpr std::string_view kLayoutLimitText = "Maximum number of elements exceeded";
inline constexpr std::string_view kLayoutLimitTitle = "Marvane V5";
inline constexpr std::string_view kLayoutErrorTitle = "Layout Error";
inline constexpr std::string_view kMachiningContinuedTitle = "Machining Continued";
inline constexpr std::string_view kMachiningStartTitle = "Machining Start";

struct LayoutValues {
  double StepX = 0.0;
  double StepY = 0.0;
  double OffsetX = 0.0;
  double OffsetY = 0.0;
  int CountX = 1;  // 0: the count of the run before
  int CountY = 1;
  double Angle = 0.0;      // degrees added per copy
  bool Horizontal = true;  // rows first
};

struct LayoutBox {
  double MinX = 0.0;
  double MaxX = 0.0;
  double MinY = 0.0;
  double MaxY = 0.0;
};

// The counts of the last run, which a count of 0 takes again.
struct LayoutMemory {
  int CountX = 0;
  int CountY = 0;
};

class LayoutCanvas {
 public:
  virtual ~LayoutCanvas() = default;
  virtual void Fit(const LayoutBox& box) { (void)box; }
  virtual void Axes() {}
  virtual void Line(double x1, double y1, double x2, double y2) {
    (void)x1, (void)y1, (void)x2, (void)y2;
  }
  // An arc about (xc, yc) from angle1 to angle2 (degrees); a negative radius runs clockwise.
  virtual void Arc(double xc, double yc, double angle1, double angle2, double radius) {
    (void)xc, (void)yc, (void)angle1, (void)angle2, (void)radius;
  }
  virtual void Point(double x, double y) { (void)x, (void)y; }
  virtual void ShowCounter(long count) { (void)count; }
  virtual void YieldEvents() {}
  // The user asked to stop (Escape or Cancel).
  virtual bool Aborted() { return false; }
};

// The records of a layout, or why there are none.
struct LayoutBuild {
  std::string Text;   // CR LF records
  std::string Error;  // empty: Text holds the layout (empty for an empty input)
  std::string ErrorTitle;
  bool Aborted = false;
  long LinesRead = 0;
  int Copies = 0;  // copies per block
};

// Lays out the input's bytes; box is the input's extents from the preview.
LayoutBuild BuildLayoutRecords(std::string_view input, const LayoutValues& values,
                               const LayoutBox& box, LayoutMemory& memory, LayoutCanvas& canvas);

class LayoutHost {
 public:
  virtual ~LayoutHost() = default;
  virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
  virtual bool AskAccept(const std::string& text, const std::string& title) = 0;
};

struct LayoutRun {
  bool Accepted = false;  // the output was written
  std::string Error;
};

// The whole run: reads the input, builds the layout, asks "Accept Toolpath" and on Yes writes the
// output (appended to when append is set, else replaced). append becomes 1 after an accepted run.
LayoutRun BuildLayout(const std::filesystem::path& input, const std::filesystem::path& output,
                      const LayoutValues& values, const LayoutBox& box, LayoutMemory& memory,
                      short& append, LayoutCanvas& canvas, LayoutHost& shell);

}  // namespace marvane::tessmark
