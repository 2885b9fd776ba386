// The drawing sheet in the running program: Dimension > Drawing Sheet opens frmDrawing, OK adds
// the frame and title block as one group, a font height of 0 is refused with the window kept up.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/frm_drawing.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::ReadWhole;
using testing::RunningProgram;

TEST(DrawingSheetWindow, OkAddsTheSheetAsOneGroupAndStoresTheFields) {
  DataFolder folder("sheet");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  WindowAnswerer answers;
  // The answer is queued before the menu entry is triggered, because the dialog is dealt with by
  // the time trigger returns.
  answers.Then([](QWidget* window) {
    auto* dialog = dynamic_cast<frmDrawing*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Drawing Sheet");
    // An empty drawing offers no Fit.
    EXPECT_FALSE(dialog->FitBox()->isEnabled());
    // This one text is looked for twice below: in the title block of the drawing and in the stored
    // settings.
    dialog->Field(2)->setText("Bracket");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
  run.Window().MenuAction("mnuDDrawingSheet")->trigger();
  ASSERT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty());

  DrawingDatabase& db = run.Window().Session().Db;
  // An empty drawing already has a count of kEmptyCount, so the sheet's 21 elements are counted
  // from there.
  ASSERT_EQ(db.Store.Count, ElementStore::kEmptyCount + 21);
  db.LoadElem(ElementStore::kFirstDrawingIndex);
  EXPECT_EQ(db.Current.Type, ElementType::kLine);
  EXPECT_EQ(db.Current.D[1], -210);
  EXPECT_EQ(db.Current.D[2], -149.5);  // Outline Bold lowers the bottom edge
  EXPECT_EQ(db.Current.Group, -1);
  EXPECT_EQ(db.Current.Layer, 8);
  bool title_found = false;
  for (int i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    db.LoadElem(i);
    // A match at position 0 means the text starts with the title; whatever follows it is ignored.
    if (db.Current.Type == ElementType::kText && db.Current.Text.rfind("Bracket", 0) == 0) {
      title_found = true;
    }
  }
  EXPECT_TRUE(title_found);
  EXPECT_NE(ReadWhole(folder.Store()).find("Bracket"), std::string::npos);
}

TEST(DrawingSheetWindow, AFontHeightOfZeroIsRefusedAndTheWindowStays) {
  DataFolder folder("sheet-refused");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* dialog = dynamic_cast<frmDrawing*>(window);
    ASSERT_NE(dialog, nullptr);
    // The other fields keep their values, so the height is the one thing that can be refused.
    dialog->Field(7)->setText("0");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    // The refusal box was answered while the OK click was still being handled, so this check runs
    // after it has gone. Cancel then closes the dialog so that the menu entry can return.
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton*>("Command3D2"), Qt::LeftButton);
  });
  std::string refusal;
  // This second answer runs inside the first one, during its click on OK.
  answers.Then([&refusal](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    refusal = box->windowTitle().toStdString() + ": " + box->text().toStdString();
    box->button(QMessageBox::Ok)->click();
  });
  run.Window().MenuAction("mnuDDrawingSheet")->trigger();
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(refusal, "Dimension Error: Font Height must be greater than Zero");
  // The count is still that of an empty drawing, so the refusal came before anything was added.
  EXPECT_EQ(run.Window().Session().Db.Store.Count, ElementStore::kEmptyCount);
}

}  // namespace
}  // namespace marvane::tessmark::ui
