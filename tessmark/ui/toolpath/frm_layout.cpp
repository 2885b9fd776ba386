/*
 * Lets the user choose an input toolpath, type steps, offsets, counts and an angle, and write the
 * copies to a second toolpath file. Showing the window or changing the input leads to PlotInput,
 * which measures the file into extents_ and then paints it into picture_ through view_. Process
 * hands the typed values and extents_ to BuildLayout, which calls back through PreviewCanvas to
 * draw and through a local host class for messages and the final question. Escape, Cancel and the
 * close box share abort_, which the engine can ask for through the canvas. Painting changes
 * picture_ only; ShowPreview brings it to the screen.
 */
#include "tessmark/ui/toolpath/frm_layout.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/helper_routines.h"
#include "platform/qt/qt_strings.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/ui/toolpath/plot_picture.h"

namespace marvane::tessmark::ui {

namespace fs = std::filesystem;

namespace {

// The label is fixed to this same size, so one picture pixel is one screen pixel and the pixmap is
// not scaled.
constexpr int kPreviewWidth = 360;
constexpr int kPreviewHeight = 260;
// Size of the picture SaveThumbnail stores beside the geometry files.
constexpr int kThumbWidth = 91;
constexpr int kThumbHeight = 67;
// The box shown before any input is plotted.
constexpr double kDefaultHalfWidth = 1000.0;
constexpr double kDefaultHalfHeight = 700.0;
// Indexes into boxes_ and labels_, which are used from 1 to 7; these two are named because
// eventFilter links them.
constexpr int kRotationBox = 7;
constexpr int kRepeatsBox = 6;

// Cuts at the last dot only, so "plate.a.pst" gives "plate.a". A name that starts with its only
// dot, such as ".pst", stays whole rather than becoming empty.
std::string TitleOf(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

QColor PlotColour() {
  return PaletteColour(1);
}

// A typed repetition count as a whole number; counts beyond any sheet are cut so that a slip of
// the finger cannot ask for billions of copies.
int Count(double value) {
  // Written as a negated comparison so that a NaN also gives 0, along with zero and negative
  // values. The cut comes before the rounding, so lround gets at most 9999: 12000 gives 9999, 2.5
  // gives 3 and 0.4 gives 0.
  constexpr double kLargest = 9999.0;
  if (!(value > 0.0)) return 0;
  return static_cast<int>(std::lround(std::min(value, kLargest)));
}

}  // namespace

// Draws the copies into the preview while the engine writes them, and carries Escape to it.
class frmLayout::PreviewCanvas : public LayoutCanvas {
 public:
  explicit PreviewCanvas(frmLayout& owner) : owner_(owner) {}
  void Fit(const LayoutBox& box) override { owner_.Fit(box.MinX, box.MaxX, box.MinY, box.MaxY); }
  void Axes() override { PaintAxes(owner_.picture_, owner_.view_); }
  // Each call wraps its one line in a plot of a single item, so that the copies are painted by the
  // same routine as the input file.
  void Line(double x1, double y1, double x2, double y2) override {
    ToolpathPlot plot;
    plot.Items.push_back({PlotItem::Kind::kLine, x1, y1, x2, y2});
    PaintPlot(owner_.picture_, owner_.view_, plot, PlotColour(), PlotColour());
  }
  void Arc(double xc, double yc, double angle1, double angle2, double radius) override {
    PaintArc(owner_.picture_, owner_.view_, xc, yc, angle1, angle2, radius, PlotColour());
  }
  // A point has no second end, so its own position fills both coordinate pairs of the item.
  void Point(double x, double y) override {
    ToolpathPlot plot;
    plot.Items.push_back({PlotItem::Kind::kPoint, x, y, x, y});
    PaintPlot(owner_.picture_, owner_.view_, plot, PlotColour(), PlotColour());
  }
  void ShowCounter(long count) override {
    owner_.output_count_->setText(" " + QString::number(count));
  }
  // Runs the waiting key and button events, which is how Escape or Cancel can set abort_ while the
  // engine is busy on this same thread.
  void YieldEvents() override { QApplication::processEvents(); }
  bool Aborted() override { return owner_.abort_; }

