/*
 * Joins the main window to the world outside it: companion programs, help documents, the about
 * box, picture captures and commands sent by other programs over the DataIn link. The constructor
 * registers the menu and button handlers with the dispatcher and starts listening. Program starts
 * run through OutsidePrograms, which reaches the desktop through DesktopPrograms. Incoming
 * messages are checked and queued, then run one at a time and in order of arrival once the window
 * is idle; a timer tries again while it is not. Captures are built in memory first and written to
 * a new file afterwards.
 */
#include "tessmark/ui/shell/outside_wiring.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QSysInfo>
#include <QUrl>
#include <cstdio>
#include <fstream>

#include "platform/file_io.h"
#include "platform/helper_routines.h"
#include "platform/program_names.h"
#include "platform/qt/process_launcher.h"
#include "platform/qt/qt_strings.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/shell/drawing_keys.h"
#include "tessmark/shell/help_and_about.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/function_strip.h"
#include "tessmark/ui/frame/on_screen_keyboard.h"
#include "tessmark/ui/shell/edit_and_close_wiring.h"

namespace marvane::tessmark::ui {

namespace fs = std::filesystem;
using platform::ToQString;

namespace {

// The file that LoadShape reads from the temporary folder when a load command arrives.
constexpr std::string_view kShapeDrawing = "Shape.mvn";
// The idle test runs this often while a poke waits.
constexpr int kIdlePollMs = 100;

// The desktop as RunExternal sees it: programs of the program folder started by path, children
// of ours told apart from any other process.
class DesktopPrograms : public ProgramDesk {
 public:
  // Keeps references to the window and the close wiring, so both must outlive this object.
  DesktopPrograms(frmMain& window, EditAndCloseWiring& close, std::string program_folder)
      : window_(window), close_(close), program_folder_(std::move(program_folder)) {}
  std::optional<fs::path> Find(const std::string& windows_name) override {
    return platform::FindProgram(program_folder_, windows_name);
  }
  std::optional<std::int64_t> Start(const fs::path& program,
                                    const std::vector<std::string>& arguments) override {
    std::error_code error;
    // The form of current_path with an error code does not throw; if the folder cannot be read, an
    // empty path is passed on.
    const platform::ProgramStart start =
        platform::StartProgram(program, arguments, fs::current_path(error));
    // A failed start gives an empty result, and the reason goes to the error output here because
    // the caller receives only the missing id.
    if (!start.process_id) std::fprintf(stderr, "Tessmark: %s\n", start.error.c_str());
    return start.process_id;
  }
  bool IsRunning(std::int64_t process_id) override {
    return platform::IsProgramRunning(process_id);
  }
  // A window of another process cannot be brought forward on every desktop (Wayland forbids it);
  // the running program is left as it is rather than started a second time.
  void Raise(std::int64_t) override {}
  bool AskToClose(std::int64_t process_id) override {
    return platform::AskProgramToClose(process_id);
  }
  void ShowNotFound(const std::string& text) override {
    QMessageBox box(QMessageBox::NoIcon, QString(), ToQString(text), QMessageBox::Ok, &window_);
    // The box is modal, so Idle reports false while it is open and waiting link commands hold
    // back.
    box.exec();
  }
  void ClearPrompt() override {
    // The text must be emptied before ShowPrompt, which otherwise would show the old prompt again.
    window_.Session().Command.PromptText.clear();
    window_.Shell().ShowPrompt();
    window_.Session().Command.nSelect = 0;
  }
  // Passes the process id to the program list of the close wiring, so that list knows which slot
  // the child belongs to.
  void Started(int slot, std::int64_t process_id) override {
    close_.Programs().SetStarted(slot, process_id);
  }

