// The chain context names its members in ways Qt's headers define away: the chain headers go
// before any Qt header.
#include "platform/qt/qt_strings.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/files/drawing_file_context.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/chain_export.h"
#include "tessmark/geometry/chaining.h"
#include "tessmark/geometry/command_engine.h"
#include "tessmark/geometry/duplicate_removal.h"
#include "tessmark/geometry/group_to_chain.h"
#include "tessmark/geometry/picking.h"
#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/chain_orientation.h"
#include "tessmark/toolpath/offset_chain.h"

#include "tessmark/ui/geometry/chain_wiring.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/write_question.h"

namespace marvane::tessmark::ui {

namespace {

struct ExportTexts {
  static constexpr int kFilters = 410;
  static constexpr int kChainFilter = 1162;
  static constexpr int kTitle = 441;
};

}  // namespace

// Named rather than file-local: ChainWiring's parts hold them.
namespace chain_wiring_parts {

// The chain export's replace question.
class WindowChainQuestions : public ChainQuestions {
 public:
  explicit WindowChainQuestions(frmMain& window) : window_(window) {}
  bool AskReplace(const std::string& text, const std::string& title) override {
    QMessageBox box(QMessageBox::Critical, platform::ToQString(title), platform::ToQString(text),
                    QMessageBox::Yes | QMessageBox::No, &window_);
    return box.exec() == QMessageBox::Yes;
  }

 private:
  frmMain& window_;
};

// The window's render answers, with the branches a follow offers and Group to Chain's label.
class ChainRenderHost : public ShellRenderHost {
 public:
  ChainRenderHost(frmMain& window, ChainContext& chains)
      : ShellRenderHost(window.Session(), window.Shell(), &window.Menus()),
        window_(window),
        chains_(chains) {}

  std::vector<std::int32_t> ChainBranches() const override {
    const int offered = window_.Session().Command.Candidates;
    std::vector<std::int32_t> branches;
    // Only the first nine are kept for the choice; a single one is taken without asking.
    if (offered < 2) return branches;
    for (int p = 1; p <= std::min(offered, 9); ++p) {
      branches.push_back(chains_.State.CandidateIndex[static_cast<std::size_t>(p)]);
    }
    return branches;
  }
  PendingLabel GroupToChainLabel() const override { return Label; }

  PendingLabel Label;

 private:
  frmMain& window_;
  ChainContext& chains_;
};

}  // namespace chain_wiring_parts

namespace {

using chain_wiring_parts::ChainRenderHost;
using chain_wiring_parts::WindowChainQuestions;

// Duplicate removal in the window: its prompt, highlights, Escape and undelete stack.
class WindowDuplicateScan : public DuplicateScanHost {
 public:
  WindowDuplicateScan(frmMain& window, CommandEngine& engine) : window_(window), engine_(engine) {}
  void BeginScan() override { window_.Session().Command.PickWaitEvent = 0; }
  void ShowPrompt(const std::string& text) override {
    window_.Session().Command.PromptText = text;
    window_.Shell().ShowPrompt();
  }
  void TurnMessageLoop() override { window_.Session().Yielder.ProcessEventsOnce(); }
  bool CancelRequested() override { return window_.Session().Command.PickWaitEvent == 2; }
  void HighlightElement(const CurrentElement& element) override {
    CurrentElement& current = window_.Session().Db.Current;
    const CurrentElement kept = current;
    current = element;
    window_.Session().Render.Elements.HighlightCurrent();
    current = kept;
  }
  DeletedStack* DeletedElements() override {
    return engine_.Deleter != nullptr ? &engine_.Deleter->Deleted : nullptr;
  }
  void FocusDrawingWindow() override { window_.DrawWindow()->setFocus(); }

 private:
  frmMain& window_;
  CommandEngine& engine_;
};

// One file form of the export: its caption in the dialog and the pattern it writes.
struct ExportForm {
  QString Name;
  QString Pattern;
};

// The "caption|pattern|caption|pattern" lists of the text table as file-dialog forms.
std::vector<ExportForm> FormsOf(const std::string& filters) {
  const QStringList parts = platform::ToQString(filters).split('|', Qt::SkipEmptyParts);
  std::vector<ExportForm> forms;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    forms.push_back({parts[i] + " (" + parts[i + 1] + ")", parts[i + 1].trimmed().toLower()});
  }
  return forms;
}

}  // namespace

struct ChainWiring::Parts {
  Parts(frmMain& window, ChainContext& chains) : questions(window), links(window, chains) {}
  WindowChainQuestions questions;
  ChainRenderHost links;
  RenderHost* replaced_links = nullptr;
};

