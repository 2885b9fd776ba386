#include "hollowmill/app/ui/pocket_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/app/job_clearing_calls.h"
#include "hollowmill/app/pocket_exchange_files.h"
#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/file_io.h"
#include "platform/qt/qt_strings.h"
#include "tests/hollowmill/app/dxf_test_support.h"
#include "tests/hollowmill/app/exchange_folder_test.h"
#include "tests/hollowmill/app/ui/engine_forwarding.h"
#include "tests/hollowmill/clearing/pass_sense_support.h"
#include "tests/hollowmill/clearing/random_outlines.h"
#include "tests/support/ellipse_frame.h"

namespace marvane::hollowmill::ui {
namespace {

namespace fs = std::filesystem;

// The lines round a width x height rectangle, appended to a text DXF's entities.
void AppendRectangle(std::string& text, const char* layer, double x0, double y0, double width,
                     double height) {
  const double c[5][2] = {
      {x0, y0}, {x0 + width, y0}, {x0 + width, y0 + height}, {x0, y0 + height}, {x0, y0}};
  for (int i = 0; i < 4; ++i) {
    text += std::string("  0\r\nLINE\r\n  8\r\n") + layer + "\r\n 62\r\n7\r\n";
    text += " 10\r\n" + std::to_string(c[i][0]) + "\r\n 20\r\n" + std::to_string(c[i][1]) +
            "\r\n 11\r\n" + std::to_string(c[i + 1][0]) + "\r\n 21\r\n" +
            std::to_string(c[i + 1][1]) + "\r\n";
  }
}

const char kEntitiesStart[] = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
const char kEntitiesEnd[] = "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// A 40 x 40 square on layer "0" and a small clamp square on layer "CLAMPS".
std::string Boundary() {
  std::string text = kEntitiesStart;
  AppendRectangle(text, "0", 0, 0, 40, 40);
  AppendRectangle(text, "CLAMPS", 45, 0, 5, 5);
  return text + kEntitiesEnd;
}

// A width x height plate (100 x 60 unless told) with holes of the given radius (5 unless told).
std::string PlateWithHolesAt(const std::vector<Point2D>& centres, double width = 100,
                             double height = 60, double radius = 5) {
  std::string text = kEntitiesStart;
  AppendRectangle(text, "0", 0, 0, width, height);
  for (const Point2D centre : centres) {
    text += "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n" + std::to_string(centre.x) + "\r\n 20\r\n" +
            std::to_string(centre.y) + "\r\n 40\r\n" + std::to_string(radius) + "\r\n";
  }
  return text + kEntitiesEnd;
}

// One line of a records file: its text as written and the numbers it holds.
struct RecordLine {
  std::string text;
  std::vector<double> v;
};

// The non-empty lines of a records file, each split into its numbers.
std::vector<RecordLine> RecordLines(const std::string& records) {
  std::vector<RecordLine> lines;
  for (const QString& line : QString::fromStdString(records).split('\n', Qt::SkipEmptyParts)) {
    RecordLine& record = lines.emplace_back();
    record.text = line.toStdString();
    for (const QString& field : line.trimmed().split(", ")) record.v.push_back(field.toDouble());
  }
  return lines;
}

// Points a degree or less apart round the sweep of an arc record v (code, start, end, centre):
// 3 turns counter-clockwise, 2 clockwise; equal ends make a whole turn.
template <typename Each>
void ForEachArcPoint(const std::vector<double>& v, const Each& each) {
  const int code = static_cast<int>(v[0]);
  const Point2D centre{v[5], v[6]};
  const double radius = std::hypot(v[1] - centre.x, v[2] - centre.y);
  const double from = std::atan2(v[2] - centre.y, v[1] - centre.x);
  double sweep = std::atan2(v[4] - centre.y, v[3] - centre.x) - from;
  if (code == 3 && sweep <= 0) sweep += 2 * std::numbers::pi;
  if (code == 2 && sweep >= 0) sweep -= 2 * std::numbers::pi;
  for (int i = 0; i <= 360; ++i) {
    const double a = from + sweep * i / 360;
    each(centre + radius * Point2D{std::cos(a), std::sin(a)});
  }
}

// The nearest the tool centre comes to the point along every cutting record of a pocket file: a
// plunge or retract at its point, a line whole, an arc at points a degree or less apart round its
// sweep.
double NearestApproach(const std::string& records, Point2D point) {
  double nearest = 1e300;
  for (const RecordLine& line : RecordLines(records)) {
    const std::vector<double>& v = line.v;
    const int code = static_cast<int>(v[0]);
    if (code == 4 || code == 5) {
      nearest = std::min(nearest, PointDistance(point, {v[1], v[2]}));
    } else if (code == 1 || code == 11) {
      nearest = std::min(nearest, testing::DistanceToCut(point, {{v[1], v[2]}, {v[3], v[4]}}));
    } else if (code == 2 || code == 3) {
      ForEachArcPoint(v, [&](Point2D p) { nearest = std::min(nearest, PointDistance(point, p)); });
    }
  }
  return nearest;
}

// The lines round a polygon, corner to corner and back to the first, appended to a text DXF's
// entities at full precision, as another program's drawing may carry its coordinates.
void AppendPolygon(std::string& text, const std::vector<Point2D>& corners) {
  const auto number = [](double v) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.17g", v);
    return std::string(digits);
  };
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Point2D a = corners[i];
    const Point2D b = corners[(i + 1) % corners.size()];
    text += "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n" + number(a.x) + "\r\n 20\r\n" + number(a.y) +
            "\r\n 11\r\n" + number(b.x) + "\r\n 21\r\n" + number(b.y) + "\r\n";
  }
}

// Along every line and at the ends of every arc of the records, the tool centre keeps the
// clearance off each square hole; a point inside one lies a negative distance off.
void ExpectOffSquares(const std::string& records, const std::vector<Box2D>& squares,
                      double clearance) {
  for (const RecordLine& line : RecordLines(records)) {
    const std::vector<double>& v = line.v;
    const int code = static_cast<int>(v[0]);
    if (code != 1 && code != 2 && code != 3 && code != 11) continue;
    const int samples = code == 1 || code == 11 ? 100 : 1;
    for (int i = 0; i <= samples; ++i) {
      const Point2D p{v[1] + (v[3] - v[1]) * i / samples, v[2] + (v[4] - v[2]) * i / samples};
      for (const Box2D& square : squares) {
        const double dx = std::max(square.xmin - p.x, p.x - square.xmax);
        const double dy = std::max(square.ymin - p.y, p.y - square.ymax);
        const double off = dx > 0 && dy > 0 ? std::hypot(dx, dy) : std::max(dx, dy);
        ASSERT_GT(off, clearance - 1e-3) << line.text;
      }
    }
  }
}

// The pocket file's records as cuts in path order; false when a record does not start where the
// tool stands (a rapid or a feed link, a contour edge, a plunge or a retract elsewhere).
bool CutsOfRecords(const std::string& records, std::vector<testing::Cut>& cuts) {
  std::optional<Point2D> at;
  std::size_t begin = 0;
  while (begin < records.size()) {
    std::size_t end = records.find('\n', begin);
    if (end == std::string::npos) end = records.size();
    std::vector<double> v;
    for (const QString& field :
         QString::fromStdString(records.substr(begin, end - begin)).trimmed().split(", ")) {
      v.push_back(field.toDouble());
    }
    begin = end + 1;
    const int code = static_cast<int>(v[0]);
    const auto same = [&](Point2D p) {
      return !at || (std::abs(p.x - at->x) < 1e-5 && std::abs(p.y - at->y) < 1e-5);
    };
    if (code == 4 || code == 5) {
      if (!same({v[1], v[2]})) return false;
      continue;
    }
    const Point2D from{v[1], v[2]};
    const Point2D to{v[3], v[4]};
    if (!same(from)) return false;
    if (code != 0) cuts.push_back({from, to});
    at = to;
  }
  return true;
}

// The box of what the preview painted: every pixel that is not white, three pixels or more inside
// the image's edges, where the sunken frame lies.
QRect PaintedBox(const QImage& image) {
  QRect painted;
  for (int y = 3; y < image.height() - 3; ++y) {
    for (int x = 3; x < image.width() - 3; ++x) {
      if (image.pixelColor(x, y) != QColor(255, 255, 255)) painted |= QRect(x, y, 1, 1);
    }
  }
  return painted;
}

class PocketDialogTest : public ExchangeFolderTest {
 protected:
  PocketDialogTest() : ExchangeFolderTest("pocket_dialog_") {}

  void WriteInputs(bool boundary = true) const {
    if (boundary) Write(kBoundaryFileName, Boundary());
    Write(kOptionsFileName, "6, 4, 45, 0.5, 0.2\r\n");
  }

  // Opens the window on the boundary with `entities` added at the end of its entities: the window
  // tells `message` and ends as for any boundary it cannot machine, writing no pocket.
  void ExpectRefusedWith(const std::string& entities, const std::string& message) {
    std::string boundary = Boundary();
    boundary.insert(boundary.find("  0\r\nENDSEC"), entities);
    Write(kBoundaryFileName, boundary);
    Write(kOptionsFileName, "6, 4, 45, 0.5, 0.2\r\n");
    auto dialog = OpenDialog();
    EXPECT_EQ(messages_, 1);
    EXPECT_EQ(last_message_.toStdString(), message);
    EXPECT_TRUE(dialog->Ended());
    EXPECT_EQ(Read(kStatusFileName), "99");
    EXPECT_EQ(Read(kPocketFileName), "(missing)");
  }

  // The refusal is hidden, Ok is open and the pocket file holds a clearing.
  void ExpectClearingOffered(const QLabel* refusal, const QPushButton* ok) const {
    EXPECT_FALSE(refusal->isVisible());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_GT(Read(kPocketFileName).size(), 1000u);
  }

  // The clearing is offered, and Ok, pressed, ends the dialog with the status "0".
  void PressOkOnTheClearing(PocketDialog& dialog) const {
    auto* ok = Child<QPushButton>(dialog, "okButton");
    ExpectClearingOffered(Child<QLabel>(dialog, "stepRefusalLabel"), ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(Read(kStatusFileName), "0");
  }

  // The boundary file cut with the options line by the strategy of `radio`, Ok pressed on the
  // clearing offered; the pocket file's records.
  std::string CutThroughOk(const std::string& boundary, const std::string& options,
                           const char* radio) {
    fs::remove(ExchangePath(folder_, kStatusFileName));
    fs::remove(ExchangePath(folder_, kPocketFileName));
    Write(kBoundaryFileName, boundary);
    Write(kOptionsFileName, options);
    auto dialog = OpenDialog();
    EXPECT_EQ(messages_, 0) << last_message_.toStdString();
    Child<QRadioButton>(*dialog, radio)->click();
    PressOkOnTheClearing(*dialog);
    return Read(kPocketFileName);
  }

  // The boundary cut by the tool of 6 at a step of 3 with the strategy of `radio`, Ok pressed: the
  // status is 0, more than ten cuts are written, and every cut end lies where `inside` holds (when
  // given) and at least the tool radius, less a thousandth, from the wall `wall` measures. The
  // pocket file's records.
  std::string CutKeepingTheToolRadius(const std::string& boundary, const char* radio,
                                      const std::function<double(Point2D)>& wall,
                                      const std::function<bool(Point2D)>& inside = nullptr) {
    constexpr double kRadius = 3;
    const std::string records = CutThroughOk(boundary, "6, 3, 0, 0, 0\r\n", radio);
    EXPECT_EQ(Read(kStatusFileName), "0");
    std::vector<testing::Cut> cuts;
    EXPECT_TRUE(CutsOfRecords(records, cuts)) << records;
    EXPECT_GT(cuts.size(), 10u);
    for (const testing::Cut& cut : cuts) {
      for (const Point2D end : {cut.from, cut.to}) {
        if (inside) {
          EXPECT_TRUE(inside(end)) << end.x << ", " << end.y;
        }
        EXPECT_GT(wall(end), kRadius - 1e-3) << end.x << ", " << end.y;
      }
    }
    return records;
  }

  // The refusal shows the clearing's failure, Ok is greyed and the pocket file is left empty.
  void ExpectClearingRefused(const QLabel* refusal, const QPushButton* ok) const {
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text().toStdString(), kClearingFailedMessage);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(Read(kPocketFileName), "");
  }

  // A dialog on the folder, opened and shown; the missing-boundary message is counted.
  std::unique_ptr<PocketDialog> OpenDialog(ClearingCalls& calls = EngineClearingCalls()) {
    auto dialog = std::make_unique<PocketDialog>(folder_, nullptr, calls);
    // Each action's result is in when the action returns, whatever the machine's speed.
    dialog->SetJobPatience(std::nullopt);
    dialog->SetErrorMessage([this](QWidget*, const QString& text) {
      ++messages_;
      last_message_ = text;
    });
    dialog->Open();
    if (!dialog->Ended()) {
      dialog->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    return dialog;
  }
  // Opens the window on a plate with holes of radius 5 at the centres, clicks the strategy's
  // radio and Ok, and checks what Ok wrote (defined below, beside the record reader).
  void ExpectClearedThroughOk(const std::vector<Point2D>& centres, const char* radio);
  // Opens the window on the boundary and options, clicks the strategy's radio, types the angle
  // with Enter and clicks Ok; the pocket file's records, once Ok ended with its success status.
  std::string ClearedThroughOk(const std::string& boundary, const char* options, const char* radio,
                               const char* angle) {
    fs::remove(ExchangePath(folder_, kStatusFileName));
    Write(kBoundaryFileName, boundary);
    Write(kOptionsFileName, options);
    auto dialog = OpenDialog();
    Child<QRadioButton>(*dialog, radio)->click();
    QLineEdit* edit = Child<QLineEdit>(*dialog, "angleEdit");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, angle);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_NE(Read(kOptionsFileName).find(", " + std::string(angle) + ".000000, "),
              std::string::npos);
    EXPECT_FALSE(Child<QLabel>(*dialog, "stepRefusalLabel")->isVisible());
    Child<QPushButton>(*dialog, "okButton")->click();
    EXPECT_EQ(Read(kStatusFileName), "0");
    return Read(kPocketFileName);
  }
  template <typename T>
  static T* Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  TolerancesScope tolerances_{1e-5};
  int messages_ = 0;
  QString last_message_;
};

TEST_F(PocketDialogTest, ControlsCarryTheirCaptionsAndPlaces) {
  WriteInputs();
  auto dialog = OpenDialog();
  EXPECT_EQ(dialog->windowTitle(), "Clearance View");
  struct Case {
    const char* name;
    const char* caption;
    bool visible;
  };
  const Case buttons[] = {
      {"zigzagRadio", "ZigZag", true},
      {"spiralRadio", "Spiral", true},
      {"unidirectionalRadio", "Unidirectional", true},
      {"okButton", "Ok", true},
      {"stepPlusButton", "+", true},
      {"stepMinusButton", "_", true},
      {"anglePlusButton", "+", true},
      {"angleMinusButton", "_", true},
      {"outCheck", "Out", true},
      {"climbCheck", "Climb", true},
      {"overCutCheck", "OverCut", true},
      {"showSolidCheck", "Show Solid", true},
      {"showUncutCheck", " Show Uncut Regions", false},
      {"iconButton", "", true},
  };
  for (const Case& c : buttons) {
    auto* button = Child<QAbstractButton>(*dialog, c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), c.caption) << c.name;
    EXPECT_EQ(button->isVisible(), c.visible) << c.name;
  }
  for (const char* edit : {"angleEdit", "stepEdit", "diameterEdit", "edgeEdit"}) {
    EXPECT_TRUE(Child<QLineEdit>(*dialog, edit)->isVisible()) << edit;
  }
  EXPECT_FALSE(Child<QLineEdit>(*dialog, "finishEdit")->isVisible());
  EXPECT_FALSE(Child<QComboBox>(*dialog, "boundaryCombo")->isVisible());
  QStringList labels;
  for (const QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
  for (const char* text : {"Tool  .Dia:", "Step size:", "Angle:", ".Edge:"}) {
    EXPECT_TRUE(labels.contains(text)) << text;
  }
  // The layout keeps the template's proportions: the preview fills the lower part.
  const QRect preview = dialog->Preview()->geometry();
  EXPECT_NEAR(static_cast<double>(preview.width()) / dialog->width(), 428.0 / 440.0, 0.01);
  EXPECT_NEAR(static_cast<double>(preview.top()) / dialog->height(), 43.0 / 313.0, 0.01);
  // The angle row lies left of the diameter row, Ok at the right end.
  EXPECT_LT(Child<QLineEdit>(*dialog, "angleEdit")->x(),
            Child<QLineEdit>(*dialog, "diameterEdit")->x());
  EXPECT_GT(Child<QPushButton>(*dialog, "okButton")->x(),
            Child<QLineEdit>(*dialog, "stepEdit")->x());
}

