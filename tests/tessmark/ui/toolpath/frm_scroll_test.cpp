/*
 * Drives the toolpath arrange and layout windows inside a running program and compares the
 * resulting files, selection state and message boxes with what is expected. A test fills a data
 * folder first, starts the program on it, queues one answer per window it expects, and only then
 * triggers the window, because the answers run while that window is up. Answers are queued in the
 * order the windows appear: a box or job list raised by a click inside one answer is handled by
 * the next answer before that click returns. Checks on files and shared state follow once the
 * triggering call is back. The small helpers at the top find controls by object name, so those
 * names are part of what is tested.
 */
#include "tessmark/ui/toolpath/frm_scroll.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/toolpath/arrange_wiring.h"
#include "tessmark/ui/toolpath/frm_layout.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/screen_size.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

namespace fs = std::filesystem;
using testing::DataFolder;
using testing::ReadWhole;
using testing::RunningProgram;

// MARVANE_TEST_DATA is supplied by the build. These folders are only read; tests copy their inputs
// into a data folder before the program may change them.
const fs::path kArrangeData = fs::path(MARVANE_TEST_DATA) / "toolpath" / "arrange";
const fs::path kLayoutData = fs::path(MARVANE_TEST_DATA) / "toolpath" / "layout";

// The folder the program lists toolpaths from. A file put elsewhere does not show up in cboFiles
// by its bare name.
fs::path ToolpathFolder(const DataFolder& folder) {
  return folder.root / "data" / "Mill Toolpath";
}

