#pragma once
// The program as started from a data folder, with its drawing files, chains, toolpath files and
// machining wired as the program wires them, and a helper that answers modal windows in turn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings/registry_settings.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/geometry/chain_file.h"
#include "tessmark/render/drawing_surface.h"
#include "tessmark/shell/startup.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/frm_message.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/machining/frm_tool.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"
#include "tests/tessmark/ui/support/data_folder_ini.h"
#include "tests/tessmark/ui/support/drawing_window_driver.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui::machining_test {

namespace fs = std::filesystem;

using testing::ReadWhole;
using testing::WriteWhole;

// The child widget `name` of `window`; a missing one fails the test.
template <typename T>
T* Child(QWidget* window, const char* name) {
  T* child = window->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Sets box `name`'s text in one step, as the program's own filling does.
inline void FillBox(QWidget* window, const char* name, const std::string& text) {
  if (auto* edit = Child<QLineEdit>(window, name)) edit->setText(QString::fromStdString(text));
}

// Types `text` over box `name`'s selected contents key by key, as a user does.
inline void TypeIntoBox(QWidget* window, const char* name, const std::string& text) {
  auto* edit = Child<QLineEdit>(window, name);
  if (edit == nullptr) return;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QString::fromStdString(text));
}

// The text a message window shows, whichever of the two message windows it is; another window
// gives its title.
inline std::string MessageOf(QWidget* window) {
  if (auto* own = dynamic_cast<frmMessage*>(window)) return own->MessageText().toStdString();
  if (auto* box = qobject_cast<QMessageBox*>(window)) return box->text().toStdString();
  return window->windowTitle().toStdString();
}

// The job list of a first operation: the job is named and accepted.
inline void NameJob(QWidget* window, const char* name) {
  auto* jobs = dynamic_cast<frmJobList*>(window);
  ASSERT_NE(jobs, nullptr) << window->windowTitle().toStdString();
  jobs->NameBox()->setText(name);
  QTest::mouseClick(jobs->OkButton(), Qt::LeftButton);
}

// A question answered Yes, whichever of the two question windows asks it.
inline void AnswerYes(QWidget* window) {
  if (auto* own = dynamic_cast<frmMessage*>(window)) {
    own->YesButton()->click();
  } else if (auto* box = qobject_cast<QMessageBox*>(window);
             box != nullptr && box->button(QMessageBox::Yes) != nullptr) {
    box->button(QMessageBox::Yes)->click();
  } else {
    ADD_FAILURE() << "not a question: " << window->windowTitle().toStdString();
    window->close();
  }
}

inline void AnswerNo(QWidget* window) {
  if (auto* own = dynamic_cast<frmMessage*>(window)) {
    own->NoButton()->click();
  } else if (auto* box = qobject_cast<QMessageBox*>(window);
             box != nullptr && box->button(QMessageBox::No) != nullptr) {
    box->button(QMessageBox::No)->click();
  } else {
    ADD_FAILURE() << "not a question: " << window->windowTitle().toStdString();
    window->close();
  }
}

// The main view at scale 2 with the origin at pixel (300, 300), as the drawing helpers expect.
inline void SetTestView(frmMain& window) {
  testing::SetDrivenView(window);
}

inline QPoint Pixel(double x, double y) {
  return testing::DrivenPixel(x, y);
}

// A click of the left button in the drawing window at drawing point (x, y).
inline void ClickDrawing(frmMain& window, double x, double y) {
  testing::ClickDrawing(window, x, y);
}

// Lines drawn (x1, y1, x2, y2 each), shown, and chained from a click at (pick_x, pick_y).
inline void ChainLinesIn(frmMain& window, const std::vector<std::array<double, 4>>& lines,
                         double pick_x, double pick_y) {
  DrawingDatabase& db = window.Session().Db;
  for (const auto& l : lines) db.AddLine(l[0], l[1], 0, l[2], l[3], 0);
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
  window.Button("cmdChain")->click();
  ClickDrawing(window, pick_x, pick_y);
  window.Button("cmdChain")->click();
}

// A closed rectangle drawn and chained: the Chain button, a pick on its first line, and the
// Chain button again, which follows it round.
inline void ChainRectangleIn(frmMain& window, double x0, double y0, double x1, double y1) {
  ChainLinesIn(window, {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}},
               x0 + 2, y0);
}

// Two open lines drawn, and their chain files as the chain command leaves them in the temp
// folder (the start record and the line, one file each, the first line's first).
inline void DrawTwoLineChains(frmMain& window, const fs::path& temp,
                              const std::array<double, 4>& first,
                              const std::array<double, 4>& second) {
  int slot = 1;
  for (const auto& l : {first, second}) {
    window.Session().Db.AddLine(l[0], l[1], 0, l[2], l[3], 0);
    std::ostringstream records;
    records << "9," << l[0] << "," << l[1] << ",0,6,0\r\n1," << l[2] << "," << l[3] << ",0,6,0\r\n";
    WriteWhole(ChainTempFilePath(temp, slot++), records.str());
  }
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
}

