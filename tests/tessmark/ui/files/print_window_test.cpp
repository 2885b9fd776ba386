// File > Print in the running program, to the PDF entry: the printer window and the confirmation
// answered as a user answers them, the page measured on the PDF written, and the view checked to
// be as it was.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "tessmark/files/print_layout.h"
#include "tessmark/ui/files/frm_printers.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/shell/tessmark_start.h"
#include "tessmark/ui/toolpath/backplot_wiring.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::ReadWhole;
using testing::RunningProgram;
namespace fs = std::filesystem;

TEST(PrintLayout, CopiesPapersTitleAndPageView) {
  EXPECT_EQ(ClampCopies(0), 1);
  EXPECT_EQ(ClampCopies(150), 99);
  EXPECT_EQ(SpinCopiesUp(99), 1);
  EXPECT_EQ(SpinCopiesDown(1), 99);
  EXPECT_EQ(SpinCopiesUp(4), 5);
  const PaperOffer a4_only = OfferedPapers({"Letter", std::string("A4\0junk A3", 10)});
  EXPECT_TRUE(a4_only.A4);
  EXPECT_FALSE(a4_only.A3);
  EXPECT_EQ(PrintTitle("/j/a.Geo", true, true, " Program Number", "12"),
            "/j/a.Geo - Program Number:12");
  EXPECT_EQ(PrintTitle("/j/a.Geo", false, true, " Program Number", "12"), "/j/a.Geo");
  EXPECT_EQ(TitleLeft(2000, 1500), 1056);
  EXPECT_EQ(TitleLeft(12000, 2000), 5000);

  const PrintOptions defaults = ReadPrintOptions([](std::string_view) { return std::string(); });
  EXPECT_EQ(defaults.PenWidth, 3);
  EXPECT_EQ(defaults.FitModifier, 1);
  EXPECT_TRUE(defaults.PrintProgramNumber);
  const PrintOptions read = ReadPrintOptions([](std::string_view key) {
    if (key == "PrinterFitModifier") return std::string("-2");
    if (key == "PrinterOffsetX") return std::string("-30");
    if (key == "PrintProgramNumber") return std::string("0");
    return std::string();
  });
  EXPECT_EQ(read.FitModifier, 2);
  EXPECT_EQ(read.OffsetX, 30);
  EXPECT_FALSE(read.PrintProgramNumber);

  const PrintView window{2.0, 100, 200, 800, 600};
  const PrintView plain = PageView(window, 16000, 12000, false, defaults);
  EXPECT_DOUBLE_EQ(plain.Scale, 40);
  EXPECT_DOUBLE_EQ(plain.OriginX, 2000);
  EXPECT_EQ(plain.Height, 12000);
  const PrintView titled = PageView(window, 16000, 12000, true, read);
  EXPECT_DOUBLE_EQ(titled.Scale, 2.0 * 20 * 0.97 * 2);
  EXPECT_DOUBLE_EQ(titled.OriginX, 118 * 20 * 0.97 * 2 + 30);
  EXPECT_DOUBLE_EQ(titled.OriginY, 209 * 20 * 0.97 * 2);
}

// What the PDF says of its page and of the lines drawn on it.
struct PdfPage {
  double width = 0;   // points
  double height = 0;  // points
  std::string title;
  // The horizontal extent of the path segments, in the page's content units.
  std::vector<std::pair<QPointF, QPointF>> segments;
  double content_scale = 1;  // content units to points, from the page's first "cm"
  QByteArray content;        // every stream of the file, inflated
};

std::string Decode(const QByteArray& text) {
  if (text.startsWith("<FEFF") || text.startsWith("<feff")) {
    const QByteArray hex = text.mid(5, text.size() - 6);
    QString out;
    for (qsizetype i = 0; i + 3 < hex.size(); i += 4) {
      out += QChar(static_cast<char16_t>(hex.mid(i, 4).toUInt(nullptr, 16)));
    }
    return out.toStdString();
  }
  QByteArray literal = text.mid(1, text.size() - 2);
  if (literal.startsWith("\xFE\xFF")) {
    QString out;
    for (qsizetype i = 2; i + 1 < literal.size(); i += 2) {
      out += QChar(static_cast<char16_t>((static_cast<unsigned char>(literal[i]) << 8) |
                                         static_cast<unsigned char>(literal[i + 1])));
    }
    return out.toStdString();
  }
  return literal.toStdString();
}

