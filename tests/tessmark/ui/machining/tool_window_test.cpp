// The tool library window as the tool panel's button opens it: what browsing, editing, the type
// buttons, Ok and the material removal do to the INI file, compared with the file's text.

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "tessmark/ui/machining/frm_tool.h"
#include "tests/tessmark/ui/machining/machining_program_support.h"

namespace marvane::tessmark::ui::machining_test {
namespace {

// The search covers all descendants by object name, and a widget of another class counts as
// missing. The check is non-fatal: it prints the missing name, and null still goes back to the
// caller.
template <typename T>
T* Child(QWidget* window, const std::string& name) {
  T* child = window->findChild<T*>(QString::fromStdString(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Box 0 holds the tool number, then come XY feed, spindle, diameter, Z feed and comment. This is
// not the order of the keys in the file, where ZFeed follows Feed.
std::string Field(QWidget* window, int i) {
  return Child<QLineEdit>(window, "Text1(" + std::to_string(i) + ")")->text().toStdString();
}

// Clicks the small buttons beside a box, so three steps up from tool number 5 pass 6 and 7 and end
// at 8. Each step leaves a number, which is the moment an edited record is stored.
void Spin(QWidget* window, int field, bool up, int times = 1) {
  const std::string name = "Spin3(" + std::to_string(field) + ")." + (up ? "Up" : "Down");
  for (int i = 0; i < times; ++i)
    QTest::mouseClick(Child<QToolButton>(window, name), Qt::LeftButton);
}

// Two materials, of which only Steel has a section, with the single tool 5. The tool number is the
// suffix of each key of a record, while SafetyDistance has none because it belongs to the
// material. Line ends are CRLF since the tests compare the file byte for byte.
const char kLibrary[] =
    "[MillMaterial]\r\nSteel=\r\nWood=\r\n"
    "[MillMaterial-Steel]\r\nTool5=5\r\nFeed5=100\r\nZFeed5=50\r\nSpindle5=3000\r\nDiameter5=6\r\n"
    "Comment5=roughing\r\nToolInUse5=1\r\nSafetyDistance=2.5\r\n";

// Fixture that starts the program on a known library and keeps the file's text from just after the
// start, so a test can state its expected file as that text with a few replacements.
class ToolWindow : public MachiningProgram {
 protected:
  // The INI file has to be in place before the program starts. The baseline is read after the
  // start, so nothing the start may write counts as a change made by the tool window.
  void SetUp() override {
    MachiningProgram::SetUp();
    WriteIni(std::string("AllowToolBarChange=0\r\n") + kLibrary);
    Start();
    before_ = ReadWhole(IniPath());
  }
  // Opens the tool window from the tool panel and runs `act` in it; `act` closes it.
  // `then` answers the windows the actions open in turn.
  void InToolWindow(std::function<void(QWidget*)> act,
                    std::vector<WindowAnswerer::Step> then = {}) {
    // The answers are queued before the click so that they are ready when the window opens. The
    // first one goes to the tool window, the rest to the boxes it raises.
    WindowAnswerer answers;
    answers.Then([act](QWidget* window) {
      // A fatal check inside a lambda leaves only the lambda, so `act` never runs on a window of
      // another type, and the test itself goes on to the checks below.
      ASSERT_NE(dynamic_cast<frmTool*>(window), nullptr) << window->windowTitle().toStdString();
      act(window);
    });
    for (WindowAnswerer::Step& step : then) answers.Then(std::move(step));
    QTest::mouseClick(window.Button("imgTool"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 5000));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(answers.Unexpected.empty()) << answers.Unexpected.front();
  }
  // The INI file's text with `from` replaced by `to` once.
  std::string Changed(const std::string& from, const std::string& to) const {
    // Each call starts from the baseline, so two calls cannot be combined. A test that expects a
    // second change applies it to the returned text.
    std::string text = before_;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The check above does not stop the function, and replace() at npos would throw, hence the
    // second test.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  std::string before_;
};

TEST_F(ToolWindow, BrowsingThroughEmptyRecordsChangesNothing) {
  std::vector<std::string> shown_feeds;
  InToolWindow([&shown_feeds](QWidget* tool) {
    TypeIntoBox(tool, "Text1(0)", "5");
    // An empty text types nothing and only moves the focus, which is why the feed still reads 100
    // afterwards.
    TypeIntoBox(tool, "Text1(1)", "");  // leaving the number loads record 5
    shown_feeds.push_back(Field(tool, 1));
    Spin(tool, 0, true, 3);  // 6, 7, 8: no records there
    shown_feeds.push_back(Field(tool, 0) + ":" + Field(tool, 1) + "," + Field(tool, 3) + "," +
                          Field(tool, 5));
    // Passing 7 and 6 again ends at 5, whose stored feed is shown once more.
    Spin(tool, 0, false, 3);
    shown_feeds.push_back(Field(tool, 1));
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
  });
  // Numbers without a tool keep the values shown; only the comment is the record's own.
  EXPECT_EQ(shown_feeds, (std::vector<std::string>{"100", "8:100,6,", "100"}));
  // Nothing was typed into the fields while 6, 7 or 8 was shown, so the values carried over from
  // record 5 are not stored under those numbers.
  EXPECT_EQ(ReadWhole(IniPath()), before_);
}

TEST_F(ToolWindow, AnEditedRecordIsSavedWhenTheNumberIsSpunAway) {
  InToolWindow([](QWidget* tool) {
    TypeIntoBox(tool, "Text1(0)", "5");
    // The focus leaves the number box first, so record 5 is loaded before 8 replaces its diameter.
    // In the other order the load would overwrite the edit.
    TypeIntoBox(tool, "Text1(3)", "8");
    Spin(tool, 0, true);
    EXPECT_EQ(Field(tool, 0), "6");
    EXPECT_EQ(Field(tool, 3), "8") << "record 6 stores no diameter: the one shown stays";
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
  });
  // Comparing the whole file also proves that no keys for tool 6 were added and that the untouched
  // keys of record 5 kept their text and place.
  EXPECT_EQ(ReadWhole(IniPath()), Changed("Diameter5=6", "Diameter5=8"));
}

// A number without a tool, typed or spun to, keeps what the fields show, and focusing the number
// box again keeps it too; spinning away stores the new tool with all six keys.
TEST_F(ToolWindow, ANumberWithoutAToolKeepsTheValuesShownAndIsStoredWhole) {
  std::vector<std::string> shown;
  // Joins the six boxes with commas. A result such as "12,100,2500,6,50," ends in a comma because
  // the comment box is empty.
  const auto fields = [](QWidget* tool) {
    std::string text;
    for (int i = 0; i < 6; ++i) text += (i > 0 ? "," : "") + Field(tool, i);
    return text;
  };
  InToolWindow([&](QWidget* tool) {
    TypeIntoBox(tool, "Text1(0)", "5");
    TypeIntoBox(tool, "Text1(1)", "");  // leaving the number loads record 5
    TypeIntoBox(tool, "Text1(0)", "12");
    TypeIntoBox(tool, "Text1(2)",
                "2500");  // leaving the number loads record 12, which is not stored
    shown.push_back(fields(tool));
    Child<QLineEdit>(tool, "Text1(0)")->setFocus();
    // Lets pending events run before the boxes are read, so a reload set off by the focus change
    // would show up in the second snapshot.
    QApplication::processEvents();
    shown.push_back(fields(tool));
    // Leaving 12 stores it, because its spindle was edited. The step shows 13 with the same
    // values, and closing the window then does not store 13.
    Spin(tool, 0, true);
    shown.push_back(fields(tool));
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"12,100,2500,6,50,", "12,100,2500,6,50,",
                                             "13,100,2500,6,50,"}));
  const std::string ini = ReadWhole(IniPath());
  // The line end belongs to each searched text, so Spindle12=25000 would not pass for 2500. The
  // empty comment must have its key as well.
  for (const char* key : {"Tool12=12\r\n", "Feed12=100\r\n", "ZFeed12=50\r\n", "Spindle12=2500\r\n",
                          "Diameter12=6\r\n", "Comment12=\r\n"}) {
    EXPECT_NE(ini.find(key), std::string::npos) << key << " in\n" << ini;
  }
  EXPECT_EQ(ini.find("Tool13="), std::string::npos) << "13 was only looked at";
  EXPECT_EQ(ini.find("Feed13="), std::string::npos) << "13 was only looked at";
}

TEST_F(ToolWindow, LeavingAnEditedFieldWritesItsKeyAndATypeButtonItsType) {
  InToolWindow([](QWidget* tool) {
    TypeIntoBox(tool, "Text1(0)", "5");
    TypeIntoBox(tool, "Text1(2)", "2500");
    TypeIntoBox(tool, "Text1(5)", "");  // leaves the spindle box
    // The button's index is the value stored: barTools(6) turns ToolInUse5=1 into ToolInUse5=6.
    QTest::mouseClick(Child<QToolButton>(tool, "barTools(6)"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
  });
  std::string expected = Changed("Spindle5=3000", "Spindle5=2500");
  // 12 is the length of "ToolInUse5=1". The replacement works on the text that already holds the
  // new spindle.
  expected.replace(expected.find("ToolInUse5=1"), 12, "ToolInUse5=6");
  EXPECT_EQ(ReadWhole(IniPath()), expected);
}

TEST_F(ToolWindow, OkSetsTheToolPanelAndAFeedOfZeroTakesTheZFeed) {
  InToolWindow([](QWidget* tool) {
    EXPECT_EQ(Child<QLineEdit>(tool, "txtSafety")->text(), "2.5");
    TypeIntoBox(tool, "Text1(0)", "5");
    TypeIntoBox(tool, "Text1(1)", "0");
    // No other box takes the focus after this one, so the click on Ok has to bring the 40 into the
    // file.
    TypeIntoBox(tool, "Text1(4)", "40");
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D1"), Qt::LeftButton);
  });
  EXPECT_EQ(Child<QLabel>(&window, "pnlToolNumber")->text(), "5");
  // The zero feed is replaced only on the panel: it shows the Z feed of 40, while the file keeps
  // Feed5=0 as typed.
  EXPECT_EQ(Child<QLabel>(&window, "pnlFeedrate")->text(), "40.0");
  EXPECT_EQ(Child<QLabel>(&window, "pnlSpindle")->text(), "3000");
  EXPECT_EQ(Child<QLabel>(&window, "pnlDiameter")->text(), "6.0");
  EXPECT_EQ(machining->Session().Context.ZFeedRate, 40);
  std::string expected = Changed("Feed5=100", "Feed5=0");
  expected.replace(expected.find("ZFeed5=50"), 9, "ZFeed5=40");
  EXPECT_EQ(ReadWhole(IniPath()), expected);
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "MillToolInUse"), "5");
  // The leading blank is part of the stored value, unlike in the tool number above.
  EXPECT_EQ(registry.Read("RidaRevoDuzo", "DrawToolInUse"), " 1");
}

// A record a spreadsheet saved with decimal commas sets the tool panel to its values, not to 0.
TEST_F(ToolWindow, DecimalCommasOfARecordReachTheToolPanel) {
  std::string library = Changed("Diameter5=6", "Diameter5=1,5");
  library.replace(library.find("SafetyDistance=2.5"), 18, "SafetyDistance=2,5");
  // The file changes after the program has started, so the values checked below show that the
  // window reads the library when it opens.
  WriteWhole(IniPath(), library);
  std::string safety;
  InToolWindow([&safety](QWidget* tool) {
    safety = Child<QLineEdit>(tool, "txtSafety")->text().toStdString();
    TypeIntoBox(tool, "Text1(0)", "5");
    TypeIntoBox(tool, "Text1(1)", "");  // leaving the number loads record 5
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D1"), Qt::LeftButton);
  });
  // The file holds "2,5", and the box shows it with a decimal point.
  EXPECT_EQ(safety, "2.5");
  EXPECT_EQ(Child<QLabel>(&window, "pnlDiameter")->text(), "1.5");
  EXPECT_EQ(Child<QLabel>(&window, "pnlFeedrate")->text(), "100.0");
}

TEST_F(ToolWindow, NoToTheMaterialRemovalLeavesListAndFileAsTheyWere) {
  int materials = 0;
  std::string question_text;
  InToolWindow(
      [&materials](QWidget* tool) {
        auto* material = Child<QComboBox>(tool, "cboMaterial");
        material->setFocus();
        QTest::mouseClick(Child<QPushButton>(tool, "cmdDelete"), Qt::LeftButton);
        materials = material->count();
        QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
      },
      {[&question_text](QWidget* question) {
        // If another kind of window comes up, the text stays empty and the comparison below fails,
        // but the window is still answered.
        if (auto* box = qobject_cast<QMessageBox*>(question)) {
          question_text = box->text().toStdString();
        }
        AnswerNo(question);
      }});
  EXPECT_EQ(question_text, "Remove Material [Steel]? from list");
  // Read after the question was answered, so both Steel and Wood are still listed.
  EXPECT_EQ(materials, 2);
  EXPECT_EQ(ReadWhole(IniPath()), before_);
}

TEST_F(ToolWindow, AddPutsATypedMaterialIntoTheListAndTheFile) {
  std::vector<std::string> listed;
  // Starts as true so that the check below fails if the actions never ran.
  bool add_enabled_after = true;
  InToolWindow([&](QWidget* tool) {
    auto* material = Child<QComboBox>(tool, "cboMaterial");
    material->setFocus();
    // Without the selection the typed name would be mixed with the material already shown in the
    // box.
    material->lineEdit()->selectAll();
    QTest::keyClicks(material->lineEdit(), "Brass");
    QTest::mouseClick(Child<QPushButton>(tool, "cmdAdd"), Qt::LeftButton);
    add_enabled_after = Child<QPushButton>(tool, "cmdAdd")->isEnabled();
    for (int i = 0; i < material->count(); ++i)
      listed.push_back(material->itemText(i).toStdString());
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
  });
  EXPECT_EQ(listed, (std::vector<std::string>{"Steel", "Wood", "Brass"}));
  EXPECT_FALSE(add_enabled_after);
  // Only a key in the list section is added; the new material gets no section of its own yet.
  EXPECT_EQ(ReadWhole(IniPath()), Changed("Wood=\r\n", "Wood=\r\nBrass=\r\n"));
}

TEST_F(ToolWindow, AddRefusesAMaterialNameTheFileCannotHold) {
  std::vector<std::string> listed;
  std::string warning;
  InToolWindow(
      [&listed](QWidget* tool) {
        auto* material = Child<QComboBox>(tool, "cboMaterial");
        material->setFocus();
        material->lineEdit()->selectAll();
        // In an INI file the first "=" ends the key, so this name would come back as "Alu" with
        // the value 7075.
        QTest::keyClicks(material->lineEdit(), "Alu=7075");
        QTest::mouseClick(Child<QPushButton>(tool, "cmdAdd"), Qt::LeftButton);
        for (int i = 0; i < material->count(); ++i)
          listed.push_back(material->itemText(i).toStdString());
        QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
      },
      {[&warning](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        // Leaves the lambda before the null pointer could be used below.
        ASSERT_NE(message, nullptr) << box->windowTitle().toStdString();
        warning = message->text().toStdString();
        message->button(QMessageBox::Ok)->click();
      }});
  EXPECT_EQ(warning, "A material name may not hold \"=\" or \"]\", nor begin with \";\" or \"[\"");
  EXPECT_EQ(listed, (std::vector<std::string>{"Steel", "Wood"}));
  EXPECT_EQ(ReadWhole(IniPath()), before_);
}

TEST_F(ToolWindow, YesToTheMaterialRemovalDropsItsSectionAndRewritesTheList) {
  std::vector<std::string> listed;
  std::string selected;
  InToolWindow(
      [&](QWidget* tool) {
        auto* material = Child<QComboBox>(tool, "cboMaterial");
        material->setFocus();
        QTest::mouseClick(Child<QPushButton>(tool, "cmdDelete"), Qt::LeftButton);
        for (int i = 0; i < material->count(); ++i) {
          listed.push_back(material->itemText(i).toStdString());
        }
        selected = material->currentText().toStdString();
        QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
      },
      {[](QWidget* question) { AnswerYes(question); }});
  EXPECT_EQ(listed, (std::vector<std::string>{"Wood"}));
  EXPECT_EQ(selected, "Wood");
  // The closing bracket keeps this search from matching [MillMaterial-Steel]. The text before this
  // point is what must survive unchanged.
  const std::size_t library = before_.find("[MillMaterial]");
  ASSERT_NE(library, std::string::npos);
  // Both sections go; the list comes back as a new section at the end, after a blank line.
  EXPECT_EQ(ReadWhole(IniPath()), before_.substr(0, library) + "\r\n[MillMaterial]\r\nWood=\r\n");
}

TEST_F(ToolWindow, TheClipboardListsTheToolsAndKeepsTheSelectedType) {
  InToolWindow([](QWidget* tool) {
    QTest::mouseClick(Child<QToolButton>(tool, "barTools(3)"), Qt::LeftButton);
    // This button copies the list instead of choosing a type, so button 3 has to stay checked.
    QTest::mouseClick(Child<QToolButton>(tool, "barTools(10)"), Qt::LeftButton);
    EXPECT_TRUE(Child<QToolButton>(tool, "barTools(3)")->isChecked());
    EXPECT_EQ(dynamic_cast<frmTool*>(tool)->SelectedType(), 3);
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
  });
  // The number is padded to two digits, 5 becoming 05, and lines end in a bare line feed, not in
  // the CRLF of the file.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "Material  -  Steel\n\nTool No. 05 - XY Feed 100 - Z Feed 50 - Spindle 3000 - "
            "Diameter 6 -  (roughing) - Slot Drill");
}

// A library saved by another editor: the materials and a comment beyond ASCII show as written, and
// an edited record goes back into the file in the file's own form. Each form starts the program
// afresh, as a user meets it.
enum class LibraryForm { kUtf8Marked, kUtf8, kUtf16Le };

// Runs one test per file form on top of the ToolWindow start. The program starts on the plain
// library, and the test then replaces the file before it opens the window.
class ToolWindowLibraryForm : public ToolWindow, public ::testing::WithParamInterface<LibraryForm> {
 protected:
  // The file's bytes in the form, with `comment` (Latin-1 bytes) as the comment of record 5. The
  // marked UTF-8 file starts with the library, as a file a user began with it does.
  std::string InForm(std::string text, const std::string& comment) const {
    // Done while each character is still one byte; 8 is the length of "roughing".
    text.replace(text.find("roughing"), 8, comment);
    switch (GetParam()) {
      case LibraryForm::kUtf8Marked: {
        const std::size_t library = text.find("[MillMaterial]");
        // With the library moved to the front, the mark stands directly before a section header,
        // so a reader that took the mark as text would miss [MillMaterial].
        return "\xEF\xBB\xBF" + Latin1ToUtf8(text.substr(library) + text.substr(0, library));
      }
      case LibraryForm::kUtf8:
        return Latin1ToUtf8(text);
      case LibraryForm::kUtf16Le: {
        std::string bytes = "\xFF\xFE";
        // Latin-1 codes equal the first 256 Unicode code points, so each character becomes its
        // byte and a zero: D8 turns into D8 00. The braces build a two-byte string that keeps the
        // zero.
        for (const char c : text) bytes += std::string{c, '\0'};
        return bytes;
      }
    }
    return text;
  }
  // Bytes from 80 up become two bytes, D8 for example C3 98, and ASCII stays as it is.
  static std::string Latin1ToUtf8(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))
        .toUtf8()
        .toStdString();
  }
};

TEST_P(ToolWindowLibraryForm, ShowsTheLibraryAndKeepsTheFilesForm) {
  // The literal is split because a hex escape takes all hex digits that follow, so "\xD86" would
  // be read as one escape.
  const std::string comment =
      "\xD8"
      "6 Fr\xE4ser";  // Ø6 Fräser
  WriteWhole(IniPath(), InForm(before_, comment));
  std::vector<std::string> listed;
  std::string shown_comment;
  InToolWindow([&listed, &shown_comment](QWidget* tool) {
    auto* material = Child<QComboBox>(tool, "cboMaterial");
    for (int i = 0; i < material->count(); ++i)
      listed.push_back(material->itemText(i).toStdString());
    TypeIntoBox(tool, "Text1(0)", "5");
    TypeIntoBox(tool, "Text1(3)", "8");  // leaving the number loads record 5
    shown_comment = Field(tool, 5);
    Spin(tool, 0, true);
    QTest::mouseClick(Child<QPushButton>(tool, "Command3D2"), Qt::LeftButton);
  });
  EXPECT_EQ(listed, (std::vector<std::string>{"Steel", "Wood"}));
  EXPECT_EQ(shown_comment,
            "\u00D8"
            "6 Fr\u00E4ser");
  // The expected text goes through the same conversion, so a lost mark, another encoding or moved
  // sections would fail here.
  EXPECT_EQ(ReadWhole(IniPath()), InForm(Changed("Diameter5=6", "Diameter5=8"), comment));
}

INSTANTIATE_TEST_SUITE_P(Forms, ToolWindowLibraryForm,
                         ::testing::Values(LibraryForm::kUtf8Marked, LibraryForm::kUtf8,
                                           LibraryForm::kUtf16Le));

}  // namespace
}  // namespace marvane::tessmark::ui::machining_test
