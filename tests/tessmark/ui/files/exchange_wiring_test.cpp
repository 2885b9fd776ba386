// DXF and IGES files opened and exported through the real File menu of the whole program, started
// by the load step on an installation folder.
#include "tessmark/ui/files/exchange_wiring.h"
#include "tessmark/ui/files/drawing_file_wiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "tessmark/geometry/chain_file.h"
#include "tessmark/shell/startup.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tests/tessmark/files/outside_dxf_reader.h"
#include "tests/tessmark/ui/support/data_folder_ini.h"
#include "tests/tessmark/ui/support/drawing_window_driver.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

namespace fs = std::filesystem;
using testing::ReadWhole;

// The store's elements from its first place on are lines, each from (x1, y1) to (x2, y2) as given.
template <std::size_t n>
void ExpectLinesFromFirstPlace(const ElementStore& store,
                               const std::array<std::array<double, 4>, n>& lines) {
  for (std::size_t i = 0; i < n; ++i) {
    const int at = 11 + static_cast<int>(i);
    EXPECT_EQ(store.TypeAt(at), ElementType::kLine) << i;
    EXPECT_DOUBLE_EQ(store[at].D[1], lines[i][0]) << i;
    EXPECT_DOUBLE_EQ(store[at].D[2], lines[i][1]) << i;
    EXPECT_DOUBLE_EQ(store[at].D[4], lines[i][2]) << i;
    EXPECT_DOUBLE_EQ(store[at].D[5], lines[i][3]) << i;
  }
}

class ExchangeWindowTest : public ::testing::Test {
 protected:
  ExchangeWindowTest()
      : folder(::testing::UnitTest::GetInstance()->current_test_info()->name()),
        run(Start(folder)),
        window(run->Window()),
        exchange(run->program.Exchange()),
        root(folder.root) {
    // In the setup style File > Open asks through the file dialog, not the geometry file manager.
    window.Session().Settings.Style = true;
  }
  static std::unique_ptr<testing::RunningProgram> Start(const testing::DataFolder& folder) {
    testing::WriteWhole(
        folder.root / "data" / "Marvane V5.INI",
        testing::DataFolderIni(folder.root / "data", "DXFPolyline=1\r\n", "DXFText=1\r\n"));
    return std::make_unique<testing::RunningProgram>(folder);
  }

