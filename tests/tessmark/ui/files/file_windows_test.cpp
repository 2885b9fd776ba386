// The file windows in the running program: File > Browse with its pages, orphans, Delete and
// double click; File > Open through the picture dialog with its thumbnails and large preview,
// through the plain dialog when the picture dialog cannot be made, and through the geometry file
// manager with its name checks, renames and deletes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tessmark/ui/files/file_windows_wiring.h"
#include "tessmark/ui/files/folder_picker.h"
#include "tessmark/ui/files/frm_browse.h"
#include "tessmark/ui/files/frm_files.h"
#include "tessmark/ui/files/picture_file_dialog.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/ui/support/double_click.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

namespace fs = std::filesystem;
using testing::DataFolder;
using testing::ReadWhole;
using testing::RunningProgram;
using testing::WriteWhole;

// Drives the running program's file windows from its menu entries and checks the drawing store,
// the window title and the files on disk afterwards. A test fills a data folder, mostly with
// copies of this one drawing, queues one step per expected window, and then triggers the entry.
// Steps are taken in the order the windows appear, so the step for a box raised inside another
// window is queued after that window's own step, although it finishes first. The fixture keeps the
// folder, the trash location, the program and the step queue together. Two helpers near the end
// draw a thumbnail of thin lines and count how many survive scaling.
const fs::path kDrawing = fs::path(MARVANE_TEST_DATA) / "drawings" / "old_form.geo";

// Returns void because the ASSERT macros leave by a plain return. That return ends this helper
// alone, and the step that called it carries on.
void Answer(QWidget* window, QMessageBox::StandardButton button) {
  auto* box = qobject_cast<QMessageBox*>(window);
  ASSERT_NE(box, nullptr) << window->windowTitle().toStdString();
  box->button(button)->click();
}

// The user's trash lies in the test's data folder.
class TrashInDataFolder {
 public:
  // Must run before the program starts, so that every lookup of the user's data folder finds the
  // redirected one. The destructor puts the environment back for the tests that follow.
  explicit TrashInDataFolder(const fs::path& root) {
    // getenv gives null for an unset variable, and saved_ then stays empty. The text is copied
    // because the setenv below may invalidate the pointer.
    if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
    ::setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);
    // The desktop trash layout keeps the trashed files themselves under Trash/files in the user's
    // data folder.
    trash_ = root / "share" / "Trash" / "files";
  }
  // Tells a variable that was unset from one that had a value: the first is removed again, not
  // left behind as a blank setting.
  ~TrashInDataFolder() {
    if (saved_) {
      ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }
  // Gives the path a trashed file would have and checks nothing itself; callers pass it to exists
  // or ReadWhole.
  fs::path Holds(const std::string& name) const { return trash_ / name; }

 private:
  // Empty means XDG_DATA_HOME was not set before the test.
  std::optional<std::string> saved_;
  fs::path trash_;
};

// Starts the program on its own data folder for each test. The steps in answers run while a menu
// entry is being handled, so they may use the fixture's members and the locals of the test body by
// reference.
class FileWindows : public ::testing::Test {
 protected:
  // The default name lets the tests on this fixture build it without arguments, while a derived
  // fixture passes a folder name of its own.
  explicit FileWindows(const char* name = "file-windows")
      : folder(name), trash(folder.root), run(folder) {}
  TessmarkSession& Session() { return run.Window().Session(); }
  // Toolpath files lie here, apart from the drawings; one with the same stem as a drawing belongs
  // to that drawing's job.
  fs::path Toolpath() const { return folder.root / "data" / "Mill Toolpath"; }
  void Choose(const char* entry) { run.Window().MenuAction(entry)->trigger(); }

  // The order of these members matters. The trash needs the folder's root and must redirect the
  // environment before run starts the program; destruction goes the other way, so the program ends
  // before the environment is restored.
  DataFolder folder;
  TrashInDataFolder trash;
  RunningProgram run;
  WindowAnswerer answers;
};