// A missing control records a failure but does not stop the test, and the null pointer is still
// returned. Callers that dereference the result at once therefore depend on the name and the type
// T both matching.
template <typename T>
T* Find(QWidget* window, const std::string& name) {
  T* found = window->findChild<T*>(QString::fromStdString(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// The function strip shown, then one of its buttons clicked, as a user reaches it.
void ClickFunctionButton(frmMain& window, int number) {
  // tbButton(0) is clicked only while the strip is hidden, since a click on a function button can
  // leave the strip closed again. This lets one test call the helper several times without
  // tracking the strip's state.
  QWidget* functions = window.Control("tbFunction");
  if (functions != nullptr && !functions->isVisible()) {
    QTest::mouseClick(qobject_cast<QAbstractButton*>(window.Control("tbButton(0)")),
                      Qt::LeftButton);
  }
  auto* button = qobject_cast<QAbstractButton*>(
      window.Control("tbFunctionButton(" + std::to_string(number) + ")"));
  // The asserts leave this helper only, not the test that called it. A caller notices through its
  // own later checks, such as answers.Done().
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
}

// Picks an entry as a user would. Setting the index from code does not emit textActivated, which
// Qt reserves for user choices, so the signal is emitted by hand after the index is set. A name
// that is not listed fails here and nothing is chosen.
void ChooseListedFile(QWidget* window, const QString& name) {
  auto* files = Find<QComboBox>(window, "cboFiles");
  const int index = files->findText(name);
  ASSERT_GE(index, 0) << name.toStdString();
  files->setCurrentIndex(index);
  emit files->textActivated(name);
}

// Gives an empty string both for a row panel that does not exist and for one that is hidden, so
// comparing with "" is how the tests say that there is no such row. Rows count from 0 while the
// captions count from 1: row 2 reads "3 - Finish".
QString RowCaption(QWidget* window, int row) {
  auto* panel = window->findChild<QGroupBox*>(QString("pnlComment(%1)").arg(row));
  return panel != nullptr && panel->isVisible() ? panel->title() : QString();
}

// Selects a row through its picture, the way the tests choose what cmdUp, cmdDown, cmdTrash and
// the edit boxes act on.
void ClickRow(QWidget* window, int row) {
  QTest::mouseClick(Find<QLabel>(window, "picBMP(" + std::to_string(row) + ")"), Qt::LeftButton);
}

// Requires the button to be enabled first, because a disabled button ignores the mouse and the
// test would then fail later with a less telling message. The click is synchronous: whatever the
// button's handler opens and waits for has been answered when this returns.
void Click(QWidget* window, const char* name) {
  auto* button = Find<QAbstractButton>(window, name);
  ASSERT_TRUE(button->isEnabled()) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// isEnabled is also false when a parent is disabled, so this answers whether the user can really
// use the control.
bool Enabled(QWidget* window, const char* name) {
  return Find<QWidget>(window, name)->isEnabled();
}

// Follows three rows through moves and an exclusion, then compares the written file byte for byte
// with a stored one. The starting order is Outline cut, Holes, Finish.
TEST(ArrangeWindowTest, FunctionButtonZeroMovesEditsAndWritesTheGolden) {
  DataFolder folder("arrange-move");
  const fs::path file = ToolpathFolder(folder) / "three_ops.pst";
  fs::copy_file(kArrangeData / "three_ops.pst", file);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  ArrangeWiring* wiring = run.program.Arrange();
  ASSERT_NE(wiring, nullptr);

  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    // Inside an answer, an ASSERT ends only the lambda. The window then stays unanswered by this
    // step, and the checks after the click still run.
    ASSERT_EQ(window->objectName(), "frmScroll");
    // Nothing chosen yet: no rows, nothing to edit or write.
    EXPECT_FALSE(Enabled(window, "cmdOk"));
    EXPECT_FALSE(Enabled(window, "pnlToolMod"));
    EXPECT_FALSE(Enabled(window, "cmdAdd"));
    ChooseListedFile(window, "three_ops");
    // The list shows the bare name, but the title carries the full path with its extension.
    EXPECT_EQ(window->windowTitle().toStdString(), "Modify/Arrange Toolpath - " + file.string());
    EXPECT_EQ(RowCaption(window, 0), "1 - Outline cut");
    EXPECT_EQ(RowCaption(window, 1), "2 - Holes");
    EXPECT_EQ(RowCaption(window, 2), "3 - Finish");
    EXPECT_EQ(Find<QLineEdit>(window, "txtProgNo")->text(), "123");
    // No row selected: neither move nor delete.
    EXPECT_FALSE(Enabled(window, "cmdTrash"));
    EXPECT_FALSE(Enabled(window, "cmdUp"));
    EXPECT_TRUE(Enabled(window, "cmdAdd"));

    ClickRow(window, 2);
    EXPECT_TRUE(Enabled(window, "pnlToolMod"));
    EXPECT_TRUE(Enabled(window, "cmdUp"));
    EXPECT_FALSE(Enabled(window, "cmdDown"));  // the last row
    EXPECT_TRUE(Enabled(window, "cmdTrash"));
    // The edit boxes are filled from the selected row, here Finish with tool 5 and feed 400.
    EXPECT_EQ(Find<QLineEdit>(window, "txtTool(0)")->text(), "5");
    EXPECT_EQ(Find<QLineEdit>(window, "txtTool(5)")->text(), "400");
    EXPECT_TRUE(Find<QCheckBox>(window, "chkCool")->isChecked());

    // The selection travels with the row, so a second click moves the same operation again: Finish
    // goes from row 2 to 1 to 0, leaving Finish, Outline cut, Holes.
    Click(window, "cmdUp");
    Click(window, "cmdUp");
    EXPECT_EQ(RowCaption(window, 0), "3 - Finish");
    EXPECT_FALSE(Enabled(window, "cmdUp"));  // the first row
    EXPECT_TRUE(Enabled(window, "cmdDown"));

    // An excluded row keeps its cleared box wherever it moves.
    Find<QCheckBox>(window, "chkInclude(2)")->click();
    // Include holds -1 for a row left out and 0 for a row kept, the reverse of what a plain true
    // or false reading suggests. Row 2 is Holes at this point.
    EXPECT_EQ(wiring->Rows()[2].Include, -1);
    ClickRow(window, 2);
    Click(window, "cmdUp");
    // Holes has changed places with Outline cut. The box and the Include value must both move with
    // the operation, so row 1 is now the cleared one and row 2 is ticked.
    EXPECT_EQ(RowCaption(window, 1), "2 - Holes");
    EXPECT_FALSE(Find<QCheckBox>(window, "chkInclude(1)")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(window, "chkInclude(2)")->isChecked());
    EXPECT_EQ(wiring->Rows()[1].Include, -1);
    EXPECT_EQ(wiring->Rows()[2].Include, 0);

    // Holes now second; Outline last. The golden has Finish, Holes, Outline.
    Click(window, "cmdOk");
  });
  ClickFunctionButton(run.Window(), 0);
  EXPECT_TRUE(answers.Done());
  // The streamed text is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  // Holes is in the written file although its box is cleared: the include flag does not drop an
  // operation from the output.
  EXPECT_EQ(ReadWhole(file), ReadWhole(kArrangeData / "three_ops_reordered.pst"));
  // The rows and their include flags stay for the backplot; the parts are gone.
  ASSERT_EQ(wiring->Rows().size(), 3u);
  EXPECT_EQ(wiring->Rows()[1].Include, -1);
  EXPECT_TRUE(fs::is_empty(folder.Temp()) || !fs::exists(folder.Temp() / "$PATH1.pst"));
  // Outline cut is now the last row. Finish, whose tool is 5, has moved to the front, so the value
  // must follow the new order and not the order the file was read in.
  EXPECT_EQ(wiring->ArrangeWindow()->LastToolNumber(), 3.0);
  // The window's place is kept for the next run.
  EXPECT_NE(ReadWhole(folder.Store()).find("frmScroll"), std::string::npos);
}

// A file whose last operation was cut short before its end record: the operation shows as a row
// and OK writes it back as it was.
TEST(ArrangeWindowTest, AnOperationCutShortIsListedAndKeptByOk) {
  DataFolder folder("arrange-cut-short");
  const fs::path file = ToolpathFolder(folder) / "three_ops.pst";
  const std::string whole = ReadWhole(kArrangeData / "three_ops.pst");
  // Cuts at the last "12" line, which removes the end record's code together with the values after
  // it. Everything before that stays as it was, including the line ends.
  const std::string cut = whole.substr(0, whole.rfind("12\r\n"));
  // Binary mode keeps the CR LF pairs unchanged. The unnamed stream closes at the end of the
  // statement, so the file is complete on disk before the program starts.
  std::ofstream(file, std::ios::binary) << cut;
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);

  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    ChooseListedFile(window, "three_ops");
    EXPECT_EQ(RowCaption(window, 2), "3 - Finish");
    ClickRow(window, 2);
    EXPECT_EQ(Find<QLineEdit>(window, "txtTool(0)")->text(), "5");
    Click(window, "cmdOk");
  });
  ClickFunctionButton(run.Window(), 0);
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  const std::vector<ToolpathRecord> before = ReadToolpathBytes(cut).Records;
  const std::vector<ToolpathRecord> after = ReadToolpathBytes(ReadWhole(file)).Records;
  // Stops here when the counts differ, because the loop below indexes both lists with the same i.
  // The comparison is by record code, so a number written in another format would not fail it.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].Code, before[i].Code) << i;
}