 private:
  frmMain& window_;
  EditAndCloseWiring& close_;
  std::string program_folder_;
};

// A few values of /proc/meminfo, in kilobytes.
std::int64_t MemInfoKb(const std::string& key) {
  // Gives 0 when the file, the key or a readable number is missing, so a caller cannot tell these
  // from a true zero.
  std::ifstream in("/proc/meminfo");
  for (std::string line; std::getline(in, line);) {
    // The colon is part of the match, so a key does not also match a longer one that begins with
    // it.
    if (line.rfind(key + ":", 0) != 0) continue;
    try {
      // stoll skips the leading blanks and stops at the unit, so "   8388608 kB" gives 8388608.
      return std::stoll(line.substr(key.size() + 1));
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

// Uses the first "model name" line, since the file repeats it for each logical processor. The
// result is empty when there is no such line.
std::string ProcessorName() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) break;
    return std::string(platform::TrimSpaces(line.substr(colon + 1)));
  }
  return {};
}

}  // namespace

OutsideWiring::OutsideWiring(frmMain& window, EditAndCloseWiring& close, DrawingFileWiring& files)
    : window_(window),
      close_(close),
      files_(files),
      link_(std::string(kDataInApplication), std::string(kDataInTopic)) {
  TessmarkSession& session = window.Session();
  // The desk is made first because the next statement hands it to OutsidePrograms, which works
  // through it.
  desk_ = std::make_unique<DesktopPrograms>(window, close, session.Paths.program_folder);
  programs_ = std::make_unique<OutsidePrograms>(*desk_, session.Paths.program_folder,
                                                session.Texts.Text(OutsideTextNumbers::kNotFound));
  // Held as a replaceable function; OpenHelp treats an empty one like a document that could not be
  // opened.
  OpenDocument = [](const fs::path& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  };

  CommandDispatch& dispatch = window.Dispatch();
  // The range must match the cases in FunctionButton, where any other number only closes the
  // strip.
  for (int button = 2; button <= 5; ++button) {
    dispatch.Register("tbFunctionButton(" + std::to_string(button) + ")",
                      [this, button]() { FunctionButton(button); });
  }
  dispatch.Register("mnuFMacro", [this]() {
    RunProgramSlot(ShapeInterpreterCommand(), ProgramSlots::kShapeInterpreter);
    ShowKeyboard(window_.Session());
  });
  // The handler keeps the bare pointer, which stays valid because it points to a string literal.
  for (const char* entry : {"mnuHContents", "mnuHGeometryTutorial"}) {
    dispatch.Register(entry, [this, entry]() { OpenHelp(entry); });
  }
  dispatch.Register("mnuHelpUpdate", [this]() { WebUpdate(); });
  dispatch.Register("mnuHAbout", [this]() { ShowAbout(); });
  dispatch.Register(DrawingKeyControls::kBitmapCapture, [this]() { CaptureBitmap(); });
  dispatch.Register(DrawingKeyControls::kMetafileCapture, [this]() { CaptureVector(); });

  // Both handlers are set before Listen, so a message cannot arrive while there is nothing to
  // receive it.
  link_.OnPoke = [this](const std::string& item, const std::string& text) { Poked(item, text); };
  link_.OnRefused = [this](const std::string& problem) { Log("DataIn: " + problem); };
  // A link that cannot listen is reported and then left; the menus and buttons work without it.
  if (!link_.Listen()) std::fprintf(stderr, "Tessmark: DataIn link: %s\n", link_.Problem().c_str());

  // The idle timer serves as the context object, so the connection ends with it and the
  // application cannot call into a destroyed object. Focus inside the main window is ignored; the
  // keyboard is offered only for entry fields in other windows.
  QObject::connect(qApp, &QApplication::focusChanged, &idle_timer_, [this](QWidget*, QWidget* now) {
    if (now == nullptr || now->window() == &window_) return;
    if (qobject_cast<QLineEdit*>(now) != nullptr || qobject_cast<QComboBox*>(now) != nullptr ||
        qobject_cast<QAbstractSpinBox*>(now) != nullptr) {
      ShowKeyboard(window_.Session());
    }
  });
  idle_timer_.setInterval(kIdlePollMs);
  QObject::connect(&idle_timer_, &QTimer::timeout, [this]() { RunWaiting(); });
}

OutsideWiring::~OutsideWiring() = default;

// Pending events are run after the start attempt so that the window repaints before the caller
// goes on.
void OutsideWiring::RunProgramSlot(const ProgramCommand& command, int slot) {
  programs_->RunExternal(command, slot);
  QCoreApplication::processEvents();
}

void OutsideWiring::FunctionButton(int button) {
  // The strip closes first, whichever button was clicked.
  CloseFunctionStrip(window_);
  const TessmarkSession& session = window_.Session();
  switch (button) {
    case 2: {
      // The second post processor is considered only when Style is off, and it is looked for in
      // the current folder, not in the program folder.
      const bool second = !session.Settings.Style &&
                          platform::FindProgram(fs::current_path(), "Tesspost2.Exe").has_value();
      RunProgramSlot(PostProcessorCommand(session.Settings.Style, second),
                     ProgramSlots::kPostProcessor);
      break;
    }
    case 3:
      RunProgramSlot(NotePadCommand(), ProgramSlots::kNotePad);
      break;
    case 4:
      RunProgramSlot(TerminalCommand(), ProgramSlots::kTerminal);
      break;
    case 5:
      RunProgramSlot(ShapebookCommand(), ProgramSlots::kShapebook);
      ShowKeyboard(session);
      break;
    default:
      break;
  }
}

// Two failures show the same text under different titles. If the file is missing, the title is the
// entry's own; if it exists but cannot be opened, a tutorial shows its full path instead.
void OutsideWiring::OpenHelp(const std::string& entry) {
  const TessmarkSession& session = window_.Session();
  const HelpFile help = HelpFileOf(entry, session.Settings.Style, session.Texts);
  const std::string folder = session.Paths.program_folder;
  const fs::path named = fs::path(folder) / help.file_name;
  // Finds the file whatever the case of its name on disk. Without a match the plain path is kept,
  // and the test below then reports it as missing.
  const fs::path file = platform::FindIgnoringCase(named).value_or(named);
  const QString text = ToQString(HelpMissingText(session.Texts, folder));
  std::error_code error;
  if (!fs::is_regular_file(file, error)) {
    QMessageBox::information(&window_, ToQString(help.missing_title), text);
    return;
  }
  if (!OpenDocument || !OpenDocument(file)) {
    QMessageBox::information(&window_,
                             ToQString(help.tutorial ? file.string() : help.missing_title), text);
  }
}

// Starts the update program directly and not through a program slot, so no running copy is looked
// for. A program that is not found and one that fails to start lead to the same message.
void OutsideWiring::WebUpdate() {
  const TessmarkSession& session = window_.Session();
  const std::string folder = session.Paths.program_folder;
  bool started = false;
  if (const auto program = platform::FindProgram(folder, std::string(kWebUpdateProgram))) {
    std::error_code error;
    started = platform::StartProgram(*program, {WebUpdateArgument()}, fs::current_path(error))
                  .process_id.has_value();
  }
  QCoreApplication::processEvents();
  if (!started) {
    QMessageBox::critical(&window_, "Marvane V5",
                          ToQString(BrowserMissingText(session.Texts, folder)));
  }
}

void OutsideWiring::ShowAbout() {
  const TessmarkSession& session = window_.Session();
  const ElementStore& store = session.Db.Store;
  AboutFacts facts;
  facts.points = session.Db.Counters.Points;
  facts.lines = session.Db.Counters.Lines;
  facts.circles = session.Db.Counters.Circles;
  // A store whose Count equals kEmptyCount holds no drawn elements and is reported as 0.
  facts.stored_elements = store.Count - ElementStore::kEmptyCount;
  facts.ini_path = session.Paths.ini_path;
  // The file counts in kilobytes, so 8388608 becomes 8192 megabytes.
  facts.total_memory_mb = MemInfoKb("MemTotal") / 1024;
  const std::int64_t available = MemInfoKb("MemAvailable");
  // Older kernels have no MemAvailable line, which reads as 0; MemFree then takes its place.
  facts.free_memory_kb = available > 0 ? available : MemInfoKb("MemFree");
  facts.processor_type = QSysInfo::currentCpuArchitecture().toStdString();
  facts.processor_identifier = ProcessorName();
  // Without a screen the size fields keep the values AboutFacts starts with.
  if (const QScreen* screen = window_.screen()) {
    facts.screen_width = screen->geometry().width();
    facts.screen_height = screen->geometry().height();
  }
  facts.system_name = QSysInfo::prettyProductName().toStdString();
  facts.system_version = QSysInfo::productVersion().toStdString();
  facts.system_build = QSysInfo::kernelVersion().toStdString();
  facts.helper_version = platform::PBABOUT(0);
  QStringList lines;
  for (const std::string& line : AboutLines(session.Texts, facts)) lines << ToQString(line);
  // The two empty lines at the end only pad a Windows message box.
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  QMessageBox box(QMessageBox::Information,
                  ToQString(session.Texts.Text(HelpTextNumbers::kAboutTitle)), lines.join('\n'),
                  QMessageBox::Ok, &window_);
  box.exec();
}

// Shows the text in the prompt line, where it replaces whatever prompt stood there.
void OutsideWiring::Log(const std::string& text) {
  window_.Session().Command.PromptText = text;
  window_.Shell().ShowPrompt();
}

// Ends the hourglass of a capture by going back to the pointer the program itself wants at that
// moment, not to a fixed arrow.
void OutsideWiring::RestorePointer() {
  const TessmarkSession& session = window_.Session();
  window_.DrawWindow()->Surface().SetPointer(session.Render.Context.links->ProgramPointer());
}

void OutsideWiring::FocusDrawing() {
  if (window_.DrawWindow() != nullptr) window_.DrawWindow()->setFocus();
}

// Checks a message and queues it. A wrong item or an unreadable command is refused with a note in
// the prompt and does not enter the queue.
void OutsideWiring::Poked(const std::string& item, const std::string& text) {
  if (item != kDataInItem) {
    // Only the part before the first bar is reported, so "Load|a|b" is logged as "Load". Without a
    // bar find gives npos and the whole text is used.
    Log(RefusedPokeText(item, text.substr(0, text.find('|'))));
    return;
  }
  const DataInCommand command = ReadDataIn(text);
  if (command.kind == DataInKind::kRefused) {
    Log(RefusedPokeText(item, command.word));
    return;
  }
  if (waiting_.size() >= kMostWaiting) {
    // Only the first dropped message is reported at once, so a flood of them does not fill the
    // error output; RunWaiting gives the total when the queue is empty.
    if (dropped_++ == 0) {
      std::fprintf(stderr, "Tessmark: DataIn: %zu messages wait already; later ones are dropped\n",
                   waiting_.size());
    }
    return;
  }
  // Queued even when the window is idle, so a new command cannot overtake those already waiting.
  waiting_.push_back(command);
  RunWaiting();
}

// Tells whether a queued command may run now. Drawing, backplotting, a pending pick, a file being
// read and an open dialog or menu each hold it back, since a command could change the drawing in
// the middle of them.
bool OutsideWiring::Idle(DataInKind kind) const {
  const TessmarkSession& session = window_.Session();
  const GuardFlags& guards = session.Render.Context.guards;
  if (guards.BusyFlag || guards.RedrawFlag || session.Backplot.BackplotActive) return false;
  if (session.Command.PickWaitActive) return false;
  // ReadingFile is optional; when it is not set, no file is taken to be in reading.
  if (ReadingFile && ReadingFile()) return false;
  if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr)
    return false;
  // A shape loaded while the points program's chains are held would release them.
  if (kind == DataInKind::kLoadShape && session.Command.nCommand == CommandCode::kPointsProgram)
    return false;
  return true;
}

