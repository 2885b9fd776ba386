/*
 * Lets the user choose a job by name to open or to save, with a list, a name box and a thumbnail.
 * The constructor builds the window, Load fills the list from the geometry folder, and Activate
 * proposes a name and picks a row; a folder change repeats the last two steps. ItemChosen is the
 * common path from a row to the name box and picture, and Ok checks the name before accepting.
 * Renaming spans two methods, linked by renaming_, which also holds back the window's own keys
 * while the editor is open. The folders live in the shared services object, so a change made here
 * is seen by its other users.
 */
#include "tessmark/ui/files/frm_files.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <ctime>

#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/files/thumbnail_browser.h"
#include "tessmark/files/thumbnails.h"
#include "tessmark/ui/files/folder_picker.h"
#include "tessmark/ui/files/image_thumbnail_picture.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/window_place.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

std::filesystem::path Native(const std::string& folder) {
  return platform::ResolvePath(folder);
}

// The proposal from the drawing's path: no folders, no ".geo" (else no last extension).
std::string Proposal(const std::string& path) {
  // Without a folder find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  // "jobs/part.GEO" gives "part", "part.v2.mvn" gives "part.v2", and a bare ".geo" gives an empty
  // name, which Activate replaces.
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  if (name.size() >= 4 && platform::EqualIgnoringCase(name.substr(name.size() - 4), ".geo")) {
    name.resize(name.size() - 4);
  } else if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) {
    name.resize(dot);
  }
  return name;
}

}  // namespace

// The window hints leave a title bar without the usual close button, so the window is left through
// its own buttons, a double click or the keyboard. The services are held by reference and must
// outlive it.
frmFiles::frmFiles(FileWindowHooks& services, JobWindowMode mode, const std::string& drawing_path,
                   bool change_directory, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      services_(services),
      mode_(mode),
      drawing_path_(drawing_path) {
  setObjectName("frmFiles");
  fraDirectory_ = new QGroupBox("Current Directory", this);
  fraDirectory_->setObjectName("fraDirectory");
  lblDirectory_ = new QLabel(fraDirectory_);
  lblDirectory_->setObjectName("lblDirectory");
  lblDirectory_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  cmdChange_ = new QPushButton("Change", fraDirectory_);
  cmdChange_->setObjectName("cmdChange");
  auto* directory = new QHBoxLayout(fraDirectory_);
  directory->addWidget(lblDirectory_, 1);
  directory->addWidget(cmdChange_);
  fraDirectory_->setVisible(change_directory);

  lstFiles_ = new QTreeWidget(this);
  lstFiles_->setObjectName("lstFiles");
  lstFiles_->setHeaderLabels({"Files", "Date", "Time"});
  lstFiles_->setRootIsDecorated(false);
  lstFiles_->setSortingEnabled(true);
  // The list starts no editing by itself; RenameSelected opens the editor explicitly.
  lstFiles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Key presses in the list and in the name box go through eventFilter first.
  lstFiles_->installEventFilter(this);
  txtFilename_ = new QLineEdit(this);
  txtFilename_->setObjectName("txtFilename");
  txtFilename_->installEventFilter(this);
  picBMP_ = new QLabel(this);
  picBMP_->setObjectName("picBMP");
  picBMP_->setFixedSize(kThumbnailWidth, kThumbnailHeight);
  picBMP_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picBMP_->setAlignment(Qt::AlignCenter);
  cmdOk_ = new QPushButton(ToQString(Text(660, "Ok")), this);
  cmdOk_->setObjectName("cmdOk");
  cmdOk_->setDefault(true);
  cmdClose_ = new QPushButton(ToQString(Text(287, "Cancel")), this);
  cmdClose_->setObjectName("cmdClose");
  fraProg_ = new QGroupBox(ToQString(Text(793, "Program No.")), this);
  fraProg_->setObjectName("fraProg");
  txtProgNo_ = new QLineEdit(fraProg_);
  txtProgNo_->setObjectName("txtProgNo");
  (new QVBoxLayout(fraProg_))->addWidget(txtProgNo_);
  // Stays hidden until the caller asks for it with ShowProgramNumber.
  fraProg_->hide();

  auto* side = new QVBoxLayout;
  side->addWidget(picBMP_);
  side->addWidget(fraProg_);
  side->addStretch(1);
  side->addWidget(cmdOk_);
  side->addWidget(cmdClose_);
  auto* body = new QHBoxLayout;
  auto* names = new QVBoxLayout;
  names->addWidget(lstFiles_, 1);
  names->addWidget(txtFilename_);
  body->addLayout(names, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fraDirectory_);
  layout->addLayout(body, 1);
  resize(460, 340);

  popup_ = new QMenu(this);
  QAction* rename = popup_->addAction(ToQString(Text(819, "Rename")));
  QAction* remove = popup_->addAction(ToQString(Text(375, "Delete")));
  popup_->addAction(ToQString(Text(287, "Cancel")));

  connect(lstFiles_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { ItemChosen(item); });
  // A listed name is accepted directly, without going through Ok.
  connect(lstFiles_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    txtFilename_->setText(item->text(0));
    accept();
  });
  connect(lstFiles_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Rename and Delete work on the current row, so the row under the mouse becomes current first.
    // This does not count as a click: the name box and picture stay. Over empty space the current
    // row is kept and the menu still opens.
    if (QTreeWidgetItem* item = lstFiles_->itemAt(at)) lstFiles_->setCurrentItem(item);
    popup_->popup(lstFiles_->viewport()->mapToGlobal(at));
  });
  // Sorting by another column moves the rows, so the current one is scrolled back into view.
  connect(lstFiles_->header(), &QHeaderView::sectionClicked, this, [this]() {
    if (QTreeWidgetItem* item = lstFiles_->currentItem()) {
      txtFilename_->setText(item->text(0));
      lstFiles_->scrollToItem(item);
    }
  });
  // The delegate sends closeEditor after a confirmed edit and after a cancelled one. A confirmed
  // text is already in the item by then; a cancelled edit leaves the old text, which RenameEdited
  // takes as no change.
  connect(lstFiles_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this]() {
    if (renaming_ != nullptr) RenameEdited(renaming_);
  });
  connect(rename, &QAction::triggered, this, &frmFiles::RenameSelected);
  connect(remove, &QAction::triggered, this, &frmFiles::DeleteSelected);
  connect(cmdOk_, &QPushButton::clicked, this, &frmFiles::Ok);
  connect(cmdClose_, &QPushButton::clicked, this, [this]() {
    // After the Cancel button FileName() is empty.
    txtFilename_->clear();
    reject();
  });
  connect(cmdChange_, &QPushButton::clicked, this, &frmFiles::Change);

  // Without a registry the number box starts empty and the window gets no stored place.
  if (services_.Registry != nullptr) {
    txtProgNo_->setText(
        ToQString(services_.Registry->Read(kProgramNumberSection, kProgramNumberKey, "0")));
    MoveToStoredPlace(*this, *services_.Registry, "frmFiles");
  }
  // Activate searches the rows for the proposed name, so the list has to be filled first.
  Load();
  Activate();
}