// On a 1024 x 768 screen the window opens at the size its rows and panels need, however small it
// was left and wherever its stored place says, wholly on the screen with its buttons reachable;
// a file's rows do not change that.
TEST(ArrangeWindowTest, OnA1024By768ScreenTheWindowOpensWholeAtTheSizeItsContentNeeds) {
  // The sizes checked below only mean something on this screen, so on another one the test ends
  // without checking anything.
  if (!testing::OnScreenOfSize(1024, 768)) return;
  DataFolder folder("arrange-size");
  fs::copy_file(kArrangeData / "three_ops.pst", ToolpathFolder(folder) / "three_ops.pst");
  {
    // Must be written before the program starts and opens the window. The values are a stored
    // place far from the corner, and the inner scope ends the registry object before the program
    // uses the same store.
    settings::RegistrySettings registry(platform::UserSettingsStore(folder.Store()));
    registry.Write("frmScroll", "Top", "14000");
    registry.Write("frmScroll", "Left", "20000");
  }
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  // One measurement of the window. The values are copied out because the checks run after the
  // window has been closed.
  struct Seen {
    QSize size, needed;
    std::string off_screen;
    std::vector<std::string> unreachable;
  };
  std::vector<Seen> seen;
  // Pending events are handled first so that layout and move requests have taken effect before
  // anything is measured.
  const auto look = [&seen](QWidget* window) {
    QApplication::processEvents();
    Seen now{window->size(), window->sizeHint(), testing::OffScreen(*window), {}};
    for (const char* name : {"cmdOk", "cmdClose", "cmdAdd", "cboFiles"}) {
      if (!testing::Reachable(*Find<QWidget>(window, name))) now.unreachable.push_back(name);
    }
    seen.push_back(now);
  };
  WindowAnswerer answers;
  // Takes two measurements in one opening, before and after a file fills the rows, then shrinks
  // the window so that the next opening has a small size to recover from.
  answers.Then([&](QWidget* window) {
    look(window);
    ChooseListedFile(window, "three_ops");
    look(window);
    // Left as small as the window system lets it be.
    window->resize(100, 30);
    Click(window, "cmdClose");
  });
  ClickFunctionButton(run.Window(), 0);
  // The answer may still be finishing when the click returns, so up to 5000 ms are allowed. It has
  // to be done before the next answer is queued and the window opened again.
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  answers.Then([&](QWidget* window) {
    look(window);
    Click(window, "cmdClose");
  });
  ClickFunctionButton(run.Window(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  // Index 0 is the first opening, 1 the same window with its rows filled, and 2 the opening after
  // it was shrunk. A count other than three means an answer stopped early.
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].off_screen, "") << "showing " << i;
    EXPECT_TRUE(seen[i].unreachable.empty())
        << "showing " << i << ": " << ::testing::PrintToString(seen[i].unreachable);
    EXPECT_GE(seen[i].size.width(), seen[i].needed.width()) << "showing " << i;
    EXPECT_GE(seen[i].size.height(), seen[i].needed.height()) << "showing " << i;
  }
}