  // The next window asked for is the file dialog: the file is typed into its name box, as a user
  // types it, and the dialog accepted.
  static void AnswerFileDialogWith(WindowAnswerer& answers, const fs::path& source) {
    answers.Then([source](QWidget* window) {
      auto* dialog = qobject_cast<QFileDialog*>(window);
      ASSERT_NE(dialog, nullptr) << window->windowTitle().toStdString();
      dialog->findChild<QLineEdit*>("fileNameEdit")
          ->setText(QString::fromStdString(source.string()));
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }

  // File > Open with the file typed into the dialog's name box, as a user types it.
  // File > Open of the file, closing the `boxes` message boxes the reading shows; the texts of
  // the windows seen, the file dialog first.
  std::vector<std::string> Open(const fs::path& source, int boxes = 0) {
    WindowAnswerer answers;
    AnswerFileDialogWith(answers, source);
    for (int k = 0; k < boxes; ++k) answers.Then([](QWidget* box) { box->close(); });
    QAction* open = window.MenuAction("mnuFOpen");
    if (open == nullptr) {
      ADD_FAILURE() << "no File > Open";
      return {};
    }
    open->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty()) << ::testing::PrintToString(answers.Unexpected);
    return answers.Seen;
  }

  // File > Open of the file, drawn in the driven view.
  void OpenAndDraw(const fs::path& source) {
    Open(source);
    testing::SetDrivenView(window);
    window.RedrawDrawing();
    QApplication::processEvents();
  }
  // The Chain button, a click on the element at (x, y) and the Chain button again: the chain
  // file written, after the prompt line was left empty.
  std::string ChainPickedAt(double x, double y) {
    window.Button("cmdChain")->click();
    testing::ClickDrawing(window, x, y);
    window.Button("cmdChain")->click();
    QApplication::processEvents();
    EXPECT_EQ(window.Session().Command.PromptText, "");
    return ReadWhole(ChainTempFilePath(folder.Temp(), 1));
  }
  // A slot 40 by 30 whose right end is a half circle, written as `dxf`: opened and drawn, then
  // chained by a click on its first side and the Chain button, the chain file holds the round end.
  void ExpectTheSlotChainsWithItsRoundEnd(const std::string& dxf) {
    const fs::path source = root / "data" / "slot.dxf";
    testing::WriteWhole(source, dxf);
    OpenAndDraw(source);
    ASSERT_EQ(window.Session().Db.Store.Count, 14);
    EXPECT_EQ(ChainPickedAt(2, 0),
              "9,0.0,0.0,0.0,6,0\r\n1,40.0,0.0,0.0,6,0\r\n"
              "2,40.0,30.0,40.0,15.0,0.0,15.0,270.0,450.0,6,0\r\n1,0.0,30.0,0.0,6,0\r\n"
              "1,0.0,0.0,0.0,6,0\r\n");
  }
  // The chain's last record closes it on the origin.
  static void ExpectClosedOnTheOrigin(const std::string& chain) {
    const std::string closing = "1,0.0,0.0,0.0,6,0\r\n";
    ASSERT_GE(chain.size(), closing.size());
    EXPECT_EQ(chain.substr(chain.size() - closing.size()), closing) << chain;
  }

  // File > Export with the name typed into the dialog's name box, in the DXF form chosen from the
  // list or in the form the dialog offers first.
  enum class Form { kChosenDxf, kOffered };
  void Export(const fs::path& target, Form form = Form::kChosenDxf) {
    WindowAnswerer answers;
    answers.Then([&target, form](QWidget* window) {
      auto* dialog = qobject_cast<QFileDialog*>(window);
      ASSERT_NE(dialog, nullptr) << window->windowTitle().toStdString();
      const QStringList filters = dialog->nameFilters();
      const auto dxf = std::find_if(filters.begin(), filters.end(),
                                    [](const QString& f) { return f.contains("*.dxf"); });
      ASSERT_NE(dxf, filters.end());
      if (form == Form::kChosenDxf) dialog->selectNameFilter(*dxf);
      dialog->findChild<QLineEdit*>("fileNameEdit")
          ->setText(QString::fromStdString(target.string()));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QAction* exporting = window.MenuAction("mnuFExport");
    ASSERT_NE(exporting, nullptr);
    exporting->trigger();
    // The command runs from the event loop once the menu has closed.
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    EXPECT_TRUE(answers.Unexpected.empty()) << ::testing::PrintToString(answers.Unexpected);
  }

  // File > Open of a drawing of one text followed by one line: the text as the store holds it.
  std::string TextOpenedBeforeALine(const fs::path& source) {
    Open(source);
    const ElementStore& store = window.Session().Db.Store;
    EXPECT_EQ(store.Count, 12);
    if (store.Count != 12 || store.TypeAt(11) != ElementType::kText) return "<no text first>";
    return store[11].Attribute.AsText();
  }
  // File > Export in the DXF form to the target: the file written.
  std::string ExportedAs(const fs::path& target) {
    Export(target);
    return ReadWhole(target);
  }

  testing::DataFolder folder;
  std::unique_ptr<testing::RunningProgram> run;
  frmMain& window;
  ExchangeWiring& exchange;
  fs::path root;
};

TEST_F(ExchangeWindowTest, FileOpenOfADxfFileFillsTheDrawingAndItsDxfFormWritesItBack) {
  const fs::path source = fs::path(MARVANE_TEST_DATA) / "dxf" / "insert_scaled_rotated.dxf";
  const float scale_before = window.Session().View.ViewScale[kMainView];
  Open(source);

  TessmarkSession& session = window.Session();
  // The block placed by the INSERT: a line and a circle, scaled, turned and moved.
  ASSERT_EQ(session.Db.Store.Count, 12);
  EXPECT_EQ(session.Db.Store.TypeAt(11), ElementType::kLine);
  EXPECT_EQ(session.Db.Store.TypeAt(12), ElementType::kArc);
  EXPECT_DOUBLE_EQ(session.Db.Store[12].D[1], 98);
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

// A block placed mirrored (X scale -1) holds an arc and an arc mirrored by its own extrusion; a
// line with extrusion (0,0,-1) keeps its world end points. Each arc lands mirrored about the
// insert point, not about the drawing's origin.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFilePlacesMirroredArcsWhereTheyAreDrawn) {
  Open(fs::path(MARVANE_TEST_DATA) / "dxf" / "insert_mirrored.dxf");
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 13);
  struct Expected {
    int type;
    std::array<double, 6> d;
  };
  const Expected expected[] = {{ElementType::kArc, {7, 0, 0, 1, 90, 180}},
                               {ElementType::kArc, {13, 0, 0, 1, 0, 90}},
                               {ElementType::kLine, {1, 2, 0, 3, 4, 0}}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(store.TypeAt(11 + i), expected[i].type) << i;
    for (std::size_t k = 0; k < 6; ++k) {
      EXPECT_NEAR(store[11 + i].D[k + 1], expected[i].d[k], 1e-9) << i << " D" << k + 1;
    }
  }
  EXPECT_FALSE(exchange.LastReport().Failed());
}

// Blocks named "Bolt-1" and "Bolt.1", and two Cyrillic names of one length, open through File >
// Open each placed as defined: none stands in for another.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFilePlacesEachBlockByItsOwnName) {
  Open(fs::path(MARVANE_TEST_DATA) / "dxf" / "block_names_alike.dxf");
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 14);
  const std::array<std::array<double, 2>, 4> ends = {{{11, 0}, {20, 1}, {32, 0}, {40, 2}}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(store.TypeAt(11 + i), ElementType::kLine) << i;
    EXPECT_DOUBLE_EQ(store[11 + i].D[4], ends[static_cast<std::size_t>(i)][0]) << i;
    EXPECT_DOUBLE_EQ(store[11 + i].D[5], ends[static_cast<std::size_t>(i)][1]) << i;
  }
}

