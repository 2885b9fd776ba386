// The chain command in the real window, wired the way the program wires it: a contour of lines and
// arcs is chained by clicking one of its elements and pressing the Chain button, and the chain file
// lands in the session's temp folder even though no drawing was opened or saved first.

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <filesystem>

#include "tessmark/geometry/chain_file.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"

namespace marvane::tessmark::ui {
namespace {

std::filesystem::path ScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path folder =
      std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "chain-window-temp";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(ChainWindowTest, PickingOneElementChainsTheContourIntoTheTempFolder) {
  frmMain window;
  TessmarkSession& session = window.Session();
  const std::filesystem::path temp = ScratchFolder();
  session.Paths.temp_folder = temp.string();
  session.Chains.Allocate(20);

  DrawingFileWiring drawing_files(window);
  DeleteCommands deleter(session.Db, session.Render.Elements, session.Command, window.Menus());
  CommandEngineWiring wiring(window, deleter);
  wiring.ConnectChains(drawing_files.Chains());
  wiring.Engine().Options.MouseBounce = 0;

  window.resize(900, 700);
  window.show();
  QApplication::processEvents();
  ViewState& view = session.View;
  view.ViewScale[kMainView] = 2.0f;
  view.ViewOriginX[kMainView] = 300;
  view.ViewOriginY[kMainView] = 300;
  view.PickAperture[kMainView] = 4.0f;

  // A slot away from the origin: two lines closed by two half circles.
  session.Db.AddLine(50, 50, 0, 90, 50, 0);
  const std::int32_t first = session.Db.Store.Count;
  session.Db.AddArc(90, 60, 0, 10, 270, 90);
  session.Db.AddLine(90, 70, 0, 50, 70, 0);
  session.Db.AddArc(50, 60, 0, 10, 90, 270);

  window.Dispatch().Dispatch("cmdChain");
  EXPECT_EQ(session.Command.PromptText, "Pick Start of Chain");

  DrawingView* draw = window.DrawWindow();
  const QPoint at(300 + 2 * 52, 300 - 2 * 50);  // on the first line, near its start
  for (QEvent::Type type :
       {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), draw->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(draw, &event);
  }

  EXPECT_EQ(session.Command.Pick.PickedElement, first);
  EXPECT_EQ(session.Command.ChainCount, 1);
  EXPECT_TRUE(session.Command.ChainStarted);

  // The Chain button follows the started chain round to its start.
  window.Dispatch().Dispatch("cmdChain");
  for (std::int32_t e = first; e < first + 4; ++e) {
    EXPECT_NE(session.Db.Store[e].Group, 0) << "element " << e << " joined the chain";
  }
  const std::filesystem::path chain_file = ChainTempFilePath(temp, 1);
  EXPECT_TRUE(std::filesystem::exists(chain_file)) << chain_file;
  EXPECT_FALSE(std::filesystem::exists(ChainTempFilePath(std::filesystem::path(), 1)))
      << "nothing written relative to the working folder";
  std::filesystem::remove_all(temp);
}

}  // namespace
}  // namespace marvane::tessmark::ui
