/*
 * Joins a tool editor and a strip of machining tabs in one window, reaching the rest of the
 * program through the SetupHooks callbacks, which are tested before use because they may be unset.
 * A tab choice goes through SetTab to state_, which works back on this window through GiveBack,
 * Dock and Activate. A tool change goes through SaveTool to the library, the main window's panel,
 * the registry and the shared Z feed. Open has to succeed before the window is shown, and Unload
 * ends its life.
 */
#include "tessmark/ui/machining/frm_tool_path.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include "platform/number_forms.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/shell/drawing_keys.h"
#include "tessmark/ui/frame/scrolled_content.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/tool_editor.h"

namespace marvane::tessmark::ui {

namespace {

// Sets the editor apart from the one in frmTool, which keeps the default style except for its
// BarSection.
ToolEditorStyle SetupStyle() {
  ToolEditorStyle style;
  style.ClipInBar = false;
  style.CommentOnlyWhenStored = true;
  style.FocusAfterClip = 5;
  style.Captions.Frame = "Tooling Data";
  style.Captions.Boxes = {"Tool", "Feed xy", "Spindle", "Dia.", "Feed z"};
  style.BarSection = kSetupSection;
  return style;
}

}  // namespace

frmToolPath::frmToolPath(const settings::MainIni& ini, settings::RegistrySettings& registry,
                         double& z_feed, SetupHooks partners, QWidget* parent)
    : QDialog(parent),
      registry_(registry),
      z_feed_(z_feed),
      partners_(std::move(partners)),
      ini_(ini) {
  setObjectName(platform::ToQString(kSetupSection));
  setWindowTitle("ToolPath");
  setModal(true);
  Build();
}

// Qt deletes child widgets with their parent, so a panel still docked would be destroyed along
// with dock_. The call has to stand in the destructor body, where dock_ and the callbacks still
// exist.
frmToolPath::~frmToolPath() {
  // The docked panel belongs to its dialog, which outlives this window.
  LastTabSelected();
}

void frmToolPath::Build() {
  auto* top = new QHBoxLayout(ScrolledContent(*this));
  auto* tool_side = new QWidget(this);
  tool_side->setObjectName("Picture1");
  auto* tool_layout = new QVBoxLayout(tool_side);
  editor_ = new ToolEditor(ini_, registry_, SetupStyle(), tool_side);
  tool_layout->addWidget(editor_);
  spindle_ = new QCheckBox("Spindle", tool_side);
  spindle_->setObjectName("chkSpindle");
  spindle_->setToolTip("Spindle CW - CCW");
  coolant_ = new QCheckBox("Coolant", tool_side);
  coolant_->setObjectName("chkCool");
  coolant_->setToolTip("Coolant On/Off");
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(spindle_);
  boxes->addWidget(coolant_);
  tool_layout->addLayout(boxes);
  tool_layout->addStretch();
  top->addWidget(tool_side);

  auto* machining_side = new QVBoxLayout;
  tabs_ = new QTabBar(this);
  tabs_->setObjectName("tabMach");
  // Tabs count from 1 and the bar's indexes from 0, so tab 1 sits at index 0 and the code selects
  // tab - 1. The key is kept as tab data, which lets a click find its tab without relying on the
  // caption.
  for (int tab = 1; tab <= kSetupTabs; ++tab) {
    const SetupTabInfo& info = SetupTab(tab);
    const int index = tabs_->addTab(platform::ToQString(info.Caption));
    tabs_->setTabData(index, platform::ToQString(info.Key));
  }
  machining_side->addWidget(tabs_);
  dock_ = new QWidget(this);
  dock_->setObjectName("picMach");
  auto* dock_layout = new QVBoxLayout(dock_);
  dock_layout->setContentsMargins(0, 0, 0, 0);
  not_available_ = new QLabel(dock_);
  not_available_->setObjectName("lblNotAvailable");
  not_available_->setAlignment(Qt::AlignCenter);
  not_available_->hide();
  dock_layout->addWidget(not_available_);
  machining_side->addWidget(dock_, 1);
  top->addLayout(machining_side, 1);

  editor_->Changed = [this]() { SaveTool(); };
  editor_->SafetyLeft = [this](const std::string& text) {
    if (partners_.SafetyLeft) partners_.SafetyLeft(text);
  };
  for (QCheckBox* box : {spindle_, coolant_}) {
    // The boxes show the opposite of the main window's toggles, hence the negations: a ticked
    // Coolant box sends coolant_pressed as false. The clicked signal comes from the user only, so
    // setChecked in Open does not send the toggles back.
    connect(box, &QCheckBox::clicked, this, [this]() {
      if (partners_.SetToggles) {
        partners_.SetToggles(!coolant_->isChecked(), !spindle_->isChecked());
      }
      tabs_->setFocus();
    });
  }
  // This signal is not raised by setCurrentIndex, so SetTab can select a tab without calling
  // itself again. Qt passes -1 for a click beside the tabs.
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index < 0) return;
    const int tab = TabFromKey(tabs_->tabData(index).toString().toStdString());
    if (tab > 0) SetTab(tab);
  });
}

