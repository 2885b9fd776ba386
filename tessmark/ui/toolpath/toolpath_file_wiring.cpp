/*
 * Gives the toolpath file selection and the acceptance of operations their dialogs, drawing files
 * and window updates, through two shells that implement their host interfaces. Settings flow from
 * the session into the selection by RefreshSettings, which has to run before the selection asks
 * for a file. The selection works on state_, and Accept and Link hand that same state to the
 * acceptance, so a file chosen in one is the target of the other. The optional callbacks are
 * looked up at each call and may therefore be set after construction; an unset one falls back to a
 * default or does nothing.
 */
#include "tessmark/ui/toolpath/toolpath_file_wiring.h"

#include <QCoreApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <filesystem>

#include "platform/qt/poke_link.h"
#include "platform/qt/qt_strings.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/files/toolpath_name_dialogs.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/frm_message.h"
#include "tessmark/ui/frame/on_screen_keyboard.h"

namespace marvane::tessmark::ui {

namespace {

// The switch has no default, so a value outside the four enumerators reaches the last return and
// gives a box without an icon.
QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kWarning:
      return QMessageBox::Warning;
    case MessageIcon::kError:
      return QMessageBox::Critical;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

void ShowBoxOver(QWidget* parent, const std::string& text, const std::string& title,
                 MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), platform::ToQString(title), platform::ToQString(text),
                  QMessageBox::Ok, parent);
  box.exec();
}

// Only an explicit Yes counts as consent; any other way of closing the box is a no.
bool AskYesNoOver(QWidget* parent, const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Question, platform::ToQString(title), platform::ToQString(text),
                  QMessageBox::Yes | QMessageBox::No, parent);
  return box.exec() == QMessageBox::Yes;
}

// The text is dropped when the window has no prompt label.
void ShowOnPromptLine(frmMain& window, const std::string& text) {
  if (QLabel* box = window.MessageBox(); box != nullptr) box->setText(platform::ToQString(text));
}

// The picture the file windows show for a job whose drawing is empty: the thumbnail view's size
// on its black background.
constexpr int kPlaceholderWidth = 91;
constexpr int kPlaceholderHeight = 67;

}  // namespace

// Answers the selection's questions with windows over the main window. It keeps no state of its
// own, so folders, callbacks and flags are read from the owner at the moment of each call.
class ToolpathFileWiring::SelectionShell : public ToolpathSelectionHost {
 public:
  explicit SelectionShell(ToolpathFileWiring& owner) : owner_(owner) {}

