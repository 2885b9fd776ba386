#pragma once
// frmCustomiseBar ("Customise Tool Bar"): the user chooses which buttons of a tool window's
// tool-type bar are shown and in what order. The list shows each button with its picture and
// tool tip, ticked when shown; Up and Down move the chosen button, Reset gives the standard bar.
// Ok keeps the arrangement in `Layout()`; Cancel leaves the bar as it was.

#include <QDialog>
#include <QIcon>
#include <QListWidget>
#include <QString>
#include <map>

#include "tessmark/machining/tool_bar_layout.h"

namespace marvane::tessmark::ui {

struct BarButtonLook {
  QIcon Picture;
  QString Tip;
};

class frmCustomiseBar : public QDialog {
 public:
  frmCustomiseBar(ToolBarLayout layout, std::map<int, BarButtonLook> looks, QWidget* parent);

  // The arrangement as the list shows it.
  ToolBarLayout Layout() const;
  QListWidget* List() const { return list_; }

 private:
  void Fill(const ToolBarLayout& layout);
  void Move(int step);

  std::map<int, BarButtonLook> looks_;
  QListWidget* list_ = nullptr;
};

}  // namespace marvane::tessmark::ui