// Empties the queue from the front. If the window is busy, the command stays at the front, the
// timer is started and the function returns, to be called again about every 100 ms. A nested call
// made while a command yields returns at once, and the outer loop picks up the new entry.
void OutsideWiring::RunWaiting() {
  // The commands yield to the event loop, where the next poke may arrive: it waits its turn.
  if (running_) return;
  running_ = true;
  while (!waiting_.empty()) {
    const DataInCommand command = waiting_.front();
    if (!Idle(command.kind)) {
      idle_timer_.start();
      // Must be cleared on this way out too, or the timer's later calls would all return at once
      // and the queue would stand still.
      running_ = false;
      return;
    }
    // Removed before it runs, so that messages arriving during the command join behind the rest
    // and this one is not run twice.
    waiting_.pop_front();
    if (command.kind != DataInKind::kFocusOnly) QCoreApplication::processEvents();
    if (command.kind == DataInKind::kLoadShape) LoadShape();
    if (command.kind == DataInKind::kEnd) {
      window_.raise();
      window_.activateWindow();
      window_.close();
      // Closed: nothing after it runs. Kept open (Cancel at the save question): the rest runs.
      if (!window_.isVisible()) waiting_.clear();
    }
    // Runs after every kind of command; for kFocusOnly it is the whole effect.
    FocusDrawing();
  }
  // Reached only with an empty queue, so there is nothing left to poll for.
  idle_timer_.stop();
  running_ = false;
  if (dropped_ > 0) {
    std::fprintf(stderr, "Tessmark: DataIn: %zu messages were dropped\n", dropped_);
    dropped_ = 0;
  }
}

