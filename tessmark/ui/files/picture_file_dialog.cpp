/*
 * Lets the user pick a drawing file in a Qt file dialog, with or without a side panel that shows
 * the selected file's thumbnail and takes a program number. AskDrawingFile chooses the dialog,
 * runs it modally and returns the path, filter and number. In frmDialog a new selection reaches
 * FileChange, which finds, or first makes, the thumbnail; pressing the picture reaches
 * PictureToggled, which opens a frmBig preview. The picture button's pressed state and the preview
 * are kept in step from both sides, with signals blocked where one would set off the other.
 */
#include "tessmark/ui/files/picture_file_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/ui/files/image_thumbnail_picture.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/window_place.h"

namespace marvane::tessmark::ui {

namespace {

using platform::ToQString;

constexpr QSize kThumbnailSize(103, 77);  // 1545 x 1155 twips
constexpr int kPanelWidth = 117;          // 1755 twips

// The callers take an empty result as a missing file. The lookup ignores letter case, so a name
// written in another case still finds its file.
std::optional<std::filesystem::path> FindFile(const std::string& path) {
  return platform::FindIgnoringCase(platform::ToNativePath(path));
}

}  // namespace

frmBig::frmBig(FileWindowHooks& services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), services_(services) {
  setObjectName("frmBig");
  setFixedSize(kWidth, kHeight);
  picBig_ = new QToolButton(this);
  picBig_->setObjectName("picBig");
  picBig_->setCheckable(true);
  picBig_->setGeometry(0, 0, kWidth, kHeight);
  picBig_->setIconSize(QSize(kWidth - 6, kHeight - 6));
  picBig_->setToolTip("Click to Close");
  picBig_->setStyleSheet(QString("background-color: %1").arg(services.Background.name()));
  // A click closes the preview; frmDialog creates it with WA_DeleteOnClose, so closing it also
  // destroys it.
  connect(picBig_, &QToolButton::clicked, this, &QDialog::close);
  if (services_.Registry != nullptr) MoveToStoredPlace(*this, *services_.Registry, "frmBig");
}

void frmBig::ShowPicture(const QImage& picture) {
  picBig_->setIcon(QIcon(QPixmap::fromImage(picture)));
}

// Escape, a click and the dialog's end all hide the preview; only a close by the window system
// passes through its close event, so its place is kept as it hides.
void frmBig::hideEvent(QHideEvent* event) {
  if (services_.Registry != nullptr) StorePlace(*this, *services_.Registry, "frmBig");
  QDialog::hideEvent(event);
}

frmDialog::frmDialog(FileWindowHooks& services, QWidget* owner, bool program_number)
    : QFileDialog(owner), services_(services) {
  setObjectName("frmDialog");
  // Only Qt's own dialog has the widget layout into which the panel is inserted below; a native
  // one would not show it.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::DontConfirmOverwrite, true);

  auto* picScroll = new QFrame(this);
  picScroll->setObjectName("picScroll");
  picScroll->setFixedWidth(kPanelWidth);
  auto* column = new QVBoxLayout(picScroll);
  column->setContentsMargins(4, 4, 4, 4);
  picBMP_ = new QToolButton(picScroll);
  picBMP_->setObjectName("picBMP");
  picBMP_->setCheckable(true);
  picBMP_->setFixedSize(kThumbnailSize + QSize(6, 6));
  picBMP_->setIconSize(kThumbnailSize);
  column->addWidget(picBMP_);
  auto* picProgNo = new QFrame(picScroll);
  picProgNo->setObjectName("picProgNo");
  auto* number = new QVBoxLayout(picProgNo);
  number->setContentsMargins(0, 0, 0, 0);
  lblProgNo_ = new QLabel("Program Number", picProgNo);
  lblProgNo_->setObjectName("lblProgNo");
  txtProgNo_ = new QLineEdit(picProgNo);
  txtProgNo_->setObjectName("txtProgNo");
  number->addWidget(lblProgNo_);
  number->addWidget(txtProgNo_);
  column->addWidget(picProgNo);
  column->addStretch(1);
  // The panel goes into the dialog's own grid, in a column of its own right of the list.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    grid->addWidget(picScroll, 0, grid->columnCount(), grid->rowCount(), 1);
  }
  // A disabled box still shows the stored number, but DialogClose then does not write it back.
  lblProgNo_->setEnabled(program_number);
  txtProgNo_->setEnabled(program_number);
  if (services_.Registry != nullptr) {
    txtProgNo_->setText(
        ToQString(services_.Registry->Read(kProgramNumberSection, kProgramNumberKey, "0")));
  }
  ShowNone();

  connect(this, &QFileDialog::currentChanged, this, &frmDialog::FileChange);
  connect(picBMP_, &QToolButton::toggled, this, &frmDialog::PictureToggled);
  connect(this, &QDialog::finished, this, &frmDialog::DialogClose);
}

frmDialog::~frmDialog() {
  // The preview is a child: it goes with the dialog's widgets, after this dialog's own buttons are
  // gone, so it must no longer tell the dialog that it went.
  if (big_ != nullptr) {
    disconnect(big_, nullptr, this, nullptr);
    delete big_;
  }
}

void frmDialog::ShowNone() {
  picBMP_->setIcon(QIcon(NoThumbnailPicture(kThumbnailSize)));
  shows_thumbnail_ = false;
}

