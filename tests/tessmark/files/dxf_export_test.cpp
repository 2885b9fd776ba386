/*
 * Exports small drawings as DXF and checks the text, the files on disk and what the user is told.
 * FormatDXF gives the text alone, while WriteDXF also asks, writes and reports through the
 * recorded shell and message boxes. Further tests send the file back through DxfImporter or, where
 * ezdxf is installed, through a Python script, and compare elements or texts with those drawn.
 * Options must be set on the exporter before either call. A test that imports into a side already
 * holding a drawing empties the store first, as new elements follow those present.
 */
#include "tessmark/files/dxf_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "drawing_file_fixture.h"
#include "outside_dxf_reader.h"
#include "platform/file_io.h"
#include "tessmark/files/dxf_import.h"
#include "tests/tools/import_dump.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::DrawingSide;
using testing::Element;
using testing::EzdxfInstalled;
using testing::ReadText;
using testing::RunPython;
using testing::WriteText;

const fs::path kGolden = fs::path(MARVANE_TEST_DATA) / "dxf_export";
// Splits at CR LF pairs, so a lone LF stays inside its line. A last piece without a line end is
// kept, but a final CR LF adds no empty line: "a\r\nb" and "a\r\nb\r\n" both give a and b.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class DxfExportTest : public ::testing::Test {
 protected:
  DxfExportTest() : temp(testing::MakeTempFolder("dxf_export")), side(temp) {
    // The header's line type patterns are sized by the view, so the scale is fixed: the golden
    // files hold the numbers for 10 pixels per unit.
    side.view.ViewScale[kMainView] = 10;
    side.view.CurrentView = kMainView;
  }
  ~DxfExportTest() override { fs::remove_all(temp); }

  // One element of each kind the exporter writes, and some it leaves out.
  void DrawParts() {
    side.Add(Element(ElementType::kPoint, {1, 2, 3, 0, 0, 0}, 4, 1));
    CurrentElement dotted = Element(ElementType::kLine, {0, 0, 0, 10, 0, 0}, 2, 0);
    dotted.Attribute = LineStyle::kDotted;
    side.Add(dotted);
    side.Add(Element(ElementType::kHatchLine, {0, 1, 0, 10, 1, 0}, 7, 2));
    CurrentElement dash_dot = Element(ElementType::kArc, {5, 5, 0, 2.5, 30, 120}, 12, 0);
    dash_dot.Attribute = LineStyle::kDashDot;
    side.Add(dash_dot);
    side.Add(Element(ElementType::kArc, {-5, 5, 0, 1.25, 0, 360}, 1, 3));
    CurrentElement turned = Element(ElementType::kText, {2, 8, 40, 0, 0, -30}, 15, 0);
    turned.Text = "ANGLED";
    side.Add(turned);
    CurrentElement flat = Element(ElementType::kText, {2, 12, 40, 0, 0, 0}, 15, 0);
    flat.Text = "FLAT";
    side.Add(flat);
    // Sits on layer 10, which no other part uses, so that a search for that layer shows whether
    // the path was written.
    side.Add(Element(ElementType::kPathLine, {0, 0, 0, 5, 5, 0.5}, 21, 10));
    CurrentElement spline = Element(ElementType::kSplinePoint, {1, 1, 0, 3, 1, 15}, 22, 0);
    spline.Text = "BSPLIN";
    side.Add(spline);
    // The exporter breaks a dimension into plain entities: of the 10 LINE and 3 TEXT the outside
    // reader counts, 8 lines and 1 text come from here.
    side.Add(Element(ElementType::kDimension, {0, 0, 40, 0, 20, 10}, 5, 0));
  }

  std::string Format(bool suppress_header) {
    DxfExporter exporter(side.ctx);
    exporter.Options.SuppressHeader = suppress_header;
    bool hidden = false;
    return exporter.FormatDXF(hidden);
  }

  // With MARVANE_WRITE_GOLDEN set, the text is stored first and then compared with itself, so such
  // a run renews the files and proves nothing. Look through the changed files before keeping them,
  // and run again without the variable to check against them.
  void CheckGolden(const std::string& text, const std::string& name) {
    if (std::getenv("MARVANE_WRITE_GOLDEN") != nullptr) WriteText(kGolden / name, text);
    EXPECT_EQ(text, ReadText(kGolden / name)) << name;
  }

  fs::path temp;
  DrawingSide side;
};