TEST(ArrangeWindowTest, EditsDeleteAndCancel) {
  DataFolder folder("arrange-delete");
  const fs::path file = ToolpathFolder(folder) / "three_ops.pst";
  fs::copy_file(kArrangeData / "three_ops.pst", file);
  const std::string before = ReadWhole(file);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  // A reference to the program's own state, so the later checks see changes made by the window and
  // not a copy from before it opened.
  ToolpathSelectionState& selection = run.program.ToolpathFiles()->State();
  // Set before the window opens: this is what makes it come up with the file already chosen, so
  // the answers below never pick one from the list.
  selection.ToolpathFileName = file.string();
  selection.ToolpathAppend = 1;

  WindowAnswerer answers;
  // Every row deleted, then Cancel: the file and the append state stay as they were.
  answers.Then([&](QWidget* window) {
    // The current file is chosen when the window comes up.
    EXPECT_EQ(RowCaption(window, 2), "3 - Finish");
    ClickRow(window, 1);
    auto* comment = Find<QLineEdit>(window, "txtTool(3)");
    // setText does not emit editingFinished. The row takes the new text on that signal, so each
    // edit in this test is a setText followed by an emit.
    comment->setText("Renamed");
    emit comment->editingFinished();
    EXPECT_EQ(RowCaption(window, 1), "2 - Renamed");
    Click(window, "cmdTrash");
    // Deleting row 1 closes the gap: Finish moves up to row 1 and keeps its number 3, since
    // captions are not renumbered after a delete.
    EXPECT_EQ(RowCaption(window, 1), "3 - Finish");
    EXPECT_EQ(RowCaption(window, 2), "");
    // The row before the deleted one is selected.
    EXPECT_TRUE(Enabled(window, "cmdTrash"));
    // This deletes Outline cut in row 0, which the previous delete had selected. Finish slides
    // into row 0 but is not selected, so a click on it is needed before it can be deleted too.
    Click(window, "cmdTrash");
    EXPECT_FALSE(Enabled(window, "cmdTrash"));  // nothing before the first row
    ClickRow(window, 0);
    Click(window, "cmdTrash");
    EXPECT_EQ(RowCaption(window, 0), "");
    EXPECT_FALSE(Enabled(window, "cmdTrash"));
    // The file is only touched by OK, so the append state must not change while rows are merely
    // being deleted.
    EXPECT_EQ(selection.ToolpathAppend, 1);
    Click(window, "cmdClose");
  });
  ClickFunctionButton(run.Window(), 0);
  EXPECT_TRUE(answers.Done());
  EXPECT_EQ(ReadWhole(file), before);
  EXPECT_EQ(selection.ToolpathAppend, 1);
  // Cancel also drops the rows held by the wiring, unlike OK, which keeps them.
  EXPECT_TRUE(run.program.Arrange()->Rows().empty());

  // An edit of the feed written back; then all rows deleted and OK deletes the file.
  answers.Then([&](QWidget* window) {
    ClickRow(window, 0);
    auto* feed = Find<QLineEdit>(window, "txtTool(5)");
    // Text that is not a number leaves the row's feed at the 250.3 read from the file. The next
    // edit then shows that the box still accepts a proper value.
    feed->setText("not a number");
    emit feed->editingFinished();
    EXPECT_EQ(run.program.Arrange()->Rows()[0].Feed, 250.3);
    feed->setText("300");
    emit feed->editingFinished();
    Click(window, "cmdOk");
  });
  ClickFunctionButton(run.Window(), 0);
  // The feed is the last of the five values on the line after code 1. The line ends are part of
  // the search so that 300 cannot match as the start of a longer number.
  EXPECT_NE(ReadWhole(file).find("1\r\n0 40 0 -2 300\r\n"), std::string::npos);

  answers.Then([&](QWidget* window) {
    // Row 0 is used every time because the remaining rows move up into it. It is clicked again on
    // each pass since deleting the first row leaves nothing selected.
    for (int i = 0; i < 3; ++i) {
      ClickRow(window, 0);
      Click(window, "cmdTrash");
    }
    Click(window, "cmdOk");
  });
  ClickFunctionButton(run.Window(), 0);
  EXPECT_TRUE(answers.Done());
  EXPECT_FALSE(fs::exists(file));
  // The append state was 1 until now. With the file deleted there is nothing left to append to, so
  // it has to fall back to 0.
  EXPECT_EQ(selection.ToolpathAppend, 0);
}

