// The File menu in the running program, driven through its real entries: the questions and the
// file dialog answered as a user answers them, the drawing, the files and the settings checked.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <cmath>
#include <set>

#include <QImage>
#include <QPainter>

#include "common/settings/registry_settings.h"
#include "platform/bitmap_trace.h"
#include "tessmark/ui/files/file_menu_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::ReadWhole;
using testing::RunningProgram;
using testing::WriteWhole;
namespace fs = std::filesystem;

WindowAnswerer::Step Press(QMessageBox::StandardButton button) {
  return [button](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr) << window->windowTitle().toStdString();
    box->button(button)->click();
  };
}

// Types the path into the dialog's name box, with the form whose caption holds `form` chosen.
WindowAnswerer::Step Choose(const fs::path& path, const QString& form = {}) {
  return [path, form](QWidget* window) {
    auto* dialog = qobject_cast<QFileDialog*>(window);
    ASSERT_NE(dialog, nullptr) << window->windowTitle().toStdString();
    if (!form.isEmpty()) {
      for (const QString& filter : dialog->nameFilters()) {
        if (filter.contains(form)) dialog->selectNameFilter(filter);
      }
    }
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path.string()));
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

WindowAnswerer::Step Dismiss() {
  return [](QWidget* window) { window->close(); };
}

// Runs the entry and waits until every step was taken.
void RunEntry(frmMain& window, const char* entry, WindowAnswerer& answers) {
  window.MenuAction(entry)->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done()) << entry;
  EXPECT_TRUE(answers.Unexpected.empty()) << entry << ": " << answers.Unexpected.front();
}

// A data folder whose INI shows the recent files, with a drawing "extra.Geo" in the geometry
// folder and an optional stored recent list.
struct FileMenuProgram {
  explicit FileMenuProgram(const std::string& name, const std::string& recent = "") : folder(name) {
    const fs::path ini = folder.root / "data" / "Marvane V5.INI";
    std::string text = ReadWhole(ini);
    text.replace(text.find("[Options]\r\n"), 11, "[Options]\r\nRecentFiles=1\r\n");
    if (!recent.empty()) {
      text.replace(text.find("[RidaRevoDuzo]\r\n"), 16,
                   "[RidaRevoDuzo]\r\nRecent=" + recent + "\r\n");
    }
    WriteWhole(ini, text);
    fs::copy_file(fs::path(MARVANE_TEST_DATA) / "drawings" / "old_form.geo", Extra());
    run = std::make_unique<RunningProgram>(folder);
    // In the setup style the drawing's Open and Save As ask through the file dialog, not the
    // geometry file manager.
    run->Window().Session().Settings.Style = true;
  }
  fs::path Extra() const { return folder.Geometry() / "extra.Geo"; }
  frmMain& Window() { return run->Window(); }
  DrawingDatabase& Db() { return Window().Session().Db; }
  std::string StoredRecent() {
    return settings::MainIni(Window().Session().Paths.ini_path).Read("RidaRevoDuzo", "Recent");
  }

  DataFolder folder;
  std::unique_ptr<RunningProgram> run;
};

