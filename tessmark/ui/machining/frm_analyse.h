#pragma once
// The small floating backplot window `frmAnalyse`: above, the plot buttons (two toolbars whose
// buttons carry the tags 1 to 4, the "Plot to end" box and the draw-moves box), below, the
// read-out of the moves and of the final summary. It stays on top of the main window, gives the
// focus back to the drawing shortly after it takes it so that the drawing keys keep working, and
// copies its read-out to the clipboard on a double click. What its controls do is the owner's:
// the window only reports them.

#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace marvane::tessmark::ui {

class frmAnalyse : public QWidget {
 public:
  explicit frmAnalyse(QWidget* owner);

  QWidget* PlotPanel() const { return pnlPlot_; }
  QToolBar* Bar(int index) const { return index == 0 ? bar0_ : bar1_; }
  // The toolbar button of a tag (1 to 4).
  QAction* ToolbarButton(int tag) const;
  QToolButton* Accelerate() const { return chkAccelerate_; }
  QToolButton* DrawMove() const { return chkDrawMove_; }
  QPlainTextEdit* ReadOut() const { return pnlAnalyse_; }
  QTimer& FocusTimer() { return timer1_; }

  // The button area shown above the read-out, or hidden with the read-out at the top and the
  // window as high as the read-out.
  void ShowPlotArea(bool shown);
  void SetReadOut(const QString& text);
  // The read-out with the lines of an analysis: the box as wide as the widest line and as high
  // as the lines plus `height_margin_twips` (the frame allowance found at start-up), the window
  // around it, never narrower than the button area.
  void ShowFittedReadOut(const QString& text, const QFont& font, int height_margin_twips);
  // The read-out's tooltip, and the boxes' tooltips from the text table.
  void SetTexts(const QString& plot_to_end, const QString& simulate, const QString& copies);

  std::function<void(int tag)> OnToolbar;
  std::function<void()> OnAccelerate;
  std::function<void()> OnDrawMove;
  // The user closed the window.
  std::function<void()> OnClosed;
  // Timer1's tick: the drawing takes the focus back.
  std::function<void()> OnFocusBack;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CopyReadOut();
  QWidget* pnlPlot_ = nullptr;
  QToolBar* bar0_ = nullptr;
  QToolBar* bar1_ = nullptr;
  QToolButton* chkAccelerate_ = nullptr;
  QToolButton* chkDrawMove_ = nullptr;
  QPlainTextEdit* pnlAnalyse_ = nullptr;
  QTimer timer1_;
};

}  // namespace marvane::tessmark::ui