TEST(ArrangeWindowTest, AddAppendsTheOperationsOfAnotherFileAndOkWritesThemAll) {
  DataFolder folder("arrange-add");
  const fs::path file = ToolpathFolder(folder) / "three_ops.pst";
  fs::copy_file(kArrangeData / "three_ops.pst", file);
  fs::copy_file(kArrangeData / "three_ops_reordered.pst", ToolpathFolder(folder) / "more.pst");
  // The job list's open form lists the jobs by their drawings.
  testing::WriteWhole(folder.Geometry() / "more.geo", "");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);

  std::vector<QString> captions;
  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    ASSERT_EQ(window->objectName(), "frmScroll");
    ChooseListedFile(window, "three_ops");
    Click(window, "cmdAdd");
    // Reads one row more than the six expected. The seventh caption must be empty, which shows
    // that nothing extra was added. The job list has already been answered by the time cmdAdd
    // returns.
    for (int row = 0; row < 7; ++row) captions.push_back(RowCaption(window, row));
    Click(window, "cmdOk");
  });
  answers.Then([](QWidget* window) {
    auto* jobs = dynamic_cast<frmJobList*>(window);
    ASSERT_NE(jobs, nullptr) << window->windowTitle().toStdString();
    auto* list = Find<QTreeWidget>(window, "lvwFiles");
    // MatchFixedString compares the whole text without regard to case. Exactly one match is
    // required before the first one is used.
    const auto found = list->findItems("more", Qt::MatchFixedString);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.front());
    QTest::mouseClick(jobs->OkButton(), Qt::LeftButton);
  });
  ClickFunctionButton(run.Window(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  // The added file's operations follow, numbered on.
  EXPECT_EQ(captions, (std::vector<QString>{"1 - Outline cut", "2 - Holes", "3 - Finish",
                                            "4 - Finish", "5 - Holes", "6 - Outline cut", ""}));
  // The file holds both, in that order; the added file is left as it was.
  const std::string written = ReadWhole(file);
  const std::string more = ReadWhole(ToolpathFolder(folder) / "more.pst");
  EXPECT_EQ(more, ReadWhole(kArrangeData / "three_ops_reordered.pst"));
  std::vector<std::string> order;
  // Collects the line after each "15" line, which holds the operation's name. The first search has
  // no leading line break, as the record may open the file; later ones include it so that only
  // whole lines match. For "15\r\nOutline cut\r\n" at offset 0, start is 4 and 11 characters are
  // taken. For a later match, at points to the line break, and at + 2 skips it to reach the end of
  // the "15" line.
  for (std::size_t at = written.find("15\r\n"); at != std::string::npos;
       at = written.find("\r\n15\r\n", at + 1)) {
    const std::size_t start = written.find("\r\n", at + 2) + 2;
    order.push_back(written.substr(start, written.find("\r\n", start) - start));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Outline cut", "Holes", "Finish", "Finish", "Holes",
                                             "Outline cut"}))
      << written;
}

TEST(ArrangeWindowTest, AFailedWriteKeepsTheWindowAndTheFile) {
  DataFolder folder("arrange-failed");
  const fs::path file = ToolpathFolder(folder) / "three_ops.pst";
  fs::copy_file(kArrangeData / "three_ops.pst", file);
  const std::string before = ReadWhole(file);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);

  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    ChooseListedFile(window, "three_ops");
    // A part gone from the temp folder under the window.
    fs::remove(folder.Temp() / "$PATH2.pst");
    // Raises the message box handled by the next answer. The lines after it check that the window,
    // its rows and the other parts survive the failure, so the user can still cancel.
    Click(window, "cmdOk");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(RowCaption(window, 2), "3 - Finish");
    EXPECT_TRUE(fs::exists(folder.Temp() / "$PATH1.pst"));
    Click(window, "cmdClose");
  });
  answers.Then([](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle().toStdString(), "Forced Exit");
    EXPECT_EQ(box->text().toStdString(), "Could Not find Expected Path");
    box->accept();
  });
  ClickFunctionButton(run.Window(), 0);
  EXPECT_TRUE(answers.Done());
  // The original must be whole even though OK had been pressed, so a failed write may not leave a
  // shortened file behind.
  EXPECT_EQ(ReadWhole(file), before);
  // Cancel removed the parts.
  EXPECT_FALSE(fs::exists(folder.Temp() / "$PATH1.pst"));
}

TEST(ArrangeWindowTest, MoreThan169OperationsGoToTheOutsideEditor) {
  DataFolder folder("arrange-editor");
  const fs::path file = ToolpathFolder(folder) / "many.pst";
  std::string text;
  // One more than the 169 operations the window takes. Each pass writes one complete operation,
  // from its "15" line with the name to its "12" end record.
  for (int i = 0; i < 170; ++i) {
    text += "15\r\nop\r\n10\r\n1 1 2 3\r\n1\r\n0 1 2 3 0\r\n12\r\n1 1 2 3 5.165\r\n";
  }
  testing::WriteWhole(file, text);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  std::vector<std::string> started;
  // Replaces the start of a real process with a recorder. It keeps the arguments and ignores the
  // program name.
  run.program.Arrange()->StartEditor =
      [&](const std::string&, const std::vector<std::string>& arguments) { started = arguments; };
  WindowAnswerer answers;
  // No button is clicked here: choosing the file is enough to start the editor and hide the
  // window, which is why the answer has nothing to close.
  answers.Then([&](QWidget* window) { ChooseListedFile(window, "many"); });
  ClickFunctionButton(run.Window(), 0);
  EXPECT_TRUE(answers.Done());
  EXPECT_EQ(started, (std::vector<std::string>{file.string(), "/Marvane V5"}));
  EXPECT_FALSE(run.program.Arrange()->ArrangeWindow()->isVisible());

  // Opened again over the same file, the window goes straight to the editor.
  started.clear();
  ClickFunctionButton(run.Window(), 0);
  EXPECT_EQ(started, (std::vector<std::string>{file.string(), "/Marvane V5"}));
  EXPECT_FALSE(run.program.Arrange()->ArrangeWindow()->isVisible());

  // The grid style editor opens the chosen file the same way.
  run.program.ToolpathFiles()->State().ToolpathFileName.clear();
  const fs::path small = ToolpathFolder(folder) / "small.pst";
  fs::copy_file(kArrangeData / "three_ops.pst", small);
  started.clear();
  answers.Then([&](QWidget* window) {
    // small.pst was copied in while the program was running, so the list is refreshed before the
    // name is looked up. The editor button stays disabled until a file is chosen.
    Find<QPushButton>(window, "cmdRefresh")->click();
    EXPECT_FALSE(Enabled(window, "cmdOldTolpath"));
    ChooseListedFile(window, "small");
    Click(window, "cmdOldTolpath");
  });
  ClickFunctionButton(run.Window(), 0);
  EXPECT_TRUE(answers.Done());
  EXPECT_EQ(started, (std::vector<std::string>{small.string(), "/Marvane V5"}));
  EXPECT_FALSE(run.program.Arrange()->ArrangeWindow()->isVisible());
}