 private:
  frmLayout& owner_;
};

// Builds the widgets first, then loads the settings into them, then connects the buttons. The
// selection and the state are held by reference, so both must outlive the window.
frmLayout::frmLayout(ToolpathSelectionState& selection, LayoutWindowState& state, LayoutHooks links,
                     QWidget* parent)
    : QDialog(parent), selection_(selection), state_(state), links_(std::move(links)) {
  setObjectName("frmLayout");
  setModal(true);
  // Without a Text hook the built-in English caption is used, so the window also works with an
  // empty LayoutHooks.
  const auto text = [this](int number, const char* fallback) {
    return links_.Text ? links_.Text(number, fallback) : QString::fromUtf8(fallback);
  };
  setWindowTitle(text(245, "Auto Layout"));
  picture_ = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
  picture_.fill(Qt::white);

  auto* whole = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* names = new QGroupBox(text(555, "Layout Filenames"), this);
  names->setObjectName("Frame3D2");
  auto* names_layout = new QGridLayout(names);
  // Builds one file panel and returns its label and button, since the label must be kept as a
  // member and the button connected further down.
  const auto file_row = [&](int row, const char* panel, int caption, const char* fallback,
                            const char* label_name, const char* button_name) {
    auto* box = new QGroupBox(text(caption, fallback), names);
    box->setObjectName(panel);
    auto* layout = new QHBoxLayout(box);
    auto* label = new QLabel(box);
    label->setObjectName(label_name);
    label->setMinimumWidth(160);
    auto* button = new QPushButton(text(306, "Change"), box);
    button->setObjectName(button_name);
    layout->addWidget(label, 1);
    layout->addWidget(button);
    names_layout->addWidget(box, row, 0);
    return std::pair{label, button};
  };
  auto [out_label, out_button] =
      file_row(0, "Panel3D1", 21, " Add Layout to", "pnlOutFile", "cmdOutFile");
  auto [in_label, in_button] =
      file_row(1, "Panel3D2", 34, " File to Layout", "pnlInFile", "cmdInFIle");
  out_file_ = out_label;
  in_file_ = in_label;
  left->addWidget(names);
  preview_ = new QLabel(this);
  preview_->setObjectName("DrawWindow(4)");
  preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
  left->addWidget(preview_);
  whole->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* details = new QGroupBox(text(991, "Transformation Details"), this);
  details->setObjectName("Frame3D1");
  auto* details_layout = new QGridLayout(details);
  const struct {
    int number;
    const char* caption;
    const char* start;
  } fields[] = {{103, " X Incremental Length", "0"},
                {108, " Y Incremental Length", "0"},
                {104, " X Offset", "0"},
                {109, " Y Offset", "0"},
                {74, " Repetitions in X", "1"},
                {75, " Repetitions in Y", "1"},
                {76, " Rotation Angle", "0"}};
  // The arrays have eight slots and slot 0 stays null, so box numbers match the numbers in the
  // object names; the table counts from 0, hence i - 1.
  for (int i = 1; i <= 7; ++i) {
    labels_[i] = new QLabel(text(fields[i - 1].number, fields[i - 1].caption), details);
    labels_[i]->setObjectName(QString("pnlTool(%1)").arg(i));
    boxes_[i] = new QLineEdit(fields[i - 1].start, details);
    boxes_[i]->setObjectName(QString("txtTool(%1)").arg(i));
    // Lets eventFilter see the focus changes of each box.
    boxes_[i]->installEventFilter(this);
    details_layout->addWidget(labels_[i], i - 1, 0);
    details_layout->addWidget(boxes_[i], i - 1, 1);
  }
  right->addWidget(details);
  auto* info = new QGroupBox(text(519, "Information"), this);
  info->setObjectName("Frame3D3");
  auto* info_layout = new QGridLayout(info);
  const auto counter = [&](int row, int number, const char* caption, const char* name) {
    info_layout->addWidget(new QLabel(text(number, caption), info), row, 0);
    auto* value = new QLabel(" 0", info);
    value->setObjectName(name);
    info_layout->addWidget(value, row, 1);
    return value;
  };
  input_count_ = counter(0, 46, " Input File Operations", "Label1");
  output_count_ = counter(1, 67, " Output File Operations", "Label2");
  max_x_ = counter(2, 106, " XL", "lblMaxX");
  max_y_ = counter(3, 111, " YL", "lblMaxY");
  // The counter helper starts each value at " 0", but there is no size to show until an input has
  // been plotted.
  max_x_->clear();
  max_y_->clear();
  right->addWidget(info);
  // Takes out the mnemonic mark that the caption may carry.
  direction_ = new QCheckBox(text(155, "Horizontal").remove('&'), this);
  direction_->setObjectName("chkDirection");
  direction_->setChecked(true);
  right->addWidget(direction_);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton(text(660, "Ok"), this);
  ok_->setObjectName("cmdProcess");
  ok_->setDefault(true);
  cancel_ = new QPushButton(text(287, "Cancel"), this);
  cancel_->setObjectName("cmdCancel");
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  right->addLayout(buttons);
  right->addStretch(1);
  whole->addLayout(right);

  // Must come after the widgets are made, because it writes to direction_ and out_file_.
  LoadSettings();

  connect(out_button, &QPushButton::clicked, this, [this]() { ChangeOutput(); });
  connect(in_button, &QPushButton::clicked, this, [this]() { ChangeInput(); });
  connect(ok_, &QPushButton::clicked, this, [this]() { Process(); });
  // Hiding alone would not stop a layout that is being built, so the flag is set first.
  connect(cancel_, &QPushButton::clicked, this, [this]() {
    abort_ = true;
    hide();
  });
}

// Stores the direction here as well as in hideEvent: once this destructor has finished, a hide by
// the base class no longer reaches the override of this class.
frmLayout::~frmLayout() {
  if (links_.StoreDirection) links_.StoreDirection(direction_->isChecked() ? "1" : "0");
}

// Keeps the panel and the state that outlives the window in step.
void frmLayout::SetInputTitle(const std::string& title) {
  in_file_->setText(platform::ToQString(title));
  state_.InputTitle = title;
}

// A file picked with Change is used with its full path. Otherwise the title is taken as a ".pst"
// in the toolpath folder, so the title "PLATE" gives PLATE.pst there.
std::string frmLayout::InputPath() const {
  if (!input_path_.empty()) return input_path_;
  const std::string folder = links_.ToolpathFolder ? links_.ToolpathFolder() : std::string();
  return (fs::path(folder) / (in_file_->text().toStdString() + ".pst")).string();
}

// Must be called after painting; until then the label goes on showing the pixmap it was given
// before.
void frmLayout::ShowPreview() {
  preview_->setPixmap(QPixmap::fromImage(picture_));
}

// Changing the view also wipes the picture, because what was painted under the old scale would no
// longer line up with what follows.
void frmLayout::Fit(double min_x, double max_x, double min_y, double max_y) {
  view_ = FitLayoutView(min_x, max_x, min_y, max_y, kPreviewWidth, kPreviewHeight);
  picture_.fill(Qt::white);
}

// Besides drawing bare axes it empties extents_, so that a file that cannot be plotted does not
// leave the size of the one before it behind.
void frmLayout::FitDefault() {
  Fit(-kDefaultHalfWidth, kDefaultHalfWidth, -kDefaultHalfHeight, kDefaultHalfHeight);
  PaintAxes(picture_, view_);
  extents_ = PlotExtents{};
}

void frmLayout::LoadSettings() {
  if (links_.ReadDirection) {
    if (const std::optional<std::string> stored = links_.ReadDirection();
        stored && !stored->empty()) {
      // Only a stored "0" clears the box, and any other text ticks it. A missing or empty setting
      // leaves the box as it is, which is ticked for a new window.
      direction_->setChecked(platform::TrimSpaces(*stored) != "0");
    }
  }
  const std::string folder = links_.ToolpathFolder ? links_.ToolpathFolder() : std::string();
  // Each load starts again from this output, so a file picked with Change does not survive the
  // close box, though it does survive a plain hide.
  output_file_ = (fs::path(folder) / "Layout.pst").string();
  out_file_->setText(platform::ToQString(TitleOf(output_file_)));
}

// Prepares the window for each showing: settings only after the close box was used, then the plot
// of the input if there is one.
void frmLayout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (unloaded_) {
    unloaded_ = false;
    LoadSettings();
  }
  // Cancel, Escape or the close box may have left the flag set at the last showing.
  abort_ = false;
  // Ok stays off until PlotInput has plotted an input that has a size.
  ok_->setEnabled(false);
  if (in_file_->text().isEmpty()) {
    FitDefault();
    ShowPreview();
    return;
  }
  PlotInput();
}

void frmLayout::hideEvent(QHideEvent* event) {
  if (links_.StoreDirection) links_.StoreDirection(direction_->isChecked() ? "1" : "0");
  QDialog::hideEvent(event);
}

// Marks the window as unloaded, so that the next showing reads the settings again; Cancel only
// hides and leaves them.
void frmLayout::closeEvent(QCloseEvent* event) {
  abort_ = true;
  unloaded_ = true;
  QDialog::closeEvent(event);
}

// Escape is kept from QDialog, which would reject and hide the window. Here it only asks a running
// layout to stop, and the window stays up.
void frmLayout::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    abort_ = true;
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Selects the whole text of a box on entry, so typing replaces it, and renames the repeats box
// when the angle is left. The events are passed on, so the boxes still handle them.
bool frmLayout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* box = qobject_cast<QLineEdit*>(watched)) box->selectAll();
  }
  // With an angle other than zero the sixth box is captioned as rotational repeats, otherwise as
  // repetitions in Y. The caption follows when the focus leaves the angle box, not with each
  // keystroke.
  if (event->type() == QEvent::FocusOut && watched == boxes_[kRotationBox]) {
    labels_[kRepeatsBox]->setText(
        Value(kRotationBox) != 0.0
            ? QString(" Rotational Repeats")
            : (links_.Text ? links_.Text(75, " Repetitions in Y") : QString(" Repetitions in Y")));
  }
  return QDialog::eventFilter(watched, event);
}