// Thirty drawings make a page of 24 and a page of 6, enough to see paging, the return to the first
// page, and thumbnails made page by page.
TEST_F(FileWindows, BrowsePagesThroughThirtyDrawingsDropsOrphansAndOpensTheDoubleClickedOne) {
  ASSERT_TRUE(run.opened);
  for (int i = 0; i < 30; ++i) {
    char name[16];
    // The number is padded to two digits so that sorting by name gives the order of the numbers:
    // d02 comes before d10, and panel k of the first page shows drawing k.
    std::snprintf(name, sizeof name, "d%02d.geo", i);
    fs::copy_file(kDrawing, folder.Geometry() / name);
  }
  // Thumbnails are named in upper case: the drawing's is kept, the one without a drawing goes.
  fs::create_directories(folder.Geometry() / "tmb");
  // Plain text instead of a picture: the clearing of orphans goes by the name, so this file must
  // survive because d00.geo exists.
  WriteWhole(folder.Geometry() / "tmb" / "D00.TMB", "picture of d00");
  WriteWhole(folder.Geometry() / "tmb" / "GONE.TMB", "picture of a deleted drawing");
  // Written before the window opens; the panel numbers checked below count on the sorted order.
  Session().Ini->Write("Options", "BrowseSorted", "1");
  const std::int32_t count = Session().Db.Store.Count;

  answers.Then([&](QWidget* window) {
    auto* browser = dynamic_cast<frmBrowse*>(window);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle().toStdString(), "Browse - [" + browser->Folder() + "]");
    EXPECT_TRUE(fs::exists(folder.Geometry() / "tmb" / "D00.TMB"));
    EXPECT_FALSE(fs::exists(folder.Geometry() / "tmb" / "GONE.TMB"));
    ASSERT_EQ(browser->ShownCount(), 24);
    EXPECT_EQ(browser->Panel(0)->text(), "d00");
    EXPECT_FALSE(browser->Picture(3)->icon().isNull());
    // Pictures were made for the page shown, and only for it.
    EXPECT_TRUE(fs::exists(folder.Geometry() / "tmb" / "D23.TMB"));
    EXPECT_FALSE(fs::exists(folder.Geometry() / "tmb" / "D24.TMB"));
    ASSERT_TRUE(browser->NextButton()->isEnabled());
    // From the 24 drawings of the first page to the remaining 30 - 24 = 6, which begin with d24.
    QTest::mouseClick(browser->NextButton(), Qt::LeftButton);
    ASSERT_EQ(browser->ShownCount(), 6);
    EXPECT_EQ(browser->PanelFile(0), "d24.geo");
    // Next on the last page goes round to the first one, so the button stays usable while there is
    // more than one page.
    QTest::mouseClick(browser->NextButton(), Qt::LeftButton);
    ASSERT_EQ(browser->ShownCount(), 24);
    EXPECT_EQ(browser->PanelFile(0), "d00.geo");
    // Paging has left no drawing chosen, so there is nothing for Open to take until a panel is
    // clicked.
    EXPECT_FALSE(browser->OpenButton()->isEnabled());
    QTest::mouseClick(browser->Panel(5), Qt::LeftButton);
    EXPECT_TRUE(browser->OpenButton()->isEnabled());
    EXPECT_TRUE(browser->Picture(5)->isChecked());
    // Panel 5 is still the chosen one here. The double click on panel 7 must open d07, the panel
    // under the mouse, as the title check at the end shows.
    testing::DoubleClick(browser->Panel(7), Qt::LeftButton);
  });
  Choose("mnuFBrowse");
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list. The same form is used throughout.
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_GT(Session().Db.Store.Count, count);
  EXPECT_NE(run.Window().windowTitle().toStdString().find("d07"), std::string::npos);
}

// Thumbnails hand-edited, cut short or left by other programs: the browser shows its placeholder
// for each that is not a whole bitmap, leaves the file as it is, and opens the drawing whole.
TEST_F(FileWindows, BrowseShowsAPlaceholderForThumbnailsThatAreNotWholeBitmaps) {
  ASSERT_TRUE(run.opened);
  // As a 24-bit bitmap a row takes 91 * 3 = 273 bytes, padded to 276, and the 67 rows take 18492
  // bytes after the headers. Both cuts in the table below therefore lose nearly the whole picture.
  QImage saved(91, 67, QImage::Format_RGB888);
  saved.fill(Qt::black);
  // The white line lies at row 10 of 67, well above the point two thirds down where the shown
  // icons are sampled, so the sample of a whole thumbnail stays black.
  for (int x = 0; x < saved.width(); ++x) saved.setPixelColor(x, 10, Qt::white);
  QByteArray bitmap;
  QBuffer buffer(&bitmap);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(saved.save(&buffer, "BMP"));
  const std::string whole = bitmap.toStdString();
  // Each row pairs a thumbnail's content with whether the placeholder must appear. A bitmap's
  // headers end at byte 54: the cut at 200 keeps them and loses pixels, while the cut at 30 ends
  // inside them.
  const struct {
    const char* name;
    std::optional<std::string> thumbnail;  // none: the browser makes it
    bool placeholder;
  } cases[] = {
      {"d00", std::string(), true},
      {"d01", std::string("picture of d01"), true},
      {"d02", whole.substr(0, 200), true},
      {"d03", whole.substr(0, 30), true},
      {"d04", whole, false},
      {"d05", std::nullopt, false},
  };
  fs::create_directories(folder.Geometry() / "tmb");
  for (const auto& c : cases) {
    fs::copy_file(kDrawing, folder.Geometry() / (std::string(c.name) + ".geo"));
    std::string upper = c.name;
    for (char& letter : upper) letter = static_cast<char>(std::toupper(letter));
    // For d05 no file is written, which differs from d00, whose file exists with nothing in it.
    if (c.thumbnail) WriteWhole(folder.Geometry() / "tmb" / (upper + ".TMB"), *c.thumbnail);
  }
  Session().Ini->Write("Options", "BrowseSorted", "1");
  const std::int32_t count = Session().Db.Store.Count;

  answers.Then([&](QWidget* window) {
    auto* browser = dynamic_cast<frmBrowse*>(window);
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->ShownCount(), 6);
    // Panel k can be compared with row k because the table is in name order and the browser was
    // told to sort.
    for (int k = 0; k < 6; ++k) {
      const auto& c = cases[k];
      ASSERT_EQ(browser->PanelFile(k), std::string(c.name) + ".geo");
      QToolButton* picture = browser->Picture(k);
      ASSERT_FALSE(picture->icon().isNull()) << c.name;
      // Taken at the size the button shows, so the sample below reads what the user would see.
      const QImage shown = picture->icon().pixmap(picture->iconSize()).toImage();
      // The placeholder is grey inside its crossed frame; a thumbnail is black there.
      EXPECT_EQ(shown.pixelColor(3, shown.height() * 2 / 3) == QColor(64, 64, 64), c.placeholder)
          << c.name;
    }
    // Chooses a drawing whose thumbnail is cut short: the damaged picture must have no effect on
    // reading the drawing itself.
    testing::DoubleClick(browser->Panel(2), Qt::LeftButton);
  });
  Choose("mnuFBrowse");
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  for (const auto& c : cases) {
    std::string upper = c.name;
    for (char& letter : upper) letter = static_cast<char>(std::toupper(letter));
    if (c.thumbnail) {
      // Compared byte for byte, so a thumbnail repaired or rewritten by the browser would fail
      // here. The one the browser made itself has nothing to be compared with.
      EXPECT_EQ(ReadWhole(folder.Geometry() / "tmb" / (upper + ".TMB")), *c.thumbnail);
    }
  }
  // The drawing of the cut thumbnail, all seven elements of it.
  EXPECT_EQ(Session().Db.Store.Count - count, 7);
  EXPECT_NE(run.Window().windowTitle().toStdString().find("d02"), std::string::npos);
}