TEST(FileMenuHost, OpenAsksInOrderCancelKeepsAllAndAMergeJoinsOneGroupThatStaysChanged) {
  FileMenuProgram p("fm-open");
  frmMain& window = p.Window();
  DrawingDatabase& db = p.Db();
  db.AddLine(0, 0, 0, 50, 0, 0);
  db.Flags.DrawingChanged = true;
  const std::string caption = window.windowTitle().toStdString();
  {
    WindowAnswerer answers;
    answers.Then(Press(QMessageBox::Cancel));
    RunEntry(window, "mnuFOpen", answers);
    EXPECT_EQ(answers.Seen, std::vector<std::string>{"New: Save Changes"});
    EXPECT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex);
    EXPECT_TRUE(db.Flags.DrawingChanged);
    EXPECT_EQ(window.windowTitle().toStdString(), caption);
  }
  {
    WindowAnswerer answers;
    answers.Then(Press(QMessageBox::No));
    answers.Then(Choose(p.Extra()));
    answers.Then(Press(QMessageBox::No));
    RunEntry(window, "mnuFOpen", answers);
    ASSERT_EQ(answers.Seen.size(), 3u);
    EXPECT_EQ(answers.Seen[2], "Delete: Delete Current Geometry");
  }
  // The drawing's own line stays; the file's elements follow it as one group.
  ASSERT_GT(db.Store.Count, ElementStore::kFirstDrawingIndex + 1);
  EXPECT_EQ(db.Store[ElementStore::kFirstDrawingIndex].Group, 0);
  std::set<int> groups;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex + 1; i <= db.Store.Count; ++i) {
    // Dimensions are never members of a group.
    if (db.Store.TypeAt(i) != ElementType::kDimension) groups.insert(db.Store[i].Group);
  }
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_LT(*groups.begin(), 0);
  // The merged drawing is in no file: the next New asks first, and Cancel keeps it.
  EXPECT_TRUE(db.Flags.DrawingChanged);
  EXPECT_EQ(p.StoredRecent(), "extra.Geo");
  EXPECT_EQ(window.MenuAction("mnuFRecent0")->text().toStdString(), "extra.Geo");
  const std::int32_t merged = db.Store.Count;
  {
    WindowAnswerer answers;
    answers.Then(Press(QMessageBox::Cancel));
    RunEntry(window, "mnuFNew", answers);
    EXPECT_EQ(db.Store.Count, merged);
  }
  {
    WindowAnswerer answers;
    answers.Then(Press(QMessageBox::No));
    answers.Then(Press(QMessageBox::Cancel));
    RunEntry(window, "mnuFNew", answers);
    EXPECT_EQ(answers.Seen.back(), "Delete: Delete all Geometry");
    EXPECT_EQ(db.Store.Count, merged);
  }
  {
    WindowAnswerer answers;
    answers.Then(Press(QMessageBox::No));
    answers.Then(Press(QMessageBox::Ok));
    RunEntry(window, "mnuFNew", answers);
    EXPECT_EQ(db.Store.Count, ElementStore::kTemporarySlots);
    EXPECT_FALSE(db.Flags.DrawingChanged);
    EXPECT_EQ(db.Flags.CurrentDrawingName, "New File.Geo");
    EXPECT_NE(window.windowTitle().toStdString().find("New File"), std::string::npos);
  }
}

TEST(FileMenuHost, SaveAfterSaveAsWritesWithoutAQuestion) {
  FileMenuProgram p("fm-saveas");
  frmMain& window = p.Window();
  DrawingDatabase& db = p.Db();
  db.AddLine(0, 0, 0, 50, 0, 0);
  const fs::path plate = p.folder.Geometry() / "plate";
  {
    WindowAnswerer answers;
    answers.Then(Choose(plate));
    RunEntry(window, "mnuFSaveAs", answers);
  }
  const fs::path saved = p.folder.Geometry() / "plate.Geo";
  const std::string first = ReadWhole(saved);
  EXPECT_NE(first.find("LINE"), std::string::npos);
  EXPECT_FALSE(db.Flags.DrawingChanged);
  EXPECT_NE(window.windowTitle().toStdString().find("plate"), std::string::npos);
  EXPECT_EQ(p.StoredRecent(), "plate.Geo");

  db.AddLine(0, 10, 0, 50, 10, 0);
  {
    WindowAnswerer none;
    RunEntry(window, "mnuFSave", none);
    EXPECT_TRUE(none.Seen.empty());
  }
  EXPECT_GT(ReadWhole(saved).size(), first.size());
  EXPECT_FALSE(db.Flags.DrawingChanged);

  // The other form gives a name typed without an extension its extension.
  WindowAnswerer again;
  again.Then(Choose(p.folder.Geometry() / "gear", "Marvane"));
  RunEntry(window, "mnuFSaveAs", again);
  EXPECT_TRUE(fs::exists(p.folder.Geometry() / "gear.Mvn"));
  EXPECT_EQ(p.StoredRecent(), "gear.Mvn?plate.Geo");
}

