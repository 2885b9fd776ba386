/*
 * Shows the operations of a toolpath file as rows that can be edited, reordered, deleted, left out
 * or added to, and writes the result back on OK. ChooseFile clears the old rows and calls
 * LoadFile, which splits the file into part files, plots each one and has BuildPictures draw the
 * rows. The vectors rows_, plots_, thumbnails_ and views_ are matched by index, so a change to one
 * must be made to the others. rows_ belongs to the caller and is changed in place. choosing_
 * blocks a second load while one runs, and hiding the window ends the loop that RunModal waits in.
 */
#include "tessmark/ui/toolpath/frm_scroll.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/file_io.h"
#include "platform/qt/qt_strings.h"
#include "platform/text_helpers.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/toolpath/plot_picture.h"

namespace marvane::tessmark::ui {

namespace fs = std::filesystem;

namespace {

// Picture sizes in pixels: a row thumbnail and the preview of the whole file.
constexpr int kScrollThumbWidth = 91;
constexpr int kScrollThumbHeight = 67;
constexpr int kScrollPreviewWidth = 185;
constexpr int kScrollPreviewHeight = 137;
constexpr int kToolPictureSize = 41;

// Edit boxes by index: what each edits.
enum Box {
  // These numbers index boxes_ and appear in the object names; the order on the screen comes from
  // the table in the constructor.
  kTool = 0,
  kHomeX = 1,
  kHomeY = 2,
  kComment = 3,
  kSpindle = 4,
  kFeed = 5,
  kHomeZ = 6,
  kZFeed = 7
};

// Fifteen significant digits hide binary rounding noise, so 0.1 shows as "0.1", and the 'g' format
// drops trailing zeros, so 12.50 shows as "12.5".
QString NumberText(double value) {
  return QString::number(value, 'g', 15);
}

// Drops an ending only if it is a dot and three characters: "plate.pst" gives "plate", while
// "plate.h" stays whole.
std::string FileTitleOf(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  if (name.size() >= 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
  return name;
}

// The fill is needed because a new QImage holds undefined pixels.
QImage BlankPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::black);
  return picture;
}

// The tool-type picture: a simple cutter outline whose tip shows the type number.
QPixmap ToolPicture(int type) {
  // A type below 1 gives a plain white square.
  QImage picture(kToolPictureSize, kToolPictureSize, QImage::Format_RGB32);
  picture.fill(Qt::white);
  if (type >= 1) {
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(160, 160, 160));
    painter.drawRect(14, 2, 12, 26);
    painter.drawText(QRect(0, 28, kToolPictureSize, 12), Qt::AlignCenter, QString::number(type));
  }
  return QPixmap::fromImage(picture);
}

}  // namespace