// A block that the INSERTs name in another case opens through File > Open placed at each of
// them.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFilePlacesABlockNamedInAnotherCase) {
  Open(fs::path(MARVANE_TEST_DATA) / "dxf" / "block_name_case.dxf");
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 12);
  const std::array<std::array<double, 4>, 2> lines = {{{10, 0, 11, 0}, {20, 0, 21, 0}}};
  ExpectLinesFromFirstPlace(store, lines);
}

// A closed polyline whose bottom side bulges by 0.0001 (an arc of radius 125000, beyond the
// largest one built) opens through File > Open with that side as its chord: the outline keeps
// all four sides, and the construction error and the closing message say so.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileDrawsAPolylineArcTooFlatToBuildAsItsChord) {
  const fs::path source = root / "data" / "flat_side.dxf";
  testing::WriteWhole(source,
                      "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
                      "10\n0\n20\n0\n42\n0.0001\n10\n100\n20\n0\n10\n100\n20\n10\n"
                      "10\n0\n20\n10\n0\nENDSEC\n0\nEOF\n");
  const std::vector<std::string> seen = Open(source, 2);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[1].find("Radius Greater than Maximum Rad"), std::string::npos) << seen[1];
  EXPECT_NE(seen[2].find("1 polyline arc(s) could not be built and were drawn straight"),
            std::string::npos)
      << seen[2];
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 14);
  const std::array<std::array<double, 4>, 4> lines = {
      {{100, 0, 0, 0}, {100, 10, 100, 0}, {0, 10, 100, 10}, {0, 0, 0, 10}}};
  ExpectLinesFromFirstPlace(store, lines);
}

// A part drawn in model space under a sheet in paper space (frame, title block, viewport) opens
// through File > Open as the part alone, and the closing box counts the sheet's elements left out;
// the Layers window names none of the sheet's layers.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileLeavesTheSheetOverThePartOut) {
  const std::vector<std::string> seen =
      Open(fs::path(MARVANE_TEST_DATA) / "dxf" / "paper_space_sheet.dxf", 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("7 element(s) of the paper-space sheet (frame, title block) left out"),
            std::string::npos)
      << seen[1];
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 15);
  const std::array<std::array<double, 4>, 4> lines = {
      {{100, 0, 0, 0}, {100, 50, 100, 0}, {0, 50, 100, 50}, {0, 0, 0, 50}}};
  ExpectLinesFromFirstPlace(store, lines);
  EXPECT_EQ(store.TypeAt(15), ElementType::kArc);
  EXPECT_EQ(store[15].D[4], 5.0);
  // The sheet's layers (its frame's, its title block's) name no layer of the drawing.
  const LayerTable& layers = window.Session().Db.Layers;
  for (int layer = 0; layer < 2; ++layer) {
    EXPECT_EQ(layers.LayerName(layer), "Layer " + std::to_string(layer)) << layer;
  }
}

// A part whose construction and dimension layers the sending program hides opens through
// File > Open as the part alone: the closing box counts what was left out, and the Layers window
// names the part's layer and no hidden one.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileLeavesHiddenLayersOut) {
  const std::vector<std::string> seen =
      Open(fs::path(MARVANE_TEST_DATA) / "dxf" / "hidden_layers.dxf", 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("4 element(s) on layers hidden in the file (frozen or off) left out"),
            std::string::npos)
      << seen[1];
  // The dimension layer's hatch was left out with its layer, not for want of a conversion.
  EXPECT_NE(seen[1].find("1 HATCH on layers hidden in the file (frozen or off) left out"),
            std::string::npos)
      << seen[1];
  EXPECT_EQ(seen[1].find("not converted"), std::string::npos) << seen[1];
  const DrawingDatabase& db = window.Session().Db;
  ASSERT_EQ(db.Store.Count, 15);
  const std::array<std::array<double, 4>, 4> lines = {
      {{100, 0, 0, 0}, {100, 50, 100, 0}, {0, 50, 100, 50}, {0, 0, 0, 50}}};
  ExpectLinesFromFirstPlace(db.Store, lines);
  EXPECT_EQ(db.Store.TypeAt(15), ElementType::kArc);
  EXPECT_EQ(db.Store[15].D[4], 10.0);
  EXPECT_EQ(db.Layers.LayerName(0), "PART");
  EXPECT_EQ(db.Layers.LayerName(1), "Layer 1");
}

