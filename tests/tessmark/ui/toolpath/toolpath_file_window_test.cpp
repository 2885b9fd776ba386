/*
 * Tests how a toolpath file is chosen for a job and how a finished operation is accepted into it,
 * by working the dialogs and then checking the files, the stored settings, the prompt line and the
 * message poked to the post processor. ProgramRun wires a main window by hand for the tests that
 * call the wiring directly, while ToolPathButtonTest starts the whole program and clicks its
 * button. The ini file has to be in place before either is started. Answers to the expected
 * windows are queued in a WindowAnswerer before the call that opens them, because ChangeToolpath
 * and Accept return only after those windows are answered.
 */
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>

#include "platform/qt/poke_link.h"
#include "tessmark/files/thumbnail_names.h"
#include "tessmark/shell/startup.h"
#include "tessmark/toolpath/record_file.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/frm_message.h"
#include "tessmark/ui/machining/frm_tool_path.h"
#include "tests/tessmark/ui/support/data_folder_ini.h"
#include "tests/tessmark/ui/support/program_fixture.h"
#include "tests/tessmark/ui/support/window_answerer.h"

namespace marvane::tessmark::ui {
namespace {
namespace fs = std::filesystem;

using testing::ReadWhole;
using testing::WriteWhole;

// Answers the program's own message window; Qt's message boxes go through ClickBoxButton instead.
// A window of another type fails the test with its title, but the ASSERT leaves only this helper,
// so the calling lambda runs on.
void AnswerMessage(QWidget* window, bool yes) {
  auto* own = dynamic_cast<frmMessage*>(window);
  ASSERT_NE(own, nullptr) << window->windowTitle().toStdString();
  (yes ? own->YesButton() : own->NoButton())->click();
}

// Types the path into the dialog's name box, as a user would, and presses its accept button.
void ChooseInFileDialog(QFileDialog* dialog, const fs::path& path) {
  // fileNameEdit is the object name Qt gives the line edit in its own file dialog. A native system
  // dialog has no such child, so the next check would fail there.
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(path.string()));
  // QFileDialog declares accept() protected while QDialog has it public. The call is virtual, so
  // the file dialog's own version still runs, with its handling of the typed name.
  static_cast<QDialog*>(dialog)->accept();
}

// The button asked for must be one the box was built with, since QMessageBox::button returns null
// for any other.
void ClickBoxButton(QWidget* window, QMessageBox::StandardButton which) {
  auto* box = qobject_cast<QMessageBox*>(window);
  ASSERT_NE(box, nullptr) << window->windowTitle().toStdString();
  box->button(which)->click();
}

// One program run on a data folder laid out as an installation leaves it, with the toolpath
// files wired to the main window.
struct ProgramRun {
  // The ini file must already be under root, because the startup load happens in this constructor.
  // The wiring is made last, on a window that is loaded and shown, and its two tool pointers lead
  // into context, so a test can read there what choosing a file has set.
  explicit ProgramRun(const fs::path& root)
      : registry(platform::UserSettingsStore(root / "settings.ini")) {
    window.resize(900, 650);
    startup = testing::LoadIntoWindow(window, root, "", dialogs);
    window.show();
    // Lets Qt handle the events queued by show() before the wiring is attached and a test begins.
    QApplication::processEvents();
    toolpaths = std::make_unique<ToolpathFileWiring>(window, files, registry);
    toolpaths->LastWrittenTool = &context.LastWrittenTool;
    toolpaths->PreviousToolNumber = &context.PreviousToolNumber;
  }

  // The text is returned untrimmed: here the prompt stands in the label without the leading blank
  // that the whole program puts before it, which ToolPathButtonTest::Prompt trims off.
  std::string Prompt() const { return window.MessageBox()->text().toStdString(); }