TEST_F(PocketDialogTest, OpeningShowsTheOptionsAndSpiral) {
  WriteInputs();
  auto dialog = OpenDialog();
  EXPECT_EQ(Child<QLineEdit>(*dialog, "diameterEdit")->text(), "6.0000");
  EXPECT_EQ(Child<QLineEdit>(*dialog, "stepEdit")->text(), "4.0000");
  EXPECT_EQ(Child<QLineEdit>(*dialog, "angleEdit")->text(), "45.0");
  EXPECT_EQ(Child<QLineEdit>(*dialog, "edgeEdit")->text(), "0.5000");
  EXPECT_TRUE(Child<QRadioButton>(*dialog, "spiralRadio")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(*dialog, "outCheck")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(*dialog, "climbCheck")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(*dialog, "showSolidCheck")->isChecked());
  EXPECT_FALSE(Child<QLineEdit>(*dialog, "angleEdit")->isEnabled());
  EXPECT_EQ(Child<QComboBox>(*dialog, "boundaryCombo")->currentText(), "Marvane Boundary.dat");
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 4.000000, 45.000000, 0.500000, 2\r\n");
  // A spiral from the inside out (Out is ticked): plunge, rings joined by feed links, retract.
  const std::string pocket = Read(kPocketFileName);
  EXPECT_EQ(pocket.substr(0, 3), "4, ") << pocket;
  EXPECT_NE(pocket.find("11, "), std::string::npos) << pocket;
  EXPECT_NE(pocket.find("\r\n5, "), std::string::npos) << pocket;
  EXPECT_EQ(Read(kStatusFileName), "(missing)");
}

TEST_F(PocketDialogTest, PreviewShowsTheBoundaryInRedAndClampsInBlue) {
  WriteInputs();
  auto dialog = OpenDialog();
  const QImage image = dialog->Preview()->grab().toImage();
  int red = 0;
  int blue = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c == QColor(255, 0, 0)) ++red;
      if (c == QColor(0, 0, 255)) ++blue;
    }
  }
  EXPECT_GT(red, 400);  // four sides of a square filling the height
  EXPECT_GT(blue, 40);
  EXPECT_GT(red, 4 * blue);
}

TEST_F(PocketDialogTest, APlateFarOffTheOriginFillsThePreviewWithItsPasses) {
  // Other programs' drawings may lie far off the origin, on either side of it.
  const Point2D corners[] = {{0, 0}, {150000, 20000}, {-300000, -300000}};
  for (const Point2D corner : corners) {
    std::string text = kEntitiesStart;
    AppendRectangle(text, "0", corner.x, corner.y, 100, 60);
    Write(kBoundaryFileName, text + kEntitiesEnd);
    Write(kOptionsFileName, "6, 3, 0, 0, 0\r\n");
    auto dialog = OpenDialog();
    const QImage image = dialog->Preview()->grab().toImage();
    // The 100 x 60 plate with its margin fills the height, centred, equally scaled both ways.
    const double scale = std::min((image.width() - 6) / 110.0, (image.height() - 6) / 66.0);
    const auto pixel = [&](Point2D p) {
      return QPoint(
          static_cast<int>(std::lround((image.width() - 1) / 2.0 + (p.x - corner.x - 50) * scale)),
          static_cast<int>(
              std::lround((image.height() - 1) / 2.0 - (p.y - corner.y - 30) * scale)));
    };
    const QRect painted = PaintedBox(image);
    const QRect plate(pixel({corner.x, corner.y + 60}), pixel({corner.x + 100, corner.y}));
    for (const auto& [drawn, expected] : {std::pair{painted.topLeft(), plate.topLeft()},
                                          std::pair{painted.bottomRight(), plate.bottomRight()}}) {
      EXPECT_LE((drawn - expected).manhattanLength(), 3) << corner.x;
    }
    // The wall stays in sight in the middle of each side, where the edge pass runs along it.
    const auto red_near = [&](QPoint at) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (image.pixelColor(at + QPoint(dx, dy)) == QColor(255, 0, 0)) return true;
        }
      }
      return false;
    };
    for (const Point2D middle :
         {Point2D{50, 0}, Point2D{100, 30}, Point2D{50, 60}, Point2D{0, 30}}) {
      EXPECT_TRUE(red_near(pixel(corner + middle))) << middle.x << ", " << middle.y;
    }
    // Every cut of the pocket file is painted where it lies.
    int unpainted = 0;
    for (const RecordLine& line : RecordLines(Read(kPocketFileName))) {
      if (line.v[0] != 1 && line.v[0] != 11) continue;
      const QPoint middle = pixel({(line.v[1] + line.v[3]) / 2, (line.v[2] + line.v[4]) / 2});
      if (image.pixelColor(middle) == QColor(255, 255, 255)) ++unpainted;
    }
    EXPECT_EQ(unpainted, 0) << corner.x;
  }
}

TEST_F(PocketDialogTest, EnterRecomputesAndKeepsTheDialogOpen) {
  WriteInputs();
  auto dialog = OpenDialog();
  QLineEdit* step = Child<QLineEdit>(*dialog, "stepEdit");
  step->setFocus();
  step->selectAll();
  QTest::keyClicks(step, "5");
  QTest::keyClick(step, Qt::Key_Return);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->Ended());
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 5.000000, 45.000000, 0.500000, 2\r\n");
  EXPECT_EQ(Read(kStatusFileName), "(missing)");
}

TEST_F(PocketDialogTest, LeavingAnEditRecomputes) {
  WriteInputs();
  auto dialog = OpenDialog();
  QLineEdit* diameter = Child<QLineEdit>(*dialog, "diameterEdit");
  diameter->setFocus();
  diameter->selectAll();
  QTest::keyClicks(diameter, "8");
  Child<QLineEdit>(*dialog, "edgeEdit")->setFocus();
  EXPECT_EQ(Read(kOptionsFileName), "8.000000, 4.000000, 45.000000, 0.500000, 2\r\n");
}

TEST_F(PocketDialogTest, EachEndingLeavesItsStatus) {
  struct Case {
    const char* name;
    std::function<void(PocketDialog&)> end;
    const char* status;
  };
  const Case cases[] = {
      {"ok", [](PocketDialog& d) { d.findChild<QPushButton*>("okButton")->click(); }, "0"},
      {"close box", [](PocketDialog& d) { d.close(); }, "97"},
      {"escape", [](PocketDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, "(missing)"},
  };
  for (const Case& c : cases) {
    fs::remove(ExchangePath(folder_, kStatusFileName));
    WriteInputs();
    auto dialog = OpenDialog();
    c.end(*dialog);
    EXPECT_FALSE(dialog->isVisible()) << c.name;
    EXPECT_EQ(Read(kStatusFileName), c.status) << c.name;
    // The options line of the last recompute stays for Tessmark.
    EXPECT_EQ(Read(kOptionsFileName), "6.000000, 4.000000, 45.000000, 0.500000, 2\r\n") << c.name;
  }
}

TEST_F(PocketDialogTest, CloseAfterOkKeepsTheOkStatus) {
  WriteInputs();
  auto dialog = OpenDialog();
  dialog->findChild<QPushButton*>("okButton")->click();
  dialog->close();
  EXPECT_EQ(Read(kStatusFileName), "0");
}

TEST_F(PocketDialogTest, MissingBoundaryShowsTheMessageAndEndsWith99) {
  WriteInputs(false);
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 1);
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(dialog->Run(), 0);  // already ended: no modal loop
  EXPECT_EQ(Read(kStatusFileName), "99");
  EXPECT_EQ(Read(kOptionsFileName), "0.000000, 0.000000, 0.000000, 99.000000, 99\r\n");
}

TEST_F(PocketDialogTest, StepAndAngleButtonsRewriteTheirEdits) {
  Write(kBoundaryFileName, Boundary());
  Write(kOptionsFileName, "6, 1, 45, 0.5, 0.2\r\n");
  auto dialog = OpenDialog();
  Child<QRadioButton>(*dialog, "zigzagRadio")->click();
  EXPECT_TRUE(Child<QLineEdit>(*dialog, "angleEdit")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(*dialog, "outCheck")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(*dialog, "outCheck")->isChecked());
  Child<QPushButton>(*dialog, "stepPlusButton")->click();
  EXPECT_EQ(Child<QLineEdit>(*dialog, "stepEdit")->text(), "1.125");
  Child<QLineEdit>(*dialog, "stepEdit")->setText("1");
  Child<QLineEdit>(*dialog, "stepEdit")->textEdited("1");
  Child<QPushButton>(*dialog, "stepMinusButton")->click();
  EXPECT_EQ(Child<QLineEdit>(*dialog, "stepEdit")->text(), "0.888");
  Child<QPushButton>(*dialog, "anglePlusButton")->click();
  EXPECT_EQ(Child<QLineEdit>(*dialog, "angleEdit")->text(), "50.0");
  Child<QPushButton>(*dialog, "angleMinusButton")->click();
  Child<QPushButton>(*dialog, "angleMinusButton")->click();
  EXPECT_EQ(Child<QLineEdit>(*dialog, "angleEdit")->text(), "40.0");
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 0.888000, 40.000000, 0.500000, 2\r\n");
}

TEST_F(PocketDialogTest, UntickingOutUnticksClimb) {
  WriteInputs();
  auto dialog = OpenDialog();
  QCheckBox* out = Child<QCheckBox>(*dialog, "outCheck");
  QCheckBox* climb = Child<QCheckBox>(*dialog, "climbCheck");
  out->click();
  EXPECT_FALSE(out->isChecked());
  EXPECT_FALSE(climb->isChecked());
  out->click();
  EXPECT_TRUE(out->isChecked());
  EXPECT_FALSE(climb->isChecked());
  EXPECT_TRUE(dialog->Job()->Out());
  EXPECT_FALSE(dialog->Job()->Climb());
}

TEST_F(PocketDialogTest, DamagedBoundaryIsRefusedWithItsOwnMessage) {
  const std::string whole = Boundary();
  // Cut before the clamp square, the last entities of the file.
  Write(kBoundaryFileName, whole.substr(0, whole.find("CLAMPS") - 20));
  Write(kOptionsFileName, "6, 4, 45, 0.5, 0.2\r\n");
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 1);
  EXPECT_TRUE(last_message_.startsWith("The Boundary file is incomplete or damaged!"))
      << last_message_.toStdString();
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "99");
  EXPECT_EQ(Read(kOptionsFileName), "0.000000, 0.000000, 0.000000, 99.000000, 99\r\n");
  EXPECT_EQ(Read(kPocketFileName), "(missing)");
}

// A wall arc drawn in a plane tilted out of the drawing would leave the pocket open or cut past
// it; the window says which entity and where, and ends as for any boundary it cannot machine.
TEST_F(PocketDialogTest, TiltedArcInTheBoundaryIsRefusedWithWhereItIs) {
  std::string boundary = Boundary();
  boundary.insert(boundary.find("  0\r\nENDSEC"),
                  "  0\r\nARC\r\n  8\r\n0\r\n 10\r\n20\r\n 20\r\n20\r\n 40\r\n5\r\n 50\r\n0\r\n"
                  " 51\r\n90\r\n210\r\n0\r\n220\r\n0.6\r\n230\r\n0.8\r\n");
  Write(kBoundaryFileName, boundary);
  Write(kOptionsFileName, "6, 4, 45, 0.5, 0.2\r\n");
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 1);
  EXPECT_TRUE(last_message_.startsWith(
      "The Boundary file holds a curve that does not lie flat in the drawing!\nThe ARC at line "))
      << last_message_.toStdString();
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "99");
  EXPECT_EQ(Read(kPocketFileName), "(missing)");
}

// A wall drawn as a SPLINE gives no curve: rather than clear through where it stands, the window
// refuses the boundary, counting such outlines by kind and naming where the first starts.
TEST_F(PocketDialogTest, SplineWallInTheBoundaryIsRefusedCountedByKind) {
  ExpectRefusedWith(
      "  0\r\nSPLINE\r\n  8\r\n0\r\n 70\r\n8\r\n 71\r\n3\r\n 72\r\n8\r\n 73\r\n4\r\n"
      " 40\r\n0\r\n 40\r\n0\r\n 40\r\n0\r\n 40\r\n0\r\n 40\r\n1\r\n 40\r\n1\r\n 40\r\n1\r\n"
      " 40\r\n1\r\n 10\r\n40\r\n 20\r\n0\r\n 10\r\n50\r\n 20\r\n10\r\n 10\r\n50\r\n"
      " 20\r\n30\r\n 10\r\n40\r\n 20\r\n40\r\n",
      "The Boundary file holds outlines that cannot be read!\nOn layers \"0\" and \"CLAMPS\" it "
      "holds outlines the pocket cannot follow: 1 SPLINE, the first at line 117. Their walls "
      "would be cut through.");
}

// An island placed by an INSERT of a block the file does not define would be cut through if the
// INSERT were passed over: the window refuses the boundary, naming the INSERT and the block.
TEST_F(PocketDialogTest, InsertOfAMissingBlockIsRefusedNamingIt) {
  ExpectRefusedWith(
      "  0\r\nINSERT\r\n  8\r\n0\r\n  2\r\nBOSS\r\n 10\r\n20\r\n 20\r\n20\r\n",
      "The Boundary file holds a block that cannot be placed!\nThe INSERT at line 117 names the "
      "block \"BOSS\", which the file does not define: the pocket would lack the curves of that "
      "block.");
}

// The same square as a binary file from another program, whose tables (a DIMSTYLE among them,
// with its handle and dimension variables) come before the entities.
TEST_F(PocketDialogTest, BinaryBoundaryWithTablesIsMachined) {
  testing_dxf::BinaryDxf dxf;
  dxf.Text(0, "SECTION").Text(2, "TABLES").Text(0, "TABLE").Text(2, "DIMSTYLE").Int(70, 1);
  dxf.Text(0, "DIMSTYLE").Text(105, "1D").Text(2, "STANDARD").Int(70, 0);
  for (int code = 140; code <= 147; ++code) dxf.Real(code, 0.18);
  for (int code = 170; code <= 178; ++code) dxf.Int(code, 0);
  dxf.Text(0, "ENDTAB").Text(0, "ENDSEC").Text(0, "SECTION").Text(2, "ENTITIES");
  const double c[5][2] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    dxf.Text(0, "LINE").Text(5, std::to_string(20 + i)).Text(8, "0").Real(10, c[i][0]);
    dxf.Real(20, c[i][1]).Real(11, c[i + 1][0]).Real(21, c[i + 1][1]);
  }
  dxf.Text(0, "ENDSEC").Text(0, "EOF");
  Write(kBoundaryFileName, dxf.Bytes());
  Write(kOptionsFileName, "6, 4, 45, 0.5, 0.2\r\n");
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 0) << last_message_.toStdString();
  EXPECT_FALSE(dialog->Ended());
  const std::string pocket = Read(kPocketFileName);
  EXPECT_EQ(pocket.substr(0, 3), "4, ") << pocket;
  const QImage image = dialog->Preview()->grab().toImage();
  int red = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) red += image.pixelColor(x, y) == QColor(255, 0, 0);
  }
  EXPECT_GT(red, 400);
}

TEST_F(PocketDialogTest, RefusedSpiralStepIsShownAndHoldsOkBack) {
  WriteInputs();
  auto dialog = OpenDialog();
  auto* refusal = Child<QLabel>(*dialog, "stepRefusalLabel");
  auto* ok = Child<QPushButton>(*dialog, "okButton");
  EXPECT_FALSE(refusal->isVisible());
  const std::string pocket = Read(kPocketFileName);
  QLineEdit* step = Child<QLineEdit>(*dialog, "stepEdit");
  step->setFocus();
  step->selectAll();
  QTest::keyClicks(step, "0.0006");
  // Shown while typing, before Enter.
  EXPECT_TRUE(refusal->isVisible());
  EXPECT_EQ(refusal->text().toStdString(), kPocketStepRefusedMessage);
  EXPECT_FALSE(ok->isEnabled());
  QTest::keyClick(step, Qt::Key_Return);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "(missing)");
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 4.000000, 45.000000, 0.500000, 2\r\n");
  EXPECT_EQ(Read(kPocketFileName), pocket);
  step->selectAll();
  QTest::keyClicks(step, "3");
  EXPECT_FALSE(refusal->isVisible());
  EXPECT_TRUE(ok->isEnabled());
  QTest::keyClick(step, Qt::Key_Return);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "0");
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 3.000000, 45.000000, 0.500000, 2\r\n");
}

TEST_F(PocketDialogTest, TypedValuesThatCannotMakeAToolAreShownAndHoldOkBack) {
  WriteInputs();
  auto dialog = OpenDialog();
  Child<QRadioButton>(*dialog, "zigzagRadio")->click();
  auto* refusal = Child<QLabel>(*dialog, "stepRefusalLabel");
  auto* ok = Child<QPushButton>(*dialog, "okButton");
  const std::string options = Read(kOptionsFileName);
  const std::string pocket = Read(kPocketFileName);
  struct Case {
    const char* edit;
    const char* text;
    const char* shown;
    bool written;  // the typed values go back to Tessmark (Ok stays held back)
  };
  const Case cases[] = {
      {"diameterEdit", "nan", "The tool diameter is not a finite number.", false},
      {"angleEdit", "inf", "The angle is not a finite number.", false},
      {"edgeEdit", "1e999", "The edge allowance is not a finite number.", false},
      {"diameterEdit", "-6", "The tool diameter must be greater than 0.", true},
      {"diameterEdit", "0", "The tool diameter must be greater than 0.", true},
  };
  for (const Case& c : cases) {
    QLineEdit* edit = Child<QLineEdit>(*dialog, c.edit);
    const QString before = edit->text();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, c.text);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(refusal->isVisible()) << c.text;
    EXPECT_EQ(refusal->text().toStdString(), c.shown);
    EXPECT_FALSE(ok->isEnabled()) << c.text;
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog->Ended()) << c.text;
    EXPECT_EQ(Read(kStatusFileName), "(missing)");
    if (!c.written) {
      EXPECT_EQ(Read(kOptionsFileName), options) << c.text;
      EXPECT_EQ(Read(kPocketFileName), pocket) << c.text;
    }
    edit->selectAll();
    QTest::keyClicks(edit, before);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(refusal->isVisible()) << c.text;
  }
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "0");
  EXPECT_EQ(Read(kOptionsFileName), options);
  EXPECT_EQ(Read(kPocketFileName), pocket);
}