// Deletes from inside the browser and follows the job's files: drawing, thumbnail and toolpath
// file.
TEST_F(FileWindows, BrowseDeleteMovesTheDrawingToTheTrashAndCancelOpensNothing) {
  ASSERT_TRUE(run.opened);
  fs::copy_file(kDrawing, folder.Geometry() / "plate.geo");
  fs::copy_file(kDrawing, folder.Geometry() / "base.geo");
  // Shares its stem with plate.geo, so deleting that drawing must take this file along.
  WriteWhole(Toolpath() / "plate.pst", "moves");
  const std::int32_t count = Session().Db.Store.Count;

  answers.Then([&](QWidget* window) {
    auto* browser = dynamic_cast<frmBrowse*>(window);
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->ShownCount(), 2);
    ASSERT_EQ(browser->PanelFile(1), "plate.geo");
    // The popup entry works on the chosen panel, so the choice has to come first.
    browser->Choose(1);
    // The question this raises is answered by the next queued step before trigger returns, which
    // is why the shortened list can be checked at once.
    browser->PopupAction(2)->trigger();  // "&Delete"
    EXPECT_EQ(browser->ShownCount(), 1);
    EXPECT_EQ(browser->PanelFile(0), "base.geo");
    QTest::mouseClick(browser->CloseButton(), Qt::LeftButton);
  });
  answers.Then([](QWidget* question) {
    EXPECT_EQ(question->windowTitle(), "Recycle");
    auto* box = qobject_cast<QMessageBox*>(question);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith("Delete File ["));
    EXPECT_TRUE(box->text().contains("plate.geo]"));
    EXPECT_TRUE(box->text().contains("trash"));
    Answer(question, QMessageBox::Yes);
  });
  Choose("mnuFBrowse");
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty());
  EXPECT_EQ(Session().Db.Store.Count, count);
  EXPECT_FALSE(fs::exists(folder.Geometry() / "plate.geo"));
  EXPECT_FALSE(fs::exists(folder.Geometry() / "tmb" / "PLATE.TMB"));
  EXPECT_TRUE(fs::exists(trash.Holds("plate.geo")));
  // Reading the content shows that the toolpath file was moved whole, not recreated.
  EXPECT_EQ(ReadWhole(trash.Holds("plate.pst")), "moves");
  EXPECT_TRUE(fs::exists(folder.Geometry() / "base.geo"));
}

// Changes the folder from within the browser and leaves with a drawing chosen, so that Escape is
// seen to drop the choice while the new folder is kept.
TEST_F(FileWindows, BrowseChangeDirShowsTheOtherFolderAndEscapeOpensNothing) {
  ASSERT_TRUE(run.opened);
  fs::copy_file(kDrawing, folder.Geometry() / "plate.geo");
  const fs::path other = folder.root / "data" / "Other Jobs";
  fs::create_directories(other);
  fs::copy_file(kDrawing, other / "a.geo");
  // A second extension: the browser must count .mvn files as drawings too, giving two panels.
  fs::copy_file(kDrawing, other / "b.mvn");
  const std::int32_t count = Session().Db.Store.Count;

  answers.Then([&](QWidget* window) {
    auto* browser = dynamic_cast<frmBrowse*>(window);
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->ShownCount(), 1);
    // Opens the folder picker, which the second step answers before the click returns; the lines
    // below already see the new folder.
    QTest::mouseClick(browser->DirButton(), Qt::LeftButton);
    EXPECT_EQ(browser->Folder(), other.string() + "/");
    EXPECT_EQ(browser->windowTitle().toStdString(), "Browse - [" + other.string() + "/]");
    EXPECT_EQ(browser->ShownCount(), 2);
    EXPECT_FALSE(browser->NextButton()->isEnabled());
    // With a drawing chosen, an Escape that acted like Open would change the element count checked
    // at the end.
    browser->Choose(0);
    QTest::keyClick(browser, Qt::Key_Escape);
  });
  answers.Then([&](QWidget* window) {
    auto* picker = dynamic_cast<frmDir*>(window);
    ASSERT_NE(picker, nullptr);
    picker->SetFolder(other.string());
    picker->OkButton()->click();
  });
  Choose("mnuFBrowse");
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty());
  EXPECT_EQ(Session().Db.Store.Count, count);
  // The browse folder follows the change.
  EXPECT_EQ(Session().DrawingFolder, other.string() + "/");
}

// File > Open with the file dialogs chosen by the settings.
class PictureDialogOpen : public FileWindows {
 protected:
  // Set in the body, after the base has built the program whose session holds the setting. With it
  // on, Open uses a file dialog in place of the geometry file manager.
  PictureDialogOpen() : FileWindows("picture-dialog") { Session().Settings.Style = true; }
};