// Builds the row list, the edit panel and the file panel, connects them and fills the file list.
// No toolpath is loaded here; that waits for showEvent or a choice by the user. The rows are held
// by reference and must outlive the window.
frmScroll::frmScroll(std::vector<OperationRow>& rows, ArrangeHooks links, QWidget* parent)
    : QDialog(parent), rows_(rows), links_(std::move(links)) {
  setObjectName("frmScroll");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  const auto text = [this](int number, const char* fallback) {
    return links_.Text ? links_.Text(number, fallback) : QString::fromUtf8(fallback);
  };
  setWindowTitle(text(616, "Modify/Arrange Toolpath"));

  auto* whole = new QHBoxLayout(this);
  area_ = new QScrollArea(this);
  area_->setObjectName("Picture1");
  area_->setWidgetResizable(true);
  area_->setFixedWidth(170);
  area_->verticalScrollBar()->setObjectName("VScroll1");
  row_holder_ = new QWidget(area_);
  row_layout_ = new QVBoxLayout(row_holder_);
  row_layout_->setSpacing(10);
  // The stretch stays last and keeps the rows packed at the top; BuildPictures inserts each row in
  // front of it.
  row_layout_->addStretch(1);
  area_->setWidget(row_holder_);
  whole->addWidget(area_);

  edit_panel_ = new QGroupBox(this);
  edit_panel_->setObjectName("pnlToolMod");
  auto* edit = new QVBoxLayout(edit_panel_);
  auto* arrows = new QHBoxLayout;
  up_ = new QPushButton(QString::fromUtf8("\u2191"), edit_panel_);
  up_->setObjectName("cmdUp");
  up_->setToolTip(text(623, "Move Operation Up"));
  down_ = new QPushButton(QString::fromUtf8("\u2193"), edit_panel_);
  down_->setObjectName("cmdDown");
  down_->setToolTip(text(622, "Move Operation Down"));
  trash_ = new QPushButton(QString::fromUtf8("\u2715"), edit_panel_);
  trash_->setObjectName("cmdTrash");
  trash_->setToolTip(text(373, "Delete Selected Operation"));
  for (QPushButton* b : {up_, down_, trash_}) arrows->addWidget(b);
  edit->addLayout(arrows);
  const struct {
    int box;
    QString label;
  } order[] = {{kComment, text(70, " Program Comment")},
               {kTool, text(85, " Tool Number")},
               {kHomeX, text(42, " Home X")},
               {kHomeY, text(43, " Home Y")},
               {kHomeZ, text(44, " Home Z")},
               {kSpindle, text(80, "Spindle") + " "},
               {kFeed, text(32, " Feedrate")},
               {kZFeed, text(1074, "Z Feed") + " "}};
  // Creates each box in screen order but stores it under its own index, so boxes_[kTool] is the
  // tool box although it comes second.
  for (const auto& entry : order) {
    auto* label = new QLabel(entry.label, edit_panel_);
    label->setObjectName(QString("lblTool(%1)").arg(entry.box));
    auto* box = new QLineEdit(edit_panel_);
    box->setObjectName(QString("txtTool(%1)").arg(entry.box));
    boxes_[entry.box] = box;
    edit->addWidget(label);
    edit->addWidget(box);
    // Copied so that the connection keeps the number after the loop has ended.
    const int index = entry.box;
    // Fires on Enter or when the box loses the focus, not on setText, so filling the boxes in
    // SelectRow does not write back into the row.
    connect(box, &QLineEdit::editingFinished, this, [this, index]() { EditFinished(index); });
  }
  coolant_ = new QCheckBox(text(336, "Coolant"), edit_panel_);
  coolant_->setObjectName("chkCool");
  edit->addWidget(coolant_);
  edit->addStretch(1);
  // There is nothing to edit until a row is selected.
  edit_panel_->setEnabled(false);
  whole->addWidget(edit_panel_);

  auto* right = new QVBoxLayout;
  auto* frame = new QGroupBox(text(467, "Filename"), this);
  frame->setObjectName("SSFrame1");
  auto* frame_layout = new QGridLayout(frame);
  files_ = new QComboBox(frame);
  files_->setObjectName("cboFiles");
  select_ = new QPushButton("...", frame);
  select_->setObjectName("cmdSelect");
  progress_ = new QProgressBar(frame);
  progress_->setObjectName("ProgressBar");
  progress_->setTextVisible(false);
  preview_ = new QLabel(frame);
  preview_->setObjectName("DrawWindow");
  preview_->setFixedSize(kScrollPreviewWidth, kScrollPreviewHeight);
  preview_->setPixmap(QPixmap::fromImage(BlankPicture(kScrollPreviewWidth, kScrollPreviewHeight)));
  refresh_ = new QPushButton(text(0, "Refresh List"), frame);
  refresh_->setObjectName("cmdRefresh");
  add_ = new QPushButton(text(0, "Add Toolpath"), frame);
  add_->setObjectName("cmdAdd");
  add_->setEnabled(false);
  frame_layout->addWidget(files_, 0, 0);
  frame_layout->addWidget(select_, 0, 1);
  frame_layout->addWidget(progress_, 1, 0, 1, 2);
  frame_layout->addWidget(preview_, 2, 0, 1, 2);
  frame_layout->addWidget(refresh_, 3, 0);
  frame_layout->addWidget(add_, 3, 1);
  right->addWidget(frame);
  auto* number_row = new QHBoxLayout;
  auto* number_label = new QLabel(text(793, "Program No.") + " ", this);
  number_label->setObjectName("lblProgNo");
  program_ = new QLineEdit("123", this);
  program_->setObjectName("txtProgNo");
  number_row->addWidget(number_label);
  number_row->addWidget(program_);
  right->addLayout(number_row);
  auto* buttons = new QHBoxLayout;
  grid_editor_ = new QPushButton("#", this);
  grid_editor_->setObjectName("cmdOldTolpath");
  grid_editor_->setToolTip("Grid Style Editor");
  grid_editor_->setEnabled(false);
  ok_ = new QPushButton(text(660, "OK"), this);
  ok_->setObjectName("cmdOk");
  ok_->setToolTip("Ok");
  ok_->setDefault(true);
  ok_->setEnabled(false);
  close_ = new QPushButton(text(287, "Cancel"), this);
  close_->setObjectName("cmdClose");
  close_->setToolTip("Cancel");
  buttons->addWidget(grid_editor_);
  buttons->addWidget(ok_);
  buttons->addWidget(close_);
  right->addLayout(buttons);
  right->addStretch(1);
  whole->addLayout(right);

  connect(up_, &QPushButton::clicked, this, [this]() { MoveSelected(-1); });
  connect(down_, &QPushButton::clicked, this, [this]() { MoveSelected(1); });
  connect(trash_, &QPushButton::clicked, this, [this]() { DeleteSelected(); });
  // Coolant is stored as -1 for on and 0 for off. The clicked signal comes from the user only, so
  // setChecked in SelectRow does not change the row.
  connect(coolant_, &QCheckBox::clicked, this, [this](bool on) {
    if (selected_ >= 0 && selected_ < RowCount()) rows_[selected_].Coolant = on ? -1 : 0;
  });
  // Sent only when the user picks an entry, so filling the list or setting its index from code
  // loads nothing.
  connect(files_, &QComboBox::textActivated, this,
          [this](const QString& name) { ChooseFile(name); });
  connect(refresh_, &QPushButton::clicked, this, [this]() { FillList(); });
  connect(select_, &QPushButton::clicked, this, [this]() { ChooseFolder(); });
  connect(add_, &QPushButton::clicked, this, [this]() { AddToolpath(); });
  connect(grid_editor_, &QPushButton::clicked, this, [this]() { StartGridEditor(); });
  connect(ok_, &QPushButton::clicked, this, [this]() { Accept(); });
  connect(close_, &QPushButton::clicked, this, [this]() { Cancel(); });
  EnableButtons();
  // Comes last because it writes to the widgets made above.
  FillList();
}