  // Declared first because files and toolpaths are built on it; members are destroyed in reverse
  // order, so the window outlives both.
  frmMain window;
  DrawingFileWiring files{window};
  testing::AnsweringDialogs dialogs;
  // Kept in settings.ini under the test's root, so values written by one test do not reach the
  // next or the user's own settings.
  settings::RegistrySettings registry;
  std::unique_ptr<TessmarkStartup> startup;
  std::unique_ptr<ToolpathFileWiring> toolpaths;
  MachiningContext context;
};

// Gives each test an installation folder of its own and a private runtime folder for sockets. The
// ini file is left to the test, which calls WriteIni with its options before it makes a
// ProgramRun.
class ToolpathWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Socket paths are short on every system; the test's folder name is kept short with them.
    static int run = 0;
    // The process id keeps test programs running side by side apart, and the counter does so for
    // the tests within one: process 4321 gets tp4321-1, then tp4321-2.
    root_ = fs::temp_directory_path() /
            ("tp" + std::to_string(::getpid()) + "-" + std::to_string(++run));
    // Clears what an aborted run may have left behind under the same process id.
    fs::remove_all(root_);
    testing::MakeInstallationFolders(root_);
    fs::create_directories(root_ / "runtime");
    // Mode 0700, which the XDG base directory rules demand of a runtime folder; replace drops
    // whatever the umask had granted to others.
    fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
  }
  void TearDown() override {
    // With the error code overload a failed removal does not throw out of the teardown.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // Replaces the whole ini file, so a second call drops the options of the first. It has no effect
  // on a ProgramRun that already exists.
  void WriteIni(const std::string& options, const std::string& more = "") {
    WriteWhole(root_ / "data" / "Marvane V5.INI",
               testing::DataFolderIni(root_ / "data", options, more));
  }
  fs::path Data(const std::string& name) const { return root_ / "data" / name; }

  fs::path root_;
};

TEST_F(ToolpathWindowTest, JobListNamesTheJobInTheToolpathFolder) {
  WriteIni("");
  // An empty file is enough to be listed; the dialog is expected to show it by its name without
  // the extension.
  WriteWhole(Data("Mill Toolpath/Older.pst"), "");
  ProgramRun run(root_);
  // The drawing must hold something, since machining is refused on an empty one.
  run.window.Session().Db.AddLine(0, 0, 0, 50, 0, 0);

  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    auto* jobs = dynamic_cast<frmJobList*>(window);
    ASSERT_NE(jobs, nullptr);
    EXPECT_EQ(jobs->windowTitle().toStdString(), "Save job");
    EXPECT_EQ(jobs->NameBox()->text().toStdString(), "New File");
    EXPECT_TRUE(jobs->ProgramNumberFrame()->isVisibleTo(jobs));
    ASSERT_EQ(jobs->Jobs()->topLevelItemCount(), 1);
    EXPECT_EQ(jobs->Jobs()->topLevelItem(0)->text(0).toStdString(), "Older");
    jobs->NameBox()->setText("Plate");
    jobs->ProgramNumberBox()->setText("120");
    QTest::mouseClick(jobs->OkButton(), Qt::LeftButton);
  });
  // The list opens inside this call, and the queued answer above fills in Plate and 120 and
  // presses Ok before it returns.
  EXPECT_TRUE(run.toolpaths->ChangeToolpath());
  EXPECT_TRUE(answers.Done());

  EXPECT_EQ(run.toolpaths->State().CurrentToolpathFile,
            (root_ / "data" / "Mill Toolpath").string() + "/Plate.pst");
  // The number typed in the dialog must arrive both in the selection and in the stored settings,
  // where it is kept as text.
  EXPECT_EQ(run.toolpaths->Selection().ProgramNumber(), 120);
  EXPECT_EQ(run.registry.Read("RidaRevoDuzo", "ProgNo"), "120");
  // Starting a new job also saves a copy of the drawing under the job's name in the geometry
  // folder.
  EXPECT_TRUE(fs::exists(Data("Mill Geometry/Plate.Geo")));

  // Closing the list chooses nothing and leaves the choice as it was.
  answers.Then([](QWidget* window) {
    auto* jobs = dynamic_cast<frmJobList*>(window);
    ASSERT_NE(jobs, nullptr);
    EXPECT_EQ(jobs->NameBox()->text().toStdString(), "Plate");
    QTest::mouseClick(jobs->CloseButton(), Qt::LeftButton);
  });
  // The list proposes Plate this time, the job chosen before. Closing it gives false, and the file
  // chosen first must still stand.
  EXPECT_FALSE(run.toolpaths->ChangeToolpath());
  EXPECT_EQ(run.toolpaths->State().CurrentToolpathFile,
            (root_ / "data" / "Mill Toolpath").string() + "/Plate.pst");
}