TEST(ArrangeWindowTest, AMissingEditorIsNamedInTheNotFoundBox) {
  DataFolder folder("arrange-no-editor");
  const fs::path small = ToolpathFolder(folder) / "small.pst";
  fs::copy_file(kArrangeData / "three_ops.pst", small);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  // With no way to start an editor, the program has to report the command it would have run.
  run.program.Arrange()->StartEditor = nullptr;
  std::string shown;
  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    ChooseListedFile(window, "small");
    Click(window, "cmdOldTolpath");
  });
  answers.Then([&shown](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName().toStdString(), "msgEditorNotFound");
    shown = box->text().toStdString();
    box->button(QMessageBox::Ok)->click();
  });
  ClickFunctionButton(run.Window(), 0);
  EXPECT_TRUE(answers.Done());
  // The box must show the command with the full file path, so the user can see both what was
  // missing and which file it was for.
  EXPECT_NE(shown.find("Tessedit.exe " + small.string()), std::string::npos) << shown;
  EXPECT_NE(shown.find("not found"), std::string::npos) << shown;
}

// Enters through ChangeToolpath rather than a function button. Three windows follow in order: the
// job list, a question because the name typed already has a toolpath, and the arrange window once
// that is answered No.
TEST(ArrangeWindowTest, NewToolPathAnsweredNoOpensTheArrangeWindow) {
  DataFolder folder("arrange-no");
  const fs::path file = ToolpathFolder(folder) / "three_ops.pst";
  fs::copy_file(kArrangeData / "three_ops.pst", file);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  run.Window().Session().Db.AddLine(0, 0, 0, 50, 0, 0);
  ToolpathFileWiring& files = *run.program.ToolpathFiles();

  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* jobs = dynamic_cast<frmJobList*>(window);
    ASSERT_NE(jobs, nullptr);
    jobs->NameBox()->setText("three_ops");
    QTest::mouseClick(jobs->OkButton(), Qt::LeftButton);
  });
  answers.Then([](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::No)->click();
  });
  answers.Then([](QWidget* window) {
    ASSERT_EQ(window->objectName(), "frmScroll");
    EXPECT_EQ(RowCaption(window, 0), "1 - Outline cut");
    Click(window, "cmdOk");
  });
  EXPECT_TRUE(files.ChangeToolpath());
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  EXPECT_EQ(files.State().ToolpathAppend, 1);
  // The pointer is checked before it is read. The rows were written in their original order, so
  // the last tool is Finish's 5.
  ASSERT_NE(files.LastWrittenTool, nullptr);
  EXPECT_EQ(*files.LastWrittenTool, 5.0);
}