frmScroll::~frmScroll() = default;

// Keeps the title up to the first " - " and puts the new tail after it, so captions replace one
// another instead of growing.
QString frmScroll::Caption(const std::string& tail) const {
  return windowTitle().section(" - ", 0, 0) + " - " + platform::ToQString(tail);
}

// The full name is needed: inside the class the plain name would find this method and call it
// again.
void frmScroll::KillPaths() {
  if (links_.TempFolder) marvane::tessmark::KillPaths(links_.TempFolder());
}

// Reads the names of the ".pst" files of the toolpath folder into the list, sorted without regard
// to case, and selects the former name again if it is still there.
void frmScroll::FillList() {
  const QString kept = files_->currentText();
  const bool was_choosing = choosing_;
  choosing_ = true;
  files_->clear();
  // Remembered so that showEvent can tell whether the folder has changed since the list was read.
  list_folder_ = links_.ToolpathFolder ? links_.ToolpathFolder() : std::string();
  QStringList names;
  std::error_code error;
  // Uses the error code forms, so a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (fs::directory_iterator it(list_folder_, error), end; !error && it != end;
       it.increment(error)) {
    const fs::path& file = it->path();
    if (!it->is_regular_file() || platform::AsciiLowerCopy(file.extension().string()) != ".pst")
      continue;
    names << platform::ToQString(file.stem().string());
  }
  names.sort(Qt::CaseInsensitive);
  files_->addItems(names);
  // findText gives -1 for a name that is gone, which leaves nothing selected.
  files_->setCurrentIndex(files_->findText(kept));
  if (files_->currentIndex() < 0) files_->setEditText(kept);
  // Puts back the value found on entry rather than false, so a caller that is itself choosing
  // stays guarded.
  choosing_ = was_choosing;
}

// Can be queued twice for one load, from LoadFile and from showEvent. Clearing the flag makes the
// second call do nothing, and while the window is hidden the flag is kept for the next showing.
void frmScroll::LeaveForEditor() {
  if (!leave_for_editor_ || !isVisible()) return;
  leave_for_editor_ = false;
  hide();
}