TEST_F(ToolpathWindowTest, ExistingJobAnsweredNoContinuesWithItsLastTool) {
  WriteIni("");
  const fs::path pst = Data("Mill Toolpath/Plate.pst");
  // The 8 expected in LastWrittenTool further down occurs here only as the fourth number of the
  // lines after 10 and after 12.
  const std::string old = "15\r\n\r\n10\r\n1 0 5 8 1 -2 1\r\n12\r\n1 0 5 8 1 -2 1 5.165\r\n";
  WriteWhole(pst, old);
  ProgramRun run(root_);
  run.window.Session().Db.AddLine(0, 0, 0, 50, 0, 0);

  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* jobs = dynamic_cast<frmJobList*>(window);
    ASSERT_NE(jobs, nullptr);
    jobs->NameBox()->setText("Plate");
    QTest::mouseClick(jobs->OkButton(), Qt::LeftButton);
  });
  // The second window appears because Plate.pst already exists. No means keep it and add to it,
  // which is not the same as cancelling: ChangeToolpath still returns true.
  answers.Then([&](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Destroy existing File");
    EXPECT_EQ(box->windowTitle().toStdString(), "Machining [" + pst.string() + "]");
    ClickBoxButton(window, QMessageBox::No);
  });
  EXPECT_TRUE(run.toolpaths->ChangeToolpath());
  EXPECT_TRUE(answers.Done());
  // 1 marks a file that is continued; a newly started one has 0, as the picture dialog test
  // checks.
  EXPECT_EQ(run.toolpaths->State().ToolpathAppend, 1);
  EXPECT_EQ(run.context.LastWrittenTool, 8);
  EXPECT_EQ(run.Prompt(), "Continue [" + pst.string() + "]");
  // Choosing to continue only reads the file, so its bytes are unchanged, and no copy of the
  // drawing is saved either.
  EXPECT_EQ(ReadWhole(pst), old);
  EXPECT_FALSE(fs::exists(Data("Mill Geometry/Plate.Geo")));
}

// The Tool Path button as a user gets it, in the whole program: outside a backplot it makes sure
// there is a toolpath file to write to, then opens the setup window.
class ToolPathButtonTest : public ::testing::Test {
 protected:
  // The folder's name must not hold "toolpath": a toolpath file's thumbnail is looked for beside
  // the first folder of its path that does.
  ToolPathButtonTest()
      : folder_("button" + std::to_string(++runs_)),
        registry_(platform::UserSettingsStore(folder_.Store())) {}

  // Writes the ini file before the program is made, since the program reads it while starting. A
  // failed start ends only this helper, not the test that called it.
  void Start(const std::string& options, const std::string& more = "") {
    WriteWhole(Data("Marvane V5.INI"),
               testing::DataFolderIni(folder_.root / "data", options, more));
    run_ = std::make_unique<testing::RunningProgram>(folder_);
    ASSERT_TRUE(run_->opened);
  }
  fs::path Data(const std::string& name) const { return folder_.root / "data" / name; }
  frmMain& Window() { return run_->Window(); }
  // Valid only after Start, as are Window and Prompt, because run_ is empty until then.
  ToolpathFileWiring& Toolpaths() { return *run_->program.ToolpathFiles(); }
  // The prompt line's text; the line shows it after a blank.
  std::string Prompt() { return Window().MessageBox()->text().trimmed().toStdString(); }
  void ClickToolPath() { QTest::mouseClick(Window().Button("cmdToolpath"), Qt::LeftButton); }
  // The setup window the button opens once the file is chosen, closed again.
  static void CloseSetup(WindowAnswerer& answers) {
    // Must be queued after the answers for the file dialogs, as the answers are used in the order
    // they were added.
    answers.Then([](QWidget* window) {
      auto* setup = dynamic_cast<frmToolPath*>(window);
      ASSERT_NE(setup, nullptr) << window->windowTitle().toStdString();
      setup->reject();
    });
  }

  static inline int runs_ = 0;
  testing::DataFolder folder_;
  settings::RegistrySettings registry_;
  // Declared last so that the program is destroyed before the settings and the data folder it runs
  // on.
  std::unique_ptr<testing::RunningProgram> run_;
};