TEST(LayoutWindowTest, FunctionButtonOneLaysOutTheGridAndWritesTheGolden) {
  DataFolder folder("layout-grid");
  const fs::path input = ToolpathFolder(folder) / "single_op.pst";
  fs::copy_file(kLayoutData / "single_op.pst", input);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  // The layout window takes the current toolpath as its input, so this has to be set before the
  // window opens.
  run.program.ToolpathFiles()->State().ToolpathFileName = input.string();

  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    ASSERT_EQ(window->objectName(), "frmLayout");
    EXPECT_EQ(Find<QLabel>(window, "pnlInFile")->text(), "single_op");
    EXPECT_EQ(Find<QLabel>(window, "pnlOutFile")->text(), "Layout");
    EXPECT_TRUE(Enabled(window, "cmdProcess"));
    EXPECT_EQ(Find<QLabel>(window, "lblMaxX")->text(), "15.0");
    EXPECT_EQ(Find<QLabel>(window, "lblMaxY")->text(), "10.0");
    EXPECT_EQ(Find<QLabel>(window, "Label1")->text(), " 7");
    // An angle renames the Y count; 0 names it back.
    auto* angle = Find<QLineEdit>(window, "txtTool(7)");
    for (const auto& [typed, label] :
         {std::pair{"45", " Rotational Repeats"}, std::pair{"0", " Repetitions in Y"}}) {
      angle->setText(typed);
      // The label changes when the box loses focus, which setText alone does not cause. sendEvent
      // delivers the event at once and does not take ownership, so an event on the stack is fine
      // and the label can be read straight after.
      QFocusEvent out(QEvent::FocusOut);
      QApplication::sendEvent(angle, &out);
      EXPECT_EQ(Find<QLabel>(window, "pnlTool(6)")->text().toStdString(), label);
    }
    Find<QLineEdit>(window, "txtTool(1)")->setText("50");
    Find<QLineEdit>(window, "txtTool(2)")->setText("40");
    // Boxes 5 and 6 are the repetitions, 3 in X and 2 in Y, for six copies in all. The angle was
    // set back to 0 above, so box 6 counts rows in Y and not rotations.
    Find<QLineEdit>(window, "txtTool(5)")->setText("3");
    Find<QLineEdit>(window, "txtTool(6)")->setText("2");
    // The question in the next answer appears during this click. The output is accepted there
    // before Cancel takes the window away.
    Click(window, "cmdProcess");
    Click(window, "cmdCancel");
  });
  answers.Then([](QWidget* window) {
    auto* message = dynamic_cast<frmMessage*>(window);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->windowTitle().toStdString(), "Machining Start");
    EXPECT_EQ(message->MessageText().toStdString(), "Accept Toolpath");
    message->YesButton()->click();
  });
  ClickFunctionButton(run.Window(), 1);
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  const fs::path output = ToolpathFolder(folder) / "Layout.pst";
  EXPECT_EQ(ReadWhole(output), ReadWhole(kLayoutData / "single_op_grid_3x2.pst"));
  EXPECT_TRUE(fs::exists(folder.Geometry() / "tmb" / "LAYOUT.TMB"));
  const ToolpathSelectionState& selection = run.program.ToolpathFiles()->State();
  // The finished layout becomes the current toolpath in place of the input it was made from.
  EXPECT_EQ(selection.ToolpathFileName, output.string());
  EXPECT_EQ(selection.AppendAtChoice, 1);
  EXPECT_NE(ReadWhole(folder.Store()).find("LayoutDirection"), std::string::npos);
}

// Inputs the engine refuses: the message box names why, and no output is written.
TEST(LayoutWindowTest, RefusedLayoutsAreToldAndNothingIsWritten) {
  const std::string whole = ReadWhole(kLayoutData / "single_op.pst");
  const struct {
    const char* name;
    std::string input;
    const char* repetitions;
    std::string message;
  } cases[] = {
      {"cut short", whole.substr(0, whole.rfind("12\r\n")), "2",
       "Line 1: the operation has no end record (12)"},
      {"too many repetitions", whole, "9999",
       "The layout would write about 2999400030 lines, more than 16000000: lay out fewer "
       "repetitions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder folder("layout-refused-input");
    const fs::path input = ToolpathFolder(folder) / "single_op.pst";
    // Binary mode again, so that the input keeps its CR LF line ends.
    std::ofstream(input, std::ios::binary) << c.input;
    RunningProgram run(folder);
    ASSERT_TRUE(run.opened);
    run.program.ToolpathFiles()->State().ToolpathFileName = input.string();

    WindowAnswerer answers;
    answers.Then([&](QWidget* window) {
      Find<QLineEdit>(window, "txtTool(1)")->setText("50");
      Find<QLineEdit>(window, "txtTool(2)")->setText("40");
      // The same count goes into both directions, so the total grows with its square.
      Find<QLineEdit>(window, "txtTool(5)")->setText(c.repetitions);
      Find<QLineEdit>(window, "txtTool(6)")->setText(c.repetitions);
      Click(window, "cmdProcess");
      Click(window, "cmdCancel");
    });
    answers.Then([&c](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle().toStdString(), "Layout Error");
      EXPECT_EQ(box->text().toStdString(), c.message);
      box->accept();
    });
    ClickFunctionButton(run.Window(), 1);
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
    // A refusal must come before the output is created, so not even an empty file may be left.
    EXPECT_FALSE(fs::exists(ToolpathFolder(folder) / "Layout.pst"));
  }
}

