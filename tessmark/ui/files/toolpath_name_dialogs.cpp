/*
 * Asks for the name of a toolpath file or a job, showing the thumbnail of what is selected and a
 * box for the program number. frmToolpathFile embeds Qt's file dialog beside that panel, while
 * frmJobList lists the files of one folder by their base names; RunPlainFileDialog is the variant
 * without a panel. Selections reach ShowPicture through signals, and the caller reads Answer once
 * the dialog has closed. The two panel dialogs share the program number through the registry: each
 * reads it when built and writes it when hidden.
 */
#include "tessmark/ui/files/toolpath_name_dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "tessmark/files/thumbnails.h"

namespace marvane::tessmark::ui {

namespace {

constexpr int kPictureWidth = kThumbnailWidth;
constexpr int kPictureHeight = kThumbnailHeight;

// Makes the framed picture label at twice the thumbnail's size. The fixed size matters, because
// ShowPicture scales to the label.
QLabel* MakePicture(QWidget* parent) {
  auto* picture = new QLabel(parent);
  picture->setObjectName("picBMP");
  picture->setFixedSize(kPictureWidth * 2, kPictureHeight * 2);
  picture->setFrameShape(QFrame::Box);
  picture->setAlignment(Qt::AlignCenter);
  return picture;
}

// Clears the label first, so an empty name, a missing thumbnail or an image that cannot be loaded
// leaves it blank instead of showing the previous file's picture.
void ShowPicture(QLabel* label, const std::string& file, const ThumbnailFolders& folders) {
  label->clear();
  if (file.empty()) return;
  if (const auto thumbnail = FindThumbnail(file, folders)) {
    QPixmap pixmap(platform::ToQString(*thumbnail));
    if (!pixmap.isNull()) {
      label->setPixmap(pixmap.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
  }
}

// Makes the program-number box filled with the stored number, or "0" when none is stored.
QLineEdit* MakeProgramNumberBox(QWidget* parent, settings::RegistrySettings& registry) {
  auto* box = new QLineEdit(parent);
  box->setObjectName("txtProgNo");
  box->setText(platform::ToQString(registry.Read(kProgramNumberSection, kProgramNumberKey, "0")));
  return box;
}

}  // namespace

// Turns "Text|pattern" pairs into Qt's filter form: "Paths|*.pst;*.cnk|All|*.*" becomes "Paths
// (*.pst *.cnk)" and "All (*)". A last part without a partner is ignored, and a text without a
// whole pair gives a filter for every file.
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = platform::ToQString(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // "*.*" names every file on Windows, also one without a dot.
    patterns.replace("*.*", "*");
    filters << parts[i] + " (" + patterns + ")";
  }
  if (filters.isEmpty()) filters << "(*)";
  return filters;
}

// Applies one request to a file dialog, for the embedded and the plain form alike. Qt's own dialog
// is used because a native one cannot be placed in a layout. An existing name chosen for saving is
// returned without a question about overwriting.
void ConfigureFileDialog(QFileDialog& dialog, const ToolpathFileDialogRequest& request) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setWindowTitle(platform::ToQString(request.Title));
  dialog.setAcceptMode(request.OpenForm ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(request.OpenForm ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(NameFilters(request.Filter));
  dialog.setDefaultSuffix(platform::ToQString(request.DefaultExtension));
  // The folder is set before the name, so that a name without a folder is taken in this one.
  if (!request.InitialFolder.empty())
    dialog.setDirectory(platform::ToQString(request.InitialFolder));
  if (!request.FileName.empty()) dialog.selectFile(platform::ToQString(request.FileName));
}

frmToolpathFile::frmToolpathFile(const ToolpathFileDialogRequest& request, ThumbnailFolders folders,
                                 settings::RegistrySettings& registry, QWidget* parent)
    : QDialog(parent), folders_(std::move(folders)), registry_(registry) {
  setObjectName("frmDialog");
  setWindowTitle(platform::ToQString(request.Title));
  auto* layout = new QHBoxLayout(this);

  files_ = new QFileDialog(this);
  // As a plain widget the file dialog sits inside this layout instead of opening as a window of
  // its own.
  files_->setWindowFlags(Qt::Widget);
  ConfigureFileDialog(*files_, request);
  layout->addWidget(files_, 1);

  auto* panel = new QWidget(this);
  auto* panel_layout = new QVBoxLayout(panel);
  pic_bmp_ = MakePicture(panel);
  panel_layout->addWidget(pic_bmp_);
  auto* label = new QLabel("Program Number", panel);
  label->setObjectName("lblProgNo");
  panel_layout->addWidget(label);
  txt_prog_no_ = MakeProgramNumberBox(panel, registry_);
  panel_layout->addWidget(txt_prog_no_);
  panel_layout->addStretch(1);
  label->setEnabled(request.ProgramNumberEnabled);
  txt_prog_no_->setEnabled(request.ProgramNumberEnabled);
  layout->addWidget(panel);

  connect(files_, &QFileDialog::currentChanged, this,
          [this](const QString& path) { ShowThumbnail(path); });
  // The embedded dialog's end is passed on to the outer one: a chosen file is kept and accepts it,
  // a cancel empties chosen_ and rejects it.
  connect(files_, &QFileDialog::fileSelected, this, [this](const QString& path) {
    chosen_ = path.toStdString();
    accept();
  });
  connect(files_, &QFileDialog::rejected, this, [this]() {
    chosen_.clear();
    reject();
  });
  // The proposal was selected before the signals were connected, so its picture has to be asked
  // for here.
  ShowThumbnail(platform::ToQString(request.FileName));
}

void frmToolpathFile::ShowThumbnail(const QString& path) {
  ShowPicture(pic_bmp_, path.toStdString(), folders_);
}

// The file name is empty after a cancel, but the program number is filled in either case.
ToolpathFileDialogAnswer frmToolpathFile::Answer() const {
  ToolpathFileDialogAnswer answer;
  answer.FileName = chosen_;
  answer.ProgramNumber = txt_prog_no_->text().toStdString();
  return answer;
}

// Accepting and rejecting both hide the dialog, so the typed number is stored even after a cancel.
void frmToolpathFile::hideEvent(QHideEvent* event) {
  registry_.Write(kProgramNumberSection, kProgramNumberKey, txt_prog_no_->text().toStdString());
  QDialog::hideEvent(event);
}

// Runs the file dialog without the panel. A cancel leaves the file name empty, and the program
// number is not set here.
ToolpathFileDialogAnswer RunPlainFileDialog(const ToolpathFileDialogRequest& request,
                                            QWidget* parent) {
  QFileDialog dialog(parent);
  ConfigureFileDialog(dialog, request);
  ToolpathFileDialogAnswer answer;
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    answer.FileName = dialog.selectedFiles().front().toStdString();
  }
  return answer;
}

// Builds the list, the picture, the name box and the buttons. The list is filled before its
// signals are connected, and the proposed job is selected last, when the handler that names it and
// shows its picture is in place.
frmJobList::frmJobList(const JobListRequest& request, ThumbnailFolders folders,
                       settings::RegistrySettings& registry, QWidget* parent)
    : QDialog(parent), request_(request), folders_(std::move(folders)), registry_(registry) {
  setObjectName("frmFiles");
  setWindowTitle(request.OpenForm ? "Open job" : "Save job");
  auto* layout = new QGridLayout(this);

  lvw_files_ = new QTreeWidget(this);
  lvw_files_->setObjectName("lvwFiles");
  lvw_files_->setColumnCount(3);
  lvw_files_->setHeaderLabels({"Name", "Date", "Time"});
  lvw_files_->setRootIsDecorated(false);
  layout->addWidget(lvw_files_, 0, 0, 1, 2);

  pic_bmp_ = MakePicture(this);
  layout->addWidget(pic_bmp_, 0, 2);

  txt_filename_ = new QLineEdit(this);
  txt_filename_->setObjectName("txtFilename");
  FillList();
  txt_filename_->setText(platform::ToQString(request.ProposedName));
  // In the open form the name can only come from the list; in the save form it may be typed.
  txt_filename_->setReadOnly(request.OpenForm);
  layout->addWidget(txt_filename_, 1, 0, 1, 2);

  fra_prog_ = new QWidget(this);
  fra_prog_->setObjectName("fraProg");
  auto* prog_layout = new QHBoxLayout(fra_prog_);
  prog_layout->setContentsMargins(0, 0, 0, 0);
  prog_layout->addWidget(new QLabel("Program Number", fra_prog_));
  txt_prog_no_ = MakeProgramNumberBox(fra_prog_, registry_);
  prog_layout->addWidget(txt_prog_no_);
  // A hidden box still exists, so Answer and hideEvent can read its text in both cases.
  fra_prog_->setVisible(request.ShowProgramNumber);
  layout->addWidget(fra_prog_, 1, 2);

  cmd_ok_ = new QPushButton("Ok", this);
  cmd_ok_->setObjectName("cmdOk");
  cmd_ok_->setDefault(true);
  cmd_close_ = new QPushButton("Close", this);
  cmd_close_->setObjectName("cmdClose");
  layout->addWidget(cmd_ok_, 2, 0);
  layout->addWidget(cmd_close_, 2, 1);

  // A selected job names the job: one the user selects, or the one the open form proposes; the
  // list taking the focus names nothing.
  connect(lvw_files_, &QTreeWidget::itemSelectionChanged, this, [this]() {
    const QList<QTreeWidgetItem*> selected = lvw_files_->selectedItems();
    if (selected.isEmpty()) return;
    const QString name = selected.front()->text(0);
    txt_filename_->setText(name);
    // The list holds base names only, so the file is put together again: job "A12" gives "A12.geo"
    // in the geometry folder for opening, or "A12.pst" in the toolpath folder for saving.
    const std::string folder =
        request_.OpenForm ? request_.GeometryFolder : request_.ToolpathFolder;
    const std::string extension = request_.OpenForm ? ".geo" : ".pst";
    ShowPicture(pic_bmp_, folder + "/" + name.toStdString() + extension, folders_);
  });
  connect(lvw_files_, &QTreeWidget::itemDoubleClicked, this, [this]() { Choose(); });
  connect(cmd_ok_, &QPushButton::clicked, this, [this]() { Choose(); });
  connect(cmd_close_, &QPushButton::clicked, this, [this]() { Close(); });
  if (request.OpenForm) SelectProposedJob();
}

// A job must be chosen from the list in the open form: the proposed one, or the first when the
// list does not hold it, is selected at once, which names it and shows its picture.
void frmJobList::SelectProposedJob() {
  // The whole name must match, including its case. An empty list yields no item, and then nothing
  // is selected.
  const QList<QTreeWidgetItem*> found = lvw_files_->findItems(
      platform::ToQString(request_.ProposedName), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  QTreeWidgetItem* item = found.isEmpty() ? lvw_files_->topLevelItem(0) : found.front();
  if (item == nullptr) return;
  lvw_files_->setCurrentItem(item);
  lvw_files_->scrollToItem(item);
}

// Fills the list from the geometry folder's ".geo" files when opening, or the toolpath folder's
// ".pst" files when saving, sorted by name without regard to case.
void frmJobList::FillList() {
  lvw_files_->clear();
  const QString folder =
      platform::ToQString(request_.OpenForm ? request_.GeometryFolder : request_.ToolpathFolder);
  QDir dir(folder);
  dir.setNameFilters({request_.OpenForm ? "*.geo" : "*.pst"});
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : dir.entryInfoList()) {
    const QDateTime when = info.lastModified();
    auto* item = new QTreeWidgetItem(lvw_files_);
    // Only the last extension is dropped: "a.b.geo" is listed as "a.b", so adding the extension
    // again finds the same file.
    item->setText(0, info.completeBaseName());
    item->setText(1, when.date().toString("dd/MM/yyyy"));
    item->setText(2, when.time().toString("HH:mm"));
  }
}

// Adds a row for a new job unless the name is already there in some mix of upper and lower case.
// The row carries the present time and no file is written here.
void frmJobList::AddFileItem(const QString& name) {
  for (int i = 0; i < lvw_files_->topLevelItemCount(); ++i) {
    if (lvw_files_->topLevelItem(i)->text(0).compare(name, Qt::CaseInsensitive) == 0) return;
  }
  const QDateTime now = QDateTime::currentDateTime();
  auto* item = new QTreeWidgetItem(lvw_files_);
  item->setText(0, name);
  item->setText(1, now.date().toString("dd/MM/yyyy"));
  item->setText(2, now.time().toString("HH:mm"));
}

// Accepts the name in the box, from the Ok button or a double click. An empty name, or one not in
// the list when opening, leaves the dialog open. This match ignores case.
void frmJobList::Choose() {
  const QString name = txt_filename_->text().trimmed();
  if (name.isEmpty()) return;
  if (request_.OpenForm) {
    // Only a job of the list can be opened.
    const auto found = lvw_files_->findItems(name, Qt::MatchFixedString);
    if (found.isEmpty()) return;
  } else {
    AddFileItem(name);
  }
  // The trimmed name goes back into the box because Answer reads it from there.
  txt_filename_->setText(name);
  accept();
}

void frmJobList::Close() {
  txt_filename_->clear();
  reject();
}

// The job name is given only after an accept: Escape rejects the dialog without passing through
// Close, so the box may still hold a name then.
JobListAnswer frmJobList::Answer() const {
  JobListAnswer answer;
  if (result() == QDialog::Accepted) answer.JobName = txt_filename_->text().toStdString();
  answer.ProgramNumber = txt_prog_no_->text().toStdString();
  return answer;
}

// Stores the program number however the dialog was closed, for the next dialog to start with.
void frmJobList::hideEvent(QHideEvent* event) {
  registry_.Write(kProgramNumberSection, kProgramNumberKey, txt_prog_no_->text().toStdString());
  QDialog::hideEvent(event);
}

}  // namespace marvane::tessmark::ui