// The programs that work on the shape are closed before its file is read. The group is reset to 0
// and the drawing marked as changed ahead of the reading.
void OutsideWiring::LoadShape() {
  programs_->CloseShapePrograms();
  TessmarkSession& session = window_.Session();
  DrawingDatabase& db = session.Db;
  db.Current.Group = 0;
  db.Flags.DrawingChanged = true;
  // The shape joins the drawing in the window, which keeps its name and caption.
  const fs::path shape = platform::ResolvePath(
      (fs::path(session.Paths.temp_folder) / std::string(kShapeDrawing)).string());
  // Refreshed first so that the reader works with the present settings and not with those of an
  // earlier load.
  files_.RefreshOptions();
  files_.Reader().AddDrawing(shape.string());
  window_.Shell().UpdateMenusByCounts();
  QAction* autofit = window_.MenuAction("mnuWAutoFit");
  // With auto fit ticked the zoom command is sent in place of the plain redraw, so only one of the
  // two is asked for.
  if (autofit != nullptr && autofit->isChecked()) {
    window_.Dispatch().Dispatch("mnuWZoomFit");
  } else {
    window_.RedrawDrawing();
  }
}

// Gives a free file name in the capture folder, which is made if needed. The result is empty, with
// a note in the prompt, when the folder cannot be had.
std::optional<fs::path> OutsideWiring::CapturePathFor(CaptureKind kind) {
  const TessmarkSession& session = window_.Session();
  const fs::path folder = CaptureFolder(session.Paths.data_folder, kind);
  std::error_code error;
  fs::create_directories(folder, error);
  // create_directories also returns false when the folder is already there, so its result is no
  // use; this test decides.
  if (!fs::is_directory(folder, error)) {
    Log("Capture not saved: cannot make the folder " + folder.string());
    return std::nullopt;
  }
  return CapturePath(folder, CaptureName(session.Db.Flags.CurrentDrawingName), kind,
                     [](const fs::path& path) {
                       std::error_code ignored;
                       // Looks at the link itself and not at its target, so a link that points
                       // nowhere still counts as a taken name.
                       return fs::exists(fs::symlink_status(path, ignored));
                     });
}

