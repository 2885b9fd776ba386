// The set-up windows of the running program, reached through their menu entries and buttons:
// view rotation, layers, colours, the text style, user profiles and Settings, with the INI and
// settings files they leave; and the pictures on the bar buttons.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tessmark/drawing/command_code.h"
#include "tessmark/ui/frame/button_pictures.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/shell/frm_login.h"
#include "tessmark/ui/shell/frm_options.h"
#include "tessmark/ui/shell/frm_spin.h"
#include "tessmark/ui/shell/layer_windows.h"
#include "tessmark/ui/shell/shell_dialogs_wiring.h"
#include "tests/tessmark/ui/support/double_click.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {

using testing::DataFolder;
using testing::ReadWhole;
using testing::RunningProgram;

// Looks a child up by object name and type. A missing child records a failure that names it and
// comes back as null, because the fatal ASSERT form cannot be used in a function that returns a
// value. A caller that must go on without the child tests the pointer, as Click does.
template <typename T>
T* Find(QWidget* window, const char* name) {
  T* child = window->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Goes through QAbstractButton, so push, tool and radio buttons are all reached by name. Qt's
// click() does nothing on a disabled button.
void Click(QWidget* window, const char* name) {
  if (auto* button = Find<QAbstractButton>(window, name)) button->click();
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each test gets its own data folder and running program. A test first queues on `answerer` what
// is to be done in the window it expects, then triggers the entry that opens it, then calls
// Finish; the checks after Finish read the live session and the files on disk.
class ShellDialogsTest : public ::testing::Test {
 protected:
  // `extra_ini` is appended to the INI file before the program is made, so the program starts with
  // it. The file must already be there from the DataFolder, since its old text is read and kept.
  explicit ShellDialogsTest(const std::string& extra_ini = {}) : folder(Name()) {
    if (!extra_ini.empty()) {
      const auto ini = folder.root / "data" / "Marvane V5.INI";
      testing::WriteWhole(ini, ReadWhole(ini) + extra_ini);
    }
    run = std::make_unique<RunningProgram>(folder);
  }
  // The name of the running test, which gives each test a folder of its own. GoogleTest sets the
  // current test before it constructs the fixture, so the constructor may ask for it.
  static std::string Name() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  frmMain& Window() { return run->Window(); }
  ShellDialogsWiring& Dialogs() { return *run->program.ShellDialogs(); }
  // Read from disk at each call, so a check sees what the program has written so far and not what
  // it holds in memory.
  std::string Ini() const { return ReadWhole(folder.root / "data" / "Marvane V5.INI"); }
  std::string Store() const { return ReadWhole(folder.Store()); }
  // Enables the entry before triggering it, so the test reaches the window whatever state the menu
  // was in. The ASSERT leaves only this function: the test itself goes on after a missing entry.
  void Trigger(const char* entry) {
    QAction* action = Window().MenuAction(entry);
    ASSERT_NE(action, nullptr) << entry;
    action->setEnabled(true);
    action->trigger();
  }
  // Must follow each queued answer. It keeps events running for up to 3 seconds until every queued
  // answer is used, then fails on a window that nobody expected. Both checks are non-fatal, so the
  // test's own checks still run.
  void Finish() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return answerer.Done(); }, 3000));
    EXPECT_TRUE(answerer.Unexpected.empty())
        << (answerer.Unexpected.empty() ? "" : answerer.Unexpected.front());
  }

  // The order of these members matters: the folder is made first and destroyed last, so it
  // outlives the program that works in it, and the answerer goes before the program.
  DataFolder folder;
  std::unique_ptr<RunningProgram> run;
  WindowAnswerer answerer;
};