// A text that PBRVAL reports with a state other than zero counts as 0, so a mistyped repetition
// count gives no copies and a mistyped offset gives none.
double frmLayout::Value(int box) const {
  std::int16_t state = 0;
  const double value = platform::PBRVAL(boxes_[box]->text().toStdString(), {}, state);
  return state == 0 ? value : 0.0;
}

// Reads and parses the file on each call. Mode 0 only measures it into extents_, while any other
// mode paints it with the view_ already set, so the caller must fit the view between the two.
bool frmLayout::PreviewToolpath(const std::string& path, int mode) {
  std::string bytes;
  std::error_code missing;
  // A missing file returns false without a message, unlike one that exists but cannot be read.
  if (!fs::exists(path, missing)) return false;
  if (const platform::FileError error = platform::ReadWholeFile(path, bytes)) {
    QMessageBox::critical(this, "System Error", platform::ToQString("Error: " + *error));
    return false;
  }
  const ToolpathPlot plot = PlotToolpathText(bytes, PlotRules::kLayout);
  if (!plot.Refusal.empty()) {
    QMessageBox::information(this, platform::ToQString("File [" + path + "]"),
                             platform::ToQString(plot.Refusal));
    return false;
  }
  if (mode == 0) {
    extents_ = plot.Extents;
  } else {
    PaintPlot(picture_, view_, plot, PlotColour(), PlotColour());
  }
  // Told in the measuring pass only; PlotInput runs both passes and the user would otherwise see
  // the message twice.
  if (plot.LimitReached && mode == 0) {
    QMessageBox::information(this, platform::ToQString(std::string(kLayoutLimitTitle)),
                             platform::ToQString(std::string(kPlotLimitText)));
  }
  // Shows half the record count, rounded: 8 records show 4, and 7 records give 3.5 and also show
  // 4.
  input_count_->setText(" " + QString::number(std::lround(plot.Records / 2.0)));
  QApplication::processEvents();
  return true;
}