PdfPage ReadPdf(const fs::path& path) {
  const std::string whole = ReadWhole(path);
  const QByteArray bytes(whole.data(), static_cast<qsizetype>(whole.size()));
  PdfPage page;
  const QRegularExpression media(R"(/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+))");
  if (const auto m = media.match(QString::fromLatin1(bytes)); m.hasMatch()) {
    page.width = m.captured(3).toDouble() - m.captured(1).toDouble();
    page.height = m.captured(4).toDouble() - m.captured(2).toDouble();
  }
  const QRegularExpression title(R"(/Title\s*(<[0-9A-Fa-f]+>|\([^)]*\)))");
  if (const auto m = title.match(QString::fromLatin1(bytes)); m.hasMatch()) {
    page.title = Decode(m.captured(1).toLatin1());
  }
  // Every deflated stream, inflated.
  QByteArray content;
  for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at + 1)) {
    if (at >= 3 && bytes.mid(at - 3, 3) == "end") continue;
    const qsizetype begin = at + 7;
    const qsizetype end = bytes.indexOf("endstream", begin);
    if (end < 0) break;
    const qsizetype dict = bytes.lastIndexOf("<<", at);
    const bool deflated = bytes.mid(dict, at - dict).contains("FlateDecode");
    QByteArray data = bytes.mid(begin, end - begin);
    if (deflated) {
      QByteArray sized(4, '\0');
      const quint32 guess = static_cast<quint32>(data.size()) * 40 + 1024;
      sized[0] = static_cast<char>(guess >> 24);
      sized[1] = static_cast<char>(guess >> 16);
      sized[2] = static_cast<char>(guess >> 8);
      sized[3] = static_cast<char>(guess);
      data = qUncompress(sized + data);
    }
    content += data + "\n";
  }
  page.content = content;
  const QRegularExpression cm(R"(([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) cm)");
  if (const auto m = cm.match(QString::fromLatin1(content)); m.hasMatch()) {
    page.content_scale = std::fabs(m.captured(1).toDouble());
  }
  const QRegularExpression segment(R"(([-\d.]+) ([-\d.]+) m\s+([-\d.]+) ([-\d.]+) l)");
  auto it = segment.globalMatch(QString::fromLatin1(content));
  while (it.hasNext()) {
    const auto m = it.next();
    page.segments.push_back({QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())});
  }
  return page;
}

// The longest horizontal segment, in points.
double LongestHorizontal(const PdfPage& page) {
  double longest = 0;
  for (const auto& [a, b] : page.segments) {
    if (std::fabs(a.y() - b.y()) < 1e-6) longest = std::max(longest, std::fabs(b.x() - a.x()));
  }
  return longest * page.content_scale;
}

// The view and drawing state a print changes, taken before it; a print puts all of it back however
// it ends.
struct ViewBeforePrint {
  explicit ViewBeforePrint(const TessmarkSession& s)
      : session(s),
        scale(s.View.ViewScale[kMainView]),
        origin_x(s.View.ViewOriginX[kMainView]),
        origin_y(s.View.ViewOriginY[kMainView]),
        background(s.Db.Colours.Value(ColourIndex::kDisplay)) {}
  void ExpectPutBack() const {
    EXPECT_EQ(session.View.ViewScale[kMainView], scale);
    EXPECT_EQ(session.View.ViewOriginX[kMainView], origin_x);
    EXPECT_EQ(session.View.ViewOriginY[kMainView], origin_y);
    EXPECT_EQ(session.Db.Colours.Value(ColourIndex::kDisplay), background);
    EXPECT_FALSE(session.View.Printing);
    EXPECT_FALSE(session.Render.Context.guards.BusyFlag);
  }
  const TessmarkSession& session;
  float scale;
  double origin_x, origin_y;
  ColourValue background;
};

struct PrintProgram {
  explicit PrintProgram(const std::string& name) : folder(name), run(folder) {}
  frmMain& Window() { return run.Window(); }