TEST_F(ShellDialogsTest, RotationSpinsWrapAndPresetsApplyOnTheSecondPress) {
  // A reference to the session's own state, so the checks further down see what each later window
  // has set.
  ViewState& view = Window().Session().View;
  answerer.Then([&](QWidget* w) {
    auto* spin = dynamic_cast<frmSpin*>(w);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->windowTitle().toStdString(), "Screen Rotation");
    // The first angle moves in steps of 5 and wraps both ways: the press down from 0 shows 355,
    // and the press up from 355 shows 0 instead of 360.
    Click(w, "Spin3");
    EXPECT_EQ(spin->AngleShown(true).toStdString(), "355");
    Click(w, "Spin4");
    EXPECT_EQ(spin->AngleShown(true).toStdString(), "0");
    // Compared exactly: a full turn left in the state as 2 pi would show the same picture but fail
    // here.
    EXPECT_EQ(view.ViewAngle1, 0.0);
    Click(w, "btnISO");
    EXPECT_EQ(spin->AngleShown(true).toStdString(), "315");
    EXPECT_EQ(spin->AngleShown(false).toStdString(), "60");
    // The first press only turns the picture.
    EXPECT_TRUE(w->isVisible());
    // The main window's view button still shows the old state after the first press; only the
    // second press of the same preset makes it the current view, which is checked after Finish.
    EXPECT_FALSE(Window().Button("optISO")->isChecked());
    Click(w, "btnISO");
  });
  Trigger("mnuWRotate");
  Finish();
  EXPECT_TRUE(Window().Button("optISO")->isChecked());
  EXPECT_TRUE(Window().MenuAction("mnuPopupISO")->isChecked());

  // A pair that is no preset clears both view buttons and hides the plan-only dimensions; Set
  // fits the drawing, far off the screen before, into the window.
  Window().Session().Db.AddLine(1000, 1000, 0, 1010, 1000, 0);
  // The window opens again at 315 and 60 degrees. Spin1 moves the second angle to 65, which leaves
  // the ISO preset by one step.
  answerer.Then([&](QWidget* w) {
    Click(w, "Spin1");
    Click(w, "btnSET");
  });
  Trigger("mnuWRotate");
  Finish();
  const QRect area = Window().DrawWindow()->rect();
  // Both ends of the line are projected with the new view and must fall inside the drawing window,
  // which proves the fit and not just the turn.
  for (const double x : {1000.0, 1010.0}) {
    const ScreenPoint p = view.Project(x, 1000, 0);
    EXPECT_TRUE(area.contains(QPoint(static_cast<int>(p.x), static_cast<int>(p.y))))
        << p.x << " " << p.y;
  }
  // 60 + 5 = 65 degrees, about 1.1345 in radians. The small tolerance allows for rounding in the
  // conversion from degrees.
  EXPECT_NEAR(view.ViewAngle2, 65 * std::numbers::pi / 180, 1e-12);
  EXPECT_FALSE(Window().Button("optISO")->isChecked());
  EXPECT_FALSE(Window().Button("optXY")->isChecked());
  EXPECT_FALSE(Window().MenuAction("mnuDPoints")->isVisible());
  // The guard must be down again once the window is done with its redraws.
  EXPECT_FALSE(Window().Session().Render.Context.guards.BusyFlag);

  // The plan view needs two presses like any preset, and brings back what the odd angle pair took
  // away: the checked button, the plan-only entry and two angles of exactly zero.
  answerer.Then([&](QWidget* w) {
    Click(w, "btnXY");
    Click(w, "btnXY");
  });
  Trigger("mnuWRotate");
  Finish();
  EXPECT_TRUE(Window().Button("optXY")->isChecked());
  EXPECT_TRUE(Window().MenuAction("mnuDPoints")->isVisible());
  EXPECT_EQ(view.ViewAngle1, 0.0);
  EXPECT_EQ(view.ViewAngle2, 0.0);
  // Only the tail of the section heading is compared, so the test does not depend on the path in
  // front of the window's name.
  EXPECT_TRUE(Contains(Store(), "\\frmSpin]")) << Store();
}

