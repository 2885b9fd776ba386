// The tool-type bar of the tool window and of the setup window in the running program: with
// "AllowToolBarChange" off the bar offers nothing to change and shows every button; with it on a
// double-click on the bar or its context menu opens the customise window, and the arrangement the
// user chose stays when the window is closed and opened again, and when the program starts again.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/machining/frm_customise_bar.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/frm_tool_path.h"
#include "tessmark/ui/machining/tool_editor.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"
#include "tests/tessmark/ui/support/double_click.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::RunningProgram;

QWidget* Bar(QWidget* window) {
  return window->findChild<QWidget*>("barTools");
}

QToolButton* TypeButton(QWidget* window, int number) {
  return window->findChild<QToolButton*>("barTools(" + QString::number(number) + ")");
}

// The place of a bar button among the bar's buttons.
int PlaceOf(QWidget* window, int number) {
  return Bar(window)->layout()->indexOf(TypeButton(window, number));
}

// A double-click on the bar's free area, right of its buttons.
void DoubleClickBar(QWidget* window) {
  QWidget* bar = Bar(window);
  testing::DoubleClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 3, 3));
}

// The bar's context menu at its free area, its entry chosen with the keyboard as a user would.
void CustomiseFromContextMenu(QWidget* window) {
  QTimer::singleShot(0, []() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->setActiveAction(menu->findChild<QAction*>("mnuCustomiseBar"));
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QWidget* bar = Bar(window);
  emit bar->customContextMenuRequested(QPoint(bar->width() - 3, 3));
}

class ToolBarWindow : public ::testing::Test {
 protected:
  // The program on a data folder with "AllowToolBarChange" as given; the folder, and a bar
  // arrangement stored for the tool window, only at the first start.
  void Start(const std::string& name, const std::string& allow,
             const std::string& stored_layout = "") {
    if (!folder_) {
      folder_ = std::make_unique<DataFolder>(name);
      folder_->UseSetupStyle("AllowToolBarChange=" + allow + "\r\n");
      if (!stored_layout.empty()) Registry().Write("frmTool", "ToolBarLayout", stored_layout);
    }
    run_ = std::make_unique<RunningProgram>(*folder_);
    ASSERT_TRUE(run_->opened);
  }
  void TearDown() override {
    run_.reset();
    folder_.reset();
  }
  frmMain& Window() { return run_->Window(); }
  settings::RegistrySettings Registry() {
    return settings::RegistrySettings(platform::UserSettingsStore(folder_->Store()));
  }

  // The tool button opens the tool window; `act` works in it and closes it; `then` answers the
  // windows it opens in turn.
  void InToolWindow(std::function<void(frmTool*)> act,
                    std::vector<WindowAnswerer::Step> then = {}) {
    WindowAnswerer answers;
    answers.Then([act](QWidget* window) {
      auto* tool = dynamic_cast<frmTool*>(window);
      ASSERT_NE(tool, nullptr) << window->windowTitle().toStdString();
      act(tool);
      QTest::mouseClick(tool->findChild<QPushButton*>("Command3D2"), Qt::LeftButton);
    });
    for (WindowAnswerer::Step& step : then) answers.Then(std::move(step));
    QTest::mouseClick(Window().Button("imgTool"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }

  std::unique_ptr<DataFolder> folder_;
  std::unique_ptr<RunningProgram> run_;
};

// In the customise window: untick `hide`, move the button in row `raise` one place up, Ok.
WindowAnswerer::Step Customise(int hide, int raise) {
  return [hide, raise](QWidget* window) {
    auto* customise = dynamic_cast<frmCustomiseBar*>(window);
    ASSERT_NE(customise, nullptr) << window->windowTitle().toStdString();
    QListWidget* list = customise->List();
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->item(9)->text().toStdString(), "Place the Tool Data on the Clipboard");
    list->item(hide)->setCheckState(Qt::Unchecked);
    list->setCurrentRow(raise);
    QTest::mouseClick(customise->findChild<QPushButton*>("cmdUp"), Qt::LeftButton);
    QTest::mouseClick(customise->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
  };
}

TEST_F(ToolBarWindow, WithoutTheSettingTheBarOffersNothingAndShowsEveryButton) {
  // An arrangement stored while changing was allowed.
  Start("toolbar-off", "False", "2,1,-3,4,5,6,7,8,9,10");
  InToolWindow([](frmTool* tool) {
    EXPECT_FALSE(tool->Editor().BarCustomisable());
    EXPECT_NE(Bar(tool)->contextMenuPolicy(), Qt::CustomContextMenu);
    // A double-click opens no window: the answerer would close it as unexpected.
    DoubleClickBar(tool);
    for (int i = 1; i <= 10; ++i) {
      EXPECT_FALSE(TypeButton(tool, i)->isHidden()) << i;
      EXPECT_EQ(PlaceOf(tool, i), i - 1) << i;
    }
  });
  EXPECT_EQ(Registry().Read("frmTool", "ToolBarLayout"), "2,1,-3,4,5,6,7,8,9,10");
}

TEST_F(ToolBarWindow, AHiddenButtonStaysHiddenWhenTheWindowAndTheProgramOpenAgain) {
  Start("toolbar-on", "True");
  // Hide "Super Mill" and move "Drill" before "Centre Drill".
  InToolWindow(
      [](frmTool* tool) {
        EXPECT_TRUE(tool->Editor().BarCustomisable());
        DoubleClickBar(tool);
        EXPECT_TRUE(TypeButton(tool, 3)->isHidden());
        EXPECT_EQ(PlaceOf(tool, 6), 4);
        EXPECT_EQ(PlaceOf(tool, 5), 5);
      },
      {Customise(2, 5)});
  EXPECT_EQ(Registry().Read("frmTool", "ToolBarLayout"), "1,2,-3,4,6,5,7,8,9,10");

  // Opened again, the bar is as the user left it, and so is the customise window, reached from
  // the bar's context menu; its Cancel changes nothing.
  InToolWindow(
      [](frmTool* tool) {
        EXPECT_TRUE(TypeButton(tool, 3)->isHidden());
        EXPECT_EQ(PlaceOf(tool, 6), 4);
        CustomiseFromContextMenu(tool);
        EXPECT_TRUE(TypeButton(tool, 3)->isHidden());
      },
      {[](QWidget* window) {
        auto* customise = dynamic_cast<frmCustomiseBar*>(window);
        ASSERT_NE(customise, nullptr) << window->windowTitle().toStdString();
        EXPECT_EQ(customise->List()->item(2)->checkState(), Qt::Unchecked);
        EXPECT_EQ(customise->List()->item(4)->text().toStdString(), "Drill");
        customise->List()->item(2)->setCheckState(Qt::Checked);
        QTest::mouseClick(customise->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
      }});
  EXPECT_EQ(Registry().Read("frmTool", "ToolBarLayout"), "1,2,-3,4,6,5,7,8,9,10");

  // The program starts again on the same settings.
  run_.reset();
  Start("toolbar-on", "True");
  InToolWindow([](frmTool* tool) {
    EXPECT_TRUE(TypeButton(tool, 3)->isHidden());
    EXPECT_FALSE(TypeButton(tool, 4)->isHidden());
    EXPECT_EQ(PlaceOf(tool, 6), 4);
  });
}

TEST_F(ToolBarWindow, TheSetupWindowKeepsItsOwnArrangement) {
  Start("toolbar-setup", "1");
  machining_test::SetTestView(Window());
  machining_test::ChainRectangleIn(Window(), 0, 0, 40, 30);
  // The Toolpath button: a new toolpath file named, then the setup window.
  const auto in_setup = [this](const std::string& job, std::function<void(frmToolPath*)> act,
                               std::vector<WindowAnswerer::Step> then) {
    const std::string pst = (folder_->root / "data" / "Mill Toolpath" / job).string();
    WindowAnswerer answers;
    answers.Then([pst](QWidget* window) {
      auto* files = dynamic_cast<frmToolpathFile*>(window);
      ASSERT_NE(files, nullptr) << window->windowTitle().toStdString();
      auto* name = files->Files()->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(pst));
      static_cast<QDialog*>(files->Files())->accept();
    });
    answers.Then([act](QWidget* window) {
      auto* setup = dynamic_cast<frmToolPath*>(window);
      ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
      act(setup);
      setup->reject();
    });
    for (WindowAnswerer::Step& step : then) answers.Then(std::move(step));
    QTest::mouseClick(Window().Button("cmdToolpath"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 8000));
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  };
  in_setup("Plate.pst", [](frmToolPath* setup) { DoubleClickBar(setup); }, {[](QWidget* window) {
             auto* customise = dynamic_cast<frmCustomiseBar*>(window);
             ASSERT_NE(customise, nullptr) << window->windowTitle().toStdString();
             ASSERT_EQ(customise->List()->count(), 9) << "the clipboard button is not in this bar";
             customise->List()->item(8)->setCheckState(Qt::Unchecked);
             QTest::mouseClick(customise->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
           }});
  EXPECT_EQ(Registry().Read("frmToolPath", "ToolBarLayout"), "1,2,3,4,5,6,7,8,-9");
  // The closed setup window is made anew, from the stored arrangement.
  in_setup("Cover.pst", [](frmToolPath* setup) { EXPECT_TRUE(TypeButton(setup, 9)->isHidden()); },
           {});
  // The tool window's bar is another bar.
  InToolWindow([](frmTool* tool) { EXPECT_FALSE(TypeButton(tool, 9)->isHidden()); });
}

}  // namespace
}  // namespace marvane::tessmark::ui
