#include "hollowmill/app/pocket_boundary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>

#include "hollowmill/app/dxf_filter.h"
#include "hollowmill/app/pocket_exchange_files.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/file_io.h"
#include "tests/hollowmill/app/dxf_test_support.h"

namespace marvane::hollowmill {
namespace {

namespace fs = std::filesystem;

TEST(PocketBoundaryTest, BoundaryAndClampsOfTheExchangeFile) {
  TolerancesScope scope(1e-5);
  const fs::path folder = fs::temp_directory_path() / ("boundary_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // A missing boundary is told apart from an empty one.
  const PocketBoundaryLoad missing = LoadBoundaryFile(folder);
  EXPECT_TRUE(missing.missing);
  EXPECT_EQ(missing.problem, kBoundaryMissingMessage);

  fs::copy_file(fs::path(MARVANE_TEST_DATA) / "hollowmill" / "boundary_with_clamps.dat",
                ExchangePath(folder, kBoundaryFileName));
  const PocketBoundaryLoad load = LoadBoundaryFile(folder);
  fs::remove_all(folder);
  EXPECT_FALSE(load.missing);
  EXPECT_EQ(load.problem, "");
  const PocketBoundaryCurves* curves = &load.curves;
  ASSERT_EQ(curves->boundary.size(), 8u);
  ASSERT_EQ(curves->clamps.size(), 2u);  // "clamps" in lower case is neither
  const auto& corner = std::get<DxfArcCurve>(curves->boundary[1].shape);
  EXPECT_NEAR(corner.start_angle, 270 * kDxfDegreesToRadians, 1e-12);
  EXPECT_NEAR(corner.sweep, 90 * kDxfDegreesToRadians, 1e-12);
  // The half-round end comes as two quarter arcs that meet at its middle.
  const auto& upper = std::get<DxfArcCurve>(curves->boundary[5].shape);
  const auto& lower = std::get<DxfArcCurve>(curves->boundary[6].shape);
  EXPECT_NEAR(upper.start_angle + upper.sweep, lower.start_angle, 1e-12);
  const auto& hole = std::get<DxfArcCurve>(curves->boundary[7].shape);
  EXPECT_TRUE(hole.full_circle);
  EXPECT_EQ(hole.centre, (Point2D{25.5, 20.12345678}));
  EXPECT_EQ(std::get<DxfLineCurve>(curves->clamps[0].shape).start, (Point2D{10, -5}));
}

// The curves as text, exact to the bit, so two reads compare whole.
std::string CurvesText(const std::vector<DxfCurve>& curves) {
  std::string text;
  const auto add = [&text](double v) {
    text += std::to_string(std::bit_cast<std::uint64_t>(v)) + ",";
  };
  for (const DxfCurve& curve : curves) {
    text += std::to_string(curve.shape.index()) + ":";
    if (const auto* line = std::get_if<DxfLineCurve>(&curve.shape)) {
      for (const double v : {line->start.x, line->start.y, line->end.x, line->end.y}) add(v);
    } else if (const auto* arc = std::get_if<DxfArcCurve>(&curve.shape)) {
      for (const double v :
           {arc->centre.x, arc->centre.y, arc->radius, arc->start_angle, arc->sweep}) {
        add(v);
      }
      text += std::to_string(arc->direction) + (arc->full_circle ? "f" : "p");
    } else {
      for (const auto& block : std::get<DxfPolyCurve>(curve.shape).blocks) {
        for (const DxfPolyVertex& vertex : block) {
          for (const double v : {vertex.point.x, vertex.point.y, vertex.bulge}) add(v);
        }
        text += "|";
      }
    }
    text += ";";
  }
  return text;
}

// The boundary and clamps are read in one pass; reading each layer on its own must give the same
// curves in the same order, whatever else the file holds between them.
TEST(PocketBoundaryTest, OnePassReadsWhatALayerByLayerReadReads) {
  std::mt19937 random(20261215);
  const char* layers[] = {"0", "CLAMPS", "clamps", "WALLS", "00"};
  for (int file = 0; file < 60; ++file) {
    std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    std::uniform_int_distribution<int> pick(0, 99);
    const int count = 1 + pick(random) % 40;
    for (int i = 0; i < count; ++i) {
      const std::string layer = layers[pick(random) % 5];
      const auto number = [&] {
        return std::to_string(pick(random) - 50) + "." + std::to_string(pick(random));
      };
      switch (pick(random) % 4) {
        case 0:
          text += "  0\r\nLINE\r\n  8\r\n" + layer + "\r\n 10\r\n" + number() + "\r\n 20\r\n" +
                  number() + "\r\n 11\r\n" + number() + "\r\n 21\r\n" + number() + "\r\n";
          break;
        case 1:
          text += "  0\r\nCIRCLE\r\n  8\r\n" + layer + "\r\n 10\r\n" + number() + "\r\n 20\r\n" +
                  number() + "\r\n 40\r\n" + std::to_string(1 + pick(random)) + "\r\n";
          break;
        case 2:
          text += "  0\r\nARC\r\n  8\r\n" + layer + "\r\n 10\r\n" + number() + "\r\n 20\r\n" +
                  number() + "\r\n 40\r\n5\r\n 50\r\n" + std::to_string(pick(random) * 3) +
                  "\r\n 51\r\n" + std::to_string(pick(random) * 3) + "\r\n";
          break;
        default: {
          text += "  0\r\nPOLYLINE\r\n  8\r\n" + layer + "\r\n 66\r\n1\r\n 70\r\n" +
                  std::to_string(pick(random) % 2) + "\r\n";
          const int vertices = pick(random) % 5;
          for (int v = 0; v < vertices; ++v) {
            text += "  0\r\nVERTEX\r\n  8\r\n" + layer + "\r\n 10\r\n" + number() + "\r\n 20\r\n" +
                    number() + "\r\n 42\r\n0." + std::to_string(pick(random)) + "\r\n";
          }
          text += "  0\r\nSEQEND\r\n";
        }
      }
    }
    text += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

    const PocketBoundaryCurves once = ReadBoundaryBytes(text);
    DxfFilter filter = DxfFilterNew(kDxfAllTypes, "0", kDxfAnyColour);
    const auto boundary = DxfReadBytesCurves(text, "", &filter).value_or(std::vector<DxfCurve>());
    DxfFilterSetLayer(filter, "CLAMPS");
    const auto clamps = DxfReadBytesCurves(text, "", &filter).value_or(std::vector<DxfCurve>());
    ASSERT_EQ(CurvesText(once.boundary), CurvesText(boundary)) << text;
    ASSERT_EQ(CurvesText(once.clamps), CurvesText(clamps)) << text;
  }
}

TEST(PocketBoundaryTest, FileWithoutEntitiesGivesNoCurves) {
  const PocketBoundaryCurves curves =
      ReadBoundaryBytes("0\r\nSECTION\r\n2\r\nHEADER\r\n0\r\nEOF\r\n");
  EXPECT_TRUE(curves.boundary.empty());
  EXPECT_TRUE(curves.clamps.empty());
}

// A 100 x 60 pocket with a round island, as Tessmark writes it: the island comes last.
std::string PocketWithIsland(std::string_view island_x = "50.0") {
  std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  const double c[5][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    text += "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n" + std::to_string(c[i][0]) + "\r\n 20\r\n" +
            std::to_string(c[i][1]) + "\r\n 11\r\n" + std::to_string(c[i + 1][0]) + "\r\n 21\r\n" +
            std::to_string(c[i + 1][1]) + "\r\n";
  }
  text += "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n" + std::string(island_x) +
          "\r\n 20\r\n30.0\r\n 40\r\n10.0\r\n";
  return text + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

// The text with CR alone ending its lines.
std::string WithoutLineFeeds(std::string text) {
  std::erase(text, '\n');
  return text;
}

TEST(PocketBoundaryTest, WholeBoundaryIsTaken) {
  const PocketBoundaryLoad load = LoadBoundaryBytes(PocketWithIsland());
  EXPECT_EQ(load.problem, "");
  EXPECT_EQ(load.curves.boundary.size(), 5u);
  // Blank lines after EOF and LF line ends are still a whole file.
  std::string lf = PocketWithIsland() + "\r\n\r\n";
  EXPECT_EQ(LoadBoundaryBytes(lf).problem, "");
  std::erase(lf, '\r');
  EXPECT_EQ(LoadBoundaryBytes(lf).problem, "");
  // Lines ended by CR alone, as some older programs write them, read alike.
  const PocketBoundaryLoad cr_load = LoadBoundaryBytes(WithoutLineFeeds(PocketWithIsland()));
  EXPECT_EQ(cr_load.problem, "");
  EXPECT_EQ(cr_load.curves.boundary.size(), 5u);
}

struct SheetCase {
  const char* file;
  std::size_t boundary;
  std::size_t left_out;
  Box2D first;  // the box of the first boundary curve
};

// A drawing program's file lays its sheet (frame, title block, viewport, on layer "0" too) in
// paper space over the part drawn in model space: the pocket follows the part alone. A file drawn
// only on its sheet still gives the sheet's curves.
TEST(PocketBoundaryTest, TheSheetIsLeftOutWhereTheModelHasCurves) {
  TolerancesScope scope(1e-5);
  const SheetCase cases[] = {
      {"paper_space_sheet.dxf", 2, 1, Box2D{0, 0, 100, 50}},
      {"paper_space_only.dxf", 1, 0, Box2D{10, 10, 287, 200}},
  };
  for (const SheetCase& c : cases) {
    std::string bytes;
    ASSERT_FALSE(platform::ReadWholeFile(fs::path(MARVANE_TEST_DATA) / "dxf" / c.file, bytes));
    const PocketBoundaryLoad load = LoadBoundaryBytes(bytes);
    EXPECT_EQ(load.problem, "") << c.file;
    ASSERT_EQ(load.curves.boundary.size(), c.boundary) << c.file;
    EXPECT_EQ(load.curves.boundary[0].box, c.first) << c.file;
    EXPECT_TRUE(load.curves.clamps.empty()) << c.file;
    EXPECT_EQ(load.curves.sheet_curves_left_out, c.left_out) << c.file;
  }
}

TEST(PocketBoundaryTest, BoundariesThatCannotBeMachinedAreRefusedWithWhere) {
  const std::string whole = PocketWithIsland();
  const std::size_t island = whole.find("  0\r\nCIRCLE");
  const std::size_t ending = whole.find("  0\r\nENDSEC");
  // Before the island, at line 53: a polyline whose vertex run another entity ends, a stray end.
  std::string open_polyline = whole;
  open_polyline.insert(island,
                       "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n"
                       "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n1\r\n 20\r\n1\r\n");
  std::string stray_end = whole;
  stray_end.insert(island, "  0\r\nSEQEND\r\n");
  // Binary: a line, then one holding an escaped code of no known width, then a circle.
  const auto binary = [](bool with_line) {
    testing_dxf::BinaryDxf dxf;
    dxf.Text(0, "SECTION").Text(2, "ENTITIES");
    if (with_line) {
      dxf.Text(0, "LINE").Text(8, "0").Real(10, 0).Real(20, 0).Real(11, 5).Real(21, 0);
      dxf.Text(0, "LINE").Text(8, "0").Real(10, 5).Real(20, 0);
    }
    dxf.Int(280, 1).Real(11, 5).Real(21, 5);
    dxf.Text(0, "CIRCLE").Text(8, "0").Real(10, 2).Real(20, 2).Real(40, 1);
    dxf.Text(0, "ENDSEC").Text(0, "EOF");
    return dxf.Bytes();
  };
  const std::string binary_line = binary(true);
  const std::string second_line = std::to_string(binary_line.rfind(std::string("\0LINE\0", 6)) + 1);
  const std::string binary_start = binary(false);
  const std::string after_name =
      std::to_string(binary_start.find(std::string("ENTITIES\0", 9)) + 9 + 1);
  const struct {
    const char* name;
    std::string bytes;
    std::string says;  // part of the message
  } cases[] = {
      {"cut before the island", whole.substr(0, island), "stops after line 52"},
      {"cut inside the island", whole.substr(0, island + 30), "without the closing ENDSEC"},
      {"cut before EOF", whole.substr(0, ending + 16), "without the closing ENDSEC"},
      {"empty", "", "The file is empty."},
      {"junk", "\x01\x02 not a drawing at all\n\xff\xfe", "stops after line 2"},
      {"NaN centre", PocketWithIsland("nan"), "Line 58 holds \"nan\""},
      {"infinite centre", PocketWithIsland("-inf"), "not a finite coordinate"},
      {"overflowing centre", PocketWithIsland("1e400"), "Line 58 holds \"1e400\""},
      {"no entities", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
       "no pocket boundary on layer \"0\""},
      {"polyline ended by a circle", open_polyline,
       "Reading stops at line 53, at the POLYLINE, which cannot be read"},
      {"stray SEQEND", stray_end, "Reading stops at line 53, at the SEQEND, before the end"},
      // Lines ended by CR alone are counted alike.
      {"NaN centre, CR lines", WithoutLineFeeds(PocketWithIsland("nan")), "Line 58 holds \"nan\""},
      {"polyline ended by a circle, CR lines", WithoutLineFeeds(open_polyline),
       "Reading stops at line 53, at the POLYLINE, which cannot be read"},
      {"binary value of no width", binary_line,
       "Reading stops at byte " + second_line + ", at the LINE, which cannot be read"},
      {"binary group of no width first", binary_start,
       "Reading stops at byte " + after_name + ", at a group that cannot be read"},
  };
  for (const auto& c : cases) {
    const PocketBoundaryLoad load = LoadBoundaryBytes(c.bytes);
    EXPECT_FALSE(load.missing) << c.name;
    EXPECT_NE(load.problem.find(c.says), std::string::npos) << c.name << ": " << load.problem;
    // "could not be found" is only for a file that is not there.
    EXPECT_EQ(load.problem.find("could not be found"), std::string::npos) << c.name;
  }
  for (const auto& c : cases) {
    if (std::string_view(c.name) == "no entities") continue;
    EXPECT_NE(LoadBoundaryBytes(c.bytes).problem.find(kBoundaryDamagedMessage), std::string::npos)
        << c.name;
  }
}

// An entity on either layer whose plane is tilted out of the drawing's would leave the pocket
// without its piece of wall or clamp, so the boundary is refused, naming the first such entity and
// where it starts; the same entities mirrored (extrusion along -Z) are taken.
TEST(PocketBoundaryTest, EntitiesTiltedOutOfTheDrawingAreRefusedWithWhere) {
  const std::string whole = PocketWithIsland();
  const std::size_t island = whole.find("  0\r\nCIRCLE");
  const auto with = [&](const std::string& entity) {
    std::string text = whole;
    return text.insert(island, entity);
  };
  const std::string tilted = "210\r\n0.6\r\n220\r\n0\r\n230\r\n0.8\r\n";
  const std::string mirrored = "210\r\n0\r\n220\r\n0\r\n230\r\n-1\r\n";
  const std::string arc = "  0\r\nARC\r\n  8\r\n0\r\n 10\r\n-50\r\n 20\r\n30\r\n 40\r\n5\r\n";
  const std::string clamp =
      "  0\r\nCIRCLE\r\n  8\r\nCLAMPS\r\n 10\r\n-5\r\n 20\r\n5\r\n 40\r\n2\r\n";
  const std::string polyline = "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n1\r\n";
  const std::string vertices =
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n-45\r\n 20\r\n30\r\n 42\r\n1\r\n"
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n-40\r\n 20\r\n30\r\n 42\r\n1\r\n  0\r\nSEQEND\r\n";
  const std::string lw_polyline =
      "  0\r\nLWPOLYLINE\r\n  8\r\n0\r\n 90\r\n2\r\n 70\r\n1\r\n 10\r\n-45\r\n 20\r\n30\r\n "
      "42\r\n1\r\n"
      " 10\r\n-40\r\n 20\r\n30\r\n 42\r\n1\r\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string says;  // the message's second line; empty when the boundary is taken
    std::size_t curves;
  } cases[] = {
      {"tilted lightweight polyline", with(lw_polyline + tilted),
       "The LWPOLYLINE at line 53 lies in a plane tilted", 0},
      {"mirrored lightweight polyline and clamp", with(lw_polyline + mirrored + clamp + mirrored),
       "", 6},
      {"tilted arc", with(arc + tilted),
       "The ARC at line 53 lies in a plane tilted out of the drawing's, where it is no outline the "
       "pocket can follow.",
       0},
      {"tilted clamp", with(clamp + tilted), "The CIRCLE at line 53 lies in a plane tilted", 0},
      {"tilted polyline", with(polyline + tilted + vertices),
       "The POLYLINE at line 53 lies in a plane tilted", 0},
      {"first of two", with(arc + tilted + polyline + tilted + vertices), "The ARC at line 53", 0},
      {"mirrored arc, clamp and polyline",
       with(arc + mirrored + clamp + mirrored + polyline + mirrored + vertices), "", 7},
  };
  for (const auto& c : cases) {
    const PocketBoundaryLoad load = LoadBoundaryBytes(c.bytes);
    if (c.says.empty()) {
      EXPECT_EQ(load.problem, "") << c.name;
      EXPECT_EQ(load.curves.boundary.size(), c.curves) << c.name;
      EXPECT_EQ(load.curves.clamps.size(), 1u) << c.name;
      continue;
    }
    EXPECT_EQ(load.problem.find(std::string(kBoundaryTiltedMessage) + "\n"), 0u)
        << c.name << ": " << load.problem;
    EXPECT_NE(load.problem.find(c.says), std::string::npos) << c.name << ": " << load.problem;
  }
}

// An outline on either layer of a kind that gives no curve (a SPLINE, a smoothed POLYLINE, ...)
// would leave the pocket without that piece of wall, so the boundary is refused with a count by
// kind and where the first starts; what draws no wall (texts, hatches, construction lines) and
// outlines on other layers or on the sheet beside a drawn model are passed over.
TEST(PocketBoundaryTest, OutlinesThatGiveNoCurveAreRefusedCountedByKind) {
  const std::string whole = PocketWithIsland();
  const std::size_t island = whole.find("  0\r\nCIRCLE");
  const auto with = [&](const std::string& entities) {
    std::string text = whole;
    return text.insert(island, entities);
  };
  const auto spline = [](std::string_view layer, std::string_view extra = "") {
    return "  0\r\nSPLINE\r\n  5\r\n2A\r\n100\r\nAcDbEntity\r\n  8\r\n" + std::string(layer) +
           "\r\n" + std::string(extra) +
           "100\r\nAcDbSpline\r\n 70\r\n8\r\n 71\r\n3\r\n 72\r\n8\r\n 73\r\n4\r\n"
           " 40\r\n0\r\n 40\r\n0\r\n 40\r\n0\r\n 40\r\n0\r\n 40\r\n1\r\n 40\r\n1\r\n"
           " 40\r\n1\r\n 40\r\n1\r\n 10\r\n10\r\n 20\r\n0\r\n 10\r\n12\r\n 20\r\n5\r\n"
           " 10\r\n-2\r\n 20\r\n5\r\n 10\r\n0\r\n 20\r\n0\r\n";
  };
  const std::string helix = "  0\r\nHELIX\r\n  8\r\n0\r\n 10\r\n50\r\n 20\r\n30\r\n";
  const std::string smoothed =
      "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n5\r\n 75\r\n6\r\n"
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n-45\r\n 20\r\n30\r\n"
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n-40\r\n 20\r\n35\r\n"
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n-35\r\n 20\r\n30\r\n  0\r\nSEQEND\r\n";
  const std::string no_walls =
      "  0\r\nTEXT\r\n  8\r\n0\r\n 10\r\n1\r\n 20\r\n1\r\n 40\r\n2\r\n  1\r\nA\r\n"
      "  0\r\nMTEXT\r\n  8\r\n0\r\n 10\r\n1\r\n 20\r\n1\r\n  1\r\nB\r\n"
      "  0\r\nHATCH\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n"
      "  0\r\nXLINE\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n1\r\n 21\r\n0\r\n"
      "  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n5\r\n 20\r\n5\r\n";
  // A block of a spline on layer "0", which takes the layer of the INSERT that places it.
  const auto placed = [&](std::string_view layer) {
    return "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nBLOCK\r\n  8\r\n0\r\n  2\r\nCURVY\r\n"
           " 70\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n" +
           spline("0") + "  0\r\nENDBLK\r\n  0\r\nENDSEC\r\n" +
           with("  0\r\nINSERT\r\n  8\r\n" + std::string(layer) +
                "\r\n  2\r\nCURVY\r\n 10\r\n20\r\n 20\r\n20\r\n");
  };
  const struct {
    const char* what;
    std::string bytes;
    std::string says;  // the message's second line; empty when the boundary is taken
  } cases[] = {
      {"spline placed by a block", placed("0"),
       "follow: 1 SPLINE, the first placed by the INSERT at line 123."},
      {"spline placed on another layer", placed("NOTES"), ""},
      {"spline wall", with(spline("0")),
       "On layers \"0\" and \"CLAMPS\" it holds outlines the pocket cannot follow: 1 SPLINE, the "
       "first at line 53. Their walls would be cut through."},
      {"spline clamp", with(spline("CLAMPS")), "follow: 1 SPLINE, the first"},
      {"counted by kind", with(spline("0") + helix + spline("CLAMPS")),
       "follow: 1 HELIX, 2 SPLINE, the first"},
      {"smoothed polyline", with(smoothed), "follow: 1 smoothed POLYLINE, the first"},
      {"after the walls",
       whole.substr(0, whole.find("  0\r\nENDSEC")) + spline("0") +
           "  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
       "the first at line 63."},
      {"spline on another layer", with(spline("NOTES")), ""},
      {"spline of the sheet beside a drawn model", with(spline("0", " 67\r\n1\r\n")), ""},
      {"texts, hatch, construction line and point", with(no_walls), ""},
  };
  for (const auto& c : cases) {
    const PocketBoundaryLoad load = LoadBoundaryBytes(c.bytes);
    if (c.says.empty()) {
      EXPECT_EQ(load.problem, "") << c.what;
      EXPECT_EQ(load.curves.boundary.size(), 5u) << c.what;
      continue;
    }
    EXPECT_EQ(load.problem.find(std::string(kBoundaryUnreadOutlineMessage) + "\n"), 0u)
        << c.what << ": " << load.problem;
    EXPECT_NE(load.problem.find(c.says), std::string::npos) << c.what << ": " << load.problem;
  }
}

// A boundary as other programs write it: a header, tables (among them a DIMSTYLE with its handle
// in 105 and its variables in 140-147 and 170-178), an empty BLOCKS section, then the entities.
testing_dxf::TwinDxf BoundaryWithTables() {
  testing_dxf::TwinDxf dxf;
  dxf.Text(0, "SECTION").Text(2, "HEADER").Text(9, "$ACADVER").Text(1, "AC1009");
  dxf.Text(9, "$HANDSEED").Text(5, "2F").Text(9, "$DIMSTYLE").Text(2, "STANDARD");
  dxf.Text(0, "ENDSEC").Text(0, "SECTION").Text(2, "TABLES");
  dxf.Text(0, "TABLE").Text(2, "LAYER").Int(70, 2);
  for (const char* layer : {"0", "CLAMPS"}) {
    dxf.Text(0, "LAYER").Text(2, layer).Int(70, 0).Int(62, 7).Text(6, "CONTINUOUS");
  }
  dxf.Text(0, "ENDTAB").Text(0, "TABLE").Text(2, "DIMSTYLE").Int(70, 1);
  dxf.Text(0, "DIMSTYLE").Text(105, "1D").Text(2, "STANDARD").Int(70, 0);
  for (int code = 3; code <= 7; ++code) dxf.Text(code, "");
  for (int code = 40; code <= 47; ++code) dxf.Real(code, 0.125 * (code - 39));
  for (int code = 71; code <= 78; ++code) dxf.Int(code, static_cast<std::int16_t>(code % 2));
  for (int code = 140; code <= 147; ++code) dxf.Real(code, 0.0625 * (code - 139));
  for (int code = 170; code <= 178; ++code) dxf.Int(code, static_cast<std::int16_t>(code - 170));
  dxf.Text(0, "ENDTAB").Text(0, "ENDSEC");
  dxf.Text(0, "SECTION").Text(2, "BLOCKS").Text(0, "ENDSEC");
  dxf.Text(0, "SECTION").Text(2, "ENTITIES");
  dxf.Text(0, "LINE").Text(5, "20").Text(8, "0").Real(10, 0).Real(20, 0).Real(30, 0);
  dxf.Real(11, 100).Real(21, 0).Real(31, 0);
  dxf.Text(0, "ARC").Text(5, "21").Text(8, "0").Real(10, 100).Real(20, 30).Real(30, 0);
  dxf.Real(40, 30).Real(50, 270).Real(51, 90);
  dxf.Text(0, "LINE").Text(5, "22").Text(8, "0").Real(10, 100).Real(20, 60).Real(11, 0);
  dxf.Real(21, 60);
  dxf.Text(0, "POLYLINE").Text(5, "23").Text(8, "0").Int(66, 1).Int(70, 1);
  for (const double x : {10.5, 20.25, 15.125}) {
    dxf.Text(0, "VERTEX").Text(8, "0").Real(10, x).Real(20, x / 2).Real(42, 0.25);
  }
  dxf.Text(0, "SEQEND").Text(8, "0");
  dxf.Text(0, "CIRCLE").Text(8, "0").Int(62, 1).Real(10, 50).Real(20, 30).Real(40, 7.75);
  dxf.Text(0, "LINE").Text(8, "CLAMPS").Real(10, 10).Real(20, -5).Real(11, 20).Real(21, -5);
  dxf.Text(0, "ENDSEC").Text(0, "EOF");
  return dxf;
}

struct HiddenLayerCase {
  const char* what;
  // The entities; the layer table holds "0" and "PART" shown, "OLD" frozen, "DIM" off, and
  // whatever `layers` adds ("name=flags/colour").
  std::function<void(testing_dxf::TwinDxf&)> entities;
  std::vector<std::string> layers;
  bool table_after = false;  // the table stands after the entities
  std::size_t boundary, clamps, left_out;
};

// A wall on layer "0" beside construction lines on a frozen layer and a clamp on a layer switched
// off: the pocket follows what the file shows. A block placed on a frozen layer is hidden whole;
// on a layer switched off, only what it draws on layer "0". A model drawn only on hidden layers is
// taken whole, and a table after the entities hides nothing.
TEST(PocketBoundaryTest, HiddenLayersAreLeftOutWhereTheModelShowsCurves) {
  TolerancesScope scope(1e-5);
  const auto square = [](testing_dxf::TwinDxf& dxf, const char* layer, double size) {
    const double corners[5][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
      dxf.Text(0, "LINE").Text(8, layer).Real(10, corners[k][0]).Real(20, corners[k][1]);
      dxf.Real(11, corners[k + 1][0]).Real(21, corners[k + 1][1]);
    }
  };
  const auto clamp = [](testing_dxf::TwinDxf& dxf, const char* layer) {
    dxf.Text(0, "CIRCLE").Text(8, layer).Real(10, -20).Real(20, 0).Real(40, 5);
  };
  const auto insert = [](testing_dxf::TwinDxf& dxf, const char* layer) {
    dxf.Text(0, "INSERT").Text(8, layer).Text(2, "FIX").Real(10, 0).Real(20, 0);
  };
  const HiddenLayerCase cases[] = {
      {"an old outline on a frozen layer 0 is no wall beside the part",
       [&](testing_dxf::TwinDxf& dxf) {
         square(dxf, "0", 200);
         square(dxf, "PART", 50);
       },
       {"0=1/7"},
       false,
       0,
       0,
       4},
      {"a clamp on a layer switched off, named in another case in the table",
       [&](testing_dxf::TwinDxf& dxf) {
         square(dxf, "0", 50);
         clamp(dxf, "CLAMPS");
       },
       {"clamps=0/-1"},
       false,
       4,
       0,
       1},
      {"a block placed on a frozen layer, and on one switched off",
       [&](testing_dxf::TwinDxf& dxf) {
         square(dxf, "0", 50);
         insert(dxf, "OLD");
         insert(dxf, "DIM");
       },
       {},
       false,
       4,
       1,
       1},
      {"only hidden layers draw",
       [&](testing_dxf::TwinDxf& dxf) {
         square(dxf, "0", 50);
         clamp(dxf, "CLAMPS");
       },
       {"0=0/-7", "CLAMPS=1/1"},
       false,
       4,
       1,
       0},
      {"a table after the entities",
       [&](testing_dxf::TwinDxf& dxf) {
         square(dxf, "0", 50);
         clamp(dxf, "CLAMPS");
       },
       {"0=1/7", "CLAMPS=1/1"},
       true,
       4,
       1,
       0},
  };
  for (const HiddenLayerCase& c : cases) {
    testing_dxf::TwinDxf dxf;
    const auto table = [&] {
      std::vector<std::string> layers = {"0=0/7", "PART=0/1", "OLD=1/2", "DIM=0/-3"};
      layers.insert(layers.end(), c.layers.begin(), c.layers.end());
      dxf.Text(0, "SECTION").Text(2, "TABLES").Text(0, "TABLE").Text(2, "LAYER");
      dxf.Int(70, static_cast<std::int16_t>(layers.size()));
      for (const std::string& layer : layers) {
        const std::size_t equals = layer.find('='), slash = layer.find('/');
        dxf.Text(0, "LAYER").Text(2, layer.substr(0, equals));
        dxf.Int(70, static_cast<std::int16_t>(std::stoi(layer.substr(equals + 1))));
        dxf.Int(62, static_cast<std::int16_t>(std::stoi(layer.substr(slash + 1))));
        dxf.Text(6, "CONTINUOUS");
      }
      dxf.Text(0, "ENDTAB").Text(0, "ENDSEC");
    };
    if (!c.table_after) table();
    // The block draws a clamp on layer "0" and one on CLAMPS.
    dxf.Text(0, "SECTION").Text(2, "BLOCKS").Text(0, "BLOCK").Text(8, "0").Text(2, "FIX");
    dxf.Int(70, 0).Real(10, 0).Real(20, 0);
    dxf.Text(0, "CIRCLE").Text(8, "0").Real(10, 60).Real(20, 0).Real(40, 5);
    clamp(dxf, "CLAMPS");
    dxf.Text(0, "ENDBLK").Text(0, "ENDSEC");
    dxf.Text(0, "SECTION").Text(2, "ENTITIES");
    c.entities(dxf);
    dxf.Text(0, "ENDSEC");
    if (c.table_after) table();
    dxf.Text(0, "EOF");
    for (const std::string& bytes : {dxf.Ascii(), dxf.Binary()}) {
      const PocketBoundaryLoad load = LoadBoundaryBytes(bytes);
      const PocketBoundaryCurves& curves = load.curves;
      // Without a wall the pocket is refused, saying where it looks for one.
      EXPECT_EQ(load.problem, c.boundary == 0 ? kBoundaryEmptyMessage : "") << c.what;
      EXPECT_EQ(curves.boundary.size(), c.boundary) << c.what;
      EXPECT_EQ(curves.clamps.size(), c.clamps) << c.what;
      EXPECT_EQ(curves.hidden_curves_left_out, c.left_out) << c.what;
    }
  }
}

TEST(PocketBoundaryTest, BinaryBoundaryReadsAsItsAsciiTwin) {
  const testing_dxf::TwinDxf dxf = BoundaryWithTables();
  const PocketBoundaryLoad ascii = LoadBoundaryBytes(dxf.Ascii());
  ASSERT_EQ(ascii.problem, "");
  ASSERT_EQ(ascii.curves.boundary.size(), 5u);
  ASSERT_EQ(ascii.curves.clamps.size(), 1u);
  const PocketBoundaryLoad binary = LoadBoundaryBytes(dxf.Binary());
  EXPECT_EQ(binary.problem, "");
  EXPECT_EQ(CurvesText(binary.curves.boundary), CurvesText(ascii.curves.boundary));
  EXPECT_EQ(CurvesText(binary.curves.clamps), CurvesText(ascii.curves.clamps));
}

// The vertex count of an LWPOLYLINE is a 32-bit integer in a binary file; read as any other
// width, the groups after it would be misread.
TEST(PocketBoundaryTest, BinaryLwPolylineReadsAsItsAsciiTwin) {
  testing_dxf::TwinDxf dxf;
  dxf.Text(0, "SECTION").Text(2, "ENTITIES");
  dxf.Text(0, "LWPOLYLINE").Text(8, "0").Wide(90, 4, 4).Int(70, 1).Real(43, 0.5);
  for (const double x : {0.0, 80.0}) {
    dxf.Real(10, x).Real(20, 0).Real(10, x).Real(20, 40).Real(42, x == 0 ? -0.5 : 0.25);
  }
  dxf.Text(0, "CIRCLE").Text(8, "0").Real(10, 40).Real(20, 20).Real(40, 5);
  dxf.Text(0, "ENDSEC").Text(0, "EOF");
  const PocketBoundaryLoad ascii = LoadBoundaryBytes(dxf.Ascii());
  ASSERT_EQ(ascii.problem, "");
  ASSERT_EQ(ascii.curves.boundary.size(), 2u);
  const PocketBoundaryLoad binary = LoadBoundaryBytes(dxf.Binary());
  EXPECT_EQ(binary.problem, "");
  EXPECT_EQ(CurvesText(binary.curves.boundary), CurvesText(ascii.curves.boundary));
}

// A vertex that is no finite number is refused as damage, as a POLYLINE's is: a text file names
// the line, a binary one the curve.
TEST(PocketBoundaryTest, LwPolylineWithoutFiniteVertexIsRefused) {
  for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    testing_dxf::TwinDxf dxf;
    dxf.Text(0, "SECTION").Text(2, "ENTITIES");
    dxf.Text(0, "LWPOLYLINE").Text(8, "0").Wide(90, 3, 4).Int(70, 1);
    dxf.Real(10, 0).Real(20, 0).Real(10, value).Real(20, 0).Real(10, 5).Real(20, 5);
    dxf.Text(0, "ENDSEC").Text(0, "EOF");
    const PocketBoundaryLoad ascii = LoadBoundaryBytes(dxf.Ascii());
    EXPECT_NE(ascii.problem.find("Line 18 holds"), std::string::npos)
        << value << ": " << ascii.problem;
    EXPECT_NE(ascii.problem.find("which is not a finite coordinate"), std::string::npos) << value;
    const PocketBoundaryLoad binary = LoadBoundaryBytes(dxf.Binary());
    EXPECT_NE(binary.problem.find("not a finite number"), std::string::npos)
        << value << ": " << binary.problem;
  }
}

TEST(PocketBoundaryTest, BinaryBoundaryMustEndToo) {
  std::string binary(kDxfBinarySentinel);
  // The group code 2 is its own literal: "\x02E" would read as one hex escape.
  binary += std::string(
      "\0SECTION\0\x02"
      "ENTITIES\0",
      19);
  EXPECT_NE(BoundaryTextProblem(binary).find("stops after byte"), std::string::npos);
  binary += std::string("\0ENDSEC\0\0EOF\0", 13);
  EXPECT_EQ(BoundaryTextProblem(binary), "");
}

}  // namespace
}  // namespace marvane::hollowmill