void frmDialog::FileChange(const QString& path) {
  {
    // Releases the button without running PictureToggled; the preview is closed directly after
    // this block.
    const QSignalBlocker quiet(picBMP_);
    picBMP_->setChecked(false);
  }
  if (big_ != nullptr) big_->close();
  selection_ = DescribeSelection(path.toStdString(), services_.Folders);
  // The crossed picture goes up first, so every early return below leaves it in place.
  ShowNone();
  if (!selection_.Thumbnail) return;
  std::optional<std::filesystem::path> thumbnail = FindFile(*selection_.Thumbnail);
  if (!thumbnail) {
    const auto drawing = FindFile(*selection_.Drawing);
    // A thumbnail is made only if both the drawing and the selected file itself exist, so a path
    // that leads to no file makes none.
    if (!drawing || !FindFile(path.toStdString()) || !services_.MakeThumbnail) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The target was not found, so its path comes from ResolvePath instead of FindFile. The file
    // is looked up again afterwards, because success is judged by its being there.
    services_.MakeThumbnail(drawing->string(),
                            platform::ResolvePath(*selection_.Thumbnail).string());
    QApplication::restoreOverrideCursor();
    thumbnail = FindFile(*selection_.Thumbnail);
    if (!thumbnail) return;
  }
  const QImage picture = ReadThumbnail(*thumbnail);
  if (picture.isNull()) return;
  picBMP_->setIcon(QIcon(QPixmap::fromImage(picture)));
  shows_thumbnail_ = true;
}

void frmDialog::PictureToggled(bool pressed) {
  if (!pressed) {
    if (big_ != nullptr) big_->close();
    return;
  }
  const auto drawing = selection_.Drawing ? FindFile(*selection_.Drawing) : std::nullopt;
  if (!drawing || !services_.DrawLarge) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QImage picture = services_.DrawLarge(drawing->string(), {frmBig::kWidth, frmBig::kHeight});
  QApplication::restoreOverrideCursor();
  if (big_ == nullptr) {
    big_ = new frmBig(services_, this);
    big_->setAttribute(Qt::WA_DeleteOnClose);
    // Runs when the preview goes by itself, as after a click on it: the pointer is cleared so that
    // the next press makes a new window, and the button pops up without a second PictureToggled.
    connect(big_, &QObject::destroyed, this, [this]() {
      big_ = nullptr;
      const QSignalBlocker quiet(picBMP_);
      picBMP_->setChecked(false);
    });
  }
  big_->ShowPicture(picture);
  big_->show();
}

// finished comes for Cancel as well as for OK, so an edited program number is stored either way.
void frmDialog::DialogClose() {
  if (big_ != nullptr) big_->close();
  ShowNone();
  if (services_.Registry != nullptr && txtProgNo_->isEnabled()) {
    services_.Registry->Write(kProgramNumberSection, kProgramNumberKey,
                              txtProgNo_->text().toStdString());
  }
}

std::optional<DrawingFileAnswer> AskDrawingFile(FileWindowHooks& services, QWidget* owner,
                                                const DrawingFileRequest& request,
                                                bool picture_dialog) {
  // PictureDialogMissing is kept in the caller's services, so the warning appears once and later
  // calls with them go straight to the plain dialog.
  if (picture_dialog && !services.PictureDialogMissing && !services.CanCreatePictureDialog()) {
    QMessageBox::warning(owner, ToQString(kPictureDialogMissingCaption),
                         ToQString(kPictureDialogMissingMessage));
    services.PictureDialogMissing = true;
  }
  const bool with_picture = picture_dialog && !services.PictureDialogMissing;
  std::unique_ptr<QFileDialog> dialog =
      with_picture ? std::make_unique<frmDialog>(services, owner, request.ProgramNumber)
                   : std::make_unique<QFileDialog>(owner);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog->setWindowTitle(ToQString(request.Title));
  dialog->setAcceptMode(request.OpenForm ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog->setFileMode(request.OpenForm ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QStringList filters = NameFilters(request.Filter);
  dialog->setNameFilters(filters);
  // Filter numbers count from 1: request 2 selects filters[1]. A number out of range leaves the
  // dialog's own choice.
  const int index = request.FilterIndex - 1;
  if (index >= 0 && index < filters.size()) dialog->selectNameFilter(filters[index]);
  if (!request.DefaultExtension.empty())
    dialog->setDefaultSuffix(ToQString(request.DefaultExtension));
  const std::filesystem::path folder = platform::ResolvePath(request.InitialFolder);
  if (!request.InitialFolder.empty()) dialog->setDirectory(ToQString(folder.string()));
  // Only the last part of the name is proposed; the folder comes from InitialFolder, even if
  // FileName holds another one.
  if (!request.FileName.empty()) {
    dialog->selectFile(ToQString(platform::ResolvePath(request.FileName).filename().string()));
  }
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  DrawingFileAnswer answer;
  answer.Path = dialog->selectedFiles().front().toStdString();
  // indexOf gives -1 for a filter that is not in the list, which becomes 0 here and then 1, the
  // first filter.
  answer.FilterIndex = static_cast<int>(filters.indexOf(dialog->selectedNameFilter())) + 1;
  if (answer.FilterIndex < 1) answer.FilterIndex = 1;
  // The plain dialog has no number box, so with it the answer keeps its initial ProgramNumber.
  if (auto* picture = dynamic_cast<frmDialog*>(dialog.get())) {
    answer.ProgramNumber = picture->ProgramNumberBox()->text().toStdString();
  }
  return answer;
}

}  // namespace marvane::tessmark::ui
