#include "tessmark/files/dxf_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/geometry/elliptic_arcs.h"
#include "drawing_file_fixture.h"
#include "tests/support/ellipse_frame.h"
#include "tests/tools/import_dump.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::AbortingShell;
using testing::DrawingSide;
using testing::MakeTempFolder;
using testing::ReadText;
using testing::WriteText;

const fs::path kFixtures = fs::path(MARVANE_TEST_DATA) / "dxf";

std::string Fixture(const std::string& name) {
  return (kFixtures / name).string();
}

struct FixtureCase {
  const char* file;
  bool intelligent;
  bool texts;
  bool create_splines;
  const char* elements;
  const char* report;
};

class DxfFixtures : public ::testing::TestWithParam<FixtureCase> {};

// Each fixture holds one edge case of the format; the elements and the report are what the store
// and the user get.
TEST_P(DxfFixtures, ImportsAsExpected) {
  const FixtureCase& c = GetParam();
  DxfImportOptions options;
  options.Intelligent = c.intelligent;
  options.Texts = c.texts;
  options.CreateSplines = c.create_splines;
  const tools::DumpedFile dumped = tools::ImportForDump(Fixture(c.file), options);
  EXPECT_EQ(dumped.Elements, c.elements) << c.file;
  EXPECT_EQ(dumped.Report, c.report) << c.file;
}