// Making a thumbnail means reading another drawing. The element count, the changed flag and a
// layer name are checked while the dialog is up and again after it closes, to show that the
// drawing in memory took no part in it.
TEST_F(PictureDialogOpen, PreviewsMakeMissingThumbnailsAndLeaveTheDrawingInMemoryAlone) {
  ASSERT_TRUE(run.opened);
  const fs::path toolpath_file = Toolpath() / "plate.pst";
  WriteWhole(toolpath_file, "moves");
  fs::copy_file(kDrawing, folder.Geometry() / "plate.GEO");
  // A file that yields no thumbnail, chosen right after one that does, so a picture left over from
  // the earlier choice would be noticed.
  WriteWhole(folder.Geometry() / "notes.dxf", "0\nEOF\n");
  // The drawing in memory: one line, changed, a layer renamed.
  DrawingDatabase& db = Session().Db;
  db.AddLine(0, 0, 0, 50, 25, 0);
  // Also makes Open ask about saving first, which is why the first queued step answers a message
  // box.
  db.Flags.DrawingChanged = true;
  db.Layers.SetLayerName(3, "Kept");
  const std::int32_t count = db.Store.Count;

  // The changed drawing is not saved first.
  answers.Then([](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr) << window->windowTitle().toStdString();
    box->button(QMessageBox::No)->click();
  });
  answers.Then([&](QWidget* window) {
    auto* dialog = dynamic_cast<frmDialog*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->ProgramNumberBox()->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), "Geometry Files");
    // A toolpath file shows its companion drawing, made into a thumbnail on the spot.
    dialog->FileChange(QString::fromStdString(toolpath_file.string()));
    EXPECT_TRUE(dialog->ShowsThumbnail());
    EXPECT_TRUE(fs::exists(folder.Geometry() / "TMB" / "plate.tmb"));
    EXPECT_EQ(dialog->Selection().Kind, "GEO");
    dialog->FileChange(QString::fromStdString((folder.Geometry() / "notes.dxf").string()));
    EXPECT_FALSE(dialog->ShowsThumbnail());

    dialog->FileChange(QString::fromStdString((folder.Geometry() / "plate.GEO").string()));
    ASSERT_TRUE(dialog->ShowsThumbnail());
    QTest::mouseClick(dialog->PictureButton(), Qt::LeftButton);
    ASSERT_NE(dialog->BigPreview(), nullptr);
    EXPECT_TRUE(dialog->BigPreview()->isVisible());
    EXPECT_FALSE(dialog->BigPreview()->Picture()->icon().isNull());
    EXPECT_EQ(db.Store.Count, count);
    EXPECT_TRUE(db.Flags.DrawingChanged);
    EXPECT_EQ(db.Layers.LayerName(3), "Kept");
    // Checked while the large preview is still up: its temporary picture must already be gone from
    // the temp folder.
    EXPECT_FALSE(fs::exists(folder.Temp() / "$$$MVN$$$.tmb"));
    // The picture button works as a switch: the second click takes the preview away again.
    QTest::mouseClick(dialog->PictureButton(), Qt::LeftButton);
    // The preview goes through the event queue, so BigPreview() is read only after the pending
    // events have run.
    QApplication::processEvents();
    EXPECT_EQ(dialog->BigPreview(), nullptr);
    dialog->reject();
  });
  Choose("mnuFOpen");
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(db.Store.Count, count);
  EXPECT_TRUE(db.Flags.DrawingChanged);
  EXPECT_EQ(db.Layers.LayerName(3), "Kept");
}

// Every way the large preview and its dialog can close leaves the program running, the drawing
// in memory as it was, and no preview behind: Escape in the preview and then in the dialog, the
// dialog's Cancel or Escape while the preview is up, the dialog closed by the program, and the
// preview closed by a click before the dialog.
TEST_F(PictureDialogOpen, EveryWayThePreviewAndItsDialogCloseKeepsTheProgramAndTheDrawing) {
  ASSERT_TRUE(run.opened);
  fs::copy_file(kDrawing, folder.Geometry() / "plate.GEO");
  DrawingDatabase& db = Session().Db;
  db.AddLine(0, 0, 0, 50, 25, 0);
  db.Flags.DrawingChanged = true;
  const std::int32_t count = db.Store.Count;

  enum class Close { kEscapeInPreviewThenDialog, kCancelButton, kEscapeInDialog, kProgram, kClick };
  for (const Close close : {Close::kEscapeInPreviewThenDialog, Close::kCancelButton,
                            Close::kEscapeInDialog, Close::kProgram, Close::kClick}) {
    // Adds the way of closing to a failure message as its number, counted from 0 for Escape in the
    // preview to 4 for the click.
    SCOPED_TRACE(static_cast<int>(close));
    // The drawing is still marked as changed after each round, so Open asks about saving again in
    // the next one.
    answers.Then([](QWidget* window) { Answer(window, QMessageBox::No); });
    answers.Then([&](QWidget* window) {
      auto* dialog = dynamic_cast<frmDialog*>(window);
      ASSERT_NE(dialog, nullptr);
      dialog->FileChange(QString::fromStdString((folder.Geometry() / "plate.GEO").string()));
      ASSERT_TRUE(dialog->ShowsThumbnail());
      QTest::mouseClick(dialog->PictureButton(), Qt::LeftButton);
      ASSERT_NE(dialog->BigPreview(), nullptr);
      ASSERT_TRUE(dialog->BigPreview()->isVisible());
      switch (close) {
        case Close::kEscapeInPreviewThenDialog:
          QTest::keyClick(dialog->BigPreview(), Qt::Key_Escape);
          QApplication::processEvents();
          EXPECT_EQ(dialog->BigPreview(), nullptr);
          // The button that opened the preview must spring back as well, otherwise the next click
          // on it would mean closing.
          EXPECT_FALSE(dialog->PictureButton()->isChecked());
          QTest::keyClick(dialog, Qt::Key_Escape);
          break;
        case Close::kCancelButton: {
          // The dialog's own Cancel button is pressed while the preview is still open, so the
          // dialog has to clear the preview away itself.
          auto* buttons = dialog->findChild<QDialogButtonBox*>();
          ASSERT_NE(buttons, nullptr);
          QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
          break;
        }
        case Close::kEscapeInDialog:
          QTest::keyClick(dialog, Qt::Key_Escape);
          break;
        case Close::kProgram:
          dialog->reject();
          break;
        case Close::kClick:
          QTest::mouseClick(dialog->BigPreview()->Picture(), Qt::LeftButton);
          QApplication::processEvents();
          EXPECT_EQ(dialog->BigPreview(), nullptr);
          dialog->reject();
          break;
      }
    });
    Choose("mnuFOpen");
    QApplication::processEvents();
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    // processEvents leaves deletions requested by deleteLater waiting. They are sent here
    // explicitly, or a preview already given up would still be counted as a top-level window
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) { return w->objectName() == "frmBig"; }),
              0);
    EXPECT_TRUE(run.Window().isVisible());
    EXPECT_EQ(db.Store.Count, count);
    EXPECT_TRUE(db.Flags.DrawingChanged);
  }
}