TEST_F(PocketDialogTest, CloseWhileTheBoundaryMessageIsOpenEndsAtOnce) {
  WriteInputs(false);
  auto dialog = std::make_unique<PocketDialog>(folder_);
  PocketDialog* raw = dialog.get();
  dialog->SetErrorMessage([raw](QWidget*, const QString&) { raw->close(); });
  EXPECT_EQ(dialog->Run(), 0);
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "97");
  EXPECT_EQ(Read(kOptionsFileName), "0.000000, 0.000000, 0.000000, 99.000000, 99\r\n");
}

TEST_F(PocketDialogTest, UnwritableFileIsToldAndEndsWithAFailure) {
  WriteInputs();
  // A folder in place of the profile file cannot be replaced, whoever runs the test.
  fs::create_directories(ExchangePath(folder_, kProfileFileName));
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 1);
  EXPECT_TRUE(last_message_.startsWith(platform::ToQString(kWriteFailedMessage)));
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(dialog->Run(), kExitWriteFailed);
  EXPECT_EQ(Read(kStatusFileName), "99");
}

// Unidirectional through the real window, with Climb ticked and unticked: every pass of the
// written path runs the same way and meets the material on the same side, and every record starts
// where the one before it ended.
TEST_F(PocketDialogTest, UnidirectionalPassesRunOneWayWithClimbOnAndOff) {
  WriteInputs();
  auto dialog = OpenDialog();
  Child<QRadioButton>(*dialog, "unidirectionalRadio")->click();
  QCheckBox* climb = Child<QCheckBox>(*dialog, "climbCheck");
  constexpr double kAngle = 45 * 0.0174532925199433;
  int leftwards_with_climb = 0;
  for (const bool climbing : {true, false}) {
    if (climb->isChecked() != climbing) climb->click();
    ASSERT_EQ(dialog->Job()->Climb(), climbing);
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(Read(kPocketFileName), cuts)) << "climb " << climbing;
    // Passes lie strictly inside the tool-centre square, off the seam through its middle.
    const testing::PassSenses senses = testing::JudgePasses(cuts, kAngle, 4.0, [](Point2D p) {
      const bool inside = p.x > 3 + 1e-6 && p.x < 37 - 1e-6 && p.y > 3 + 1e-6 && p.y < 37 - 1e-6;
      return inside && std::abs((p.y - 20) - (p.x - 20)) > 1e-6;
    });
    EXPECT_GT(senses.leftwards + senses.rightwards, 4) << "climb " << climbing;
    EXPECT_TRUE(senses.leftwards == 0 || senses.rightwards == 0)
        << "climb " << climbing << ": " << senses.leftwards << " " << senses.rightwards;
    EXPECT_TRUE(senses.climb == 0 || senses.conventional == 0)
        << "climb " << climbing << ": " << senses.climb << " " << senses.conventional;
    if (climbing) {
      leftwards_with_climb = senses.leftwards;
    } else {
      // The whole path is turned: the passes run the other way.
      EXPECT_EQ(senses.leftwards == 0, leftwards_with_climb != 0);
    }
  }
}

// Ok writes a path whose records follow on from each other and keep the tool out of the holes:
// its centre keeps its radius, 3, off each hole of radius 5 along the whole of a line or a feed
// link, at the ends of an arc (which bends round a hole). Ok ends with its success status.
void PocketDialogTest::ExpectClearedThroughOk(const std::vector<Point2D>& centres,
                                              const char* radio) {
  fs::remove(ExchangePath(folder_, kStatusFileName));
  fs::remove(ExchangePath(folder_, kPocketFileName));
  Write(kBoundaryFileName, PlateWithHolesAt(centres));
  Write(kOptionsFileName, "6, 2, 0, 0.5, 0.2\r\n");
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 0) << last_message_.toStdString();
  Child<QRadioButton>(*dialog, radio)->click();
  EXPECT_FALSE(Child<QLabel>(*dialog, "stepRefusalLabel")->isVisible());
  Child<QPushButton>(*dialog, "okButton")->click();
  EXPECT_EQ(Read(kStatusFileName), "0");
  const std::string records = Read(kPocketFileName);
  std::vector<testing::Cut> cuts;
  ASSERT_TRUE(CutsOfRecords(records, cuts));
  EXPECT_GT(cuts.size(), 60u);
  for (const RecordLine& line : RecordLines(records)) {
    const std::vector<double>& v = line.v;
    const int code = static_cast<int>(v[0]);
    if (code != 1 && code != 2 && code != 3 && code != 11) continue;
    const testing::Cut cut{{v[1], v[2]}, {v[3], v[4]}};
    for (const Point2D centre : centres) {
      const double reach = code == 1 || code == 11 ? testing::DistanceToCut(centre, cut)
                                                   : std::min(PointDistance(centre, cut.from),
                                                              PointDistance(centre, cut.to));
      EXPECT_GT(reach, 8 - 1e-3) << line.text;
    }
  }
}

// A thin diamond, 180 long and 18 across, cleared by the spiral through the real window with a
// tool of 6 and the step typed in over its radius, OverCut left off: each ring a step in stands
// back from the points by ten times the step, and the band of the axis between two rings' points
// lay farther than the radius from both. Every point of the axis a tool centre can stand on (more
// than the radius from both walls) lies within the radius of the written path.
TEST_F(PocketDialogTest, SpiralWithAStepOverTheRadiusReachesAlongAThinDiamondsAxis) {
  for (const char* step : {"4.8", "5.7"}) {
    SCOPED_TRACE(step);
    fs::remove(ExchangePath(folder_, kStatusFileName));
    std::string boundary = kEntitiesStart;
    AppendPolygon(boundary, {{0, 0}, {90, -9}, {180, 0}, {90, 9}});
    Write(kBoundaryFileName, boundary + kEntitiesEnd);
    Write(kOptionsFileName, "6, 2, 0, 0, 0\r\n");
    auto dialog = OpenDialog();
    Child<QRadioButton>(*dialog, "spiralRadio")->click();
    EXPECT_FALSE(Child<QCheckBox>(*dialog, "overCutCheck")->isChecked());
    QLineEdit* edit = Child<QLineEdit>(*dialog, "stepEdit");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, step);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_NE(Read(kOptionsFileName).find(", " + std::string(step) + "00000, "), std::string::npos);
    Child<QPushButton>(*dialog, "okButton")->click();
    EXPECT_EQ(Read(kStatusFileName), "0");
    const std::string records = Read(kPocketFileName);
    // The walls meet the axis at a tenth of the slope: a centre stands 3 off them from x = 30.2.
    const double reach = 3.0 / std::sin(std::atan(0.1));
    for (double x = reach + 0.1; x < 180.0 - reach; x += 0.5) {
      EXPECT_LT(NearestApproach(records, {x, 0}), 3.0 + 1e-3) << x;
    }
  }
}

TEST_F(PocketDialogTest, SolidPassesAreAsWideAsTheToolSoTheStripsLeftBetweenThemShow) {
  // Passes two diameters apart leave strips a diameter wide between them.
  std::string text = kEntitiesStart;
  AppendRectangle(text, "0", 0, 0, 100, 60);
  Write(kBoundaryFileName, text + kEntitiesEnd);
  Write(kOptionsFileName, "6, 12, 0, 0, 0\r\n");
  auto dialog = OpenDialog();
  Child<QRadioButton>(*dialog, "zigzagRadio")->click();
  ASSERT_TRUE(Child<QCheckBox>(*dialog, "showSolidCheck")->isChecked());
  const QImage image = dialog->Preview()->grab().toImage();
  const QRect plate = PaintedBox(image);
  const double pixels_per_unit = plate.width() / 100.0;
  // Down the middle of the plate, away from the links at the ends of the passes.
  std::vector<int> bands;
  bool in_band = false;
  for (int y = plate.top(); y <= plate.bottom(); ++y) {
    const bool white = image.pixelColor(plate.center().x(), y) == QColor(255, 255, 255);
    if (!white && !in_band) bands.push_back(0);
    if (!white) ++bands.back();
    in_band = !white;
  }
  // The first and last bands hold the edge pass along the wall as well.
  ASSERT_GE(bands.size(), 4u);
  for (std::size_t i = 1; i + 1 < bands.size(); ++i) {
    EXPECT_NEAR(bands[i], 6 * pixels_per_unit, 2.5) << i;
  }
}

// A plate with a row of equal holes, cleared zig-zag across the row through the real window.
TEST_F(PocketDialogTest, ZigZagClearsAPlateWithARowOfHoles) {
  for (const std::vector<double>& holes : {std::vector<double>{25, 50}, {25, 50, 75}}) {
    SCOPED_TRACE(holes.size());
    std::vector<Point2D> centres;
    for (const double x : holes) centres.push_back({x, 30});
    ExpectClearedThroughOk(centres, "zigzagRadio");
  }
}

// Holes whose centres lie three nanometres to a micrometre off level, one way and
// another, cleared zig-zag and one way across the row through the real window.
TEST_F(PocketDialogTest, ParallelStrategiesClearAPlateWithANudgedRowOfHoles) {
  const std::vector<std::vector<Point2D>> rows = {
      {{25, 30}, {50, 30.0001}, {75, 30}},
      {{25, 30}, {50, 30.0001}, {75, 29.9999}},
      {{25, 30}, {50, 29.999}, {75, 30.001}},
      {{25, 30}, {50, 30.000003}, {75, 30.000006}},
  };
  for (const std::vector<Point2D>& row : rows) {
    SCOPED_TRACE(::testing::Message() << row[1].y << ", " << row[2].y);
    for (const char* radio : {"zigzagRadio", "unidirectionalRadio"}) {
      SCOPED_TRACE(radio);
      ExpectClearedThroughOk(row, radio);
    }
  }
}

// A plate with two square holes and a round one between them whose top and bottom lie a tolerance
// off the squares' (0.1 um at the window's tolerances), cleared zig-zag and one way at half a turn,
// the angle typed into the window: the cut from the round hole's top must end at the corner it
// passes a tolerance from, not run along the square's top. Ok writes a path that keeps the tool
// centre its radius off every hole, and ends with its success status.
TEST_F(PocketDialogTest, ParallelStrategiesClearARoundHoleLevelWithSquareOnesWithinATolerance) {
  struct Nudge {
    double round;
    double square;
  };
  for (const Nudge nudge : {Nudge{1e-4, 0}, Nudge{-1e-4, 1e-4}}) {
    std::string boundary = kEntitiesStart;
    AppendRectangle(boundary, "0", 0, 0, 100, 60);
    AppendRectangle(boundary, "0", 20, 22, 16, 16);
    AppendRectangle(boundary, "0", 70, 22 + nudge.square, 16, 16);
    const Point2D centre{50, 30 + nudge.round};
    boundary += "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n50\r\n 20\r\n" + std::to_string(centre.y) +
                "\r\n 40\r\n8\r\n";
    boundary += kEntitiesEnd;
    const std::vector<Box2D> squares = {{20, 22, 36, 38},
                                        {70, 22 + nudge.square, 86, 38 + nudge.square}};
    for (const char* radio : {"zigzagRadio", "unidirectionalRadio"}) {
      SCOPED_TRACE(::testing::Message() << radio << " " << nudge.round << " " << nudge.square);
      const std::string records = ClearedThroughOk(boundary, "6, 2, 0, 0.5, 0.2\r\n", radio, "180");
      std::vector<testing::Cut> cuts;
      ASSERT_TRUE(CutsOfRecords(records, cuts));
      ASSERT_GT(cuts.size(), 60u);
      EXPECT_GT(NearestApproach(records, centre), 11 - 1e-3);
      ExpectOffSquares(records, squares, 3);
    }
  }
}

// A plate with a round hole between two square ones, the left square's bottom a tolerance below
// the round hole's and its corners carrying the last-digit noise of coordinates turned half round
// by another program, cleared zig-zag and one way across the plate by a pointed tool (its radius
// within the tolerance, so the holes' corners stay sharp): the cell under the holes is bounded by
// two cuts two tolerances apart and reaches up beside the round hole. Its passes keep to the step,
// their length under twice the plate's area over the step rather than the thousands of passes a
// hair apart that would fill the cell; none runs into a hole, and Ok ends with its success status.
TEST_F(PocketDialogTest, ParallelStrategiesKeepToTheStepUnderHolesATolerancePartOffLevel) {
  std::string boundary = kEntitiesStart;
  AppendPolygon(boundary, {{100, 60}, {0, 60}, {0, 0}, {100, 0}});
  AppendPolygon(boundary, {{80, 38}, {80, 22}, {64, 22}, {64, 38}});
  AppendPolygon(boundary, {{30, 37.999899999999997},
                           {30, 21.999899999999997},
                           {14, 21.999899999999993},
                           {14, 37.999899999999997}});
  const Point2D centre{50, 30.0001};
  boundary += "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n50\r\n 20\r\n30.0001\r\n 40\r\n8\r\n";
  boundary += kEntitiesEnd;
  constexpr double kStep = 2;
  for (const char* radio : {"zigzagRadio", "unidirectionalRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records = ClearedThroughOk(boundary, "0.0002, 2, 0, 0, 0\r\n", radio, "0");
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(records, cuts));
    ASSERT_GT(cuts.size(), 60u);
    double length = 0;
    for (const testing::Cut& cut : cuts) length += PointDistance(cut.from, cut.to);
    EXPECT_LT(length, 2 * 100 * 60 / kStep);
    EXPECT_GT(NearestApproach(records, centre), 8 - 1e-3);
    ExpectOffSquares(records, {{64, 22, 80, 38}, {14, 21.9999, 30, 37.9999}}, 0);
  }
}

// The clearing engine, except that its zig-zag breaks down (no passes could be made) at one angle.
class ZigZagBreaksDownAtAnAngle : public EngineForwarding {
 public:
  explicit ZigZagBreaksDownAtAnAngle(double angle) : angle_(angle) {}
  int PocketZigZag(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) override {
    if (job.angle == angle_) return kClearingNoPasses;
    return EngineForwarding::PocketZigZag(regions, job, path);
  }

 private:
  double angle_;
};

// The zig-zag breaks down at 0 degrees. Ok would hand Tessmark an empty clearing as a result, so
// it waits, with the reason shown, until another angle clears the pocket.
TEST_F(PocketDialogTest, AClearingThatBreaksDownIsShownAndHoldsOkBack) {
  Write(kBoundaryFileName, PlateWithHolesAt({{25, 30}, {50, 30}, {75, 30}}));
  Write(kOptionsFileName, "6, 2, 0, 0.5, 0.2\r\n");
  ZigZagBreaksDownAtAnAngle engine(0.0);
  auto dialog = OpenDialog(engine);
  auto* refusal = Child<QLabel>(*dialog, "stepRefusalLabel");
  auto* ok = Child<QPushButton>(*dialog, "okButton");
  EXPECT_FALSE(refusal->isVisible());
  Child<QRadioButton>(*dialog, "zigzagRadio")->click();
  ExpectClearingRefused(refusal, ok);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "(missing)");

  Child<QPushButton>(*dialog, "anglePlusButton")->click();
  EXPECT_EQ(Child<QLineEdit>(*dialog, "angleEdit")->text(), "5.0");
  ExpectClearingOffered(refusal, ok);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "0");
}

// A hole exactly a tool diameter and both allowances from the wall: shrunk by the tool radius and
// the allowance, the plate's wall touches the grown hole at the hole's turning point, where no cut
// parts them. At 90 degrees the parallel strategies part the cells at the touch and clear both
// sides of it, as the spiral does: Ok ends with "0", every record starts where the tool stands, and
// the tool centre keeps 8.5 (the hole's radius, the tool's and the allowance) off the hole's
// centre.
TEST_F(PocketDialogTest, ParallelPassesPartAHoleTouchingTheWallAndClearRoundIt) {
  const Point2D hole{88, 30};
  for (const char* radio : {"zigzagRadio", "unidirectionalRadio", "spiralRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records =
        CutThroughOk(PlateWithHolesAt({hole}), "6, 2, 90, 0.5, 0.2\r\n", radio);
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(records, cuts));
    EXPECT_GT(cuts.size(), 40u);
    EXPECT_GT(NearestApproach(records, hole), 8.5 - 1e-3);
    // Both sides of the touch at (96.5, 30), between the hole and the wall, are reached.
    for (const Point2D side : {Point2D{95.5, 24}, Point2D{95.5, 36}}) {
      EXPECT_LT(NearestApproach(records, side), 3.0) << side.x << ", " << side.y;
    }
  }
}