TEST_F(ShellDialogsTest, LayerWindowNamesHidesAndChoosesTheCurrentLayer) {
  LayerTable& layers = Window().Session().Db.Layers;
  answerer.Then([&](QWidget* w) {
    auto* dialog = dynamic_cast<frmLayer*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->AcceptButton()->text().toStdString(), "Accept");
    // The click changes the drawing's layer table at once, before Accept, as the next check shows.
    dialog->Visibility(3)->click();
    EXPECT_FALSE(layers.IsVisible(3));
    // The typed letter goes to the end of the name already in the box, so "Layer 2" becomes "Layer
    // 2X".
    QTest::keyClicks(dialog->NameBox(2), "X");
    dialog->SelectRow(9);
    dialog->NextLayerButton()->click();  // after row 9, row 0
    EXPECT_EQ(dialog->SelectedRow(), 0);
    // The current layer follows this radio button and not the selected row, which is 0 by now:
    // after Accept the current layer is 2.
    Find<QRadioButton>(w, "selLayerOn(2)")->click();
    dialog->AcceptButton()->click();
  });
  QTest::mouseClick(Window().Button("LayerBox"), Qt::LeftButton);
  Finish();
  EXPECT_EQ(layers.CurrentLayer, 2);
  EXPECT_EQ(layers.LayerName(2), "Layer 2X");
  EXPECT_FALSE(layers.IsVisible(3));
  EXPECT_TRUE(Contains(Window().Button("LayerBox")->text().toStdString(), "Layer 2X"));
  const std::string store = Store();
  EXPECT_TRUE(Contains(store, "LayerOn=2")) << store;
  EXPECT_TRUE(Contains(store, "Name2=Layer 2X")) << store;

  // Cancel puts the boxes back: the layer is visible again.
  answerer.Then([&](QWidget* w) {
    // The other button opens the same window. Since the box takes effect before the window closes,
    // Cancel has to restore the old state; leaving the files unwritten would not be enough.
    auto* dialog = dynamic_cast<frmLayer*>(w);
    dialog->Visibility(5)->click();
    EXPECT_FALSE(layers.IsVisible(5));
    dialog->CancelButton()->click();
  });
  QTest::mouseClick(Window().Button("cmdLayer"), Qt::LeftButton);
  Finish();
  EXPECT_TRUE(layers.IsVisible(5));
}

TEST_F(ShellDialogsTest, DeleteByLayerAndColourTakeOnlyVisibleMatchingElements) {
  DrawingDatabase& db = Window().Session().Db;
  // Makes the given layer and colour current first, because a new line takes both from the layer
  // table. The line is appended, so the count after adding is its index in the store.
  const auto add_line = [&db](int layer, int colour) {
    db.Layers.CurrentLayer = static_cast<std::int16_t>(layer);
    db.Layers.CurrentColour = static_cast<std::int16_t>(colour);
    db.AddLine(0, 0, 0, 10, layer, 0);
    return db.Store.Count;
  };
  const int on_two = add_line(2, 4);
  const int hidden = add_line(3, 4);
  const int on_four = add_line(4, 9);
  const int grouped = add_line(2, 4);
  // This line matches layer 2 just as the first one does, and differs from it only in its group,
  // so its survival below is due to the group alone.
  db.Store[grouped].Group = -1000;
  // The current layer is moved off the layers under test, and layer 3 is hidden only after its
  // line is in.
  db.Layers.SelectLayer(0);
  db.Layers.SetVisible(3, false);
  CommandState& command = Window().Session().Command;
  // With the delete command running, the same layer window works as a selector for deletion: its
  // button reads "Delete" where it otherwise reads "Accept".
  command.nCommand = CommandCode::kDelete;
  command.nSelect = 1;

  answerer.Then([&](QWidget* w) {
    auto* dialog = dynamic_cast<frmLayer*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->AcceptButton()->text().toStdString(), "Delete");
    dialog->SelectRow(2);
    dialog->AcceptButton()->click();
  });
  QTest::mouseClick(Window().Button("LayerBox"), Qt::LeftButton);
  Finish();
  // A deleted element keeps its place with a negative type, so the indexes taken above stay valid.
  // Choosing layer 2 removes the first line; the grouped line on layer 2 and the line on layer 4
  // stay.
  EXPECT_LT(db.Store.TypeAt(on_two), 0);
  EXPECT_EQ(db.Store.TypeAt(grouped), ElementType::kLine);
  EXPECT_EQ(db.Store.TypeAt(on_four), ElementType::kLine);

  // Hidden layer 3 keeps its line of colour 4; the colour selector in delete mode stays open on a
  // double-click and deletes on Delete.
  answerer.Then([&](QWidget* w) {
    auto* dialog = dynamic_cast<frmColour*>(w);
    ASSERT_NE(dialog, nullptr);
    testing::DoubleClick(dialog->PanelColour(9), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->WorkingColour(), 9);
    dialog->AcceptButton()->click();
  });
  Trigger("mnuWGeomColour");
  Finish();
  EXPECT_LT(db.Store.TypeAt(on_four), 0);
  EXPECT_EQ(db.Store.TypeAt(hidden), ElementType::kLine);
  // Colour 9 was chosen only to say what to delete; it does not become the drawing colour.
  EXPECT_EQ(db.Layers.CurrentColour, 6);
}