// A sheet's frame whose group 67 follows its layer, as some programs write it, stays out of the
// drawing through File > Open, and its layer's name takes no place in the Layers window.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileLeavesTheSheetsLayerOutWhereverItsMarkStands) {
  const fs::path source = root / "data" / "sheet_mark_late.dxf";
  testing::WriteWhole(source,
                      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nFRAME\n67\n1\n10\n0\n20\n0\n"
                      "11\n297\n21\n0\n0\nLINE\n8\nPART\n10\n0\n20\n0\n11\n40\n21\n0\n"
                      "0\nENDSEC\n0\nEOF\n");
  const std::vector<std::string> seen = Open(source, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("1 element(s) of the paper-space sheet"), std::string::npos) << seen[1];
  const DrawingDatabase& db = window.Session().Db;
  ASSERT_EQ(db.Store.Count, 11);
  ExpectLinesFromFirstPlace(db.Store, std::array<std::array<double, 4>, 1>{{{0, 0, 40, 0}}});
  EXPECT_EQ(db.Store.LayerAt(11), 0);
  EXPECT_EQ(db.Layers.LayerName(0), "PART");
  EXPECT_EQ(db.Layers.LayerName(1), "Layer 1");
}

// A title another program centred on its second point, its first point left at the origin, opens
// through File > Open centred there: it starts half its width (0.6 of its height a character)
// before that point.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileCentresATextOnItsSecondPoint) {
  const fs::path source = root / "data" / "centred_title.dxf";
  testing::WriteWhole(source,
                      "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n2\n1\n"
                      "ABCD\n72\n1\n11\n50\n21\n10\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n9\n"
                      "21\n0\n0\nENDSEC\n0\nEOF\n");
  EXPECT_EQ(TextOpenedBeforeALine(source), "ABCD");
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.TypeAt(11), ElementType::kText);
  EXPECT_NEAR(store[11].D[1], 47.6, 1e-9);
  EXPECT_NEAR(store[11].D[2], 10, 1e-9);
}

// An ARC another program wrote from 30 to 450 degrees opens through File > Open as the sixty
// degrees between those places on its circle, not as a circle and more.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileDrawsAnArcWrittenBeyondATurnBetweenItsPlaces) {
  const fs::path source = root / "data" / "arc_beyond_a_turn.dxf";
  testing::WriteWhole(source,
                      "0\nSECTION\n2\nENTITIES\n0\nARC\n8\n0\n10\n1\n20\n2\n40\n5\n50\n30\n"
                      "51\n450\n0\nENDSEC\n0\nEOF\n");
  Open(source);
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 11);
  ASSERT_EQ(store.TypeAt(11), ElementType::kArc);
  EXPECT_EQ(store[11].D[5], 30.0);
  EXPECT_EQ(store[11].D[6], 90.0);
}

// A part drawn in inches opens through File > Open as drawn, and the closing box names its units,
// so that the user sees why it stands 25.4 times smaller than the same part drawn in millimetres.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileNamesUnitsOtherThanMillimetres) {
  const fs::path source = root / "data" / "inch_part.dxf";
  testing::WriteWhole(source,
                      "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$INSUNITS\r\n 70\r\n1\r\n"
                      "  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
                      "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n4\r\n"
                      " 21\r\n0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  const std::vector<std::string> seen = Open(source, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("The file is drawn in inches"), std::string::npos) << seen[1];
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 11);
  ExpectLinesFromFirstPlace(store, std::array<std::array<double, 4>, 1>{{{0, 0, 4, 0}}});
}