  void ShowKeyboard() override { ui::ShowKeyboard(owner_.window_.Session()); }
  void ShowMessageBox(const std::string& text, const std::string& title,
                      MessageIcon icon) override {
    ShowBoxOver(&owner_.window_, text, title, icon);
  }
  DestroyAnswer AskDestroy(const std::string& text, const std::string& title) override {
    QMessageBox box(QMessageBox::Question, platform::ToQString(title), platform::ToQString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &owner_.window_);
    switch (box.exec()) {
      case QMessageBox::Yes:
        return DestroyAnswer::kYes;
      case QMessageBox::No:
        return DestroyAnswer::kNo;
      // Closing the box without choosing ends here too, so it never counts as a yes or a no.
      default:
        return DestroyAnswer::kCancel;
    }
  }
  bool PictureDialogAvailable() override {
    // Without a callback the picture dialog is taken to be available.
    return owner_.PictureDialogAvailable ? owner_.PictureDialogAvailable() : true;
  }
  ToolpathFileDialogAnswer AskFileName(const ToolpathFileDialogRequest& request) override {
    if (!request.PictureDialog) return RunPlainFileDialog(request, &owner_.window_);
    frmToolpathFile dialog(request, Folders(), owner_.registry_, &owner_.window_);
    // The result of exec() is not looked at: whatever the user did, cancelling included, reaches
    // the caller only through Answer().
    dialog.exec();
    return dialog.Answer();
  }
  JobListAnswer AskJobName(const JobListRequest& request) override {
    frmJobList dialog(request, Folders(), owner_.registry_, &owner_.window_);
    dialog.exec();
    return dialog.Answer();
  }
  std::optional<std::string> AskValue(const std::string& caption, const std::string& label,
                                      const std::string& start) override {
    QInputDialog dialog(&owner_.window_);
    dialog.setObjectName("frmSingle");
    dialog.setWindowTitle(platform::ToQString(caption));
    dialog.setLabelText(platform::ToQString(label));
    dialog.setTextValue(platform::ToQString(start));
    // Cancelling gives nullopt, which the caller can tell from an empty text that was accepted.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
  }
  std::string IniProgramNumber() override {
    return owner_.window_.Session().ReadIni(kProgramNumberSection, kProgramNumberKey);
  }
  void StoreProgramNumber(const std::string& value) override {
    owner_.registry_.Write(kProgramNumberSection, kProgramNumberKey, value);
  }
  void YieldEvents() override { QCoreApplication::processEvents(); }
  void SaveDrawingCopy(const std::string& path, bool ask_replace) override {
    // Comes before the flags are copied, so that anything it changes in them survives the restore
    // at the end.
    owner_.files_.RefreshOptions();
    DrawingFileFlags& flags = owner_.files_.Context().flags;
    // The copy leaves the drawing as it stands: its name, its store and the File Save state.
    const DrawingFileFlags kept = flags;
    flags.CompanionSave = true;
    flags.Quiet = true;
    flags.NoConfirm = !ask_replace;
    // With ask_replace false, NoConfirm and DrawingNamed both become true. With ask_replace true,
    // NoConfirm is false and DrawingNamed keeps the value it had.
    flags.DrawingNamed = !ask_replace || kept.DrawingNamed;
    owner_.files_.Writer().SaveDrawing(path);
    // flags refers to the shared context, so without this line later saves would still run as
    // quiet companion saves.
    flags = kept;
  }
  void SavePlaceholderThumbnail(const std::string& path) override {
    const std::filesystem::path target = platform::ResolvePath(path);
    std::error_code error;
    // The error_code form does not throw when the folder cannot be made, and a folder that already
    // exists is no error.
    std::filesystem::create_directories(target.parent_path(), error);
    QImage picture(kPlaceholderWidth, kPlaceholderHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // The format is named, so the file is a bitmap whatever extension the path carries.
    picture.save(platform::ToQString(target.string()), "BMP");
  }
  // The name, the named flag and the window title change together; setting only one would leave
  // the title or the next save at odds with the drawing.
  void SetDrawingPath(const std::string& path) override {
    TessmarkSession& session = owner_.window_.Session();
    session.Db.Flags.CurrentDrawingName = path;
    owner_.files_.Context().flags.DrawingNamed = true;
    owner_.window_.setWindowTitle(platform::ToQString(session.Caption(FileTitle(path))));
  }
  void IncludeAllOperations() override {
    if (owner_.IncludeAllOperations) owner_.IncludeAllOperations();
  }
  std::optional<double> ShowArrangeWindow(const std::string& path) override {
    return owner_.ArrangeWindow ? owner_.ArrangeWindow(path) : std::nullopt;
  }
  void SetPathCaption(const std::string& caption) override {
    if (owner_.CaptionChanged) {
      owner_.CaptionChanged(caption);
    } else {
      ShowOnPromptLine(owner_.window_, caption);
    }
  }

 private:
  ThumbnailFolders Folders() const {
    const TessmarkSession& session = owner_.window_.Session();
    return {session.Paths.geometry_folder, session.Paths.mvn_folder};
  }
  ToolpathFileWiring& owner_;
};

// Carries out the acceptance's requests on the main window. Unlike the selection's shell it owns a
// window, the message form, which is made once and used again for each AskMessage.
class ToolpathFileWiring::AcceptShell : public AcceptanceHost {
 public:
  // substr(0, 1) yields an empty string when text 1055 is empty, so a missing text does not throw
  // here. The owner's registry_ and window_ must already be set, as both are used at once.
  explicit AcceptShell(ToolpathFileWiring& owner)
      : owner_(owner),
        message_(owner.registry_, owner.window_.Session().Texts.Text(1055).substr(0, 1),
                 &owner.window_) {}

  bool AskBox(const std::string& text, const std::string& title) override {
    return AskYesNoOver(&owner_.window_, text, title);
  }
  bool AskMessage(const std::string& text, const std::string& title) override {
    return message_.ShowMessage(text, MessageStyles::kYesNo, title) == MessageAnswers::kYes;
  }
  void ShowBox(const std::string& text, const std::string& title, MessageIcon icon) override {
    ShowBoxOver(&owner_.window_, text, title, icon);
  }
  void ShowStatus(const std::string& text) override { ShowOnPromptLine(owner_.window_, text); }
  bool AllowWriteAccess(const std::string& path) override {
    return AskYesNoOver(&owner_.window_, path + " is read-only. Write it anyway?", path);
  }
  void YieldEvents() override { owner_.window_.Session().Yielder.YieldEvents(); }
  void DrawCurrent(CurrentElement& element, std::int16_t colour) override {
    DrawingDatabase& db = owner_.window_.Session().Db;
    // The drawing routine takes its element from db.Current, so the element is put there for the
    // call and the previous one put back. Changes the routine makes to db.Current are discarded
    // and do not reach the caller's element.
    const CurrentElement kept = db.Current;
    db.Current = element;
    owner_.window_.Session().Render.Elements.DrawCurrent(colour);
    db.Current = kept;
  }
  void RedrawAll() override { owner_.window_.RedrawDrawing(); }
  void ChainReleased() override {
    std::int16_t& count = owner_.window_.Session().Command.ChainCount;
    // The count stops at 0, so releasing more chains than were counted cannot make it negative.
    if (count > 0) --count;
  }
  void DisableChainMenus() override { owner_.window_.Shell().DisableChainMenus(); }
  void ShowPathCaption() override { owner_.Selection().ShowPathCaption(); }
  void ImportShapeDrawing(const std::filesystem::path& path) override {
    owner_.files_.RefreshOptions();
    // The shape is added to the drawing already open, so the view and the menus that depend on
    // element counts are brought up to date afterwards.
    owner_.files_.Reader().AddDrawing(path.string());
    owner_.window_.RedrawDrawing();
    owner_.window_.Shell().UpdateMenusByCounts();
  }
  void PokePostProcessor(const std::string& text) override {
    if (owner_.Poke) {
      owner_.Poke(text);
    } else {
      platform::PokeText(kPostApplication, kPostTopic, kPostItem, text);
    }
  }
  void EndOfCall() override {
    // Puts the keyboard focus back on the drawing, if its view exists.
    if (DrawingView* view = owner_.window_.DrawWindow(); view != nullptr) view->setFocus();
  }

