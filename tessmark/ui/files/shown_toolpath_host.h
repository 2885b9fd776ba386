#pragma once
// The toolpath shown over the drawing, as the File menu and printing reach it. The backplot, a
// folder above this one, implements it: opening a toolpath file turns it into drawing elements, a
// new drawing clears the shown one, a running plot stops before a file is read, and a print draws
// the shown toolpath again over the drawing.

#include <string>

#include "tessmark/toolpath/backplot.h"

namespace marvane::tessmark::ui {

class ShownToolpathHost {
 public:
  virtual ~ShownToolpathHost() = default;

  virtual bool Running() const = 0;
  // Turns a toolpath file (".pst", ".cnk", ".lnk") into drawing elements.
  virtual PlotEnd Import(std::string path) = 0;
  // The shown toolpath again, to the end, from the records read last.
  virtual void Replot() = 0;
  // Clears the shown toolpath (the next view command draws the drawing alone).
  virtual void CloseShown() = 0;
};

}  // namespace marvane::tessmark::ui
