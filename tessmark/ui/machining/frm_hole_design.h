#pragma once
// frmHoleDesign, the Drill Wizard: up to eleven operations on the same holes, ticked in the
// "Select Operation(s)" frame and shown in a section of the hole. The ticked operations are
// listed; choosing one shows its tool and values in the "Machining Data" boxes, and what is
// typed there is kept for it. Styles load and save whole sets of operations. Ok checks every
// ticked operation and hands over to the drilling wiring, which writes the records. Closing the
// window only hides it: the operations' values live for the program run.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/settings/registry_settings.h"
#include "tessmark/machining/drill_wizard.h"

namespace marvane::tessmark::ui {

inline constexpr std::string_view kWizardSection = "frmHoleDesign";
inline constexpr const char* kWizardFormCaption =
    "Drill Wizard: Select an Operation or Load an existing Stored Style . . .";
inline constexpr const char* kSelectOperationText = "Please Select Operation(s) for this Data";
inline constexpr const char* kWizardMessageTitle = "Marvane V5";

// What each showing takes from the rest of the program.
struct WizardActivation {
  std::filesystem::path TempFolder;
  // The stored home point, when stored.
  std::optional<std::array<std::string, 3>> Home;
  // Tool number, diameter, spindle and Z feed of the tool window.
  std::array<std::string, 4> Tool{"0", "0", "0", "0"};
  std::string Safety = "0";
  bool SetupStyle = false;
};

class frmHoleDesign : public QDialog {
 public:
  frmHoleDesign(settings::RegistrySettings& registry, std::filesystem::path style_file,
                bool coolant_pressed, QWidget* parent);

  // The steps of each showing: the boxes of the tool window, the holes of the chain files.
  std::function<WizardActivation()> Activation;
  // Ok passed the checks: the records are written from the operations and holes.
  std::function<void()> OnOk;
  std::function<void()> OnChangeTool;
  std::function<void()> OnNewToolpath;
  std::function<void()> OnSelectPoint;
  std::function<void()> OnHelp;
  // The name dialog for a style, proposing the list's text; nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& proposed)> AskStyleName;
  std::function<std::string()> ToolComment;

  WizardParameterTable& Parameters() { return params_; }
  WizardOperations& Operations() { return ops_; }
  const WizardHoles& Holes() const { return holes_; }
  int CurrentOperation() const { return current_; }
  bool IndexTicked() const;
  std::string IndexAngleText() const;
  void SetIndexTicked(bool ticked);
  void SetPickedHome(const std::array<std::string, 3>& home);
  // A box of "Select Operation(s)" clicked.
  void TickOperation(int op, bool ticked);
  // An entry of the list chosen: its operation becomes the current one.
  void ChooseOperation(const std::string& caption);
  void Activate();
  void ShowFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build(bool coolant_pressed);
  void RefillList();
  void StoreBoxes();
  void ShowTicks();
  void Ok();
  void SaveStyle();
  void LoadStyle();

  settings::RegistrySettings& registry_;
  WizardStyles styles_;
  WizardParameterTable params_;
  WizardOperations ops_;
  WizardHoles holes_;
  int current_ = 0;
  bool placed_ = false;
  std::optional<std::array<std::string, 3>> picked_home_;
  std::array<QCheckBox*, kWizardOperations + 1> boxes_{};
  std::array<QLineEdit*, WizardParam::kCount - 1> tool_{};
  std::array<QLabel*, WizardParam::kCount - 1> labels_{};
  QWidget* sketch_ = nullptr;
  QCheckBox* coolant_ = nullptr;
  QListWidget* choose_ = nullptr;
  QComboBox* styles_list_ = nullptr;
  QCheckBox* index_ = nullptr;
  QLineEdit* index_angle_ = nullptr;
  QPushButton* change_tool_ = nullptr;
  QPushButton* new_path_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace marvane::tessmark::ui