TEST_F(ToolPathButtonTest, ToolPathButtonChoosesAFileInThePictureDialog) {
  Start("MarvaneV5=1\r\nMarvaneV5Style=1\r\n");
  Window().Session().Db.AddLine(0, 0, 0, 50, 0, 0);
  const fs::path chosen = Data("Mill Toolpath/Plate.pst");
  // The proposed job already has a drawing with its picture: the panel shows it.
  fs::create_directories(Data("Mill Geometry/tmb"));
  QImage picture(91, 67, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // The format is named outright because Qt would otherwise take it from the file's suffix, and
  // tmb is not one it knows.
  ASSERT_TRUE(
      picture.save(QString::fromStdString(Data("Mill Geometry/tmb/New File.tmb").string()), "BMP"));

  WindowAnswerer answers;
  answers.Then([&](QWidget* window) {
    auto* dialog = dynamic_cast<frmToolpathFile*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Save job");
    const QPixmap shown = dialog->Picture()->pixmap();
    ASSERT_FALSE(shown.isNull());
    // Only the middle pixel is compared, so the test does not depend on the size at which the
    // panel shows the picture.
    EXPECT_EQ(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    EXPECT_TRUE(dialog->ProgramNumberBox()->isEnabled());
    dialog->ProgramNumberBox()->setText("321");
    ChooseInFileDialog(dialog->Files(), chosen);
  });
  CloseSetup(answers);
  QAbstractButton* button = Window().Button("cmdToolpath");
  ASSERT_FALSE(button->isHidden());
  QTest::mouseClick(button, Qt::LeftButton);
  // Waits for both windows, the file dialog and the setup window after it, for at most 8 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 8000));
  EXPECT_TRUE(answers.Unexpected.empty()) << ::testing::PrintToString(answers.Unexpected);

  const ToolpathSelectionState& state = Toolpaths().State();
  EXPECT_EQ(state.CurrentToolpathFile, chosen.string());
  // Plate.pst did not exist, so the job is started and not continued: the flag is 0 and the prompt
  // below says Start.
  EXPECT_EQ(state.ToolpathAppend, 0);
  EXPECT_EQ(Toolpaths().Selection().ProgramNumber(), 321);
  EXPECT_EQ(registry_.Read("RidaRevoDuzo", "ProgNo"), "321");
  EXPECT_EQ(Prompt(), "Start [" + chosen.string() + "]");
  // The drawing copy and its thumbnail in the geometry folder; the drawing itself keeps its name.
  const fs::path copy = Data("Mill Geometry/Plate.Geo");
  EXPECT_TRUE(fs::exists(copy));
  EXPECT_TRUE(FindThumbnail(copy.string(), {}).has_value());
  EXPECT_EQ(Window().Session().Db.Flags.CurrentDrawingName, "New File.Geo");
}

TEST_F(ToolPathButtonTest, MissingPictureDialogFallsBackToThePlainDialog) {
  Start("MarvaneV5=1\r\nMarvaneV5Style=1\r\n", "ProgNo=55\r\n");
  Window().Session().Db.AddLine(0, 0, 0, 50, 0, 0);
  // Set after Start because the wiring belongs to the running program. Returning false stands for
  // a missing dialog library and leads to the message box, then to Qt's plain file dialog.
  Toolpaths().PictureDialogAvailable = []() { return false; };
  const fs::path chosen = Data("Mill Toolpath/Plate.pst");

  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Picture dialog not available");
    EXPECT_EQ(box->windowTitle().toStdString(), "Missing - CMDLGD6.DLL");
    box->accept();
  });
  answers.Then([&](QWidget* window) {
    auto* dialog = qobject_cast<QFileDialog*>(window);
    ASSERT_NE(dialog, nullptr);
    ChooseInFileDialog(dialog, chosen);
  });
  CloseSetup(answers);
  ClickToolPath();
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return answers.Done(); }, 8000));
  EXPECT_TRUE(answers.Unexpected.empty()) << ::testing::PrintToString(answers.Unexpected);
  EXPECT_EQ(Toolpaths().State().CurrentToolpathFile, chosen.string());
  // The installation's program number is taken and remembered.
  EXPECT_EQ(Toolpaths().Selection().ProgramNumber(), 55);
  EXPECT_EQ(registry_.Read("RidaRevoDuzo", "ProgNo"), "55");
}