// The drawing lies outside the geometry folder, so the browse folder can be seen to move to where
// the file was found.
TEST_F(PictureDialogOpen, TheChosenDrawingIsReadAndItsFolderBecomesTheBrowseFolder) {
  ASSERT_TRUE(run.opened);
  const fs::path jobs = folder.root / "data" / "Jobs";
  fs::create_directories(jobs);
  fs::copy_file(kDrawing, jobs / "bracket.geo");
  const std::int32_t count = Session().Db.Store.Count;
  answers.Then([&](QWidget* window) {
    auto* dialog = dynamic_cast<frmDialog*>(window);
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(QString::fromStdString(jobs.string()));
    // Typed into the name box as a user would, then Open.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    // Qt's own file dialog has an edit box of this name; a native dialog would offer no such
    // child.
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString((jobs / "bracket.geo").string()));
    // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual and still reaches the dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  Choose("mnuFOpen");
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  EXPECT_GT(Session().Db.Store.Count, count);
  EXPECT_EQ(Session().DrawingFolder, jobs.string() + "/");
  EXPECT_NE(run.Window().windowTitle().toStdString().find("bracket"), std::string::npos);
}

// Opens twice with one warning queued. A second warning would meet the step meant for the last
// plain dialog and fail its cast.
TEST_F(PictureDialogOpen, WithoutThePictureDialogThePlainOneServesAfterOneWarning) {
  ASSERT_TRUE(run.opened);
  FileWindowHooks& services = run.program.FileWindows()->Services();
  // Replaced in the running program's own hooks, through the reference, before the first Open asks
  // whether the dialog can be made.
  services.CanCreatePictureDialog = []() { return false; };
  answers.Then([](QWidget* warning) {
    EXPECT_EQ(warning->windowTitle(), "Missing - CMDLGD6.DLL");
    EXPECT_EQ(qobject_cast<QMessageBox*>(warning)->text(), "Picture dialog not available");
    Answer(warning, QMessageBox::Ok);
  });
  for (int run_number = 0; run_number < 2; ++run_number) {
    answers.Then([](QWidget* window) {
      EXPECT_NE(qobject_cast<QFileDialog*>(window), nullptr);
      // The picture dialog would pass the check above as well, since it is a QFileDialog too; this
      // one tells the two apart.
      EXPECT_EQ(dynamic_cast<frmDialog*>(window), nullptr);
      window->close();
    });
  }
  Choose("mnuFOpen");
  Choose("mnuFOpen");
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  // The hooks keep the failure after the first Open, which lets the second go straight to the
  // plain dialog.
  EXPECT_TRUE(services.PictureDialogMissing);
}

// Builds the preview window directly on a settings store, without the program, and reads back
// where it placed itself.
TEST(LargePreviewPlace, StoredPlacesAreKeptOnTheScreen) {
  DataFolder folder("big-place");
  settings::RegistrySettings registry(platform::UserSettingsStore(folder.Store()));
  FileWindowHooks services;
  services.Registry = &registry;
  const QRect screen = QApplication::primaryScreen()->geometry();
  struct Case {
    // Null stands for a place that was not stored.
    const char* top;
    const char* left;
    int x, y;
  };
  // The lowest top edge, and below it the furthest left edge, at which the whole window still fits
  // on the screen.
  const int bottom = screen.height() - frmBig::kHeight;
  const int right = screen.width() - frmBig::kWidth;
  const int middle_x = (screen.width() - frmBig::kWidth) / 2;
  const int middle_y = (screen.height() - frmBig::kHeight) / 2;
  // Fifteen stored units make one pixel: Top 1500 gives y = 100 and Left 3000 gives x = 200. Top
  // 50000 would be y = 3333 and is held at the bottom, while negative values are held at 0. With
  // nothing stored the window is centred.
  for (const Case& c :
       {Case{"50000", "-200", 0, bottom}, Case{"-5", "99999", right, 0},
        Case{"1500", "3000", 200, 100}, Case{nullptr, nullptr, middle_x, middle_y}}) {
    // Clears the place of the case before, without which the last case would find stored values
    // and not be centred.
    registry.DeleteSection("frmBig");
    if (c.top != nullptr) {
      registry.Write("frmBig", "Top", c.top);
      registry.Write("frmBig", "Left", c.left);
    }
    frmBig big(services, nullptr);
    EXPECT_EQ(big.pos(), QPoint(c.x, c.y)) << (c.top ? c.top : "none");
  }
}

// The geometry file manager, File > Open's window while the file dialogs are off.
TEST_F(FileWindows, FileManagerChecksNamesRenamesAndDeletesJobsWithTheirFiles) {
  ASSERT_TRUE(run.opened);
  // Two drawings share the stem plate. The list shows .Geo jobs without the extension and the
  // other form with it, so the two stay distinct entries.
  fs::copy_file(kDrawing, folder.Geometry() / "plate.Geo");
  fs::copy_file(kDrawing, folder.Geometry() / "plate.mvn");
  fs::copy_file(kDrawing, folder.Geometry() / "base.Geo");
  WriteWhole(Toolpath() / "plate.Pst", "moves");
  const std::int32_t count = Session().Db.Store.Count;

  // Filled by the first step once the window exists. The two lambdas below hold it by reference
  // and may be called only after that.
  QTreeWidget* list = nullptr;
  const auto names = [&list]() {
    std::vector<std::string> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      out.push_back(list->topLevelItem(i)->text(0).toStdString());
    }
    return out;
  };
  const auto rename_to = [&list](const QString& name) {
    // The editor of an earlier rename may still wait for its deletion.
    const QList<QLineEdit*> editors = list->viewport()->findChildren<QLineEdit*>();
    ASSERT_FALSE(editors.isEmpty());
    // The last child found is the editor opened most recently, the one belonging to the current
    // rename.
    QLineEdit* editor = editors.back();
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    // The list takes the edit from its event queue.
    QApplication::processEvents();
  };
  // This one step works the window from start to end. The four steps queued after it answer the
  // boxes it raises, in this order: unknown name, forbidden character, name in use, delete
  // question.
  answers.Then([&](QWidget* window) {
    auto* files = dynamic_cast<frmFiles*>(window);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->windowTitle(), "Open job");
    list = files->List();
    EXPECT_EQ(names(), (std::vector<std::string>{"base", "plate", "plate.mvn"}));
    EXPECT_TRUE(fs::exists(folder.Geometry() / "plate.mvn"));
    // Listing a job must not give its file a second extension.
    EXPECT_FALSE(fs::exists(folder.Geometry() / "plate.mvn.Geo"));
    // The first job is proposed, its thumbnail made.
    EXPECT_EQ(files->FileName(), "base");
    EXPECT_FALSE(files->Thumbnail()->pixmap().isNull());

    // A well-formed name without a file: opening needs an existing job, so the window refuses it
    // and stays open.
    files->NameBox()->setText("ghost");
    QTest::keyClick(files->NameBox(), Qt::Key_Return);  // "not found"
    files->NameBox()->setText("a/b");
    QTest::mouseClick(files->OkButton(), Qt::LeftButton);  // "Name Error"
    EXPECT_TRUE(files->isVisible());

    list->setCurrentItem(list->topLevelItem(1));
    files->RenameSelected();
    // OK is off while a name is being edited and comes back when the edit ends, even if the rename
    // was refused.
    EXPECT_FALSE(files->OkButton()->isEnabled());
    rename_to("base");  // taken: "Filename already in use"
    EXPECT_TRUE(files->OkButton()->isEnabled());
    EXPECT_EQ(names(), (std::vector<std::string>{"base", "plate", "plate.mvn"}));
    files->RenameSelected();
    // Renames the whole job: plate.Geo and its toolpath file plate.Pst both become cover, as the
    // trash shows at the end.
    rename_to("cover");
    EXPECT_EQ(files->FileName(), "cover");

    // Looked up by name, because the renamed entry need not stand at its old index.
    list->setCurrentItem(list->findItems("cover", Qt::MatchExactly).front());
    QTest::keyClick(list, Qt::Key_Delete);  // answered No: to the trash
    EXPECT_TRUE(list->findItems("cover", Qt::MatchExactly).isEmpty());
    // With the selected job gone the proposal falls back to base, and the OK that follows opens
    // it.
    EXPECT_EQ(files->FileName(), "base");
    QTest::mouseClick(files->OkButton(), Qt::LeftButton);
  });
  answers.Then([](QWidget* message) {
    EXPECT_EQ(message->windowTitle(), "Filename Error");
    EXPECT_EQ(qobject_cast<QMessageBox*>(message)->text(), "File [ghost] not found");
    Answer(message, QMessageBox::Ok);
  });
  answers.Then([](QWidget* message) {
    EXPECT_EQ(message->windowTitle(), "Name Error");
    EXPECT_EQ(qobject_cast<QMessageBox*>(message)->text().toStdString(),
              "A filename may not contain any of the following characters:\n" +
                  std::string(32, ' ') + "\\ / : * ? \" < > |");
    Answer(message, QMessageBox::Ok);
  });
  answers.Then([](QWidget* message) {
    EXPECT_EQ(message->windowTitle(), "Error 58");
    EXPECT_EQ(qobject_cast<QMessageBox*>(message)->text(), "Filename already in use");
    Answer(message, QMessageBox::Ok);
  });
  // The question is about permanent removal, so No still deletes the job, by way of the trash.
  // Only Yes or No decides where the files go, not whether they leave the list.
  answers.Then([](QWidget* question) {
    EXPECT_EQ(question->windowTitle(), "Delete File");
    EXPECT_TRUE(qobject_cast<QMessageBox*>(question)->text().startsWith(
        "Permanently remove file [cover]?"));
    Answer(question, QMessageBox::No);
  });
  Choose("mnuFOpen");
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  // Both drawings kept through the refused rename; the renamed job's files went to the trash.
  EXPECT_TRUE(fs::exists(folder.Geometry() / "base.Geo"));
  // The job plate.mvn shares its stem with the renamed and deleted one and must be left alone by
  // both actions.
  EXPECT_TRUE(fs::exists(folder.Geometry() / "plate.mvn"));
  EXPECT_FALSE(fs::exists(folder.Geometry() / "plate.Geo"));
  EXPECT_TRUE(fs::exists(trash.Holds("cover.Geo")));
  EXPECT_EQ(ReadWhole(trash.Holds("cover.Pst")), "moves");
  // OK on "base" opened it.
  EXPECT_GT(Session().Db.Store.Count, count);
  EXPECT_NE(run.Window().windowTitle().toStdString().find("base"), std::string::npos);
}