TEST_F(DxfExportTest, TheFileMatchesItsGoldenFormWithAndWithoutHeader) {
  DrawParts();
  const std::string with_header = Format(false);
  CheckGolden(with_header, "parts_header.dxf");
  const std::string without_header = Format(true);
  CheckGolden(without_header, "parts_no_header.dxf");

  const std::vector<std::string> lines = Lines(with_header);
  ASSERT_GT(lines.size(), 90u);
  EXPECT_EQ(lines[0], "  999");
  EXPECT_EQ(lines[1], "DXF from Marvane V5 Mill 5.165");
  // At 10 pixels per unit the HIDDEN pattern is 12.7 pixels long.
  EXPECT_EQ(lines[2 + 29], "  1.27");
  // The 999 comment pair fills indexes 0 and 1 and the header the 84 lines from 2 to 85, so the
  // next section opens at 86.
  EXPECT_EQ(lines[2 + 84], "  0");
  EXPECT_EQ(lines[2 + 85], "SECTION");
  const std::vector<std::string> plain = Lines(without_header);
  ASSERT_GT(plain.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(plain.begin(), plain.begin() + 4),
            (std::vector<std::string>{"  0", "SECTION", "  2", "ENTITIES"}));
  // Angle -30 is written as 30.0; a text at angle 0 has no group 50.
  EXPECT_NE(with_header.find("1\r\nANGLED\r\n50\r\n30.0\r\n  0\r\n"), std::string::npos);
  EXPECT_NE(with_header.find("1\r\nFLAT\r\n  0\r\n"), std::string::npos);
  // A dotted line is HIDDEN; a dash-dot arc has no line type; spline points and tool paths are
  // not written.
  EXPECT_NE(with_header.find("LINE\r\n  8\r\n0\r\n  6\r\nHIDDEN\r\n"), std::string::npos);
  EXPECT_NE(with_header.find("ARC\r\n  8\r\n0\r\n 62\r\n    12\r\n"), std::string::npos);
  EXPECT_EQ(with_header.find("BSPLIN"), std::string::npos);
  EXPECT_EQ(with_header.find("  8\r\n10\r\n"), std::string::npos);
  // A line type's name needs a definition, which the file lacks without its header, so group 6
  // must not appear.
  EXPECT_EQ(without_header.find("  6\r\n"), std::string::npos);
  EXPECT_EQ(without_header.find(" 7\r\n   Arial"), std::string::npos);
}

// The full circle runs from 90 to 450 here. Broken in two, it is cut at its own start angle and
// half a turn on, giving 90 to 270 and 270 to 450; the end angle is written beyond 360 instead of
// wrapped to 90.
TEST_F(DxfExportTest, ACircleIsOneRecordOrTwoHalvesWhenAskedFor) {
  side.Add(Element(ElementType::kArc, {0, 0, 0, 2, 90, 450}, 3, 0));
  DxfExporter exporter(side.ctx);
  bool hidden = false;
  const std::string whole = exporter.FormatDXF(hidden);
  EXPECT_NE(whole.find("CIRCLE\r\n"), std::string::npos);
  EXPECT_EQ(whole.find("ARC\r\n"), std::string::npos);
  exporter.Options.AutoBreakCircle = true;
  const std::string halves = exporter.FormatDXF(hidden);
  EXPECT_EQ(halves.find("CIRCLE\r\n"), std::string::npos);
  EXPECT_NE(halves.find(" 50\r\n90.0\r\n 51\r\n270.0\r\n"), std::string::npos);
  EXPECT_NE(halves.find(" 50\r\n270.0\r\n 51\r\n450.0\r\n"), std::string::npos);
}

