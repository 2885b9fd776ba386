#include "tessmark/files/iges_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "drawing_file_fixture.h"
#include "tests/tools/import_dump.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

const fs::path kIgesFixtures = fs::path(MARVANE_TEST_DATA) / "iges";

struct IgesCase {
  const char* file;
  const char* elements;
  const char* report;
};

void ExpectImport(const IgesCase& c) {
  const tools::DumpedFile dumped = tools::ImportForDump((kIgesFixtures / c.file).string(), {});
  EXPECT_EQ(dumped.Elements, c.elements) << c.file;
  EXPECT_EQ(dumped.Report, c.report) << c.file;
}

class IgesFixtures : public ::testing::TestWithParam<IgesCase> {};

TEST_P(IgesFixtures, ImportsAsExpected) {
  ExpectImport(GetParam());
}

// Read as a stream whose pieces end anywhere, every fixture gives the same elements and report.
TEST_P(IgesFixtures, ImportsAlikeFromAStreamInSmallPieces) {
  const IgesCase& c = GetParam();
  for (const std::size_t piece : {1u, 5u, 81u}) {
    const tools::DumpedFile dumped =
        tools::ImportForDump((kIgesFixtures / c.file).string(), {}, true, piece);
    EXPECT_EQ(dumped.Elements, c.elements) << c.file << " in pieces of " << piece;
    EXPECT_EQ(dumped.Report, c.report) << c.file << " in pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, IgesFixtures,
    ::testing::Values(
        // The same line with records ended by LF, by nothing, and by CR LF with the blanks at
        // the end of each record left off.
        IgesCase{"line.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n", "elements: 1\n"},
        IgesCase{"line_no_line_ends.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n", "elements: 1\n"},
        IgesCase{"line_crlf_trailing_blanks_cut.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n",
                 "elements: 1\n"},
        // Saved by an editor with the UTF-8 mark before the first record.
        IgesCase{"line_utf8_mark.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n", "elements: 1\n"},
        // Centre (0,0), start (1,0), end (0,1): radius 1 from 0 to 90 degrees.
        IgesCase{"arc.igs", "ARC L0 C6 G0 0 0 0 1 0 90\n", "elements: 1\n"},
        // Types not converted are counted, listed in rising order.
        IgesCase{"report_order.igs", "POINT L0 C6 G0 1 2 3\n",
                 "elements: 1\nnot converted 143: 1\nnot converted 144: 2\n"},
        IgesCase{"spline_degree3.igs",
                 "POINT L3 C3 G0 0 0 0\nPOINT L3 C3 G0 1 2 0\nPOINT L3 C3 G0 3 3 0\n"
                 "POINT L3 C3 G0 5 2 0\nPOINT L3 C3 G0 6 0 0\n",
                 "elements: 5\nnot converted 126: 1\ncontrol points made: 5\n"},
        // A rational quadratic with weights 1, cos 45, 1 is a quarter circle: the arc from the
        // first to the last control point, anticlockwise whichever way the curve runs.
        IgesCase{"spline_quarter_circle.igs", "ARC L2 C2 G0 0 0 0 1 0 90\n", "elements: 1\n"},
        IgesCase{"spline_clockwise_quarter.igs", "ARC L2 C2 G0 0 0 0 1 0 90\n", "elements: 1\n"},
        // Equal weights make a parabola: points along it, not an arc through its control points.
        IgesCase{"spline_parabola.igs",
                 "POINT L2 C2 G0 0 0 0\nPOINT L2 C2 G0 0.25 0.4375 0\nPOINT L2 C2 G0 0.5 0.75 0\n"
                 "POINT L2 C2 G0 0.75 0.9375 0\nPOINT L2 C2 G0 1 1 0\n"
                 "POINT L2 C2 G0 1.25 0.9375 0\nPOINT L2 C2 G0 1.5 0.75 0\n"
                 "POINT L2 C2 G0 1.75 0.4375 0\nPOINT L2 C2 G0 2 0 0\n",
                 "elements: 9\nnot converted 126: 1\ncontrol points made: 9\n"},
        // The same curves in a plane above or below the drawing's (a pocket floor): the quarter
        // circle is the arc at Z 5, the parabola points along it at Z -2.
        IgesCase{
            "spline_raised.igs",
            "ARC L2 C2 G0 0 0 5 10 0 90\n"
            "POINT L2 C2 G0 0 0 -2\nPOINT L2 C2 G0 0.25 0.4375 -2\nPOINT L2 C2 G0 0.5 0.75 -2\n"
            "POINT L2 C2 G0 0.75 0.9375 -2\nPOINT L2 C2 G0 1 1 -2\n"
            "POINT L2 C2 G0 1.25 0.9375 -2\nPOINT L2 C2 G0 1.5 0.75 -2\n"
            "POINT L2 C2 G0 1.75 0.4375 -2\nPOINT L2 C2 G0 2 0 -2\n",
            "elements: 10\nnot converted 126: 1\ncontrol points made: 9\n"},
        // A form-1 matrix turns by 90 degrees and moves by (10, 20) what follows it.
        IgesCase{"matrix_form1.igs", "LINE L0 C6 G0 10 21 0 10 22 0\n", "elements: 1\n"},
        // A mirror turns an arc's sense: the quarter from (1,0) to (0,1) mirrored in the Y axis
        // is the quarter from 90 to 180 degrees, not the three quarters from 180 round to 90.
        IgesCase{"matrix_mirror_arc.igs", "ARC L0 C6 G0 0 0 0 1 90 180\n", "elements: 1\n"},
        // Mirrored through its own plane (Z to -Z) the arc, seen from above, keeps its sense.
        IgesCase{"matrix_z_mirror_arc.igs", "ARC L0 C6 G0 0 0 -2 1 0 90\n", "elements: 1\n"},
        // Matrices shrinking a quarter of radius 100 by 1e-300, mirrored or not, and by 1e-300
        // and 2e-300: arcs of a size the store keeps as none, which the drawing does not show,
        // not visible arcs nor hundreds of lines of no length; the line after them is read.
        IgesCase{"matrix_tiny_scale_arcs.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n", "elements: 1\n"},
        // A face's edge in model space, hidden under its surface as a solid modeller writes it,
        // and curves written in the surface's parameter space (use flag 05 in the directory
        // entry): those are no geometry of the drawing.
        IgesCase{"parameter_space_curves.igs", "LINE L0 C6 G0 0 0 0 50 0 0\n",
                 "elements: 1\nnot converted 142: 1\nparameter space curves left out: 3\n"},
        // A line that names a matrix is moved by it whatever its form (most writers give 0).
        IgesCase{"matrix_form0.igs", "LINE L0 C6 G0 10 21 0 10 22 0\n", "elements: 1\n"},
        // An arc drawn from the back: its matrix turns its plane about X by half a turn, so that
        // seen from above it runs clockwise from (15,-20) to (10,-25), the quarter from 270 to
        // 360 degrees at Z -5. The arc that names no matrix stays where it is.
        IgesCase{"matrix_named_back_arc.igs",
                 "ARC L0 C6 G0 10 -20 -5 5 270 360\nARC L0 C6 G0 0 0 0 1 0 180\n", "elements: 2\n"},
        // The matrix a line names may come after the line in the file.
        IgesCase{"matrix_named_after.igs", "LINE L0 C6 G0 10 21 0 10 22 0\n", "elements: 1\n"},
        // A matrix that names another: the move by (5,0) and then the quarter turn.
        IgesCase{"matrix_chain.igs", "LINE L0 C6 G0 0 6 0 0 7 0\nARC L0 C6 G0 0 5 0 1 90 180\n",
                 "elements: 2\n"},
        // Matrices that cannot be followed (a loop, a pointer beyond the directory, one at a
        // line, a matrix without its values) move nothing; the lines are kept and reported.
        IgesCase{"matrix_bad_references.igs",
                 "LINE L0 C6 G0 1 0 0 2 0 0\nLINE L0 C6 G0 0 1 0 0 2 0\n"
                 "LINE L0 C6 G0 0 0 1 0 0 2\nLINE L0 C6 G0 3 0 0 4 0 0\n",
                 "elements: 4\nnot converted 124: 3\nmatrix references not followed: 4\n"},
        // Copious data: paths of x,y pairs at a common Z (form 11) and of triples (12) are lines
        // from point to point; a closed curve (63) is closed once, whether or not its last point
        // repeats its first, here one of them moved by (5,0) by a matrix further on, so it comes
        // last; point sets (forms 1 and 2) are points; sextuples (form 13) are counted.
        IgesCase{"copious_data.igs",
                 "LINE L0 C6 G0 0 0 2 10 0 2\nLINE L0 C6 G0 10 0 2 10 5 2\n"
                 "LINE L0 C6 G0 0 0 0 1 1 1\nLINE L0 C6 G0 1 1 1 2 0 0\n"
                 "LINE L0 C6 G0 0 0 0 4 0 0\nLINE L0 C6 G0 4 0 0 4 4 0\n"
                 "LINE L0 C6 G0 4 4 0 0 4 0\nLINE L0 C6 G0 0 4 0 0 0 0\n"
                 "POINT L0 C6 G0 1 1 3\nPOINT L0 C6 G0 2 2 3\n"
                 "POINT L0 C6 G0 1 2 3\nPOINT L0 C6 G0 4 5 6\n"
                 "LINE L0 C6 G0 5 0 0 9 0 0\nLINE L0 C6 G0 9 0 0 9 4 0\n"
                 "LINE L0 C6 G0 9 4 0 5 4 0\nLINE L0 C6 G0 5 4 0 5 0 0\n",
                 "elements: 16\nnot converted 106: 1\n"},
        // Arcs in an upright plane (turned about X by 90 degrees, its cosine written 6.1e-17):
        // seen from above, lines out along the arc's span and back where it turns, and no
        // circles of enormous radius where the plane is not quite upright.
        IgesCase{"arcs_upright.igs",
                 "LINE L0 C6 G0 10 -2 5 0 -2 5\nLINE L0 C6 G0 0 -2 5 -10 -2 5\n"
                 "LINE L0 C6 G0 -10 -2 5 0 -2 5\nLINE L0 C6 G0 23 0 5 20 0 5\n"
                 "LINE L0 C6 G0 20 0 5 17 0 5\nLINE L0 C6 G0 17 0 5 20 0 5\n"
                 "LINE L0 C6 G0 20 0 5 23 0 5\n",
                 "elements: 7\n"},
        IgesCase{"conic_arc_upright.igs",
                 "LINE L0 C6 G0 34.11448161 -90.99620951 20.56764811 38.65783023 -86.45286089 "
                 "20.56764811\n"
                 "LINE L0 C6 G0 38.65783023 -86.45286089 20.56764811 37.78156427 -87.32912686 "
                 "20.56764811\n"
                 "LINE L0 C6 G0 37.78156427 -87.32912686 20.56764811 26.29552377 -98.81516735 "
                 "20.56764811\n"
                 "LINE L0 C6 G0 26.29552377 -98.81516735 20.56764811 20.18469798 -104.9259931 "
                 "20.56764811\n"
                 "LINE L0 C6 G0 20.18469798 -104.9259931 20.56764811 20.47491721 -104.6357739 "
                 "20.56764811\n"
                 "LINE L0 C6 G0 20.47491721 -104.6357739 20.56764811 30.86964905 -94.24104207 "
                 "20.56764811\n",
                 "elements: 6\n"},
        // A composite curve placed by a matrix takes its members with it, after their own
        // matrices (the arc's quarter turn); a line outside it stays.
        IgesCase{"composite_moved.igs",
                 "LINE L0 C6 G0 10 0 0 11 0 0\nARC L0 C6 G0 9 1 0 1 0 90\n"
                 "LINE L0 C6 G0 0 5 0 1 5 0\n",
                 "elements: 3\n"},
        // Entities the writer hid (blank status 01): a stray axis line and a construction point
        // are left out, a hidden composite curve with its member too; hidden members of a shown
        // composite curve are drawn, once, through it.
        IgesCase{"blanked_entities.igs",
                 "LINE L0 C6 G0 0 0 0 10 0 0\nLINE L0 C6 G0 0 5 0 10 5 0\n"
                 "ARC L0 C6 G0 10 7.5 0 2.5 270 450\n",
                 "elements: 3\nhidden entities left out: 4\n"},
        // A bolt hole (a circle and a line) defined once and placed four times: moved by
        // (10,0) (written 1.0D1, scale left off), by (20,5) at twice the size, by (0,30) and then
        // a quarter turn by the instance's matrix, and by (0,-30) with the scale field empty.
        // The definition's members, the circle hidden as some writers mark members, are drawn
        // through each instance and not where they are defined, nor are those of a definition
        // no instance places, which is reported.
        IgesCase{"subfigure_instances.igs",
                 "ARC L0 C6 G0 10 0 0 2 0 360\nLINE L0 C6 G0 7 0 0 13 0 0\n"
                 "ARC L0 C6 G0 20 5 0 4 0 360\nLINE L0 C6 G0 14 5 0 26 5 0\n"
                 "ARC L0 C6 G0 -30 0 0 2 90 450\nLINE L0 C6 G0 -30 -3 0 -30 3 0\n"
                 "LINE L0 C6 G0 0 -10 0 10 -10 0\n"
                 "ARC L0 C6 G0 0 -30 0 2 0 360\nLINE L0 C6 G0 -3 -30 0 3 -30 0\n",
                 "elements: 9\nnot converted 308: 1\n"},
        // A flange holding two instances of a hole (a circle at Z 0.5) at (5,0) and (-5,0), a
        // line between them moved by (0,1) by its own matrix, and a composite curve of an upright
        // line, placed at (100,0,0) and at (0,100,1) twice the size: each member scaled after
        // its own matrix, then moved.
        IgesCase{"subfigure_nested.igs",
                 "ARC L0 C6 G0 105 0 0.5 1 0 360\nARC L0 C6 G0 95 0 0.5 1 0 360\n"
                 "LINE L0 C6 G0 95 1 0 105 1 0\nLINE L0 C6 G0 100 -2 0 100 2 0\n"
                 "ARC L0 C6 G0 10 100 2 2 0 360\nARC L0 C6 G0 -10 100 2 2 0 360\n"
                 "LINE L0 C6 G0 -10 102 1 10 102 1\nLINE L0 C6 G0 0 96 1 0 104 1\n",
                 "elements: 8\n"},
        // A subfigure holding an instance of itself is placed once; instances of a line, of an
        // entry beyond the directory, of a negative pointer and at scale 0 are left out, one at
        // scale 1e300 lands beyond the coordinate limit; the line after them is read.
        IgesCase{"subfigure_bad.igs", "LINE L0 C6 G0 0 0 0 1 0 0\nLINE L0 C6 G0 0 5 0 10 5 0\n",
                 "elements: 2\nbeyond limit: 1\nsubfigure instances left out: 4\n"
                 "subfigure loops cut: 1\n"},
        // Arrays of a hole, its circle written once at the origin and drawn only at their
        // positions: a rectangular one of three columns by two rows at (10,20), 10 and 5 apart;
        // one scaled by 2 and turned a quarter about its corner (0,-50), positions 2 and 6 left
        // out; a circular one of six places round (100,0) at radius 50 placing a subfigure at
        // places 1 and 4 only; one of four places from 45 degrees round the origin at radius 10,
        // moved by (0,-100) by its matrix.
        IgesCase{"arrays.igs",
                 "ARC L0 C6 G0 10 20 0 2 0 360\nARC L0 C6 G0 20 20 0 2 0 360\n"
                 "ARC L0 C6 G0 30 20 0 2 0 360\nARC L0 C6 G0 10 25 0 2 0 360\n"
                 "ARC L0 C6 G0 20 25 0 2 0 360\nARC L0 C6 G0 30 25 0 2 0 360\n"
                 "ARC L0 C6 G0 0 -50 0 4 0 360\nARC L0 C6 G0 0 -30 0 4 0 360\n"
                 "ARC L0 C6 G0 -10 -50 0 4 0 360\nARC L0 C6 G0 -10 -40 0 4 0 360\n"
                 "ARC L0 C6 G0 150 0 0 1 0 360\nARC L0 C6 G0 50 1E-14 0 1 0 360\n"
                 "ARC L0 C6 G0 7.071067812 -92.92893219 0 2 0 360\n"
                 "ARC L0 C6 G0 -7.071067812 -92.92893219 0 2 0 360\n"
                 "ARC L0 C6 G0 -7.071067812 -107.0710678 0 2 0 360\n"
                 "ARC L0 C6 G0 7.071067812 -107.0710678 0 2 0 360\n",
                 "elements: 16\n"},
        // Arrays whose base pointer is no whole number, of no columns, of two and a half places,
        // at scale 0 are left out and reported, and one that places itself is cut; one with its
        // scale left empty is at scale 1; a list of places that names none of the array's places
        // draws nothing.
        IgesCase{"arrays_bad.igs", "LINE L0 C6 G0 5 5 0 6 5 0\nLINE L0 C6 G0 0 5 0 10 5 0\n",
                 "elements: 2\nsubfigure instances left out: 4\nsubfigure loops cut: 1\n"},
        // An instance listed in a composite curve that its matrix moves by (0,100) is moved with
        // it.
        IgesCase{"subfigure_in_composite.igs", "LINE L0 C6 G0 10 100 0 20 100 0\n",
                 "elements: 1\n"},
        // Pointers written "3.5" (an instance's definition) and "11.5" (a composite's member)
        // name no entry: they are reported, not cut to 3 and 11, so the hidden line at 11 stays
        // out.
        IgesCase{"pointer_not_whole.igs",
                 "LINE L0 C6 G0 0 20 0 10 20 0\nLINE L0 C6 G0 0 50 0 5 50 0\n",
                 "elements: 2\nhidden entities left out: 1\nsubfigure instances left out: 1\n"
                 "pointers not followed: 1\n"},
        // Forty subfigures each holding an instance of the one before: too deep to place, so the
        // innermost eight are never placed.
        IgesCase{"subfigure_too_deep.igs", "LINE L0 C6 G0 0 5 0 10 5 0\n",
                 "elements: 1\nnot converted 308: 8\nsubfigure loops cut: 1\n"},
        // Curves hidden under the surfaces the drawing lacks: a surface of revolution's axis and
        // profile are left out; a face's edge (a hidden composite curve of hidden lines, named by
        // a curve on a surface) and a boundary's model curve are drawn.
        IgesCase{"blanked_surface_curves.igs",
                 "LINE L0 C6 G0 0 0 0 40 0 0\nLINE L0 C6 G0 40 0 0 40 25 0\n"
                 "LINE L0 C6 G0 0 25 0 40 25 0\n",
                 "elements: 3\nnot converted 120: 1\nnot converted 141: 1\nnot converted 142: 1\n"
                 "parameter space curves left out: 1\nhidden entities left out: 2\n"},
        // Copious data claiming a billion points, values in an unknown layout, a path of one
        // point: counted, and the line after them is read.
        IgesCase{"copious_data_bad.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n",
                 "elements: 1\nnot converted 106: 3\n"},
        // Records shorter than 80 columns: P records whose data is not padded (an entry over two
        // of them, a pointer after a blank, after a delimiter or left out), and a directory
        // record cut after the fields that are read; one cut before them cannot be read.
        IgesCase{
            "short_p_records.igs",
            "LINE L0 C6 G0 0 0 0 10 0 0\nARC L0 C6 G0 5 5 0 1 0 90\nPOINT L0 C6 G0 1.5 2.5 3.5\n",
            "elements: 3\n"},
        IgesCase{"short_d_record.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n", "elements: 1\n"},
        IgesCase{"too_short_d_record.igs", "",
                 "error: Directory record 5 is too short to be read (line 5)\n"},
        // A record that is none of an IGES file's makes the file unreadable, not an empty drawing.
        IgesCase{"no_section_letter.igs", "",
                 "error: Record 7 has no section letter (S, G, D, P or T in column 73) (line 7)\n"},
        // A spline that names more control points than its entry holds is not converted, rather
        // than made of points at the origin; the file goes on.
        IgesCase{"spline_beyond_parameters.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n",
                 "elements: 1\nnot converted 126: 1\n"},
        // A form-1 matrix without its twelve values moves nothing and is reported; the next
        // matrix still gets its own form digit and moves the line after it.
        IgesCase{"matrix_too_few_values.igs",
                 "LINE L0 C6 G0 1 0 0 2 0 0\nLINE L0 C6 G0 10 21 0 10 22 0\n",
                 "elements: 2\nnot converted 124: 1\nother matrix references: 1\n"},
        // The global section names ";" and "/" as the delimiters of the file's entries.
        IgesCase{"other_delimiters.igs", "LINE L0 C6 G0 0 0 0 10 0 0\nARC L0 C6 G0 0 0 0 1 0 90\n",
                 "elements: 2\n"},
        // A file drawn in inches or in units of its own is taken as it stands, not scaled.
        IgesCase{"units_inches.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n", "elements: 1\n"},
        IgesCase{"units_named_other.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n", "elements: 1\n"},
        // A blank or a "." named as a delimiter would split or end every number: the usual
        // delimiters stay.
        IgesCase{"unusable_delimiters.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n", "elements: 1\n"},
        // A note whose text holds ";" and "," over two records is one entry, no stray values.
        IgesCase{"note_holding_delimiters.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n",
                 "elements: 1\nnot converted 212: 1\n"},
        // A string that claims more characters than its entry holds ends with the entry's
        // records; the entry after it is read.
        IgesCase{"string_beyond_entry.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n",
                 "elements: 1\nnot converted 212: 1\n"},
        // A global section that never ends leaves the first entry whole.
        IgesCase{"global_without_end.igs", "LINE L0 C6 G0 0 0 0 10 0 0\n", "elements: 1\n"},
        // A writer that leaves off the closing T record after all the entries' data: the file is
        // whole. One that ends before the data of its last directory entry is cut off.
        IgesCase{"missing_t.igs", "LINE L0 C6 G0 0 0 0 10 0 0\nARC L0 C6 G0 0 0 0 1 0 90\n",
                 "elements: 2\n"},
        IgesCase{"cut_off.igs", "", "error: End of File reached unexpectedly (line 9)\n"},
        IgesCase{"long_record.igs", "", "error: Record 1 is longer than 80 columns (line 1)\n"}));

// Subfigures that would place far more than the importer takes: read once, since each reading
// runs up to the limit.
TEST(IgesImport, SubfigureInstancesStopAtTheirLimit) {
  const IgesCase cases[] = {
      // Seven levels of ten instances of a line of no length: the instances stop at 250000
      // entries visited (instances, definitions and lines) rather than draw ten million lines.
      IgesCase{"subfigure_fan_out.igs", "", "zero-length lines: 77584\nsubfigure entities cut\n"},
      // Nine levels of ten instances of a definition whose only member, a note, draws nothing:
      // the instances stop at 250000 visits rather than go on for a billion.
      IgesCase{"subfigure_empty_fan_out.igs", "", "not converted 212: 1\nsubfigure entities cut\n"},
      // A rectangular array of a billion columns and rows of a line of no length: its copies
      // stop at the same limit, and the line after it is read.
      IgesCase{"array_vast.igs", "LINE L0 C6 G0 0 5 0 10 5 0\n",
               "elements: 1\nzero-length lines: 249999\nsubfigure entities cut\n"},
  };
  for (const IgesCase& c : cases) ExpectImport(c);
}

// Conic arcs of the ellipse x^2/16 + y^2/4 = 1 come in as arcs that follow it: every point of
// every piece lies on it, and the pieces cover its parameters from the start point anticlockwise
// to the end point, on the side the file draws them. A quarter (Z 0, above the X axis), the whole
// ellipse (Z 1), and the quarter drawn from the back (turned about X: below the X axis); the
// circle among them stays one arc and the hyperbola is counted.
TEST(IgesImport, AConicEllipseIsFollowedByArcsOnItsOwnSide) {
  const fs::path temp = testing::MakeTempFolder("iges_conic");
  {
    testing::DrawingSide side(temp);
    std::string path = (kIgesFixtures / "conic_arcs.igs").string();
    IgesImporter importer(side.ctx);
    importer.ShowMessages = false;
    const ImportReport report = importer.ReadIGES(path);
    EXPECT_EQ(report.NotConverted, (std::map<int, std::int32_t>{{104, 1}}));
    struct Cover {
      double sweep = 0, lowest = 10, highest = -10;
      int arcs = 0;
    };
    Cover above, whole, below;
    int circles = 0;
    for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= side.db.Store.Count; ++i) {
      ASSERT_EQ(side.db.Store.TypeAt(i), ElementType::kArc);
      const auto& d = side.db.Store[i].D;
      if (d[1] == 0 && d[2] == 0 && d[4] == 3) {
        EXPECT_EQ(d[5], 0);
        EXPECT_EQ(d[6], 180);
        ++circles;
        continue;
      }
      constexpr double kDegree = std::numbers::pi / 180;
      const auto at = [&](double degrees) {
        return std::pair{d[1] + d[4] * std::cos(degrees * kDegree),
                         d[2] + d[4] * std::sin(degrees * kDegree)};
      };
      const auto [mx, my] = at((d[5] + d[6]) / 2);
      Cover& cover = d[3] == 1 ? whole : (my > 0 ? above : below);
      for (int k = 0; k <= 4; ++k) {
        const auto [x, y] = at(d[5] + (d[6] - d[5]) * k / 4);
        // Its distance from the ellipse, to first order: a ten-thousandth of the major half axis.
        const double level = std::hypot(x / 4, y / 2);
        const double slope = std::hypot(x / 16, y / 4) / level;
        EXPECT_LE(std::fabs(level - 1) / slope, 4e-4) << "arc " << i;
      }
      // The ellipse's parameter at the piece's ends.
      const auto [sx, sy] = at(d[5]);
      const auto [ex, ey] = at(d[6]);
      const double t0 = std::atan2(sy / 2, sx / 4), t1 = std::atan2(ey / 2, ex / 4);
      cover.sweep += std::remainder(t1 - t0, 2 * std::numbers::pi);
      cover.lowest = std::min({cover.lowest, t0, t1});
      cover.highest = std::max({cover.highest, t0, t1});
      ++cover.arcs;
    }
    EXPECT_EQ(circles, 1);
    const double quarter = std::numbers::pi / 2;
    EXPECT_NEAR(above.sweep, quarter, 1e-9);
    EXPECT_NEAR(above.lowest, 0, 1e-9);
    EXPECT_NEAR(above.highest, quarter, 1e-9);
    EXPECT_NEAR(whole.sweep, 4 * quarter, 1e-9);
    // Drawn from the back the quarter runs clockwise from (4,0) to (0,-2): stored anticlockwise,
    // each piece turns from its end to its start.
    EXPECT_NEAR(below.sweep, quarter, 1e-9);
    EXPECT_NEAR(below.lowest, -quarter, 1e-9);
    EXPECT_NEAR(below.highest, 0, 1e-9);
    EXPECT_GT(above.arcs, 1);
    EXPECT_EQ(below.arcs, above.arcs);
  }
  fs::remove_all(temp);
}