// Read as a stream whose pieces end anywhere (inside a line, between a CR and its LF), every
// fixture gives the same elements and report.
TEST_P(DxfFixtures, ImportsAlikeFromAStreamInSmallPieces) {
  const FixtureCase& c = GetParam();
  DxfImportOptions options;
  options.Intelligent = c.intelligent;
  options.Texts = c.texts;
  options.CreateSplines = c.create_splines;
  for (const std::size_t piece : {1u, 3u, 7u}) {
    const tools::DumpedFile dumped = tools::ImportForDump(Fixture(c.file), options, true, piece);
    EXPECT_EQ(dumped.Elements, c.elements) << c.file << " in pieces of " << piece;
    EXPECT_EQ(dumped.Report, c.report) << c.file << " in pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DxfFixtures,
    ::testing::Values(
        // An empty value keeps its place whatever the line ends.
        FixtureCase{"empty_value_lf.dxf", true, false, false, "LINE L0 C6 G0 1 2 0 4 6 0\n",
                    "elements: 1\n"},
        FixtureCase{"empty_value_cr.dxf", true, false, false, "LINE L0 C6 G0 1 2 0 4 6 0\n",
                    "elements: 1\n"},
        FixtureCase{"empty_value_crlf.dxf", true, false, false, "LINE L0 C6 G0 1 2 0 4 6 0\n",
                    "elements: 1\n"},
        // "0", "3", "13" by number; other names take layers in order of appearance; the
        // eleventh new name shares layer 9. Each layer's colour comes with it.
        FixtureCase{"layer_names.dxf", true, false, false,
                    "POINT L0 C6 G0 0 0 0\nPOINT L3 C9 G0 1 0 0\nPOINT L3 C9 G0 2 0 0\n"
                    "POINT L0 C6 G0 3 0 0\nPOINT L1 C7 G0 4 0 0\nPOINT L2 C8 G0 5 0 0\n"
                    "POINT L3 C9 G0 6 0 0\nPOINT L4 C10 G0 7 0 0\nPOINT L5 C11 G0 8 0 0\n"
                    "POINT L6 C12 G0 9 0 0\nPOINT L7 C13 G0 10 0 0\nPOINT L8 C14 G0 11 0 0\n"
                    "POINT L9 C15 G0 12 0 0\nPOINT L9 C15 G0 13 0 0\n",
                    "elements: 14\n"},
        // Blanks and tabs around a layer name (and after a group code) are no part of it.
        FixtureCase{"layer_names_blanks.dxf", true, false, false,
                    "POINT L0 C6 G0 1 0 0\nPOINT L0 C6 G0 2 0 0\nPOINT L0 C6 G0 3 0 0\n"
                    "POINT L3 C9 G0 4 0 0\n",
                    "elements: 4\n"},
        // 256 (by layer) gives 0, 17 gives 1; the colour stays while the layer name does.
        FixtureCase{"colours.dxf", true, false, false,
                    "POINT L0 C0 G0 1 0 0\nPOINT L1 C1 G0 2 0 0\nPOINT L1 C1 G0 3 0 0\n"
                    "POINT L2 C8 G0 4 0 0\n",
                    "elements: 4\n"},
        FixtureCase{"circle_and_arc.dxf", true, false, false,
                    "ARC L0 C6 G0 5 5 0 2 0 360\nARC L0 C6 G0 0 0 0 3 350 370\n", "elements: 2\n"},
        // A closed polyline keeps its closing side, straight or bulged.
        FixtureCase{"closed_polyline.dxf", true, false, false,
                    "LINE L0 C6 G0 10 0 0 0 0 0\nLINE L0 C6 G0 10 10 0 10 0 0\n"
                    "LINE L0 C6 G0 0 10 0 10 10 0\nLINE L0 C6 G0 0 0 0 0 10 0\n",
                    "elements: 4\n"},
        FixtureCase{"closed_polyline_bulged_end.dxf", true, false, false,
                    "LINE L0 C6 G0 10 0 0 0 0 0\nLINE L0 C6 G0 10 10 0 10 0 0\n"
                    "LINE L0 C6 G0 0 10 0 10 10 0\nARC L0 C6 G0 0 5 0 5 90 270\n",
                    "elements: 4\n"},
        // Without intelligent import the bulge is a straight side, and the report says why.
        FixtureCase{"closed_polyline_bulged_end.dxf", false, false, false,
                    "LINE L0 C6 G0 10 0 0 0 0 0\nLINE L0 C6 G0 10 10 0 10 0 0\n"
                    "LINE L0 C6 G0 0 10 0 10 10 0\nLINE L0 C6 G0 0 0 0 0 10 0\n",
                    "elements: 4\nbulges drawn straight: 1\n"},
        // Extrusion (0,0,-1) on the header mirrors every side, the closing one too.
        FixtureCase{"closed_polyline_mirrored.dxf", true, false, false,
                    "LINE L0 C6 G0 -15 0 0 -5 0 0\nLINE L0 C6 G0 -15 10 0 -15 0 0\n"
                    "LINE L0 C6 G0 -5 10 0 -15 10 0\nLINE L0 C6 G0 -5 0 0 -5 10 0\n",
                    "elements: 4\n"},
        // Bulge 1 from (0,0) to (2,0): the half circle below the chord, through (1,-1).
        FixtureCase{"bulge_half_circle.dxf", true, false, false, "ARC L0 C6 G0 1 0 0 1 180 360\n",
                    "elements: 1\n"},
        // Bulge arcs far from the origin are built as near it; one whose radius exceeds
        // "MaximumRad" is drawn as its chord (with its box), so the outline keeps no gap, and the
        // rest of the polyline is read.
        FixtureCase{"bulges_far_and_flat.dxf", true, false, false,
                    "ARC L0 C6 G0 10000000.5 5000000 0 0.5 180 360\n"
                    "ARC L0 C6 G0 1048576.063 -3 0 0.0625 0 180\n"
                    "LINE L0 C6 G0 100 0 0 0 0 0\nLINE L0 C6 G0 100 10 0 100 0 0\n",
                    "elements: 4\nbulge arcs not built: 1\n"},
        // The bit that runs the line type on around the vertices changes no geometry: the bulges
        // stay arcs, in the mirrored plane at the header's elevation.
        FixtureCase{"polyline_linetype_bit.dxf", true, false, false,
                    "ARC L0 C6 G0 -2 -1.5 -3 2.5 36.86989765 143.1301024\n"
                    "LINE L0 C6 G0 -4 4 -3 -4 0 -3\n"
                    "ARC L0 C6 G0 -2 0.25 -3 4.25 61.92751306 118.0724869\n"
                    "LINE L0 C6 G0 0 0 -3 0 4 -3\n",
                    "elements: 4\n"},
        // A curve-fit polyline holds the fit's arcs as bulges, the vertices the fit added among
        // them, and its tangents are the fit's own: two arcs turning each way, none unsupported.
        FixtureCase{"polyline_curve_fit.dxf", true, false, false,
                    "ARC L0 C6 G0 2 1.5 0 2.5 216.8698976 323.1301024\n"
                    "ARC L0 C6 G0 6 -1.5 0 2.5 36.86989765 143.1301024\n",
                    "elements: 2\n"},
        // A spline-fit polyline is drawn through its fitted vertices; its frame's control points
        // are no part of the outline.
        FixtureCase{"polyline_spline_fit.dxf", true, false, false,
                    "LINE L0 C6 G-1 2.5 2 0 0 0 0\nLINE L0 C6 G-1 5 2.5 0 2.5 2 0\n"
                    "LINE L0 C6 G-1 7.5 2 0 5 2.5 0\nLINE L0 C6 G-1 10 0 0 7.5 2 0\n",
                    "elements: 4\nunsupported polylines: 1\n"},
        // A 3-D polyline is drawn whole, every side at its vertices' heights and the closing side
        // too: nothing of it is left out, so nothing is reported.
        FixtureCase{"polyline_3d_closed.dxf", true, false, false,
                    "LINE L0 C6 G-1 10 0 1 0 0 0\nLINE L0 C6 G-1 10 10 2 10 0 1\n"
                    "LINE L0 C6 G-1 0 0 0 10 10 2\n",
                    "elements: 3\n"},
        // A polyface mesh draws its faces' visible edges between its positions: the face records
        // are no positions, and the edge the two faces share is hidden.
        FixtureCase{"polyface_mesh.dxf", true, false, false,
                    "LINE L0 C6 G-1 20 0 1 10 0 1\nLINE L0 C6 G-1 20 10 2 20 0 1\n"
                    "LINE L0 C6 G-1 10 10 2 20 10 2\nLINE L0 C6 G-1 10 0 1 10 10 2\n",
                    "elements: 4\nunsupported polylines: 1\n"},
        // A polygon mesh of 2 by 3 vertices closed in N: two rows of three sides, three columns
        // of one.
        FixtureCase{"polygon_mesh.dxf", true, false, false,
                    "LINE L0 C6 G-1 1 0 0 0 0 0\nLINE L0 C6 G-1 1 1 0 1 0 0\n"
                    "LINE L0 C6 G-1 0 0 0 1 1 0\nLINE L0 C6 G-1 1 2 5 0 2 5\n"
                    "LINE L0 C6 G-1 1 3 5 1 2 5\nLINE L0 C6 G-1 0 2 5 1 3 5\n"
                    "LINE L0 C6 G-1 0 2 5 0 0 0\nLINE L0 C6 G-1 1 2 5 1 0 0\n"
                    "LINE L0 C6 G-1 1 3 5 1 1 0\n",
                    "elements: 9\nunsupported polylines: 1\n"},
        // A polyline whose SEQEND is missing ends at the next entity, closing side and all.
        FixtureCase{"polyline_without_seqend.dxf", true, false, false,
                    "LINE L0 C6 G0 10 0 0 0 0 0\nLINE L0 C6 G0 10 10 0 10 0 0\n"
                    "LINE L0 C6 G0 0 10 0 10 10 0\nARC L0 C6 G0 0 5 0 5 90 270\n"
                    "LINE L0 C6 G0 20 0 0 30 0 0\n",
                    "elements: 5\n"},
        FixtureCase{"lwpolyline_closed_bulge.dxf", true, false, false,
                    "LINE L0 C6 G0 4 0 0 0 0 0\nARC L0 C6 G0 4 2 0 2 270 450\n"
                    "LINE L0 C6 G0 0 4 0 4 4 0\nLINE L0 C6 G0 0 0 0 0 4 0\n",
                    "elements: 4\n"},
        FixtureCase{"text.dxf", true, false, false, "", "passed over TEXT: 1\n"},
        FixtureCase{"text.dxf", false, true, false, "TEXT L0 C6 G0 1 2 10 0 30 -30 \"45\u00B0\"\n",
                    "elements: 1\n"},
        // Texts are Windows-1252 bytes, as drawing files are; "%%d" is the degree sign, and a
        // "%%" code of no meaning takes the character after it.
        FixtureCase{
            "text_cp1252.dxf", false, true, false,
            "TEXT L0 C6 G0 1 2 10 0 0 0 \"Gr\u00F6\u00DFe \u00B10,1 \u00B0C \u00E9\"\n"
            "TEXT L0 C6 G0 1 5 10 0 0 0 \"45\u00B0\"\nTEXT L0 C6 G0 1 8 10 0 0 0 \"x \u20AC\"\n",
            "elements: 3\n"},
        // AC1021 and later files hold UTF-8; a text that is not UTF-8 is still read as the code
        // page.
        FixtureCase{"text_utf8.dxf", false, true, false,
                    "TEXT L0 C6 G0 1 2 10 0 0 0 \"Gr\u00F6\u00DFe \u00B10,1 \u00B0C \u00E9\"\n"
                    "TEXT L0 C6 G0 1 5 10 0 0 0 \"x\"\nTEXT L0 C6 G0 1 8 10 0 0 0 \"Ma\u00DF\"\n",
                    "elements: 3\n"},
        // Scripts write UTF-8 without saying so, or name it as the code page: a text that is
        // well-formed UTF-8 reads as UTF-8 where the page would be Windows-1252, whose texts
        // beyond ASCII almost never are; one that is not, or that is likelier Windows-1252 (a
        // diameter or times sign before a fraction), still reads as Windows-1252.
        FixtureCase{"text_utf8_undeclared.dxf", false, true, false,
                    "TEXT L0 C6 G0 1 2 10 2.5 0 0 \"Ma\u00DF \u00D810 \u4E2D\u6587\"\n"
                    "TEXT L0 C6 G0 1 5 10 2.5 0 0 \"Gr\u00F6\u00DFe \u00B10,1\"\n"
                    "TEXT L0 C6 G0 1 8 10 2.5 0 0 \"\u00D8\u00BD\" 2\u00D7\u00BD\"\n",
                    "elements: 3\n"},
        FixtureCase{"text_utf8_code_page.dxf", false, true, false,
                    "TEXT L0 C6 G0 1 2 10 2.5 0 0 \"\u00D810 \u00B10,1\"\n", "elements: 1\n"},
        // A file an editor saved with the UTF-8 mark: the mark is no group code, and the texts
        // are UTF-8 whatever version the file names.
        FixtureCase{"utf8_mark.dxf", false, true, false,
                    "LINE L0 C6 G0 0 0 0 10 5 0\nTEXT L0 C6 G0 1 2 10 2.5 0 0 \"Ma\u00DFe\"\n",
                    "elements: 2\n"},
        // A character the code page lacks comes as "\U+" and four hex digits, in either case;
        // an escape cut short or naming a surrogate half stays as written.
        FixtureCase{"text_unicode_escapes.dxf", false, true, false,
                    "TEXT L0 C6 G0 1 2 10 2.5 0 0 \"\u4E2D\u6587 \u00D8 \\U+D800 \\U+12\"\n"
                    "TEXT L0 C6 G0 1 5 10 2.5 0 0 \"C:\\Users\\U+00\"\n",
                    "elements: 2\n"},
        // A file of an earlier version names its code page: Cyrillic, Japanese.
        FixtureCase{"text_cp1251.dxf", false, true, false,
                    "TEXT L0 C6 G0 1 2 10 2.5 0 0 \"\u041F\u0440\u0438\u0432\u0435\u0442 "
                    "\u21165\"\n",
                    "elements: 1\n"},
        FixtureCase{"text_cp932.dxf", false, true, false,
                    "TEXT L0 C6 G0 1 2 10 2.5 0 0 \"\u65E5\u672C \uFF71\"\n", "elements: 1\n"},
        // The second byte of a double-byte character may be a caret: it starts no caret form.
        // A caret form's line break in a one-line text reads as a blank.
        FixtureCase{"text_cp932_caret_byte.dxf", false, true, false,
                    "TEXT L0 C6 G0 1 2 10 2.5 0 0 \"\u30E2\u30FC\u30BFM8 \uFF0FA\"\n"
                    "TEXT L0 C6 G0 1 5 10 2.5 0 0 \"x^2 Y\"\n",
                    "elements: 2\n"},
        // $DIMTXT 2 makes the height of a text without its own 3.
        FixtureCase{"dimtxt_text.dxf", false, true, false, "TEXT L0 C6 G0 1 2 3 0 0 0 \"AB\"\n",
                    "elements: 1\n"},
        FixtureCase{"spline_five.dxf", true, false, false,
                    "POINT L0 C6 G-1 0 0 0\nPOINT L0 C6 G-1 1 2 0\nPOINT L0 C6 G-1 3 3 0\n"
                    "POINT L0 C6 G-1 5 2 0\nPOINT L0 C6 G-1 6 0 0\n",
                    "elements: 5\nunsupported splines: 1\n"},
        FixtureCase{"spline_five.dxf", true, false, true,
                    "SPLINEPOINT L0 C6 G-1 0 0 0 5 1 25 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-1 1 2 0 5 2 25 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-1 3 3 0 5 3 25 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-1 5 2 0 5 4 25 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-1 6 0 0 5 5 25 \"BSPLIN\" S3\n",
                    "elements: 5\n"},
        // The closed bit makes a closed spline whatever other bits (planar, periodic) it carries.
        FixtureCase{"spline_closed_flags.dxf", true, false, true,
                    "SPLINEPOINT L0 C6 G-1 0 0 0 4 1 3 \"CLOSED\" S0\n"
                    "SPLINEPOINT L0 C6 G-1 4 0 0 4 2 3 \"CLOSED\" S0\n"
                    "SPLINEPOINT L0 C6 G-1 4 4 0 4 3 3 \"CLOSED\" S0\n"
                    "SPLINEPOINT L0 C6 G-1 0 4 0 4 4 3 \"CLOSED\" S0\n",
                    "elements: 4\n"},
        // Control points written without their Z are points all the same; a spline written by its
        // fit points alone keeps them as points and is reported.
        FixtureCase{"spline_points_2d.dxf", true, false, true,
                    "SPLINEPOINT L0 C6 G-1 0 0 0 4 1 20 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-1 1 2 0 4 2 20 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-1 3 2 0 4 3 20 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-1 4 0 0 4 4 20 \"BSPLIN\" S3\n"
                    "POINT L0 C6 G-2 10 0 0\nPOINT L0 C6 G-2 11 1 0\nPOINT L0 C6 G-2 12 0 0\n",
                    "elements: 7\nunsupported splines: 1\n"},
        // A spline's control points are numbered by the points the file holds, whether its count
        // (group 73) is missing or short of them.
        FixtureCase{"spline_counts.dxf", true, false, true,
                    "SPLINEPOINT L0 C6 G-1 0 0 0 4 1 20 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-1 1 2 0 4 2 20 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-1 3 2 0 4 3 20 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-1 4 0 0 4 4 20 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-2 0 10 0 4 1 20 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-2 1 12 0 4 2 20 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-2 3 12 0 4 3 20 \"BSPLIN\" S3\n"
                    "SPLINEPOINT L0 C6 G-2 4 10 0 4 4 20 \"BSPLIN\" S3\n",
                    "elements: 8\n"},
        FixtureCase{"spline_points_2d.dxf", true, false, false,
                    "POINT L0 C6 G-1 0 0 0\nPOINT L0 C6 G-1 1 2 0\nPOINT L0 C6 G-1 3 2 0\n"
                    "POINT L0 C6 G-1 4 0 0\nPOINT L0 C6 G-2 10 0 0\nPOINT L0 C6 G-2 11 1 0\n"
                    "POINT L0 C6 G-2 12 0 0\n",
                    "elements: 7\nunsupported splines: 2\n"},
        FixtureCase{"insert_rotated.dxf", true, false, false, "LINE L0 C6 G0 10 10 0 10 11 0\n",
                    "elements: 1\n"},
        // Without intelligent import the block is drawn where it is defined and the insert is
        // left out, which the report says.
        FixtureCase{"insert_rotated.dxf", false, false, false, "LINE L0 C6 G0 0 0 0 1 0 0\n",
                    "elements: 1\ninserts ignored: 1\n"},
        // Scale 2 and rotation 90 about the scaled base point (2, 2): the circle's radius is
        // scaled with it.
        FixtureCase{"insert_scaled_rotated.dxf", true, false, false,
                    "LINE L0 C6 G0 100 50 0 100 52 0\nARC L0 C6 G0 98 50 0 2 90 450\n",
                    "elements: 2\n"},
        FixtureCase{"solids.dxf", true, false, false, "POINT L0 C6 G0 1 1 0\n",
                    "elements: 1\nsolids: 3\n"},
        // Handles, owners and subclass markers of later versions pass unnoticed.
        FixtureCase{"r2000_line.dxf", true, false, false, "LINE L0 C5 G0 1 1 0 3 4 0\n",
                    "elements: 1\n"},
        // Extrusion (0,0,-1) mirrors an arc's X: its angles turn about 90 degrees. A line's end
        // points are world coordinates, whatever its extrusion.
        FixtureCase{"extrusion_mirror.dxf", true, false, false,
                    "ARC L0 C6 G0 -5 0 0 1 90 180\nLINE L0 C6 G0 1 2 0 3 4 0\n", "elements: 2\n"},
        FixtureCase{"line_types.dxf", true, false, false,
                    "ARC L0 C6 G0 0 0 0 1 0 90 A-9999\nLINE L0 C6 G0 0 0 0 1 0 0 A-9999\n"
                    "LINE L0 C6 G0 0 1 0 1 1 0 A-99999\nLINE L0 C6 G0 0 2 0 1 2 0 A-999999\n",
                    "elements: 4\n"},
        // Entities the importer does not convert are counted by kind; an MTEXT whose text is
        // "LINE" is not mistaken for a line.
        FixtureCase{"passed_over.dxf", true, false, false, "POINT L0 C6 G0 1 1 0\n",
                    "elements: 1\npassed over MTEXT: 1\npassed over XLINE: 2\n"},
        // A VIEWPORT shows the drawing on a sheet and adds nothing to it: it is not reported.
        FixtureCase{"viewport.dxf", true, false, false, "LINE L0 C6 G0 0 0 0 10 0 0\n",
                    "elements: 1\n"},
        // A block's entities on layer "0" take the layer of the INSERT that places them, by name
        // or by number; those on a layer of their own keep it.
        FixtureCase{"block_layer_zero.dxf", true, false, false,
                    "LINE L0 C6 G0 0 0 0 0 5 0\nLINE L1 C7 G0 10 0 0 11 0 0\n"
                    "LINE L2 C8 G0 10 0 0 10 1 0\nLINE L3 C9 G0 20 0 0 21 0 0\n"
                    "LINE L2 C8 G0 20 0 0 20 1 0\nLINE L0 C6 G0 0 0 0 5 0 0\n",
                    "elements: 6\n"},
        // Blocks whose names differ only in punctuation or in letters beyond ASCII ("Bolt-1" and
        // "Bolt.1", Cyrillic names of one length) are each placed as defined.
        FixtureCase{"block_names_alike.dxf", true, false, false,
                    "LINE L0 C6 G0 10 0 0 11 0 0\nLINE L0 C6 G0 20 0 0 20 1 0\n"
                    "LINE L0 C6 G0 30 0 0 32 0 0\nLINE L0 C6 G0 40 0 0 40 2 0\n",
                    "elements: 4\n"},
        // Block names are the same name in either case: INSERT "door" and "Door" place "DOOR".
        FixtureCase{"block_name_case.dxf", true, false, false,
                    "LINE L0 C6 G0 10 0 0 11 0 0\nLINE L0 C6 G0 20 0 0 21 0 0\n", "elements: 2\n"},
        FixtureCase{"undefined_block.dxf", true, false, false, "",
                    "inserts of undefined blocks: 1\n"},
        FixtureCase{"not_numbers.dxf", true, false, false,
                    "LINE L0 C6 G0 0 0 0 5 5 0\nLINE L0 C6 G0 1 1 0 5 7 0\n",
                    "elements: 2\nvalues not numbers: 1\n"},
        // A numeral beyond the store's limit (1e999 among them) leaves its element out, a polyline
        // vertex the two sides that meet it; words read as 0; an arc of radius 0 is not counted.
        FixtureCase{
            "numbers_out_of_range.dxf", true, false, false,
            "POINT L0 C6 G0 0 7 0\nPOINT L0 C6 G0 0 8 0\nLINE L0 C6 G0 900000000 0 0 1 1 0\n"
            "LINE L0 C6 G0 5 0 0 0 0 0\nLINE L0 C6 G0 0 9 0 0 5 0\n",
            "elements: 5\nvalues not numbers: 2\nbeyond limit: 3\n"},
        // The end of the file between entities ends the drawing: a file whose closing "ENDSEC"
        // and "EOF" are missing (the last record's "  0" is there), or only its "EOF".
        FixtureCase{"without_endsec_and_eof.dxf", true, false, false,
                    "LINE L0 C6 G0 0 0 0 10 0 0\nARC L0 C6 G0 5 5 0 2.5 30 120\n", "elements: 2\n"},
        FixtureCase{"without_eof.dxf", true, false, false,
                    "LINE L0 C6 G0 0 0 0 10 0 0\nARC L0 C6 G0 5 5 0 2.5 30 120\n", "elements: 2\n"},
        // Broken files add nothing and say where they broke: an end inside an entity is one.
        FixtureCase{"ends_inside_entity.dxf", true, false, false, "",
                    "error: End of File reached unexpectedly (line 36)\n"},
        FixtureCase{"all_not_numbers.dxf", true, false, false, "",
                    "error: 6 of 6 values are not numbers\nzero-length lines: 1\n"
                    "values not numbers: 6\n"},
        FixtureCase{"bad_group_code.dxf", true, false, false, "",
                    "error: Group code expected, found \"TWENTY\" (line 17)\n"},
        FixtureCase{"truncated.dxf", true, false, false, "",
                    "error: End of File reached unexpectedly (line 821)\n"},
        FixtureCase{"binary_marker.dxf", true, false, false, "",
                    "error: Only ASCII DXF files supported\n"},
        // A sheet in paper space (frame, title line, text, a title block's INSERT, a hatch and
        // a viewport) over a plate drawn in model space: the plate alone comes in, and the
        // report counts the sheet's elements left out. Without intelligent import the block
        // definitions are drawn where they stand, a "*Paper_Space" one as part of the sheet, and
        // the sheet's INSERT is no insert the option would bring in.
        FixtureCase{"paper_space_sheet.dxf", true, true, false,
                    "LINE L0 C6 G0 100 0 0 0 0 0\nLINE L0 C6 G0 100 50 0 100 0 0\n"
                    "LINE L0 C6 G0 0 50 0 100 50 0\nLINE L0 C6 G0 0 0 0 0 50 0\n"
                    "ARC L0 C6 G0 50 25 0 5 0 360\n",
                    "elements: 5\npaper-space elements left out: 7\npassed over HATCH: 1\n"},
        FixtureCase{"paper_space_sheet.dxf", false, false, false,
                    "LINE L0 C6 G0 0 20 0 180 20 0\nLINE L0 C6 G0 100 0 0 0 0 0\n"
                    "LINE L0 C6 G0 100 50 0 100 0 0\nLINE L0 C6 G0 0 50 0 100 50 0\n"
                    "LINE L0 C6 G0 0 0 0 0 50 0\nARC L0 C6 G0 50 25 0 5 0 360\n",
                    "elements: 6\npaper-space elements left out: 6\n"
                    "passed over HATCH: 1\n"},
        // Each line of an MTEXT's paragraph is a text without its formatting codes, its baseline
        // placed from the attachment point (top left, bottom left over three lines, middle centre
        // with the paragraph's width, top right turned by the X axis's direction before the
        // rotation), a block's turned with its insert; a paragraph of empty lines adds nothing.
        FixtureCase{"mtext.dxf", true, true, false,
                    "TEXT L0 C6 G0 100 45 10 5 0 0 \"ENGRAVE ME\"\n"
                    "TEXT L0 C6 G0 100 16.66666667 10 5 0 0 \"LINE ONE\"\n"
                    "TEXT L0 C6 G0 100 8.333333333 10 5 0 0 \"LINE TWO\"\n"
                    "TEXT L0 C6 G0 100 0 10 5 0 0 \"Three 1/2\"\n"
                    "TEXT L0 C6 G0 -30 97.5 10 5 0 0 \"ABCDEFGHIJ\"\n"
                    "TEXT L0 C6 G0 5 200 10 5 90 -90 \"UP\"\n"
                    "TEXT L0 C6 G0 55 190 10 5 90 -90 \"LEFT\"\n"
                    "TEXT L0 C6 G0 0 295 10 5 0 0 \"a\\b {c} \u00d810 \u00b0\"\n"
                    "TEXT L0 C6 G0 12 10 10 2 0 -90 \"TAG\"\n",
                    "elements: 9\n"},
        FixtureCase{"mtext.dxf", true, false, false, "", "passed over MTEXT: 8\n"},
        // A file drawn only on its sheet comes in whole, its hatch reported as before.
        FixtureCase{
            "paper_space_only.dxf", true, true, false,
            "LINE L0 C6 G0 287 10 0 10 10 0\nLINE L0 C6 G0 287 200 0 287 10 0\n"
            "LINE L0 C6 G0 10 200 0 287 200 0\nLINE L0 C6 G0 10 10 0 10 200 0\n"
            "LINE L0 C6 G0 107 10 0 107 50 0\nTEXT L0 C6 G0 110 15 10 5 0 0 \"BRACKET 1:1\"\n"
            "LINE L0 C6 G0 107 30 0 287 30 0\n",
            "elements: 7\npassed over HATCH: 1\n"},
        // Without intelligent import too, though its title block's definition is drawn where it
        // stands (first: the sheet's elements follow once the file is read).
        FixtureCase{"paper_space_only.dxf", false, false, false,
                    "LINE L0 C6 G0 0 20 0 180 20 0\nLINE L0 C6 G0 0 0 0 297 0 0\n"
                    "LINE L0 C6 G0 287 10 0 10 10 0\nLINE L0 C6 G0 287 200 0 287 10 0\n"
                    "LINE L0 C6 G0 10 200 0 287 200 0\nLINE L0 C6 G0 10 10 0 10 200 0\n"
                    "LINE L1 C7 G0 107 10 0 107 50 0\n",
                    "elements: 7\npassed over HATCH: 1\npassed over TEXT: 1\n"},
        // A part whose construction lines lie on a frozen layer, with a block placed there, and
        // whose dimension line lies on a layer switched off: the part alone comes in.
        FixtureCase{"hidden_layers.dxf", true, false, false,
                    "LINE L0 C6 G0 100 0 0 0 0 0\nLINE L0 C6 G0 100 50 0 100 0 0\n"
                    "LINE L0 C6 G0 0 50 0 100 50 0\nLINE L0 C6 G0 0 0 0 0 50 0\n"
                    "ARC L0 C6 G0 50 25 0 10 0 360\n",
                    "elements: 5\nhidden-layer elements left out: 4\n"
                    "hidden-layer passed over HATCH: 1\n"},
        // Without intelligent import the block's definition is drawn where it stands, on the
        // layer "0" it is drawn on.
        FixtureCase{"hidden_layers.dxf", false, false, false,
                    "LINE L0 C6 G0 -5 0 0 5 0 0\nLINE L0 C6 G0 100 0 0 0 0 0\n"
                    "LINE L0 C6 G0 100 50 0 100 0 0\nLINE L0 C6 G0 0 50 0 100 50 0\n"
                    "LINE L0 C6 G0 0 0 0 0 50 0\nARC L0 C6 G0 50 25 0 10 0 360\n",
                    "elements: 6\ninserts ignored: 1\nhidden-layer elements left out: 3\n"
                    "hidden-layer passed over HATCH: 1\n"}));

// The importer as the window drives it: a database with elements already in it, a shell that
// answers questions and can press Escape, message boxes recorded.
class DxfImportWindowTest : public ::testing::Test {
 protected:
  DxfImportWindowTest() : temp(MakeTempFolder("dxf")), side(temp) {
    side.ctx.shell = &shell;
    side.db.AddLine(0, 0, 0, 1, 1, 0);
  }
  ~DxfImportWindowTest() override { fs::remove_all(temp); }

  ImportReport Import(std::string path, DxfImportOptions options = {}) {
    options.Intelligent = true;
    DxfImporter importer(side.ctx);
    importer.Options = options;
    return importer.ReadDXF(path);
  }

  fs::path temp;
  DrawingSide side;
  AbortingShell shell;
};

TEST_F(DxfImportWindowTest, ElementsFollowTheDrawingAndTheReportIsShownUnderItsTitle) {
  const ImportReport report = Import(Fixture("solids.dxf"));
  EXPECT_EQ(side.db.Store.Count, 12);
  EXPECT_EQ(side.db.Store.TypeAt(12), ElementType::kPoint);
  EXPECT_EQ(side.db.Counters.Points, 1);
  EXPECT_EQ(side.db.Counters.Lines, 1);
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  EXPECT_EQ(side.messages.boxes[0],
            "DXF file MUST be exploded before import: 3 Unsupported Solid(s) found");
  ASSERT_FALSE(shell.status.empty());
  EXPECT_EQ(shell.status.back(), "Loaded File [" + Fixture("solids.dxf") + "]");
  EXPECT_EQ(shell.drawn.size(), 1u);
}

TEST_F(DxfImportWindowTest, ANameWithoutExtensionGetsDxfAndAMissingFileIsNamed) {
  WriteText(temp / "part.dxf", ReadText(kFixtures / "insert_rotated.dxf"));
  std::string path = (temp / "part").string();
  DxfImporter importer(side.ctx);
  importer.Options.Intelligent = true;
  const ImportReport found = importer.ReadDXF(path);
  EXPECT_EQ(path, (temp / "part.dxf").string());
  EXPECT_EQ(found.ElementsAdded, 1);

  std::string missing = (temp / "gone").string();
  const ImportReport none = importer.ReadDXF(missing);
  EXPECT_TRUE(none.Failed());
  EXPECT_EQ(shell.status.back(), "File [" + missing + "] not found");
  EXPECT_EQ(side.db.Store.Count, 12);
}

TEST_F(DxfImportWindowTest, ABrokenFileLeavesTheDrawingAsItWasAndNamesTheLine) {
  const ElementCounters before = side.db.Counters;
  const ImportReport report = Import(Fixture("truncated.dxf"));
  EXPECT_TRUE(report.Failed());
  EXPECT_EQ(report.ErrorLine, 821);
  EXPECT_EQ(side.db.Store.Count, 11);
  EXPECT_EQ(side.db.Counters, before);
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  EXPECT_NE(side.messages.boxes[0].find("(line 821)"), std::string::npos);
}

TEST_F(DxfImportWindowTest, ABinaryFileIsRefusedWithItsMessage) {
  Import(Fixture("binary_marker.dxf"));
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  EXPECT_EQ(side.messages.boxes[0], "DXF file is Binary: Only ASCII DXF files supported");
  EXPECT_EQ(side.db.Store.Count, 11);
}

TEST_F(DxfImportWindowTest, TheNestedBlockQuestionIsAskedOnceAndNoRefusesEveryNestedInsert) {
  shell.answer = false;
  const ImportReport report = Import(Fixture("nested_blocks.dxf"));
  EXPECT_EQ(shell.questions,
            std::vector<std::string>{"Nested Block: Allow complex block structure"});
  EXPECT_EQ(report.RefusedNestedInserts, 1);
  EXPECT_EQ(report.ElementsAdded, 2);
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  EXPECT_EQ(side.messages.boxes[0],
            "DXF file MUST be exploded before import: Block Structure too Complex");
}

// The nested insert is part of the outer block: every placing of the outer block places it too,
// moved with it.
TEST_F(DxfImportWindowTest, YesToTheNestedBlockQuestionPlacesTheNestedInsertWithEveryOuterOne) {
  shell.answer = true;
  const ImportReport report = Import(Fixture("nested_blocks.dxf"));
  EXPECT_EQ(shell.questions.size(), 1u);
  EXPECT_EQ(report.RefusedNestedInserts, 0);
  EXPECT_EQ(tools::DumpStore(side.db),
            "LINE L0 C6 G0 0 0 0 1 1 0\nLINE L0 C6 G0 105 0 0 106 0 0\nPOINT L0 C6 G0 100 0 0\n"
            "LINE L0 C6 G0 205 0 0 206 0 0\nPOINT L0 C6 G0 200 0 0\n");
}

TEST_F(DxfImportWindowTest, EscapeEndsTheImportWithWhatWasReadAndTheReport) {
  shell.abort_after_yields = 1;
  const ImportReport report = Import(Fixture("many_lines.dxf"));
  EXPECT_TRUE(report.Aborted);
  EXPECT_FALSE(report.Failed());
  // The first turn of the message loop comes after 37 names; Escape is seen right after it.
  EXPECT_GT(report.ElementsAdded, 0);
  EXPECT_LT(report.ElementsAdded, 100);
  EXPECT_EQ(side.db.Store.Count, 11 + report.ElementsAdded);
  for (const std::string& status : shell.status)
    EXPECT_EQ(status.find("Loaded File"), std::string::npos);
}

// A file many pieces long is read in one pass as it streams in: it gives what the same bytes give
// in memory, and the progress bar follows the reading up to the end of the file.
TEST_F(DxfImportWindowTest, ALargeFileIsReadAsAStreamWithItsProgress) {
  std::string text = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; text.size() < 40 * LineSource::kPieceSize; ++i) {
    text += "0\r\nLINE\r\n8\r\nPARTS\r\n10\r\n" + std::to_string(i) + "\r\n20\r\n0\r\n11\r\n" +
            std::to_string(i) + "\r\n21\r\n1.5\r\n";
  }
  text += "0\nENDSEC\n0\nEOF\n";
  WriteText(temp / "large.dxf", text);
  DxfImportOptions options;
  options.Intelligent = true;
  const std::string streamed =
      tools::ImportForDump((temp / "large.dxf").string(), options).Elements;

  side.db.InitialiseStore();
  DxfImporter importer(side.ctx);
  importer.Options = options;
  importer.ShowMessages = false;
  const ImportReport report = importer.ReadBytes(text, "large.dxf");
  EXPECT_GT(report.ElementsAdded, 30000);
  EXPECT_EQ(streamed, tools::DumpStore(side.db));

  shell.progress.clear();
  side.db.InitialiseStore();
  std::string path = (temp / "large.dxf").string();
  EXPECT_EQ(importer.ReadDXF(path).ElementsAdded, report.ElementsAdded);
  ASSERT_GT(shell.progress.size(), 100u);
  EXPECT_TRUE(std::is_sorted(shell.progress.begin(), shell.progress.end()));
  EXPECT_EQ(shell.progress_maximum, static_cast<std::int32_t>(text.size() >> 4) + 1);
  EXPECT_GT(shell.progress.back(), shell.progress_maximum * 99 / 100);
}

