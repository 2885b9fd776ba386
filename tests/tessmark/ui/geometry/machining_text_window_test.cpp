// The machining-font text in the running program: Dimension > Machining Fonts lists the fonts
// whose folder exists and writes the text from their glyph drawings; with no font folder the
// window never shows and its entry is disabled.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/value_windows.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;
using testing::WriteWhole;

TEST(MachiningTextWindow, TheTextIsBuiltFromTheGlyphsOfTheChosenFont) {
  DataFolder folder("machining-text");
  const auto roman = folder.root / "data" / "roman";
  std::filesystem::create_directories(roman);
  WriteWhole(roman / "A.mvn", "LINE 0,0,0,.6,1,0,3,0,1,0\r\n");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);

  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* dialog = dynamic_cast<frmText*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Machining Fonts");
    ASSERT_EQ(dialog->FontList()->count(), 1);
    EXPECT_EQ(dialog->FontList()->itemText(0), "ROMAN");
    dialog->Field(1)->setText("AA");
    dialog->Field(4)->setText("100");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
  run.Window().MenuAction("mnuDMarvaneFonts")->trigger();
  ASSERT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty());

  DrawingDatabase& db = run.Window().Session().Db;
  ASSERT_EQ(db.Store.Count, ElementStore::kEmptyCount + 2);
  db.LoadElem(ElementStore::kFirstDrawingIndex);
  EXPECT_EQ(db.Current.Type, ElementType::kLine);
  EXPECT_DOUBLE_EQ(db.Current.D[1], 100);
  db.LoadElem(ElementStore::kFirstDrawingIndex + 1);
  // The second A after the first's width (6) and the spacing (20 % of 10).
  EXPECT_DOUBLE_EQ(db.Current.D[1], 108);
  EXPECT_LT(db.Current.Group, 0);
}

TEST(MachiningTextWindow, WithoutAFontFolderTheEntryIsDisabled) {
  DataFolder folder("machining-text-none");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  QAction* entry = run.Window().MenuAction("mnuDMarvaneFonts");
  WindowAnswerer answers;
  entry->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(answers.Seen.empty());
  EXPECT_FALSE(entry->isEnabled());
}

}  // namespace
}  // namespace marvane::tessmark::ui