namespace {

// Writes the bytes as a new file; a failed write leaves nothing behind.
bool WriteCapture(const fs::path& path, const QByteArray& bytes, std::string& problem) {
  // An empty buffer is how both captures report a picture that could not be made, so no empty file
  // is written for it.
  if (bytes.isEmpty()) {
    problem = "the picture could not be made";
    return false;
  }
  // The returned error is empty on success; otherwise it carries the text that the caller shows.
  if (platform::FileError failed = platform::ReplaceFile(
          path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
    problem = *failed;
    return false;
  }
  return true;
}

}  // namespace

// Saves the drawing surface as a BMP and returns its path, or nothing on failure. The beep and the
// pointer reset follow in either case.
std::optional<fs::path> OutsideWiring::CaptureBitmap() {
  DrawingView* view = window_.DrawWindow();
  view->Surface().SetPointer(SurfacePointer::kHourglass);
  // Lets the hourglass appear before the work below keeps the event loop waiting.
  QCoreApplication::processEvents();
  std::optional<fs::path> path = CapturePathFor(CaptureKind::kBitmap);
  if (path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QImage& image = view->Surface().Image();
    std::string problem;
    // A failed save may leave part of a picture in the buffer, so it is cleared and WriteCapture
    // refuses it.
    if (image.isNull() || !image.save(&buffer, "BMP")) bytes.clear();
    if (WriteCapture(*path, bytes, problem)) {
      Log("Saved [" + path->string() + "]");
    } else {
      Log("Capture not saved: " + path->string() + ": " + problem);
      path.reset();
    }
  }
  QApplication::beep();
  RestorePointer();
  QCoreApplication::processEvents();
  return path;
}

// The SVG holds the surface's pixel image inside a frame of real size; the elements are not drawn
// again as lines. Pointer, path and failure are handled as in CaptureBitmap, but without the beep.
std::optional<fs::path> OutsideWiring::CaptureVector() {
  DrawingView* view = window_.DrawWindow();
  view->Surface().SetPointer(SurfacePointer::kHourglass);
  QCoreApplication::processEvents();
  std::optional<fs::path> path = CapturePathFor(CaptureKind::kVector);
  if (path) {
    const QImage& image = view->Surface().Image();
    const QRect client = view->rect();
    const QScreen* screen =
        view->screen() != nullptr ? view->screen() : QApplication::primaryScreen();
    const QSizeF millimetres = screen != nullptr ? screen->physicalSize() : QSizeF();
    const QSize pixels = screen != nullptr ? screen->geometry().size() : QSize();
    // Right and bottom are built from left plus width and top plus height, because QRect::right()
    // and bottom() give one less.
    const CaptureFrame frame = FrameOf(client.left(), client.top(), client.left() + client.width(),
                                       client.top() + client.height(), millimetres.width(),
                                       millimetres.height(), pixels.width(), pixels.height());
    QByteArray bytes;
    std::string problem;
    // Without a screen the sizes passed to FrameOf are zero or empty. An empty frame is refused
    // here, which also keeps the division below from dividing by zero.
    if (!image.isNull() && frame.right > frame.left && frame.bottom > frame.top) {
      QBuffer buffer(&bytes);
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(client.size());
      svg.setViewBox(QRect(QPoint(0, 0), client.size()));
      svg.setTitle(ToQString(path->stem().string()));
      // The frame's width sets the resolution; the height follows from the same resolution when
      // the display's pixels are square, and is written exactly below in any case.
      svg.setResolution(static_cast<int>(client.width() * 2540.0 / (frame.right - frame.left)));
      QPainter painter;
      if (painter.begin(&svg)) {
        painter.drawImage(QRect(QPoint(0, 0), client.size()), image);
        // Ending the painter completes the SVG text in the buffer, so it must come before the
        // bytes are read.
        painter.end();
      }
      const std::string framed = SetSvgFrame(bytes.toStdString(), frame);
      bytes = QByteArray(framed.data(), static_cast<qsizetype>(framed.size()));
    }
    if (WriteCapture(*path, bytes, problem)) {
      Log("Saved [" + path->string() + "]");
    } else {
      Log("Capture not saved: " + path->string() + ": " + problem);
      path.reset();
    }
  }
  RestorePointer();
  QCoreApplication::processEvents();
  return path;
}

}  // namespace marvane::tessmark::ui