void frmScroll::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (leave_for_editor_) {
    QMetaObject::invokeMethod(this, [this]() { LeaveForEditor(); }, Qt::QueuedConnection);
  }
  // However it was left, the window opens at the size its rows and panels need.
  FitToContent(*this);
  // Follows FitToContent, so a stored place is applied on top of the fitted size.
  if (links_.RestorePlace) links_.RestorePlace(*this);
  const std::string folder = links_.ToolpathFolder ? links_.ToolpathFolder() : std::string();
  if (folder != list_folder_) FillList();
  const std::string current = links_.ToolpathFileName ? links_.ToolpathFileName() : std::string();
  if (!current.empty()) {
    const QString name = platform::ToQString(FileTitleOf(current));
    int index = files_->findText(name);
    // The current file may not be in the list, so its name is added to have something to select.
    if (index < 0) {
      files_->addItem(name);
      index = files_->findText(name);
    }
    files_->setCurrentIndex(index);
    // Setting the index from code sends no textActivated, so the load is started here.
    ChooseFile(name);
  }
}

void frmScroll::hideEvent(QHideEvent* event) {
  if (links_.StorePlace) links_.StorePlace(*this);
  // A window closed before it could leave must not leave at its next showing.
  leave_for_editor_ = false;
  // Whatever hides the window, be it OK, Cancel, the grid editor or the way to the other editor,
  // ends the wait in RunModal here.
  if (modal_loop_ != nullptr) modal_loop_->quit();
  QDialog::hideEvent(event);
}

// Shows the window and waits in its own event loop until hideEvent ends it.
void frmScroll::RunModal() {
  setAttribute(Qt::WA_ShowModal, true);
  // Starts as rejected, so a window that is merely hidden, as by StartGridEditor, does not report
  // an earlier acceptance.
  setResult(0);
  show();
  // Loading inside show() processes events and may already have hidden the window. hideEvent then
  // found no loop to quit, and one started now would have nothing to end it.
  if (!isVisible()) return;
  QEventLoop loop;
  modal_loop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
  // The loop lives on this stack frame, so the pointer must not outlast it; a later hide would use
  // a dead object.
  modal_loop_ = nullptr;
}

// The close box does the same clean-up as the Cancel button.
void frmScroll::closeEvent(QCloseEvent* event) {
  Cancel();
  event->accept();
}

// QDialog calls this for Escape, so that key also clears the rows and the part files.
void frmScroll::reject() {
  Cancel();
}

// Empties the four matched vectors together, along with the selection and the edit boxes. rows_ is
// the caller's list, so the caller's operations go as well.
void frmScroll::ClearRows(bool keep_includes) {
  // Deleted at once: a row of the next file takes the same names.
  for (RowView& view : views_) delete view.Panel;
  views_.clear();
  if (!keep_includes) {
    for (OperationRow& row : rows_) row.Include = 0;
  }
  rows_.clear();
  plots_.clear();
  thumbnails_.clear();
  // Set before EnableButtons, which works out the arrow and trash buttons from it.
  selected_ = -1;
  for (QLineEdit* box : boxes_) box->clear();
  coolant_->setChecked(false);
  edit_panel_->setEnabled(false);
  EnableButtons();
}

void frmScroll::ChooseFile(const QString& name) {
  // LoadFile and BuildPictures process events or show messages, so the user could pick another
  // file halfway through; that second call is refused here.
  if (choosing_) return;
  choosing_ = true;
  area_->verticalScrollBar()->setValue(0);
  ok_->setEnabled(false);
  const std::string current = links_.ToolpathFileName ? links_.ToolpathFileName() : std::string();
  // Choosing the file that is already current reloads it, and the include flags set by the user
  // are carried over to the new rows.
  const bool same_file = !current.empty() && platform::ToQString(FileTitleOf(current)) == name;
  std::vector<std::int16_t> includes;
  if (same_file) {
    for (const OperationRow& row : rows_) includes.push_back(row.Include);
  }
  ClearRows(same_file);
  if (name.isEmpty()) {
    choosing_ = false;
    return;
  }
  // The part files of the previous toolpath are cleared before LoadFile writes new ones, and the
  // numbering starts again at 1.
  KillPaths();
  last_part_ = 0;
  const std::string folder = links_.ToolpathFolder ? links_.ToolpathFolder() : std::string();
  const std::string path = (fs::path(folder) / (name.toStdString() + ".pst")).string();
  if (links_.SetToolpathFileName) links_.SetToolpathFileName(path);
  setWindowTitle(Caption(path));
  // LoadFile fills in the program number only if this box is empty, so the old one has to go
  // first.
  program_->clear();
  // Reset here and not in LoadFile, because an added toolpath must widen the existing box.
  extents_ = PlotExtents{};
  LoadFile(path);
  // The flags go back by position. Both lengths are checked because the reloaded file may hold
  // fewer or more operations than before.
  for (std::size_t i = 0; i < includes.size() && i < rows_.size(); ++i) {
    rows_[i].Include = includes[i];
    ShowRow(static_cast<int>(i));
  }
  ok_->setEnabled(true);
  choosing_ = false;
}