// Bytes of a broken file and the controls of a file's name are written out in the messages,
// never shown raw.
TEST_F(DxfImportWindowTest, MessagesShowNoControlBytes) {
  const fs::path named = temp / "bad\x01name.dxf";
  WriteText(named, std::string(300, '\0') + "\n1\n");
  std::string path = named.string();
  const ImportReport report = Import(path);
  ASSERT_TRUE(report.Failed());
  ASSERT_EQ(side.messages.boxes.size(), 1u);
  const std::string& box = side.messages.boxes[0];
  EXPECT_NE(box.find("found \"\\x00\\x00"), std::string::npos) << box;
  EXPECT_NE(box.find("bad\\x01name.dxf]"), std::string::npos) << box;
  std::vector<std::string> shown = shell.status;
  shown.push_back(box);
  for (const std::string& text : shown) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      // Lines of a box are parted by CR LF; nothing else below a blank.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
        continue;
      }
      EXPECT_FALSE(c < 0x20 || c == 0x7F) << "byte " << int(c) << " at " << i << " of " << text;
    }
  }
}

// A file without line ends is no DXF text: it is refused as soon as a line grows past any
// line a DXF file holds, without reading the rest of it.
TEST_F(DxfImportWindowTest, AFileWithoutLineEndsIsRefusedEarly) {
  WriteText(temp / "one_line.dxf", std::string(3 * LineSource::kLongestLine, 'x'));
  const ImportReport report = Import((temp / "one_line.dxf").string());
  EXPECT_EQ(report.Error, "Line 1 is longer than 1048576 characters: not a DXF text file");
  EXPECT_EQ(side.db.Store.Count, 11);
}

