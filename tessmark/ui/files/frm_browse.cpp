/*
 * Shows a folder's drawings as a grid of thumbnails and hands back one file name. SetUp starts a
 * folder: it removes orphan thumbnails, fills a sorted and an unsorted pager and calls ShowFiles,
 * which builds one page of tiles from the pager in use. Clicks and the popup menu put a name into
 * selection_, and closing runs through done(), which keeps that name only when the window was
 * accepted with abort_ false. ShowFiles handles events between tiles, so abort_ also stops a page
 * half way; a path that accepts the window must clear it first.
 */
#include "tessmark/ui/files/frm_browse.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/files/thumbnails.h"
#include "tessmark/ui/files/folder_picker.h"
#include "tessmark/ui/files/image_thumbnail_picture.h"
#include "tessmark/ui/frame/window_place.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

// Picture as large as a thumbnail, panel 1365 x 465 twips, in pixels.
constexpr int kPictureWidth = kThumbnailWidth;
constexpr int kPictureHeight = kThumbnailHeight;
// Twips become pixels at 15 to one: 465 / 15 = 31 for the panel, 100 / 15 rounds to 7 and 500 / 15
// to 33. The 33 below a picture hold the 31 of its panel and leave 2 free before the next row.
constexpr int kPanelHeight = 31;
constexpr int kColumnStep = kPictureWidth + 7;  // + 100 twips
constexpr int kRowStep = kPictureHeight + 33;   // + 500 twips
constexpr int kStripHeight = 28;

// The caption panel under a picture: a click selects, a double click opens, the right button
// opens the popup menu.
class PanelLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Plain callbacks in place of signals, so the class needs no Q_OBJECT. An empty one is skipped.
  std::function<void()> OnClick;
  std::function<void()> OnDoubleClick;
  std::function<void(QPoint)> OnRightRelease;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && OnClick) OnClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && OnDoubleClick) OnDoubleClick();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::RightButton && OnRightRelease) {
      OnRightRelease(event->globalPosition().toPoint());
    }
  }
};