TEST_F(DxfExportTest, ElementsOfHiddenLayersStayOutAndTheUserIsTold) {
  side.Add(Element(ElementType::kLine, {0, 0, 0, 1, 0, 0}, 3, 0));
  side.Add(Element(ElementType::kLine, {0, 5, 0, 1, 5, 0}, 3, 4));
  side.db.Layers.SetVisible(4, false);
  const fs::path path = temp / "out.dxf";
  DxfExporter exporter(side.ctx);
  const DxfExportResult result = exporter.WriteDXF(path.string());
  EXPECT_TRUE(result.Written);
  EXPECT_TRUE(result.HiddenLayersSkipped);
  // Group 20 is a start point's Y. The visible line lies at Y 0, so a 5.0 there would come from
  // the line on hidden layer 4.
  EXPECT_EQ(ReadText(path).find("\r\n 20\r\n5.0\r\n"), std::string::npos);
  EXPECT_EQ(side.messages.boxes,
            std::vector<std::string>{"Information: Invisible Layers NOT Saved!"});
  EXPECT_EQ(side.shell.status.back(), "Save of [" + path.string() + "] completed");
}

TEST_F(DxfExportTest, ExportThenImportKeepsEveryElement) {
  side.Add(Element(ElementType::kPoint, {1.5, -2.25, 3, 0, 0, 0}, 4, 1));
  CurrentElement dotted = Element(ElementType::kLine, {0, 0, 0.5, 10.125, -3, 0.5}, 2, 0);
  dotted.Attribute = LineStyle::kDotted;
  side.Add(dotted);
  side.Add(Element(ElementType::kArc, {5, 5, 0, 2.5, 30, 120}, 12, 2));
  side.Add(Element(ElementType::kArc, {-5, 5, 1, 1.25, 0, 360}, 1, 3));
  CurrentElement text = Element(ElementType::kText, {2, 8, 4, 0, 0, -30}, 15, 1);
  text.Text = "NAME 7";
  side.Add(text);
  // Texts that hold what a reader would take for codes.
  CurrentElement coded = Element(ElementType::kText, {2, 12, 4, 0, 0, 0}, 15, 1);
  // "%%" opens a control code in a DXF text, so the signs have to be written in a form that reads
  // back as two plain percent signs.
  coded.Text = "A%%B {x}\"y";
  side.Add(coded);
  side.view.ViewScale[kMainView] = 1;
  const fs::path path = temp / "round.dxf";
  DxfExporter exporter(side.ctx);
  ASSERT_TRUE(exporter.WriteDXF(path.string()).Written);

  DxfImportOptions options;
  options.Intelligent = true;
  options.Texts = true;
  // With 1 the size of a text comes from the height in the file: size 4 is written as height 3 and
  // read back as 3 / 0.75 = 4. With 0 it would take the drawing's own text size.
  options.ScaleDimensions = 1;
  const tools::DumpedFile back = tools::ImportForDump(path.string(), options);
  EXPECT_EQ(back.Report, "elements: 6\n");
  // Layers come back by number, colours as written; only the text's group 50 is taken as its
  // angle, so D(5) of the text holds it too.
  EXPECT_EQ(back.Elements,
            "POINT L1 C4 G0 1.5 -2.25 3\n"
            "LINE L0 C2 G0 0 0 0.5 10.125 -3 0.5 A-9999\n"
            "ARC L2 C12 G0 5 5 0 2.5 30 120\n"
            "ARC L3 C1 G0 -5 5 1 1.25 0 360\n"
            "TEXT L1 C15 G0 2 8 4 3 30 -30 \"NAME 7\"\n"
            "TEXT L1 C15 G0 2 12 4 3 0 0 \"A%%B {x}\"y\"\n");
}

TEST_F(DxfExportTest, AFailedWriteLeavesTheOldFileAndSaysSo) {
  side.Add(Element(ElementType::kLine, {0, 0, 0, 1, 0, 0}, 3, 0));
  // A name so long that no scratch file can be made beside it: the write fails however it is
  // done, even for a user the folder's permissions do not stop.
  const fs::path path = temp / (std::string(248, 'k') + ".dxf");
  // The name has 252 characters, within the usual limit of 255 on Linux file systems, so this
  // first file can be made; a scratch name that adds more than 3 characters cannot.
  WriteText(path, "an earlier export");
  DxfExporter exporter(side.ctx);
  const DxfExportResult result = exporter.WriteDXF(path.string());
  EXPECT_FALSE(result.Written);
  EXPECT_FALSE(result.Error.empty());
  EXPECT_EQ(ReadText(path), "an earlier export");
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  EXPECT_EQ(side.messages.boxes[0].rfind("Error: Save of [", 0), 0u);
  EXPECT_EQ(side.shell.status.back(), "Save of [" + path.string() + "] not written");
}