// Paragraph texts open through File > Open as one text for each of their lines, without their
// formatting codes, each line's baseline placed from the paragraph's attachment point.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileTurnsEachParagraphLineIntoAText) {
  Open(fs::path(MARVANE_TEST_DATA) / "dxf" / "mtext.dxf");
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 19);
  struct Expected {
    const char* text;
    double x, y, angle;
  };
  const Expected expected[] = {{"ENGRAVE ME", 100, 45, 0},     {"LINE ONE", 100, 50.0 / 3, 0},
                               {"LINE TWO", 100, 25.0 / 3, 0}, {"Three 1/2", 100, 0, 0},
                               {"ABCDEFGHIJ", -30, 97.5, 0},   {"UP", 5, 200, -90},
                               {"LEFT", 55, 190, -90}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const int at = 11 + static_cast<int>(i);
    EXPECT_EQ(store.TypeAt(at), ElementType::kText) << i;
    EXPECT_EQ(store[at].Attribute.AsText(), expected[i].text) << i;
    EXPECT_NEAR(store[at].D[1], expected[i].x, 1e-9) << i;
    EXPECT_NEAR(store[at].D[2], expected[i].y, 1e-9) << i;
    EXPECT_NEAR(store[at].D[6], expected[i].angle, 1e-9) << i;
  }
}

// A block's line on layer "0" opens through File > Open on the layer of each INSERT that places
// it, which the Layers table names; its line on a layer of its own stays there.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFilePutsABlocksLayerZeroOnItsInsertsLayer) {
  Open(fs::path(MARVANE_TEST_DATA) / "dxf" / "block_layer_zero.dxf");
  const DrawingDatabase& db = window.Session().Db;
  ASSERT_EQ(db.Store.Count, 16);
  const std::array<int, 6> layers = {0, 1, 2, 3, 2, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(db.Store.LayerAt(11 + i), layers[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(db.Layers.LayerName(1), "PARTS");
  EXPECT_EQ(db.Layers.LayerName(2), "OWN");
}

// A DXF file an editor saved with the UTF-8 mark opens through File > Open with its line and its
// text as written: the mark is no group code, and the text is read as UTF-8.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileWithTheUtf8MarkReadsItsGeometryAndText) {
  Open(fs::path(MARVANE_TEST_DATA) / "dxf" / "utf8_mark.dxf");
  EXPECT_FALSE(exchange.LastReport().Failed()) << exchange.LastReport().Error;
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 12);
  EXPECT_EQ(store.TypeAt(11), ElementType::kLine);
  const std::array<double, 6> line = {0, 0, 0, 10, 5, 0};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(store[11].D[k + 1], line[k]) << "D" << k + 1;
  EXPECT_EQ(store.TypeAt(12), ElementType::kText);
  EXPECT_EQ(store[12].Attribute.AsText(), "Ma\u00DFe");
}

// A file a script wrote in UTF-8 without naming its code page opens through File > Open with its
// text as written, and texts in Windows-1252 bytes beside it read as Windows-1252.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileInUndeclaredUtf8ReadsItsTextsAsWritten) {
  Open(fs::path(MARVANE_TEST_DATA) / "dxf" / "text_utf8_undeclared.dxf");
  EXPECT_FALSE(exchange.LastReport().Failed()) << exchange.LastReport().Error;
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 13);
  EXPECT_EQ(store[11].Attribute.AsText(), "Ma\u00DF \u00D810 \u4E2D\u6587");
  EXPECT_EQ(store[12].Attribute.AsText(), "Gr\u00F6\u00DFe \u00B10,1");
  EXPECT_EQ(store[13].Attribute.AsText(), "\u00D8\u00BD\" 2\u00D7\u00BD");
}