// A missing hook and an empty text both give the fallback.
std::string frmFiles::Text(int number, const char* fallback) const {
  const std::string value = services_.Text ? services_.Text(number) : std::string();
  return value.empty() ? fallback : value;
}

void frmFiles::Message(const std::string& text, const std::string& title, bool critical) {
  QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Information, ToQString(title),
                  ToQString(text), QMessageBox::Ok, this);
  box.exec();
}

std::string frmFiles::FileName() const {
  return txtFilename_->text().toStdString();
}

std::string frmFiles::ProgramNumber() const {
  return txtProgNo_->text().toStdString();
}

void frmFiles::ShowProgramNumber(bool shown) {
  fraProg_->setVisible(shown);
}

// Clearing the list deletes its items, so item pointers taken before this call must not be used
// after it.
void frmFiles::Load() {
  const std::filesystem::path geometry = Native(services_.Folders.GeometryFolder);
  // Orphans go before the folder is listed.
  RemoveOrphanThumbnails(geometry, false);
  lstFiles_->clear();
  for (const JobItem& job : ListJobs(geometry)) {
    new QTreeWidgetItem(lstFiles_, {ToQString(job.Name), ToQString(job.Date), ToQString(job.Time)});
  }
  lstFiles_->sortItems(0, Qt::AscendingOrder);
}

QTreeWidgetItem* frmFiles::FindItem(const std::string& name) const {
  // Compares whole names in column 0 with letter case: "Part1" is not found as "part1".
  const QList<QTreeWidgetItem*> found =
      lstFiles_->findItems(ToQString(name), Qt::MatchFixedString | Qt::MatchCaseSensitive, 0);
  return found.isEmpty() ? nullptr : found.front();
}