TEST_F(ShellDialogsTest, ColoursComeFromTheSelectorAndTheSystemDialog) {
  LayerTable& layers = Window().Session().Db.Layers;
  answerer.Then([&](QWidget* w) {
    auto* dialog = dynamic_cast<frmColour*>(w);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->PanelColour(12), Qt::LeftButton);
    dialog->AcceptButton()->click();
  });
  // A double-click on the colour bar opens the same selector.
  testing::DoubleClick(Window().Control("ColourBar"), Qt::LeftButton);
  Finish();
  // With layer 0 current, the choice reaches the drawing colour and the colour of that layer, and
  // the settings store keeps it under both keys.
  EXPECT_EQ(layers.CurrentColour, 12);
  EXPECT_EQ(layers.LayerColour(0), 12);
  EXPECT_TRUE(Contains(Store(), "Colour0=12"));
  EXPECT_TRUE(Contains(Store(), "Pen=12"));

  // The system dialog: mid grey as background becomes 111 grey, stored plus 1.
  std::vector<QColor> answers = {QColor(128, 128, 128), QColor(10, 20, 30)};
  // Stands in for the system dialog, which the answerer could not work. Each call uses up the
  // first answer, so the list needs one answer for each colour entry triggered, in the order of
  // the triggers.
  Dialogs().ChooseColour = [&answers](const QColor&, const QString&) -> std::optional<QColor> {
    const QColor next = answers.front();
    answers.erase(answers.begin());
    return next;
  };
  // No Finish is needed here: the colour comes straight from the function above and is already set
  // when Trigger returns.
  Trigger("mnuWScreenColour");
  const SpecialColours& colours = Window().Session().Db.Colours;
  EXPECT_EQ(colours.Value(ColourIndex::kDisplay), Rgb(111, 111, 111));
  EXPECT_TRUE(Contains(Store(), "Display=" + std::to_string(Rgb(111, 111, 111) + 1)));
  Trigger("mnuWRapidColour");
  EXPECT_EQ(colours.Value(ColourIndex::kRapid), Rgb(10, 20, 30));
  // Unlike the background, this colour is kept as chosen and stored without the added 1.
  EXPECT_TRUE(Contains(Store(), "Rapid=" + std::to_string(Rgb(10, 20, 30))));
}