// No line is added to the drawing here. Only the refusal is queued, so a file dialog or setup
// window opening after it would be recorded in Unexpected.
TEST_F(ToolPathButtonTest, EmptyDrawingIsRefusedBeforeAnyDialog) {
  Start("MarvaneV5=1\r\nMarvaneV5Style=1\r\n");
  WindowAnswerer answers;
  answers.Then([](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Need Geometry before machining");
    EXPECT_EQ(box->windowTitle().toStdString(), "Geometry save Error");
    box->accept();
  });
  ClickToolPath();
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty()) << ::testing::PrintToString(answers.Unexpected);
  EXPECT_TRUE(Toolpaths().State().CurrentToolpathFile.empty());
}

// Takes the place of both neighbours of the acceptance step: it leaves a ready record file in
// Temp, as if an operation had just been computed, and listens on the post processor's socket to
// catch what is poked.
class AcceptanceWindowTest : public ToolpathWindowTest {
 protected:
  void SetUp() override {
    // Has to run first: it creates root_, on which the paths and the ini file below are built, and
    // sets the runtime folder before the socket path is asked for.
    ToolpathWindowTest::SetUp();
    WriteIni("");
    pst_ = Data("Mill Toolpath/Plate.pst");
    WriteWhole(Data("Temp") / std::string(kRecordFileName),
               "15\r\nSide\r\n1\r\n41 10 0 -2 300\r\n12\r\n1 0 5 3\r\n");
    const auto socket = platform::PokeSocketPath(kPostApplication, kPostTopic);
    ASSERT_TRUE(socket);
    // Listening starts before a test calls Accept, so that a poke finds its receiver.
    ASSERT_TRUE(server_.listen(QString::fromStdString(socket->string())));
    params_[OperationParams::kOperationKind] = OperationKind::kContour;
    params_[OperationParams::kCompensation] = CompensationCode::kLeft;
  }

  // What the post processor received, if anything.
  std::optional<std::string> Received() {
    // No connection within half a second counts as nothing received, so a test that expects
    // silence always waits that long.
    if (!server_.waitForNewConnection(500)) return std::nullopt;
    QLocalSocket* peer = server_.nextPendingConnection();
    // Takes what has already arrived, then the loop adds later pieces until 200 ms pass without
    // data or the sender hangs up. The server owns the peer socket, so it is not deleted here.
    QByteArray bytes = peer->readAll();
    while (peer->waitForReadyRead(200)) bytes += peer->readAll();
    return bytes.toStdString();
  }

  QLocalServer server_;
  fs::path pst_;
  OperationParams params_;
  EngineOutcome outcome_;
};

TEST_F(AcceptanceWindowTest, AcceptedOperationIsCopiedNamedAndPoked) {
  ProgramRun run(root_);
  // Sets the chosen file directly in the state, which skips the job list and its question about an
  // existing file.
  run.toolpaths->State().CurrentToolpathFile = pst_.string();
  run.toolpaths->State().ToolpathFileName = pst_.string();
  WriteWhole(pst_, "an older job\r\n");

  WindowAnswerer answers;
  // Accepting asks twice: whether to keep the operation, answered Yes, and whether to undo the
  // chains, answered No.
  answers.Then([](QWidget* window) {
    EXPECT_EQ(window->windowTitle().toStdString(), "Machining Start");
    AnswerMessage(window, true);
  });
  answers.Then([](QWidget* window) {
    EXPECT_EQ(dynamic_cast<frmMessage*>(window)->MessageText().toStdString(), "Undo Chain(s)");
    AnswerMessage(window, false);
  });
  const AcceptanceResult result = run.toolpaths->Accept(params_, run.context, outcome_);
  EXPECT_TRUE(answers.Done());
  EXPECT_TRUE(answers.Unexpected.empty());
  EXPECT_TRUE(result.Written);

  // The older text is gone and the file equals the record from Temp byte for byte, because the
  // append flag was not set when Accept ran.
  EXPECT_EQ(ReadWhole(pst_), "15\r\nSide\r\n1\r\n41 10 0 -2 300\r\n12\r\n1 0 5 3\r\n");
  EXPECT_EQ(run.window.Session().ReadIni("PostProcessor", "ToolFileUsed"), pst_.string());
  // The flag is now 1, the value that also marks a continued job.
  EXPECT_EQ(run.toolpaths->State().ToolpathAppend, 1);
  const std::string text = "?" + pst_.string();
  EXPECT_EQ(Received(), platform::PokeMessage("DataIn", text));
  std::string upper = pst_.string();
  // The prompt shows the path in capitals. The cast to unsigned char is needed because toupper is
  // undefined for negative values, which a plain char can hold for bytes above 127.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(run.Prompt(), "Completed Output of [" + upper + "]");
}