// Appends the operations of a file to rows_, for a fresh choice as well as for an added toolpath.
// Callers set choosing_ around it.
void frmScroll::LoadFile(const fs::path& path) {
  const fs::path temp = links_.TempFolder ? links_.TempFolder() : fs::path();
  // Rows from here on are new and have no plot yet; the ones before keep theirs.
  const std::size_t first_new = rows_.size();
  // Numbering goes on after the last part in use: with last_part_ at 12 the added file starts at
  // 13.
  const ArrangeLoadResult loaded = LoadToolpathFile(path, temp, last_part_ + 1, rows_);
  switch (loaded.Status) {
    case ArrangeLoadStatus::kTooMany:
      if (links_.StartEditor) links_.StartEditor(path.string());
      // Queued, and again at the next showing: the load may run before the window is shown or
      // before its modal loop starts, and a window hidden then would leave that loop running
      // with nothing on the screen.
      leave_for_editor_ = true;
      QMetaObject::invokeMethod(this, [this]() { LeaveForEditor(); }, Qt::QueuedConnection);
      return;
    case ArrangeLoadStatus::kNotFound:
      files_->setEditText({});
      return;
    case ArrangeLoadStatus::kFailed:
      QMessageBox::critical(this, "Error", platform::ToQString(loaded.Error));
      return;
    case ArrangeLoadStatus::kEmpty:
      return;
    case ArrangeLoadStatus::kLoaded:
      break;
  }
  if (loaded.LastPart > 0) last_part_ = loaded.LastPart;
  // The first file that brings a program number sets it; an added file does not replace it, nor a
  // number the user typed.
  if (program_->text().isEmpty() && loaded.ProgramNumber) {
    program_->setText(NumberText(*loaded.ProgramNumber));
  }
  if (loaded.LastTool) last_tool_ = loaded.LastTool;
  // Each new row's part is plotted; a refusal stops the load with its message.
  for (std::size_t i = first_new; i < rows_.size(); ++i) {
    std::string bytes;
    platform::ReadWholeFile(rows_[i].PartPath, bytes);
    ToolpathPlot plot = PlotToolpathText(bytes, PlotRules::kThumbnail);
    if (!plot.Refusal.empty()) {
      QMessageBox::information(this,
                               platform::ToQString("File [" + rows_[i].PartPath.string() + "]"),
                               platform::ToQString(plot.Refusal));
      // Drops the refused row and all after it, which keeps rows_ as long as plots_. If the third
      // of five new rows is refused, the first two stay.
      rows_.resize(i);
      break;
    }
    if (plot.LimitReached) {
      QMessageBox::information(this, QString(), platform::ToQString(std::string(kPlotLimitText)));
    }
    if (!plot.Extents.Empty()) {
      // Both corners widen one box shared by all rows, so the pictures have a common scale.
      // Deleting a row later does not shrink it.
      extents_.Widen(plot.Extents.MinX, plot.Extents.MinY);
      extents_.Widen(plot.Extents.MaxX, plot.Extents.MaxY);
    }
    plots_.push_back(std::move(plot));
    // Measured over all rows, old ones included: with 10 rows present and 10 added, the first new
    // one shows 100 * 11 / 20 = 55.
    progress_->setValue(static_cast<int>(100 * (i + 1) / rows_.size()));
  }
  progress_->setValue(0);
  // Runs after a refusal too, so the rows that were kept get their panels.
  BuildPictures();
  add_->setEnabled(true);
  grid_editor_->setEnabled(true);
}