TEST(FileMenuHost, ImportReadsAnUnknownExtensionByTheChosenFormAndRemembersIt) {
  FileMenuProgram p("fm-import");
  frmMain& window = p.Window();
  const fs::path part = p.folder.root / "data" / "part.xyz";
  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "iges" / "spline_quarter_circle.igs", part);
  WindowAnswerer answers;
  answers.Then(Choose(part, "IGES"));
  RunEntry(window, "mnuFImport", answers);
  DrawingDatabase& db = p.Db();
  ASSERT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex);
  EXPECT_EQ(db.Store.TypeAt(ElementStore::kFirstDrawingIndex), ElementType::kArc);
  EXPECT_NE(window.windowTitle().toStdString().find(part.string()), std::string::npos);
  const settings::RegistrySettings store(platform::UserSettingsStore(p.folder.Store()));
  EXPECT_EQ(store.Read("RidaRevoDuzoFilter", "LastImport"), "2");
  EXPECT_EQ(store.Read("RidaRevoDuzoImport", "LastImport"), part.string());
  EXPECT_EQ(p.StoredRecent(), part.string());
}

// Imports an IGES fixture through File Import, choosing it in the file dialog and, when
// `dismiss`, closing the box its reading shows; what the windows showed.
std::vector<std::string> ImportIgesFixture(FileMenuProgram& p, const char* fixture,
                                           bool dismiss = false) {
  const fs::path part = p.folder.root / "data" / fixture;
  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "iges" / fixture, part);
  WindowAnswerer answers;
  answers.Then(Choose(part, "IGES"));
  if (dismiss) answers.Then(Dismiss());
  RunEntry(p.Window(), "mnuFImport", answers);
  return answers.Seen;
}

// A mirrored arc imported through the menu lies on the side the file draws it: the quarter from
// 90 to 180 degrees, not the three quarters round the other way.
TEST(FileMenuHost, ImportOfAMirroredIgesArcKeepsItsSide) {
  FileMenuProgram p("fm-import-mirror");
  ImportIgesFixture(p, "matrix_mirror_arc.igs");
  DrawingDatabase& db = p.Db();
  ASSERT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex);
  db.LoadElem(ElementStore::kFirstDrawingIndex);
  EXPECT_EQ(db.Current.Type, ElementType::kArc);
  EXPECT_EQ(db.Current.D[4], 1);
  EXPECT_EQ(db.Current.D[5], 90);
  EXPECT_EQ(db.Current.D[6], 180);
}

// An arc drawn from the back names a matrix of form 0 that turns its plane about X by half a turn:
// imported through the menu it lies below the X axis, the quarter from 270 to 360 degrees about
// (10,-20) at Z -5, and the arc that names no matrix stays above it.
TEST(FileMenuHost, ImportOfAnIgesArcDrawnFromTheBackLiesWhereItsMatrixPutsIt) {
  FileMenuProgram p("fm-import-back");
  EXPECT_EQ(ImportIgesFixture(p, "matrix_named_back_arc.igs").size(), 1u);
  DrawingDatabase& db = p.Db();
  ASSERT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex + 1);
  db.LoadElem(ElementStore::kFirstDrawingIndex);
  EXPECT_EQ(db.Current.Type, ElementType::kArc);
  const double expected[] = {10, -20, -5, 5, 270, 360};
  for (std::size_t k = 1; k <= 6; ++k) EXPECT_DOUBLE_EQ(db.Current.D[k], expected[k - 1]) << k;
  db.LoadElem(ElementStore::kFirstDrawingIndex + 1);
  EXPECT_EQ(db.Current.D[2], 0);
  EXPECT_EQ(db.Current.D[5], 0);
  EXPECT_EQ(db.Current.D[6], 180);
}