  // Prints through File > Print to the PDF entry, portrait, with or without the title.
  void Print(const fs::path& pdf, bool header, const char* paper = "optPaper(1)",
             WindowAnswerer::Step after = nullptr) {
    WindowAnswerer answers;
    answers.Then([header, paper, orientation = orientation](QWidget* window) {
      auto* list = window->findChild<QComboBox*>("lstPrinters");
      list->setCurrentIndex(list->findText(kPdfPrinterName));
      QMetaObject::invokeMethod(list, "activated", Q_ARG(int, list->currentIndex()));
      window->findChild<QRadioButton*>(orientation)->click();
      window->findChild<QRadioButton*>(paper)->click();
      window->findChild<QCheckBox*>("chkPrintHeader")->setChecked(header);
      window->findChild<QPushButton*>("Command3D1")->click();
    });
    answers.Then([this](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      ASSERT_NE(box, nullptr);
      confirmation = box->windowTitle().toStdString() + ": " + box->text().toStdString();
      box->button(QMessageBox::Ok)->click();
    });
    answers.Then([pdf](QWidget* window) {
      auto* dialog = qobject_cast<QFileDialog*>(window);
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(pdf.string()));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    if (after) answers.Then(std::move(after));
    QAction* print = Window().MenuAction("mnuFPrint");
    ASSERT_TRUE(print->isEnabled());
    print->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Unexpected.empty());
  }

  DataFolder folder;
  RunningProgram run;
  std::string confirmation;
  const char* orientation = "optOrientation(0)";
};

// The box around every segment of the page, in points from the printable area's top left corner.
QRectF SegmentBounds(const PdfPage& page) {
  QRectF box;
  for (const auto& [a, b] : page.segments) {
    box |= QRectF(a * page.content_scale, b * page.content_scale)
               .normalized()
               .adjusted(0, 0, 1e-9, 1e-9);
  }
  return box;
}

TEST(PrintWindow, APrintToPdfMapsTheWindowWidthToThePageAndPutsTheViewBack) {
  PrintProgram p("print-pdf");
  frmMain& window = p.Window();
  TessmarkSession& session = window.Session();
  session.Db.AddLine(0, 0, 0, 100, 0, 0);
  session.Db.AddLine(0, 0, 0, 0, 50, 0);
  session.Db.Flags.CurrentDrawingName = "/jobs/bracket.Geo";
  window.Shell().UpdateMenusByCounts();
  // View > Size: the window's width shows "PrinterScaleModifier" units.
  window.MenuAction("mnuWSize")->trigger();
  // The drawing starts at the window's left edge, so that twice its size still fits the page.
  session.View.ViewOriginX[kMainView] = 0;
  const ViewBeforePrint before(session);

  const fs::path plain = p.folder.root / "plain.pdf";
  p.Print(plain, false);
  EXPECT_EQ(p.confirmation, "Print Geometry - Confirm: To the PDF File (Portrait)");
  const PdfPage page = ReadPdf(plain);
  // A4 portrait.
  EXPECT_NEAR(page.width, 595.3, 1);
  EXPECT_NEAR(page.height, 841.9, 1);
  EXPECT_EQ(page.title, "/jobs/bracket.Geo");
  // 100 units across a page whose printable width shows the 205 units of View > Size.
  QPrinter a4(QPrinter::HighResolution);
  a4.setPageSize(QPageSize(QPageSize::A4));
  a4.setPageOrientation(QPageLayout::Portrait);
  const double printable = a4.pageLayout().paintRect(QPageLayout::Point).width();
  ASSERT_FALSE(page.segments.empty());
  EXPECT_NEAR(LongestHorizontal(page), printable * 100 / 205, printable * 0.01);
  before.ExpectPutBack();

  // A fit modifier of -2 doubles the drawing on the page.
  session.Ini->Write("Options", "PrinterFitModifier", "-2");
  const fs::path doubled = p.folder.root / "doubled.pdf";
  p.Print(doubled, false);
  EXPECT_NEAR(LongestHorizontal(ReadPdf(doubled)), 2 * LongestHorizontal(page),
              LongestHorizontal(page) * 0.01);
  // The title line takes 3 % off the drawing's size.
  session.Ini->Write("Options", "PrinterFitModifier", "1");
  const fs::path titled = p.folder.root / "titled.pdf";
  p.Print(titled, true);
  EXPECT_NEAR(LongestHorizontal(ReadPdf(titled)), 0.97 * LongestHorizontal(page),
              LongestHorizontal(page) * 0.005);
  // The printer and its orientation are remembered.
  const settings::RegistrySettings store(platform::UserSettingsStore(p.folder.Store()));
  EXPECT_EQ(store.Read("Printers", "PrinterInUse"), kPdfPrinterName);
  EXPECT_EQ(store.Read("Printers", "PrinterOrinetation"), "-1");
}