TEST_F(ShellDialogsTest, FontOkWithNothingSelectedKeepsTheFont) {
  answerer.Then([&](QWidget* w) {
    auto* dialog = dynamic_cast<frmFonts*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->FontList()->clearSelection();
    // A list widget keeps its current item apart from its selection, so both are cleared to leave
    // the dialog with no font at all.
    dialog->FontList()->setCurrentItem(nullptr);
    // The box takes a fraction: 5/2 is stored as a height of 2.5.
    dialog->HeightBox()->setText("5/2");
    // The number of places ends as 2: the sign is dropped and the half is not rounded up to 3.
    dialog->PlacesBox()->setText("-2.5");
    dialog->OkButton()->click();
  });
  Trigger("mnuDDimFont");
  Finish();
  const TextStyle& style = Window().Session().Db.Style;
  EXPECT_EQ(style.FontName, "Arial");
  EXPECT_EQ(style.TextHeight, 2.5);
  EXPECT_EQ(style.DecimalPlaces, 2);
  EXPECT_TRUE(Contains(Ini(), "FontName=Arial"));
  EXPECT_TRUE(Contains(Store(), "DimHeight=2.5"));
}

// Starts with Ann logged in and Bob listed after an empty entry. The two users have sections of
// their own with differing values, so a test can tell whose profile was loaded.
class ProfileDialogsTest : public ShellDialogsTest {
 protected:
  ProfileDialogsTest()
      : ShellDialogsTest(
            "[Login]\r\nCurrentUser=Ann\r\nUser0=Ann\r\nUser1=\r\nUser2=Bob\r\n"
            "[OptionsBob]\r\nMouseCursor=2\r\nBarLeft=0\r\n[RidaRevoDuzoBob]\r\nDrawDelay=40\r\n"
            "[OptionsAnn]\r\nBarLeft=0\r\n") {
    // The base class has already started the program, so this key enters the file while the
    // program runs and is seen only by code that reads the INI later. The 11 is the length of
    // "[Options]" with its line end, which puts the key first in the section; the closing bracket
    // in the search keeps it off the users' own sections.
    std::string ini = Ini();
    const auto at = ini.find("[Options]\r\n");
    ini.insert(at + 11, "AllowPathChanges=True\r\n");
    testing::WriteWhole(folder.root / "data" / "Marvane V5.INI", ini);
  }
};

TEST_F(ProfileDialogsTest, LoginInOtherCaseFindsTheProfileAndKeepsTheTypedCase) {
  answerer.Then([&](QWidget* w) {
    auto* login = dynamic_cast<frmLogin*>(w);
    ASSERT_NE(login, nullptr);
    // The user after the gap is listed.
    ASSERT_EQ(login->Users()->count(), 2);
    QTest::keyClicks(login->NameBox(), "bob");
    EXPECT_TRUE(login->OkButton()->isEnabled());
    login->OkButton()->click();
  });
  Trigger("mnuUserCurrent");
  Finish();
  const StartupSettings& s = Window().Session().Settings;
  EXPECT_EQ(s.CurrentUser, "bob");
  // 40 and 2 stand only in Bob's two sections, so these values prove that "bob" found them
  // although the case differs.
  EXPECT_EQ(s.DrawDelay, 40);
  EXPECT_EQ(s.MouseCursor, 2);
  EXPECT_EQ(Window().MenuAction("mnuUserCurrent")->text().toStdString(), "bob");
  EXPECT_TRUE(Contains(Ini(), "CurrentUser=bob"));
}