// Imports an IGES fixture through File Import and expects its line (0,0)-(10,0) and its arc of
// radius 1 from 0 to 90 degrees, with no message.
void ExpectImportedLineAndArc(const char* program, const char* fixture) {
  FileMenuProgram p(program);
  EXPECT_EQ(ImportIgesFixture(p, fixture).size(), 1u) << fixture;
  DrawingDatabase& db = p.Db();
  ASSERT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex + 1) << fixture;
  db.LoadElem(ElementStore::kFirstDrawingIndex);
  EXPECT_EQ(db.Current.Type, ElementType::kLine) << fixture;
  EXPECT_EQ(db.Current.D[4], 10) << fixture;
  db.LoadElem(ElementStore::kFirstDrawingIndex + 1);
  EXPECT_EQ(db.Current.Type, ElementType::kArc) << fixture;
  EXPECT_EQ(db.Current.D[4], 1) << fixture;
  EXPECT_EQ(db.Current.D[6], 90) << fixture;
}

// A file whose global section names ";" and "/" as its delimiters is drawn, not refused.
TEST(FileMenuHost, ImportOfAnIgesFileWithOtherDelimitersReadsItsGeometry) {
  ExpectImportedLineAndArc("fm-import-delimiters", "other_delimiters.igs");
}

// A writer that leaves off the closing T record after the last entry's data: the file is whole
// and drawn, without a message.
TEST(FileMenuHost, ImportOfAnIgesFileWithoutItsTRecordReadsItsGeometry) {
  ExpectImportedLineAndArc("fm-import-missing-t", "missing_t.igs");
}

// Imports an IGES fixture through File Import and expects the box it shows to hold `told` and the
// drawing its one line (0,0)-(10,0), as the file's numbers stand.
void ExpectImportedLineAndBox(const char* program, const char* fixture, const char* told) {
  FileMenuProgram p(program);
  const std::vector<std::string> seen = ImportIgesFixture(p, fixture, true);
  ASSERT_EQ(seen.size(), 2u) << fixture;
  EXPECT_NE(seen[1].find(told), std::string::npos) << fixture;
  DrawingDatabase& db = p.Db();
  ASSERT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex) << fixture;
  db.LoadElem(ElementStore::kFirstDrawingIndex);
  EXPECT_EQ(db.Current.Type, ElementType::kLine) << fixture;
  EXPECT_EQ(db.Current.D[4], 10) << fixture;
}

// A note whose string claims more characters than it holds costs only that note: the line after
// it is drawn rather than the file refused as cut off.
TEST(FileMenuHost, ImportOfAnIgesFileWithAnOverlongStringReadsTheEntriesAfterIt) {
  ExpectImportedLineAndBox("fm-import-string", "string_beyond_entry.igs", "212 x 1 - General Note");
}

struct Circle {
  double x, y, r;
};

// The whole circles the drawing holds, in the order they were added.
std::vector<Circle> ImportedCircles(DrawingDatabase& db) {
  std::vector<Circle> circles;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    db.LoadElem(i);
    if (db.Current.Type != ElementType::kArc) continue;
    EXPECT_DOUBLE_EQ(db.Current.D[6] - db.Current.D[5], 360) << i;
    circles.push_back({db.Current.D[1], db.Current.D[2], db.Current.D[4]});
  }
  return circles;
}

void ExpectCircles(const std::vector<Circle>& circles, const std::vector<Circle>& expected) {
  ASSERT_EQ(circles.size(), expected.size());
  for (std::size_t k = 0; k < circles.size(); ++k) {
    EXPECT_NEAR(circles[k].x, expected[k].x, 1e-12) << k;
    EXPECT_NEAR(circles[k].y, expected[k].y, 1e-12) << k;
    EXPECT_DOUBLE_EQ(circles[k].r, expected[k].r) << k;
  }
}

// A bolt hole defined once as a subfigure and placed four times comes in four times where its
// instances put it, the third turned a quarter by its instance's matrix; the box tells the
// definition that no instance places.
TEST(FileMenuHost, ImportOfAnIgesFileWithSubfiguresPlacesEachInstance) {
  FileMenuProgram p("fm-import-subfigures");
  const std::vector<std::string> seen = ImportIgesFixture(p, "subfigure_instances.igs", true);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("308 x 1 - Subfigure Definition"), std::string::npos);
  EXPECT_EQ(seen[1].find("408"), std::string::npos);
  DrawingDatabase& db = p.Db();
  ASSERT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex + 8);
  ExpectCircles(ImportedCircles(db), {{10, 0, 2}, {20, 5, 4}, {-30, 0, 2}, {0, -30, 2}});
}