TEST_F(DxfImportWindowTest, AFullStoreStoresNothingMoreAndSaysSo) {
  // Fill the store up to a few places below its largest size.
  CurrentElement point;
  point.Type = ElementType::kPoint;
  while (side.db.Store.Count < ElementStore::kMaximumIndex - 3) {
    side.db.Current = point;
    side.db.Current.D[1] = side.db.Store.Count;
    ASSERT_TRUE(side.db.NextElementIndex());
    ASSERT_TRUE(side.db.SaveElem(side.db.Store.Count));
  }
  const ElementRecord last = side.db.Store[side.db.Store.Count];
  const ImportReport report = Import(Fixture("many_lines.dxf"));
  EXPECT_TRUE(report.StoreFull);
  EXPECT_EQ(report.ElementsAdded, 3);
  EXPECT_EQ(side.db.Store.Count, ElementStore::kMaximumIndex);
  // The elements stored before the store filled up are untouched: nothing was written over them.
  EXPECT_EQ(side.db.Store[ElementStore::kMaximumIndex - 3].D, last.D);
  EXPECT_EQ(side.db.Store[ElementStore::kMaximumIndex].D[1], 2);
  bool told = false;
  for (const std::string& box : side.messages.boxes) {
    told |= box.find("The element store is full") != std::string::npos;
  }
  EXPECT_TRUE(told);
}

// Blocks placing each other 2 x 2, `levels` deep above a block of one line: a small file whose
// placings are without number.
std::string DeeplyNestedArrays(int levels) {
  auto pair = [](int code, const std::string& value) {
    return std::to_string(code) + "\n" + value + "\n";
  };
  auto block = [&](int level) { return "L" + std::to_string(level); };
  std::string out = pair(0, "SECTION") + pair(2, "BLOCKS") + pair(0, "BLOCK") + pair(2, block(0)) +
                    pair(0, "LINE") + pair(10, "0") + pair(20, "0") + pair(11, "1") +
                    pair(21, "0.5") + pair(0, "ENDBLK");
  auto array_insert = [&](int level) {
    return pair(0, "INSERT") + pair(2, block(level)) + pair(70, "2") + pair(71, "2") +
           pair(44, "3") + pair(45, "2");
  };
  for (int level = 1; level <= levels; ++level) {
    out += pair(0, "BLOCK") + pair(2, block(level)) + array_insert(level - 1) + pair(0, "ENDBLK");
  }
  return out + pair(0, "ENDSEC") + pair(0, "SECTION") + pair(2, "ENTITIES") + array_insert(levels) +
         pair(0, "ENDSEC") + pair(0, "EOF");
}

// Placings nested deep enough to exceed the store end the import with the store's and the
// importer's messages; nested deeper than blocks may go, the placings end too, with the count of
// refused inserts and of those skipped.
TEST_F(DxfImportWindowTest, ArraysNestedDeepEndWithTheirMessages) {
  shell.answer = true;
  WriteText(temp / "deep.dxf", DeeplyNestedArrays(20));
  const ImportReport report = Import((temp / "deep.dxf").string());
  EXPECT_TRUE(report.StoreFull);
  EXPECT_EQ(side.db.Store.Count, ElementStore::kMaximumIndex);
  EXPECT_EQ(side.messages.boxes,
            (std::vector<std::string>{"Create Error: Maximum Geometry Items Exceeded",
                                      "DXF file MUST be exploded before import: The element store "
                                      "is full: the rest of the file was not added"}));

  side.db.ClearForNewDrawing(true);
  side.messages.boxes.clear();
  WriteText(temp / "deeper.dxf", DeeplyNestedArrays(40));
  const ImportReport deeper = Import((temp / "deeper.dxf").string());
  EXPECT_EQ(tools::DumpReport(deeper),
            "refused nested inserts: 49152\ninserts of barren blocks skipped: 73\n");
  EXPECT_EQ(side.db.Store.Count, ElementStore::kFirstDrawingIndex - 1);
  EXPECT_EQ(side.messages.boxes,
            (std::vector<std::string>{
                "DXF file MUST be exploded before import: Block Structure too Complex\r\n73 "
                "insert(s) of blocks that add little or nothing to the drawing skipped"}));
}

TEST_F(DxfImportWindowTest, ABulgeArcThatCannotBeBuiltShowsItsConstructionErrorAndReadingGoesOn) {
  const ImportReport report = Import(Fixture("bulges_far_and_flat.dxf"));
  EXPECT_EQ(report.ElementsAdded, 4);
  EXPECT_EQ(
      side.messages.boxes,
      (std::vector<std::string>{
          "Geometry Error: Radius Greater than Maximum Rad",
          "DXF file MUST be exploded before import: 1 polyline arc(s) could not be built and were "
          "drawn straight"}));
}

// A file of many arcs too flat to build shows the construction error once, not a box for each,
// and the report counts them all.
TEST_F(DxfImportWindowTest, ManyBulgeArcsThatCannotBeBuiltShowTheirErrorOnce) {
  std::string text = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n";
  for (int i = 0; i <= 40; ++i) {
    text += "0\nVERTEX\n8\n0\n10\n" + std::to_string(100 * i) + "\n20\n0\n42\n0.0001\n";
  }
  text += "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
  WriteText(temp / "flat.dxf", text);
  const ImportReport report = Import((temp / "flat.dxf").string());
  EXPECT_EQ(report.BulgeArcsNotBuilt, 40);
  // Each side is there as its chord: the outline runs unbroken from 0 to 4000 along X.
  EXPECT_EQ(report.ElementsAdded, 40);
  double length = 0;
  for (int i = side.db.Store.Count - report.ElementsAdded + 1; i <= side.db.Store.Count; ++i) {
    ASSERT_EQ(side.db.Store.TypeAt(i), ElementType::kLine) << i;
    const auto& d = side.db.Store[i].D;
    length += std::hypot(d[4] - d[1], d[5] - d[2]);
  }
  EXPECT_DOUBLE_EQ(length, 4000);
  EXPECT_EQ(
      side.messages.boxes,
      (std::vector<std::string>{
          "Geometry Error: Radius Greater than Maximum Rad",
          "DXF file MUST be exploded before import: 40 polyline arc(s) could not be built and "
          "were drawn straight"}));
}

TEST_F(DxfImportWindowTest, NewLayerNamesGoToTheLayerTable) {
  Import(Fixture("layer_names.dxf"));
  EXPECT_EQ(side.db.Layers.LayerName(0), "WALLS");
  EXPECT_EQ(side.db.Layers.LayerName(2), "WINDOWS");
  EXPECT_EQ(side.db.Layers.LayerName(9), "A11");
  EXPECT_TRUE(side.db.Layers.IsUsed(9));
}

TEST_F(DxfImportWindowTest, LayerNamesAreReadInTheFilesCodePage) {
  DxfImportOptions texts;
  texts.Texts = true;
  Import(Fixture("text_cp1252.dxf"), texts);
  EXPECT_EQ(side.db.Layers.LayerName(0), "Ma\u00DFe");
  side.db.Layers = LayerTable{};
  Import(Fixture("text_utf8.dxf"), texts);
  EXPECT_EQ(side.db.Layers.LayerName(0), "Ma\u00DFe");
  side.db.Layers = LayerTable{};
  Import(Fixture("text_cp1251.dxf"), texts);
  EXPECT_EQ(side.db.Layers.LayerName(0), "\u0421\u043B\u043E\u0439");
  side.db.Layers = LayerTable{};
  Import(Fixture("text_utf8_code_page.dxf"), texts);
  EXPECT_EQ(side.db.Layers.LayerName(0), "Ma\u00DF");
}

std::string Pair(int code, const std::string& value) {
  return std::to_string(code) + "\n" + value + "\n";
}

// A file whose BLOCKS section defines "B" as the given entities, placed by the given inserts.
std::string BlockFile(const std::string& entities, const std::string& inserts) {
  return Pair(0, "SECTION") + Pair(2, "BLOCKS") + Pair(0, "BLOCK") + Pair(8, "0") + Pair(2, "B") +
         Pair(70, "0") + Pair(10, "0") + Pair(20, "0") + Pair(30, "0") + entities +
         Pair(0, "ENDBLK") + Pair(0, "ENDSEC") + Pair(0, "SECTION") + Pair(2, "ENTITIES") +
         inserts + Pair(0, "ENDSEC") + Pair(0, "EOF");
}

ImportReport ImportBytes(DrawingSide& side, const std::string& bytes) {
  DxfImporter importer(side.ctx);
  importer.Options.Intelligent = true;
  importer.ShowMessages = false;
  return importer.ReadBytes(bytes, "blocks.dxf");
}

// A block is read once and placed by every INSERT with that insert's point, layer and colour,
// however large its definition: here a line and a hatch of about a megabyte, placed 300 times.
TEST(DxfImportBlocks, ALargeBlockIsPlacedByEveryInsert) {
  const fs::path temp = MakeTempFolder("dxf_blocks");
  {
    DrawingSide side(temp);
    std::string hatch = Pair(0, "HATCH") + Pair(8, "0");
    while (hatch.size() < (1u << 20)) hatch += Pair(10, "12.5") + Pair(20, "-7.25");
    std::string inserts;
    for (int i = 0; i < 300; ++i) {
      inserts += Pair(0, "INSERT") + Pair(8, i % 2 == 0 ? "EVEN" : "ODD") +
                 Pair(62, std::to_string(1 + i % 5)) + Pair(2, "B") +
                 Pair(10, std::to_string(10 * i)) + Pair(20, "0") + Pair(30, "0");
    }
    // The line has no layer or colour of its own: it takes those of each insert.
    const std::string line = Pair(0, "LINE") + Pair(10, "0") + Pair(20, "0") + Pair(30, "0") +
                             Pair(11, "1") + Pair(21, "2") + Pair(31, "0");
    const ImportReport report = ImportBytes(side, BlockFile(line + hatch, inserts));
    EXPECT_FALSE(report.Failed()) << report.Error;
    EXPECT_EQ(report.ElementsAdded, 300);
    EXPECT_EQ(report.PassedOver.at("HATCH"), 1);
    ASSERT_EQ(side.db.Store.Count, 10 + 300);
    for (int i = 0; i < 300; ++i) {
      const int index = 11 + i;
      const ElementRecord& r = side.db.Store[index];
      EXPECT_EQ(side.db.Store.TypeAt(index), ElementType::kLine);
      EXPECT_EQ(r.D[1], 10.0 * i);
      EXPECT_EQ(r.D[4], 10.0 * i + 1);
      EXPECT_EQ(r.D[5], 2.0);
      EXPECT_EQ(side.db.Store.LayerAt(index), i % 2);
      EXPECT_EQ(r.Colour, 1 + i % 5);
    }
  }
  fs::remove_all(temp);
}

// Placings that store nothing (a block of lines of no length) cost work without end: past a
// generous allowance such a block is no longer read, and the report says how often.
TEST(DxfImportBlocks, ABlockThatAddsNothingIsNotReadWithoutEnd) {
  const fs::path temp = MakeTempFolder("dxf_barren");
  {
    DrawingSide side(temp);
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += Pair(0, "LINE") + Pair(10, "3") + Pair(11, "3");
    std::string inserts;
    for (int i = 0; i < 600; ++i) inserts += Pair(0, "INSERT") + Pair(2, "B");
    inserts += Pair(0, "POINT") + Pair(10, "4") + Pair(20, "5");
    const ImportReport report = ImportBytes(side, BlockFile(lines, inserts));
    EXPECT_FALSE(report.Failed()) << report.Error;
    EXPECT_EQ(report.ElementsAdded, 1);
    EXPECT_GT(report.BarrenInsertsSkipped, 0);
    EXPECT_LT(report.BarrenInsertsSkipped, 600);
    EXPECT_EQ(report.ZeroLengthLines, 2000 * (600 - report.BarrenInsertsSkipped));
  }
  fs::remove_all(temp);
}

// A block whose entities mostly store nothing (references and lines of no length around one line)
// costs the work of all of them for each line it adds: past the allowance of such work, its
// placings are skipped too, long before the store is full.
TEST(DxfImportBlocks, ABlockThatAddsLittleIsNotReadWithoutEnd) {
  const fs::path temp = MakeTempFolder("dxf_little");
  {
    DrawingSide side(temp);
    std::string entities = Pair(0, "LINE") + Pair(11, "1") + Pair(21, "1");
    for (int i = 0; i < 4; ++i) entities += Pair(0, "LINE") + Pair(10, "3") + Pair(11, "3");
    for (int i = 0; i < 36; ++i) entities += Pair(0, "POINT") + Pair(2, "REF");
    const std::string insert = Pair(0, "INSERT") + Pair(2, "B") + Pair(70, "300") +
                               Pair(71, "300") + Pair(44, "2") + Pair(45, "2");
    const ImportReport report = ImportBytes(side, BlockFile(entities, insert));
    // Each placing adds a line and 40 entities that stored nothing; 26,201 of them pass the
    // allowance of 16 times the store's size.
    EXPECT_EQ(tools::DumpReport(report),
              "elements: 26201\nzero-length lines: 104804\n"
              "inserts of barren blocks skipped: 63799\n");
  }
  fs::remove_all(temp);
}