void frmFiles::Activate() {
  const bool save = mode_ == JobWindowMode::kSave;
  // When saving, the label shows the toolpath folder, while the rows still come from the geometry
  // folder.
  lblDirectory_->setText(
      ToQString(save ? services_.ToolpathFolder : services_.Folders.GeometryFolder));
  setWindowTitle(ToQString(save ? Text(858, "Save job") : Text(667, "Open job")));
  // When opening, the name can come only from the list; typing is for saving.
  txtFilename_->setReadOnly(!save);
  std::string proposal = Proposal(drawing_path_);
  if (proposal.empty()) proposal = Text(633, "New File");
  txtFilename_->setText(ToQString(proposal));
  QTreeWidgetItem* item = FindItem(proposal);
  // Without a row of the proposed name the first row is used; an empty list leaves null.
  if (item == nullptr) item = lstFiles_->topLevelItem(0);
  // When saving, the row is only made current: the box keeps the proposed name, and a thumbnail is
  // shown only for a job of that name and is not made if missing. When opening, ItemChosen
  // replaces the proposal with the row's name and may make the thumbnail. With no rows, the
  // proposal stays in the box.
  if (save) {
    if (FindItem(proposal) != nullptr) {
      ShowThumbnail(proposal, false);
    } else {
      picBMP_->clear();
    }
    if (item != nullptr) {
      lstFiles_->setCurrentItem(item);
      lstFiles_->scrollToItem(item);
    }
  } else if (item != nullptr) {
    lstFiles_->setCurrentItem(item);
    lstFiles_->scrollToItem(item);
    ItemChosen(item);
  }
}