// The tool side is filled first, then the toolpath file is settled, and only then are the path
// options loaded and a tab docked. A refusal therefore leaves no dialog's panel inside this
// window.
bool frmToolPath::Open() {
  // The boxes show the opposite of the main window's toggles, so the first change of the tool
  // leaves coolant and spindle as the user set them.
  const SetupBoxes boxes =
      BoxesFromMainWindow(partners_.CoolantPressed && partners_.CoolantPressed(),
                          partners_.SpindlePressed && partners_.SpindlePressed());
  coolant_->setChecked(boxes.Coolant);
  spindle_->setChecked(boxes.Spindle);
  editor_->ShowPanel(partners_.ReadPanel ? partners_.ReadPanel() : ToolPanelTexts{}, z_feed_);
  const ToolLibrary& library = editor_->Library();
  const std::vector<std::string> materials = library.Materials();
  // The comment shown at opening is read from the first material in the library, at the record
  // number the panel gave. With no materials, or no comment in that record, the editor's own
  // comment stays.
  if (!materials.empty()) {
    const ToolRecord first = library.Read(materials.front(), editor_->RecordNumber());
    if (first.Comment) editor_->SetComment(*first.Comment);
  }
  state_.AllowMultiPocket =
      settings::ParseIniFlag(ini_.Read("RidaRevoDuzo", "AllowMultiPocket")).value_or(false);
  if (partners_.EnsureToolpath && !partners_.EnsureToolpath()) {
    if (partners_.FocusDrawing) partners_.FocusDrawing();
    // Marks the window as finished without running Unload. A later Unload then returns at once and
    // leaves the stored tab and position as they were.
    unloaded_ = true;
    return false;
  }
  if (partners_.LoadPathOptions) partners_.LoadPathOptions();
  const int tab = OpeningTab(registry_.Read("RidaRevoDuzo", kLastTabKey));
  tabs_->setCurrentIndex(tab - 1);
  SetTab(tab);
  return true;
}

void frmToolPath::SetTab(int tab) {
  tabs_->setCurrentIndex(tab - 1);
  // Asked before state_ docks anything, since the answer decides which dialog the pocket tab gets.
  if (partners_.PocketProgramAvailable) state_.PocketProgram = partners_.PocketProgramAvailable();
  state_.SetTab(tab, *this);
}

void frmToolPath::LastTabSelected() {
  state_.LastTabSelected(*this);
}

void frmToolPath::GiveBack(std::string_view dialog) {
  QWidget* panel = partners_.PanelOf ? partners_.PanelOf(dialog) : nullptr;
  QWidget* owner = partners_.WindowOf ? partners_.WindowOf(dialog) : nullptr;
  // Only a panel that sits in dock_ is moved, so a second call, or one for a dialog that was never
  // docked, changes nothing.
  if (panel == nullptr || owner == nullptr || panel->parentWidget() != dock_) return;
  dock_->layout()->removeWidget(panel);
  panel->setParent(owner);
  if (owner->layout() != nullptr) owner->layout()->addWidget(panel);
  // Qt hides a widget when its parent changes, so it has to be shown again here, as in Dock.
  panel->show();
}