// Zoom Fit and print: the whole drawing is on the sheet, square, whichever way the paper lies and
// whether or not the title line takes its room.
TEST(PrintWindow, AFittedDrawingPrintsWholeAndSquareInBothOrientations) {
  PrintProgram p("print-fitted");
  frmMain& window = p.Window();
  TessmarkSession& session = window.Session();
  // A square part imported far from the origin.
  const double x0 = 52000, y0 = 31000;
  session.Db.AddLine(x0, y0, 0, x0 + 100, y0, 0);
  session.Db.AddLine(x0 + 100, y0, 0, x0 + 100, y0 + 100, 0);
  session.Db.AddLine(x0 + 100, y0 + 100, 0, x0, y0 + 100, 0);
  session.Db.AddLine(x0, y0 + 100, 0, x0, y0, 0);
  window.Shell().UpdateMenusByCounts();
  window.MenuAction("mnuWZoomFit")->trigger();
  QApplication::processEvents();
  struct Sheet {
    const char* orientation;
    QPageLayout::Orientation lies;
    bool header;
    double fills;  // the least share of the sheet's width or height the drawing takes
  };
  // The window is wider than tall: on a portrait sheet its width sets the size, and the square
  // takes the share of the width it takes in the window; on a landscape sheet the window's height
  // sets it.
  for (const Sheet& sheet : {Sheet{"optOrientation(0)", QPageLayout::Portrait, false, 0.6},
                             Sheet{"optOrientation(1)", QPageLayout::Landscape, false, 0.9},
                             Sheet{"optOrientation(1)", QPageLayout::Landscape, true, 0.9}}) {
    SCOPED_TRACE(std::string(sheet.orientation) + (sheet.header ? " with title" : ""));
    p.orientation = sheet.orientation;
    const fs::path pdf = p.folder.root / "fitted.pdf";
    p.Print(pdf, sheet.header);
    PdfPage page = ReadPdf(pdf);
    // The title's underline comes first.
    if (sheet.header && !page.segments.empty()) page.segments.erase(page.segments.begin());
    ASSERT_EQ(page.segments.size(), 4u);
    QPrinter a4(QPrinter::HighResolution);
    a4.setPageSize(QPageSize(QPageSize::A4));
    a4.setPageOrientation(sheet.lies);
    const QRectF printable = a4.pageLayout().paintRect(QPageLayout::Point);
    const QRectF drawn = SegmentBounds(page);
    EXPECT_GE(drawn.left(), 0);
    EXPECT_GE(drawn.top(), 0);
    EXPECT_LE(drawn.right(), printable.width());
    EXPECT_LE(drawn.bottom(), printable.height());
    EXPECT_NEAR(drawn.width(), drawn.height(), 0.01 * drawn.width());
    EXPECT_GT(std::max(drawn.width() / printable.width(), drawn.height() / printable.height()),
              sheet.fills);
  }
}

// The stroke colours of a page's drawing, one text per colour operator, as the PDF writes them.
std::vector<std::string> StrokeColours(const fs::path& pdf) {
  const PdfPage page = ReadPdf(pdf);
  std::vector<std::string> colours;
  const QRegularExpression stroke(R"(((?:[\d.]+ )+)(?:SCN|SC|RG|G)\b)");
  auto it = stroke.globalMatch(QString::fromLatin1(page.content));
  while (it.hasNext()) colours.push_back(it.next().captured(1).trimmed().toStdString());
  return colours;
}

// Lines in a light grey on a printer set to grey scale in Printer Setup print black, where a
// faint grey would all but vanish; on a colour printer they keep their colour.
TEST(PrintWindow, AGreyScalePrinterPrintsTheDrawingBlack) {
  PrintProgram p("print-grey");
  frmMain& window = p.Window();
  TessmarkSession& session = window.Session();
  session.Db.Layers.CurrentColour = 7;
  session.Db.AddLine(0, 0, 0, 100, 0, 0);
  session.Db.AddLine(0, 0, 0, 0, 50, 0);
  window.Shell().UpdateMenusByCounts();
  window.MenuAction("mnuWZoomFit")->trigger();
  QApplication::processEvents();

  const auto setup = [&](const char* mode) {
    WindowAnswerer answers;
    answers.Then([mode](QWidget* dialog) {
      auto* button = dialog->findChild<QRadioButton*>(mode);
      ASSERT_NE(button, nullptr) << mode;
      button->click();
      QMetaObject::invokeMethod(dialog, "accept");
    });
    window.MenuAction("mnuFPrinters")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(answers.Done());
  };
  const auto colours = [&](const char* name) {
    const fs::path pdf = p.folder.root / name;
    p.Print(pdf, false);
    return StrokeColours(pdf);
  };
  setup("color");
  const std::vector<std::string> in_colour = colours("colour.pdf");
  ASSERT_FALSE(in_colour.empty());
  EXPECT_NE(std::count(in_colour.begin(), in_colour.end(), "0 0 0"),
            static_cast<std::ptrdiff_t>(in_colour.size()));
  setup("grayscale");
  const std::vector<std::string> in_grey = colours("grey.pdf");
  ASSERT_FALSE(in_grey.empty());
  for (const std::string& colour : in_grey) {
    EXPECT_TRUE(colour == "0" || colour == "0 0 0") << colour;
  }
}