// Cuts at the last dot only: "a.b.geo" gives "a.b", and a name without a dot stays whole.
std::string Stem(const std::string& file) {
  const std::size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

// The services are kept by reference and must outlive the window. SetUp comes last because it uses
// the buttons, the menu and the grid prepared before it.
frmBrowse::frmBrowse(FileWindowHooks& services, std::string folder, BrowseGrid grid, bool sorted,
                     QWidget* parent)
    : QDialog(parent),
      services_(services),
      folder_(std::move(folder)),
      grid_(grid),
      sorted_(sorted) {
  setObjectName("frmBrowse");
  // The closing slash lets folder_ + name form a path and lets ChangeDir compare folders as plain
  // strings.
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  const auto text = [this](int number, const char* fallback) {
    // A missing text hook and an empty text both lead to the English fallback.
    const std::string value = services_.Text ? services_.Text(number) : std::string();
    return ToQString(value.empty() ? fallback : value);
  };
  cmdNext_ = new QPushButton(text(1172, "Next"), this);
  cmdNext_->setObjectName("cmdNext");
  cmdNext_->setDefault(true);
  cmdDir_ = new QPushButton(text(1173, "Change Dir"), this);
  cmdDir_->setObjectName("cmdDir");
  cmdOpen_ = new QPushButton(text(668, "Open"), this);
  cmdOpen_->setObjectName("cmdOpen");
  cmdClose_ = new QPushButton(text(287, "Cancel"), this);
  cmdClose_->setObjectName("cmdClose");

  const int width = grid_.Columns * (kPictureWidth + 6) + 14;
  // The four buttons stand flush right: with 6 columns the strip starts 2 columns in. With fewer
  // than 4 columns it starts at the left and is wider than the grid, so the window then takes its
  // width from where the last button ends.
  const int strip_left = std::max(grid_.Columns - 4, 0) * (kPictureWidth + 6) + 6;
  const int strip_top = grid_.Rows * (kPanelHeight + kPictureHeight + 4) + 4;
  int x = strip_left;
  for (QPushButton* button : {cmdNext_, cmdDir_, cmdOpen_, cmdClose_}) {
    button->setGeometry(x, strip_top, kPictureWidth, kStripHeight - 4);
    x += kPictureWidth + 6;
  }
  setFixedSize(std::max(width, x + 8), strip_top + kStripHeight + 10);

  popup_ = new QMenu(this);
  sort_ = popup_->addAction("&Sort");
  sort_->setCheckable(true);
  QAction* open = popup_->addAction("&Open");
  QAction* remove = popup_->addAction("&Delete");
  QAction* cancel = popup_->addAction("&Cancel");

  connect(cmdNext_, &QPushButton::clicked, this, &frmBrowse::ShowFiles);
  connect(cmdDir_, &QPushButton::clicked, this, &frmBrowse::ChangeDir);
  connect(cmdOpen_, &QPushButton::clicked, this, &frmBrowse::CloseWithSelection);
  connect(open, &QAction::triggered, this, &frmBrowse::CloseWithSelection);
  // When the click arrives while ShowFiles is still filling a page, abort_ ends that loop at its
  // next test.
  const auto cancel_window = [this]() {
    abort_ = true;
    selection_.clear();
    reject();
  };
  connect(cmdClose_, &QPushButton::clicked, this, cancel_window);
  connect(cancel, &QAction::triggered, this, cancel_window);
  connect(remove, &QAction::triggered, this, &frmBrowse::DeleteSelected);
  connect(sort_, &QAction::toggled, this, [this](bool checked) {
    // The two orders have separate pagers with their own positions, so the one switched to is
    // restarted before its page is shown.
    sorted_ = checked;
    (sorted_ ? sorted_list_ : unsorted_list_).Restart();
    ShowFiles();
  });

  if (services_.Registry != nullptr) MoveToStoredPlace(*this, *services_.Registry, "frmBrowse");
  SetUp();
}

// An index outside the page gives null; Choose relies on this when selected_ is -1.
QToolButton* frmBrowse::Picture(int k) const {
  return k >= 0 && k < ShownCount() ? shown_[static_cast<std::size_t>(k)].picture : nullptr;
}

QLabel* frmBrowse::Panel(int k) const {
  return k >= 0 && k < ShownCount() ? shown_[static_cast<std::size_t>(k)].panel : nullptr;
}

std::string frmBrowse::PanelFile(int k) const {
  return k >= 0 && k < ShownCount() ? shown_[static_cast<std::size_t>(k)].file : std::string();
}

QAction* frmBrowse::PopupAction(int index) const {
  const QList<QAction*> actions = popup_->actions();
  return index >= 0 && index < actions.size() ? actions[index] : nullptr;
}

void frmBrowse::SetUp() {
  const QString caption = ToQString(
      (services_.Text ? services_.Text(1171) : std::string("Browse")) + " - [" + folder_ + "]");
  setWindowTitle(caption);
  abort_ = false;
  selection_.clear();
  RemoveOrphanThumbnails(platform::ResolvePath(folder_), true);
  {
    // Unblocked, a changed check mark would run the toggled handler, which shows a page from
    // pagers that FillLists has not yet refilled for this folder.
    const QSignalBlocker quiet(sort_);
    sort_->setChecked(sorted_);
  }
  FillLists();
  ShowFiles();
}

void frmBrowse::FillLists() {
  // A grid of 4 columns and 3 rows makes pages of 12 names. Both orders are listed here, so
  // switching the sort later needs no new listing.
  const std::size_t page = static_cast<std::size_t>(grid_.Columns * grid_.Rows);
  const std::filesystem::path folder = platform::ResolvePath(folder_);
  sorted_list_ = BrowsePager(ListDrawings(folder, true), page);
  unsorted_list_ = BrowsePager(ListDrawings(folder, false), page);
}

// The selected index points into shown_ and must go with the tiles. selection_ is left alone; Open
// stays disabled until Choose runs again.
void frmBrowse::ClearPage() {
  for (Tile& tile : shown_) {
    delete tile.picture;
    delete tile.panel;
  }
  shown_.clear();
  selected_ = -1;
  cmdOpen_->setEnabled(false);
}

QImage frmBrowse::ThumbnailOf(const std::string& file) {
  const std::filesystem::path folder = platform::ResolvePath(folder_);
  const std::string stem = Stem(file);
  // The "tmb" folder wins over "mvi", and letter case is ignored in both. When neither has a file,
  // one is made and the search runs once more; a null image tells ShowFiles to draw the
  // placeholder.
  const auto find = [&]() -> std::optional<std::filesystem::path> {
    if (auto tmb = platform::FindIgnoringCase(folder / "tmb" / (stem + ".tmb"))) return tmb;
    return platform::FindIgnoringCase(folder / "mvi" / (stem + ".mvi"));
  };
  std::optional<std::filesystem::path> found = find();
  if (!found && services_.MakeThumbnail) {
    services_.MakeThumbnail((folder / file).string(), std::string());
    found = find();
  }
  return found ? ReadThumbnail(*found) : QImage();
}

void frmBrowse::ShowFiles() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  abort_ = false;
  ClearPage();
  BrowsePager& list = sorted_ ? sorted_list_ : unsorted_list_;
  const std::vector<std::string> page = list.NextPage();
  for (std::size_t k = 0; k < page.size() && !abort_; ++k) {
    // With 4 columns, tile 5 falls in column 1 of row 1, one column step and one row step from the
    // corner at 5, 5.
    const int column = static_cast<int>(k) % grid_.Columns;
    const int row = static_cast<int>(k) / grid_.Columns;
    const int left = 5 + column * kColumnStep;
    const int top = 5 + row * kRowStep;
    Tile tile{new QToolButton(this), new PanelLabel(this), page[k]};
    tile.picture->setObjectName(QString("picBMP%1").arg(k));
    tile.picture->setCheckable(true);
    tile.picture->setGeometry(left, top, kPictureWidth, kPictureHeight);
    tile.picture->setIconSize({kPictureWidth - 4, kPictureHeight - 4});
    tile.picture->setContextMenuPolicy(Qt::CustomContextMenu);
    tile.panel->setObjectName(QString("pnlBMP%1").arg(k));
    tile.panel->setGeometry(left, top + kPictureHeight, kPictureWidth, kPanelHeight);
    tile.panel->setAlignment(Qt::AlignCenter);
    tile.panel->setWordWrap(true);
    tile.panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // A label paints no background of its own; without this the highlight colour Choose sets would
    // not show.
    tile.panel->setAutoFillBackground(true);
    tile.panel->setText(ToQString(BrowseCaption(page[k])));
    const QImage picture = ThumbnailOf(page[k]);
    tile.picture->setIcon(QIcon(picture.isNull() ? NoThumbnailPicture(tile.picture->iconSize())
                                                 : QPixmap::fromImage(picture)));
    // The handlers keep the index, not the tile, and look the tile up in shown_ when they run.
    const int index = static_cast<int>(k);
    auto* panel = static_cast<PanelLabel*>(tile.panel);
    panel->OnClick = [this, index]() { Choose(index); };
    panel->OnDoubleClick = [this, index]() {
      // The name is set here as well, and abort_ cleared, because done() empties the selection
      // while abort_ is set.
      selection_ = PanelFile(index);
      abort_ = false;
      accept();
    };
    panel->OnRightRelease = [this, index](QPoint where) { OpenPopup(index, where); };
    connect(tile.picture, &QToolButton::clicked, this, [this, index]() { Choose(index); });
    connect(tile.picture, &QToolButton::customContextMenuRequested, this,
            [this, index](const QPoint& at) { OpenPopup(index, Picture(index)->mapToGlobal(at)); });
    // Stored before events are handled, so a lookup by index made during processEvents already
    // finds this tile.
    shown_.push_back(tile);
    // Lets Escape and Cancel through while thumbnails are being made; the loop condition then sees
    // abort_.
    QApplication::processEvents();
    tile.picture->show();
    tile.panel->show();
  }
  cmdNext_->setEnabled(list.Paged());
  QApplication::restoreOverrideCursor();
}