void frmToolPath::Dock(std::string_view dialog) {
  QWidget* panel = partners_.PanelOf ? partners_.PanelOf(dialog) : nullptr;
  if (panel == nullptr) {
    // The caption is looked up from state_.DockedTab, so state_ has to hold the new tab before it
    // calls Dock.
    not_available_->setText(
        platform::ToQString(NotAvailableText(SetupTab(state_.DockedTab).Caption)));
    not_available_->show();
    return;
  }
  not_available_->hide();
  if (panel->parentWidget() != nullptr && panel->parentWidget()->layout() != nullptr) {
    panel->parentWidget()->layout()->removeWidget(panel);
  }
  panel->setParent(dock_);
  dock_->layout()->addWidget(panel);
  panel->show();
  // The minimum size keeps the layout from squeezing the panel below the size it asks for.
  dock_->setMinimumSize(panel->sizeHint());
}

void frmToolPath::Activate(std::string_view dialog) {
  if (partners_.ActivateDialog) partners_.ActivateDialog(dialog);
  // The activation readies the docked panel, which may show more of it; the window then grows
  // to take it in, as far as the screen allows.
  QWidget* panel = partners_.PanelOf ? partners_.PanelOf(dialog) : nullptr;
  if (panel != nullptr && panel->parentWidget() == dock_) {
    dock_->setMinimumSize(panel->sizeHint());
  }
  if (isVisible()) GrowToContent(*this);
  update();
}

std::string frmToolPath::NotAvailableShown() const {
  return not_available_->isVisible() ? not_available_->text().toStdString() : std::string();
}

void frmToolPath::GetTool() {
  editor_->GetTool();
}

// The library is saved first; the same shown values then go through SetupToolPanel, whose outcome
// feeds the panel, both registry entries and the Z feed, so these agree with each other. The Z
// feed is a reference to the caller's variable.
void frmToolPath::SaveTool() {
  editor_->SaveTool();
  SetupToolInputs inputs;
  inputs.Fields = editor_->ShownFields();
  inputs.Safety = editor_->SafetyText();
  inputs.Type = editor_->SelectedType();
  inputs.CoolantBox = coolant_->isChecked();
  inputs.SpindleBox = spindle_->isChecked();
  const SetupToolOutcome outcome = SetupToolPanel(inputs);
  if (partners_.SetPanel) partners_.SetPanel(outcome, inputs.Type);
  registry_.Write("RidaRevoDuzo", "DrawToolInUse", outcome.DrawToolInUse);
  registry_.Write("RidaRevoDuzo", "MillToolInUse", outcome.MillToolInUse);
  z_feed_ = outcome.ZFeedRate;
}

std::string frmToolPath::SafetyText() const {
  return editor_->SafetyText();
}

void frmToolPath::SetSafetyText(const std::string& text) {
  editor_->SetSafetyText(text);
}

std::string frmToolPath::Comment() const {
  return editor_->Comment();
}

void frmToolPath::Activate() {
  editor_->DisableMaterialButtons();
  if (state_.DockedTab != state_.ActivatedTab) {
    // Recorded before the dialog is activated, so an Activate that runs during the call finds both
    // tabs equal and does nothing. For the same reason, showing the window again on the same tab
    // does not activate its dialog twice.
    state_.ActivatedTab = state_.DockedTab;
    dock_->setFocus();
    if (state_.DockedTab > 0) Activate(state_.DialogOf(state_.DockedTab));
  }
}

void frmToolPath::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kSetupSection);
  }
  QDialog::showEvent(event);
  Activate();
}

void frmToolPath::Unload() {
  // Closing can come here twice, because QDialog::closeEvent calls reject on a visible dialog. The
  // flag lets only the first call store the tab and the position.
  if (unloaded_) return;
  unloaded_ = true;
  LastTabSelected();
  registry_.Write("RidaRevoDuzo", kLastTabKey, std::to_string(state_.DockedTab));
  StorePlace(*this, registry_, kSetupSection);
}

void frmToolPath::closeEvent(QCloseEvent* event) {
  Unload();
  QDialog::closeEvent(event);
}

void frmToolPath::reject() {
  Unload();
  QDialog::reject();
}

}  // namespace marvane::tessmark::ui
