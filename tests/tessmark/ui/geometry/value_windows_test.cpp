// The windows that place elements by typed values, opened from their menu entries in the running
// program and checked in the element store: points, lines from the current point, circles and
// rectangles.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/drawing_wiring.h"
#include "tessmark/ui/geometry/value_windows.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

void Type(QWidget* window, const char* field, const QString& text) {
  auto* box = window->findChild<QLineEdit*>(field);
  ASSERT_NE(box, nullptr) << field;
  box->setText(text);
}

void Click(QWidget* window, const char* button) {
  auto* control = window->findChild<QAbstractButton*>(button);
  ASSERT_NE(control, nullptr) << button;
  QTest::mouseClick(control, Qt::LeftButton);
}

struct Element {
  int type;
  std::array<double, 6> d;
};

std::vector<Element> Elements(frmMain& window) {
  std::vector<Element> elements;
  DrawingDatabase& db = window.Session().Db;
  for (int i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    db.LoadElem(i);
    elements.push_back({db.Current.Type,
                        {db.Current.D[1], db.Current.D[2], db.Current.D[3], db.Current.D[4],
                         db.Current.D[5], db.Current.D[6]}});
  }
  return elements;
}

class ValueWindows : public ::testing::Test {
 protected:
  ValueWindows() : folder("value-windows"), run(folder) {}
  void Choose(const char* entry) { run.Window().MenuAction(entry)->trigger(); }
  DataFolder folder;
  RunningProgram run;
  WindowAnswerer answers;
};

TEST_F(ValueWindows, PointValuesStaysOpenAndAddsOnePointPerOk) {
  ASSERT_TRUE(run.opened);
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmPointValues*>(dialog), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Point by Values");
    Type(dialog, "Text1", "2*3");
    Type(dialog, "Text2", "4");
    Type(dialog, "Text3", "5");
    Click(dialog, "Command3D1");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit*>("Text1")->text(), "6");
    Type(dialog, "Text1", "-1");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D2");
  });
  Choose("mnuPValues");
  ASSERT_TRUE(answers.Done());
  const auto elements = Elements(run.Window());
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].type, ElementType::kPoint);
  EXPECT_EQ(elements[0].d[0], 6);
  EXPECT_EQ(elements[0].d[1], 4);
  EXPECT_EQ(elements[0].d[2], 5);
  EXPECT_EQ(elements[1].d[0], -1);
}

TEST_F(ValueWindows, LineValuesIncrementalChainsSegmentsAndAbsoluteRefusesZeroLength) {
  ASSERT_TRUE(run.opened);
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmLVal*>(dialog), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Endpoint Values");
    // Fields show the current point; OK on them adds nothing.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("Text1")->text().toDouble(), 0);
    Click(dialog, "Command3D1");
    Click(dialog, "Option3D2");
    Type(dialog, "Text1", "10");
    Type(dialog, "Text2", "0");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D2");
  });
  Choose("mnuLValues");
  ASSERT_TRUE(answers.Done());
  auto elements = Elements(run.Window());
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].d, (std::array<double, 6>{0, 0, 0, 10, 0, 0}));
  EXPECT_EQ(elements[1].d, (std::array<double, 6>{10, 0, 0, 20, 0, 0}));

  // Reopened, the fields show the new current point; absolute to (20, 5) adds a line up.
  answers.Then([](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QLineEdit*>("Text1")->text().toDouble(), 20);
    Click(dialog, "Option3D1");
    Type(dialog, "Text2", "5");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D2");
  });
  Choose("mnuLValues");
  ASSERT_TRUE(answers.Done());
  elements = Elements(run.Window());
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[2].d, (std::array<double, 6>{20, 0, 0, 20, 5, 0}));
}

TEST_F(ValueWindows, CircleValuesEqualAnglesGiveAFullCircleAndZeroRadiusNothing) {
  ASSERT_TRUE(run.opened);
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmCircleValues*>(dialog), nullptr);
    Type(dialog, "Text1", "5");
    Type(dialog, "Text2", "6");
    Type(dialog, "Text3", "0");
    Click(dialog, "Command3D1");
    Type(dialog, "Text3", "-7");
    Type(dialog, "Text4", "0");
    Type(dialog, "Text5", "0");
    Click(dialog, "Command3D1");
    Click(dialog, "Command3D2");
  });
  Choose("mnuCValues");
  ASSERT_TRUE(answers.Done());
  const auto elements = Elements(run.Window());
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].type, ElementType::kArc);
  EXPECT_EQ(elements[0].d[0], 5);
  EXPECT_EQ(elements[0].d[3], 7);
  EXPECT_DOUBLE_EQ(elements[0].d[5] - elements[0].d[4], 360);
}

TEST_F(ValueWindows, RectangleComesBackAfterEachOkAndRefusesATooLargeRadius) {
  ASSERT_TRUE(run.opened);
  answers.Then([](QWidget* dialog) {
    ASSERT_NE(dynamic_cast<frmRect*>(dialog), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Rectangle by Values");
    Click(dialog, "Option3D1(0)");
    Click(dialog, "Command3D1");
  });
  answers.Then([](QWidget* dialog) {
    Type(dialog, "Text5", "60");
    Click(dialog, "Command3D1");
  });
  answers.Then([](QWidget* box) {
    EXPECT_EQ(box->windowTitle(), "Geometry Error");
    box->close();
  });
  answers.Then([](QWidget* dialog) { Click(dialog, "Command3D2"); });
  Choose("mnuLRectValues");
  ASSERT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty());
  const auto elements = Elements(run.Window());
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0].d, (std::array<double, 6>{0, 0, 0, 150, 0, 0}));
  EXPECT_EQ(elements[1].d, (std::array<double, 6>{150, 0, 0, 150, 100, 0}));
  EXPECT_EQ(elements[2].d, (std::array<double, 6>{150, 100, 0, 0, 100, 0}));
  EXPECT_EQ(elements[3].d, (std::array<double, 6>{0, 100, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace marvane::tessmark::ui