// Plots the input in two passes, because the scale is not known before the whole file has been
// measured. On an early return Ok is left as the caller set it, and showEvent and ChangeInput
// switch it off first.
void frmLayout::PlotInput() {
  const std::string path = InputPath();
  FitDefault();
  if (!PreviewToolpath(path, 0) || extents_.Empty()) {
    ShowPreview();
    return;
  }
  // Fit wipes the picture, so the axes and the second pass must come after it.
  Fit(extents_.MinX, extents_.MaxX, extents_.MinY, extents_.MaxY);
  PaintAxes(picture_, view_);
  PreviewToolpath(path, 1);
  max_x_->setText(platform::ToQString(LayoutSizeText(extents_.MaxX - extents_.MinX)));
  max_y_->setText(platform::ToQString(LayoutSizeText(extents_.MaxY - extents_.MinY)));
  ShowPreview();
  ok_->setEnabled(true);
}

// The hook reports only that a file was chosen; the name itself is read from the shared selection.
void frmLayout::ChangeOutput() {
  if (!links_.ChooseOutput || !links_.ChooseOutput()) return;
  output_file_ = selection_.ToolpathFileName;
  out_file_->setText(platform::ToQString(TitleOf(output_file_)));
}

// Switches Ok off while the choice is open. The chosen path, extension and folder are remembered,
// so the next Change opens where this one ended.
void frmLayout::ChangeInput() {
  ok_->setEnabled(false);
  const std::string toolpath_folder =
      links_.ToolpathFolder ? links_.ToolpathFolder() : std::string();
  if (input_folder_.empty()) input_folder_ = toolpath_folder;
  const std::string chosen =
      links_.ChooseInput ? links_.ChooseInput(input_folder_, input_extension_) : std::string();
  if (chosen.empty()) {
    // Cancelled: the former input is still in place, so Ok comes back if a title is shown.
    ok_->setEnabled(!in_file_->text().isEmpty());
    return;
  }
  std::error_code missing;
  if (!fs::exists(chosen, missing)) {
    QMessageBox::critical(this, "System Error",
                          platform::ToQString("File [" + chosen + "] not found"));
    return;
  }
  // Set before PlotInput runs, since that asks InputPath for the file.
  input_path_ = chosen;
  // Compares the last four characters in lower case: "PLATE.LNK" gives ".lnk", while "plate.txt"
  // or a name shorter than four characters falls back to ".pst".
  const std::string ext = chosen.size() >= 4
                              ? platform::AsciiLowerCopy(chosen.substr(chosen.size() - 4))
                              : std::string();
  input_extension_ = (ext == ".pst" || ext == ".cnk" || ext == ".lnk") ? ext : ".pst";
  const fs::path parent = fs::path(chosen).parent_path();
  input_folder_ = parent.empty() ? toolpath_folder : parent.string();
  SetInputTitle(TitleOf(chosen));
  if (!state_.InputTitle.empty()) PlotInput();
  QApplication::processEvents();
}

