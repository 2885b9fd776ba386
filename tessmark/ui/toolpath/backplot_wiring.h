#pragma once
// Connects the backplot to the main window: a toolpath file (the one the backplot panel's Backplot
// button asks for) is plotted move by move with the view fitted to the drawing and the toolpath
// together; the drawing window's keys and clicks step it, Escape and closing the window stop it;
// the view commands re-plot the shown toolpath from the records already read. The plot runs on
// this thread and gives the message loop turns while it waits, so every request reaches it
// through the backplot state, and a request to plot while a plot runs is refused rather than
// nested.

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "tessmark/files/drawing_loader.h"
#include "tessmark/toolpath/backplot.h"
#include "tessmark/toolpath/backplot_draw.h"
#include "tessmark/ui/files/shown_toolpath_host.h"
#include "tessmark/ui/toolpath/tool_picture_frames.h"

namespace marvane::tessmark::ui {

class frmMain;

class BackplotWiring : public QObject, public ShownToolpathHost {
 public:
  // Registers the drawing window's stepping keys and the re-plot of the view commands.
  explicit BackplotWiring(frmMain& window);
  BackplotWiring(const BackplotWiring&) = delete;
  BackplotWiring& operator=(const BackplotWiring&) = delete;
  ~BackplotWiring() override;

  // Plots the file fresh, fitted into the view. Returns how the plot ended.
  PlotEnd Plot(std::string path);
  // Plots the records a machining dialog wrote, straight to their end in the view as it stands,
  // with no pauses and no summary, and leaves them shown. A dialog plots them before it asks
  // whether to accept them: the step by step course of Plot would wait there for keys from a user
  // who has no backplot panel to give them.
  PlotEnd PlotRecords(std::string path);
  // The shown toolpath again, to the end, from the records read last.
  void Replot() override;
  // Turns a toolpath file (".pst", ".cnk", ".lnk") into drawing elements: feed moves become
  // lines, arcs arcs, rapids points (or lines with "MakeRapidsLine"), each tool on its own layer.
  PlotEnd Import(std::string path) override;
  // Clears the shown toolpath (the next view command draws the drawing alone).
  void CloseShown() override;

  bool Running() const override { return plotter_.Running(); }
  const Backplotter& Plotter() const { return plotter_; }
  const std::string& ShownFile() const { return shown_file_; }
  // The summary of the last complete fresh plot, lines joined.
  const std::string& LastSummary() const { return last_summary_; }
  // The tool picture on the drawing window (hidden outside a plot).
  ToolPictureOverlay* Pictures() const { return pictures_; }

  // Seams: where the read-out goes (the prompt line by default), and the include flags of the
  // arrange window.
  std::function<void(const AnalysisLines&)> ShowReadOut;
  std::function<bool(int operation)> OperationExcluded;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class WindowHost;
  class ImportHost;
  // File Open and Import go through this: toolpath files are imported, everything else reaches
  // the drawing loader it replaced.
  class ToolpathLoader : public DrawingLoader {
   public:
    explicit ToolpathLoader(BackplotWiring& owner) : owner_(owner) {}
    void NewDrawing() override { owner_.previous_loader_->NewDrawing(); }
    void ImportDrawing(const std::string& path) override;

   private:
    BackplotWiring& owner_;
  };
  void ReadSettings();
  void Key(int request);
  frmMain& window_;
  QPointer<frmMain> alive_;
  BackplotDrawing drawing_;
  std::unique_ptr<WindowHost> host_;
  Backplotter plotter_;
  std::string shown_file_;
  std::string last_summary_;
  bool fitting_ = false;
  // Tool pictures are on for this plot ("AllowTools", plan or isometric view).
  bool pictures_on_ = false;
  double aspect_ = 1.0;
  QPointer<ToolPictureOverlay> pictures_;
  DrawingLoader* previous_loader_ = nullptr;
  ToolpathLoader loader_{*this};
  bool importing_ = false;
};

}  // namespace marvane::tessmark::ui