void frmFiles::ShowThumbnail(const std::string& name, bool make) {
  const std::filesystem::path geometry = Native(services_.Folders.GeometryFolder);
  const std::string thumbnail = JobThumbnailName(name);
  auto found = platform::FindIgnoringCase(geometry / thumbnail);
  QImage picture = found ? ReadThumbnail(*found) : QImage();
  // A null picture means no file or one that could not be read; both lead to a new thumbnail. The
  // list is disabled meanwhile so that no other row can be chosen, and the old picture is cleared
  // so it does not stand beside the new name.
  if (picture.isNull() && make && services_.MakeThumbnail) {
    lstFiles_->setEnabled(false);
    picBMP_->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    services_.MakeThumbnail(JobDrawingPath(geometry, name).string(),
                            FindInFolder(geometry, thumbnail).string());
    QApplication::restoreOverrideCursor();
    lstFiles_->setEnabled(true);
    // Searched again because the file may exist only since the call above.
    found = platform::FindIgnoringCase(geometry / thumbnail);
    if (found) picture = ReadThumbnail(*found);
  }
  if (picture.isNull()) {
    picBMP_->clear();
  } else {
    // Smoothly, into the box inside the frame: a thumbnail's one-pixel lines would otherwise fall
    // between the rows and columns kept.
    picBMP_->setPixmap(QPixmap::fromImage(picture).scaled(
        picBMP_->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
}

void frmFiles::ItemChosen(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const std::string name = item->text(0).toStdString();
  txtFilename_->setText(ToQString(name));
  ShowThumbnail(name, true);
}

// Adds one row without reloading the folder. The names shown are handed to the free function of
// the same name, which decides whether the job is added.
void frmFiles::AddFileItem(const std::string& name) {
  std::vector<JobItem> items;
  for (int i = 0; i < lstFiles_->topLevelItemCount(); ++i) {
    items.push_back({lstFiles_->topLevelItem(i)->text(0).toStdString(), {}, {}});
  }
  // The qualifier is needed: inside the class the plain name finds this method. When it returns
  // true, the new entry is read from the end of the vector.
  if (!tessmark::AddFileItem(items, name, std::time(nullptr))) return;
  const JobItem& added = items.back();
  // Sorting is enabled on the list, so the tree puts the row in its sorted place.
  new QTreeWidgetItem(lstFiles_,
                      {ToQString(added.Name), ToQString(added.Date), ToQString(added.Time)});
}

void frmFiles::Ok() {
  const std::string name = FileName();
  // Tested in both modes and before the search. Each refusal returns without accept(), so the
  // window stays open for another try.
  if (HasRefusedCharacter(name)) {
    Message(RefusedCharactersMessage(
                Text(199, "A filename may not contain any of the following characters:")),
            Text(626, "Name Error"), false);
    return;
  }
  // Only opening needs an existing job; a new name is normal when saving.
  if (mode_ == JobWindowMode::kOpen && FindItem(name) == nullptr) {
    Message(Text(464, "File [") + name + Text(1094, "] not found"), Text(466, "Filename Error"),
            false);
    return;
  }
  accept();
}

void frmFiles::RenameSelected() {
  QTreeWidgetItem* item = lstFiles_->currentItem();
  if (item == nullptr) return;
  renaming_ = item;
  // The editor overwrites the item's text, so the old name is kept for RenameJob and for putting
  // it back.
  rename_from_ = item->text(0).toStdString();
  // Tree items are not editable by default, and editItem needs this flag. RenameEdited takes it
  // off again.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  // The buttons stay off while the editor is open, so a half-typed name cannot be confirmed or
  // dropped with them. closeEditor leads to RenameEdited, which turns them on.
  cmdOk_->setEnabled(false);
  cmdClose_->setEnabled(false);
  lstFiles_->editItem(item, 0);
}

void frmFiles::RenameEdited(QTreeWidgetItem* item) {
  // Cleared first, so a further closeEditor signal does not start this step again, and the
  // window's keys work once more.
  renaming_ = nullptr;
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  cmdOk_->setEnabled(true);
  cmdClose_->setEnabled(true);
  const std::string to = item->text(0).toStdString();
  if (to == rename_from_) return;
  // The old text goes back before the message opens, so the list does not show a refused name
  // behind it.
  if (HasRefusedCharacter(to) || to.empty()) {
    item->setText(0, ToQString(rename_from_));
    Message(RefusedCharactersMessage(
                Text(199, "A filename may not contain any of the following characters:")),
            Text(626, "Name Error"), false);
    return;
  }
  // A true result is the refusal: the name is taken, and the row gets its old text back.
  if (RenameJob(Native(services_.Folders.GeometryFolder), Native(services_.ToolpathFolder),
                rename_from_, to)) {
    item->setText(0, ToQString(rename_from_));
    // 58: the number of the "file already exists" error.
    Message(Text(465, "Filename already in use"), "Error 58", true);
    return;
  }
  // An ".mvn" drawing keeps its extension under the new name.
  std::string listed = to;
  const auto is_mvn = [](const std::string& name) {
    return name.size() >= 4 && platform::EqualIgnoringCase(name.substr(name.size() - 4), ".mvn");
  };
  // "plate.mvn" renamed to "cover" is listed as "cover.mvn", while "Cover.MVN" is left as typed.
  if (is_mvn(rename_from_) && !is_mvn(listed)) listed += ".mvn";
  item->setText(0, ToQString(listed));
  txtFilename_->setText(ToQString(listed));
}

void frmFiles::DeleteSelected() {
  QTreeWidgetItem* item = lstFiles_->currentItem();
  if (item == nullptr) return;
  const std::string name = item->text(0).toStdString();
  const std::string text = Text(689, "Permanently remove file [") + name +
                           "]?\n\nYes removes it for good; No moves it to the trash, from where "
                           "it can be restored.";
  QMessageBox question(QMessageBox::Warning, ToQString(Text(371, "Delete File")), ToQString(text),
                       QMessageBox::Yes | QMessageBox::No, this);
  const bool permanently = question.exec() == QMessageBox::Yes;
  const std::filesystem::path geometry = Native(services_.Folders.GeometryFolder);
  DeleteJob(geometry, Native(services_.ToolpathFolder), name, permanently);
  // The disk decides, not a return value: while the drawing is still there, its row stays.
  if (std::filesystem::exists(JobDrawingPath(geometry, name))) return;
  // Read before the delete, which takes the row out of the tree. Deleting row 3 selects row 2;
  // deleting row 0 gives max(-1, 0) = 0, the row that moved up. Null means the list is now empty.
  const int index = lstFiles_->indexOfTopLevelItem(item);
  delete item;
  QTreeWidgetItem* before = lstFiles_->topLevelItem(std::max(index - 1, 0));
  if (before == nullptr) {
    txtFilename_->clear();
    picBMP_->clear();
    return;
  }
  lstFiles_->setCurrentItem(before);
  lstFiles_->scrollToItem(before);
  ItemChosen(before);
}

void frmFiles::Change() {
  const bool save = mode_ == JobWindowMode::kSave;
  // A reference, so the assignment below changes the folder in the shared services. FoldersChanged
  // is called after it and gets both current folders.
  std::string& folder = save ? services_.ToolpathFolder : services_.Folders.GeometryFolder;
  const std::optional<std::string> chosen = PickFolder(this, folder, {}, services_.Text);
  if (!chosen) return;
  folder = *chosen;
  if (services_.FoldersChanged) {
    services_.FoldersChanged(services_.Folders.GeometryFolder, services_.ToolpathFolder);
  }
  Load();
  Activate();
}

// Delete counts only in the list; in the name box it edits the text. Returning true ends the key
// press here, so Enter does not also reach the dialog and press the default button a second time.
// While a rename is open, these keys are left alone.
bool frmFiles::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == lstFiles_ && renaming_ == nullptr && key->key() == Qt::Key_Delete) {
      DeleteSelected();
      return true;
    }
    if ((watched == lstFiles_ || watched == txtFilename_) && renaming_ == nullptr &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      Ok();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Runs for OK and Cancel alike, so the program number is stored even when the window is cancelled.
void frmFiles::done(int result) {
  if (services_.Registry != nullptr) {
    StorePlace(*this, *services_.Registry, "frmFiles");
    services_.Registry->Write(kProgramNumberSection, kProgramNumberKey,
                              txtProgNo_->text().toStdString());
  }
  QDialog::done(result);
}

}  // namespace marvane::tessmark::ui