// One entity from "code=value" pairs parted by blanks.
std::string Entity(const std::string& name, const std::string& pairs) {
  std::string out = Pair(0, name);
  std::size_t at = 0;
  while (at < pairs.size()) {
    std::size_t end = pairs.find(' ', at);
    if (end == std::string::npos) end = pairs.size();
    const std::string item = pairs.substr(at, end - at);
    const std::size_t equals = item.find('=');
    out += Pair(std::stoi(item.substr(0, equals)), item.substr(equals + 1));
    at = end + 1;
  }
  return out;
}

std::string Block(const std::string& name, const std::string& entities) {
  return Entity("BLOCK", "8=0 2=" + name + " 70=0 10=0 20=0 30=0") + entities + Pair(0, "ENDBLK");
}

// A file of the given BLOCKS and ENTITIES sections.
std::string BlocksAndEntities(const std::string& blocks, const std::string& entities) {
  return Pair(0, "SECTION") + Pair(2, "BLOCKS") + blocks + Pair(0, "ENDSEC") + Pair(0, "SECTION") +
         Pair(2, "ENTITIES") + entities + Pair(0, "ENDSEC") + Pair(0, "EOF");
}

// The elements and report of a file read into the emptied drawing with the options, its blocks
// replayed from the pairs kept or (the reference) read again from their text at every placing.
std::string ImportedWith(DrawingSide& side, const std::string& file,
                         const DxfImportOptions& options, bool read_block_text) {
  side.db.ClearForNewDrawing(true);
  side.db.Layers = LayerTable{};
  DxfImporter importer(side.ctx);
  importer.Options = options;
  importer.ShowMessages = false;
  importer.ReadBlockText = read_block_text;
  const ImportReport report = importer.ReadBytes(file, "replay.dxf");
  return tools::DumpStore(side.db) + "# report\n" + tools::DumpReport(report);
}

// Every placing replays the pairs its block kept when it was defined; reading them again from the
// block's text for each placing (the reference) gives the same elements in the same order and the
// same report, counts of values that are not numbers and of values beyond the limit included.
TEST(DxfImportBlocks, ReplayedBlocksMatchBlocksReadAgainFromTheirText) {
  const std::string line = Entity("LINE", "8=0 10=0 20=0 30=0 11=1 21=2 31=0");
  const std::string arc = Entity("ARC", "8=PARTS 62=3 10=3 20=0 30=0 40=1 50=10 51=100");
  const std::string circle = Entity("CIRCLE", "6=DASHED 10=-2 20=1 30=0 40=0.5");
  const std::string polyline =
      Entity("POLYLINE", "66=1 10=0 20=0 30=2 70=1") + Entity("VERTEX", "10=0 20=0 42=0.5") +
      Entity("VERTEX", "10=4 20=0") + Entity("VERTEX", "10=4 20=3 42=-1") + Entity("SEQEND", "8=0");
  const std::string lwpolyline =
      Entity("LWPOLYLINE", "8=OUTLINE 90=3 70=1 38=1 10=0 20=0 42=1 10=2 20=0 10=2 20=2");
  const std::string text = Entity("TEXT", "8=NOTES 10=1 20=1 40=2.5 1=Ma%%ce 50=15");
  const std::string spline = Entity("SPLINE",
                                    "70=0 71=3 73=4 10=0 20=0 30=0 10=1 20=2 30=0 "
                                    "10=3 20=3 30=0 10=5 20=0 30=0");
  const std::string mtext = Entity("MTEXT", "8=NOTES 10=2 20=3 40=2 71=5 42=6 50=30 3=AB 1=C\\PDE");
  const std::string mixed = line + arc + circle + polyline + lwpolyline + text + mtext + spline;
  const std::string zero_lines = Entity("LINE", "10=3 11=3") + Entity("LINE", "10=3 11=3");
  const std::string open_block =
      Pair(0, "SECTION") + Pair(2, "BLOCKS") + Entity("BLOCK", "2=B") + line + arc;
  const std::string placed =
      BlocksAndEntities(Block("B", line + arc), Entity("INSERT", "2=B 70=2 44=3") + circle);
  const std::string cases[] = {
      // Nested, turned and scaled: the inner block inside the outer one, both with their own
      // entities.
      BlocksAndEntities(Block("OUTER", Entity("INSERT", "2=INNER 10=5 20=0 30=0 50=30") + arc) +
                            Block("INNER", mixed),
                        Entity("INSERT", "8=2 2=OUTER 10=100 20=0 30=0 41=2 42=2 43=2 50=90") +
                            Entity("INSERT", "62=5 2=INNER 10=-7 20=3 41=0.5 42=0.5")),
      // Mirrored by a scale and by the insert's plane; a block whose entities lie in the plane
      // seen from below.
      BlocksAndEntities(Block("B", mixed) +
                            Block("OCS", Entity("ARC", "10=3 20=0 40=1 50=0 51=90 230=-1") +
                                             Entity("LWPOLYLINE",
                                                    "90=2 10=0 20=0 42=1 10=2 "
                                                    "20=0 210=0 220=0 230=-1") +
                                             Entity("POLYLINE", "10=0 20=0 30=1 230=-1") +
                                             Entity("VERTEX", "10=1 20=1") +
                                             Entity("VERTEX", "10=2 20=0") + Entity("SEQEND", "")),
                        Entity("INSERT", "2=B 10=10 41=-1") + Entity("INSERT", "2=B 42=-1 50=45") +
                            Entity("INSERT", "2=OCS 10=10 20=0 30=0 210=0 220=0 230=-1") +
                            Entity("INSERT", "2=OCS 10=1 41=-1 230=-1")),
      // Arrays of arrays, turned, with lines of no length among the block's entities.
      BlocksAndEntities(Block("LEAF", line + zero_lines + arc) +
                            Block("ROW", Entity("INSERT", "2=LEAF 70=4 71=3 44=2 45=3 50=15")),
                        Entity("INSERT", "2=ROW 70=3 71=2 44=40 45=40 41=2 42=2") +
                            Entity("INSERT", "2=LEAF 70=2 71=2 44=-5 45=5 230=-1")),
      // Attributes after an insert and attribute definitions inside its block are passed over.
      BlocksAndEntities(Block("TAG", Entity("ATTDEF", "10=0 20=0 40=1 1=X 2=TAG 3=Tag") + line),
                        Entity("INSERT", "66=1 2=TAG 10=3 20=4") +
                            Entity("ATTRIB", "10=3 20=4 40=1 1=A1 2=TAG") +
                            Entity("SEQEND", "8=0") + Entity("INSERT", "2=TAG 10=9 20=9")),
      // A block that places itself, a nested insert of a missing block, and a missing block.
      BlocksAndEntities(Block("SELF", line + Entity("INSERT", "2=SELF 10=5")) +
                            Block("HOLE", arc + Entity("INSERT", "2=NOWHERE")),
                        Entity("INSERT", "2=SELF 10=1") + Entity("INSERT", "2=HOLE 70=2 44=10") +
                            Entity("INSERT", "2=NOWHERE")),
      // Values that are not numbers and values beyond the limit, counted at every placing.
      BlocksAndEntities(Block("BAD", Entity("LINE", "10=x 20=0 11=1 21=1e999") +
                                         Entity("POINT", "10=2 20=two 62=red") + circle),
                        Entity("INSERT", "2=BAD 70=3 44=1") + Entity("INSERT", "2=BAD 10=1e300")),
      // A block that adds nothing, placed by an array.
      BlocksAndEntities(Block("E", zero_lines), Entity("INSERT", "2=E 70=30 71=20") + line),
      // Files cut short: between the entities of a block, inside one, and inside an entity after
      // an insert was placed.
      open_block,
      open_block.substr(0, open_block.size() - 7),
      placed.substr(0, placed.size() - 30),
      // Text heights from the header and from texts placed before.
      Pair(0, "SECTION") + Pair(2, "HEADER") + Pair(9, "$DIMTXT") + Pair(40, "4") +
          Pair(0, "ENDSEC") +
          BlocksAndEntities(
              Block("T", Entity("TEXT", "10=0 20=0 1=A") + text + Entity("TEXT", "10=0 20=5 1=B")),
              Entity("INSERT", "2=T 70=2 44=20") + Entity("TEXT", "10=0 20=0 1=C")),
  };
  const fs::path temp = MakeTempFolder("dxf_replay");
  DrawingSide side(temp);
  side.shell.answer = true;
  // Without chain slots, which each import would take anew, both readings number groups alike.
  side.ctx.chains = nullptr;
  DxfImportOptions plain;
  plain.Intelligent = true;
  DxfImportOptions everything = plain;
  everything.Texts = true;
  everything.CreateSplines = true;
  DxfImportOptions flat = plain;
  flat.Flat = true;
  flat.IgnoreSplines = true;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (const DxfImportOptions& options : {plain, everything, flat}) {
      const std::string replayed = ImportedWith(side, cases[i], options, false);
      EXPECT_EQ(replayed, ImportedWith(side, cases[i], options, true))
          << "case " << i << (options.Texts ? " with texts" : "") << (options.Flat ? " flat" : "");
      EXPECT_NE(replayed.find("# report"), std::string::npos);
    }
  }
  // The fixture files too, but for the nested arrays that fill the store, which the benchmark
  // reads.
  for (const fs::directory_entry& entry : fs::directory_iterator(kFixtures)) {
    if (entry.path().filename() == "nested_arrays.dxf") continue;
    const std::string file = ReadText(entry.path());
    for (const DxfImportOptions& options : {plain, everything}) {
      EXPECT_EQ(ImportedWith(side, file, options, false), ImportedWith(side, file, options, true))
          << entry.path().filename();
    }
  }
  fs::remove_all(temp);
}

struct PlacementCase {
  const char* what;
  std::string blocks;
  std::string entities;
  const char* elements;
  const char* report;
};

// Every entity lands where the drawing that holds it shows it: its own plane (extrusion), the
// INSERTs that place its block, mirrored, turned and nested, each taken in the right order.
TEST(DxfImportPlacement, EntitiesLandWhereTheirPlaneAndInsertsPutThem) {
  const std::string arc = Entity("ARC", "10=3 20=0 30=0 40=1 50=0 51=90");
  const std::string line = Entity("LINE", "10=0 20=0 30=0 11=1 21=0 31=0");
  const std::string mirrored_arc = Entity("ARC", "10=3 20=0 30=0 40=1 50=0 51=90 230=-1");
  const PlacementCase cases[] = {
      {"X scale -1 mirrors the arc about the insert's Y axis", Block("B", arc),
       Entity("INSERT", "2=B 10=10 20=0 30=0 41=-1"), "ARC L0 C6 G0 7 0 0 1 90 180\n",
       "elements: 1\n"},
      {"Y scale -1 mirrors it about the X axis", Block("B", arc),
       Entity("INSERT", "2=B 10=10 20=0 30=0 42=-1"), "ARC L0 C6 G0 13 0 0 1 270 360\n",
       "elements: 1\n"},
      {"both scales -1 turn it half round", Block("B", arc),
       Entity("INSERT", "2=B 10=10 20=0 30=0 41=-1 42=-1"), "ARC L0 C6 G0 7 0 0 1 180 270\n",
       "elements: 1\n"},
      {"an insert with extrusion (0,0,-1) mirrors its point and its block", Block("B", line + arc),
       Entity("INSERT", "2=B 10=10 20=0 30=0 210=0 220=0 230=-1"),
       "LINE L0 C6 G0 -10 0 0 -11 0 0\nARC L0 C6 G0 -13 0 0 1 90 180\n", "elements: 2\n"},
      {"an arc mirrored by its extrusion inside a block moves with the insert",
       Block("B", mirrored_arc), Entity("INSERT", "2=B 10=10 20=0 30=0"),
       "ARC L0 C6 G0 7 0 0 1 90 180\n", "elements: 1\n"},
      {"a line's extrusion leaves its world end points as they are", "",
       Entity("LINE", "10=1 20=2 30=0 11=3 21=4 31=0 210=0 220=0 230=-1"),
       "LINE L0 C6 G0 1 2 0 3 4 0\n", "elements: 1\n"},
      {"a mirrored polyline's bulge stays below its chord", "",
       Entity("LWPOLYLINE", "90=2 70=0 10=0 20=0 42=1 10=2 20=0 210=0 220=0 230=-1"),
       "ARC L0 C6 G0 -1 0 0 1 180 360\n", "elements: 1\n"},
      {"a nested insert turns with the outer one, wherever it is defined",
       Block("OUTER", Entity("INSERT", "2=INNER 10=5 20=0 30=0 50=90")) + Block("INNER", line),
       Entity("INSERT", "2=OUTER 10=100 20=0 30=0 50=90"), "LINE L0 C6 G0 100 5 0 99 5 0\n",
       "elements: 1\n"},
      {"a block that places itself is drawn once and the insert refused",
       Block("B", line + Entity("INSERT", "2=B 10=5 20=0 30=0")),
       Entity("INSERT", "2=B 10=10 20=0 30=0"), "LINE L0 C6 G0 10 0 0 11 0 0\n",
       "elements: 1\nrefused nested inserts: 1\n"},
      {"an array insert places the block on its grid, spaced in the turned frame and not scaled",
       Block("B", line),
       Entity("INSERT", "2=B 10=10 20=0 30=0 41=2 42=2 50=90 70=2 71=2 44=5 45=3"),
       "LINE L0 C6 G0 10 0 0 10 2 0\nLINE L0 C6 G0 10 5 0 10 7 0\nLINE L0 C6 G0 7 0 0 7 2 0\n"
       "LINE L0 C6 G0 7 5 0 7 7 0\n",
       "elements: 4\n"},
      {"an array of an empty block a billion strong ends", Block("E", ""),
       Entity("INSERT", "2=E 70=30000 71=30000"), "",
       "inserts of barren blocks skipped: 899475983\n"},
      {"a 2-D polyline lies at its header's elevation, whatever Z its vertices carry", "",
       Entity("POLYLINE", "66=1 10=0 20=0 30=3 70=0") + Entity("VERTEX", "10=0 20=0 30=0") +
           Entity("VERTEX", "10=10 20=0 30=7") + Entity("SEQEND", "8=0"),
       "LINE L0 C6 G0 10 0 3 0 0 3\n", "elements: 1\n"},
      {"a uniform scale scales the radius and moves the centre", Block("B", arc),
       Entity("INSERT", "2=B 10=10 20=0 30=0 41=2 42=2 43=2"), "ARC L0 C6 G0 16 0 0 2 0 90\n",
       "elements: 1\n"},
  };
  const fs::path temp = MakeTempFolder("dxf_placement");
  for (const PlacementCase& c : cases) {
    DrawingSide side(temp);
    testing::RecordingFileShell shell;
    shell.answer = true;
    side.ctx.shell = &shell;
    const std::string file = BlocksAndEntities(c.blocks, c.entities);
    const ImportReport report = ImportBytes(side, file);
    EXPECT_EQ(tools::DumpStore(side.db), c.elements) << c.what;
    EXPECT_EQ(tools::DumpReport(report), c.report) << c.what;
  }
  fs::remove_all(temp);
}