TEST_F(AcceptanceWindowTest, RejectedOperationLeavesTheFileAndPokesNothing) {
  ProgramRun run(root_);
  run.toolpaths->State().CurrentToolpathFile = pst_.string();
  const std::string old = "15\r\nkept\r\n12\r\n0\r\n";
  WriteWhole(pst_, old);

  WindowAnswerer answers;
  // One answer is enough: No to the first question rejects the operation.
  answers.Then([](QWidget* window) { AnswerMessage(window, false); });
  const AcceptanceResult result = run.toolpaths->Accept(params_, run.context, outcome_);
  EXPECT_TRUE(answers.Done());
  EXPECT_FALSE(result.Accepted);
  EXPECT_EQ(ReadWhole(pst_), old);
  // Neither the ini key nor the socket may learn of a rejected operation; the key reads back empty
  // because it was never written.
  EXPECT_EQ(run.window.Session().ReadIni("PostProcessor", "ToolFileUsed"), "");
  EXPECT_EQ(run.Prompt(), "Toolpath NOT saved!");
  EXPECT_FALSE(Received());
}

TEST_F(AcceptanceWindowTest, UpdateToolpathOffWritesTheKeyButPokesNothing) {
  // Replaces the ini file from SetUp, and must come before the ProgramRun that loads it. The
  // target file is not created beforehand, so this also covers writing to a new one.
  WriteIni("UpdateToolpath=0\r\n");
  ProgramRun run(root_);
  run.toolpaths->State().CurrentToolpathFile = pst_.string();
  WindowAnswerer answers;
  answers.Then([](QWidget* window) { AnswerMessage(window, true); });
  answers.Then([](QWidget* window) { AnswerMessage(window, false); });
  EXPECT_TRUE(run.toolpaths->Accept(params_, run.context, outcome_).Written);
  EXPECT_EQ(run.window.Session().ReadIni("PostProcessor", "ToolFileUsed"), pst_.string());
  EXPECT_FALSE(Received());
}