// Hole patterns written as arrays come in at every position the arrays draw, and nowhere else:
// not at the hole's own place, not at the positions their lists leave out; nothing is reported.
TEST(FileMenuHost, ImportOfAnIgesFileWithArraysPlacesTheHoleAtEachPosition) {
  FileMenuProgram p("fm-import-arrays");
  EXPECT_EQ(ImportIgesFixture(p, "arrays.igs").size(), 1u);
  const double s = std::sqrt(0.5) * 10;
  ExpectCircles(ImportedCircles(p.Db()), {{10, 20, 2},
                                          {20, 20, 2},
                                          {30, 20, 2},
                                          {10, 25, 2},
                                          {20, 25, 2},
                                          {30, 25, 2},
                                          {0, -50, 4},
                                          {0, -30, 4},
                                          {-10, -50, 4},
                                          {-10, -40, 4},
                                          {150, 0, 1},
                                          {50, 0, 1},
                                          {s, -100 + s, 2},
                                          {-s, -100 + s, 2},
                                          {-s, -100 - s, 2},
                                          {s, -100 - s, 2}});
}

// A subfigure instance whose definition is written "3.5" is not taken for entry 3: it places
// nothing, and the box says so, and that a composite's member pointer "11.5" was not followed.
TEST(FileMenuHost, ImportOfAnIgesFileReportsPointersThatNameNoEntry) {
  FileMenuProgram p("fm-import-pointers");
  const std::vector<std::string> seen = ImportIgesFixture(p, "pointer_not_whole.igs", true);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("1 subfigure instance(s) or array(s) that name nothing to place"),
            std::string::npos);
  EXPECT_NE(seen[1].find("1 member pointer(s) that name no directory entry not followed"),
            std::string::npos);
  DrawingDatabase& db = p.Db();
  ASSERT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex + 1);
  const double ys[] = {20, 50};
  for (std::int32_t k = 0; k < 2; ++k) {
    db.LoadElem(ElementStore::kFirstDrawingIndex + k);
    EXPECT_EQ(db.Current.Type, ElementType::kLine) << k;
    EXPECT_EQ(db.Current.D[2], ys[k]) << k;
  }
}

// A part drawn in inches comes in as its numbers stand, and the box says it is in inches, so it
// is not machined 25.4 times too small unnoticed.
TEST(FileMenuHost, ImportOfAnIgesFileInInchesSaysSo) {
  ExpectImportedLineAndBox("fm-import-inches", "units_inches.igs", "The file is drawn in inches");
}

// The axis line a writer hid comes in no more over the part; the box says what was left out.
TEST(FileMenuHost, ImportOfAnIgesFileLeavesOutWhatItsWriterHid) {
  FileMenuProgram p("fm-import-hidden");
  const std::vector<std::string> seen = ImportIgesFixture(p, "blanked_entities.igs", true);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("4 entities hidden (blanked) by the program that wrote the file left out"),
            std::string::npos);
  DrawingDatabase& db = p.Db();
  ASSERT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex + 2);
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    db.LoadElem(i);
    if (db.Current.Type == ElementType::kLine) {
      EXPECT_NE(db.Current.D[1], 5) << i;
    }
  }
}

TEST(FileMenuHost, ARecentEntryWhoseFileIsGoneLeavesTheListAndAnotherOneOpensAtOnce) {
  FileMenuProgram p("fm-recent", "gone.Geo?extra.Geo");
  frmMain& window = p.Window();
  ASSERT_TRUE(window.MenuAction("mnuFRecent1")->isVisible());
  {
    WindowAnswerer answers;
    answers.Then(Dismiss());
    RunEntry(window, "mnuFRecent0", answers);
    EXPECT_EQ(answers.Seen.size(), 1u);
  }
  EXPECT_EQ(p.StoredRecent(), "extra.Geo");
  EXPECT_FALSE(window.MenuAction("mnuFRecent1")->isVisible());
  WindowAnswerer none;
  RunEntry(window, "mnuFRecent0", none);
  EXPECT_TRUE(none.Seen.empty());
  EXPECT_GT(p.Db().Store.Count, ElementStore::kTemporarySlots);
  EXPECT_EQ(p.Db().Flags.CurrentDrawingName, p.Extra().string());
}