// A thumbnail of thin lines: a frame and, inside it, horizontal and vertical lines one pixel
// wide, spaced so that each lies at another place between the rows and columns of a smaller
// picture.
QImage ThinLinesThumbnail() {
  // Frame lines at rows 10 and 110 and columns 10 and 150, with seven rows and seven columns
  // inside them: 18 lines in all, the number LinesShown is expected to return.
  QImage picture(160, 120, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int x = 10; x <= 150; ++x) {
    picture.setPixel(x, 10, qRgb(0, 0, 0));
    picture.setPixel(x, 110, qRgb(0, 0, 0));
  }
  for (int y = 10; y <= 110; ++y) {
    picture.setPixel(10, y, qRgb(0, 0, 0));
    picture.setPixel(150, y, qRgb(0, 0, 0));
  }
  // Rows fall at 23, 36 and so on to 101, columns at 27, 44 and so on to 129. At half size row 23
  // lands on 11.25 and row 36 on 17.75, so the lines meet the smaller pixel grid at different
  // offsets.
  for (int k = 0; k < 7; ++k) {
    for (int x = 20; x <= 140; ++x) picture.setPixel(x, 23 + 13 * k, qRgb(0, 0, 0));
    for (int y = 20; y <= 100; ++y) picture.setPixel(27 + 17 * k, y, qRgb(0, 0, 0));
  }
  return picture;
}