// The export must go through the link into real.dxf. Replacing the link itself would leave a plain
// file in its place and the old content in real.dxf.
TEST_F(DxfExportTest, AnExportOverAFileKeepsItsPermissionsItsLinkAndItsNeighbours) {
  side.Add(Element(ElementType::kLine, {0, 0, 0, 1, 0, 0}, 3, 0));
  const fs::path real = temp / "real.dxf";
  const fs::path link = temp / "link.dxf";
  WriteText(real, "an earlier export");
  // Readable and writable by the owner alone, narrower than the usual default, so a new file put
  // in the old one's place without its rights would show.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real.filename(), link);
  // Files of the user's beside it whose names a careless writer might take for its own.
  for (const char* neighbour : {"link.dxf.part~", "real.dxf.part~"}) {
    WriteText(temp / neighbour, "the user's own file");
  }
  DxfExporter exporter(side.ctx);
  const DxfExportResult result = exporter.WriteDXF(link.string());
  ASSERT_TRUE(result.Written) << result.Error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(ReadText(real).find("LINE\r\n"), std::string::npos);
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  for (const char* neighbour : {"link.dxf.part~", "real.dxf.part~"}) {
    EXPECT_EQ(ReadText(temp / neighbour), "the user's own file") << neighbour;
  }
}

// The recorded shell turns down the read-only question although its answer to a replace is left at
// yes, so the test sets no answer. The read-only mark must survive as well as the content.
TEST_F(DxfExportTest, AReadOnlyFileTheUserKeepsIsNotWritten) {
  side.Add(Element(ElementType::kLine, {0, 0, 0, 1, 0, 0}, 3, 0));
  const fs::path path = temp / "locked.dxf";
  WriteText(path, "keep me");
  ASSERT_TRUE(platform::SetReadOnly(path));
  DxfExporter exporter(side.ctx);
  EXPECT_FALSE(exporter.WriteDXF(path.string()).Written);
  EXPECT_EQ(ReadText(path), "keep me");
  EXPECT_TRUE(platform::IsReadOnly(path));
}

TEST_F(DxfExportTest, NoToReplaceWritesNothing) {
  side.Add(Element(ElementType::kLine, {0, 0, 0, 1, 0, 0}, 3, 0));
  const fs::path path = temp / "asked.dxf";
  WriteText(path, "keep me");
  side.shell.answer = false;
  DxfExporter exporter(side.ctx);
  EXPECT_FALSE(exporter.WriteDXF(path.string()).Written);
  EXPECT_EQ(side.shell.questions,
            std::vector<std::string>{"File [" + path.string() + "] Exists: Replace File?"});
  EXPECT_EQ(ReadText(path), "keep me");
}

// An outside reader audits what the exporter writes: it reads the file and lists the problems
// it finds and the entities it holds.
TEST_F(DxfExportTest, AnOutsideReaderFindsNoErrorsInTheExportedFile) {
  if (!EzdxfInstalled()) GTEST_SKIP() << "python3-ezdxf is not installed";
  DrawParts();
  for (const bool suppress : {false, true}) {
    const fs::path path = temp / (suppress ? "plain.dxf" : "header.dxf");
    DxfExporter exporter(side.ctx);
    exporter.Options.SuppressHeader = suppress;
    ASSERT_TRUE(exporter.WriteDXF(path.string()).Written);
    const fs::path result = temp / "audit.txt";
    ASSERT_TRUE(
        RunPython(temp / "audit.py",
                  "import sys, ezdxf\n"
                  "from collections import Counter\n"
                  "doc = ezdxf.readfile(sys.argv[1])\n"
                  "auditor = doc.audit()\n"
                  "kinds = Counter(e.dxftype() for e in doc.modelspace())\n"
                  "with open(sys.argv[2], 'w') as out:\n"
                  "    out.write('errors %d\\n' % len(auditor.errors))\n"
                  "    for kind in sorted(kinds): out.write('%s %d\\n' % (kind, kinds[kind]))\n",
                  {path, result}));
    EXPECT_EQ(ReadText(result), "errors 0\nARC 1\nCIRCLE 1\nLINE 10\nPOINT 1\nTEXT 3\n");
  }
}