// Checks the two files, gathers the values, runs the engine and then either takes over the output
// or draws the input again.
void frmLayout::Process() {
  const std::string input = in_file_->text().isEmpty() ? std::string() : InputPath();
  if (input.empty() || output_file_.empty()) {
    QMessageBox::warning(this, "Operation Error", "Toolpath Files Must be selected first");
    return;
  }
  // Compares resolved paths, so two spellings of one file are caught; the output need not exist
  // for this. The input has to differ because it is the source of each copy.
  if (fs::weakly_canonical(input) == fs::weakly_canonical(output_file_)) {
    QMessageBox::critical(this, "Operation Error", "Filenames Must be different");
    return;
  }
  // An Escape pressed while nothing was running leaves the flag set and would stop this run at
  // once.
  abort_ = false;
  LayoutValues values;
  values.StepX = Value(1);
  values.StepY = Value(2);
  values.OffsetX = Value(3);
  values.OffsetY = Value(4);
  values.CountX = Count(Value(5));
  values.CountY = Count(Value(6));
  values.Angle = Value(kRotationBox);
  values.Horizontal = direction_->isChecked();
  // The size measured by the last PlotInput; the file is not measured again here.
  const LayoutBox box{extents_.MinX, extents_.MaxX, extents_.MinY, extents_.MaxY};
  picture_.fill(Qt::white);

  class Shell : public LayoutHost {
   public:
    explicit Shell(frmLayout& owner) : owner_(owner) {}
    void ShowMessage(const std::string& text, const std::string& title) override {
      QMessageBox::information(&owner_, platform::ToQString(title), platform::ToQString(text));
    }
    // The copies have so far been painted into picture_ only, so they are put on the screen before
    // the user is asked about them. Without a hook the answer is no.
    bool AskAccept(const std::string& text, const std::string& title) override {
      owner_.ShowPreview();
      return owner_.links_.AskAccept ? owner_.links_.AskAccept(text, title) : false;
    }

   private:
    frmLayout& owner_;
  } shell(*this);
  PreviewCanvas canvas(*this);
  short append = selection_.AppendAtChoice;
  const LayoutRun run =
      BuildLayout(input, output_file_, values, box, state_.Memory, append, canvas, shell);
  // Written back whether or not the layout was accepted.
  selection_.AppendAtChoice = append;
  // The output becomes the selected toolpath, and the window stays open with the copies in view.
  if (run.Accepted) {
    selection_.ToolpathFileName = output_file_;
    SaveThumbnail(output_file_);
    ShowPreview();
    return;
  }
  // Not accepted: the copies are replaced by the plain input, and extents_ is measured afresh for
  // the next try.
  PlotInput();
}

