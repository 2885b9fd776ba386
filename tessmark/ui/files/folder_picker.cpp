/*
 * Two small modal dialogs and the functions that run them: one picks a folder by drive, tree or
 * network, the other asks for a name to store a hole pattern under. In the folder dialog the drive
 * list, the tree and the frame's title are kept in step by SetFolder(), and Folder() reads the
 * answer from the tree, or from the title when the tree has no current entry. OK, Cancel and the
 * network search record in aborted_ how they ended, and PickFolder() looks there before it reads
 * the folder. The name dialog works the same way with result_, and keeps its place on the screen
 * in the registry when it is given one.
 */
#include "tessmark/ui/files/folder_picker.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/ui/frame/window_place.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

// The fallback serves both when there is no text table and when the table has an empty text for
// the number.
std::string TextOr(const std::function<std::string(int)>& text, int number, const char* fallback) {
  if (!text) return fallback;
  std::string value = text(number);
  return value.empty() ? fallback : value;
}

// The network shares lie under the folder a "\\server\share" path maps to.
QString NetworkRoot() {
  return ToQString(platform::ToNativePath("\\\\").string());
}

}  // namespace

frmDir::frmDir(QWidget* parent, const std::function<std::string(int)>& text)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmDir");
  const QString directory = ToQString(TextOr(text, 392, "Directory"));
  setWindowTitle(directory);
  fraDir_ = new QGroupBox(directory, this);
  fraDir_->setObjectName("fraDir");
  Drive1_ = new QComboBox(fraDir_);
  Drive1_->setObjectName("Drive1");
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Volumes that are not ready, such as an empty drive, are left out of the list.
    if (volume.isValid() && volume.isReady()) Drive1_->addItem(volume.rootPath());
  }
  // With "/" in the list, SetFolder() finds at least one root for any absolute path.
  if (Drive1_->findText("/") < 0) Drive1_->insertItem(0, "/");
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  // QFileSystemModel reads folders only after a root path is set.
  model_->setRootPath("/");
  Dir1_ = new QTreeView(fraDir_);
  Dir1_->setObjectName("Dir1");
  Dir1_->setModel(model_);
  // Column 0 holds the name; size, type and date are hidden.
  for (int column = 1; column < model_->columnCount(); ++column) Dir1_->hideColumn(column);
  Dir1_->header()->hide();
  auto* frame = new QVBoxLayout(fraDir_);
  frame->addWidget(Drive1_);
  frame->addWidget(Dir1_);

  cmdNetwork_ = new QPushButton("Network", this);
  cmdNetwork_->setObjectName("cmdNetwork");
  cmdNetwork_->setToolTip("Browse for Network");
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("cmdOk");
  ok_->setToolTip(ToQString(TextOr(text, 660, "Ok")));
  ok_->setDefault(true);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("cmdCancel");
  cancel_->setToolTip(ToQString(TextOr(text, 287, "Cancel")));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdNetwork_);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fraDir_);
  layout->addLayout(buttons);
  resize(360, 380);

  // A default that can be replaced from outside; an empty answer means that no share was chosen.
  BrowseNetwork = [this]() -> std::optional<std::string> {
    QFileDialog browser(this, "Select a network computer or share.", NetworkRoot());
    browser.setOption(QFileDialog::DontUseNativeDialog, true);
    browser.setOption(QFileDialog::ShowDirsOnly, true);
    browser.setFileMode(QFileDialog::Directory);
    if (browser.exec() != QDialog::Accepted || browser.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    return browser.selectedFiles().front().toStdString();
  };

  // activated is sent for the user's choice only, not for setCurrentIndex(). SetFolder() can
  // therefore move the drive list without coming back into DriveChosen().
  connect(Drive1_, &QComboBox::activated, this, &frmDir::DriveChosen);
  connect(Dir1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this]() { fraDir_->setTitle(ToQString(Folder())); });
  connect(ok_, &QPushButton::clicked, this, [this]() {
    // The outcome is recorded before the dialog closes, since PickFolder() reads it as soon as
    // exec() returns.
    aborted_ = false;
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, [this]() {
    aborted_ = true;
    reject();
  });
  connect(cmdNetwork_, &QPushButton::clicked, this, &frmDir::Network);
}