struct EllipseCase {
  const char* what;
  std::string blocks;
  std::string entities;
  // Where the arc goes: the ellipse centre + u cos t + v sin t for t from 0 to sweep (radians).
  double cx, cy, ux, uy, vx, vy, sweep;
};

// An INSERT with unequal scales makes an ellipse of a block's arc or circle. What is stored
// follows that ellipse from the true start point to the true end point in arcs that meet end to
// end, turning the way the map turns them, so that the block's other elements still meet it.
TEST(DxfImportPlacement, AnArcScaledUnequallyFollowsItsEllipseFromEndToEnd) {
  const double kPi = std::acos(-1.0);
  const double c30 = std::sqrt(3.0) / 2, s30 = 0.5;
  const EllipseCase cases[] = {
      {"a circle scaled (2, 3) and turned 90 degrees about the block's base point (1, 1)",
       Entity("BLOCK", "8=0 2=B 70=0 10=1 20=1 30=0") + Entity("CIRCLE", "10=1 20=2 30=0 40=1") +
           Pair(0, "ENDBLK"),
       Entity("INSERT", "2=B 10=100 20=50 30=0 41=2 42=3 50=90"), 97, 50, 0, 2, -3, 0, 2 * kPi},
      {"a quarter arc scaled (2, 1)", Block("B", Entity("ARC", "10=0 20=0 30=0 40=1 50=0 51=90")),
       Entity("INSERT", "2=B 10=10 20=0 30=0 41=2 42=1"), 10, 0, 2, 0, 0, 1, kPi / 2},
      {"a half arc scaled (-2, 1) and turned 30 degrees: mirrored",
       Block("B", Entity("ARC", "10=0 20=0 30=0 40=5 50=90 51=270")),
       Entity("INSERT", "2=B 10=0 20=0 30=0 41=-2 42=1 50=30"), 0, 0, -5 * s30, 5 * c30, 10 * c30,
       10 * s30, kPi},
  };
  const fs::path temp = MakeTempFolder("dxf_ellipse");
  for (const EllipseCase& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingSide side(temp);
    const std::string file = BlocksAndEntities(c.blocks, c.entities);
    const ImportReport report = ImportBytes(side, file);
    EXPECT_FALSE(report.Failed()) << report.Error;
    const ElementStore& store = side.db.Store;
    ASSERT_GE(store.Count, ElementStore::kFirstDrawingIndex);
    // The ellipse parameter of a point: (u v)^-1 (p - centre) is (cos t, sin t); its length
    // tells how far off the ellipse the point lies.
    const double det = c.ux * c.vy - c.uy * c.vx;
    struct OnEllipse {
      double t, off;
    };
    const auto ellipse = [&c, det](double x, double y) {
      const double px = x - c.cx, py = y - c.cy;
      const double a = (c.vy * px - c.vx * py) / det, b = (c.ux * py - c.uy * px) / det;
      return OnEllipse{std::atan2(b, a), std::hypot(a, b) - 1};
    };
    const double kDegree = kPi / 180;
    double walked = 0, worst = 0;
    double last_x = c.cx + c.ux, last_y = c.cy + c.uy;  // t = 0
    for (int i = ElementStore::kFirstDrawingIndex; i <= store.Count; ++i) {
      ASSERT_EQ(store.TypeAt(i), ElementType::kArc) << i;
      const auto& d = store[i].D;
      // Taken in the order the ellipse runs: anticlockwise unless the map mirrors.
      double from = d[5] * kDegree, to = d[6] * kDegree;
      if (det < 0) std::swap(from, to);
      const double sx = d[1] + d[4] * std::cos(from), sy = d[2] + d[4] * std::sin(from);
      EXPECT_NEAR(sx, last_x, 1e-9) << i;
      EXPECT_NEAR(sy, last_y, 1e-9) << i;
      for (int k = 0; k <= 8; ++k) {
        const double a = from + (to - from) * k / 8;
        worst = std::max(
            worst, std::fabs(ellipse(d[1] + d[4] * std::cos(a), d[2] + d[4] * std::sin(a)).off));
      }
      last_x = d[1] + d[4] * std::cos(to);
      last_y = d[2] + d[4] * std::sin(to);
      walked += std::remainder(ellipse(last_x, last_y).t - ellipse(sx, sy).t, 2 * kPi);
    }
    // It ends where the ellipse ends, having gone round it the right way and no further.
    EXPECT_NEAR(last_x, c.cx + c.ux * std::cos(c.sweep) + c.vx * std::sin(c.sweep), 1e-9);
    EXPECT_NEAR(last_y, c.cy + c.uy * std::cos(c.sweep) + c.vy * std::sin(c.sweep), 1e-9);
    EXPECT_NEAR(walked, c.sweep, 1e-9);
    EXPECT_LT(worst, 2.5e-4);
    EXPECT_EQ(report.ElementsAdded, store.Count - ElementStore::kEmptyCount);
  }
  fs::remove_all(temp);
}

struct EllipseEntityCase {
  const char* what;
  std::string blocks;
  std::string entities;
  // The ellipse where the drawing shows it, and the parameters it runs over.
  test_support::EllipseFrame frame;
  double start, sweep;
};

// An ELLIPSE arrives as arcs that run from the exact point of its start parameter to the exact
// point of its end parameter, each starting where the last one ended, the way the ellipse turns,
// and nowhere further from it than the fitting tolerance: a full one closes, so the user can chain
// it. Its centre and major axis are world coordinates; its extrusion decides which way the minor
// axis lies; an INSERT takes it where it takes the block.
TEST(DxfImportEllipse, FollowsTheEllipseFromItsStartParameterToItsEnd) {
  const double kPi = std::acos(-1.0);
  // A major axis of 20 at 30 degrees, as the file writes it.
  const double mx30 = std::stod(std::to_string(20 * std::sqrt(3.0) / 2)), my30 = 10;
  const EllipseEntityCase cases[] = {
      {"a full ellipse",
       "",
       Entity("ELLIPSE", "8=0 10=10 20=5 30=0 11=20 21=0 31=0 40=0.5"),
       {10, 5, 20, 0, 0, 10},
       0,
       2 * kPi},
      {"a full ellipse whose end parameter is 2 pi rounded to six places",
       "",
       Entity("ELLIPSE", "8=0 10=10 20=5 30=0 11=20 21=0 31=0 40=0.5 41=0.0 42=6.283185"),
       {10, 5, 20, 0, 0, 10},
       0,
       2 * kPi},
      {"a major axis turned 30 degrees, from parameter 0.5 to 2",
       "",
       Entity("ELLIPSE", "8=0 10=0 20=0 30=0 11=" + std::to_string(mx30) +
                             " 21=" + std::to_string(my30) + " 31=0 40=0.25 41=0.5 42=2"),
       {0, 0, mx30, my30, -0.25 * my30, 0.25 * mx30},
       0.5,
       1.5},
      {"a start parameter above the end: through parameter 0",
       "",
       Entity("ELLIPSE", "8=0 10=1 20=1 30=0 11=0 21=-8 31=0 40=0.5 41=5.5 42=1"),
       {1, 1, 0, -8, 4, 0},
       5.5,
       1 + 2 * kPi - 5.5},
      {"extrusion (0, 0, -1): the minor axis lies clockwise of the major",
       "",
       Entity("ELLIPSE",
              "8=0 10=3 20=4 30=0 11=10 21=0 31=0 210=0 220=0 230=-1 40=0.5 41=0 "
              "42=1.5707963267948966"),
       {3, 4, 10, 0, 0, -5},
       0,
       kPi / 2},
      {"in a block scaled (2, -1) and turned 90 degrees by its insert",
       Block("B", Entity("ELLIPSE", "8=0 10=1 20=2 30=0 11=3 21=0 31=0 40=0.5 41=0 42=" +
                                        std::to_string(kPi))),
       Entity("INSERT", "2=B 10=100 20=50 30=0 41=2 42=-1 50=90"),
       {102, 52, 0, 6, 1.5, 0},
       0,
       std::stod(std::to_string(kPi))},
      {"a thin ellipse, 100 to 1",
       "",
       Entity("ELLIPSE", "8=0 10=0 20=0 30=0 11=0 21=100 31=0 40=0.01"),
       {0, 0, 0, 100, -1, 0},
       0,
       2 * kPi},
  };
  const fs::path temp = MakeTempFolder("dxf_ellipse_entity");
  for (const EllipseEntityCase& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingSide side(temp);
    const std::string file = BlocksAndEntities(c.blocks, c.entities);
    const ImportReport report = ImportBytes(side, file);
    EXPECT_FALSE(report.Failed()) << report.Error;
    EXPECT_EQ(tools::DumpReport(report).find("passed over"), std::string::npos);
    const ElementStore& store = side.db.Store;
    ASSERT_GT(store.Count, ElementStore::kFirstDrawingIndex);
    const test_support::EllipseFrame& f = c.frame;
    const double longest = f.Longest();
    const double tolerance = geometry::EllipseFitTolerance(longest);
    const double kDegree = kPi / 180;
    double walked = 0, worst = 0;
    double last_x = f.X(c.start), last_y = f.Y(c.start);
    for (int i = ElementStore::kFirstDrawingIndex; i <= store.Count; ++i) {
      ASSERT_EQ(store.TypeAt(i), ElementType::kArc) << i;
      const auto& d = store[i].D;
      // Taken in the order the ellipse runs: anticlockwise unless it turns clockwise.
      double from = d[5] * kDegree, to = d[6] * kDegree;
      if (f.Turning() < 0) std::swap(from, to);
      const double sx = d[1] + d[4] * std::cos(from), sy = d[2] + d[4] * std::sin(from);
      EXPECT_NEAR(sx, last_x, 1e-9 * longest) << i;
      EXPECT_NEAR(sy, last_y, 1e-9 * longest) << i;
      for (int k = 0; k <= 24; ++k) {
        const double a = from + (to - from) * k / 24;
        worst = std::max(worst, f.Distance(d[1] + d[4] * std::cos(a), d[2] + d[4] * std::sin(a)));
      }
      last_x = d[1] + d[4] * std::cos(to);
      last_y = d[2] + d[4] * std::sin(to);
      walked += std::remainder(f.ParameterOf(last_x, last_y) - f.ParameterOf(sx, sy), 2 * kPi);
    }
    // It ends on the exact point of the end parameter, having gone round the right way.
    EXPECT_NEAR(last_x, f.X(c.start + c.sweep), 1e-9 * longest);
    EXPECT_NEAR(last_y, f.Y(c.start + c.sweep), 1e-9 * longest);
    EXPECT_NEAR(walked, c.sweep, 1e-9);
    EXPECT_LE(worst, tolerance);
    EXPECT_EQ(report.ElementsAdded, store.Count - ElementStore::kEmptyCount);
  }
  fs::remove_all(temp);
}