// Texts outside ASCII, as imported from a Windows-1252 file.
const std::string kAccented = "Gr\u00F6\u00DFe \u00B10,1 \u00B0C \u00E9";

// Gives the texts in store order, from the first drawing index up to and including Count, so an
// empty store yields an empty list.
std::vector<std::string> TextsOf(const DrawingDatabase& db) {
  std::vector<std::string> texts;
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    if (db.Store.TypeAt(i) == ElementType::kText) texts.push_back(db.Store[i].Attribute.AsText());
  }
  return texts;
}

// Takes the path by value because ReadDXF may change the string it is given, adding an extension.
// Without Options.Texts the importer passes over TEXT entities; with ShowMessages off, callers
// look at the returned report.
ImportReport ImportTexts(DrawingFileContext& ctx, std::string path) {
  DxfImporter importer(ctx);
  importer.Options.Texts = true;
  importer.ShowMessages = false;
  return importer.ReadDXF(path);
}

// A file that names no code page is read as Windows-1252 by other programs: the texts are
// written so, a character the code page lacks as "\U+" and its four hex digits (one beyond
// U+FFFF, which that form cannot name, as "?"). Read back, every character but that one returns.
TEST_F(DxfExportTest, TextsAreWrittenInWindows1252) {
  CurrentElement text = Element(ElementType::kText, {2, 8, 4, 0, 0, 0}, 15, 1);
  text.Text = kAccented + " \u20AC \u4E2D\u6587 \u2300? \U0001F600";
  side.Add(text);
  bool hidden = false;
  const std::string file = DxfExporter(side.ctx).FormatDXF(hidden);
  // The expected bytes are split into pieces because a hex escape takes in every hex digit that
  // follows: "\xDFe" would be one escape, not a sharp s and an e. The euro sign is byte 80 in
  // Windows-1252, while the Chinese characters and U+2300 have no byte there and are escaped.
  EXPECT_NE(file.find("\r\n1\r\nGr\xF6\xDF"
                      "e \xB1"
                      "0,1 \xB0"
                      "C \xE9 \x80 \\U+4E2D\\U+6587 \\U+2300? ?\r\n"),
            std::string::npos);
  // C3 is the first UTF-8 byte of the o with dots, the sharp s and the accented e, so its absence
  // shows that none of them was written as UTF-8.
  EXPECT_EQ(file.find("\xC3"), std::string::npos);

  const fs::path path = temp / "escaped.dxf";
  WriteText(path, file);
  side.db.InitialiseStore();
  ASSERT_FALSE(ImportTexts(side.ctx, path.string()).Failed());
  EXPECT_EQ(TextsOf(side.db),
            std::vector<std::string>{kAccented + " \u20AC \u4E2D\u6587 \u2300? ?"});
}

