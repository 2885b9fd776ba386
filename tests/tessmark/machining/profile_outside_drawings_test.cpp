// Profile milling on drawings made elsewhere: DXF files written by other programs, read by the
// importer, chained contour by contour as the Chain command chains them, each chain cut with
// compensation left, right and off, rolled and sharp corners, each entry, tools small and large
// beside the figure and several depths and pecks. The records are read back and measured: the
// cutter centre keeps the tool radius from the chain on the side named, never comes nearer, and
// reaches every part of the chain it fits against; every cut lies at a depth of the operation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tessmark/files/drawing_file_context.h"
#include "tessmark/files/dxf_import.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/render/view_state.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tests/support/shared_corpus.h"
#include "tests/tessmark/geometry/chain_test_support.h"
#include "tests/tessmark/machining/toolpath_cuts.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using cuts::Span;

class NestedYes : public DrawingFileHost {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
};

// A chain temp file as the pieces it runs along.
std::vector<Span> ChainSpans(const std::string& bytes) {
  std::vector<Span> spans;
  std::istringstream in(bytes);
  std::string line;
  double x = 0, y = 0;
  while (std::getline(in, line)) {
    std::vector<double> v;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, ',');) v.push_back(std::atof(f.c_str()));
    if (v.empty()) continue;
    const int kind = static_cast<int>(v[0]);
    if ((kind == ChainRecordKind::kLine || kind == ChainRecordKind::kArc) && v.size() >= 3) {
      Span s;
      s.Sx = x;
      s.Sy = y;
      s.Ex = v[1];
      s.Ey = v[2];
      if (kind == ChainRecordKind::kArc && v.size() >= 7) {
        s.Arc = true;
        s.Cx = v[3];
        s.Cy = v[4];
        s.Sweep = cuts::SweepOf(x, y, s.Ex, s.Ey, s.Cx, s.Cy, v[6] > 0);
      }
      spans.push_back(s);
    }
    if (v.size() >= 3) {
      x = v[1];
      y = v[2];
    }
  }
  return spans;
}

double DistanceTo(const std::vector<Span>& spans, double x, double y) {
  double least = 1e300;
  for (const Span& s : spans) least = std::min(least, s.Distance(x, y));
  return least;
}

// Points along the spans, at most `step` apart, each with its direction of travel.
struct Sample {
  double X, Y, Dx, Dy;
};
std::vector<Sample> Samples(const std::vector<Span>& spans, double step) {
  std::vector<Sample> out;
  for (const Span& s : spans) {
    const int n = std::clamp(static_cast<int>(std::ceil(s.Length() / step)), 1, 2000);
    for (int i = 0; i <= n; ++i) {
      Sample p{};
      s.At(static_cast<double>(i) / n, p.X, p.Y, p.Dx, p.Dy);
      out.push_back(p);
    }
  }
  return out;
}

// Whether (x, y) lies inside the outline through the points, by the crossings of a ray to the
// right of it.
bool Inside(const std::vector<Sample>& outline, double x, double y) {
  bool inside = false;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const Sample& a = outline[i];
    const Sample& b = outline[j];
    if ((a.Y > y) != (b.Y > y) && x < a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y)) {
      inside = !inside;
    }
  }
  return inside;
}

struct Options {
  Compensation Comp = Compensation::kLeft;
  CornerStyle Corner = CornerStyle::kRoll;
  EntryStyle Entry = EntryStyle::kNone;
  double Tool = 6;
  // The tool's diameter as a share of the chain's size, where the table sized it so.
  double Share = 0;
  double Lead = 0.12;
  double Depth = -3;
  double Peck = 0;
  double Allowance = 0;
};

std::string Describe(const Options& o) {
  std::ostringstream out;
  out << (o.Comp == Compensation::kLeft    ? "left"
          : o.Comp == Compensation::kRight ? "right"
                                           : "off")
      << (o.Corner == CornerStyle::kRoll ? " roll" : " sharp")
      << (o.Entry == EntryStyle::kNone     ? " no entry"
          : o.Entry == EntryStyle::kRadius ? " radius entry"
                                           : " line entry")
      << " tool " << o.Tool << " lead " << o.Lead << " depth " << o.Depth << " peck " << o.Peck
      << " allowance " << o.Allowance;
  return out.str();
}

std::string Number(double v) {
  std::ostringstream out;
  out.precision(12);
  out << v;
  return out.str();
}

