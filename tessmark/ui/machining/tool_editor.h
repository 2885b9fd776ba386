#pragma once
// The tool library editor that the tool dialog and the toolpath setup window both show: the
// tool-type bar, the material list with Add and Delete, the tool number, feed, spindle, diameter
// and Z feed with their spin buttons, the comment and the safety allowance.
//
// The library is written piecemeal as the user changes it (a type button, a spin, leaving an
// edited field, Add, Delete). A record left or confirmed is written whole, so a tool is never
// stored in part; a number the user only looked at or passed through does not become a tool.
// A number without a stored tool keeps the values shown, as the start of a new tool. `Changed`
// runs after each of those steps, so a window can follow the shown tool at once.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/main_ini.h"
#include "common/settings/registry_settings.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/machining/tool_bar_layout.h"
#include "tessmark/machining/tool_library.h"

namespace marvane::tessmark::ui {

struct ToolEditorStyle {
  // The clipboard button is the bar's tenth button; otherwise a button "cmdClip" of its own.
  bool ClipInBar = true;
  // A record without a comment leaves the comment box as it is; otherwise it empties it.
  bool CommentOnlyWhenStored = false;
  // Where the focus goes after the clipboard text is built: field 0 or 5.
  int FocusAfterClip = 0;
  // The captions of the material frame and of the five value boxes.
  ToolListCaptions Captions;
  // The registry section that keeps the user's arrangement of the tool-type bar.
  std::string_view BarSection;
};

class ToolEditor : public QWidget {
 public:
  ToolEditor(const settings::MainIni& ini, settings::RegistrySettings& registry,
             ToolEditorStyle style, QWidget* parent);

  // Runs after the user changed the shown tool.
  std::function<void()> Changed;
  // Runs when the safety allowance box loses the focus, with its text.
  std::function<void(const std::string&)> SafetyLeft;

  // The record the fields show, loaded from the library.
  void GetTool();
  // Writes all six keys of the shown record when the record is stored or the user changed it
  // since it was loaded.
  void SaveTool();
  // The whole shown record written, changed or not.
  void SaveWholeTool();
  // Fills the fields from the tool panel and the Z feed; the record number follows the number.
  void ShowPanel(const ToolPanelTexts& panel, double z_feed);
  void SetRecordNumber(int number) { record_ = number; }
  int RecordNumber() const { return record_; }
  int SelectedType() const { return type_; }
  void SelectType(int type);
  // The tool type shown in the main window's panel, as stored ("DrawToolInUse").
  int StoredType() const;
  std::string Material() const;
  std::string SafetyText() const;
  void SetSafetyText(const std::string& text);
  std::string Comment() const;
  void SetComment(const std::string& text);
  ToolFields ShownFields() const;
  ToolLibrary& Library() { return library_; }
  // The window became active: Add and Delete wait for the material box.
  void DisableMaterialButtons();
  // Whether the user may arrange the tool-type bar ("AllowToolBarChange" of the shared section);
  // the bar then offers its customise window on a double-click and in its context menu.
  bool BarCustomisable() const { return bar_customisable_; }
  // Opens the customise window and keeps what the user chose; nothing when not customisable.
  void CustomiseBar();
  const ToolBarLayout& BarLayout() const { return bar_layout_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void LoadMaterials();
  void Spin(int field, bool up);
  void FieldLeft(int field);
  void ChooseMaterial();
  void AddMaterial();
  void DeleteMaterial();
  void CopyToClipboard();
  void ShowFields(const ToolFields& fields);
  void Notify();
  void SetUpBarCustomising(const settings::MainIni& ini);
  void ApplyBarLayout();

  ToolLibrary library_;
  settings::RegistrySettings& registry_;
  ToolEditorStyle style_;
  int record_ = 1;
  int type_ = 1;
  std::array<bool, 6> field_edited_{};
  bool safety_edited_ = false;

  QComboBox* material_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  std::array<QLineEdit*, 6> text_{};
  QLineEdit* safety_ = nullptr;
  std::array<QToolButton*, 9> types_{};
  // The tool-type bar and its buttons by number, the clipboard button tenth when it is there.
  QWidget* bar_ = nullptr;
  std::vector<QAbstractButton*> bar_buttons_;
  bool bar_customisable_ = false;
  ToolBarLayout bar_layout_{0};
};

}  // namespace marvane::tessmark::ui