// An ELLIPSE whose axes are a circle's is that circle or arc itself, turned and mirrored as its
// axes say; one with an axis of no length (or a ratio that is no length) is left out and counted,
// never stored as an element of no length.
TEST(DxfImportEllipse, CirclesAreArcsAndAxesOfNoLengthAreCounted) {
  const PlacementCase cases[] = {
      {"a ratio of 1 with the major axis along y: a circle", "",
       Entity("ELLIPSE", "8=0 10=1 20=1 30=2 11=0 21=4 31=0 40=1"), "ARC L0 C6 G0 1 1 2 4 90 450\n",
       "elements: 1\n"},
      {"a quarter under extrusion (0, 0, -1): from (5, 0) clockwise to (0, -5)", "",
       Entity(
           "ELLIPSE",
           "8=0 10=0 20=0 30=0 11=5 21=0 31=0 210=0 220=0 230=-1 40=1 41=0 42=1.5707963267948966"),
       "ARC L0 C6 G0 0 0 0 5 270 360\n", "elements: 1\n"},
      {"a ratio of 0", "", Entity("ELLIPSE", "8=0 10=0 20=0 30=0 11=5 21=0 31=0 40=0"), "",
       "degenerate ellipses: 1\n"},
      {"a major axis of no length", "",
       Entity("ELLIPSE", "8=0 10=7 20=7 30=0 11=0 21=0 31=0 40=0.5"), "",
       "degenerate ellipses: 1\n"},
      {"a negative ratio", "", Entity("ELLIPSE", "8=0 10=0 20=0 30=0 11=5 21=0 31=0 40=-0.5"), "",
       "degenerate ellipses: 1\n"},
      {"a ratio of 0 in a block placed twice, beside a line",
       Block("B", Entity("ELLIPSE", "8=0 10=0 20=0 30=0 11=5 21=0 31=0 40=0") +
                      Entity("LINE", "8=0 10=0 20=0 30=0 11=1 21=0 31=0")),
       Entity("INSERT", "2=B 10=0 20=0 30=0") + Entity("INSERT", "2=B 10=0 20=5 30=0"),
       "LINE L0 C6 G0 0 0 0 1 0 0\nLINE L0 C6 G0 0 5 0 1 5 0\n",
       "elements: 2\ndegenerate ellipses: 2\n"},
  };
  const fs::path temp = MakeTempFolder("dxf_ellipse_degenerate");
  for (const PlacementCase& c : cases) {
    DrawingSide side(temp);
    const std::string file = BlocksAndEntities(c.blocks, c.entities);
    const ImportReport report = ImportBytes(side, file);
    EXPECT_EQ(tools::DumpStore(side.db), c.elements) << c.what;
    EXPECT_EQ(tools::DumpReport(report), c.report) << c.what;
  }
  fs::remove_all(temp);
}

struct RepeatedVertexCase {
  const char* what;
  std::string entities;
  const char* elements;
};

// Drawings from other programs repeat vertices. The repeat adds no side, and the side that leaves
// it takes the bulge of the last copy: the one that starts it.
TEST(DxfImportPolylines, ARepeatedVertexGivesTheSideAfterItItsOwnBulge) {
  const std::string polyline = Entity("POLYLINE", "66=1 10=0 20=0 30=0 70=0");
  const RepeatedVertexCase cases[] = {
      {"the second copy's bulge makes the half circle",
       Entity("LWPOLYLINE", "90=3 70=0 10=0 20=0 10=0 20=0 42=1 10=2 20=0"),
       "ARC L0 C6 G0 1 0 0 1 180 360\n"},
      {"the first copy's bulge belonged to the empty side",
       Entity("LWPOLYLINE", "90=3 70=0 10=0 20=0 42=1 10=0 20=0 10=2 20=0"),
       "LINE L0 C6 G0 2 0 0 0 0 0\n"},
      {"three copies: the last one's bulge counts",
       Entity("LWPOLYLINE", "90=4 70=0 10=0 20=0 42=1 10=0 20=0 42=0.5 10=0 20=0 42=-1 10=2 20=0"),
       "ARC L0 C6 G0 1 0 0 1 0 180\n"},
      {"a repeated middle vertex between two bulged sides",
       Entity("LWPOLYLINE", "90=4 70=0 10=0 20=0 42=1 10=2 20=0 10=2 20=0 42=1 10=4 20=0"),
       "ARC L0 C6 G0 1 0 0 1 180 360\nARC L0 C6 G0 3 0 0 1 180 360\n"},
      {"a closed outline that repeats its last vertex bulges the closing side",
       Entity("LWPOLYLINE", "90=5 70=1 10=0 20=0 10=2 20=0 10=2 20=2 10=0 20=2 10=0 20=2 42=1"),
       "LINE L0 C6 G0 2 0 0 0 0 0\nLINE L0 C6 G0 2 2 0 2 0 0\nLINE L0 C6 G0 0 2 0 2 2 0\n"
       "ARC L0 C6 G0 0 1 0 1 90 270\n"},
      {"an old-style polyline's repeated vertex too",
       polyline + Entity("VERTEX", "10=0 20=0 30=0") + Entity("VERTEX", "10=0 20=0 30=0 42=1") +
           Entity("VERTEX", "10=2 20=0 30=0") + Entity("SEQEND", "8=0"),
       "ARC L0 C6 G0 1 0 0 1 180 360\n"},
  };
  const fs::path temp = MakeTempFolder("dxf_repeated_vertex");
  for (const RepeatedVertexCase& c : cases) {
    DrawingSide side(temp);
    const std::string file =
        Pair(0, "SECTION") + Pair(2, "ENTITIES") + c.entities + Pair(0, "ENDSEC") + Pair(0, "EOF");
    ImportBytes(side, file);
    EXPECT_EQ(tools::DumpStore(side.db), c.elements) << c.what;
  }
  fs::remove_all(temp);
}

struct ArcAngleCase {
  const char* what;
  double radius, angle;
  double stored;
};

// Arc angles are tidied to 4 places where that leaves the arc's ends where the file put them, and
// kept as written on a radius where a ten-thousandth of a degree would part the arc from the
// elements it joins.
TEST(DxfImportArcs, AnglesAreTidiedOnlyWhereTheEndsStayPut) {
  const ArcAngleCase cases[] = {
      {"a small arc's noisy angle becomes the round one", 10, 30.00000001, 30},
      {"a small arc's angle goes to 4 places", 1, 12.34567891, 12.3457},
      {"an arc of radius 50 is tidied too", 50, 45.00004, 45},
      {"a radius of 3000 keeps its angle", 3000, 82.40535663140857, 82.40535663140857},
      {"a radius of 500 keeps an angle that tidying would move by 4e-4", 500, 10.00004, 10.00004},
  };
  const fs::path temp = MakeTempFolder("dxf_arc_angles");
  for (const ArcAngleCase& c : cases) {
    DrawingSide side(temp);
    char values[160];
    std::snprintf(values, sizeof values, "10=0 20=0 30=0 40=%.17g 50=%.17g 51=%.17g", c.radius,
                  c.angle, c.angle + 90);
    ImportBytes(side, Pair(0, "SECTION") + Pair(2, "ENTITIES") + Entity("ARC", values) +
                          Pair(0, "ENDSEC") + Pair(0, "EOF"));
    ASSERT_EQ(side.db.Store.Count, ElementStore::kFirstDrawingIndex) << c.what;
    const auto& d = side.db.Store[ElementStore::kFirstDrawingIndex].D;
    EXPECT_DOUBLE_EQ(d[5], c.stored) << c.what;
    // Wherever the angle lands, the end stays within the tidying's reach of the written one.
    const double kDegree = std::acos(-1.0) / 180;
    EXPECT_LT(c.radius * std::fabs(d[5] - c.angle) * kDegree, 5e-5) << c.what;
  }
  fs::remove_all(temp);
}

// An ARC's angles are places on its circle: written more than a turn apart they give the arc
// between those places, as a drawing program draws it, never a turn and more.
TEST(DxfImportArcs, AnglesWrittenBeyondATurnKeepTheirPlaces) {
  struct Case {
    const char* angles;
    const char* stored;
  };
  const Case cases[] = {
      {"50=30 51=450", "ARC L0 C6 G0 0 0 0 5 30 90\n"},
      {"50=-450 51=-60", "ARC L0 C6 G0 0 0 0 5 270 300\n"},
      {"50=0 51=720", "ARC L0 C6 G0 0 0 0 5 0 360\n"},
      {"50=400 51=30", "ARC L0 C6 G0 0 0 0 5 40 390\n"},
      {"50=350 51=10", "ARC L0 C6 G0 0 0 0 5 350 370\n"},
      {"50=0 51=360", "ARC L0 C6 G0 0 0 0 5 0 360\n"},
  };
  const fs::path temp = MakeTempFolder("dxf_arc_turns");
  DrawingSide side(temp);
  for (const Case& c : cases) {
    const std::string file = Pair(0, "SECTION") + Pair(2, "ENTITIES") +
                             Entity("ARC", std::string("10=0 20=0 40=5 ") + c.angles) +
                             Pair(0, "ENDSEC") + Pair(0, "EOF");
    EXPECT_EQ(ImportedWith(side, file, DxfImportOptions{}, false),
              std::string(c.stored) + "# report\nelements: 1\n")
        << c.angles;
  }
  fs::remove_all(temp);
}

// "FlatDXF" puts every Z at 0, also those an INSERT adds; without it the insert's Z is kept.
TEST(DxfImportPlacement, FlatImportPutsTheZOfAPlacedBlockAtZeroToo) {
  const fs::path temp = MakeTempFolder("dxf_flat");
  const std::string file = Pair(0, "SECTION") + Pair(2, "BLOCKS") +
                           Block("B", Entity("LINE", "10=0 20=0 30=1 11=1 21=0 31=2")) +
                           Pair(0, "ENDSEC") + Pair(0, "SECTION") + Pair(2, "ENTITIES") +
                           Entity("INSERT", "2=B 10=10 20=0 30=5") + Pair(0, "ENDSEC") +
                           Pair(0, "EOF");
  for (const bool flat : {false, true}) {
    DrawingSide side(temp);
    DxfImporter importer(side.ctx);
    importer.Options.Intelligent = true;
    importer.Options.Flat = flat;
    importer.ShowMessages = false;
    importer.ReadBytes(file, "flat.dxf");
    EXPECT_EQ(tools::DumpStore(side.db),
              flat ? "LINE L0 C6 G0 10 0 0 11 0 0\n" : "LINE L0 C6 G0 10 0 6 11 0 7\n")
        << flat;
  }
  fs::remove_all(temp);
}

// A text's baseline turns with the INSERT that places it, and a text seen from below (extrusion
// (0,0,-1)) stands mirrored: its point in X, its angle about the Y axis. The store keeps the angle
// clockwise. A centred text's start, half its width before its second point, turns with it.
TEST(DxfImportPlacement, TextsTurnWithTheirInsertAndMirrorWithTheirPlane) {
  const fs::path temp = MakeTempFolder("dxf_texts");
  const std::string file = Pair(0, "SECTION") + Pair(2, "BLOCKS") +
                           Block("T", Entity("TEXT", "10=1 20=0 40=2 1=AB 50=10") +
                                          Entity("TEXT", "40=1.5 1=ABCD 72=1 11=5 21=0")) +
                           Pair(0, "ENDSEC") + Pair(0, "SECTION") + Pair(2, "ENTITIES") +
                           Entity("INSERT", "2=T 10=10 20=0 50=90") +
                           Entity("TEXT", "10=1 20=2 40=2 1=M 50=30 210=0 220=0 230=-1") +
                           Pair(0, "ENDSEC") + Pair(0, "EOF");
  DrawingSide side(temp);
  DxfImporter importer(side.ctx);
  importer.Options.Texts = true;
  importer.ShowMessages = false;
  importer.ReadBytes(file, "texts.dxf");
  EXPECT_EQ(tools::DumpStore(side.db),
            "TEXT L0 C6 G0 10 1 10 2 10 -100 \"AB\"\nTEXT L0 C6 G0 10 3.2 10 1.5 0 -90 \"ABCD\"\n"
            "TEXT L0 C6 G0 -1 2 10 2 30 -150 \"M\"\n");
  fs::remove_all(temp);
}

// A layer table of "name=flags/colour" entries: flags bit 1 freezes a layer, a negative colour
// switches it off.
std::string LayerTableOf(const std::vector<std::string>& layers) {
  std::string out = Pair(0, "SECTION") + Pair(2, "TABLES") + Pair(0, "TABLE") + Pair(2, "LAYER") +
                    Pair(70, std::to_string(layers.size()));
  for (const std::string& layer : layers) {
    const std::size_t equals = layer.find('='), slash = layer.find('/');
    out += Entity("LAYER", "2=" + layer.substr(0, equals) +
                               " 70=" + layer.substr(equals + 1, slash - equals - 1) +
                               " 62=" + layer.substr(slash + 1) + " 6=CONTINUOUS");
  }
  return out + Pair(0, "ENDTAB") + Pair(0, "ENDSEC");
}

struct HiddenLayerCase {
  const char* what;
  std::string file;
  const char* imported;
  std::vector<std::string> layer_names;  // of layers 0, 1, 2 ("Layer n" when not named)
};