// The texts come back unchanged through import, export, an outside reader's copy of the file
// and import again.
TEST_F(DxfExportTest, TextOutsideAsciiSurvivesTheRoundTripThroughAnOutsideReader) {
  if (!EzdxfInstalled()) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_FALSE(
      ImportTexts(side.ctx, (fs::path(MARVANE_TEST_DATA) / "dxf" / "text_cp1252.dxf").string())
          .Failed());
  const std::vector<std::string> imported = TextsOf(side.db);
  ASSERT_EQ(imported, (std::vector<std::string>{kAccented, "45\u00B0", "x \u20AC"}));
  const fs::path exported = temp / "texts.dxf";
  ASSERT_TRUE(DxfExporter(side.ctx).WriteDXF(exported.string()).Written);

  // The outside reader lists the texts it finds (as UTF-8) and saves its own copy of the file.
  const fs::path listed = temp / "texts.txt";
  const fs::path copy = temp / "copy.dxf";
  ASSERT_TRUE(RunPython(temp / "texts.py",
                        "import sys, ezdxf\n"
                        "doc = ezdxf.readfile(sys.argv[1])\n"
                        "texts = [e.dxf.text for e in doc.modelspace() if e.dxftype() == 'TEXT']\n"
                        "with open(sys.argv[2], 'w', encoding='utf-8', newline='') as out:\n"
                        "    out.write('\\n'.join(texts))\n"
                        "doc.saveas(sys.argv[3])\n",
                        {exported, listed, copy}));
  EXPECT_EQ(ReadText(listed), kAccented + "\n45\u00B0\nx \u20AC");

  DrawingSide again(temp / "again");
  ASSERT_FALSE(ImportTexts(again.ctx, copy.string()).Failed());
  EXPECT_EQ(TextsOf(again.db), imported);
}

// Texts holding line ends, tabs or carets: each stays one value on one line, an outside reader
// decodes the text as drawn, and it comes back unchanged but for its line ends, which a one-line
// text reads as blanks (as the drawing file keeps them).
TEST_F(DxfExportTest, ControlCharactersAndCaretsInTextsKeepTheFileWhole) {
  // drawn goes into the store, written is the value expected in the file and read_back what the
  // importer returns. A control character is written as a caret and the character 64 places above
  // it: CR, 13, gives ^M (77) and LF, 10, gives ^J (74). A caret that was drawn gets a blank after
  // it, or a reader could take it and the next character for such a pair.
  struct Case {
    std::string drawn;
    std::string written;
    std::string read_back;
  };
  const std::vector<Case> cases = {
      {"x^2", "x^ 2", "x^2"},
      {"FIRST\r\nSECOND", "FIRST^M^JSECOND", "FIRST  SECOND"},
      {"A\tB", "A^IB", "A\tB"},
      {std::string("\x01\x1B"), "^A^[", std::string("\x01\x1B")},
  };
  std::vector<std::string> read_back;
  double y = 0;
  for (const Case& c : cases) {
    CurrentElement text = Element(ElementType::kText, {0, y++, 4, 0, 0, 0}, 15, 1);
    text.Text = c.drawn;
    side.Add(text);
    read_back.push_back(c.read_back);
  }
  const fs::path path = temp / "controls.dxf";
  ASSERT_TRUE(DxfExporter(side.ctx).WriteDXF(path.string()).Written);
  const std::string file = ReadText(path);
  for (const Case& c : cases) {
    // Matched from group code 1 to the 0 that opens the next record: a raw line end inside the
    // value would break this sequence. The angle is 0, so no group 50 comes between.
    EXPECT_NE(file.find("\r\n1\r\n" + c.written + "\r\n  0\r\n"), std::string::npos) << c.written;
  }

  side.db.InitialiseStore();
  ASSERT_FALSE(ImportTexts(side.ctx, path.string()).Failed());
  EXPECT_EQ(TextsOf(side.db), read_back);

  // Placed after the checks that need no Python, so those run in either case.
  if (!EzdxfInstalled()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const fs::path listed = temp / "texts.txt";
  ASSERT_TRUE(RunPython(temp / "texts.py",
                        "import sys, ezdxf\n"
                        "from ezdxf.tools.text import caret_decode\n"
                        "doc = ezdxf.readfile(sys.argv[1])\n"
                        "with open(sys.argv[2], 'w', encoding='utf-8', newline='') as out:\n"
                        "    for e in doc.modelspace():\n"
                        "        out.write(repr(caret_decode(e.dxf.text)) + '\\n')\n",
                        {path, listed}));
  // repr writes control characters as escapes, one text a line. The line ends between FIRST and
  // SECOND are still there, since caret decoding restores them; turning them into blanks is the
  // importer's doing.
  EXPECT_EQ(ReadText(listed), "'x^2'\n'FIRST\\r\\nSECOND'\n'A\\tB'\n'\\x01\\x1b'\n");
}

}  // namespace
}  // namespace marvane::tessmark