  frmMessage& Message() { return message_; }

 private:
  ToolpathFileWiring& owner_;
  frmMessage message_;
};

// The order matters: the selection needs its shell, and the acceptance shell reads registry_ and
// window_ while it is built. The text lookup keeps a reference to the session, so the window must
// outlive this object.
ToolpathFileWiring::ToolpathFileWiring(frmMain& window, DrawingFileWiring& files,
                                       settings::RegistrySettings registry)
    : window_(window), files_(files), registry_(std::move(registry)) {
  selection_shell_ = std::make_unique<SelectionShell>(*this);
  TessmarkSession& session = window_.Session();
  selection_ = std::make_unique<ToolpathSelection>(
      state_, *selection_shell_, [&session](int number) { return session.Texts.Text(number); });
  accept_shell_ = std::make_unique<AcceptShell>(*this);
}

// Defined here because the header only declares the two shell classes, and unique_ptr needs the
// complete types to delete them.
ToolpathFileWiring::~ToolpathFileWiring() = default;

ToolpathSelection& ToolpathFileWiring::Selection() {
  return *selection_;
}

void ToolpathFileWiring::RefreshSettings() {
  const TessmarkSession& session = window_.Session();
  ToolpathSelectionSettings& settings = selection_->Settings;
  // A folder chosen in the file dialog stays the toolpath folder until the settings are read
  // again.
  if (settings.ToolpathFolder.empty() ||
      session.Paths.toolpath_folder != settings_toolpath_folder_) {
    settings.ToolpathFolder = session.Paths.toolpath_folder;
    settings_toolpath_folder_ = session.Paths.toolpath_folder;
  }
  settings.GeometryFolder = session.Paths.geometry_folder;
  settings.GeometryRequired = session.Settings.GeometryRequired;
  settings.PictureDialog = session.Settings.PictureDialog;
  settings.FileDialogStyle = session.Settings.Style;
  settings.DrawingPath = session.Db.Flags.CurrentDrawingName;
  settings.DrawingEmpty = session.Db.Store.Count <= ElementStore::kEmptyCount;
  // The pointers themselves are copied, so a change to the public members takes effect only at the
  // next refresh.
  selection_->LastWrittenTool = LastWrittenTool;
  selection_->PreviousToolNumber = PreviousToolNumber;
}

bool ToolpathFileWiring::ChangeToolpath() {
  RefreshSettings();
  state_.ToolpathDialogTitle =
      window_.Session().Texts.Text(SelectionTextNumbers::kToolpathFilename);
  selection_->NewToolPath();
  // An empty file name after the question means nothing was chosen; the append choice and the
  // caption are then left alone.
  if (state_.ToolpathFileName.empty()) return false;
  state_.AppendAtChoice = state_.ToolpathAppend;
  selection_->ShowPathCaption();
  return true;
}

bool ToolpathFileWiring::EnsureToolpathFile() {
  RefreshSettings();
  return selection_->EnsureToolpathFile();
}

// Runs the acceptance at once with the values Link() gives the machining driver, so both routes
// share the same ini, texts and update setting. The file and temp folder are resolved to real
// paths first. Settings are not refreshed here.
AcceptanceResult ToolpathFileWiring::Accept(OperationParams& params, MachiningContext& context,
                                            EngineOutcome& outcome) {
  TessmarkSession& session = window_.Session();
  const AcceptanceLink link = Link();
  AcceptanceRun run(params, context, state_, outcome, session.Db, session.Chains);
  run.ToolpathFile = platform::ResolvePath(state_.CurrentToolpathFile).string();
  run.TempFolder = platform::ResolvePath(session.Paths.temp_folder);
  run.Ini = link.Ini;
  run.UpdateToolpath = link.UpdateToolpath;
  run.Texts = link.Texts;
  return AcceptToolpath(run, *accept_shell_);
}

// The link holds plain pointers into this object and the session and must not outlive either.
// Texts are looked up at each use, but UpdateToolpath is read once, now. Ini keeps its default
// when the session has none.
AcceptanceLink ToolpathFileWiring::Link() {
  TessmarkSession& session = window_.Session();
  AcceptanceLink link;
  link.Selection = &state_;
  link.Chains = &session.Chains;
  link.Shell = accept_shell_.get();
  if (session.Ini) link.Ini = &*session.Ini;
  link.UpdateToolpath = session.Texts.UpdateToolpath();
  link.Texts = [&session](int number) { return session.Texts.Text(number); };
  return link;
}

}  // namespace marvane::tessmark::ui