// The arc from a to b of the given bulge, appended to a text DXF's entities at full precision.
void AppendBulgeArc(std::string& text, Point2D a, Point2D b, double bulge) {
  const auto number = [](double v) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.17g", v);
    return std::string(digits);
  };
  const double sweep = 4.0 * std::atan(bulge);
  const Point2D chord = b - a;
  const double c = std::hypot(chord.x, chord.y);
  const double radius = c / (2.0 * std::sin(0.5 * sweep));
  const Point2D centre =
      0.5 * (a + b) + radius * std::cos(0.5 * sweep) * Point2D{-chord.y / c, chord.x / c};
  const double degrees = 180.0 / std::numbers::pi;
  text += "  0\r\nARC\r\n  8\r\n0\r\n 10\r\n" + number(centre.x) + "\r\n 20\r\n" +
          number(centre.y) + "\r\n 40\r\n" + number(radius) + "\r\n 50\r\n" +
          number(std::atan2(a.y - centre.y, a.x - centre.x) * degrees) + "\r\n 51\r\n" +
          number(std::atan2(b.y - centre.y, b.x - centre.x) * degrees) + "\r\n";
}

// A round pocket of radius 2 drawn as four arcs a little flatter than quarter circles, meeting in
// blunt corners, as another program rewrites a circle: as arcs (tool 0.04) and as a polyline of
// bulges (tool 0.12), at the window's tolerances. The offsets of the tool centres turn round each
// corner by a short arc, which the arcs beside it leave at a tangent: each strategy and Ok write a
// path, with the parts the tool misses worked out rather than the job refused, that keeps the
// tool centre its radius inside the wall and reaches the middle and round the pocket.
TEST_F(PocketDialogTest, ARoundPocketOfFlatArcsIsClearedWithASmallTool) {
  struct Case {
    const char* name;
    Point2D centre;
    bool polyline;
    double bulge;
    double radius;
    const char* options;
  };
  const Case cases[] = {
      {"arcs", {168.8542, -106.9086}, false, 0.39986, 0.02, "0.04, 0.032, 0, 0, 0\r\n"},
      {"polyline", {168.854, -106.909}, true, 0.4, 0.06, "0.12, 0.05, 0, 0, 0\r\n"},
  };
  for (const Case& c : cases) {
    std::string boundary = kEntitiesStart;
    const Point2D corners[] = {c.centre + Point2D{2, 0}, c.centre + Point2D{0, 2},
                               c.centre + Point2D{-2, 0}, c.centre + Point2D{0, -2}};
    if (c.polyline) {
      boundary += "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n1\r\n";
      for (const Point2D corner : corners) {
        boundary += "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n" + std::to_string(corner.x) +
                    "\r\n 20\r\n" + std::to_string(corner.y) + "\r\n 42\r\n" +
                    std::to_string(c.bulge) + "\r\n";
      }
      boundary += "  0\r\nSEQEND\r\n  8\r\n0\r\n";
    } else {
      for (int i = 0; i < 4; ++i)
        AppendBulgeArc(boundary, corners[i], corners[(i + 1) % 4], c.bulge);
    }
    for (const char* radio : {"spiralRadio", "zigzagRadio", "unidirectionalRadio"}) {
      SCOPED_TRACE(std::string(c.name) + " " + radio);
      const std::string records = CutThroughOk(boundary + kEntitiesEnd, c.options, radio);
      std::vector<testing::Cut> cuts;
      ASSERT_TRUE(CutsOfRecords(records, cuts));
      for (const testing::Cut& cut : cuts) {
        EXPECT_LT(PointDistance(cut.from, c.centre), 2.0 - c.radius + 1e-3);
        EXPECT_LT(PointDistance(cut.to, c.centre), 2.0 - c.radius + 1e-3);
      }
      // The middle and points a tool radius in from the middle of two arcs are cut.
      const double in = (2.0 - 2.0 * c.radius) / std::sqrt(2.0);
      for (const Point2D at : {c.centre, c.centre + Point2D{in, in}, c.centre - Point2D{in, in}}) {
        EXPECT_LT(NearestApproach(records, at), c.radius)
            << at.x - c.centre.x << ", " << at.y - c.centre.y;
      }
    }
  }
}

// A 40 x 30 plate whose sides are arcs too flat to have a circle (bulge 1e-6, bowing out by a
// fiftieth of a thousandth), as a program that writes every side as an arc draws a straight one.
// Every strategy and Ok write a path that keeps the tool its radius inside and reaches the middle.
TEST_F(PocketDialogTest, APlateOfArcsTooFlatForACircleIsCleared) {
  const Point2D corners[] = {{10, -20}, {50, -20}, {50, 10}, {10, 10}};
  std::string boundary = kEntitiesStart;
  for (int i = 0; i < 4; ++i) AppendBulgeArc(boundary, corners[i], corners[(i + 1) % 4], 1e-6);
  boundary += kEntitiesEnd;
  const auto wall = [](Point2D p) { return std::min({p.x - 10, 50 - p.x, p.y + 20, 10 - p.y}); };
  for (const char* radio : {"spiralRadio", "zigzagRadio", "unidirectionalRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records = CutKeepingTheToolRadius(boundary, radio, wall);
    EXPECT_LT(NearestApproach(records, {30, -5}), 3.0 + 1e-3);
  }
}

// A round pocket of radius 5 whose wall is 100 half-disc hollows, as a scalloped outline is drawn:
// the tool of radius 0.5 touches the wall only between the hollows. The parallel strategies and
// Ok write a path that keeps the tool centre its radius inside the wall and reaches the middle
// and the wall all round.
TEST_F(PocketDialogTest, ASmallPocketWithAWallOfHollowsIsClearedByParallelPasses) {
  const Point2D centre{12, -7};
  const int hollows = 100;
  std::string boundary = kEntitiesStart;
  const auto wallPoint = [&](int i) {
    const double angle = 2.0 * std::numbers::pi * i / hollows;
    return centre + 5.0 * Point2D{std::cos(angle), std::sin(angle)};
  };
  for (int i = 0; i < hollows; ++i) AppendBulgeArc(boundary, wallPoint(i), wallPoint(i + 1), 1.0);
  boundary += kEntitiesEnd;
  // How far a point inside lies from the wall: from the outer half of each hollow's circle, or
  // from the nearer end of the hollow where the point lies off that half.
  const auto wall = [&](Point2D point) {
    double nearest = 1e300;
    for (int i = 0; i < hollows; ++i) {
      const Point2D a = wallPoint(i);
      const Point2D b = wallPoint(i + 1);
      const Point2D middle = 0.5 * (a + b);
      const Point2D off = point - middle;
      const Point2D outwards = middle - centre;
      const double away = off.x * outwards.x + off.y * outwards.y >= 0.0
                              ? std::abs(std::hypot(off.x, off.y) - 0.5 * PointDistance(a, b))
                              : std::min(PointDistance(point, a), PointDistance(point, b));
      nearest = std::min(nearest, away);
    }
    return nearest;
  };
  for (const char* radio : {"zigzagRadio", "unidirectionalRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records = CutThroughOk(boundary, "1, 0.25, 0, 0, 0\r\n", radio);
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(records, cuts));
    ASSERT_GT(cuts.size(), 10u);
    for (const testing::Cut& cut : cuts) {
      for (const Point2D end : {cut.from, cut.to}) {
        EXPECT_LT(PointDistance(end, centre), 5.0) << end.x << ", " << end.y;
        EXPECT_GT(wall(end), 0.5 - 1e-3) << end.x << ", " << end.y;
      }
    }
    EXPECT_LT(NearestApproach(records, centre), 0.25);
    for (int k = 0; k < 8; ++k) {
      const double angle = 2.0 * std::numbers::pi * (k + 0.3) / 8;
      const Point2D nearWall = centre + 4.4 * Point2D{std::cos(angle), std::sin(angle)};
      EXPECT_LT(NearestApproach(records, nearWall), 0.5) << k;
    }
  }
}

// Pockets outlined by ELLIPSE entities, as other programs draw them: a whole ellipse 80 by 40
// turned 30 degrees, and a plate whose lower right corner is a quarter ellipse 10 across and 20
// up. The spiral and a parallel strategy, and Ok, write a path that keeps the tool centre its
// radius inside the wall (within the fitting tolerance) and reaches the middle and points two
// radii in from the ellipse.
TEST_F(PocketDialogTest, PocketsOutlinedByEllipsesAreCleared) {
  const double c30 = std::sqrt(3.0) / 2;
  const test_support::EllipseFrame whole{50, 30, 40 * c30, 20, -10, 20 * c30};
  const test_support::EllipseFrame corner{60, 20, 0, -20, 10, 0};
  const auto number = [](double v) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.17g", v);
    return std::string(digits);
  };
  const std::string whole_groups =
      "  0\r\nELLIPSE\r\n  8\r\n0\r\n 10\r\n50\r\n 20\r\n30\r\n 11\r\n" + number(40 * c30) +
      "\r\n 21\r\n20\r\n 40\r\n0.5\r\n 41\r\n0\r\n" + " 42\r\n6.283185307179586\r\n";
  std::string plate = kEntitiesStart;
  AppendPolygon(plate, {{70, 20}, {70, 40}, {0, 40}, {0, 0}, {60, 0}});
  // The polygon closes from (60, 0) back to (70, 20): the corner takes the place of that side.
  plate.resize(plate.rfind("  0\r\nLINE"));
  plate +=
      "  0\r\nELLIPSE\r\n  8\r\n0\r\n 10\r\n60\r\n 20\r\n20\r\n 11\r\n0\r\n 21\r\n-20\r\n"
      " 40\r\n0.5\r\n 41\r\n0\r\n 42\r\n1.5707963267948966\r\n";
  struct Case {
    const char* name;
    std::string boundary;
    // Whether a point lies inside the pocket, and its distance from the wall.
    std::function<bool(Point2D)> inside;
    std::function<double(Point2D)> wall;
    std::vector<Point2D> reached;
    std::vector<const char*> strategies;
  };
  const double r = 3;
  const Point2D major{c30, 0.5}, minor{-0.5, c30};
  const Case cases[] = {
      {"a whole ellipse",
       kEntitiesStart + whole_groups + kEntitiesEnd,
       [&](Point2D p) {
         const double t = whole.ParameterOf(p.x, p.y);
         return PointDistance(p, {50, 30}) < PointDistance({whole.X(t), whole.Y(t)}, {50, 30});
       },
       [&](Point2D p) { return whole.Distance(p.x, p.y); },
       {{50, 30},
        Point2D{50, 30} + (40 - 2 * r) * major,
        Point2D{50, 30} - (40 - 2 * r) * major,
        Point2D{50, 30} + (20 - 2 * r) * minor,
        Point2D{50, 30} - (20 - 2 * r) * minor},
       {"spiralRadio", "zigzagRadio"}},
      {"a plate with an elliptic corner",
       plate + kEntitiesEnd,
       [&](Point2D p) {
         if (p.x <= 0 || p.y <= 0 || p.y >= 40 || p.x >= 70) return false;
         if (p.x <= 60 || p.y >= 20) return true;
         const double u = (p.x - 60) / 10, w = (p.y - 20) / 20;
         return u * u + w * w < 1;
       },
       [&](Point2D p) {
         double wall = std::min({p.x, p.y, 40 - p.y, 70 - p.x});
         if (p.x > 60 && p.y < 20) wall = std::min(wall, corner.Distance(p.x, p.y));
         return wall;
       },
       {{35, 20},
        {2 * r, 2 * r},
        {60, 2 * r},
        {70 - 2 * r, 20},
        Point2D{60, 20} + (1 - 2 * r / 15) * Point2D{10 * std::sqrt(0.5), -20 * std::sqrt(0.5)}},
       {"spiralRadio", "unidirectionalRadio"}},
  };
  for (const Case& c : cases) {
    for (const char* radio : c.strategies) {
      SCOPED_TRACE(std::string(c.name) + " " + radio);
      const std::string records = CutKeepingTheToolRadius(c.boundary, radio, c.wall, c.inside);
      for (const Point2D at : c.reached) {
        EXPECT_LT(NearestApproach(records, at), r) << at.x << ", " << at.y;
      }
    }
  }
}