// Redraws all thumbnails, since an added file may have widened the common box, but creates panels
// only for rows that have none yet.
void frmScroll::BuildPictures() {
  thumbnails_.clear();
  // With nothing drawn a small fixed box is used, so the zoom has a size to work with.
  const PlotExtents box = extents_.Empty() ? PlotExtents{0, 1, 0, 1} : extents_;
  const PlotView fitted = PlotZoom(box.MaxX, box.MinX, box.MaxY, box.MinY, kScrollThumbWidth - 4,
                                   kScrollThumbHeight - 4);
  for (const ToolpathPlot& plot : plots_) {
    QImage picture = BlankPicture(kScrollThumbWidth, kScrollThumbHeight);
    PlotView inset = fitted;
    // Together with the 4 pixels taken off each side length, this leaves a margin of 2 pixels all
    // round.
    inset.OriginX += 2;
    inset.OriginY += 2;
    PaintAxes(picture, inset);
    PaintPlot(picture, inset, plot, PaletteColour(11), PaletteColour(12));
    thumbnails_.push_back(std::move(picture));
  }
  while (views_.size() < rows_.size()) {
    // The panel belongs to this position in the list, not to one operation; ShowRow fills it with
    // whatever operation stands there.
    const int r = static_cast<int>(views_.size());
    RowView view;
    view.Panel = new QGroupBox(row_holder_);
    view.Panel->setObjectName(QString("pnlComment(%1)").arg(r));
    auto* layout = new QHBoxLayout(view.Panel);
    view.Thumbnail = new QLabel(view.Panel);
    view.Thumbnail->setObjectName(QString("picBMP(%1)").arg(r));
    view.Thumbnail->setFixedSize(kScrollThumbWidth, kScrollThumbHeight);
    // A label takes no focus by default; with this a click gives it the focus, which eventFilter
    // sees.
    view.Thumbnail->setFocusPolicy(Qt::ClickFocus);
    view.Thumbnail->installEventFilter(this);
    auto* side = new QVBoxLayout;
    view.Tool = new QLabel(view.Panel);
    view.Tool->setObjectName(QString("imgTool(%1)").arg(r));
    view.Tool->setFixedSize(kToolPictureSize, kToolPictureSize);
    view.Tool->installEventFilter(this);
    view.Include = new QCheckBox(view.Panel);
    view.Include->setObjectName(QString("chkInclude(%1)").arg(r));
    side->addWidget(view.Tool);
    side->addWidget(view.Include);
    layout->addWidget(view.Thumbnail);
    layout->addLayout(side);
    view.Panel->installEventFilter(this);
    connect(view.Include, &QCheckBox::clicked, this, [this, r](bool on) {
      // A ticked box is stored as 0 and a cleared one as -1. The row is looked up by position at
      // the time of the click, so it stays right after a move or delete.
      if (r < RowCount()) rows_[r].Include = on ? 0 : -1;
    });
    row_layout_->insertWidget(r, view.Panel);
    views_.push_back(view);
    // Lets each panel appear as it is made, so a long list does not leave the window frozen.
    QApplication::processEvents();
  }
  for (int r = 0; r < RowCount(); ++r) ShowRow(r);
  PaintPreview();
}

// Refills one panel from its row, thumbnail and selection state. Positions without a row or a
// panel are ignored, so callers may pass an index that has just gone.
void frmScroll::ShowRow(int r) {
  if (r < 0 || r >= RowCount() || r >= static_cast<int>(views_.size())) return;
  const OperationRow& row = rows_[r];
  RowView& view = views_[r];
  view.Panel->setTitle(QString::number(row.PartNumber) + " - " + platform::ToQString(row.Comment));
  view.Panel->setProperty("tag", r + 1);
  if (r < static_cast<int>(thumbnails_.size())) {
    view.Thumbnail->setPixmap(QPixmap::fromImage(thumbnails_[r]));
  }
  view.Tool->setPixmap(ToolPicture(row.ToolType));
  view.Include->setChecked(row.Include == 0);
  // Compares with selected_, so that must be up to date before this is called; an empty style
  // sheet takes the highlight off again.
  view.Panel->setStyleSheet(r == selected_ ? "QGroupBox { background: palette(highlight); "
                                             "color: palette(highlighted-text); }"
                                           : QString());
  view.Panel->show();
}

// Draws all parts into one picture, the selected one in its own pair of colours. It is painted
// anew at each selection change, because the colours depend on it.
void frmScroll::PaintPreview() {
  QImage picture = BlankPicture(kScrollPreviewWidth, kScrollPreviewHeight);
  if (!extents_.Empty()) {
    PlotView view = PlotZoom(extents_.MaxX, extents_.MinX, extents_.MaxY, extents_.MinY,
                             kScrollPreviewWidth - 4, kScrollPreviewHeight - 4);
    view.OriginX += 2;
    view.OriginY += 2;
    PaintAxes(picture, view);
    for (int r = 0; r < RowCount() && r < static_cast<int>(plots_.size()); ++r) {
      const bool lit = r == selected_;
      PaintPlot(picture, view, plots_[r], PaletteColour(lit ? 14 : 11),
                PaletteColour(lit ? 15 : 12));
    }
  }
  preview_->setPixmap(QPixmap::fromImage(picture));
}