TEST_F(ToolpathWindowTest, OpenFormOfTheJobListTakesOnlyAListedJob) {
  // Three files but two jobs: the extension is matched in either case, notes.txt is left out, and
  // names keep their own spelling without the extension.
  WriteWhole(Data("Mill Geometry/Bracket.GEO"), "");
  WriteWhole(Data("Mill Geometry/plate.geo"), "");
  WriteWhole(Data("Mill Geometry/notes.txt"), "");
  settings::RegistrySettings registry(platform::UserSettingsStore(root_ / "settings.ini"));
  JobListRequest request;
  request.OpenForm = true;
  // Not among the files above, so the dialog falls back to the first job, Bracket.
  request.ProposedName = "Unknown";
  request.GeometryFolder = Data("Mill Geometry").string();
  request.ToolpathFolder = Data("Mill Toolpath").string();
  frmJobList jobs(request, {}, registry);
  // Shown without exec(), so the test keeps control and can press Ok several times on the same
  // dialog.
  jobs.show();
  QApplication::processEvents();

  EXPECT_EQ(jobs.windowTitle().toStdString(), "Open job");
  EXPECT_TRUE(jobs.NameBox()->isReadOnly());
  EXPECT_FALSE(jobs.ProgramNumberFrame()->isVisibleTo(&jobs));
  ASSERT_EQ(jobs.Jobs()->topLevelItemCount(), 2);
  EXPECT_EQ(jobs.Jobs()->topLevelItem(0)->text(0).toStdString(), "Bracket");
  EXPECT_EQ(jobs.Jobs()->topLevelItem(1)->text(0).toStdString(), "plate");

  // A name the list does not hold is not taken.
  EXPECT_EQ(jobs.NameBox()->text().toStdString(), "Bracket") << "the first job, named at once";
  // Read-only stops typing by the user but not setText, which lets the test put in a name the list
  // lacks. Ok must then leave the dialog open.
  jobs.NameBox()->setText("Unknown");
  QTest::mouseClick(jobs.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(jobs.isVisible());
  jobs.Jobs()->setCurrentItem(jobs.Jobs()->topLevelItem(1));
  EXPECT_EQ(jobs.NameBox()->text().toStdString(), "plate");
  QTest::mouseClick(jobs.OkButton(), Qt::LeftButton);
  EXPECT_FALSE(jobs.isVisible());
  EXPECT_EQ(jobs.Answer().JobName, "plate");
}

// The open form of the job list selects the job of the current drawing as it opens, or the first
// job when the list does not hold it, names it and shows its picture; Ok takes it.
TEST_F(ToolpathWindowTest, OpenFormOfTheJobListSelectsTheProposedJobAndShowsItsPicture) {
  WriteIni("");
  fs::create_directories(Data("Mill Geometry/tmb"));
  // Each job gets a colour of its own, so the pixel checked later tells whose picture is shown.
  const std::pair<const char*, QRgb> jobs[] = {{"Bracket", qRgb(0, 0, 200)},
                                               {"plate", qRgb(200, 0, 0)}};
  for (const auto& [name, colour] : jobs) {
    WriteWhole(Data("Mill Geometry/" + std::string(name) + ".geo"), "");
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(
        QString::fromStdString(Data("Mill Geometry/tmb/" + std::string(name) + ".tmb").string()),
        "BMP"));
  }
  struct Case {
    const char* drawing;  // the current drawing's title, or nothing
    const char* selected;
    QRgb colour;
  };
  // In turn: a drawing that is in the list, no drawing name set by the test, and a name the list
  // lacks. The last two both end at Bracket, the first job.
  const Case cases[] = {{"plate", "plate", qRgb(200, 0, 0)},
                        {"", "Bracket", qRgb(0, 0, 200)},
                        {"wheel", "Bracket", qRgb(0, 0, 200)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    // A fresh program for each case, so a job chosen in one is not still in the state for the
    // next.
    ProgramRun run(root_);
    if (*c.drawing != 0) {
      run.window.Session().Db.Flags.CurrentDrawingName =
          Data("Mill Geometry/" + std::string(c.drawing) + ".geo").string();
    }
    WindowAnswerer answers;
    answers.Then([&c](QWidget* window) {
      auto* job_list = dynamic_cast<frmJobList*>(window);
      ASSERT_NE(job_list, nullptr) << window->windowTitle().toStdString();
      EXPECT_EQ(job_list->windowTitle().toStdString(), "Open job");
      const QList<QTreeWidgetItem*> selected = job_list->Jobs()->selectedItems();
      ASSERT_EQ(selected.size(), 1);
      EXPECT_EQ(selected.front()->text(0).toStdString(), c.selected);
      // Qt keeps the current item and the selection separately, so both are checked.
      EXPECT_EQ(job_list->Jobs()->currentItem(), selected.front());
      EXPECT_EQ(job_list->NameBox()->text().toStdString(), c.selected);
      const QPixmap shown = job_list->Picture()->pixmap();
      ASSERT_FALSE(shown.isNull());
      const QImage image = shown.toImage();
      EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), c.colour);
      QTest::mouseClick(job_list->OkButton(), Qt::LeftButton);
    });
    run.toolpaths->RefreshSettings();
    // Called on the selection itself; with -1 the list comes up in its open form, titled Open job.
    run.toolpaths->Selection().BrowseToolPath(-1);
    EXPECT_TRUE(answers.Done());
    // The open form leaves the bare job name here, such as plate, without folder or extension.
    EXPECT_EQ(run.toolpaths->State().ToolpathFileName, c.selected);
  }
}

}  // namespace
}  // namespace marvane::tessmark::ui