// What the sending program hides (a frozen layer, one switched off, a block placed on a frozen
// layer) stays out of a drawing that shows something, and the report counts it; the names of the
// layers left out take no place in the Layers window. A drawing whose every element is hidden
// comes in whole.
TEST(DxfImportLayers, HiddenLayersStayOutOfADrawingThatShowsSomething) {
  const std::string table =
      LayerTableOf({"0=0/7", "FROZEN=1/2", "OFF=0/-3", "PART=0/1", "FROZEN_OFF=1/-4"});
  const std::string part = Entity("LINE", "8=PART 10=0 20=0 11=10 21=0");
  const std::string frozen = Entity("LINE", "8=FROZEN 10=0 20=0 11=100 21=0");
  const std::string off = Entity("CIRCLE", "8=off 10=5 20=5 40=50");
  const std::string sheet = Entity("LINE", "67=1 8=FRAME 10=0 20=0 11=297 21=0");
  const auto entities = [&](const std::string& e) {
    return Pair(0, "SECTION") + Pair(2, "ENTITIES") + e + Pair(0, "ENDSEC") + Pair(0, "EOF");
  };
  const HiddenLayerCase cases[] = {
      {"frozen and off layers before the part",
       table + entities(frozen + off + part + Entity("LINE", "8=FROZEN_OFF 10=1 20=1 11=2 21=2")),
       "LINE L0 C6 G0 0 0 0 10 0 0\n# report\nelements: 1\nhidden-layer elements left out: 3\n",
       {"PART", "Layer 1", "Layer 2"}},
      {"only hidden layers draw: all of it comes in, each layer in its place",
       table + entities(frozen + off),
       "LINE L0 C6 G0 0 0 0 100 0 0\nARC L1 C7 G0 5 5 0 50 0 360\n# report\nelements: 2\n",
       {"FROZEN", "off", "Layer 2"}},
      {"a layer table after the entities hides nothing",
       Pair(0, "SECTION") + Pair(2, "ENTITIES") + frozen + part + Pair(0, "ENDSEC") + table +
           Pair(0, "EOF"),
       "LINE L0 C6 G0 0 0 0 100 0 0\nLINE L1 C7 G0 0 0 0 10 0 0\n# report\nelements: 2\n",
       {"FROZEN", "PART", "Layer 2"}},
      {"a layer shown again by a later entry of the table",
       table + LayerTableOf({"FROZEN=0/2"}) + entities(frozen + part),
       "LINE L0 C6 G0 0 0 0 100 0 0\nLINE L1 C7 G0 0 0 0 10 0 0\n# report\nelements: 2\n",
       {"FROZEN", "PART", "Layer 2"}},
      {"the sheet's line whose group 67 comes after its layer",
       table + entities(Entity("LINE", "8=FRAME 67=1 10=0 20=0 11=297 21=0") + part),
       "LINE L0 C6 G0 0 0 0 10 0 0\n# report\nelements: 1\npaper-space elements left out: 1\n",
       {"PART", "Layer 1", "Layer 2"}},
      {"a hatch on a hidden layer is left out with it",
       table + entities(Entity("HATCH", "8=FROZEN 10=0 20=0") + part),
       "LINE L0 C6 G0 0 0 0 10 0 0\n# report\nelements: 1\nhidden-layer passed over HATCH: 1\n",
       {"PART", "Layer 1", "Layer 2"}},
      {"a hatch on a hidden layer of a file that shows nothing is not converted",
       table + entities(Entity("HATCH", "8=FROZEN 10=0 20=0") + frozen),
       "LINE L0 C6 G0 0 0 0 100 0 0\n# report\nelements: 1\npassed over HATCH: 1\n",
       {"FROZEN", "Layer 1", "Layer 2"}},
      {"the sheet and a hidden layer are counted apart",
       table + entities(sheet + frozen + part),
       "LINE L0 C6 G0 0 0 0 10 0 0\n# report\nelements: 1\npaper-space elements left out: 1\n"
       "hidden-layer elements left out: 1\n",
       {"PART", "Layer 1", "Layer 2"}},
      {"a block on a frozen layer is hidden whole; on a layer switched off, only what it draws "
       "on layer 0",
       table + Pair(0, "SECTION") + Pair(2, "BLOCKS") +
           Block("B", Entity("LINE", "8=0 10=0 20=0 11=1 21=0") +
                          Entity("LINE", "8=PART 10=0 20=0 11=0 21=1")) +
           Pair(0, "ENDSEC") +
           entities(Entity("INSERT", "8=FROZEN 2=B 10=10 20=0") +
                    Entity("INSERT", "8=OFF 2=B 10=20 20=0") +
                    Entity("INSERT", "8=PART 2=B 10=30 20=0")),
       "LINE L0 C6 G0 20 0 0 20 1 0\nLINE L0 C6 G0 30 0 0 31 0 0\nLINE L0 C6 G0 30 0 0 30 1 0\n"
       "# report\nelements: 3\nhidden-layer elements left out: 3\n",
       {"PART", "Layer 1", "Layer 2"}},
  };
  const fs::path temp = MakeTempFolder("dxf_hidden_layers");
  DrawingSide side(temp);
  DxfImportOptions options;
  options.Intelligent = true;
  for (const HiddenLayerCase& c : cases) {
    EXPECT_EQ(ImportedWith(side, c.file, options, false), c.imported) << c.what;
    for (int layer = 0; layer < 3; ++layer) {
      EXPECT_EQ(side.db.Layers.LayerName(layer), c.layer_names[static_cast<std::size_t>(layer)])
          << c.what << " layer " << layer;
    }
    EXPECT_EQ(ImportedWith(side, c.file, options, true), c.imported) << c.what;
  }
  fs::remove_all(temp);
}

struct TextPlaceCase {
  const char* what;
  std::string entity;
  std::int32_t scale_dimensions;
  const char* imported;
};

// A TEXT aligned or fitted between two points runs from the first towards the second whatever its
// rotation says; an aligned one takes the height that makes it as long as the run (0.6 of the
// height a character), a fitted one keeps its height and the report says it is not stretched. One
// justified otherwise than left on its baseline stands by its second point, whatever its first
// says, and starts where its width and height (in the file's height) put its baseline's start. An
// MTEXT's caret line feeds break its lines.
TEST(DxfImportTexts, TextsTakeTheirPlaceAndRunFromTheFile) {
  const TextPlaceCase cases[] = {
      {"aligned along a 3-4-5 run, in the drawing's height",
       Entity("TEXT", "10=0 20=0 40=2 1=HELLO 50=0 72=3 11=30 21=40"), 0,
       "TEXT L0 C6 G0 0 0 10 16.66666667 53.13010235 -53.13010235 \"HELLO\"\n# report\n"
       "elements: 1\n"},
      {"aligned in the file's height", Entity("TEXT", "10=1 20=1 40=2 1=ABCD 72=3 11=13 21=1"), 1,
       "TEXT L0 C6 G0 1 1 6.666666667 5 0 0 \"ABCD\"\n# report\nelements: 1\n"},
      {"fitted straight up keeps its height",
       Entity("TEXT", "10=0 20=0 40=2 1=FIT 72=5 11=0 21=20"), 1,
       "TEXT L0 C6 G0 0 0 2.666666667 2 90 -90 \"FIT\"\n# report\nelements: 1\n"
       "fitted texts unstretched: 1\n"},
      {"centred on its second point keeps its own height and rotation",
       Entity("TEXT", "10=4 20=0 40=2 1=MID 50=30 72=1 11=5 21=1"), 1,
       "TEXT L0 C6 G0 3.441154273 0.1 2.666666667 2 30 -30 \"MID\"\n# report\nelements: 1\n"},
      {"centred on its second point, its first one left at the origin",
       Entity("TEXT", "10=0 20=0 40=1.5 1=ABCD 72=1 11=50 21=10"), 1,
       "TEXT L0 C6 G0 48.2 10 2 1.5 0 0 \"ABCD\"\n# report\nelements: 1\n"},
      {"right", Entity("TEXT", "10=0 20=0 40=1.5 1=ABCD 72=2 11=50 21=10"), 1,
       "TEXT L0 C6 G0 46.4 10 2 1.5 0 0 \"ABCD\"\n# report\nelements: 1\n"},
      {"middle", Entity("TEXT", "10=0 20=0 40=1.5 1=ABCD 72=4 11=50 21=10"), 1,
       "TEXT L0 C6 G0 48.2 9.25 2 1.5 0 0 \"ABCD\"\n# report\nelements: 1\n"},
      {"top centre", Entity("TEXT", "10=0 20=0 40=1.5 1=ABCD 72=1 73=3 11=50 21=10"), 1,
       "TEXT L0 C6 G0 48.2 8.5 2 1.5 0 0 \"ABCD\"\n# report\nelements: 1\n"},
      {"middle right", Entity("TEXT", "10=0 20=0 40=1.5 1=ABCD 72=2 73=2 11=50 21=10"), 1,
       "TEXT L0 C6 G0 46.4 9.25 2 1.5 0 0 \"ABCD\"\n# report\nelements: 1\n"},
      {"bottom left", Entity("TEXT", "10=0 20=0 40=1.5 1=ABCD 73=1 11=50 21=10"), 1,
       "TEXT L0 C6 G0 50 10 2 1.5 0 0 \"ABCD\"\n# report\nelements: 1\n"},
      {"centred and turned a quarter", Entity("TEXT", "40=1.5 1=ABCD 50=90 72=1 11=50 21=10"), 1,
       "TEXT L0 C6 G0 50 8.2 2 1.5 90 -90 \"ABCD\"\n# report\nelements: 1\n"},
      {"centred in the drawing's height, measured in the file's",
       Entity("TEXT", "10=0 20=0 40=1.5 1=ABCD 72=1 11=50 21=10"), 0,
       "TEXT L0 C6 G0 48.2 10 10 1.5 0 0 \"ABCD\"\n# report\nelements: 1\n"},
      {"centred without a second point starts at its first",
       Entity("TEXT", "10=5 20=6 40=1.5 1=ABCD 72=1"), 1,
       "TEXT L0 C6 G0 5 6 2 1.5 0 0 \"ABCD\"\n# report\nelements: 1\n"},
      {"left with a stale second point starts at its first",
       Entity("TEXT", "10=5 20=6 40=1.5 1=ABCD 11=50 21=10"), 1,
       "TEXT L0 C6 G0 5 6 2 1.5 0 0 \"ABCD\"\n# report\nelements: 1\n"},
      {"centred and mirrored by its plane",
       Entity("TEXT", "40=1.5 1=ABCD 72=1 11=50 21=10 210=0 220=0 230=-1"), 1,
       "TEXT L0 C6 G0 -48.2 10 2 1.5 0 -180 \"ABCD\"\n# report\nelements: 1\n"},
      {"a line break in a one-line text reads as a blank, a tab stays",
       Entity("TEXT", "10=1 20=2 40=1.5 1=AB^JCD^M^JE^IF"), 1,
       "TEXT L0 C6 G0 1 2 2 1.5 0 0 \"AB CD  E\tF\"\n# report\nelements: 1\n"},
      {"aligned with both points alike keeps its rotation",
       Entity("TEXT", "10=4 20=0 40=2 1=DOT 50=30 72=3 11=4 21=0"), 1,
       "TEXT L0 C6 G0 4 0 2.666666667 2 30 -30 \"DOT\"\n# report\nelements: 1\n"},
      {"an MTEXT's caret line feeds", Entity("MTEXT", "10=10 20=20 40=2.5 71=3 1=AB^JCDE^M^JF"), 1,
       "TEXT L0 C6 G0 7 17.5 3.333333333 2.5 0 0 \"AB\"\n"
       "TEXT L0 C6 G0 5.5 13.33333333 3.333333333 2.5 0 0 \"CDE\"\n"
       "TEXT L0 C6 G0 8.5 9.166666667 3.333333333 2.5 0 0 \"F\"\n# report\nelements: 3\n"},
      {"an MTEXT written top to bottom is drawn across, and the report says so",
       Entity("MTEXT", "10=0 20=0 40=2 72=3 1=\u7E26\\P\u66F8"), 1,
       "TEXT L0 C6 G0 0 -2 2.666666667 2 0 0 \"\u7E26\"\n"
       "TEXT L0 C6 G0 0 -5.333333333 2.666666667 2 0 0 \"\u66F8\"\n# report\nelements: 2\n"
       "vertical texts drawn across: 1\n"},
  };
  const fs::path temp = MakeTempFolder("dxf_text_places");
  DrawingSide side(temp);
  for (const TextPlaceCase& c : cases) {
    DxfImportOptions options;
    options.Texts = true;
    options.ScaleDimensions = c.scale_dimensions;
    const std::string file =
        Pair(0, "SECTION") + Pair(2, "ENTITIES") + c.entity + Pair(0, "ENDSEC") + Pair(0, "EOF");
    EXPECT_EQ(ImportedWith(side, file, options, false), c.imported) << c.what;
  }
  fs::remove_all(temp);
}

// The file's drawing units are named in the report unless they are millimetres or none; the
// coordinates stay as they stand whatever the units.
TEST(DxfImportReport, UnitsOtherThanMillimetresAreNamed) {
  struct UnitsCase {
    const char* units;
    const char* first_line;  // empty: no line for the units
  };
  const UnitsCase cases[] = {
      {"1", "The file is drawn in inches: its coordinates are taken as they stand, not scaled"},
      {"6", "The file is drawn in metres: its coordinates are taken as they stand, not scaled"},
      {"99",
       "The file is drawn in unit number 99: its coordinates are taken as they stand, not scaled"},
      {"4", ""},
      {"0", ""},
  };
  const fs::path temp = MakeTempFolder("dxf_units");
  DrawingSide side(temp);
  for (const UnitsCase& c : cases) {
    const std::string file = Pair(0, "SECTION") + Pair(2, "HEADER") + Pair(9, "$INSUNITS") +
                             Pair(70, c.units) + Pair(0, "ENDSEC") + Pair(0, "SECTION") +
                             Pair(2, "ENTITIES") + Entity("LINE", "10=1 20=2 11=3 21=4") +
                             Pair(0, "ENDSEC") + Pair(0, "EOF");
    side.db.ClearForNewDrawing(true);
    const ImportReport report = ImportBytes(side, file);
    const std::vector<std::string> lines = report.DxfLines();
    EXPECT_EQ(lines.empty() ? "" : lines[0], c.first_line) << c.units;
    EXPECT_EQ(tools::DumpStore(side.db), "LINE L0 C6 G0 1 2 0 3 4 0\n") << c.units;
  }
  fs::remove_all(temp);
}

}  // namespace
}  // namespace marvane::tessmark