// One menu entry leads to two windows, so two answers are queued in the order the windows come: an
// unknown name in the login opens Settings for the new user.
TEST_F(ProfileDialogsTest, NewUserOpensSettingsWhoseCancelSavesLikeOk) {
  answerer.Then([&](QWidget* w) {
    auto* login = dynamic_cast<frmLogin*>(w);
    ASSERT_NE(login, nullptr);
    // The blanks around the name are cut off: the file and the session hold "Cy".
    QTest::keyClicks(login->NameBox(), " Cy ");
    login->OkButton()->click();
  });
  answerer.Then([&](QWidget* w) {
    auto* options = dynamic_cast<frmOptions*>(w);
    ASSERT_NE(options, nullptr);
    // No sibling program is installed: General and Folder only.
    EXPECT_EQ(options->TabNames(), (std::vector<std::string>{"General", "Folder"}));
    options->Box("txtMillDelay")->setText("5");
    // For a new user Cancel still writes the typed delay and the new sections, unlike Cancel in
    // Settings opened from its own entry, which leaves the file as it was.
    options->CancelButton()->click();
  });
  Trigger("mnuUserCurrent");
  Finish();
  const std::string ini = Ini();
  // In the starting file User2 was Bob, so the numbers are not tied to a user: the list is
  // numbered anew when it is written.
  EXPECT_TRUE(Contains(ini, "User2=Cy")) << ini;
  EXPECT_TRUE(Contains(ini, "CurrentUser=Cy"));
  EXPECT_TRUE(Contains(ini, "[RidaRevoDuzoCy]"));
  EXPECT_TRUE(Contains(ini, "[OptionsCy]"));
  EXPECT_EQ(Window().Session().Settings.CurrentUser, "Cy");
  // Ok stored the box as typed; the login that follows takes the stored value as it stands.
  EXPECT_TRUE(Contains(ini, "DrawDelay=5"));
  EXPECT_EQ(Window().Session().Settings.DrawDelay, 5);
  EXPECT_FALSE(Contains(ini, "SuppressHeader"));
}

TEST_F(ProfileDialogsTest, DeleteRemovesTheUsersSectionsAndLogsTheLastUserIn) {
  answerer.Then([&](QWidget* w) {
    auto* login = dynamic_cast<frmLogin*>(w);
    ASSERT_NE(login, nullptr);
    // Bob is in row 1 although the file numbers him 2, because the empty entry is not listed.
    QListWidgetItem* bob = login->Users()->item(1);
    login->Users()->setCurrentItem(bob);
    // Setting the current item sends no click signal, so a real click follows. It goes to the
    // viewport, which is where an item view takes the mouse and what the item's rectangle is
    // measured in.
    QTest::mouseClick(login->Users()->viewport(), Qt::LeftButton, {},
                      login->Users()->visualItemRect(bob).center());
    EXPECT_TRUE(login->DeleteButton()->isEnabled());
    login->DeleteButton()->click();
  });
  Trigger("mnuUserCurrent");
  Finish();
  std::string ini = Ini();
  EXPECT_FALSE(Contains(ini, "[OptionsBob]"));
  EXPECT_FALSE(Contains(ini, "[RidaRevoDuzoBob]"));
  EXPECT_TRUE(Contains(ini, "[OptionsAnn]"));
  EXPECT_TRUE(Contains(ini, "CurrentUser=Ann"));
  EXPECT_EQ(Window().Session().Settings.CurrentUser, "Ann");

  // The last user goes too: no empty user appears and the shared sections stay.
  answerer.Then([&](QWidget* w) {
    auto* login = dynamic_cast<frmLogin*>(w);
    login->Users()->setCurrentRow(0);
    // Choosing the row from code involves no click, so the button is enabled by hand here.
    login->DeleteButton()->setEnabled(true);
    login->DeleteButton()->click();
  });
  Trigger("mnuUserCurrent");
  Finish();
  ini = Ini();
  EXPECT_FALSE(Contains(ini, "User0="));
  EXPECT_FALSE(Contains(ini, "[OptionsAnn]"));
  // The closing bracket matters: it tells the shared section from a user's section, whose name
  // only begins the same way.
  EXPECT_TRUE(Contains(ini, "[Options]"));
  EXPECT_TRUE(Contains(ini, "[RidaRevoDuzo]"));
  EXPECT_EQ(Window().Session().Settings.CurrentUser, "");
}