// An 80 x 50 plate with corners rounded to radius 10 and two round holes, drawn as programs that
// mirror geometry write it: the lower right and upper left corners are arcs with the extrusion
// (0, 0, -1), their centres and angles in the mirrored object plane, beside corners drawn in the
// drawing's own axes; the hole at (55, 25) of radius 6 is a mirrored CIRCLE and the hole at
// (25, 20) of radius 5 a mirrored closed POLYLINE of two bulged halves. The spiral and zig-zag,
// and Ok, write a path that keeps the tool centre its radius off the rounded wall and the holes,
// and reaches the plate's middle and its corners.
TEST_F(PocketDialogTest, PlateDrawnWithMirroredArcsIsClearedWhereItIsDrawn) {
  const std::string mirrored = "210\r\n0.0\r\n220\r\n0.0\r\n230\r\n-1.0\r\n";
  const auto arc = [](Point2D centre, double start, double end) {
    return "  0\r\nARC\r\n  8\r\n0\r\n 10\r\n" + std::to_string(centre.x) + "\r\n 20\r\n" +
           std::to_string(centre.y) + "\r\n 40\r\n10\r\n 50\r\n" + std::to_string(start) +
           "\r\n 51\r\n" + std::to_string(end) + "\r\n";
  };
  const auto line = [](Point2D a, Point2D b) {
    std::string text;
    AppendPolygon(text, {a, b});
    return text.substr(0, text.rfind("  0\r\nLINE"));
  };
  const auto vertex = [](Point2D p) {
    return "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n" + std::to_string(p.x) + "\r\n 20\r\n" +
           std::to_string(p.y) + "\r\n 42\r\n1\r\n";
  };
  const std::string boundary =
      kEntitiesStart + line({10, 0}, {70, 0}) + arc({-70, 10}, 180, 270) + mirrored +
      line({80, 10}, {80, 40}) + arc({70, 40}, 0, 90) + line({70, 50}, {10, 50}) +
      arc({-10, 40}, 0, 90) + mirrored + line({0, 40}, {0, 10}) + arc({10, 10}, 180, 270) +
      "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n-55\r\n 20\r\n25\r\n 40\r\n6\r\n" + mirrored +
      "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n1\r\n" + mirrored + vertex({-20, 20}) +
      vertex({-30, 20}) + "  0\r\nSEQEND\r\n  8\r\n0\r\n" + kEntitiesEnd;
  // The distance from the plate's rounded wall and from its holes; below 0 outside the pocket.
  const auto wall = [](Point2D p) {
    double d = std::min({p.x, p.y, 80 - p.x, 50 - p.y});
    // Beyond a corner arc's centre, in both directions, the arc is the wall.
    for (const Point2D corner : {Point2D{10, 10}, {70, 10}, {70, 40}, {10, 40}}) {
      const double out_x = corner.x < 40 ? corner.x - p.x : p.x - corner.x;
      const double out_y = corner.y < 25 ? corner.y - p.y : p.y - corner.y;
      if (out_x > 0 && out_y > 0) d = std::min(d, 10 - PointDistance(p, corner));
    }
    d = std::min(d, PointDistance(p, {55, 25}) - 6);
    return std::min(d, PointDistance(p, {25, 20}) - 5);
  };
  const double r = 3;
  for (const char* radio : {"spiralRadio", "zigzagRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records = CutKeepingTheToolRadius(boundary, radio, wall);
    // Half a unit inside the farthest the tool centre reaches into each corner.
    const double in = 10 - (10 - r) * std::sqrt(0.5) + 0.5;
    for (const Point2D at : {Point2D{40, 40},
                             {in, in},
                             {80 - in, in},
                             {80 - in, 50 - in},
                             {in, 50 - in},
                             {70, 25},
                             {10, 25}}) {
      EXPECT_LT(NearestApproach(records, at), r) << at.x << ", " << at.y;
    }
  }
}

// A 100 x 60 plate whose bolt holes another program drew as blocks: a BOLT block of one circle of
// radius 5 about its base point, placed by one INSERT as a grid of 3 columns 30 apart by 2 rows 30
// apart from (20, 15), and a LUG block of a circle of radius 4 about (10, 0), placed mirrored at
// (75, 30), so at (65, 30). Each strategy and Ok write a path that keeps the tool centre its
// radius off every hole all along, as off holes drawn as circles, and clears the plate between
// them.
TEST_F(PocketDialogTest, BoltHolesPlacedByInsertsAreIslands) {
  std::string boundary =
      "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n"
      "  0\r\nBLOCK\r\n  8\r\n0\r\n  2\r\nBOLT\r\n 70\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n"
      "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n5\r\n  0\r\nENDBLK\r\n"
      "  0\r\nBLOCK\r\n  8\r\n0\r\n  2\r\nLUG\r\n 70\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n"
      "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n10\r\n 20\r\n0\r\n 40\r\n4\r\n  0\r\nENDBLK\r\n"
      "  0\r\nENDSEC\r\n";
  boundary += kEntitiesStart;
  AppendRectangle(boundary, "0", 0, 0, 100, 60);
  boundary +=
      "  0\r\nINSERT\r\n  8\r\n0\r\n  2\r\nBOLT\r\n 10\r\n20\r\n 20\r\n15\r\n"
      " 70\r\n3\r\n 71\r\n2\r\n 44\r\n30\r\n 45\r\n30\r\n"
      "  0\r\nINSERT\r\n  8\r\n0\r\n  2\r\nLUG\r\n 10\r\n75\r\n 20\r\n30\r\n 41\r\n-1\r\n";
  boundary += kEntitiesEnd;
  struct Hole {
    Point2D centre;
    double radius;
  };
  const std::vector<Hole> holes = {{{20, 15}, 5}, {{50, 15}, 5}, {{80, 15}, 5}, {{20, 45}, 5},
                                   {{50, 45}, 5}, {{80, 45}, 5}, {{65, 30}, 4}};
  const auto wall = [&holes](Point2D p) {
    double d = std::min({p.x, p.y, 100 - p.x, 60 - p.y});
    for (const Hole& hole : holes) d = std::min(d, PointDistance(p, hole.centre) - hole.radius);
    return d;
  };
  const double r = 3;
  for (const char* radio : {"spiralRadio", "zigzagRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records = CutKeepingTheToolRadius(boundary, radio, wall);
    for (const Hole& hole : holes) {
      EXPECT_GT(NearestApproach(records, hole.centre), hole.radius + r - 1e-3)
          << hole.centre.x << ", " << hole.centre.y;
    }
    for (const Point2D between : {Point2D{35, 30}, {50, 30}, {35, 5}, {65, 55}}) {
      EXPECT_LT(NearestApproach(records, between), r) << between.x << ", " << between.y;
    }
  }
}

// A plate drawn as one closed LWPOLYLINE, a slot 90 by 50 whose ends are half circles (bulge 1,
// the left one on the closing segment), with a round hole of radius 5 drawn as a second
// LWPOLYLINE of two half circles along -Z (so at x = 40, not -40, and turning the other way).
// Each strategy and Ok write a path whose every cut end keeps the tool radius off the wall and
// off the hole, whose lines keep it off the hole all along, and which reaches both round ends.
TEST_F(PocketDialogTest, PlateDrawnAsLightweightPolylinesIsClearedRoundItsHole) {
  const auto lw_polyline = [](const std::string& extra,
                              const std::vector<std::pair<Point2D, double>>& points) {
    std::string text = "  0\r\nLWPOLYLINE\r\n  8\r\n0\r\n 90\r\n" + std::to_string(points.size()) +
                       "\r\n 70\r\n1\r\n 43\r\n0.0\r\n" + extra;
    for (const auto& point : points) {
      text += " 10\r\n" + std::to_string(point.first.x) + "\r\n 20\r\n" +
              std::to_string(point.first.y) + "\r\n 42\r\n" + std::to_string(point.second) + "\r\n";
    }
    return text;
  };
  const std::string boundary =
      kEntitiesStart + lw_polyline("", {{{20, 0}, 0}, {{60, 0}, 1}, {{60, 50}, 0}, {{20, 50}, 1}}) +
      lw_polyline("210\r\n0.0\r\n220\r\n0.0\r\n230\r\n-1.0\r\n", {{{-35, 25}, 1}, {{-45, 25}, 1}}) +
      kEntitiesEnd;
  const Point2D hole{40, 25};
  // The distance from the slot's wall and from the hole; below 0 outside the pocket.
  const auto wall = [&](Point2D p) {
    double d = std::min(p.y, 50 - p.y);
    if (p.x < 20) d = 25 - PointDistance(p, {20, 25});
    if (p.x > 60) d = 25 - PointDistance(p, {60, 25});
    return std::min(d, PointDistance(p, hole) - 5);
  };
  const double r = 3;
  for (const char* radio : {"spiralRadio", "zigzagRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records = CutKeepingTheToolRadius(boundary, radio, wall);
    for (const RecordLine& line : RecordLines(records)) {
      const int code = static_cast<int>(line.v[0]);
      if (code != 1 && code != 11) continue;
      const testing::Cut cut{{line.v[1], line.v[2]}, {line.v[3], line.v[4]}};
      EXPECT_GT(testing::DistanceToCut(hole, cut), 5 + r - 1e-3) << line.text;
    }
    // Two units inside the farthest the tool centre reaches into each round end, and the bands
    // beside the hole.
    for (const Point2D at : {Point2D{0, 25}, {80, 25}, {40, 40}, {40, 10}}) {
      EXPECT_LT(NearestApproach(records, at), r) << at.x << ", " << at.y;
    }
  }
}

// An 80 x 50 plate whose hole of radius 8 lies 5.999 from the right wall: moved in by the tool
// radius, the wall passes a thousandth inside the hole grown by it. Each strategy and Ok either
// writes a path that keeps the tool's centre the tool radius off the hole all along, or holds Ok
// back with the reason shown; the spiral writes one.
TEST_F(PocketDialogTest, AHoleAHairInsideADiameterFromTheWallIsNotCutThrough) {
  const Point2D hole{80 - 5.999 - 8, 27};
  for (const char* radio : {"spiralRadio", "zigzagRadio", "unidirectionalRadio"}) {
    SCOPED_TRACE(radio);
    fs::remove(ExchangePath(folder_, kStatusFileName));
    fs::remove(ExchangePath(folder_, kPocketFileName));
    Write(kBoundaryFileName, PlateWithHolesAt({hole}, 80, 50, 8));
    Write(kOptionsFileName, "6, 2.4, 0, 0, 0\r\n");
    auto dialog = OpenDialog();
    EXPECT_EQ(messages_, 0) << last_message_.toStdString();
    Child<QRadioButton>(*dialog, radio)->click();
    auto* ok = Child<QPushButton>(*dialog, "okButton");
    if (!ok->isEnabled()) {
      EXPECT_NE(std::string(radio), "spiralRadio");
      EXPECT_EQ(Child<QLabel>(*dialog, "stepRefusalLabel")->text().toStdString(),
                kClearingFailedMessage);
      continue;
    }
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(Read(kStatusFileName), "0");
    const std::string records = Read(kPocketFileName);
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(records, cuts));
    EXPECT_GT(cuts.size(), 20u);
    EXPECT_GT(NearestApproach(records, hole), 8 + 3 - 1e-3);
  }
}

// A round plate whose hole, grown by the tool radius, crosses the wall moved in by it by a hair:
// the two circles' joints meet where they come closest. Every strategy clears it, Ok ends with "0"
// and the path keeps the tool off the hole.
TEST_F(PocketDialogTest, ARoundPlateWhoseHoleCrossesTheToolsReachByAHairIsNotCutThrough) {
  for (const double gap : {5.99, 5.999, 5.9999, 5.99999, 6.00001}) {
    const Point2D hole{40 - gap - 8, 0};
    for (const char* radio : {"spiralRadio", "zigzagRadio", "unidirectionalRadio"}) {
      SCOPED_TRACE(std::to_string(gap) + " " + radio);
      fs::remove(ExchangePath(folder_, kStatusFileName));
      fs::remove(ExchangePath(folder_, kPocketFileName));
      Write(kBoundaryFileName,
            std::string(kEntitiesStart) +
                "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n40\r\n"
                "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n" +
                std::to_string(hole.x) + "\r\n 20\r\n0\r\n 40\r\n8\r\n" + kEntitiesEnd);
      Write(kOptionsFileName, "6, 2.4, 0, 0, 0\r\n");
      auto dialog = OpenDialog();
      EXPECT_EQ(messages_, 0) << last_message_.toStdString();
      Child<QRadioButton>(*dialog, radio)->click();
      PressOkOnTheClearing(*dialog);
      EXPECT_GT(NearestApproach(Read(kPocketFileName), hole), 8 + 3 - 1e-3);
    }
  }
}

// A round plate whose hole, grown by the tool radius, crosses the wall moved in by it by a hair,
// touches it exactly or within the tolerance, or misses it by a hair a few times the tolerance,
// where the joints of both circles meet. Crossing, the centre region is the disc notched round the
// hole; touching, the hole stays in the centre region and the parallel passes part it from the wall
// at the touch; missing, they part where the band between the two ends or run through it. Every
// strategy clears it, at an angle typed in as well, the right angle among them, where the touch
// lies level with the passes' ends: Ok ends with "0" and the path written keeps the tool centre out
// of the grown hole.
TEST_F(PocketDialogTest, ARoundPlateWhoseHoleMeetsTheToolsReachIsClearedRoundIt) {
  const double gaps[] = {5.99, 5.9999, 5.99999, 5.9999999, 6.0, 6.0000001, 6.00001, 6.0001, 6.001};
  for (const double gap : gaps) {
    const Point2D hole{40 - gap - 8, 0};
    const std::string plate = "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n40\r\n";
    const std::string round = "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n" +
                              QString::number(hole.x, 'g', 17).toStdString() +
                              "\r\n 20\r\n0\r\n 40\r\n8\r\n";
    // The order of the circles in the file is the order of their loops.
    for (const bool holeFirst : {false, true}) {
      for (const char* radio : {"spiralRadio", "zigzagRadio", "unidirectionalRadio"}) {
        for (const char* degrees : {"0", "5", "90"}) {
          const bool spiral = std::string(radio) == "spiralRadio";
          if (spiral && std::string(degrees) != "0") continue;
          SCOPED_TRACE(QString::number(gap, 'g', 17).toStdString() + " " + radio + " " + degrees +
                       (holeFirst ? " hole first" : ""));
          fs::remove(ExchangePath(folder_, kStatusFileName));
          fs::remove(ExchangePath(folder_, kPocketFileName));
          Write(kBoundaryFileName, std::string(kEntitiesStart) +
                                       (holeFirst ? round + plate : plate + round) + kEntitiesEnd);
          Write(kOptionsFileName, "6, 2.4, 0, 0, 0\r\n");
          auto dialog = OpenDialog();
          EXPECT_EQ(messages_, 0) << last_message_.toStdString();
          Child<QRadioButton>(*dialog, radio)->click();
          if (!spiral) {
            QLineEdit* angle = Child<QLineEdit>(*dialog, "angleEdit");
            angle->setFocus();
            angle->selectAll();
            QTest::keyClicks(angle, degrees);
            QTest::keyClick(angle, Qt::Key_Return);
            ASSERT_NE(Read(kOptionsFileName).find(std::string(", ") + degrees + ".000000, "),
                      std::string::npos);
          }
          PressOkOnTheClearing(*dialog);
          const std::string records = Read(kPocketFileName);
          std::vector<testing::Cut> cuts;
          ASSERT_TRUE(CutsOfRecords(records, cuts));
          EXPECT_GT(cuts.size(), 20u);
          EXPECT_GT(NearestApproach(records, hole), 8 + 3 - 1e-3);
        }
      }
    }
  }
}

// A round pocket of radius 15.5 cleared by the spiral with the 6 tool at steps typed between its
// radius and its diameter: the rings the step apart end where a further step leaves nothing, and
// a ring the tool radius inside the last one takes the middle, so the tool centre passes within
// the tool radius of the pocket's centre and Ok ends with "0".
TEST_F(PocketDialogTest, TheSpiralReachesTheMiddleAtAStepOverTheRadius) {
  for (const char* step : {"4.5", "5.7"}) {
    SCOPED_TRACE(step);
    fs::remove(ExchangePath(folder_, kStatusFileName));
    fs::remove(ExchangePath(folder_, kPocketFileName));
    Write(kBoundaryFileName,
          std::string(kEntitiesStart) +
              "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n15.5\r\n" +
              kEntitiesEnd);
    Write(kOptionsFileName, "6, 2.4, 0, 0, 0\r\n");
    auto dialog = OpenDialog();
    Child<QRadioButton>(*dialog, "spiralRadio")->click();
    QLineEdit* edit = Child<QLineEdit>(*dialog, "stepEdit");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, step);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_NE(Read(kOptionsFileName).find(std::string(", ") + step + "00000, "), std::string::npos);
    auto* ok = Child<QPushButton>(*dialog, "okButton");
    EXPECT_FALSE(Child<QLabel>(*dialog, "stepRefusalLabel")->isVisible());
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(Read(kStatusFileName), "0");
    const std::string records = Read(kPocketFileName);
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(records, cuts));
    EXPECT_GT(cuts.size(), 3u);
    EXPECT_LE(NearestApproach(records, {0, 0}), 3.0);
  }
}

// A round plate whose hole crosses the tool's reach by a hair, on the plate's axis: the tool cannot
// pass between the hole and the wall, and the region file the window writes holds the two cusps
// left there, one against the wall and one against the hole, not the plate or the hole.
TEST_F(PocketDialogTest, TheUncutRegionsOfARoundPlateAreTheCuspsBesideItsHole) {
  for (const double gap : {5.99, 5.999}) {
    SCOPED_TRACE(QString::number(gap, 'g', 17).toStdString());
    const double holeX = 40 - gap - 8;
    fs::remove(ExchangePath(folder_, kRegionFileName));
    Write(kBoundaryFileName,
          std::string(kEntitiesStart) +
              "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n40\r\n"
              "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n" +
              QString::number(holeX, 'g', 17).toStdString() + "\r\n 20\r\n0\r\n 40\r\n8\r\n" +
              kEntitiesEnd);
    Write(kOptionsFileName, "6, 2.4, 0, 0, 0\r\n");
    auto dialog = OpenDialog();
    EXPECT_EQ(messages_, 0) << last_message_.toStdString();
    Child<QRadioButton>(*dialog, "spiralRadio")->click();
    const std::string records = Read(kRegionFileName);
    bool atTheWall = false;
    bool atTheHole = false;
    int ends = 0;
    for (const RecordLine& line : RecordLines(records)) {
      const std::vector<double>& v = line.v;
      ASSERT_GE(v.size(), 5u) << line.text;
      for (const Point2D end : {Point2D{v[1], v[2]}, Point2D{v[3], v[4]}}) {
        ++ends;
        // Every end lies in the gap between the hole and the wall, beside the notch.
        EXPECT_GE(end.x, holeX + 8 - 0.05) << line.text;
        EXPECT_LE(std::hypot(end.x, end.y), 40 + 1e-6) << line.text;
        EXPECT_LE(std::abs(end.y), 0.7) << line.text;
        atTheWall = atTheWall || std::hypot(end.x, end.y) > 40 - 1e-3;
        atTheHole = atTheHole || std::hypot(end.x - holeX, end.y) < 8 + 1e-3;
      }
    }
    EXPECT_GT(ends, 0) << records;
    EXPECT_TRUE(atTheWall) << records;
    EXPECT_TRUE(atTheHole) << records;
  }
}

// A ring pocket whose wall another program wrote as 3,600 short lines round an island of seven
// arcs, cut with a 6 mm tool at a step of 3: the spiral's last loop in closes onto the island with
// every line within the tolerance of it. The window offers the clearing, and every cut stays on the
// ring of tool centres, between the island grown and the wall moved in by the radius, reaching its
// middle.
TEST_F(PocketDialogTest, ASpiralRoundAnIslandInAWallOfManyShortLinesIsCleared) {
  std::vector<Point2D> wall;
  for (int i = 0; i < 3600; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 3600;
    wall.push_back({50.0 * std::cos(a), 50.0 * std::sin(a)});
  }
  std::string text = kEntitiesStart;
  AppendPolygon(text, wall);
  for (int i = 0; i < 7; ++i) {
    text += "  0\r\nARC\r\n  8\r\n0\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n20\r\n 50\r\n" +
            QString::number(360.0 * i / 7, 'g', 17).toStdString() + "\r\n 51\r\n" +
            QString::number(360.0 * (i + 1) / 7, 'g', 17).toStdString() + "\r\n";
  }
  Write(kBoundaryFileName, text + kEntitiesEnd);
  Write(kOptionsFileName, "6, 3, 0, 0, 0\r\n");
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 0) << last_message_.toStdString();
  // The window opens on the spiral.
  ASSERT_TRUE(Child<QRadioButton>(*dialog, "spiralRadio")->isChecked());
  const std::string records = Read(kPocketFileName);
  int cuts = 0;
  for (const RecordLine& line : RecordLines(records)) {
    const std::vector<double>& v = line.v;
    const int code = static_cast<int>(v[0]);
    const auto onTheRing = [&](Point2D p) {
      EXPECT_GE(std::hypot(p.x, p.y), 23.0 - 1e-6) << line.text;
      EXPECT_LE(std::hypot(p.x, p.y), 47.0 + 1e-6) << line.text;
    };
    if (code == 1 || code == 11) {
      onTheRing({v[1], v[2]});
      onTheRing({v[3], v[4]});
      ++cuts;
    } else if (code == 2 || code == 3) {
      ForEachArcPoint(v, onTheRing);
      ++cuts;
    }
  }
  EXPECT_GT(cuts, 100);
  EXPECT_LE(NearestApproach(records, {0.0, 35.0}), 1.5);
  EXPECT_LE(NearestApproach(records, {-35.0, 0.0}), 1.5);
  PressOkOnTheClearing(*dialog);
}