ChainWiring::ChainWiring(frmMain& window, CommandEngine& engine, ChainContext& chains,
                         DrawingFileContext* files)
    : window_(window),
      engine_(engine),
      chains_(chains),
      files_(files),
      parts_(std::make_unique<Parts>(window, chains)) {
  DrawingContext& context = window_.Session().Render.Context;
  parts_->replaced_links = context.links;
  context.links = &parts_->links;
  chains_.Questions = &parts_->questions;
  SetChainHooks();
  SetShellHooks();
  RegisterMenus();
}

ChainWiring::~ChainWiring() {
  DrawingContext& context = window_.Session().Render.Context;
  if (context.links == &parts_->links) context.links = parts_->replaced_links;
  if (chains_.Questions == &parts_->questions) chains_.Questions = nullptr;
  // The chains and the shell outlive this wiring: nothing may call back into it.
  chains_.Hooks = ChainHooks{};
  CommandShellHooks& hooks = window_.Shell().Hooks;
  hooks.EndChain = nullptr;
  hooks.HideProgressBar = nullptr;
}

void ChainWiring::SetChainHooks() {
  TessmarkSession& session = window_.Session();
  const StartupSettings& settings = session.Settings;
  // Start-up read the tolerance once; picking and the follow work to the same value.
  chains_.Settings.ChainingTolerance = settings.ChainingTolerance;

  ChainHooks& hooks = chains_.Hooks;
  hooks.ProcessEventsOnce = [&session]() { session.Yielder.ProcessEventsOnce(); };
  hooks.YieldEvents = [&session]() { session.Yielder.YieldEvents(); };
  hooks.ShowProgress = [this](int value, int maximum) {
    if (maximum <= 0) return;
    const std::int64_t percent = static_cast<std::int64_t>(value) * 100 / maximum;
    window_.MessageBox()->setText(QString::number(percent) + " %");
  };
  hooks.HideProgress = [this]() { window_.Shell().ShowPrompt(); };
  hooks.EnableChainMenus = [this]() { window_.Shell().EnableChainMenus(); };
  hooks.DisableChainMenus = [this]() { window_.Shell().DisableChainMenus(); };
  hooks.EnableMenu = [this](const std::string& entry, bool enabled) {
    window_.Menus().Enable(entry, enabled);
  };
  hooks.RefreshView = [this]() { window_.RedrawDrawing(); };
  hooks.CheckWritable = WindowWriteCheck(window_);
  const ViewState& view = session.View;
  hooks.ViewRotated = [&view]() { return view.Rotated(); };
  // Where a stored point shows on the drawing plane the window's corners were taken on.
  hooks.RotateToView = [&view](double& x, double& y, double& z) {
    double signed_y = y * view.YSign;
    view.Rotate(x, signed_y, z);
    y = signed_y * view.YSign;
  };
  hooks.MeasureText = engine_.Picks.Inputs.MeasureText;
  hooks.ViewScale = [&view]() { return static_cast<double>(view.Scale()); };
  hooks.DrawLabel = [this, &view](const std::string& text, double x, double y, bool erase) {
    // Beside the member rather than on it: up and to the right by the pick aperture.
    const double scale = view.ViewScale[kMainView] != 0 ? view.ViewScale[kMainView] : 1.0;
    const double aside = window_.Session().Render.Context.options.GravityField / scale;
    parts_->links.Label = erase ? PendingLabel{} : PendingLabel{text, x + aside, y + aside};
    window_.RedrawDrawing();
  };
  hooks.ColourLayer = settings.ColourLayer;
  hooks.WindowPathByLayer = settings.WindowPathByLayer;
  // Direction by layer: the chain read back tells which way it runs, by the orientation test of
  // the machining operations.
  hooks.MeasureChainGrowth = [this](int slot, int& growth) {
    ChainArray chain(window_.Session().Settings.MaximumElements);
    if (!ReadChainOfSlot(slot, chain) || chain.Count < 2) return false;
    OffsetContext offset;
    offset.Params[OperationParams::kCorner] = 100010;
    offset.ChainingTolerance = chains_.Settings.ChainingTolerance;
    offset.IntersectionTolerance = ConstructionTolerance(chains_.Settings.ChainingTolerance);
    growth = PositiveOffsetGrowth(chain, offset);
    return true;
  };
  hooks.ReverseChainFile = [this](int slot) {
    ChainArray chain(window_.Session().Settings.MaximumElements);
    if (!ReadChainOfSlot(slot, chain)) return;
    SaveChain(chain, chains_.TempFolder, chains_.Db.Current.Layer, chains_.ConstructionTolerance(),
              ChainWrites());
  };
  hooks.AdjustChainStart = [this]() { engine_.AdjustChainStart(); };
  hooks.AllowCtrl = settings.AllowCtrl;
}