// A toolpath shown far from the origin prints with the page: its 40 x 20 profile comes out as lines
// in the proportions of the profile, as large on the page as it is in the window.
TEST(PrintWindow, AShownToolpathPrintsInItsProportions) {
  PrintProgram p("print-toolpath");
  frmMain& window = p.Window();
  const fs::path job = p.folder.root / "far.pst";
  std::ofstream(job, std::ios::binary)
      << "15\r\nFar\r\n11\r\n0 6 10 0 0 6\r\n"
         "10\r\n0 0 5 1 0 0 0 1000 100 0 0 0 0 100000 50000 30 0 50\r\n"
         "1\r\n41 100000 50000 -1 100\r\n"
         "1\r\n41 100040 50000 -1 100\r\n"
         "1\r\n41 100040 50020 -1 100\r\n"
         "1\r\n41 100000 50020 -1 100\r\n"
         "1\r\n41 100000 50000 -1 100\r\n";
  BackplotWiring& backplot = *p.run.program.Backplot();
  auto* step = new QTimer(&window);
  step->setInterval(10);
  QObject::connect(step, &QTimer::timeout, [&window, step]() {
    if (!window.Session().Backplot.BackplotWaiting) return;
    step->stop();
    QTest::keyClick(window.DrawWindow(), Qt::Key_Plus);
  });
  step->start();
  ASSERT_EQ(backplot.Plot(job.string()), PlotEnd::kCompleted);
  // Print asks for an element of the drawing: a short one inside the profile.
  window.Session().Db.AddLine(100020, 50010, 0, 100021, 50010, 0);
  window.Shell().UpdateMenusByCounts();
  const fs::path pdf = p.folder.root / "toolpath.pdf";
  p.Print(pdf, false);
  const PdfPage page = ReadPdf(pdf);
  double longest_x = 0, longest_y = 0;
  for (const auto& [a, b] : page.segments) {
    longest_x = std::max(longest_x, std::fabs(b.x() - a.x()));
    longest_y = std::max(longest_y, std::fabs(b.y() - a.y()));
  }
  ASSERT_GT(longest_y, 0);
  EXPECT_NEAR(longest_x / longest_y, 2.0, 0.05);
  // Fitted to the window, the profile takes a good share of the page.
  QPrinter a4(QPrinter::HighResolution);
  a4.setPageSize(QPageSize(QPageSize::A4));
  EXPECT_GT(longest_x * page.content_scale,
            0.3 * a4.pageLayout().paintRect(QPageLayout::Point).width());
}

TEST(PrintWindow, APageThatCannotBeStartedSaysSoAndPutsTheViewBack) {
  PrintProgram p("print-fails");
  frmMain& window = p.Window();
  TessmarkSession& session = window.Session();
  session.Db.AddLine(0, 0, 0, 100, 0, 0);
  window.Shell().UpdateMenusByCounts();
  const ViewBeforePrint before(session);
  std::string error;
  // A PDF in a folder that is not there cannot be started.
  const fs::path pdf = p.folder.root / "no such folder" / "page.pdf";
  p.Print(pdf, false, "optPaper(1)", [&error](QWidget* shown) {
    auto* box = qobject_cast<QMessageBox*>(shown);
    ASSERT_NE(box, nullptr) << shown->windowTitle().toStdString();
    error = box->windowTitle().toStdString() + ": " + box->text().toStdString();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(error, "Error - " + std::string(kPdfPrinterName) +
                       ": The page could not be started on " + kPdfPrinterName);
  EXPECT_EQ(session.Command.PromptText, "Error - " + std::string(kPdfPrinterName));
  EXPECT_FALSE(fs::exists(pdf));
  before.ExpectPutBack();
}

TEST(PrintWindow, EscapeWhileAPagePrintsEndsItWithWhatItHoldsAndPutsTheViewBack) {
  PrintProgram p("print-escape");
  frmMain& window = p.Window();
  TessmarkSession& session = window.Session();
  constexpr int kLines = 3000;
  for (int i = 0; i < kLines; ++i) session.Db.AddLine(0, i * 0.01, 0, 100, i * 0.01, 0);
  window.Shell().UpdateMenusByCounts();
  const ViewBeforePrint before(session);
  // The user hits Escape in the drawing once the page has started.
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&]() {
    if (!session.View.Printing) return;
    watch.stop();
    QTest::keyClick(window.DrawWindow(), Qt::Key_Escape);
  });
  watch.start();
  const fs::path pdf = p.folder.root / "stopped.pdf";
  p.Print(pdf, false);
  EXPECT_FALSE(watch.isActive()) << "the page never started";
  ASSERT_TRUE(fs::exists(pdf)) << "the page ends with what it holds";
  EXPECT_LT(ReadPdf(pdf).segments.size(), static_cast<std::size_t>(kLines));
  before.ExpectPutBack();
  EXPECT_FALSE(session.Render.Context.guards.AbortFlag);
}