// A drawing in a chain fixture, chained whole and cut chain by chain.
class ProfileOutsideDrawings : public ::testing::Test {
 protected:
  void SetUp() override {
    machining_ = fs::temp_directory_path() /
                 ("profile_outside_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(machining_);
    fs::create_directories(machining_);
    frame_.Panel = {"2", "6", "300", "1000"};
    frame_.SafetyText = "2";
    frame_.ZFeedRate = 100;
  }
  void TearDown() override { fs::remove_all(machining_); }

  // Reads the file as File > Import reads it: blocks, inserts and bulges on, nested blocks
  // allowed.
  void Import(testing::ChainFixture& f, const fs::path& path) {
    ViewState view;
    NestedYes shell;
    DrawingFileContext context(f.db, view);
    context.shell = &shell;
    DxfImporter importer(context);
    importer.Options.Intelligent = true;
    importer.ShowMessages = false;
    std::string name = path.string();
    const ImportReport report = importer.ReadDXF(name);
    ASSERT_FALSE(report.Failed()) << path;
  }

  // Every line and arc not chained yet starts a chain that follows its contour; where contours
  // branch the first joining element is taken. The chain files' bytes, in slot order.
  static std::vector<std::string> ChainAll(testing::ChainFixture& f) {
    f.chain.State.BranchMode = true;
    for (std::int32_t i = ElementStore::kEmptyCount + 1; i <= f.db.Store.Count; ++i) {
      f.db.LoadElem(i);
      const auto type = f.db.Current.Type;
      if (type != ElementType::kLine && type != ElementType::kArc) continue;
      if (f.db.Store[i].Group > 0) continue;
      f.ChainContour(i);
    }
    std::vector<std::string> chains;
    for (int slot = 1; slot <= f.command_state.ChainCount + 1; ++slot) {
      const fs::path path = ChainTempFilePath(f.chain.TempFolder, slot);
      if (fs::exists(path)) chains.push_back(testing::ReadBytes(path));
    }
    return chains;
  }

  struct Run {
    std::vector<ToolpathRecord> Records;
    bool Dissolved = false;
    std::vector<std::string> Messages;
  };
  Run Machine(const std::string& chain, const Options& o) {
    for (const auto& entry : fs::directory_iterator(machining_)) fs::remove_all(entry.path());
    std::ofstream(machining_ / ChainTempFileName(1), std::ios::binary) << chain;
    ProfileFields fields;
    // The lead's radius and line as the user typed them; a lead larger than the room beside the
    // path is made smaller until it keeps clear of the walls.
    fields.Data = {"10",          "2", Number(o.Depth),     Number(o.Peck),
                   "outside",     "0", Number(o.Allowance), Number(o.Lead),
                   Number(o.Lead)};
    fields.Comp = o.Comp;
    fields.Corner = o.Corner;
    fields.Entry = o.Entry;
    FrameInputs frame = frame_;
    frame.Panel.Diameter = Number(o.Tool);
    MachiningSession session;
    session.TempFolder = machining_;
    session.ToolpathFile = machining_ / "Job.pst";
    Run run;
    session.Hooks.AcceptToolpath = [&run](const ToolpathHandOff& hand_off) {
      run.Dissolved = run.Dissolved || hand_off.PathDissolved;
    };
    session.Hooks.ShowMessageBox = [&run](const std::string& text, const std::string& title,
                                          MessageIcon) {
      run.Messages.push_back(title + ": " + text);
    };
    EXPECT_FALSE(FillProfileOperation(fields, frame, session).Refusal) << Describe(o);
    RunProfileOperation(fields, session);
    run.Dissolved = run.Dissolved || session.Driver.PathDissolved;
    if (fs::exists(session.RecordFilePath())) {
      const ToolpathReadResult read = ReadToolpathFile(session.RecordFilePath());
      EXPECT_TRUE(read.Ok()) << read.Error;
      run.Records = read.Records;
    }
    return run;
  }

  // Cuts the chain with the options and measures what was written. Gives the number of faults.
  // With `must_cut` the offset is whole (the tool fits everywhere, or leaves out only what it
  // cannot enter): the chain must be cut, never reported.
  int Check(const std::string& what, const std::string& chain_bytes, const Options& o,
            bool must_cut) {
    const std::vector<Span> chain = ChainSpans(chain_bytes);
    if (chain.empty()) return 0;
    double size = 0;
    for (const Span& s : chain) size = std::max(size, s.Length());
    const Run run = Machine(chain_bytes, o);
    const std::vector<Span> cuts = cuts::FeedSpans(run.Records);
    const double radius = o.Tool / 2 + (o.Comp == Compensation::kOff ? 0 : o.Allowance);
    const double tol = 1e-3;
    int faults = 0;
    std::ostringstream why;
    const auto fault = [&](const std::string& text) {
      if (++faults <= 3) why << "  " << text << "\n";
    };
    // Depths: every move across the work lies at one of the levels, the last at the depth.
    // The passes are equal steps, none deeper than the peck.
    std::set<long> levels;
    const int passes = o.Peck > 0 ? static_cast<int>(std::ceil(-o.Depth / o.Peck - 1e-9)) : 1;
    for (int k = 1; k <= passes; ++k) levels.insert(std::lround(o.Depth * k / passes * 1e4));
    bool deepest = false;
    for (const Span& s : cuts) {
      if (s.Ez > 1e-9 && s.Sz > 1e-9) continue;
      if (s.Ez < o.Depth - 1e-6) fault("cut below the depth at z " + Number(s.Ez));
      if (s.Length() < 1e-9) continue;
      if (std::fabs(s.Sz - s.Ez) > 1e-6 || !levels.count(std::lround(s.Ez * 1e4))) {
        fault("a cut at z " + Number(s.Sz) + " to " + Number(s.Ez));
      }
      deepest = deepest || std::fabs(s.Ez - o.Depth) < 1e-6;
      if (s.Arc && std::fabs(std::hypot(s.Ex - s.Cx, s.Ey - s.Cy) - s.Radius()) > 1e-3) {
        fault("an arc whose ends lie " + Number(s.Radius()) + " and " +
              Number(std::hypot(s.Ex - s.Cx, s.Ey - s.Cy)) + " from its centre");
      }
    }
    const bool cut_anything = deepest;
    if (must_cut && run.Dissolved) fault("reported as not machinable where the tool fits");
    if (!cut_anything && !run.Dissolved) fault("nothing cut at the depth and nothing reported");
    std::vector<Span> deep;
    for (const Span& s : cuts) {
      if (std::fabs(s.Ez - o.Depth) < 1e-6 && std::fabs(s.Sz - o.Depth) < 1e-6) deep.push_back(s);
    }
    const double step = std::max(std::min(radius, size) / 8, 1e-3);
    if (o.Comp == Compensation::kOff) {
      for (const Sample& p : Samples(chain, step)) {
        const double d = DistanceTo(deep, p.X, p.Y);
        if (d > tol) {
          fault("chain point " + Number(p.X) + "," + Number(p.Y) + " left " + Number(d) + " away");
          break;
        }
      }
    } else if (cut_anything) {
      // No gouge: the centre never nearer the chain than the radius.
      for (const Sample& p : Samples(cuts, step)) {
        if (p.X != p.X) continue;
        const double d = DistanceTo(chain, p.X, p.Y);
        if (d < radius - tol) {
          fault("centre at " + Number(p.X) + "," + Number(p.Y) + " only " + Number(d) +
                " from the chain");
          break;
        }
      }
      // The side and the reach: the point one radius off each chain point on the side named
      // is on the cut wherever the tool fits there. Of a closed chain, only points on the side
      // named count: where one wall leaves another tangentially and turns back, the point one
      // radius off the first wall's end lies one radius beyond the other wall.
      const double side = o.Comp == Compensation::kLeft ? 1 : -1;
      const std::vector<Sample> outline = Samples(chain, step);
      const bool closed =
          std::hypot(chain.front().Sx - chain.back().Ex, chain.front().Sy - chain.back().Ey) < 1e-6;
      double area = 0;
      for (std::size_t i = 0; i < outline.size(); ++i) {
        const Sample& a = outline[i];
        const Sample& b = outline[(i + 1) % outline.size()];
        area += a.X * b.Y - b.X * a.Y;
      }
      // Left of an anticlockwise outline is its inside.
      const bool inside_named = (side > 0) == (area > 0);
      for (const Sample& p : outline) {
        const double qx = p.X - side * p.Dy * radius, qy = p.Y + side * p.Dx * radius;
        if (DistanceTo(chain, qx, qy) < radius * (1 - 1e-9)) continue;
        // Where the tool cannot enter an arc or a notch, the offset joins its neighbours by a
        // straight line, which may pass a sliver inside the exact reach; more is a cut short.
        const double d = DistanceTo(deep, qx, qy);
        if (d > tol + 0.15 * radius && !(closed && Inside(outline, qx, qy) != inside_named)) {
          fault("offset point " + Number(qx) + "," + Number(qy) + " of chain point " + Number(p.X) +
                "," + Number(p.Y) + " left " + Number(d) + " away" +
                (run.Dissolved ? " (path reported dissolved)" : ""));
          break;
        }
      }
    }
    // No move leaves the chain's box by more than the tool radius and the lead, its line and its
    // radius side by side. Sharp corners stand their mitre points farther out.
    if (o.Corner == CornerStyle::kRoll) {
      double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
      for (const Sample& p : Samples(chain, step)) {
        x0 = std::min(x0, p.X);
        y0 = std::min(y0, p.Y);
        x1 = std::max(x1, p.X);
        y1 = std::max(y1, p.Y);
      }
      const double room = radius + 3 * o.Lead + 2 * tol;
      for (const Sample& p : Samples(cuts, step)) {
        if (p.X != p.X) continue;
        if (p.X < x0 - room || p.X > x1 + room || p.Y < y0 - room || p.Y > y1 + room) {
          fault("a move at " + Number(p.X) + "," + Number(p.Y) + " outside the box");
          break;
        }
      }
    }
    if (faults > 0) {
      ADD_FAILURE() << what << " " << Describe(o) << ": " << faults << " faults\n"
                    << why.str() << "chain:\n"
                    << chain_bytes.substr(0, 1500) << "records:\n"
                    << cuts::Listing(run.Records).substr(0, 3000);
    }
    return faults;
  }

  // Every chain of the drawing with a table of options; the tools are sized against each chain.
  // The chains must be cut with every option where `must_cut` says so of the chain's number
  // (from 1) and the options.
  void CheckChains(const std::string& what, const std::vector<std::string>& chains,
                   const std::function<bool(int, const Options&)>& must_cut = {}) {
    int chain_number = 0;
    int failed_runs = 0;
    for (const std::string& chain : chains) {
      ++chain_number;
      const std::vector<Span> spans = ChainSpans(chain);
      double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
      double length = 0;
      for (const Span& s : spans) length += s.Length();
      for (const Sample& p : Samples(spans, length / 64)) {
        x0 = std::min(x0, p.X);
        y0 = std::min(y0, p.Y);
        x1 = std::max(x1, p.X);
        y1 = std::max(y1, p.Y);
      }
      const double size = std::max(x1 - x0, y1 - y0);
      if (!(size > 0)) continue;
      int row = 0;
      for (const double fraction : {0.02, 0.1, 0.3}) {
        for (const Compensation comp :
             {Compensation::kLeft, Compensation::kRight, Compensation::kOff}) {
          for (const CornerStyle corner : {CornerStyle::kRoll, CornerStyle::kSharp}) {
            Options o;
            o.Comp = comp;
            o.Corner = corner;
            o.Tool = std::max(1e-3, std::round(size * fraction * 1e4) / 1e4);
            o.Share = fraction;
            // Leads small beside the tool, and leads twice its size, which find no room beside
            // the path in narrow figures.
            o.Lead = (row / 2) % 2 == 1 ? 2 * o.Tool : o.Tool / 50;
            // The dialog offers no "None" entry with compensation, and only "None" without.
            o.Entry = row % 3 == 2 ? EntryStyle::kLine : EntryStyle::kRadius;
            o.Depth = row % 2 == 0 ? -3 : -2.5;
            o.Peck = row % 4 == 1 ? 1 : row % 4 == 3 ? 0.8 : 0;
            if (comp == Compensation::kOff) o.Entry = EntryStyle::kNone;
            ++row;
            if (Check(what + " chain " + std::to_string(chain_number), chain, o,
                      must_cut && must_cut(chain_number, o)) > 0 &&
                ++failed_runs >= 12) {
              return;
            }
          }
        }
      }
    }
  }

  fs::path machining_;
  FrameInputs frame_;
};

const fs::path kCorpus = test_support::SharedCorpusFolder();

TEST_F(ProfileOutsideDrawings, CorpusFilesAreCutAtTheToolRadiusOnTheSideChosen) {
  if (kCorpus.empty()) GTEST_SKIP() << "no shared/corpus folder above " << MARVANE_TEST_DATA;
  // Chains every tool of the table fits on both sides, which must be cut whatever the options;
  // the others may be reported where the tool finds no room. The listed POLI chains are circles
  // drawn as two halves about centres a hair apart, and lines that go out and come back along
  // themselves, cut round their tips with either corner style; the listed issue42 chains are
  // circles with a narrow tab no tool of the table enters from inside, so inside they are cut as
  // whole circles. Cut on the left by the tools of a tenth of its size and more, the listed AC1003
  // chain, open, runs into a circle it then turns round, and its offset's end is cut back off the
  // line's wall; the smallest tool also fits a pocket between the line, its rounding and the circle
  // that no one path reaches, and on the right the line's offset leaves the circle's inside apart.
  const struct {
    const char* File;
    std::set<int> CutAlways;
    std::set<int> CutLeftLarger;
  } files[] = {
      {"POLI-ALL210_12.DXF", {8, 9, 33, 35}, {}},
      {"issue42.dxf", {5, 6}, {}},
      {"blocks1.dxf", {}, {}},
      {"array-rotated.dxf", {}, {}},
      {"AC1003_LINE_Example.dxf", {}, {3}},
      {"openscad_export.dxf", {}, {}},
      {"emptyR12.dxf", {}, {}},
  };
  for (const auto& file : files) {
    testing::ChainFixture f("outside", 400);
    Import(f, kCorpus / "dxf" / file.File);
    const std::vector<std::string> chains = ChainAll(f);
    EXPECT_FALSE(chains.empty()) << file.File;
    CheckChains(file.File, chains, [&file](int chain, const Options& o) {
      return file.CutAlways.count(chain) > 0 || (o.Comp == Compensation::kLeft && o.Share >= 0.1 &&
                                                 file.CutLeftLarger.count(chain) > 0);
    });
  }
}

// A figure's piece before it is placed: a line, or an arc anticlockwise from A0 to A1 degrees.
struct Piece {
  bool Arc = false;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double Cx = 0, Cy = 0, R = 0, A0 = 0, A1 = 0;
};
Piece L(double x1, double y1, double x2, double y2) {
  return {false, x1, y1, x2, y2};
}
Piece A(double cx, double cy, double r, double a0, double a1) {
  return {true, 0, 0, 0, 0, cx, cy, r, a0, a1};
}

// How another program placed and wrote the figure: mirrored in X, turned, scaled, and its
// numbers rounded to a count of decimals (none below 0).
struct Placement {
  const char* Name;
  bool Mirror;
  double Degrees;
  double Scale;
  int Decimals;
};

double RoundTo(double v, int decimals) {
  if (decimals < 0) return v;
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

// The pieces drawn into the store as placed; reversed, each piece runs the other way and the
// last is drawn first.
void Draw(testing::ChainFixture& f, std::vector<Piece> pieces, const Placement& at, bool reversed) {
  if (reversed) std::reverse(pieces.begin(), pieces.end());
  const double turn = at.Degrees * M_PI / 180;
  const auto place = [&](double x, double y, double& ox, double& oy) {
    if (at.Mirror) x = -x;
    ox = RoundTo(at.Scale * (x * std::cos(turn) - y * std::sin(turn)), at.Decimals);
    oy = RoundTo(at.Scale * (x * std::sin(turn) + y * std::cos(turn)), at.Decimals);
  };
  for (const Piece& p : pieces) {
    if (!p.Arc) {
      double x1, y1, x2, y2;
      place(reversed ? p.X2 : p.X1, reversed ? p.Y2 : p.Y1, x1, y1);
      place(reversed ? p.X1 : p.X2, reversed ? p.Y1 : p.Y2, x2, y2);
      f.Line(x1, y1, x2, y2);
      continue;
    }
    double cx, cy;
    place(p.Cx, p.Cy, cx, cy);
    double a0 = p.A0, a1 = p.A1;
    if (at.Mirror) {
      a0 = 180 - p.A1;
      a1 = 180 - p.A0;
    }
    a0 = RoundTo(std::fmod(a0 + at.Degrees + 720, 360), std::max(at.Decimals, 0));
    a1 = RoundTo(std::fmod(a1 + at.Degrees + 720, 360), std::max(at.Decimals, 0));
    f.Arc(cx, cy, RoundTo(at.Scale * p.R, at.Decimals), a0, a1);
  }
}

// With Fits every tool of the table fits the figure everywhere, inside and out. With PartlyFits the
// figure has parts the larger tools cannot enter, and the offset leaves out just those parts, with
// sharp corners and rolled: it is cut whatever the tool.
struct Figure {
  const char* Name;
  std::vector<Piece> Pieces;
  bool Fits = false;
  bool PartlyFits = false;
};

std::vector<Figure> Figures() {
  std::vector<Figure> figures;
  // A plate with a notch (two inside corners) and a round end.
  figures.push_back({"notched plate",
                     {L(0, 0, 2, 0), L(2, 0, 2, 0.6), L(2, 0.6, 1.4, 0.6), L(1.4, 0.6, 1.4, 1),
                      L(1.4, 1, 2, 1), L(2, 1, 2, 1.5), A(1, 1.5, 1, 0, 180), L(0, 1.5, 0, 0)},
                     false,
                     true});
  figures.push_back(
      {"circle as two arcs", {A(0.6, 0.75, 0.25, 0, 180), A(0.6, 0.75, 0.25, 180, 360)}, true});
  // Halves of one circle through the same two points about centres 2e-6 apart, so that each
  // runs a little more than half a turn about its own centre, as another program wrote them.
  const double hair = -2e-6, tilt = std::atan2(hair, 0.25) * 180 / M_PI;
  figures.push_back({"circle as two halves about centres a hair apart",
                     {A(0.6, 0.75, 0.25, 0, 180),
                      A(0.6, 0.75 + hair, std::hypot(0.25, hair), 180 + tilt, 360 - tilt)},
                     true});
  figures.push_back({"circle as four arcs",
                     {A(0, 0, 0.4, 45, 135), A(0, 0, 0.4, 135, 225), A(0, 0, 0.4, 225, 315),
                      A(0, 0, 0.4, 315, 45)},
                     true});
  Figure polygon{"circle as 48 lines", {}, true};
  for (int i = 0; i < 48; ++i) {
    const double a = 2 * M_PI * i / 48, b = 2 * M_PI * (i + 1) / 48;
    polygon.Pieces.push_back(L(3 + 0.5 * std::cos(a), 0.75 + 0.5 * std::sin(a),
                               3 + 0.5 * std::cos(b), 0.75 + 0.5 * std::sin(b)));
  }
  figures.push_back(polygon);
  // A rectangle whose corners are cut by segments 1e-4 long after scaling by 25.4.
  const double c = 1e-4 / 25.4 / std::sqrt(2.0);
  figures.push_back(
      {"rectangle with tiny corner segments",
       {L(4 + c, 0, 5 - c, 0), L(5 - c, 0, 5, c), L(5, c, 5, 1 - c), L(5, 1 - c, 5 - c, 1),
        L(5 - c, 1, 4 + c, 1), L(4 + c, 1, 4, 1 - c), L(4, 1 - c, 4, c), L(4, c, 4 + c, 0)},
       true});
  // An open zig-zag with an arc, as a cut along a line of the drawing.
  figures.push_back(
      {"open polyline with an arc",
       {L(0, 0, 1, 0), L(1, 0, 1.3, 0.5), A(1.8, 0.5, 0.5, 180, 270), L(1.8, 0, 2.5, 0.8)},
       false});
  return figures;
}

TEST_F(ProfileOutsideDrawings, FiguresPlacedAndRoundedLikeAnotherProgramsAreCutTheSame) {
  const Placement placements[] = {
      {"as drawn", false, 0, 1, -1},
      {"turned 17.3, inches to mm, 3 decimals", false, 17.3, 25.4, 3},
      {"mirrored, turned 17.3, inches to mm, 4 decimals", true, 17.3, 25.4, 4},
      {"mirrored, turned -17.3, 4 decimals", true, -17.3, 1, 4},
  };
  for (const Figure& figure : Figures()) {
    for (const Placement& at : placements) {
      for (const bool reversed : {false, true}) {
        testing::ChainFixture f("placed", 400);
        Draw(f, figure.Pieces, at, reversed);
        const std::vector<std::string> chains = ChainAll(f);
        EXPECT_FALSE(chains.empty()) << figure.Name << ", " << at.Name;
        CheckChains(std::string(figure.Name) + ", " + at.Name + (reversed ? ", reversed" : ""),
                    chains,
                    [&figure](int, const Options&) { return figure.Fits || figure.PartlyFits; });
      }
    }
  }
}

// A square of 10 drawn anticlockwise with a line out to a tip and back along itself, standing on
// the other side from the cut: into the square cut outside, out of it cut inside. The hair is no
// wall the tool reaches from the side cut; with either corner style the square is cut one radius
// off its sides, never nearer any line drawn, and the chain is not reported.
TEST_F(ProfileOutsideDrawings, AHairOnTheOtherSideOfASquareIsLeftAlone) {
  const struct {
    const char* Name;
    std::vector<std::pair<double, double>> Outline;
    Compensation Comp;
  } cases[] = {
      {"into the square from its bottom side",
       {{0, 0}, {5, 0}, {5, 4}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
       Compensation::kRight},
      {"out of the square from its right side",
       {{0, 0}, {10, 0}, {10, 5}, {14, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
       Compensation::kLeft},
      {"out along the top side, one line with it on the way back",
       {{0, 0}, {10, 0}, {10, 10}, {14, 10}, {0, 10}, {0, 0}},
       Compensation::kLeft},
      {"out along the right side, the chain starting at its tip",
       {{10, 14}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 14}},
       Compensation::kLeft},
      {"slanted into the square from its corner",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 3}, {0, 0}},
       Compensation::kRight},
  };
  for (const auto& c : cases) {
    std::string bytes =
        "9," + Number(c.Outline[0].first) + "," + Number(c.Outline[0].second) + ",0,1,1\r\n";
    for (std::size_t i = 1; i < c.Outline.size(); ++i) {
      bytes += "1," + Number(c.Outline[i].first) + "," + Number(c.Outline[i].second) + ",0,1,1\r\n";
    }
    const std::vector<Span> chain = ChainSpans(bytes);
    for (const CornerStyle corner : {CornerStyle::kRoll, CornerStyle::kSharp}) {
      Options o;
      o.Comp = c.Comp;
      o.Corner = corner;
      o.Tool = 1;
      o.Lead = 0.02;
      o.Entry = EntryStyle::kRadius;
      const std::string what = std::string(c.Name) + ", " + Describe(o);
      const Run run = Machine(bytes, o);
      EXPECT_FALSE(run.Dissolved) << what;
      std::vector<Span> deep;
      for (const Span& s : cuts::FeedSpans(run.Records)) {
        if (std::fabs(s.Sz - o.Depth) < 1e-6 && std::fabs(s.Ez - o.Depth) < 1e-6) deep.push_back(s);
      }
      if (deep.empty()) {
        ADD_FAILURE() << what << ": nothing cut at the depth";
        continue;
      }
      for (const Sample& p : Samples(cuts::FeedSpans(run.Records), 0.05)) {
        EXPECT_GE(DistanceTo(chain, p.X, p.Y), 0.5 - 1e-3) << what << ": " << p.X << ", " << p.Y;
      }
      const double off = c.Comp == Compensation::kLeft ? 0.5 : -0.5;
      for (const auto& [x, y] : {std::pair{5.0, off}, std::pair{10 - off, 5.0},
                                 std::pair{5.0, 10 - off}, std::pair{off, 5.0}}) {
        EXPECT_LT(DistanceTo(deep, x, y), 1e-3) << what << ": " << x << ", " << y;
      }
    }
  }
}

// A closed polyline as another program writes it: vertices with the bulge of the side that leaves
// each, the last side closing back to the first vertex.
struct Vertex {
  double X, Y, Bulge = 0;
};
std::string Polyline(const std::vector<Vertex>& vertices) {
  std::string out = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(vertices.size()) + "\n70\n1\n";
  for (const Vertex& v : vertices) {
    out += "10\n" + Number(v.X) + "\n20\n" + Number(v.Y) + "\n";
    if (v.Bulge != 0) out += "42\n" + Number(v.Bulge) + "\n";
  }
  return out;
}

// A rectangle with corners rounded by quarter circles, anticlockwise, or clockwise from the same
// first vertex.
std::vector<Vertex> RoundedRectangle(double x, double y, double w, double h, double r,
                                     bool clockwise) {
  const double b = std::tan(M_PI / 8);
  std::vector<Vertex> v = {
      {x + r, y},         {x + w - r, y, b}, {x + w, y + r}, {x + w, y + h - r, b},
      {x + w - r, y + h}, {x + r, y + h, b}, {x, y + h - r}, {x, y + r, b}};
  if (!clockwise) return v;
  // Each side runs the other way: the bulge of a side moves to the vertex it now leaves from.
  std::vector<Vertex> reversed;
  for (std::size_t i = 0; i < v.size(); ++i) {
    Vertex at = v[(v.size() - i) % v.size()];
    at.Bulge = -v[(2 * v.size() - i - 1) % v.size()].Bulge;
    reversed.push_back(at);
  }
  return reversed;
}

// Parts drawn as closed polylines with bulges, as other programs write them, read by the
// importer, chained and cut inside, outside and on the chain with an edge allowance of nothing
// and of 0.3 of the tool, with either corner style: far from the origin, in inches, a star of
// bulged sides, a plate with a round hole and a slot, and a plate whose half-round notch is
// tangent to its top side, so that the top side runs into the notch's arc and turns straight
// back. Every chain is cut, never reported, and the cut keeps the tool radius and the allowance
// from the walls on the side chosen and reaches them wherever the tool fits.
TEST_F(ProfileOutsideDrawings, PolylinesWithBulgesAreCutAtTheToolRadiusAndTheAllowance) {
  std::vector<Vertex> star;
  for (int i = 0; i < 12; ++i) {
    const double a = 2 * M_PI * i / 12, r = i % 2 ? 20 : 35;
    star.push_back({50 + r * std::cos(a), 50 + r * std::sin(a), i % 2 ? 0.5 : -0.3});
  }
  const struct {
    const char* Name;
    std::string Entities;
    std::vector<double> Tools;
    double Depth, Peck;
  } parts[] = {
      {"a rounded plate drawn clockwise far from the origin",
       Polyline(RoundedRectangle(3.1e6, -2.7e6, 100, 60, 10, true)),
       {2, 6},
       -3,
       1},
      {"a rounded plate in inches",
       Polyline(RoundedRectangle(1, 1, 4, 2.5, 0.375, false)),
       {0.125, 0.25},
       -0.25,
       0.1},
      {"a star of bulged sides", Polyline(star), {2, 6}, -3, 1},
      {"a plate with a hole and a slot",
       Polyline(RoundedRectangle(0, 0, 100, 60, 10, false)) +
           "0\nCIRCLE\n8\n0\n10\n25\n20\n30\n40\n8\n" +
           Polyline({{50, 25}, {75, 25, 1}, {75, 35}, {50, 35, 1}}),
       {2, 6},
       -3,
       1},
      {"a plate with a notch tangent to its top side",
       Polyline({{0, 0}, {40, 0}, {40, 20, -1}, {40, 40}, {0, 40}}),
       {2, 6, 12},
       -3,
       1},
  };
  for (const auto& part : parts) {
    testing::ChainFixture f("polylines", 400);
    const fs::path dxf = machining_ / "part.dxf";
    std::ofstream(dxf, std::ios::binary)
        << "0\nSECTION\n2\nENTITIES\n" + part.Entities + "0\nENDSEC\n0\nEOF\n";
    Import(f, dxf);
    const std::vector<std::string> chains = ChainAll(f);
    EXPECT_FALSE(chains.empty()) << part.Name;
    int chain_number = 0;
    for (const std::string& chain : chains) {
      ++chain_number;
      const std::vector<Span> spans = ChainSpans(chain);
      ASSERT_FALSE(spans.empty()) << part.Name;
      EXPECT_LT(std::hypot(spans.front().Sx - spans.back().Ex, spans.front().Sy - spans.back().Ey),
                1e-6)
          << part.Name << " chain " << chain_number << " is not closed";
      for (const double tool : part.Tools) {
        int row = 0;
        for (const double allowance : {0.0, 0.3 * tool}) {
          for (const Compensation comp :
               {Compensation::kLeft, Compensation::kRight, Compensation::kOff}) {
            for (const CornerStyle corner : {CornerStyle::kRoll, CornerStyle::kSharp}) {
              Options o;
              o.Comp = comp;
              o.Corner = corner;
              o.Tool = tool;
              o.Allowance = allowance;
              o.Lead = row % 2 ? tool : tool / 4;
              o.Entry = comp == Compensation::kOff ? EntryStyle::kNone
                        : row % 3 == 2             ? EntryStyle::kLine
                                                   : EntryStyle::kRadius;
              o.Depth = part.Depth;
              o.Peck = row % 2 ? part.Peck : 0;
              ++row;
              Check(std::string(part.Name) + " chain " + std::to_string(chain_number), chain, o,
                    true);
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
