/*
 * Hosts a ToolEditor in a modal dialog and carries the chosen tool between the editor and the main
 * window. The constructor fills the editor from the tool panel; after that this code refills it
 * only on Cancel, so a reopened dialog keeps what the last Ok left. Ok sends the shown fields to
 * the panel, the registry, the tool library and the caller's Z feed, while Cancel brings the
 * panel's tool back into the editor.
 */
#include "tessmark/ui/machining/frm_tool.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/machining/toolpath_setup.h"
#include "tessmark/ui/frame/window_place.h"
#include "tessmark/ui/machining/tool_editor.h"

namespace marvane::tessmark::ui {

frmTool::frmTool(const settings::MainIni& ini, settings::RegistrySettings& registry,
                 std::function<ToolPanelTexts()> read_panel,
                 std::function<void(const ToolPanelTexts&, int)> set_panel, double& z_feed,
                 QWidget* parent)
    : QDialog(parent),
      registry_(registry),
      read_panel_(std::move(read_panel)),
      set_panel_(std::move(set_panel)),
      z_feed_(z_feed) {
  setObjectName(platform::ToQString(kToolSection));
  setWindowTitle("Select Tool type and Number");
  setModal(true);
  auto* top = new QVBoxLayout(this);
  ToolEditorStyle style;
  style.BarSection = kToolSection;
  editor_ = new ToolEditor(ini, registry, style, this);
  top->addWidget(editor_);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("Command3D1");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Command3D2");
  // QDialog would otherwise make these buttons answer Enter, so Enter typed in an editor box could
  // press Ok.
  for (QPushButton* b : {ok, cancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  top->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this]() { Ok(); });
  connect(cancel, &QPushButton::clicked, this, [this]() { Cancel(); });
  editor_->ShowPanel(read_panel_(), z_feed_);
}

int frmTool::RecordNumber() const {
  return editor_->RecordNumber();
}

int frmTool::SelectedType() const {
  return editor_->SelectedType();
}

int frmTool::StoredType() const {
  return editor_->StoredType();
}

std::string frmTool::Material() const {
  return editor_->Material();
}

std::string frmTool::SafetyText() const {
  return editor_->SafetyText();
}

void frmTool::SetSafetyText(const std::string& text) {
  editor_->SetSafetyText(text);
}

std::string frmTool::Comment() const {
  return editor_->Comment();
}

void frmTool::Ok() {
  const ToolFields fields = editor_->ShownFields();
  const ToolPanelTexts panel = ToolPanelFor(fields);
  const int type = editor_->SelectedType();
  set_panel_(panel, type);
  // The number is written with a leading space, type 3 as " 3". A type below 1 is written as " 1",
  // though set_panel_ has received it unchanged.
  registry_.Write("RidaRevoDuzo", "DrawToolInUse", " " + std::to_string(type < 1 ? 1 : type));
  registry_.Write("RidaRevoDuzo", "MillToolInUse", panel.Number);
  editor_->Library().WriteSafetyDistance(Material(), SafetyText());
  // Ok confirms the shown tool: its record is written whole, changed or not.
  editor_->SaveWholeTool();
  z_feed_ = EvaluateText(fields.ZFeed);
  hide();
}

// The record number is taken after ShowPanel, so it is that of the panel's tool and not of the one
// being browsed. The type is written only to a record that exists, and before GetTool loads the
// record again.
void frmTool::Cancel() {
  editor_->ShowPanel(read_panel_(), z_feed_);
  hide();
  const int record = editor_->RecordNumber();
  if (record >= 1 && editor_->Library().Read(Material(), record).Present()) {
    editor_->Library().WriteType(Material(), record, StoredType());
  }
  editor_->GetTool();
}

void frmTool::showEvent(QShowEvent* event) {
  // The stored place is applied at the first showing only; later ones stay where the user left the
  // dialog.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    MoveToStoredPlace(*this, registry_, kToolSection);
  }
  QDialog::showEvent(event);
  editor_->DisableMaterialButtons();
}

void frmTool::hideEvent(QHideEvent* event) {
  StorePlace(*this, registry_, kToolSection);
  QDialog::hideEvent(event);
}

}  // namespace marvane::tessmark::ui