// Up needs a row above and down a row below: with three rows and the first selected, only down and
// delete are on.
void frmScroll::EnableButtons() {
  const bool any = selected_ >= 0 && selected_ < RowCount();
  up_->setEnabled(any && selected_ > 0);
  down_->setEnabled(any && selected_ < RowCount() - 1);
  trash_->setEnabled(any);
}

// Selects a row when its panel, thumbnail or tool picture is clicked or gets the focus. The event
// is passed on afterwards.
bool frmScroll::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
    for (int r = 0; r < static_cast<int>(views_.size()) && r < RowCount(); ++r) {
      const RowView& view = views_[r];
      if (watched == view.Thumbnail || watched == view.Tool || watched == view.Panel) {
        // One click can bring both a press and a focus event; the second finds the row already
        // selected, and the edit boxes are not filled again.
        if (r != selected_) SelectRow(r);
        break;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Moves the highlight, fills the edit boxes from the row and brings its panel into view. An index
// outside the rows, such as -1, clears the selection instead.
void frmScroll::SelectRow(int r) {
  const int previous = selected_;
  // Changed before the previous row is redrawn, or that row would keep its highlight.
  selected_ = r;
  if (previous >= 0) ShowRow(previous);
  if (r < 0 || r >= RowCount()) {
    selected_ = -1;
    edit_panel_->setEnabled(false);
    EnableButtons();
    PaintPreview();
    return;
  }
  const OperationRow& row = rows_[r];
  boxes_[kTool]->setText(NumberText(row.ToolNumber));
  boxes_[kHomeX]->setText(NumberText(row.HomeX));
  boxes_[kHomeY]->setText(NumberText(row.HomeY));
  boxes_[kHomeZ]->setText(NumberText(row.HomeZ));
  boxes_[kComment]->setText(platform::ToQString(row.Comment));
  boxes_[kSpindle]->setText(NumberText(row.Spindle));
  boxes_[kFeed]->setText(NumberText(row.Feed));
  boxes_[kZFeed]->setText(NumberText(row.ZFeed));
  coolant_->setChecked(row.Coolant == -1);
  edit_panel_->setEnabled(true);
  ShowRow(r);
  area_->ensureWidgetVisible(views_[r].Panel);
  EnableButtons();
  PaintPreview();
}

// Writes the text of one box into the selected row in memory; the toolpath file itself is not
// touched before Accept.
void frmScroll::EditFinished(int box) {
  if (selected_ < 0 || selected_ >= RowCount()) return;
  OperationRow& row = rows_[selected_];
  const QString text = boxes_[box]->text();
  if (box == kComment) {
    row.Comment = text.toStdString();
    // The comment is part of the panel title, so the panel is redrawn; the numbers do not appear
    // there.
    ShowRow(selected_);
    return;
  }
  bool ok = false;
  // QString reads numbers with a point whatever the system language, so "12.5" is taken and "12,5"
  // is not.
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) return;  // a text that is no number leaves the value as it was
  switch (box) {
    case kTool:
      row.ToolNumber = value;
      break;
    case kHomeX:
      row.HomeX = value;
      break;
    case kHomeY:
      row.HomeY = value;
      break;
    case kHomeZ:
      row.HomeZ = value;
      break;
    case kSpindle:
      row.Spindle = value;
      break;
    case kFeed:
      row.Feed = value;
      break;
    case kZFeed:
      row.ZFeed = value;
      break;
    default:
      break;
  }
}

// Swaps the selected row with its neighbour, by -1 for up and 1 for down. With nothing selected,
// or at either end of the list, nothing happens.
void frmScroll::MoveSelected(int by) {
  const int from = selected_;
  const int to = from + by;
  if (from < 0 || to < 0 || to >= RowCount()) return;
  std::swap(rows_[from], rows_[to]);
  // The plot and the thumbnail move with the row, while the panels stay put and are refilled. With
  // row 2 moved up, positions 1 and 2 are redrawn and 1 is selected.
  std::swap(plots_[from], plots_[to]);
  std::swap(thumbnails_[from], thumbnails_[to]);
  ShowRow(from);
  ShowRow(to);
  // Also redraws the old position, which by then is no longer selected and loses its highlight.
  SelectRow(to);
}

void frmScroll::DeleteSelected() {
  const int r = selected_;
  if (r < 0 || r >= RowCount()) return;
  rows_.erase(rows_.begin() + r);
  plots_.erase(plots_.begin() + r);
  thumbnails_.erase(thumbnails_.begin() + r);
  // The last panel goes, not the one of the deleted row, because names and check boxes are bound
  // to positions. Deleting index 1 of 5 removes panel 4, and panels 1 to 3 are refilled with the
  // former rows 2 to 4.
  RowView last = views_.back();
  views_.pop_back();
  delete last.Panel;
  // Cleared before the redraw, so the row that moves up into the gap is not highlighted.
  selected_ = -1;
  for (int i = r; i < RowCount(); ++i) ShowRow(i);
  // Selects the row above. After deleting the first row this passes -1, which empties the
  // selection and turns the edit panel off.
  SelectRow(r - 1);
}

// Writes the rows to the current toolpath file and closes the window. The rows are left filled for
// the caller, unlike after Cancel.
void frmScroll::Accept() {
  const std::string target = links_.ToolpathFileName ? links_.ToolpathFileName() : std::string();
  if (target.empty()) return;
  bool number_ok = false;
  const double program = program_->text().trimmed().toDouble(&number_ok);
  // A program box that holds no number is written as 0.
  const WriteBackResult written = WriteBack(rows_, number_ok ? program : 0.0, target);
  if (!written.Ok()) {
    // The window and its parts stay, so nothing the user arranged is lost.
    QMessageBox::critical(this, platform::ToQString(written.ErrorTitle),
                          platform::ToQString(written.Error));
    return;
  }
  // Only after a successful write back, since after a failure the user can go on with the same
  // parts.
  KillPaths();
  // The toolpath file is gone in this case, so the list is read again before a new file is
  // started.
  if (written.Deleted) {
    FillList();
    if (links_.StartNewFile) links_.StartNewFile();
  }
  if (written.LastTool) {
    last_tool_ = written.LastTool;
    if (links_.LastTool) links_.LastTool(*written.LastTool);
  }
  QDialog::accept();
}

// Drops the rows and the part files without writing anything; the toolpath file stays as it was.
void frmScroll::Cancel() {
  files_->setEditText({});
  files_->setCurrentIndex(-1);
  const bool was = choosing_;
  choosing_ = false;
  ClearRows(false);
  choosing_ = was;
  KillPaths();
  // Calls the base class by name: the override in this class leads back here and would not end.
  QDialog::reject();
}

// Appends the operations of another file to the rows shown. They reach the current file only with
// Accept.
void frmScroll::AddToolpath() {
  if (!links_.ChooseAddFile) return;
  // The window stays up under the file dialog: hiding a modal window would end it.
  const std::string kept = links_.ToolpathFileName ? links_.ToolpathFileName() : std::string();
  const std::string chosen = links_.ChooseAddFile();
  // The file dialog may change the current name. It is put back even after a cancel, so that
  // Accept writes to the toolpath being arranged and not to the added one.
  if (links_.SetToolpathFileName) links_.SetToolpathFileName(kept);
  if (chosen.empty()) return;
  choosing_ = true;
  LoadFile(chosen);
  choosing_ = false;
}

void frmScroll::ChooseFolder() {
  if (!links_.ChooseFolder) return;
  const std::string start = links_.ToolpathFolder ? links_.ToolpathFolder() : std::string();
  const std::optional<std::string> folder = links_.ChooseFolder(start);
  // No value means the choice was cancelled, and the folder, list and title stay as they are.
  if (!folder) return;
  // Comes before FillList, which asks the hook for the folder to read.
  if (links_.SetToolpathFolder) links_.SetToolpathFolder(*folder);
  FillList();
  setWindowTitle(Caption((fs::path(*folder) / files_->currentText().toStdString()).string()));
}

// Opens the file named in the list in the other editor and hides this window, which also ends
// RunModal. Changes made to the rows are not written first.
void frmScroll::StartGridEditor() {
  const std::string folder = links_.ToolpathFolder ? links_.ToolpathFolder() : std::string();
  if (links_.StartEditor) {
    links_.StartEditor(
        (fs::path(folder) / (files_->currentText().toStdString() + ".pst")).string());
  }
  hide();
}

}  // namespace marvane::tessmark::ui