// How many of the thin lines show in `shown`, the picture scaled by `scale`: a line shows when
// each pixel along its middle part has a darker pixel within one row (or column) of where the
// line falls.
int LinesShown(const QImage& shown, double scale) {
  // Points outside the picture count as not dark. The limit is far from black because scaling
  // mixes a one-pixel line with the white around it: at half size an even mix gives a grey near
  // 127, and a fainter share still passes below 215.
  const auto dark = [&shown](int x, int y) {
    return x >= 0 && y >= 0 && x < shown.width() && y < shown.height() &&
           qGray(shown.pixel(x, y)) < 215;
  };
  const auto row_shows = [&](int y0, int x0, int x1) {
    // Maps the centre of the source pixel to the scaled picture: row 23 at scale 0.5 gives 23.5 *
    // 0.5 - 0.5 = 11.25, rounded to 11. The test below then accepts rows 10 to 12.
    const int y = static_cast<int>(std::lround((y0 + 0.5) * scale - 0.5));
    // Two pixels are left off at each end, where smoothing fades the line. A line from 20 to 140
    // at scale 0.5 is checked from 12 to 68.
    for (int x = static_cast<int>(x0 * scale) + 2; x <= static_cast<int>(x1 * scale) - 2; ++x) {
      // One gap is enough to count the line as lost, so a line broken up by the scaling does not
      // pass.
      if (!dark(x, y - 1) && !dark(x, y) && !dark(x, y + 1)) return false;
    }
    return true;
  };
  // The same check turned round: x is the mapped position and y runs along the line.
  const auto column_shows = [&](int x0, int y0, int y1) {
    const int x = static_cast<int>(std::lround((x0 + 0.5) * scale - 0.5));
    for (int y = static_cast<int>(y0 * scale) + 2; y <= static_cast<int>(y1 * scale) - 2; ++y) {
      if (!dark(x - 1, y) && !dark(x, y) && !dark(x + 1, y)) return false;
    }
    return true;
  };
  int shown_lines = 0;
  // Each check adds 1 when its line shows and 0 when it does not.
  shown_lines += row_shows(10, 10, 150) + row_shows(110, 10, 150);
  shown_lines += column_shows(10, 10, 110) + column_shows(150, 10, 110);
  for (int k = 0; k < 7; ++k) {
    shown_lines += row_shows(23 + 13 * k, 20, 140) + column_shows(27 + 17 * k, 20, 100);
  }
  return shown_lines;
}

// File > Open's job list selects the job of the current drawing as it opens and shows its
// thumbnail, every thin line of it still there at the list's smaller size.
TEST_F(FileWindows, FileManagerSelectsTheProposedJobAndShowsItsWholeThumbnail) {
  ASSERT_TRUE(run.opened);
  // The proposed job is the middle one of three, so a list that simply selected its first entry
  // would fail.
  for (const char* job : {"base", "plate", "wheel"}) {
    fs::copy_file(kDrawing, folder.Geometry() / (std::string(job) + ".Geo"));
  }
  fs::create_directories(folder.Geometry() / "tmb");
  // The format is named because the extension tmb tells Qt nothing about how to write the picture.
  ASSERT_TRUE(ThinLinesThumbnail().save(
      QString::fromStdString((folder.Geometry() / "tmb" / "plate.tmb").string()), "BMP"));
  // Set as a full path before Open; the window has to find the job name plate from it.
  Session().Db.Flags.CurrentDrawingName = (folder.Geometry() / "plate.Geo").string();

  answers.Then([&](QWidget* window) {
    auto* files = dynamic_cast<frmFiles*>(window);
    ASSERT_NE(files, nullptr);
    QTreeWidget* list = files->List();
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(0), "plate");
    // The current item and the selection are separate in a Qt list, so both are checked.
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(0), "plate");
    EXPECT_EQ(files->FileName(), "plate");
    const QPixmap shown = files->Thumbnail()->pixmap();
    ASSERT_FALSE(shown.isNull());
    // Scaled whole into the box inside the label's frame.
    QLabel* label = files->Thumbnail();
    const QRect box = label->contentsRect();
    // The smaller of the two ratios keeps the proportions and lets the whole 160 by 120 picture
    // fit. The checks below hold the width between that size and the box.
    const double scale = std::min(box.width() / 160.0, box.height() / 120.0);
    EXPECT_LE(shown.width(), box.width());
    EXPECT_LE(shown.height(), box.height());
    EXPECT_GE(shown.width(), static_cast<int>(160 * scale));
    EXPECT_EQ(LinesShown(shown.toImage(), scale), 18);
    // The picture as the user sees it in the window holds the lines too.
    const QImage seen = label->grab().toImage();
    // The label centres its picture, so the corner is found by adding half of the space left over
    // in each direction. The grabbed image is cut there, so that LinesShown can use the same
    // coordinates.
    const QPoint at = box.topLeft() + QPoint((box.width() - shown.width()) / 2,
                                             (box.height() - shown.height()) / 2);
    EXPECT_EQ(LinesShown(seen.copy(QRect(at, shown.size())), scale), 18);
    QTest::mouseClick(files->CancelButton(), Qt::LeftButton);
  });
  Choose("mnuFOpen");
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
}