TEST(LayoutWindowTest, OutputChangeRunsNewToolPath) {
  DataFolder folder("layout-output");
  const fs::path input = ToolpathFolder(folder) / "single_op.pst";
  fs::copy_file(kLayoutData / "single_op.pst", input);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  run.Window().Session().Db.AddLine(0, 0, 0, 50, 0, 0);
  run.program.ToolpathFiles()->State().ToolpathFileName = input.string();

  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    // Opens the job list, handled by the second answer. There is no Plate.pst yet, so no question
    // about an existing toolpath follows, and the label already shows the new name when the click
    // returns.
    Click(window, "cmdOutFile");
    EXPECT_EQ(Find<QLabel>(window, "pnlOutFile")->text(), "Plate");
    Find<QLineEdit>(window, "txtTool(1)")->setText("50");
    Find<QLineEdit>(window, "txtTool(2)")->setText("40");
    Find<QLineEdit>(window, "txtTool(5)")->setText("3");
    Find<QLineEdit>(window, "txtTool(6)")->setText("2");
    Click(window, "cmdProcess");
    Click(window, "cmdCancel");
  });
  answers.Then([](QWidget* window) {
    auto* jobs = dynamic_cast<frmJobList*>(window);
    ASSERT_NE(jobs, nullptr);
    jobs->NameBox()->setText("Plate");
    QTest::mouseClick(jobs->OkButton(), Qt::LeftButton);
  });
  answers.Then([](QWidget* window) {
    auto* message = dynamic_cast<frmMessage*>(window);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->windowTitle().toStdString(), "Machining Start");
    message->YesButton()->click();
  });
  ClickFunctionButton(run.Window(), 1);
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  const fs::path output = ToolpathFolder(folder) / "Plate.pst";
  // Only the output name differs from the default run, so the bytes must match the same stored
  // grid. The TMB file takes the name in capitals.
  EXPECT_EQ(ReadWhole(output), ReadWhole(kLayoutData / "single_op_grid_3x2.pst"));
  EXPECT_TRUE(fs::exists(folder.Geometry() / "tmb" / "PLATE.TMB"));
  EXPECT_EQ(run.program.ToolpathFiles()->State().CurrentToolpathFile, output.string());
  // The click closed the function strip.
  EXPECT_FALSE(run.Window().Control("tbFunction")->isVisible());

  // Hidden by Cancel, the window keeps its output; the close box unloads it, and the next load
  // goes back to "Layout".
  answers.Then([&](QWidget* window) {
    EXPECT_EQ(Find<QLabel>(window, "pnlOutFile")->text(), "Plate");
    window->close();
  });
  ClickFunctionButton(run.Window(), 1);
  answers.Then([&](QWidget* window) {
    EXPECT_EQ(Find<QLabel>(window, "pnlOutFile")->text(), "Layout");
    Click(window, "cmdCancel");
  });
  ClickFunctionButton(run.Window(), 1);
  EXPECT_TRUE(answers.Done());
}

TEST(LayoutWindowTest, InputChangeTakesAFileFromAnyFolderAndPlotsIt) {
  DataFolder folder("layout-input");
  const fs::path input = folder.Geometry() / "elsewhere.pst";
  fs::copy_file(kLayoutData / "single_op.pst", input);
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);

  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    // With no current toolpath set, the window opens without an input and cannot process until one
    // is chosen.
    EXPECT_FALSE(Enabled(window, "cmdProcess"));
    // The capitals are part of the control's object name. The lookup is case sensitive, so a
    // tidied spelling would not find it.
    Click(window, "cmdInFIle");
    EXPECT_EQ(Find<QLabel>(window, "pnlInFile")->text(), "elsewhere");
    EXPECT_EQ(Find<QLabel>(window, "lblMaxX")->text(), "15.0");
    EXPECT_TRUE(Enabled(window, "cmdProcess"));
    Click(window, "cmdCancel");
  });
  answers.Then([&](QWidget* window) {
    auto* dialog = qobject_cast<QFileDialog*>(window);
    ASSERT_NE(dialog, nullptr);
    // fileNameEdit belongs to Qt's own file dialog. A native system dialog has no such child
    // widget, so this answer needs the Qt one.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(input.string()));
    // accept is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so the file dialog's own handling of the typed name still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  ClickFunctionButton(run.Window(), 1);
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
}

TEST(LayoutWindowTest, SameFilesAndNoInputAreRefused) {
  DataFolder folder("layout-refused");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    // No input: the default box and Ok disabled.
    EXPECT_EQ(Find<QLabel>(window, "pnlInFile")->text(), "");
    EXPECT_FALSE(Enabled(window, "cmdProcess"));
    // The button is enabled by force to reach the check behind it: the handler must refuse a
    // missing input by itself, without relying on the disabled button.
    Find<QPushButton>(window, "cmdProcess")->setEnabled(true);
    Click(window, "cmdProcess");
    Click(window, "cmdCancel");
  });
  answers.Then([](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle().toStdString(), "Operation Error");
    EXPECT_EQ(box->text().toStdString(), "Toolpath Files Must be selected first");
    box->accept();
  });
  ClickFunctionButton(run.Window(), 1);
  EXPECT_TRUE(answers.Done());
}

}  // namespace
}  // namespace marvane::tessmark::ui