// The INI file as section and key to value, sections and keys in upper case as the engine finds
// them.
std::map<std::string, std::string> IniValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::string section;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The lines end in CR and LF, and getline takes away only the LF. A CR left in place would
    // hide the closing bracket of a heading and stick to each value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      section = QString::fromStdString(line.substr(1, line.size() - 2)).toUpper().toStdString();
    } else if (const auto equals = line.find('='); equals != std::string::npos) {
      // The bracket keeps section and key apart: MouseCursor=2 under [OptionsBob] becomes
      // "OPTIONSBOB]MOUSECURSOR" with the value "2". The line is split at its first equals sign,
      // and a repeated key keeps its last value.
      values[section + "]" +
             QString::fromStdString(line.substr(0, equals)).toUpper().toStdString()] =
          line.substr(equals + 1);
    }
  }
  return values;
}

// A click on a check box of the shown page reaches that box and no other, and Ok then changes its
// own key alone, writing every other key back as it was, the keys of pages left out included.
TEST_F(ProfileDialogsTest, EachOptionShownChangesItsOwnKeyAlone) {
  // A first Ok writes every key the dialog holds, so that each later Ok is compared with a file
  // that already holds them all.
  answerer.Then([](QWidget* w) { Find<QAbstractButton>(w, "Command3D1")->click(); });
  Trigger("mnuHSettings");
  Finish();
  std::vector<int> shown;
  answerer.Then([&](QWidget* w) {
    for (int i = 0; i <= 14; ++i) {
      // Searched without Find, since a number with no box is allowed. isVisibleTo leaves out the
      // boxes on pages that are not in front, which a mouse could not reach.
      auto* box = w->findChild<QCheckBox*>(QString("chkOptions(%1)").arg(i));
      if (box != nullptr && box->isVisibleTo(w)) shown.push_back(i);
    }
    Find<QAbstractButton>(w, "Command3D2")->click();
  });
  Trigger("mnuHSettings");
  Finish();
  // Without a lower bound, an empty list would skip the loop and the test would pass with nothing
  // checked.
  ASSERT_GE(shown.size(), 5u);
  for (const int option : shown) {
    SCOPED_TRACE(option);
    // Read afresh for each option, because every Ok saves and the earlier toggles stay in the
    // file.
    const std::map<std::string, std::string> before = IniValues(Ini());
    answerer.Then([&](QWidget* w) {
      auto* box = Find<QCheckBox>(w, QString("chkOptions(%1)").arg(option).toUtf8().constData());
      // A point 6 pixels in from the left edge at half height, so in a box 20 high it is (6, 10),
      // then turned into the window's coordinates.
      const QPoint at = box->mapTo(w, QPoint(6, box->height() / 2));
      // childAt gives the topmost widget at the point, so a label or frame lying over the box
      // fails here.
      EXPECT_EQ(w->childAt(at), box);
      const bool was = box->isChecked();
      // The click is sent to the native window and not to the box, so Qt picks the receiver by
      // position as it does for a user's mouse.
      QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
      EXPECT_NE(box->isChecked(), was);
      Find<QAbstractButton>(w, "Command3D1")->click();
    });
    Trigger("mnuHSettings");
    Finish();
    const std::map<std::string, std::string> after = IniValues(Ini());
    std::vector<std::string> changed;
    // Gathers keys that are new or have another value; the next loop adds those that vanished,
    // which this one cannot see.
    for (const auto& [key, value] : after) {
      const auto old = before.find(key);
      if (old == before.end() || old->second != value) changed.push_back(key + "=" + value);
    }
    for (const auto& [key, value] : before) {
      if (!after.contains(key)) changed.push_back(key + " gone");
    }
    // A box that saves nothing gives 0 here, and one that also touches a neighbour's key gives 2
    // or more.
    EXPECT_EQ(changed.size(), 1u) << ::testing::PrintToString(changed);
  }
}