// Calls the window through AskJob instead of a menu entry, since the name it returns is what
// matters here.
TEST_F(FileWindows, FileManagerSaveModeTakesAnyValidNameAndAddsItOnce) {
  ASSERT_TRUE(run.opened);
  fs::copy_file(kDrawing, folder.Geometry() / "plate.Geo");
  answers.Then([&](QWidget* window) {
    auto* files = dynamic_cast<frmFiles*>(window);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->windowTitle(), "Save job");
    EXPECT_FALSE(files->NameBox()->isReadOnly());
    // This job is listed already from its file and must not appear twice; the next name is new,
    // which makes two entries.
    files->AddFileItem("plate");
    files->AddFileItem("fresh");
    EXPECT_EQ(files->List()->topLevelItemCount(), 2);
    // The folder picker raised here is answered by the second step before the click returns.
    QTest::mouseClick(files->ChangeButton(), Qt::LeftButton);
    EXPECT_EQ(files->Directory()->text().toStdString(), folder.Temp().string());
    // No file has this name. Opening a job would refuse it, but saving takes it.
    files->NameBox()->setText("brand new");
    QTest::mouseClick(files->OkButton(), Qt::LeftButton);
  });
  answers.Then([&](QWidget* window) {
    auto* picker = dynamic_cast<frmDir*>(window);
    ASSERT_NE(picker, nullptr);
    picker->SetFolder(folder.Temp().string());
    picker->OkButton()->click();
  });
  EXPECT_EQ(run.program.FileWindows()->AskJob(JobWindowMode::kSave), "brand new");
  EXPECT_TRUE(answers.Done());
  // The save mode's folder is the toolpath folder: the change moved it and stored it.
  EXPECT_EQ(Session().Settings.ToolpathFolder, folder.Temp().string());
  // Read from the file itself, to show that the change was written out and not just kept in the
  // session.
  EXPECT_NE(ReadWhole(folder.root / "data" / "Marvane V5.INI")
                .find("ToolPathDirectory=" + folder.Temp().string()),
            std::string::npos);
}

// The first three steps answer the three PickFolder calls in turn, and the last two answer the two
// AskStoreName calls.
TEST_F(FileWindows, FolderPickerAndNameDialogGiveTheirAnswersOnlyOnOk) {
  ASSERT_TRUE(run.opened);
  const std::string start = folder.Geometry().string();
  answers.Then([](QWidget* window) {
    auto* picker = dynamic_cast<frmDir*>(window);
    ASSERT_NE(picker, nullptr);
    picker->CancelButton()->click();
  });
  answers.Then([&](QWidget* window) {
    auto* picker = dynamic_cast<frmDir*>(window);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Folder(), start);
    picker->SetFolder(folder.Temp().string());
    picker->OkButton()->click();
  });
  answers.Then([](QWidget* window) {
    auto* picker = dynamic_cast<frmDir*>(window);
    ASSERT_NE(picker, nullptr);
    // Stands in for the network browser and returns no folder. The step presses nothing else
    // afterwards, and PickFolder is still expected to give no answer.
    picker->BrowseNetwork = []() -> std::optional<std::string> { return std::nullopt; };
    picker->NetworkButton()->click();
  });
  EXPECT_FALSE(PickFolder(&run.Window(), start));
  // value_or turns a lost answer into an ordinary mismatch, where reading an empty optional
  // directly would not be valid.
  EXPECT_EQ(PickFolder(&run.Window(), start).value_or(""), folder.Temp().string());
  EXPECT_FALSE(PickFolder(&run.Window(), start));

  settings::RegistrySettings registry(platform::UserSettingsStore(folder.Store()));
  // Far below any likely screen, so the name dialog has to move itself up to be seen.
  registry.Write("frmStorename", "Top", "999999");
  registry.Write("frmStorename", "Left", "0");
  answers.Then([](QWidget* window) {
    auto* name = dynamic_cast<frmStorename*>(window);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->NameBox()->text(), "Holes 1");
    // QRect::bottom() is the last row inside the rectangle, which is why the check below adds 1
    // before comparing it with the height.
    const QRect screen = QApplication::primaryScreen()->geometry();
    // The window, its frame counted, stands on the bottom of the screen.
    EXPECT_EQ(name->frameGeometry().bottom() + 1, screen.height());
    // Return in the name box acts as OK, so the edited text is returned instead of the proposed
    // Holes 1.
    name->NameBox()->setText("Flange");
    QTest::keyClick(name->NameBox(), Qt::Key_Return);
  });
  // Closing the window counts as giving no name, even though Holes 2 was proposed in the box.
  answers.Then([](QWidget* window) { window->close(); });
  EXPECT_EQ(AskStoreName(&run.Window(), &registry, "Holes 1").value_or(""), "Flange");
  EXPECT_FALSE(AskStoreName(&run.Window(), &registry, "Holes 2"));
  EXPECT_TRUE(answers.Done());
}

}  // namespace
}  // namespace marvane::tessmark::ui