void frmBrowse::Choose(int k) {
  if (k < 0 || k >= ShownCount()) return;
  // The old tile is reset before the new one is marked, so choosing the same tile twice also ends
  // up marked.
  if (QLabel* before = Panel(selected_)) {
    before->setFrameStyle(QFrame::Panel | QFrame::Raised);
    before->setBackgroundRole(QPalette::Button);
    before->setForegroundRole(QPalette::ButtonText);
    Picture(selected_)->setChecked(false);
  }
  selected_ = k;
  Panel(k)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel(k)->setBackgroundRole(QPalette::Highlight);
  Panel(k)->setForegroundRole(QPalette::HighlightedText);
  // A click on a checked picture unchecks the button by itself; this puts the mark back.
  Picture(k)->setChecked(true);
  selection_ = PanelFile(k);
  cmdOpen_->setEnabled(true);
}

void frmBrowse::OpenPopup(int k, const QPoint& where) {
  // The menu's actions run later and read selection_. The highlight and selected_ do not follow a
  // right click.
  selection_ = PanelFile(k);
  popup_->popup(where);
}

void frmBrowse::CloseWithSelection() {
  abort_ = false;
  accept();
}

void frmBrowse::DeleteSelected() {
  if (selection_.empty()) return;
  // A copy, so the file moved is the one named in the question, whatever happens to selection_
  // while exec() handles events.
  const std::string name = selection_;
  const std::string text = (services_.Text ? services_.Text(371) : std::string("Delete File")) +
                           " [" + folder_ + name +
                           "]\n\nYes moves it to the trash, from where it can be restored.";
  const std::string title = services_.Text ? services_.Text(1105) : std::string("Recycle");
  QMessageBox question(QMessageBox::Question, ToQString(title), ToQString(text),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
  if (question.exec() != QMessageBox::Yes) return;
  // Errors are not reported: the lists show what remains.
  RecycleDrawing(platform::ResolvePath(folder_), name,
                 platform::ResolvePath(services_.ToolpathFolder));
  selection_.clear();
  FillLists();
  ShowFiles();
  // Set after ShowFiles, which clears it. Choosing by double click or Open clears it again.
  abort_ = true;
}

void frmBrowse::ChangeDir() {
  const std::optional<std::string> chosen = PickFolder(this, folder_, {}, services_.Text);
  if (!chosen) return;
  std::string folder = *chosen;
  // PickFolder returns no closing separator: "C:/jobs" becomes "C:/jobs/" and can be compared with
  // folder_. The same folder again keeps the page as it is.
  if (folder.empty() || folder.back() != '/') folder += '/';
  if (folder == folder_) return;
  folder_ = folder;
  SetUp();
}

void frmBrowse::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // A page being filled stops; the window closes without a file.
    abort_ = true;
    selection_.clear();
  }
  // QDialog turns Escape into reject(), which ends in done().
  QDialog::keyPressEvent(event);
}

// Both accept() and reject() arrive here, so the window's place is stored either way.
void frmBrowse::done(int result) {
  if (services_.Registry != nullptr) StorePlace(*this, *services_.Registry, "frmBrowse");
  if (abort_ || result != QDialog::Accepted) selection_.clear();
  QDialog::done(result);
}

}  // namespace marvane::tessmark::ui