// A square pocket 6.002 across with a tool of 6 at the window's tolerances: shrunk by the radius
// it leaves a square 0.002 across, whose area is below the tolerance. The tool still fits, so
// every strategy goes down at the middle and nowhere else, Ok is open and writes that cut, and the
// uncut regions are the four corners the tool's disc leaves, none of them reached by it.
TEST_F(PocketDialogTest, APocketTheToolBarelyFitsIsCutByAPlungeAtItsMiddle) {
  const double side = 6.002;
  const Point2D middle{0.5 * side, 0.5 * side};
  for (const char* radio : {"spiralRadio", "zigzagRadio", "unidirectionalRadio"}) {
    SCOPED_TRACE(radio);
    fs::remove(ExchangePath(folder_, kStatusFileName));
    fs::remove(ExchangePath(folder_, kPocketFileName));
    std::string boundary = kEntitiesStart;
    AppendRectangle(boundary, "0", 0, 0, side, side);
    Write(kBoundaryFileName, boundary + kEntitiesEnd);
    Write(kOptionsFileName, "6, 4, 0, 0, 0\r\n");
    auto dialog = OpenDialog();
    EXPECT_EQ(messages_, 0) << last_message_.toStdString();
    Child<QRadioButton>(*dialog, radio)->click();
    EXPECT_FALSE(Child<QLabel>(*dialog, "stepRefusalLabel")->isVisible());
    auto* ok = Child<QPushButton>(*dialog, "okButton");
    ASSERT_TRUE(ok->isEnabled());

    // One cut, of no length, at the middle: Tessmark takes the tool down there.
    const std::string records = Read(kPocketFileName);
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(records, cuts)) << records;
    ASSERT_EQ(cuts.size(), 1u) << records;
    for (const Point2D end : {cuts[0].from, cuts[0].to}) {
      EXPECT_NEAR(end.x, middle.x, 1e-6);
      EXPECT_NEAR(end.y, middle.y, 1e-6);
    }

    // Four corners, each outside the disc of radius 3 round the middle.
    const std::string regions = Read(kRegionFileName);
    int corners = 0;
    for (const RecordLine& line : RecordLines(regions)) {
      const std::vector<double>& v = line.v;
      for (const Point2D p : {Point2D{v[1], v[2]}, Point2D{v[3], v[4]}}) {
        EXPECT_GT(PointDistance(p, middle), 3 - 1e-4) << line.text;
        const bool corner = (p.x == 0 || p.x == side) && (p.y == 0 || p.y == side);
        if (corner && v[0] == 1) ++corners;
      }
    }
    EXPECT_EQ(corners, 8) << regions;

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(Read(kStatusFileName), "0");
  }
}

// The region file's records all end within `farthest` of one of the four corners, and each corner
// has an end within 1e-3 of it: an uncut part is reported in every corner and nowhere else.
void ExpectUncutPartsInEveryCorner(const std::string& records, const Point2D (&corners)[4],
                                   double farthest) {
  bool reached[4] = {false, false, false, false};
  for (const RecordLine& line : RecordLines(records)) {
    const std::vector<double>& v = line.v;
    ASSERT_GE(v.size(), 5u) << line.text;
    for (const Point2D end : {Point2D{v[1], v[2]}, Point2D{v[3], v[4]}}) {
      double nearest = 1e300;
      for (int i = 0; i < 4; ++i) {
        const double d = PointDistance(end, corners[i]);
        nearest = std::min(nearest, d);
        reached[i] = reached[i] || d < 1e-3;
      }
      EXPECT_LE(nearest, farthest + 1e-3) << line.text;
    }
  }
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(reached[i]) << "corner " << i << "\n" << records;
}

// A 60 x 40 plate whose top is an arc of radius 150,000 (a polyline bulge of 1e-4), cut with a
// tool of 6: the reach of the tool runs along the top closer than the window's tolerances tell
// apart from it, and the region file must still hold the parts left in all four corners, each
// within the tool's radius of its corner, rather than lose one at the top.
TEST_F(PocketDialogTest, TheRegionFileHoldsAllFourCornersOfAPlateWithAHugeArcTop) {
  std::string boundary =
      std::string(kEntitiesStart) + "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n1\r\n";
  const Point2D corners[] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
  for (const Point2D corner : corners) {
    boundary += "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n" + std::to_string(corner.x) + "\r\n 20\r\n" +
                std::to_string(corner.y) + "\r\n 42\r\n" +
                (corner.x == 60 && corner.y == 40 ? "0.0001" : "0") + "\r\n";
  }
  boundary += "  0\r\nSEQEND\r\n  8\r\n0\r\n";
  Write(kBoundaryFileName, boundary + kEntitiesEnd);
  Write(kOptionsFileName, "6, 2.4, 0, 0, 0\r\n");
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 0) << last_message_.toStdString();
  for (const char* radio : {"spiralRadio", "zigzagRadio"}) {
    SCOPED_TRACE(radio);
    Child<QRadioButton>(*dialog, radio)->click();
    EXPECT_FALSE(Child<QLabel>(*dialog, "stepRefusalLabel")->isVisible());
    const std::string records = Read(kRegionFileName);
    ExpectUncutPartsInEveryCorner(records, corners, 3.0);
  }
}

// A 40 x 40 plate whose floor is drawn as three lines, the first ending a thousandth short of where
// the tool of 1.44 leaves the floor at the corner, cut with that tool: the region file holds the
// part the tool leaves in each of the four corners, each a radius from its corner at most.
TEST_F(PocketDialogTest, TheRegionFileHoldsTheCornerBesideAFloorPointJustBeforeTheToolLeavesIt) {
  const Point2D corners[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  const std::vector<Point2D> outline = {{0, 0}, {0.719, 0}, {5, 0}, {40, 0}, {40, 40}, {0, 40}};
  std::string boundary = kEntitiesStart;
  AppendPolygon(boundary, outline);
  Write(kBoundaryFileName, boundary + kEntitiesEnd);
  Write(kOptionsFileName, "1.44, 1, 0, 0, 0\r\n");
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 0) << last_message_.toStdString();
  Child<QRadioButton>(*dialog, "spiralRadio")->click();
  EXPECT_FALSE(Child<QLabel>(*dialog, "stepRefusalLabel")->isVisible());
  const std::string records = Read(kRegionFileName);
  ExpectUncutPartsInEveryCorner(records, corners, 0.72);
}

// A plate 1000 long and 10 wide cut with a tool of 0.2: the walls the tool leaves in each corner
// are a ten-thousandth of the long walls, yet the region file holds the part left in every corner,
// each a radius from its corner at most.
TEST_F(PocketDialogTest, TheRegionFileHoldsTheCornersOfALongPlateCutWithAFineTool) {
  const Point2D corners[] = {{0, 0}, {1000, 0}, {1000, 10}, {0, 10}};
  std::string boundary = kEntitiesStart;
  AppendRectangle(boundary, "0", 0, 0, 1000, 10);
  Write(kBoundaryFileName, boundary + kEntitiesEnd);
  Write(kOptionsFileName, "0.2, 0.15, 0, 0, 0\r\n");
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 0) << last_message_.toStdString();
  Child<QRadioButton>(*dialog, "zigzagRadio")->click();
  EXPECT_FALSE(Child<QLabel>(*dialog, "stepRefusalLabel")->isVisible());
  ExpectUncutPartsInEveryCorner(Read(kRegionFileName), corners, 0.1);
}

// The clearing engine, except that the parts the tool cannot reach can never be worked out.
class UncutPartsBreakDown : public ZigZagBreaksDownAtAnAngle {
 public:
  UncutPartsBreakDown() : ZigZagBreaksDownAtAnAngle(std::nan("")) {}
  int UncutRegionsCompute(const JobRegionList&, const JobPocketSettings&, JobRegionList&) override {
    return kClearingCopyFailed;
  }
};

// A round pocket 4 across written as four arcs of a little less than a quarter turn, meeting in
// blunt corners, cut with a tool of 0.12, where the parts the tool cannot reach cannot be worked
// out. No strategy passes its path off as the whole pocket cleared: the window says the clearing
// failed, holds Ok back and leaves the pocket and region files empty.
TEST_F(PocketDialogTest, APocketWhoseUncutPartsCannotBeWorkedOutIsRefused) {
  std::string boundary =
      std::string(kEntitiesStart) + "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n1\r\n";
  const Point2D centre{168.854, -106.909};
  for (const Point2D corner : {Point2D{2, 0}, Point2D{0, 2}, Point2D{-2, 0}, Point2D{0, -2}}) {
    boundary += "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n" + std::to_string(centre.x + corner.x) +
                "\r\n 20\r\n" + std::to_string(centre.y + corner.y) + "\r\n 42\r\n0.4\r\n";
  }
  boundary += "  0\r\nSEQEND\r\n  8\r\n0\r\n";
  Write(kBoundaryFileName, boundary + kEntitiesEnd);
  Write(kOptionsFileName, "0.12, 0.05, 0, 0, 0\r\n");
  UncutPartsBreakDown calls;
  auto dialog = OpenDialog(calls);
  EXPECT_EQ(messages_, 0) << last_message_.toStdString();
  auto* refusal = Child<QLabel>(*dialog, "stepRefusalLabel");
  auto* ok = Child<QPushButton>(*dialog, "okButton");
  for (const char* radio : {"zigzagRadio", "unidirectionalRadio", "spiralRadio"}) {
    SCOPED_TRACE(radio);
    Child<QRadioButton>(*dialog, radio)->click();
    ExpectClearingRefused(refusal, ok);
    EXPECT_EQ(Read(kRegionFileName), "");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog->Ended());
  }
}

// A plate drawn in metres, 1 x 0.6, with two holes of 5 mm (radius 0.005, an area of 8e-5 square
// units each), cut with a 6 mm tool at a step of 3 mm. Each strategy through the real window and
// Ok keeps the tool centre off each hole by the hole's radius and the tool's, and runs round it.
TEST_F(PocketDialogTest, HolesOfAPlateDrawnInMetresAreIslands) {
  const std::vector<Point2D> holes = {{0.5, 0.3}, {0.2, 0.15}};
  const std::string boundary = PlateWithHolesAt(holes, 1, 0.6, 0.005);
  for (const char* radio : {"spiralRadio", "zigzagRadio", "unidirectionalRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records = ClearedThroughOk(boundary, "0.006, 0.003, 0, 0, 0\r\n", radio, "0");
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(records, cuts));
    ASSERT_GT(cuts.size(), 60u);
    for (const Point2D hole : holes) {
      const double nearest = NearestApproach(records, hole);
      EXPECT_GT(nearest, 0.008 - 1e-5);
      EXPECT_LT(nearest, 0.008 + 0.003);
    }
  }
}

// A plate of 100 x 60 with a hole of radius 10 in its middle, and the same ten times larger, cut
// by the spiral with a tool of 10 (100) at a step of 2.5 (25): one ring touches the hole's ring
// at its lowest point, where the spiral comes down beside it. Through the real window and Ok the
// tool centre keeps the hole's radius and its own off the hole's centre, within the tolerance.
TEST_F(PocketDialogTest, TheSpiralComesDownOffAHoleItsRingTouches) {
  for (const double scale : {1.0, 10.0}) {
    SCOPED_TRACE(scale);
    const Point2D hole{50 * scale, 30 * scale};
    const std::string boundary = PlateWithHolesAt({hole}, 100 * scale, 60 * scale, 10 * scale);
    const std::string options =
        std::to_string(10 * scale) + ", " + std::to_string(2.5 * scale) + ", 0, 0, 0\r\n";
    const std::string records = ClearedThroughOk(boundary, options.c_str(), "spiralRadio", "0");
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(records, cuts));
    ASSERT_GT(cuts.size(), 20u);
    EXPECT_GT(NearestApproach(records, hole), 15 * scale - 1e-4);
  }
}

// A 40 x 40 plate with a hole of radius 5, and a tool of 50 that fits nowhere in it. Whichever
// strategy is clicked the pocket file stays empty, and the region file the window writes holds all
// of the plate as uncut: its four sides and the hole's circle, 160 + 10 pi long in all. The dialog
// says nothing would be cut and holds Ok back, until a tool that fits is typed.
TEST_F(PocketDialogTest, AToolThatFitsNowhereLeavesAllOfThePocketUncut) {
  Write(kBoundaryFileName, PlateWithHolesAt({{20, 20}}, 40, 40, 5));
  Write(kOptionsFileName, "50, 20, 0, 0, 0\r\n");
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 0) << last_message_.toStdString();
  auto* refusal = Child<QLabel>(*dialog, "stepRefusalLabel");
  auto* ok = Child<QPushButton>(*dialog, "okButton");
  for (const char* radio : {"zigzagRadio", "unidirectionalRadio", "spiralRadio"}) {
    SCOPED_TRACE(radio);
    fs::remove(ExchangePath(folder_, kRegionFileName));
    Child<QRadioButton>(*dialog, radio)->click();
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text().toStdString(), kToolFitsNowhereMessage);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(Read(kPocketFileName), "");
    double length = 0;
    for (const RecordLine& line : RecordLines(Read(kRegionFileName))) {
      const std::vector<double>& v = line.v;
      if (v[0] == 1) {
        length += std::hypot(v[3] - v[1], v[4] - v[2]);
        continue;
      }
      Point2D last;
      bool first = true;
      ForEachArcPoint(v, [&](Point2D p) {
        if (!first) length += PointDistance(last, p);
        last = p;
        first = false;
      });
    }
    EXPECT_NEAR(length, 160 + 10 * std::numbers::pi, 1e-3);
  }
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "(missing)");
  auto* diameter = Child<QLineEdit>(*dialog, "diameterEdit");
  diameter->setFocus();
  diameter->selectAll();
  QTest::keyClicks(diameter, "6");
  QTest::keyClick(diameter, Qt::Key_Return);
  EXPECT_FALSE(refusal->isVisible());
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_NE(Read(kPocketFileName), "");
}

// A 40 x 40 plate with a closed polyline of two points inside, as another program writes a line
// it closed: it encloses nothing, so it is no island. Every strategy clears the plate through the
// real window, and Ok writes the path.
TEST_F(PocketDialogTest, AClosedPolylineOfTwoPointsIsNoIsland) {
  std::string boundary = kEntitiesStart;
  AppendRectangle(boundary, "0", 0, 0, 40, 40);
  boundary +=
      "  0\r\nPOLYLINE\r\n  8\r\n0\r\n 66\r\n1\r\n 70\r\n1\r\n"
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n10\r\n 20\r\n10\r\n"
      "  0\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n20\r\n 20\r\n12\r\n"
      "  0\r\nSEQEND\r\n  8\r\n0\r\n";
  Write(kBoundaryFileName, boundary + kEntitiesEnd);
  Write(kOptionsFileName, "6, 2.4, 0, 0, 0\r\n");
  auto dialog = OpenDialog();
  EXPECT_EQ(messages_, 0) << last_message_.toStdString();
  auto* refusal = Child<QLabel>(*dialog, "stepRefusalLabel");
  auto* ok = Child<QPushButton>(*dialog, "okButton");
  for (const char* radio : {"zigzagRadio", "unidirectionalRadio", "spiralRadio"}) {
    SCOPED_TRACE(radio);
    Child<QRadioButton>(*dialog, radio)->click();
    ExpectClearingOffered(refusal, ok);
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(Read(kPocketFileName), cuts));
    // The tool centre stays 3 inside the walls.
    for (const testing::Cut& cut : cuts) {
      for (const Point2D p : {cut.from, cut.to}) {
        EXPECT_GT(std::min({p.x, p.y, 40 - p.x, 40 - p.y}), 3 - 1e-4);
      }
    }
  }
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(Read(kStatusFileName), "0");
}

// Plates of 100 x 60 whose islands cross the wall or one another, whose loops are drawn twice, or
// whose bottom is drawn as two pieces overlapping in the middle. With each strategy and Ok the
// pocket file keeps the tool centre off every island by the radius (3) plus the point's depth
// inside it, and reaches the open floor.
TEST_F(PocketDialogTest, IslandsCrossingTheWallOrOneAnotherOrDrawnTwiceAreNotCut) {
  struct Frame {
    double x0, y0, width, height;
  };
  struct Away {
    Point2D point;
    double distance;  // the radius plus the point's depth in the islands
  };
  struct Case {
    const char* name;
    std::vector<Frame> loops;  // drawn after the plate
    std::vector<Away> away;
    std::vector<Point2D> reached;
    bool bottomInPieces = false;  // 0 to 60 and 40 to 100, drawn last, rather than one line
  };
  const std::vector<Case> cases = {
      {"island crossing the wall",
       {{-10, 20, 30, 20}},
       {{{10, 30}, 13}, {{19, 30}, 4}, {{15, 21}, 4}},
       {{50, 30}, {10, 10}}},
      {"islands overlapping",
       {{30, 15, 25, 20}, {45, 25, 25, 20}},
       {{{62, 40}, 8}, {{50, 30}, 8}, {{35, 20}, 8}},
       {{85, 30}, {50, 5}}},
      {"island drawn twice", {{40, 20, 20, 20}, {40, 20, 20, 20}}, {{{50, 30}, 13}}, {{10, 10}}},
      {"plate drawn twice", {{0, 0, 100, 60}}, {}, {{50, 30}, {10, 10}}},
      {"plate drawn twice round an island",
       {{0, 0, 100, 60}, {40, 20, 20, 20}},
       {{{50, 30}, 13}},
       {{10, 10}, {85, 30}}},
      {"plate with its bottom in overlapping pieces round an island",
       {{40, 20, 20, 20}},
       {{{50, 30}, 13}},
       {{10, 10}, {85, 30}, {50, 5}},
       true},
  };
  const auto line = [](std::string& text, Point2D a, Point2D b) {
    text += "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n" + std::to_string(a.x) + "\r\n 20\r\n" +
            std::to_string(a.y) + "\r\n 11\r\n" + std::to_string(b.x) + "\r\n 21\r\n" +
            std::to_string(b.y) + "\r\n";
  };
  for (const Case& c : cases) {
    std::string boundary = kEntitiesStart;
    if (c.bottomInPieces) {
      line(boundary, {100, 0}, {100, 60});
      line(boundary, {100, 60}, {0, 60});
      line(boundary, {0, 60}, {0, 0});
    } else {
      AppendRectangle(boundary, "0", 0, 0, 100, 60);
    }
    for (const Frame& r : c.loops) AppendRectangle(boundary, "0", r.x0, r.y0, r.width, r.height);
    if (c.bottomInPieces) {
      line(boundary, {0, 0}, {60, 0});
      line(boundary, {40, 0}, {100, 0});
    }
    for (const char* radio : {"spiralRadio", "zigzagRadio"}) {
      SCOPED_TRACE(std::string(c.name) + " " + radio);
      const std::string records =
          CutThroughOk(boundary + kEntitiesEnd, "6, 2.4, 0, 0, 0\r\n", radio);
      for (const Away& a : c.away) {
        EXPECT_GT(NearestApproach(records, a.point), a.distance - 1e-3)
            << a.point.x << ", " << a.point.y;
      }
      for (const Point2D p : c.reached) {
        EXPECT_LT(NearestApproach(records, p), 3.0) << p.x << ", " << p.y;
      }
    }
  }
}