TEST(FileMenuHost, AFileDroppedOnTheDrawingWindowIsImported) {
  FileMenuProgram p("fm-drop");
  frmMain& window = p.Window();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(p.Extra().string()))});
  // As the drag arrives: it enters the drawing window, then is dropped on it.
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.DrawWindow(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.DrawWindow(), &drop);
  QApplication::processEvents();
  EXPECT_GT(p.Db().Store.Count, ElementStore::kTemporarySlots);
  EXPECT_NE(window.windowTitle().toStdString().find("extra"), std::string::npos);
}

TEST(FileMenuHost, ABitmapImportedIsTracedIntoLinesAndArcsOrSaysTheTracerIsMissing) {
  FileMenuProgram p("fm-trace");
  frmMain& window = p.Window();
  const fs::path bitmap = p.folder.root / "data" / "plate.bmp";
  QImage picture(110, 40, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    painter.fillRect(QRect(10, 5, 30, 20), Qt::black);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(80, 20), 12, 12);
  }
  ASSERT_TRUE(picture.save(QString::fromStdString(bitmap.string()), "BMP"));

  if (platform::BitmapTraceAvailable()) {
    WindowAnswerer answers;
    answers.Then(Choose(bitmap, "Trace"));
    RunEntry(window, "mnuFImport", answers);
    DrawingDatabase& db = p.Db();
    ASSERT_GE(db.Store.Count, ElementStore::kFirstDrawingIndex + 5);
    double left = 1e9, right = -1e9, low = 1e9, high = -1e9;
    int arcs = 0;
    for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
      const auto& d = db.Store[i].D;
      if (db.Store.TypeAt(i) == ElementType::kArc) {
        // The disc: a pixel a unit, the picture's bottom at y 0, so its centre is at (80, 20).
        ++arcs;
        EXPECT_NEAR(d[1], 80, 1.5);
        EXPECT_NEAR(d[2], 20, 1.5);
        EXPECT_NEAR(d[4], 12, 1);
        continue;
      }
      ASSERT_EQ(db.Store.TypeAt(i), ElementType::kLine);
      if (d[1] > 60) continue;
      for (const int k : {1, 4}) {
        left = std::min(left, d[k]);
        right = std::max(right, d[k]);
        low = std::min(low, d[k + 1]);
        high = std::max(high, d[k + 1]);
      }
    }
    EXPECT_GE(arcs, 2);
    // Rows 5 to 24 of 40 lie at y 15 to 35.
    EXPECT_NEAR(left, 10, 0.5);
    EXPECT_NEAR(right, 40, 0.5);
    EXPECT_NEAR(low, 15, 0.5);
    EXPECT_NEAR(high, 35, 0.5);
    EXPECT_NE(window.windowTitle().toStdString().find(bitmap.string()), std::string::npos);
  }

  // Without a tracer the user is told so and nothing is read.
  const std::int32_t before = p.Db().Store.Count;
  p.run->program.FileMenu()->TraceBitmap = nullptr;
  WindowAnswerer answers;
  answers.Then(Choose(bitmap, "Trace"));
  if (before > ElementStore::kTemporarySlots) answers.Then(Press(QMessageBox::No));
  answers.Then([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Trace DLL not available");
    EXPECT_EQ(box->windowTitle().toStdString(), "Error");
    box->button(QMessageBox::Ok)->click();
  });
  RunEntry(window, "mnuFImport", answers);
  EXPECT_EQ(p.Db().Store.Count, before);
}

}  // namespace
}  // namespace marvane::tessmark::ui
