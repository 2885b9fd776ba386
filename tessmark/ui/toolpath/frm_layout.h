#pragma once
// frmLayout, the Auto Layout window: the file to lay out and the file that receives the layout,
// the layout values, a preview of the input with its overall size, and the Ok button that runs
// the layout engine and draws the copies into the preview as they are written. What the window
// needs of the rest of the program (the toolpath selection, file dialogs, settings) comes through
// LayoutHooks.

#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

#include "tessmark/toolpath/arrange_plot.h"
#include "tessmark/toolpath/auto_layout.h"
#include "tessmark/toolpath/toolpath_file_selection.h"

namespace marvane::tessmark::ui {

// What outlives the window between loads.
struct LayoutWindowState {
  std::string InputTitle;  // the title last shown in the input panel
  LayoutMemory Memory;
};

struct LayoutHooks {
  std::function<std::string()> ToolpathFolder;  // native, without a closing separator
  std::function<std::string()> GeometryFolder;
  // Output "Change": New Tool Path for the layout's output; true when a file was chosen (it is
  // then the selection's ToolpathFileName).
  std::function<bool()> ChooseOutput;
  // Input "Change": an existing file, from the folder, of the extension (".pst" first); empty
  // when cancelled.
  std::function<std::string(const std::string& folder, const std::string& extension)> ChooseInput;
  // "Accept Toolpath" in the message window.
  std::function<bool(const std::string& text, const std::string& title)> AskAccept;
  std::function<std::optional<std::string>()> ReadDirection;
  std::function<void(const std::string& value)> StoreDirection;
  std::function<QString(int number, const char* fallback)> Text;
};

class frmLayout : public QDialog {
 public:
  frmLayout(ToolpathSelectionState& selection, LayoutWindowState& state, LayoutHooks links,
            QWidget* parent = nullptr);
  ~frmLayout() override;

  // The input panel's title, as the function bar fills it before the window opens.
  void SetInputTitle(const std::string& title);
  const std::string& OutputFile() const { return output_file_; }
  const QImage& Preview() const { return picture_; }
  const PlotExtents& Extents() const { return extents_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PreviewCanvas;
  std::string InputPath() const;
  void FitDefault();
  // What every load of the window sets: the stored direction and "Layout.pst" in the toolpath
  // folder as the output.
  void LoadSettings();
  void Fit(double min_x, double max_x, double min_y, double max_y);
  // False when the file was refused.
  bool PreviewToolpath(const std::string& path, int mode);
  void PlotInput();
  void ChangeOutput();
  void ChangeInput();
  void Process();
  void SaveThumbnail(const std::string& output);
  void ShowPreview();
  double Value(int box) const;

  ToolpathSelectionState& selection_;
  LayoutWindowState& state_;
  LayoutHooks links_;
  std::string output_file_;
  std::string input_path_;
  std::string input_extension_ = ".pst";
  std::string input_folder_;
  QImage picture_;
  PlotView view_;
  PlotExtents extents_;
  bool abort_ = false;
  // The close box unloads the window: its next showing is a new load.
  bool unloaded_ = false;

  QLabel* out_file_ = nullptr;
  QLabel* in_file_ = nullptr;
  QLabel* preview_ = nullptr;
  QLabel* labels_[8] = {};
  QLineEdit* boxes_[8] = {};
  QLabel* input_count_ = nullptr;
  QLabel* output_count_ = nullptr;
  QLabel* max_x_ = nullptr;
  QLabel* max_y_ = nullptr;
  QCheckBox* direction_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace marvane::tessmark::ui