// A plate with corners rounded to radius 8, drawn as lines and arcs and then again backwards, as a
// drawing that holds its outline twice, round a square hole: with each strategy and Ok the pocket
// file keeps the tool (radius 3) off the hole and clears the plate round it.
TEST_F(PocketDialogTest, APlateWithRoundCornersDrawnTwiceIsClearedRoundItsHole) {
  const Point2D corners[8] = {{8, 0},   {92, 0}, {100, 8}, {100, 52},
                              {92, 60}, {8, 60}, {0, 52},  {0, 8}};
  const double quarter = std::tan(std::numbers::pi / 8);
  std::string boundary = kEntitiesStart;
  const auto line = [&boundary](Point2D a, Point2D b) {
    boundary += "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n" + std::to_string(a.x) + "\r\n 20\r\n" +
                std::to_string(a.y) + "\r\n 11\r\n" + std::to_string(b.x) + "\r\n 21\r\n" +
                std::to_string(b.y) + "\r\n";
  };
  for (const bool backwards : {false, true}) {
    for (int i = 0; i < 8; ++i) {
      const Point2D a = corners[i];
      const Point2D b = corners[(i + 1) % 8];
      if (i % 2 == 1) {
        if (backwards) {
          AppendBulgeArc(boundary, b, a, -quarter);
        } else {
          AppendBulgeArc(boundary, a, b, quarter);
        }
      } else {
        if (backwards) {
          line(b, a);
        } else {
          line(a, b);
        }
      }
    }
  }
  AppendRectangle(boundary, "0", 40, 20, 20, 20);
  boundary += kEntitiesEnd;
  for (const char* radio : {"spiralRadio", "zigzagRadio", "unidirectionalRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records = CutThroughOk(boundary, "6, 2.4, 0, 0, 0\r\n", radio);
    EXPECT_GT(NearestApproach(records, {50, 30}), 13 - 1e-3);
    for (const Point2D p : {Point2D{15, 30}, Point2D{85, 30}, Point2D{50, 5}, Point2D{50, 55}}) {
      EXPECT_LT(NearestApproach(records, p), 3.0) << p.x << ", " << p.y;
    }
  }
}

// A 100 x 60 plate round a hole of radius 8 whose circle is drawn in arcs that overlap, as
// programs write a circle split at odd angles or an arc again over a circle: the arcs of one circle
// make one wall. With each strategy and Ok the pocket file keeps the tool (radius 3) off the hole
// and clears the plate round it.
TEST_F(PocketDialogTest, AHoleDrawnAsOverlappingArcsOfOneCircleIsKept) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> arcs;  // degrees from, to, counter-clockwise
    bool circle = false;                          // the whole circle drawn too
  };
  const std::vector<Case> cases = {
      {"two arcs overlapping at one end", {{0, 200}, {180, 360}}},
      {"two arcs overlapping at both ends", {{-10, 200}, {180, 370}}},
      {"three arcs overlapping", {{0, 130}, {120, 250}, {240, 370}}},
      {"half circles and a third arc across a joint", {{0, 180}, {180, 360}, {150, 210}}},
      {"a circle and an arc on it", {{30, 80}}, true},
  };
  const auto number = [](double v) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.17g", v);
    return std::string(digits);
  };
  for (const Case& c : cases) {
    std::string boundary = kEntitiesStart;
    AppendRectangle(boundary, "0", 0, 0, 100, 60);
    if (c.circle) {
      boundary += "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n50\r\n 20\r\n30\r\n 40\r\n8\r\n";
    }
    for (const auto& [from, to] : c.arcs) {
      boundary += "  0\r\nARC\r\n  8\r\n0\r\n 10\r\n50\r\n 20\r\n30\r\n 40\r\n8\r\n 50\r\n" +
                  number(from) + "\r\n 51\r\n" + number(to) + "\r\n";
    }
    boundary += kEntitiesEnd;
    for (const char* radio : {"spiralRadio", "zigzagRadio"}) {
      SCOPED_TRACE(std::string(c.name) + " " + radio);
      const std::string records = CutThroughOk(boundary, "6, 2.4, 0, 0, 0\r\n", radio);
      EXPECT_GT(NearestApproach(records, {50, 30}), 11 - 1e-3);
      for (const Point2D p : {Point2D{15, 30}, Point2D{85, 30}, Point2D{50, 5}, Point2D{50, 55}}) {
        EXPECT_LT(NearestApproach(records, p), 3.0) << p.x << ", " << p.y;
      }
    }
  }
}

// A 100 x 60 plate, round a square hole and without one, drawn by a program whose joints miss by
// up to the drawing program's chaining tolerance: each side starts a little off the end of the one
// before, past the job's own tolerance. With each strategy and Ok the pocket file keeps the tool
// (radius 3) off the hole and clears the plate round it, as for a plate whose sides meet.
TEST_F(PocketDialogTest, APlateWhoseSidesMissEachOtherIsClearedRoundItsHole) {
  for (const bool hole : {true, false}) {
    for (const double miss : {9e-4}) {
      std::string boundary = kEntitiesStart;
      const Point2D corners[4] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
      for (int i = 0; i < 4; ++i) {
        const Point2D a = corners[i];
        const Point2D b = corners[(i + 1) % 4];
        // Off the corner across the side, so the ends miss by `miss` wherever they are.
        const Point2D start{a.x + (i % 2 == 0 ? 0.0 : miss), a.y + (i % 2 == 0 ? miss : 0.0)};
        boundary += "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n" + std::to_string(start.x) + "\r\n 20\r\n" +
                    std::to_string(start.y) + "\r\n 11\r\n" + std::to_string(b.x) + "\r\n 21\r\n" +
                    std::to_string(b.y) + "\r\n";
      }
      if (hole) AppendRectangle(boundary, "0", 40, 20, 20, 20);
      boundary += kEntitiesEnd;
      for (const char* radio : {"spiralRadio", "zigzagRadio", "unidirectionalRadio"}) {
        SCOPED_TRACE(std::to_string(miss) + (hole ? " hole " : " ") + radio);
        const std::string records = CutThroughOk(boundary, "6, 2.4, 0, 0, 0\r\n", radio);
        if (hole) {
          EXPECT_GT(NearestApproach(records, {50, 30}), 13 - 1e-3);
        } else {
          EXPECT_LT(NearestApproach(records, {50, 30}), 3.0);
        }
        for (const Point2D p :
             {Point2D{15, 30}, Point2D{85, 30}, Point2D{50, 5}, Point2D{50, 55}}) {
          EXPECT_LT(NearestApproach(records, p), 3.0) << p.x << ", " << p.y;
        }
      }
    }
  }
}

// The least signed distance of the tool centre from a shape along the records: lines at a point
// every 0.05 or closer, arcs at every degree of their sweep. `off` answers a point's distance from
// the shape, negative inside it.
template <typename Off>
double LeastClearance(const std::string& records, const Off& off) {
  double least = 1e300;
  for (const RecordLine& line : RecordLines(records)) {
    const std::vector<double>& v = line.v;
    const int code = static_cast<int>(v[0]);
    if (code == 1 || code == 11) {
      const Point2D a{v[1], v[2]};
      const Point2D b{v[3], v[4]};
      const int samples = 1 + static_cast<int>(PointDistance(a, b) / 0.05);
      for (int i = 0; i <= samples; ++i) {
        least = std::min(least, off(a + (static_cast<double>(i) / samples) * (b - a)));
      }
    } else if (code == 2 || code == 3) {
      ForEachArcPoint(v, [&](Point2D p) { least = std::min(least, off(p)); });
    }
  }
  return least;
}

// An island drawn as lines round its corners, or as an arc closed by its chord.
struct IslandShape {
  std::vector<Point2D> corners;
  Point2D centre{};
  double radius = 0.0;  // an arc from `from` over `sweep` degrees counter-clockwise when above 0
  double from = 0.0;
  double sweep = 0.0;

  Point2D At(double degrees) const {
    const double a = degrees * std::numbers::pi / 180;
    return centre + radius * Point2D{std::cos(a), std::sin(a)};
  }
  // The arc's ends, or the corners, in order round the island.
  std::vector<Point2D> Outline() const {
    return radius > 0 ? std::vector<Point2D>{At(from + sweep), At(from)} : corners;
  }
  // The distance from the island's outline, negative inside it.
  double Off(Point2D p) const {
    const std::vector<Point2D> outline = Outline();
    if (radius > 0) {
      // Inside the circle on the centre's side of the chord; the arc is the rest of the outline.
      const Point2D a = outline[0];
      const Point2D b = outline[1];
      const bool inside = PointDistance(p, centre) < radius &&
                          VectorCross(b - a, p - a) * VectorCross(b - a, centre - a) > 0;
      double angle = std::atan2(p.y - centre.y, p.x - centre.x) * 180 / std::numbers::pi - from;
      angle -= 360 * std::floor(angle / 360);
      const double toArc = angle <= sweep ? std::abs(PointDistance(p, centre) - radius)
                                          : std::min(PointDistance(p, a), PointDistance(p, b));
      const double nearest = std::min(toArc, testing::DistanceToCut(p, {a, b}));
      return inside ? -nearest : nearest;
    }
    double nearest = 1e300;
    bool inside = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const Point2D a = outline[i];
      const Point2D b = outline[(i + 1) % outline.size()];
      nearest = std::min(nearest, testing::DistanceToCut(p, {a, b}));
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) {
        inside = !inside;
      }
    }
    return inside ? -nearest : nearest;
  }
  void AppendTo(std::string& text) const {
    if (radius <= 0) {
      AppendPolygon(text, corners);
      return;
    }
    char arc[256];
    std::snprintf(
        arc, sizeof arc,
        "  0\r\nARC\r\n  8\r\n0\r\n 10\r\n%.17g\r\n 20\r\n%.17g\r\n 40\r\n%.17g\r\n 50\r\n"
        "%.17g\r\n 51\r\n%.17g\r\n",
        centre.x, centre.y, radius, from, from + sweep);
    text += arc;
    const std::vector<Point2D> chord = Outline();
    char line[256];
    std::snprintf(
        line, sizeof line,
        "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n%.17g\r\n 20\r\n%.17g\r\n 11\r\n%.17g\r\n 21\r\n"
        "%.17g\r\n",
        chord[0].x, chord[0].y, chord[1].x, chord[1].y);
    text += line;
  }
};

IslandShape Bar(double x0, double y0, double x1, double y1) {
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

// The distance from a closed polyline of many short lines, up to a reach: the lines are sorted
// into square cells of that size, so a point is measured against the lines of its own cell and the
// eight about it. Farther than the reach it answers the reach.
class NearWall {
 public:
  NearWall(const std::vector<Point2D>& corners, double reach) : reach_(reach) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const testing::Cut cut{corners[i], corners[(i + 1) % corners.size()]};
      cells_[Cell(cut.from)].push_back(cut);
      if (Cell(cut.to) != Cell(cut.from)) cells_[Cell(cut.to)].push_back(cut);
    }
  }
  double operator()(Point2D p) const {
    double nearest = reach_;
    const auto [x, y] = Cell(p);
    for (long dx = -1; dx <= 1; ++dx) {
      for (long dy = -1; dy <= 1; ++dy) {
        const auto found = cells_.find({x + dx, y + dy});
        if (found == cells_.end()) continue;
        for (const testing::Cut& cut : found->second) {
          nearest = std::min(nearest, testing::DistanceToCut(p, cut));
        }
      }
    }
    return nearest;
  }

 private:
  std::pair<long, long> Cell(Point2D p) const {
    return {std::lround(std::floor(p.x / reach_)), std::lround(std::floor(p.y / reach_))};
  }
  double reach_;
  std::map<std::pair<long, long>, std::vector<testing::Cut>> cells_;
};

// A pocket whose sides are sine waves drawn as 3,000 short lines, as a spline comes from another
// program: near every inflection neighbouring lines turn by less than the resolution, and in the
// valleys the wall curves tighter than the tool. Every strategy clears it, its cuts starting and
// ending inside and the tool centre keeping the tool's radius off the wall all along its path.
TEST_F(PocketDialogTest, AWavyWallOfThousandsOfShortLinesIsCleared) {
  const IslandShape wave{testing::WavyRectangleCorners(3000, 1, 7)};
  std::string boundary = kEntitiesStart;
  wave.AppendTo(boundary);
  boundary += kEntitiesEnd;
  const NearWall wall(wave.corners, 4.0);
  const auto inside = [&](Point2D p) { return wave.Off(p) < 0; };
  for (const char* radio : {"spiralRadio", "zigzagRadio", "unidirectionalRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records = CutKeepingTheToolRadius(boundary, radio, wall, inside);
    EXPECT_GT(LeastClearance(records, wall), 3 - 1e-3);
  }
}

// An 80 x 36 ellipse as 500 lines whose corners are jittered by up to 0.002, written to full
// precision, as a drawing brought in from another program's fitting, cut by a tool of 4 at a step
// of 1.5. At the window's tolerances the offsets of the spiral's levels cross in clusters of nearly
// parallel lines at its ends. Both strategies clear it, their cuts starting and ending inside, the
// tool centre keeping the tool's radius off the wall all along its path and reaching the middle
// and both ends.
TEST_F(PocketDialogTest, AJitteredEllipseOfShortLinesIsCleared) {
  const IslandShape ellipse{testing::JitteredEllipseCorners(7)};
  std::string boundary = kEntitiesStart;
  ellipse.AppendTo(boundary);
  boundary += kEntitiesEnd;
  const NearWall wall(ellipse.corners, 4.0);
  constexpr double kRadius = 2;
  for (const char* radio : {"spiralRadio", "zigzagRadio"}) {
    SCOPED_TRACE(radio);
    const std::string records = CutThroughOk(boundary, "4, 1.5, 0, 0, 0\r\n", radio);
    std::vector<testing::Cut> cuts;
    ASSERT_TRUE(CutsOfRecords(records, cuts)) << records;
    EXPECT_GT(cuts.size(), 10u);
    for (const testing::Cut& cut : cuts) {
      for (const Point2D end : {cut.from, cut.to}) {
        EXPECT_LT(ellipse.Off(end), 0) << end.x << ", " << end.y;
      }
    }
    EXPECT_GT(LeastClearance(records, wall), kRadius - 1e-3);
    for (const Point2D at : {Point2D{0, 0}, {-37, 0}, {37, 0}}) {
      EXPECT_LT(NearestApproach(records, at), 1.5) << at.x << ", " << at.y;
    }
  }
}

// Walls crossed by islands, or islands crossing one another, where no corner or edge middle of
// either lies strictly inside the other: with each strategy and Ok the pocket file keeps the tool
// centre off every island by the radius (3), cuts nothing of an island beyond the wall, and
// reaches the open floor.
TEST_F(PocketDialogTest, IslandsCrossingAwayFromCornersAndMiddlesAreNotCut) {
  struct Case {
    const char* name;
    std::vector<Point2D> wall;
    std::vector<IslandShape> islands;
    std::vector<Point2D> reached;
  };
  const std::vector<Case> cases = {
      {"thin bars crossing near their ends",
       {{0, 0}, {100, 0}, {100, 60}, {0, 60}},
       {Bar(10, 29, 90, 31), Bar(20, 10, 22, 55)},
       {{50, 15}, {50, 45}, {5, 30}}},
      {"a bar across a strip",
       {{0, 10}, {100, 10}, {100, 30}, {0, 30}},
       {Bar(60, -48, 80, 51)},
       {{30, 20}, {90, 20}}},
      {"an arc's bulge over the side",
       {{0, 0}, {100, 0}, {100, 60}, {0, 60}},
       {{{}, {95, 20}, 10, -80, 330}},
       {{50, 30}, {95, 45}}},
      {"a bar over an L's inner corner",
       {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}},
       {{{{5, 50.95}, {60, 49.85}, {60, 49.95}, {5, 51.05}}}},
       {{25, 25}, {25, 75}, {75, 25}}},
  };
  for (const Case& c : cases) {
    std::string boundary = kEntitiesStart;
    AppendPolygon(boundary, c.wall);
    for (const IslandShape& island : c.islands) island.AppendTo(boundary);
    for (const char* radio : {"spiralRadio", "zigzagRadio"}) {
      SCOPED_TRACE(std::string(c.name) + " " + radio);
      const std::string records =
          CutThroughOk(boundary + kEntitiesEnd, "6, 2.4, 0, 0, 0\r\n", radio);
      for (const IslandShape& island : c.islands) {
        EXPECT_GT(LeastClearance(records, [&island](Point2D p) { return island.Off(p); }),
                  3 - 1e-3);
      }
      for (const Point2D p : c.reached) {
        EXPECT_LT(NearestApproach(records, p), 3.0) << p.x << ", " << p.y;
      }
    }
  }
}

