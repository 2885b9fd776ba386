// DXF and IGES files opened and exported through the real File menu of the real main window,
// started by the load step on an installation folder.
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/files/exchange_wiring.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tessmark/shell/startup.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/ui/support/data_folder_ini.h"
#include "tests/tessmark/ui/support/program_fixture.h"

namespace marvane::tessmark::ui {
namespace {

namespace fs = std::filesystem;

using testing::ReadWhole;

class SilentDialogs : public StartupDialogs {
 public:
  bool AskYesNo(const std::string&, const std::string&, bool) override { return true; }
  void ShowError(const std::string& text, const std::string&) override { errors.push_back(text); }
  std::vector<std::string> errors;
};

class ExchangeWindowTest : public ::testing::Test {
 protected:
  ExchangeWindowTest() {
    root = fs::temp_directory_path() / ("tessmark-exchange-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* folder : {"bin", "data/Mill Geometry", "data/Mill Toolpath", "data/Temp"}) {
      fs::create_directories(root / folder);
    }
    std::ofstream(root / "data" / "Marvane V5.INI", std::ios::binary)
        << testing::DataFolderIni(root / "data", "DXFPolyline=1\r\n");

    window.resize(900, 650);
    StartupSeams seams;
    seams.program_folder = (root / "bin").string();
    const std::string ini_folder = (root / "data").string() + "/";
    seams.machine_registry =
        [ini_folder](std::string_view key) -> std::optional<std::vector<platform::RegistryValue>> {
      if (key != "Software\\Marvane\\MarvaneUK") return std::nullopt;
      return std::vector<platform::RegistryValue>{
          {"INIFile", platform::RegistryValueType::kString, ini_folder}};
    };
    seams.registry_read = [](std::string_view, std::string_view) -> std::optional<std::string> {
      return std::nullopt;
    };
    seams.registry_write = [](std::string_view, std::string_view, std::string_view) {};
    seams.helper_version = []() -> std::optional<double> { return 1.3; };
    seams.enter_folder = [](const std::string&) { return true; };
    seams.dialogs = &dialogs;
    seams.loader = &window.Loader();
    startup = std::make_unique<TessmarkStartup>(window.Session(), seams);
    startup->Initialise();
    startup->LoadSettings();
    window.ApplyStartup(false);
    window.show();
    QApplication::processEvents();
  }
  ~ExchangeWindowTest() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  fs::path root;
  frmMain window;
  DrawingFileWiring files{window};
  ExchangeWiring exchange{window, files};
  SilentDialogs dialogs;
  std::unique_ptr<TessmarkStartup> startup;
};

TEST_F(ExchangeWindowTest, FileOpenOfADxfFileFillsTheDrawingAndItsDxfFormWritesItBack) {
  const fs::path source = fs::path(MARVANE_TEST_DATA) / "dxf" / "insert_scaled_rotated.dxf";
  exchange.ChooseFileToOpen = [&source]() { return source.string(); };
  QAction* open = window.MenuAction("mnuFOpen");
  ASSERT_NE(open, nullptr);
  const float scale_before = window.Session().View.ViewScale[kMainView];
  open->trigger();
  QApplication::processEvents();

  TessmarkSession& session = window.Session();
  // The block placed by the INSERT: a line and a circle, scaled, turned and moved.
  ASSERT_EQ(session.Db.Store.Count, 12);
  EXPECT_EQ(session.Db.Store.TypeAt(11), ElementType::kLine);
  EXPECT_EQ(session.Db.Store.TypeAt(12), ElementType::kArc);
  EXPECT_DOUBLE_EQ(session.Db.Store[12].D[1], 97);
  EXPECT_DOUBLE_EQ(session.Db.Store[12].D[4], 2);
  EXPECT_EQ(session.Db.Counters.Lines, 1);
  EXPECT_EQ(session.Db.Counters.Circles, 1);
  // Caption with the full path, view fitted to the drawing.
  EXPECT_NE(window.windowTitle().toStdString().find(source.string()), std::string::npos);
  EXPECT_NE(session.View.ViewScale[kMainView], scale_before);
  EXPECT_FALSE(exchange.LastReport().Failed());

  // A dimension goes out exploded, its text measured in the window's dimension font.
  CurrentElement dimension;
  dimension.Type = ElementType::kDimension;
  dimension.D = {0, 90, 45, 110, 45, 100, 52, 0, 0};
  dimension.Colour = 5;
  session.Db.Current = dimension;
  ASSERT_TRUE(session.Db.NextElementIndex());
  ASSERT_TRUE(session.Db.SaveElem(session.Db.Store.Count));

  const fs::path exported = root / "data" / "Mill Geometry" / "exported.dxf";
  exchange.ExportDxf(exported.string());
  QApplication::processEvents();
  const std::string text = ReadWhole(exported);
  EXPECT_EQ(text.rfind("  999\r\n", 0), 0u);
  EXPECT_NE(text.find("CIRCLE\r\n"), std::string::npos);
  EXPECT_NE(text.find("LINE\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n1\r\n 20 \r\n"), std::string::npos);
}

TEST_F(ExchangeWindowTest, FileOpenOfAnIgesFileReadsItsGeometry) {
  const fs::path source = fs::path(MARVANE_TEST_DATA) / "iges" / "spline_quarter_circle.igs";
  exchange.ChooseFileToOpen = [&source]() { return source.string(); };
  window.MenuAction("mnuFOpen")->trigger();
  QApplication::processEvents();
  TessmarkSession& session = window.Session();
  ASSERT_EQ(session.Db.Store.Count, 11);
  EXPECT_EQ(session.Db.Store.TypeAt(11), ElementType::kArc);
  EXPECT_EQ(session.Db.Store.LayerAt(11), 2);
}

}  // namespace
}  // namespace marvane::tessmark::ui