TEST(IgesImport, TheReportNamesEachTypeAndTheControlPoints) {
  const fs::path temp = testing::MakeTempFolder("iges");
  {
    testing::DrawingSide side(temp);
    std::string path = (kIgesFixtures / "report_order").string() + ".igs";
    IgesImporter importer(side.ctx);
    importer.ReadIGES(path);
    ASSERT_EQ(side.messages.boxes.size(), 1u);
    EXPECT_EQ(side.messages.boxes[0],
              "The following primitives were not converted!: 143 x 1 - Unknown\r\n"
              "144 x 2 - Trimmed Parametric Surface\r\n");

    side.messages.boxes.clear();
    path = (kIgesFixtures / "spline_degree3.igs").string();
    importer.ReadIGES(path);
    ASSERT_EQ(side.messages.boxes.size(), 1u);
    EXPECT_EQ(side.messages.boxes[0],
              "The following primitives were not converted!: 126 x 1 - Rational BSpline Curve\r\n"
              "\r\n5 Points created from primitive type 126  \r\n");
  }
  fs::remove_all(temp);
}

// What an import leaves out is told in the box, each line once: matrices that cannot be
// followed with the geometry they leave unmoved, entities the writer hid, subfigure instances
// that place nothing, subfigures cut where they nest too deep, and the file's units.
TEST(IgesImport, TheBoxTellsWhatWasLeftOut) {
  const std::pair<const char*, const char*> cases[] = {
      {"matrix_bad_references.igs",
       "124 x 3 - Matrix transform\r\n"
       "4 entities name a transformation matrix that cannot be followed and were placed without "
       "it\r\n"},
      {"blanked_entities.igs",
       "4 entities hidden (blanked) by the program that wrote the file left out\r\n"},
      {"subfigure_bad.igs",
       "4 subfigure instance(s) or array(s) that name nothing to place, no positions, or scale it "
       "to nothing, left out\r\n"
       "1 subfigure(s) that contain themselves or nest deeper than 32 levels: the copies inside "
       "left out\r\n"
       "1 element(s) with a number beyond \u00b1900000000 left out\r\n"},
      {"pointer_not_whole.igs",
       "1 entities hidden (blanked) by the program that wrote the file left out\r\n"
       "1 subfigure instance(s) or array(s) that name nothing to place, no positions, or scale it "
       "to nothing, left out\r\n"
       "1 member pointer(s) that name no directory entry not followed\r\n"},
      // The units the global section names, by their flag or, with flag 3, by their name,
      // unless they are millimetres or left out: the coordinates stay as they stand.
      {"units_inches.igs",
       "The file is drawn in inches: its coordinates are taken as they stand, not scaled\r\n"},
      {"units_named_feet.igs",
       "The file is drawn in feet: its coordinates are taken as they stand, not scaled\r\n"},
      {"units_named_other.igs",
       "The file is drawn in units named \"CUBIT\": its coordinates are taken as they stand, "
       "not scaled\r\n"},
      {"units_metres.igs",
       "The file is drawn in metres: its coordinates are taken as they stand, not scaled\r\n"},
      {"units_millimetres.igs", nullptr},
      {"units_left_out.igs", nullptr},
      {"subfigure_too_deep.igs",
       "308 x 8 - Subfigure Definition\r\n"
       "1 subfigure(s) that contain themselves or nest deeper than 32 levels: the copies inside "
       "left out\r\n"},
  };
  const fs::path temp = testing::MakeTempFolder("iges_left_out");
  {
    testing::DrawingSide side(temp);
    IgesImporter importer(side.ctx);
    for (const auto& [file, box] : cases) {
      side.messages.boxes.clear();
      std::string path = (kIgesFixtures / file).string();
      importer.ReadIGES(path);
      if (box == nullptr) {
        EXPECT_TRUE(side.messages.boxes.empty()) << file;
        continue;
      }
      ASSERT_EQ(side.messages.boxes.size(), 1u) << file;
      EXPECT_EQ(side.messages.boxes[0],
                std::string("The following primitives were not converted!: ") + box)
          << file;
    }
  }
  fs::remove_all(temp);
}