// Parses the output again and draws it at thumbnail size under a wait cursor. A toolpath without
// extents is saved as a plain white picture.
void frmLayout::SaveThumbnail(const std::string& output) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::string bytes;
  platform::ReadWholeFile(output, bytes);
  const ToolpathPlot plot = PlotToolpathText(bytes, PlotRules::kLayout);
  QImage picture(kThumbWidth, kThumbHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  if (!plot.Extents.Empty()) {
    const PlotView view = FitLayoutView(plot.Extents.MinX, plot.Extents.MaxX, plot.Extents.MinY,
                                        plot.Extents.MaxY, kThumbWidth, kThumbHeight);
    PaintAxes(picture, view);
    PaintPlot(picture, view, plot, PlotColour(), PlotColour());
  }
  const std::string geometry = links_.GeometryFolder ? links_.GeometryFolder() : std::string();
  const fs::path folder = fs::path(geometry) / "tmb";
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  // "Layout.pst" becomes "LAYOUT.TMB". The format is named in the save call because Qt could not
  // tell it from this extension.
  std::string name = platform::AsciiUpperCopy(TitleOf(output)) + ".TMB";
  picture.save(platform::ToQString((folder / name).string()), "BMP");
  // Override cursors are stacked, so each one set needs one restore or the wait cursor would stay.
  QApplication::restoreOverrideCursor();
}

}  // namespace marvane::tessmark::ui