ChainWriteHooks ChainWiring::ChainWrites() const {
  ChainWriteHooks write;
  write.CheckWritable = chains_.Hooks.CheckWritable;
  write.ShowTooManyElements = ReportTooManyElements(chains_.Db);
  return write;
}

bool ChainWiring::ReadChainOfSlot(int slot, ChainArray& chain) {
  const std::filesystem::path file = ChainTempFilePath(chains_.TempFolder, slot);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  chain.CurrentChainFile = file.filename().string();
  ChainReadOptions options;
  options.TempFolder = chains_.TempFolder;
  options.ForOffset = true;
  options.Repeating = true;
  ReadChain(chain, options);
  return chain.StopCode == 0;
}

void ChainWiring::SetShellHooks() {
  CommandShellHooks& hooks = window_.Shell().Hooks;
  hooks.EndChain = [this]() { EndChain(chains_); };
  // The progress of long commands is shown in the prompt line; the prompt takes it back.
  hooks.HideProgressBar = [this]() { window_.Shell().ShowPrompt(); };
}

void ChainWiring::RegisterMenus() {
  CommandDispatch& dispatch = window_.Dispatch();
  dispatch.Register("mnuDeleteExactDuplicate", [this]() { DeleteDuplicates(false); });
  dispatch.Register("mnuMDeleteSimilarDuplicate", [this]() { DeleteDuplicates(true); });
  dispatch.Register("mnuMWindowToFileChain", [this]() { GroupToChain(); });
  dispatch.Register("mnuFExport", [this]() { Export(); });
}

void ChainWiring::DeleteDuplicates(bool smart) {
  TessmarkSession& session = window_.Session();
  WindowDuplicateScan scan(window_, engine_);
  const DuplicateRemovalResult result = tessmark::DeleteDuplicates(
      session.Db, smart ? DuplicateMethod::kSmart : DuplicateMethod::kExact, &scan);
  // Deleted elements must not be lost unasked at the next close.
  if (result.Removed > 0) session.Db.Flags.DrawingChanged = true;
  window_.RedrawDrawing();
  window_.Shell().UpdateMenusByCounts();
}

void ChainWiring::GroupToChain() {
  TessmarkSession& session = window_.Session();
  chains_.State.BranchMode = session.Command.BranchMode;
  tessmark::GroupToChain(chains_);
  parts_->links.Label = {};
  window_.RedrawDrawing();
}

void ChainWiring::Export() {
  TessmarkSession& session = window_.Session();
  session.Command.PromptText.clear();
  window_.Shell().ShowPrompt();
  // The drawing's name becomes the exported file's: Save must not write the drawing over it.
  if (files_ != nullptr) files_->flags.DrawingNamed = false;
  const CommandShellHooks& hooks = window_.Shell().Hooks;
  const bool chains_present = hooks.ChainFileExists && hooks.ChainFileExists();

  std::vector<ExportForm> forms;
  for (const ExportForm& form : FormsOf(session.Db.Text(ExportTexts::kFilters))) {
    if (form.Pattern != "*.dxf" || ExportDxf) forms.push_back(form);
  }
  if (chains_present) {
    for (const ExportForm& form : FormsOf(session.Db.Text(ExportTexts::kChainFilter))) {
      forms.push_back(form);
    }
  }
  if (forms.empty()) return;
  QStringList names;
  for (const ExportForm& form : forms) names << form.Name;

  const std::filesystem::path current(session.Db.Flags.CurrentDrawingName);
  const QString folder = platform::ToQString(session.Paths.data_folder);
  QFileDialog dialog(&window_, platform::ToQString(session.Db.Text(ExportTexts::kTitle)), folder);
  dialog.setObjectName("dlgExport");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The writers ask before they replace a file; the dialog does not ask a second time.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(names);
  // The chain form is chosen first while chain files wait; otherwise the first form, so that a
  // name typed straight away gets the DXF file its extension promises.
  dialog.selectNameFilter(chains_present ? names.back() : names.front());
  dialog.selectFile(platform::ToQString(current.stem().string()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;

  const std::string path = dialog.selectedFiles().front().toStdString();
  const qsizetype chosen = names.indexOf(dialog.selectedNameFilter());
  const QString pattern =
      chosen >= 0 ? forms[static_cast<std::size_t>(chosen)].Pattern : forms.back().Pattern;
  session.Db.Flags.CurrentDrawingName = path;
  if (pattern == "*.chn") {
    ExportChains(chains_, path);
  } else if (pattern == "*.dxf") {
    ExportDxf(path);
  } else if (session.Db.Hooks.Saver != nullptr) {
    session.Db.Hooks.Saver->SaveDrawing(path);
  }
}

}  // namespace marvane::tessmark::ui