// The pixels of the drawing window, as it shows itself now, that have the colour of a colour
// index, counted within `around` pixels of the drawing point (x, y) (the whole window when
// `around` is negative).
inline int ShownPixels(frmMain& window, std::int16_t colour_index, double x = 0, double y = 0,
                       int around = -1) {
  const QImage shown = window.DrawWindow()->grab().toImage();
  const ColourValue value = window.Session().Db.Colours.Value(colour_index);
  const QRgb wanted = qRgb(RedOf(value), GreenOf(value), BlueOf(value));
  QRect area = shown.rect();
  if (around >= 0) {
    // The view as it stands: the operation may have fitted it to the path.
    const ViewState& view = window.Session().View;
    const QPoint at(static_cast<int>(view.ViewOriginX[kMainView] + view.ViewScale[kMainView] * x),
                    static_cast<int>(view.ViewOriginY[kMainView] - view.ViewScale[kMainView] * y));
    area = QRect(at.x() - around, at.y() - around, 2 * around + 1, 2 * around + 1) & area;
  }
  int count = 0;
  for (int py = area.top(); py <= area.bottom(); ++py) {
    for (int px = area.left(); px <= area.right(); ++px) {
      count += (shown.pixel(px, py) & 0xffffff) == (wanted & 0xffffff);
    }
  }
  return count;
}

inline constexpr double kPlateCorners[][2] = {{0, 0}, {40, 0}, {40, 30}, {0, 30}, {0, 0}};

// The chain file of the closed rectangle (0, 0) to (40, 30), as chaining it leaves it.
inline void WritePlateChain(const fs::path& temp) {
  std::string records = "9,0,0,0,6,0\r\n";
  for (int side = 1; side <= 4; ++side) {
    records += "1," + std::to_string(static_cast<int>(kPlateCorners[side][0])) + "," +
               std::to_string(static_cast<int>(kPlateCorners[side][1])) + ",0,6,0\r\n";
  }
  WriteWhole(ChainTempFilePath(temp, 1), records);
}

// The rectangle drawn and chained.
inline void DrawChainedPlate(frmMain& window, const fs::path& temp) {
  DrawingDatabase& db = window.Session().Db;
  for (int side = 1; side <= 4; ++side) {
    db.AddLine(kPlateCorners[side - 1][0], kPlateCorners[side - 1][1], 0, kPlateCorners[side][0],
               kPlateCorners[side][1], 0);
  }
  WritePlateChain(temp);
  window.Shell().UpdateMenusByCounts();
  window.RedrawDrawing();
  QApplication::processEvents();
}

// The tool library's answer: tool 4 of diameter 6, feed 300, spindle 2000.
inline void ChooseToolFour(frmMain& window) {
  WindowAnswerer answers;
  answers.Then([](QWidget* tool) {
    ASSERT_NE(dynamic_cast<frmTool*>(tool), nullptr) << tool->windowTitle().toStdString();
    TypeIntoBox(tool, "Text1(0)", "4");
    TypeIntoBox(tool, "Text1(1)", "300");
    TypeIntoBox(tool, "Text1(2)", "2000");
    TypeIntoBox(tool, "Text1(3)", "6");
    TypeIntoBox(tool, "Text1(4)", "100");
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D1"), Qt::LeftButton);
  });
  QTest::mouseClick(window.Button("imgTool"), Qt::LeftButton);
  ASSERT_TRUE(answers.Done());
}

class MachiningProgram : public ::testing::Test {
 protected:
  MachiningProgram()
      : root(fs::temp_directory_path() /
             ("mach" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        registry(platform::UserSettingsStore(root / "settings.ini")) {}

  void SetUp() override {
    testing::MakeInstallationFolders(root);
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  }
  void TearDown() override {
    machining.reset();
    toolpaths.reset();
    engine.reset();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  fs::path Data(const std::string& name) const { return root / "data" / name; }
  fs::path IniPath() const { return Data("Marvane V5.INI"); }

  void WriteIni(const std::string& more = "") {
    WriteWhole(IniPath(), testing::DataFolderIni(root / "data", "", more));
  }

  // Starts the program on the data folder, as its start-up does.
  void Start() {
    window.resize(900, 700);
    startup = testing::LoadIntoWindow(window, root, "", dialogs);
    TessmarkSession& session = window.Session();
    deleter = std::make_unique<DeleteCommands>(session.Db, session.Render.Elements, session.Command,
                                               window.Menus());
    engine = std::make_unique<CommandEngineWiring>(window, *deleter);
    engine->ConnectChains(files.Chains(), &files.Context());
    engine->Engine().Options.MouseBounce = 0;
    toolpaths = std::make_unique<ToolpathFileWiring>(window, files, registry);
    machining = std::make_unique<MachiningWiring>(window, *toolpaths, registry);
    machining->ConnectPicks(engine->Engine());
    window.Shell().DisableChainMenus();
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window.RedrawTimer().isActive(); }));
    SetTestView(window);
  }

  void Click(double x, double y) { ClickDrawing(window, x, y); }
  void ChainRectangle(double x0, double y0, double x1, double y1) {
    ChainRectangleIn(window, x0, y0, x1, y1);
  }

  std::string Prompt() const { return window.MessageBox()->text().toStdString(); }

  fs::path root;
  settings::RegistrySettings registry;
  frmMain window;
  DrawingFileWiring files{window};
  testing::AnsweringDialogs dialogs;
  std::unique_ptr<TessmarkStartup> startup;
  std::unique_ptr<DeleteCommands> deleter;
  std::unique_ptr<CommandEngineWiring> engine;
  std::unique_ptr<ToolpathFileWiring> toolpaths;
  std::unique_ptr<MachiningWiring> machining;
};

}  // namespace marvane::tessmark::ui::machining_test