// A text another program wrote with a caret, a tab and a line end in the caret form is drawn with
// the caret and the tab, and its line end, which a one-line text cannot show, as a blank; File >
// Export writes it in the caret form again: the file stays whole and an outside reader finds the
// same text. The line makes the drawing one that File > Export is offered for.
TEST_F(ExchangeWindowTest, ATextWithCaretsAndControlsGoesOutAsItIsDrawn) {
  EXPECT_EQ(TextOpenedBeforeALine(fs::path(MARVANE_TEST_DATA) / "dxf" / "text_carets.dxf"),
            "x^2\tA B");

  const fs::path exported = root / "data" / "Mill Geometry" / "carets.dxf";
  const std::string text = ExportedAs(exported);
  EXPECT_NE(text.find("\r\n1\r\nx^ 2^IA B\r\n  0\r\n"), std::string::npos) << text;

  if (!tessmark::testing::EzdxfInstalled()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const fs::path listed = root / "texts.txt";
  ASSERT_TRUE(tessmark::testing::RunPython(
      root / "texts.py",
      "import sys, ezdxf\n"
      "from ezdxf.tools.text import caret_decode\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "open(sys.argv[2], 'w').write(repr([caret_decode(e.dxf.text) for e in "
      "doc.modelspace().query('TEXT')]))\n",
      {exported, listed}));
  EXPECT_EQ(ReadWhole(listed), "['x^2\\tA B']");
}

// The codes another program wrote for the diameter, plus-minus and degree signs open through
// File > Open as those signs, and File > Export writes the signs themselves, which every reader
// shows as they are.
TEST_F(ExchangeWindowTest, SignCodesInATextOpenAsTheSignsAndGoOutAsThem) {
  const fs::path source = root / "signs.dxf";
  testing::WriteWhole(source,
                      "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n1\n20\n2\n40\n2.5\n1\n"
                      "%%c10 %%p0.05 45%%d %%uA%%u 5%%%\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n9\n"
                      "21\n0\n0\nENDSEC\n0\nEOF\n");
  EXPECT_EQ(TextOpenedBeforeALine(source), "\u00D810 \u00B10.05 45\u00B0 A 5%");

  const std::string text = ExportedAs(root / "data" / "Mill Geometry" / "signs.dxf");
  EXPECT_NE(text.find("\r\n1\r\n\xD8"
                      "10 \xB1"
                      "0.05 45\xB0 A 5%\r\n"),
            std::string::npos)
      << text;
}

// A name typed straight into File > Export's dialog gives a DXF file that an outside reader reads,
// not a drawing file under a DXF name.
TEST_F(ExchangeWindowTest, ExportOffersTheDxfFormFirst) {
  Open(fs::path(MARVANE_TEST_DATA) / "dxf" / "circle_and_arc.dxf");
  ASSERT_GT(window.Session().Db.Store.Count, 10);
  const fs::path exported = root / "data" / "Mill Geometry" / "typed.dxf";
  Export(exported, Form::kOffered);
  const std::string text = ReadWhole(exported);
  EXPECT_EQ(text.rfind("  999\r\nDXF from ", 0), 0u) << text.substr(0, 80);
  EXPECT_NE(text.find("\r\n  0\r\nEOF\r\n"), std::string::npos);

  if (!tessmark::testing::EzdxfInstalled()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const fs::path listed = root / "kinds.txt";
  ASSERT_TRUE(tessmark::testing::RunPython(
      root / "kinds.py",
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "open(sys.argv[2], 'w').write(' '.join(sorted(e.dxftype() for e in doc.modelspace())))\n",
      {exported, listed}));
  EXPECT_EQ(ReadWhole(listed), "ARC CIRCLE");
}

TEST_F(ExchangeWindowTest, FileOpenOfAnIgesFileReadsItsGeometry) {
  const fs::path source = fs::path(MARVANE_TEST_DATA) / "iges" / "spline_quarter_circle.igs";
  Open(source);
  TessmarkSession& session = window.Session();
  ASSERT_EQ(session.Db.Store.Count, 11);
  EXPECT_EQ(session.Db.Store.TypeAt(11), ElementType::kArc);
  EXPECT_EQ(session.Db.Store.LayerAt(11), 2);
}

// An IGES file of a solid modeller holds each face's boundary twice: in the model, and in the
// parameter space of its surface. Opened through File > Open, the drawing holds the model's line
// only, and the closing message says what was left out.
TEST_F(ExchangeWindowTest, FileOpenOfAnIgesFileLeavesOutCurvesOfSurfaceParameterSpace) {
  const fs::path source = fs::path(MARVANE_TEST_DATA) / "iges" / "parameter_space_curves.igs";
  const std::vector<std::string> seen = Open(source, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("3 curve(s) of a surface's parameter space left out"), std::string::npos)
      << seen[1];
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 11);
  EXPECT_EQ(store.TypeAt(11), ElementType::kLine);
  const std::array<double, 6> line = {0, 0, 0, 50, 0, 0};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(store[11].D[k + 1], line[k]) << "D" << k + 1;
}

// A block of one line among entities that store nothing (lines of no length, references), placed
// 300 x 300 times by an array insert. Opened through File > Open, its placings are read until the
// allowance of work that stores nothing is spent; the rest are skipped before the store fills, and
// the closing message says how many.
TEST_F(ExchangeWindowTest, FileOpenOfADxfFileSkipsPlacingsOfABlockThatAddsLittle) {
  const fs::path source = root / "data" / "little.dxf";
  std::string block = "0\nLINE\n11\n1\n21\n1\n";
  for (int i = 0; i < 4; ++i) block += "0\nLINE\n10\n3\n11\n3\n";
  for (int i = 0; i < 36; ++i) block += "0\nPOINT\n2\nREF\n";
  testing::WriteWhole(source, "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n" + block +
                                  "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n"
                                  "2\nB\n70\n300\n71\n300\n44\n2\n45\n2\n0\nENDSEC\n0\nEOF\n");
  const std::vector<std::string> seen = Open(source, 2);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], "Import Information: 104804 Zero Length Line(s) Ignored");
  EXPECT_EQ(seen[2],
            "DXF file MUST be exploded before import: 63799 insert(s) of blocks that add little or "
            "nothing to the drawing skipped");
  const ElementStore& store = window.Session().Db.Store;
  ASSERT_EQ(store.Count, 10 + 26201);
  // The last line stored: the block's line at the 26,201st place of the grid (row 87, column 100).
  EXPECT_EQ(store.TypeAt(store.Count), ElementType::kLine);
  const std::array<double, 6> line = {200, 174, 0, 201, 175, 0};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(store[store.Count].D[k + 1], line[k]) << "D" << k + 1;
  }
}

// A slot drawn elsewhere as one closed polyline whose corner vertex (40, 0) is written twice, the
// second copy carrying the bulge of the round end. Opened, then chained by a click on its first
// side and the Chain button: the chain file holds the round end, not a straight side.
TEST_F(ExchangeWindowTest, APolylineWithARepeatedVertexChainsWithItsRoundEnd) {
  ExpectTheSlotChainsWithItsRoundEnd(
      "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n5\n70\n1\n"
      "10\n0\n20\n0\n10\n40\n20\n0\n10\n40\n20\n0\n42\n1\n10\n40\n20\n30\n"
      "10\n0\n20\n30\n0\nENDSEC\n0\nEOF\n");
}

// The same slot written as a closed POLYLINE whose line type runs on around its vertices (group 70
// is 129): its round end is an arc all the same, and nothing is reported.
TEST_F(ExchangeWindowTest, APolylineWhoseLineTypeRunsAroundItsVerticesChainsWithItsRoundEnd) {
  ExpectTheSlotChainsWithItsRoundEnd(
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOLYLINE\r\n  8\r\n0\r\n"
      " 66\r\n1\r\n 10\r\n0\r\n 20\r\n0\r\n 30\r\n0\r\n 70\r\n129\r\n"
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n"
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n40\r\n 20\r\n0\r\n 42\r\n1\r\n"
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n40\r\n 20\r\n30\r\n"
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n30\r\n"
      "  0\r\nSEQEND\r\n  8\r\n0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

// A panel drawn elsewhere: a bottom edge, a short side, a flat arc of radius 3000 along the top
// and the other side back, each side written to the arc's exact ends. Opened and chained by a
// click on the bottom edge and the Chain button, it closes: the arc's ends still meet the sides.
TEST_F(ExchangeWindowTest, APanelWithAFlatArcOfLargeRadiusChainsClosed) {
  const double cx = 50, cy = -2950, r = 3000;
  const double degree = std::acos(-1.0) / 180;
  const double right = std::atan2(50 - cy, 100 - cx) / degree;
  const double left = std::atan2(50 - cy, 0 - cx) / degree;
  const double rx = cx + r * std::cos(right * degree), ry = cy + r * std::sin(right * degree);
  const double lx = cx + r * std::cos(left * degree), ly = cy + r * std::sin(left * degree);
  char entities[1024];
  std::snprintf(entities, sizeof entities,
                "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n"
                "0\nLINE\n8\n0\n10\n100\n20\n0\n11\n%.17g\n21\n%.17g\n"
                "0\nARC\n8\n0\n10\n%.17g\n20\n%.17g\n40\n%.17g\n50\n%.17g\n51\n%.17g\n"
                "0\nLINE\n8\n0\n10\n%.17g\n20\n%.17g\n11\n0\n21\n0\n",
                rx, ry, cx, cy, r, right, left, lx, ly);
  const fs::path source = root / "data" / "panel.dxf";
  testing::WriteWhole(source,
                      std::string("0\nSECTION\n2\nENTITIES\n") + entities + "0\nENDSEC\n0\nEOF\n");
  OpenAndDraw(source);
  ASSERT_EQ(window.Session().Db.Store.Count, 14);
  const std::string chain = ChainPickedAt(2, 0);
  EXPECT_EQ(std::count(chain.begin(), chain.end(), '\n'), 5) << chain;
  ExpectClosedOnTheOrigin(chain);
}

// A quarter disc drawn as a block and placed with unequal scales (20 across, 10 up): its arc is a
// quarter ellipse. Opened and chained by a click on the bottom edge and the Chain button, the
// outline closes: the arcs run along the ellipse from the end of the bottom edge to the top of
// the upright one.
TEST_F(ExchangeWindowTest, AQuarterDiscPlacedWithUnequalScalesChainsClosed) {
  const fs::path source = root / "data" / "quarter.dxf";
  testing::WriteWhole(
      source,
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nQ\n70\n0\n10\n0\n20\n0\n"
      "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
      "0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n"
      "0\nLINE\n8\n0\n10\n0\n20\n1\n11\n0\n21\n0\n0\nENDBLK\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nQ\n10\n0\n20\n0\n41\n20\n42\n10\n"
      "0\nENDSEC\n0\nEOF\n");
  OpenAndDraw(source);
  ASSERT_GT(window.Session().Db.Store.Count, 13);
  const std::string chain = ChainPickedAt(2, 0);
  // The start, the bottom edge, every piece of the ellipse and the upright edge back.
  EXPECT_EQ(std::count(chain.begin(), chain.end(), '\n'), window.Session().Db.Store.Count - 9)
      << chain;
  ExpectClosedOnTheOrigin(chain);
  // Every arc of the chain ends on the ellipse x^2 / 400 + y^2 / 100 = 1.
  std::size_t at = 0;
  int arcs = 0;
  while ((at = chain.find("2,", at)) != std::string::npos) {
    if (at > 0 && chain[at - 1] != '\n') {
      at += 2;
      continue;
    }
    const double x = std::atof(chain.c_str() + at + 2);
    const double y = std::atof(chain.c_str() + chain.find(',', at + 2) + 1);
    EXPECT_NEAR(x * x / 400 + y * y / 100, 1, 1e-6) << x << " " << y;
    ++arcs;
    at += 2;
  }
  EXPECT_GT(arcs, 1);
}

// A plate outlined by a straight bottom edge and the upper half of an ELLIPSE (40 across, 10
// high), beside an ELLIPSE of ratio 0. Imported through File > Import, the report box names the
// ellipse left out; chained by a click on the bottom edge and the Chain button, the outline
// closes, and every arc of the chain ends on the ellipse.
TEST_F(ExchangeWindowTest, AHalfEllipseImportedChainsClosedAndAFlatOneIsReported) {
  const fs::path source = root / "data" / "half_ellipse.dxf";
  testing::WriteWhole(source,
                      "0\nSECTION\n2\nENTITIES\n"
                      "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n40\n21\n0\n"
                      "0\nELLIPSE\n8\n0\n10\n20\n20\n0\n30\n0\n11\n20\n21\n0\n31\n0\n40\n0.5\n"
                      "41\n0\n42\n3.141592653589793\n"
                      "0\nELLIPSE\n8\n0\n10\n90\n20\n0\n30\n0\n11\n5\n21\n0\n31\n0\n40\n0\n"
                      "0\nENDSEC\n0\nEOF\n");
  WindowAnswerer answers;
  AnswerFileDialogWith(answers, source);
  answers.Then([](QWidget* window) { window->close(); });
  window.MenuAction("mnuFImport")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
  EXPECT_TRUE(answers.Unexpected.empty()) << ::testing::PrintToString(answers.Unexpected);
  ASSERT_EQ(answers.Seen.size(), 2u);
  EXPECT_NE(answers.Seen[1].find("1 ellipse(s) with an axis of no length left out"),
            std::string::npos)
      << answers.Seen[1];
  testing::SetDrivenView(window);
  window.RedrawDrawing();
  QApplication::processEvents();

  const TessmarkSession& session = window.Session();
  ASSERT_GT(session.Db.Store.Count, ElementStore::kFirstDrawingIndex + 1);
  EXPECT_EQ(session.Db.Counters.Lines, 1);
  const std::string chain = ChainPickedAt(2, 0);
  // The start, the bottom edge, every piece of the ellipse: every element of the drawing.
  EXPECT_EQ(std::count(chain.begin(), chain.end(), '\n'),
            session.Db.Store.Count - ElementStore::kFirstDrawingIndex + 2)
      << chain;
  // From the origin along the edge and back over the ellipse: the last arc ends on the origin.
  ASSERT_EQ(chain.substr(0, 18), "9,0.0,0.0,0.0,6,0\r");
  EXPECT_EQ(chain.substr(chain.rfind("\n2,") + 1, 10), "2,0.0,0.0,") << chain;
  EXPECT_EQ(chain.rfind("\n2,"), chain.rfind('\n', chain.size() - 2)) << chain;
  // Every arc ends on the ellipse (x - 20)^2 / 400 + y^2 / 100 = 1, above the bottom edge.
  std::size_t at = 0;
  int arcs = 0;
  while ((at = chain.find("\n2,", at)) != std::string::npos) {
    at += 3;
    const double x = std::atof(chain.c_str() + at);
    const double y = std::atof(chain.c_str() + chain.find(',', at) + 1);
    EXPECT_NEAR((x - 20) * (x - 20) / 400 + y * y / 100, 1, 1e-6) << x << " " << y;
    EXPECT_GE(y, 0);
    ++arcs;
  }
  EXPECT_GT(arcs, 1);
}

}  // namespace
}  // namespace marvane::tessmark::ui