// Escape is seen while the instances place their members at the end of the read: the import
// ends there with what it added and the report.
TEST(IgesImport, EscapeEndsTheImportWhileSubfigureInstancesArePlaced) {
  const fs::path temp = testing::MakeTempFolder("iges_escape");
  {
    testing::DrawingSide side(temp);
    testing::AbortingShell shell;
    side.ctx.shell = &shell;
    // The file's own records give the message loop some twenty turns.
    shell.abort_after_yields = 100;
    std::string path = (kIgesFixtures / "subfigure_fan_out.igs").string();
    IgesImporter importer(side.ctx);
    importer.ShowMessages = false;
    const ImportReport report = importer.ReadIGES(path);
    EXPECT_TRUE(report.Aborted);
    EXPECT_FALSE(report.SubfigureEntitiesCut);
    EXPECT_GT(report.ZeroLengthLines, 0);
    EXPECT_LT(report.ZeroLengthLines, 17 * 100);
  }
  fs::remove_all(temp);
}

TEST(IgesImport, ANameWithoutExtensionGetsIgsAndWithoutTransformsMatricesAreReported) {
  const fs::path temp = testing::MakeTempFolder("iges_name");
  {
    testing::DrawingSide side(temp);
    testing::WriteText(temp / "moved.igs", testing::ReadText(kIgesFixtures / "matrix_form1.igs"));
    std::string path = (temp / "moved").string();
    IgesImporter importer(side.ctx);
    importer.UseTransforms = false;
    const ImportReport report = importer.ReadIGES(path);
    EXPECT_EQ(path, (temp / "moved.igs").string());
    EXPECT_EQ(report.NotConverted.at(124), 1);
    EXPECT_EQ(tools::DumpStore(side.db), "LINE L0 C6 G0 1 0 0 2 0 0\n");
  }
  fs::remove_all(temp);
}

TEST(IgesImport, ABrokenFileAddsNothing) {
  const fs::path temp = testing::MakeTempFolder("iges_cut");
  {
    testing::DrawingSide side(temp);
    side.db.AddLine(0, 0, 0, 5, 5, 0);
    std::string path = (kIgesFixtures / "cut_off.igs").string();
    IgesImporter importer(side.ctx);
    const ImportReport report = importer.ReadIGES(path);
    EXPECT_TRUE(report.Failed());
    EXPECT_EQ(side.db.Store.Count, 11);
    ASSERT_EQ(side.messages.boxes.size(), 1u);
    EXPECT_NE(side.messages.boxes[0].find("End of File reached unexpectedly"), std::string::npos);
  }
  fs::remove_all(temp);
}

}  // namespace
}  // namespace marvane::tessmark