void frmDir::SetFolder(const std::string& folder) {
  const QString path = ToQString(platform::ResolvePath(folder).string());
  const QModelIndex index = model_->index(path);
  if (index.isValid()) {
    Dir1_->setCurrentIndex(index);
    Dir1_->scrollTo(index);
  }
  // The title is set even when the model has no entry for the path, because Folder() falls back on
  // it when the tree has no current entry.
  fraDir_->setTitle(path);
  // The drive is the longest volume root the folder lies under.
  int best = -1;
  // For "/media/usb/jobs" with the roots "/" and "/media/usb", both match, and the second wins
  // with 10 characters against 1. Starting at -1 lets any match beat none.
  qsizetype best_length = -1;
  for (int i = 0; i < Drive1_->count(); ++i) {
    const QString root = Drive1_->itemText(i);
    if (path.startsWith(root) && root.size() > best_length) {
      best = i;
      best_length = root.size();
    }
  }
  if (best >= 0) {
    Drive1_->setCurrentIndex(best);
    // Remembered so that DriveChosen() can return to it when a drive cannot be read.
    kept_drive_ = best;
  }
}

std::string frmDir::Folder() const {
  // With no current entry the index is invalid and the model gives an empty path.
  std::string folder = model_->filePath(Dir1_->currentIndex()).toStdString();
  if (folder.empty()) folder = fraDir_->title().toStdString();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Closing slashes are gone by now, except that the root stays "/" because the loop stops at one
  // character.
  return folder;
}

void frmDir::DriveChosen(int index) {
  const QString root = Drive1_->itemText(index);
  if (!QDir(root).isReadable()) {
    // An unreadable drive (an empty card reader) leaves the drive chosen before.
    Drive1_->setCurrentIndex(kept_drive_);
    return;
  }
  kept_drive_ = index;
  // SetFolder() works out the drive again from the path, and so also updates the tree, the title
  // and kept_drive_.
  SetFolder(root.toStdString());
}

// The dialog hides while the network is searched and does not come back: a chosen share accepts it
// at once, and no share ends it as cancelled.
void frmDir::Network() {
  hide();
  const std::optional<std::string> share = BrowseNetwork ? BrowseNetwork() : std::nullopt;
  if (!share || share->empty()) {
    aborted_ = true;
    reject();
    return;
  }
  aborted_ = false;
  SetFolder(*share);
  const QModelIndex index = model_->index(ToQString(platform::ResolvePath(*share).string()));
  if (!index.isValid()) fraDir_->setTitle(ToQString(*share));
  accept();
}

std::optional<std::string> PickFolder(QWidget* parent, const std::string& start,
                                      const std::string& caption,
                                      const std::function<std::string(int)>& text) {
  frmDir window(parent, text);
  // An empty caption leaves the dialog's own title, which comes from the text table.
  if (!caption.empty()) window.setWindowTitle(ToQString(caption));
  window.SetFolder(start);
  window.exec();
  if (window.Aborted()) return std::nullopt;
  return window.Folder();
}

frmStorename::frmStorename(QWidget* parent, settings::RegistrySettings* registry)
    : QDialog(parent), registry_(registry) {
  setObjectName("frmStorename");
  setWindowTitle("Choose New Name");
  auto* frame = new QGroupBox("Store this Hole Pattern as ...", this);
  txtstylename_ = new QLineEdit(frame);
  txtstylename_->setObjectName("txtstylename");
  auto* inside = new QVBoxLayout(frame);
  inside->addWidget(txtstylename_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this]() {
    // 0 stands for OK and -1 for Cancel; AskStoreName() takes the name only for 0.
    result_ = 0;
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, [this]() {
    result_ = -1;
    reject();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(buttons);
  resize(320, 120);
}

void frmStorename::showEvent(QShowEvent* event) {
  // The window is moved before the base class handles the event. Without a registry it opens
  // wherever Qt puts it.
  if (registry_ != nullptr) MoveToStoredPlace(*this, *registry_, "frmStorename");
  QDialog::showEvent(event);
  txtstylename_->setFocus();
}

void frmStorename::hideEvent(QHideEvent* event) {
  // Hiding happens after OK and after Cancel alike, so the place is kept in both cases.
  if (registry_ != nullptr) StorePlace(*this, *registry_, "frmStorename");
  QDialog::hideEvent(event);
}

std::optional<std::string> AskStoreName(QWidget* parent, settings::RegistrySettings* registry,
                                        const std::string& proposal) {
  frmStorename window(parent, registry);
  window.NameBox()->setText(ToQString(proposal));
  window.exec();
  if (window.Result() != 0) return std::nullopt;
  // The text is returned as typed, so an empty box confirmed with OK gives an empty string, not
  // nullopt. Callers have to tell the two apart.
  return window.NameBox()->text().toStdString();
}

}  // namespace marvane::tessmark::ui