// A 100 x 100 plate with a pocket whose outline starts on another loop: in an island's material
// sharing part of the island's side or touching it, and beside the plate sharing part of its side.
// With each strategy and Ok the pocket file cuts the pocket (a tool centre within the radius (3)
// of its middle) and keeps the tool centre off the material by the radius: inside the pocket off
// its outline, elsewhere off the islands and inside the plate.
TEST_F(PocketDialogTest, APocketStartingOnAnIslandOrTheWallIsCut) {
  struct Case {
    const char* name;
    std::vector<IslandShape> islands;
    IslandShape pocket;  // drawn last, starting at its first corner or the arc's start
    Point2D middle;
  };
  const IslandShape plate = Bar(0, 0, 100, 100);
  const double chordEnd = std::acos(-8.0 / 17) * 180 / std::numbers::pi;
  const std::vector<Case> cases = {
      {"a pocket in an island sharing part of its side",
       {Bar(20, 20, 80, 80)},
       Bar(20, 30, 40, 50),
       {30, 40}},
      {"a pocket in an island touching its side",
       {Bar(20, 20, 80, 80)},
       {{{20, 50}, {35, 35}, {50, 50}, {35, 65}}},
       {35, 50}},
      // A circle of radius 17 about (28, 50) cut off by the island's side: the arc runs from
      // (20, 35) round to (20, 65) and the chord closes it on the side.
      {"an arc in an island, its chord on the island's side",
       {Bar(20, 20, 80, 80)},
       {{}, {28, 50}, 17, -chordEnd, 2 * chordEnd},
       {30, 50}},
      {"a pocket beside the plate sharing part of its side",
       {},
       {{{0, 20}, {0, 80}, {-50, 80}, {-50, 20}}},
       {-25, 50}},
  };
  for (const Case& c : cases) {
    std::string boundary = kEntitiesStart;
    plate.AppendTo(boundary);
    for (const IslandShape& island : c.islands) island.AppendTo(boundary);
    c.pocket.AppendTo(boundary);
    const auto clearance = [&c, &plate](Point2D p) {
      const double inPocket = c.pocket.Off(p);
      if (inPocket < 0) return -inPocket;
      double least = -plate.Off(p);
      for (const IslandShape& island : c.islands) least = std::min(least, island.Off(p));
      return least;
    };
    for (const char* radio : {"spiralRadio", "zigzagRadio"}) {
      SCOPED_TRACE(std::string(c.name) + " " + radio);
      const std::string records =
          CutThroughOk(boundary + kEntitiesEnd, "6, 2.4, 0, 0, 0\r\n", radio);
      EXPECT_LT(NearestApproach(records, c.middle), 3.0);
      EXPECT_GT(LeastClearance(records, clearance), 3 - 1e-3);
    }
  }
}

// Boundaries whose curves close no area, and one the clamps cover: the dialog says so and holds Ok
// back rather than end with success and no pocket file.
TEST_F(PocketDialogTest, ABoundaryClosingNoPocketIsToldAndHoldsOkBack) {
  const auto line = [](Point2D a, Point2D b) {
    return "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n" + std::to_string(a.x) + "\r\n 20\r\n" +
           std::to_string(a.y) + "\r\n 11\r\n" + std::to_string(b.x) + "\r\n 21\r\n" +
           std::to_string(b.y) + "\r\n";
  };
  struct Case {
    const char* name;
    std::string entities;
  };
  std::string clamped;
  AppendRectangle(clamped, "0", 0, 0, 40, 40);
  AppendRectangle(clamped, "CLAMPS", -5, -5, 50, 50);
  std::string crossing;
  AppendPolygon(crossing, {{0, 0}, {100, 60}, {100, 0}, {0, 60}});
  const std::vector<Case> cases = {
      {"three sides",
       line({0, 0}, {100, 0}) + line({100, 0}, {100, 60}) + line({100, 60}, {0, 60})},
      {"a gap of a tenth", line({0, 0}, {100, 0}) + line({100, 0}, {100, 60}) +
                               line({100, 60}, {0, 60}) + line({0, 60}, {0, 0.1})},
      {"a figure eight of one outline", crossing},
      {"a square under a clamp", clamped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(ExchangePath(folder_, kStatusFileName));
    fs::remove(ExchangePath(folder_, kPocketFileName));
    Write(kBoundaryFileName, kEntitiesStart + c.entities + kEntitiesEnd);
    Write(kOptionsFileName, "6, 2.4, 0, 0, 0\r\n");
    auto dialog = OpenDialog();
    auto* refusal = Child<QLabel>(*dialog, "stepRefusalLabel");
    auto* ok = Child<QPushButton>(*dialog, "okButton");
    for (const char* radio : {"zigzagRadio", "spiralRadio"}) {
      Child<QRadioButton>(*dialog, radio)->click();
      EXPECT_TRUE(refusal->isVisible()) << radio;
      EXPECT_EQ(refusal->text().toStdString(), kNoPocketMessage) << radio;
      EXPECT_FALSE(ok->isEnabled()) << radio;
    }
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog->Ended());
    EXPECT_EQ(Read(kStatusFileName), "(missing)");
  }
}

// A 100 x 60 plate round a 20 x 20 square hole, one outline drawn with its first side starting a
// gap off the last side's end. Up to the drawing program's tolerance the joint is closed and the
// plate cleared round the hole; a wider gap leaves that wall out of every region, which would cut
// through the hole or cut the plate's inside as a pocket of its own, so the dialog names the gap
// and holds Ok back. A stray line that closes nothing is no outline and leaves the pocket cleared.
TEST_F(PocketDialogTest, AnOutlineLeftOpenByAGapIsNamedAndHoldsOkBack) {
  struct Case {
    const char* name;
    bool island;  // the gap is in the hole's outline, else in the plate's
    double gap;
    bool refused;
    Point2D near{};  // where the message places the gap
  };
  const std::vector<Case> cases = {
      {"hole closed within the drawing tolerance", true, 9e-4, false},
      {"hole open by 0.0015", true, 0.0015, true, {40.001, 20}},
      {"hole open by 0.05", true, 0.05, true, {40.025, 20}},
      {"plate open by 0.01", false, 0.01, true, {0.005, 0}},
      {"plate with a stray line", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Point2D> plate{{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    const std::vector<Point2D> hole{{40, 20}, {40, 40}, {60, 40}, {60, 20}};
    const std::vector<Point2D>& open = c.island ? hole : plate;
    std::string boundary = kEntitiesStart;
    AppendPolygon(boundary, c.island ? plate : hole);
    std::vector<Point2D> ends{open[0] + Point2D{c.gap, 0}};
    for (std::size_t i = 1; i < open.size(); ++i) ends.push_back(open[i]);
    ends.push_back(open[0]);
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
      char text[256];
      std::snprintf(text, sizeof text,
                    "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n%.17g\r\n 20\r\n%.17g\r\n 11\r\n%.17g\r\n"
                    " 21\r\n%.17g\r\n",
                    ends[i].x, ends[i].y, ends[i + 1].x, ends[i + 1].y);
      boundary += text;
    }
    if (!c.refused && !c.island) AppendPolygon(boundary, {{10, 10}, {30, 12}});
    boundary += kEntitiesEnd;
    for (const char* radio : {"spiralRadio", "zigzagRadio"}) {
      SCOPED_TRACE(radio);
      if (!c.refused) {
        const std::string records = CutThroughOk(boundary, "6, 2.4, 0, 0, 0\r\n", radio);
        EXPECT_GT(NearestApproach(records, {50, 30}), 13 - 2e-3);
        EXPECT_LT(NearestApproach(records, {85, 30}), 3.0);
        continue;
      }
      fs::remove(ExchangePath(folder_, kStatusFileName));
      Write(kBoundaryFileName, boundary);
      Write(kOptionsFileName, "6, 2.4, 0, 0, 0\r\n");
      auto dialog = OpenDialog();
      auto* refusal = Child<QLabel>(*dialog, "stepRefusalLabel");
      auto* ok = Child<QPushButton>(*dialog, "okButton");
      Child<QRadioButton>(*dialog, radio)->click();
      EXPECT_TRUE(refusal->isVisible());
      EXPECT_EQ(refusal->text().toStdString(), OpenOutlineMessage(c.near));
      EXPECT_FALSE(ok->isEnabled());
      QTest::mouseClick(ok, Qt::LeftButton);
      EXPECT_FALSE(dialog->Ended());
      EXPECT_EQ(Read(kStatusFileName), "(missing)");
    }
  }
}

// ---- The real program ----

class HollowmillProgramTest : public PocketDialogTest {
 protected:
  // With a picture file, the program saves a picture once its first event loop runs.
  QProcess* Start(const QString& clicks, const QString& picture = {}) {
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!clicks.isEmpty()) env.insert("MARVANE_HOLLOWMILL_CLICKS", clicks);
    if (!picture.isEmpty()) env.insert("MARVANE_HOLLOWMILL_SCREENSHOT", picture);
    process_->setProcessEnvironment(env);
    process_->setWorkingDirectory(QString::fromStdString(folder_.string()));
    process_->start(HOLLOWMILL_PROGRAM, {});
    EXPECT_TRUE(process_->waitForStarted(10000));
    return process_.get();
  }
  std::unique_ptr<QProcess> process_;
};

TEST_F(HollowmillProgramTest, SpiralAndOkWriteEveryFile) {
  WriteInputs();
  QProcess* process = Start("spiralRadio,okButton");
  ASSERT_TRUE(process->waitForFinished(30000));
  EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process->exitCode(), 0);
  EXPECT_EQ(Read(kStatusFileName), "0");
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 4.000000, 45.000000, 0.500000, 2\r\n");
  for (auto name : {kProfileFileName, kEdgeFileName, kPocketFileName, kRegionFileName}) {
    EXPECT_NE(Read(name), "(missing)") << name;
  }
  // The profile and edge passes run round the tool-centre square, without plunge records.
  const std::string profile = Read(kProfileFileName);
  EXPECT_NE(profile.find("1, "), std::string::npos) << profile;
  EXPECT_EQ(profile.find("4, "), std::string::npos) << profile;
  EXPECT_NE(Read(kEdgeFileName).find("1, "), std::string::npos);
  // Hollowmill deletes nothing.
  EXPECT_EQ(Read(kBoundaryFileName), Boundary());
}

TEST_F(HollowmillProgramTest, CloseRequestEndsLikeTheCloseBox) {
  WriteInputs();
  QProcess* process = Start("");
  // Wait for the first recompute, which rewrites the options line with state 2.
  for (int i = 0; i < 300 && Read(kOptionsFileName).find(", 2\r\n") == std::string::npos; ++i) {
    QTest::qWait(20);
  }
  QTest::qWait(200);
  process->terminate();
  ASSERT_TRUE(process->waitForFinished(30000));
  EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Read(kStatusFileName), "97");
}

TEST_F(HollowmillProgramTest, CloseRequestWhileTheBoundaryMessageIsOpenEndsAtOnce) {
  WriteInputs(false);
  const fs::path picture = folder_ / "up.png";
  QProcess* process = Start("", QString::fromStdString(picture.string()));
  // The first event loop is the message's, which waits for an answer that never comes; the close
  // request must not.
  for (int i = 0; i < 1000 && !fs::exists(picture); ++i) QTest::qWait(20);
  ASSERT_TRUE(fs::exists(picture));
  QTest::qWait(200);
  ASSERT_EQ(process->state(), QProcess::Running);
  process->terminate();
  ASSERT_TRUE(process->waitForFinished(10000));
  EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Read(kStatusFileName), "97");
  EXPECT_EQ(Read(kOptionsFileName), "0.000000, 0.000000, 0.000000, 99.000000, 99\r\n");
}

TEST_F(HollowmillProgramTest, MissingOptionsEndsWithCode1) {
  Write(kBoundaryFileName, Boundary());
  QProcess* process = Start("");
  ASSERT_TRUE(process->waitForFinished(30000));
  EXPECT_EQ(process->exitCode(), 1);
  EXPECT_EQ(Read(kStatusFileName), "99");
}

// A drawing program's file whose sheet (a frame on layer "0", a title block, a viewport) lies in
// paper space over a 100 x 50 plate with a hole of radius 5: the dialog clears the plate, every
// cut inside it and clear of its walls and hole, not the frame.
TEST_F(PocketDialogTest, TheSheetOverThePartIsNoPocketWall) {
  std::string sheet;
  ASSERT_FALSE(platform::ReadWholeFile(
      fs::path(MARVANE_TEST_DATA) / "dxf" / "paper_space_sheet.dxf", sheet));
  const auto wall = [](Point2D p) {
    const double d = std::min({p.x, p.y, 100 - p.x, 50 - p.y});
    return std::min(d, PointDistance(p, {50, 25}) - 5);
  };
  const std::string records = CutKeepingTheToolRadius(sheet, "spiralRadio", wall);
  EXPECT_LT(NearestApproach(records, {20, 25}), 3.0);
}

// A boundary whose clamp lies on a layer the sending program froze: the dialog clears the whole
// 100 x 50 plate, the place of the hidden clamp too.
TEST_F(PocketDialogTest, AClampOnAFrozenLayerIsNoObstacle) {
  std::string boundary =
      "  0\r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nTABLE\r\n  2\r\nLAYER\r\n 70\r\n2\r\n";
  for (const char* layer : {"  2\r\n0\r\n 70\r\n0\r\n", "  2\r\nCLAMPS\r\n 70\r\n1\r\n"}) {
    boundary += "  0\r\nLAYER\r\n" + std::string(layer) + " 62\r\n7\r\n";
  }
  boundary +=
      "  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
      "  0\r\nLWPOLYLINE\r\n  8\r\n0\r\n 90\r\n4\r\n 70\r\n1\r\n"
      " 10\r\n0\r\n 20\r\n0\r\n 10\r\n100\r\n 20\r\n0\r\n"
      " 10\r\n100\r\n 20\r\n50\r\n 10\r\n0\r\n 20\r\n50\r\n"
      "  0\r\nCIRCLE\r\n  8\r\nCLAMPS\r\n 10\r\n25\r\n 20\r\n25\r\n 40\r\n8\r\n"
      "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  const auto wall = [](Point2D p) { return std::min({p.x, p.y, 100 - p.x, 50 - p.y}); };
  const std::string records = CutKeepingTheToolRadius(boundary, "spiralRadio", wall);
  EXPECT_LT(NearestApproach(records, {25, 25}), 3.0);
}

// A 100 x 50 plate whose island, the lower half of a disc of radius 10 about (50, 25), another
// program wrote as an ARC from 540 to 0 degrees (a turn and a half apart) closed by a line across:
// the dialog clears the plate around that half disc, every cut clear of it and none inside.
TEST_F(PocketDialogTest, AnIslandArcWrittenBeyondATurnIsClearedAround) {
  const std::string boundary =
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
      "  0\r\nLWPOLYLINE\r\n  8\r\n0\r\n 90\r\n4\r\n 70\r\n1\r\n"
      " 10\r\n0\r\n 20\r\n0\r\n 10\r\n100\r\n 20\r\n0\r\n"
      " 10\r\n100\r\n 20\r\n50\r\n 10\r\n0\r\n 20\r\n50\r\n"
      "  0\r\nARC\r\n  8\r\n0\r\n 10\r\n50\r\n 20\r\n25\r\n 40\r\n10\r\n"
      " 50\r\n540\r\n 51\r\n0\r\n"
      "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n60\r\n 20\r\n25\r\n 11\r\n40\r\n 21\r\n25\r\n"
      "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  const auto half_disc = [](Point2D p) {
    if (p.y <= 25) return std::max(0.0, PointDistance(p, {50, 25}) - 10);
    const double x = std::clamp(p.x, 40.0, 60.0);
    return PointDistance(p, {x, 25});
  };
  const auto wall = [&](Point2D p) {
    return std::min({p.x, p.y, 100 - p.x, 50 - p.y, half_disc(p)});
  };
  CutKeepingTheToolRadius(boundary, "spiralRadio", wall);
}

// A boundary file whose lines end with CR alone, as some older programs write, is cleared as its
// CR LF twin is: inside the 100 x 60 plate and clear of its hole.
TEST_F(PocketDialogTest, ABoundaryWithLinesEndedByCrAloneIsCleared) {
  std::string boundary = PlateWithHolesAt({{50, 30}});
  std::erase(boundary, '\n');
  const auto wall = [](Point2D p) {
    return std::min({p.x, p.y, 100 - p.x, 60 - p.y, PointDistance(p, {50, 30}) - 5});
  };
  CutKeepingTheToolRadius(boundary, "zigzagRadio", wall);
}
}  // namespace
}  // namespace marvane::hollowmill::ui