TEST_F(ShellDialogsTest, SettingsOkAppliesAndCancelLeavesTheFilesAlone) {
  const std::string before = Ini();
  answerer.Then([&](QWidget* w) {
    auto* options = dynamic_cast<frmOptions*>(w);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->TabNames(), (std::vector<std::string>{"General"}));
    // A change is made before Cancel so that there is something to lose: the file must still match
    // its earlier text exactly.
    options->Option(9)->setChecked(true);
    options->CancelButton()->click();
  });
  Trigger("mnuHSettings");
  Finish();
  EXPECT_EQ(Ini(), before);

  answerer.Then([&](QWidget* w) {
    auto* options = dynamic_cast<frmOptions*>(w);
    options->Option(9)->setChecked(true);   // line style
    options->Option(14)->setChecked(true);  // keyboard, whose program is missing
    EXPECT_TRUE(Contains(options->KeyboardNote()->text().toStdString(), "No keyboard program"));
    options->CrossHair()->setChecked(true);
    options->Box("txtMillDelay")->setText("2000");
    options->OkButton()->click();
  });
  Trigger("mnuHSettings");
  Finish();
  const std::string ini = Ini();
  const StartupSettings& s = Window().Session().Settings;
  EXPECT_TRUE(s.LineStyle);
  EXPECT_TRUE(Window().MenuAction("mnuWLineStyle")->isVisible());
  // The keyboard choice is stored even though its program is missing; the note in the window is
  // the only sign of that.
  EXPECT_EQ(s.Osk, 2);
  EXPECT_EQ(s.DrawDelay, 2000);
  EXPECT_EQ(s.AnimationInterval, 10);
  EXPECT_TRUE(Contains(ini, "OSK=2"));
  // The cross-hair box is what sets this key to 2.
  EXPECT_TRUE(Contains(ini, "MouseCursor=2"));
  EXPECT_TRUE(Contains(ini, "DrawDelay=2000"));
  EXPECT_FALSE(Contains(ini, "SuppressHeader"));
  // "BarLeft" is the last key of the Options section written, "PitchMultiplier" after it.
  EXPECT_LT(ini.find("OSK=2"), ini.find("BarLeft=0"));
}

TEST_F(ShellDialogsTest, NoBarButtonIsTextOnly) {
  frmMain& window = Window();
  // Drawing the whole window into an image also lays it out, and the image is kept at the end for
  // a person to look at.
  const QImage shot = window.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  int checked = 0;
  for (const std::string& name : window.ButtonNames()) {
    QAbstractButton* button = window.Button(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_FALSE(button->icon().isNull()) << name << " has no picture";
    EXPECT_FALSE(button->toolTip().isEmpty()) << name << " has no tool tip";
    if (auto* tool = qobject_cast<QToolButton*>(button)) {
      EXPECT_NE(tool->toolButtonStyle(), Qt::ToolButtonTextOnly) << name << " shows only text";
    }
    // The picture has something drawn on it.
    const QImage picture = button->icon().pixmap(24, 24).toImage();
    // One pixel that is not fully transparent is enough, and both loops stop there. An icon can be
    // non-null and still paint nothing, so the null check above does not cover this.
    bool drawn = false;
    for (int y = 0; y < picture.height() && !drawn; ++y) {
      for (int x = 0; x < picture.width() && !drawn; ++x) drawn = qAlpha(picture.pixel(x, y)) > 0;
    }
    EXPECT_TRUE(drawn) << name << " has an empty picture";
    ++checked;
  }
  // Guards against a short or empty list of names, with which the loop would pass almost
  // unchecked.
  EXPECT_GT(checked, 30);
  // Every picture of the set is valid SVG.
  for (const char* name : {"barToggle(0).0", "optISO", "cmdChain", "tbFunctionButton(5)"}) {
    EXPECT_FALSE(ButtonPictureIcon(name).isNull()) << name;
  }
  // The image goes beside the test's data folder, not into it, under a fixed name that the next
  // run writes over.
  const auto path = std::filesystem::path(folder.root).parent_path() / "tessmark-main-window.png";
  EXPECT_TRUE(shot.save(QString::fromStdString(path.string())));
}

}  // namespace
}  // namespace marvane::tessmark::ui
