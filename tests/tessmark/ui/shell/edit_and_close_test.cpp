/*
 * Drives one main window through zooming, deleting, undeleting, a settings toggle and closing, in
 * a single test whose steps build on each other. Elements go straight into the session's database,
 * and the zoom and delete commands act on that same session. Redraws are judged by counting
 * sampled pixels, so the zoom must be back at the fitted scale before the first count. The save
 * question is answered from a prepared list, and settings are read back from a temporary store
 * file.
 */
#include "tessmark/ui/shell/edit_and_close_wiring.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "platform/registry.h"
#include "tessmark/commands/zoom_commands.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {
namespace {

namespace fs = std::filesystem;

// Pictures of the window for a person to look at, when asked for.
void Snapshot(QWidget& window, const char* name) {
  // Without the variable nothing is written, and the test's checks do not depend on the pictures.
  if (const char* folder = std::getenv("MARVANE_SNAPSHOT_FOLDER"); folder != nullptr) {
    window.grab().save(QString::fromLocal8Bit(folder) + "/" + name);
  }
}

// Samples every second pixel both ways, so a 100 by 100 image gives 2500 samples. Pixel (1, 1)
// stands for the background and must be clear of the drawing. Counts compare only at equal size
// and zoom.
int DrawnPixels(DrawingView& view) {
  const QImage image = view.grab().toImage();
  const QRgb background = image.pixel(1, 1);
  int drawn = 0;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) drawn += image.pixel(x, y) != background ? 1 : 0;
  }
  return drawn;
}

TEST(EditAndCloseTest, ZoomDeleteUndeleteAndCloseWithTheSaveQuestion) {
  const fs::path store = fs::temp_directory_path() / "marvane_edit_and_close.ini";
  // Settings left by an interrupted run would otherwise be read by this one.
  fs::remove(store);
  auto owned = std::make_unique<frmMain>();
  frmMain* window = owned.get();
  window->resize(900, 650);
  window->show();
  QApplication::processEvents();
  // Declared after the window's owner, so it is destroyed first, while the window it refers to
  // still exists.
  EditAndCloseWiring wiring(*window,
                            settings::RegistrySettings(platform::UserSettingsStore(store)));
  TessmarkSession& session = window->Session();
  DrawingDatabase& db = session.Db;
  db.AddLine(0, 0, 0, 100, 0, 0);
  db.AddLine(100, 0, 0, 100, 60, 0);
  db.AddArc(50, 30, 0, 20, 0, 360);
  db.AddPathLine(0, 80, 0, 100, 80, 2);
  const std::int32_t path_line = db.Store.Count;
  // The close below asks its question because of this flag.
  db.Flags.DrawingChanged = true;

  ZoomCommands zoom(session.Render.Context, session.Render.Elements, session.Render.Text);
  session.View.CurrentView = kMainView;
  zoom.ZoomFit();
  window->RedrawDrawing();
  QApplication::processEvents();
  const float fitted = session.View.ViewScale[kMainView];
  EXPECT_GT(fitted, 2.0f);
  Snapshot(*window, "tessmark_zoom_fit.png");
  zoom.ZoomHalf();
  // A scale of 4 would become about 2.83. The product is formed in double and then narrowed.
  EXPECT_FLOAT_EQ(session.View.ViewScale[kMainView], static_cast<float>(fitted * 0.7071));
  zoom.ZoomLast();
  EXPECT_FLOAT_EQ(session.View.ViewScale[kMainView], fitted);
  window->RedrawDrawing();
  const int before = DrawnPixels(*window->DrawWindow());

  DeleteCommands& deletes = wiring.Deletes();
  session.Command.nCommand = CommandCode::kDelete;
  // Both entries need the same type for the list to be deduced.
  for (const std::int32_t index : {std::int32_t{12}, path_line}) {
    deletes.FoundElement = index;
    db.LoadElem(index);
    deletes.DeletePickedLine(1);
  }
  window->RedrawDrawing();
  QApplication::processEvents();
  EXPECT_LT(DrawnPixels(*window->DrawWindow()), before);
  Snapshot(*window, "tessmark_deleted.png");
  // One undelete has to restore both deletions, since the pixel count must return to its earlier
  // value.
  EXPECT_TRUE(window->Dispatch().Dispatch("mnuLUnDelete"));
  EXPECT_EQ(db.Store.TypeAt(path_line), ElementType::kPathLine);
  window->RedrawDrawing();
  QApplication::processEvents();
  EXPECT_EQ(DrawnPixels(*window->DrawWindow()), before);

  std::vector<std::string> questions;
  // Used up in order, one for each of the two closes.
  std::vector<SaveAnswer> answers = {SaveAnswer::kCancel, SaveAnswer::kYes};
  wiring.AskOverride = [&](const std::string& text, const std::string& title) {
    questions.push_back(title + ": " + text);
    Snapshot(*window, "tessmark_closing.png");
    const SaveAnswer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  // The AutoFit check is stored at each toggle, "0" meaning on.
  QAction* autofit = window->MenuAction("mnuWAutoFit");
  for (int toggle = 0; toggle < 2; ++toggle) {
    const bool was = autofit->isChecked();
    autofit->trigger();
    EXPECT_EQ(autofit->isChecked(), !was);
    // A new object on the same file shows that the toggle was written out, not just remembered.
    const settings::RegistrySettings stored(platform::UserSettingsStore{store});
    EXPECT_EQ(stored.Read("Display", "AutoFit"), was ? "1" : "0");
  }

  // Stands in for a real save by clearing the changed flag.
  wiring.SaveDrawing = [&db] { db.Flags.DrawingChanged = false; };
  // Answered with Cancel, so the window stays; the second close gets Yes and hides it.
  window->close();
  EXPECT_TRUE(window->isVisible());
  window->close();
  EXPECT_FALSE(window->isVisible());
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0], "Exit: Save Changes");
  const settings::RegistrySettings written(platform::UserSettingsStore{store});
  EXPECT_EQ(written.Read("Display", "Size"), "0");
  fs::remove(store);
}

}  // namespace
}  // namespace marvane::tessmark::ui