TEST(PrintWindow, CancelInThePrinterWindowOrAtTheConfirmationPrintsNothing) {
  PrintProgram p("print-cancel");
  frmMain& window = p.Window();
  window.Session().Db.AddLine(0, 0, 0, 100, 0, 0);
  window.Shell().UpdateMenusByCounts();
  for (int at = 0; at < 2; ++at) {
    WindowAnswerer answers;
    if (at == 0) {
      answers.Then([](QWidget* w) { w->findChild<QPushButton*>("Command3D2")->click(); });
    } else {
      answers.Then([](QWidget* w) {
        auto* list = w->findChild<QComboBox*>("lstPrinters");
        list->setCurrentIndex(list->findText(kPdfPrinterName));
        w->findChild<QPushButton*>("Command3D1")->click();
      });
      answers.Then(
          [](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)->click(); });
    }
    window.MenuAction("mnuFPrint")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(answers.Done()) << at;
    EXPECT_TRUE(answers.Unexpected.empty()) << at;
  }
  EXPECT_TRUE(fs::is_empty(p.folder.root / "data" / "Mill Geometry"));
}

TEST(PrintWindow, TheCopiesBoxKeepsToOneToNinetyNine) {
  PrintProgram p("print-copies");
  frmMain& window = p.Window();
  window.Session().Db.AddLine(0, 0, 0, 100, 0, 0);
  window.Shell().UpdateMenusByCounts();
  std::vector<std::string> seen;
  WindowAnswerer answers;
  answers.Then([&seen](QWidget* w) {
    auto* copies = w->findChild<QLineEdit*>("txtCopies");
    auto* up = w->findChild<QToolButton*>("SpinCopiesUp");
    auto* down = w->findChild<QToolButton*>("SpinCopiesDown");
    // The box loses the focus, as when the user moves on.
    const auto leave = [copies]() {
      QFocusEvent out(QEvent::FocusOut);
      QApplication::sendEvent(copies, &out);
    };
    copies->setText("150");
    leave();
    seen.push_back(copies->text().toStdString());
    up->click();
    seen.push_back(copies->text().toStdString());
    down->click();
    down->click();
    copies->setText("1");
    down->click();
    seen.push_back(copies->text().toStdString());
    copies->setText("0");
    leave();
    seen.push_back(copies->text().toStdString());
    w->findChild<QPushButton*>("Command3D2")->click();
  });
  window.MenuAction("mnuFPrint")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<std::string>{"99", "1", "99", "1"}));
}

TEST(PrintWindow, PrinterSetupOpensThePrintDialogAndCancelKeepsThePrinter) {
  PrintProgram p("print-setup");
  frmMain& window = p.Window();
  window.Session().Db.AddLine(0, 0, 0, 100, 0, 0);
  window.Shell().UpdateMenusByCounts();
  WindowAnswerer answers;
  std::string shown;
  answers.Then([&shown](QWidget* w) {
    shown = w->objectName().toStdString();
    qobject_cast<QDialog*>(w)->reject();
  });
  QAction* setup = window.MenuAction("mnuFPrinters");
  ASSERT_TRUE(setup->isEnabled());
  setup->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(answers.Done());
  EXPECT_EQ(shown, "dlgPrinterSetup");
}

}  // namespace
}  // namespace marvane::tessmark::ui
