#pragma once
// The standard shapes window: a bar of nine family buttons whose drop-down panels open on hover,
// a column of value rows rebuilt for each chosen shape, the layer choice, a preview that marks
// the dimension being typed, and Ok (write the shape script, start the interpreter) and Cancel.

#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shapebook/drop_panel_state.h"
#include "shapebook/script_fragments.h"
#include "shapebook/shape_catalog.h"
#include "shapebook/shape_text_table.h"
#include "shapebook/startup.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace marvane::shapebook::ui {

class ShapePreview;
class WindowPrompts;

struct ShapebookSetup {
  ShapeTextTable texts;
  std::filesystem::path program_folder;  // where the interpreter is looked for
  std::filesystem::path work_folder;     // where the script is written
  std::string command_line;              // the program's arguments as one text
};

// What the last Ok did, for the caller and for tests.
enum class OkOutcome {
  kNone,
  kIncomplete,       // the data was incomplete and the user chose Retry
  kQuit,             // ... and the user chose Cancel: the window closed
  kUnwritableValue,  // a value too large to write; nothing written
  kWriteFailed,      // the script could not be written; nothing started
  kNotStarted,       // the script was written; the interpreter could not be started
  kStarted,
};

class ShapebookWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ShapebookWindow(ShapebookSetup setup, WindowPrompts* prompts = nullptr,
                           QWidget* parent = nullptr);
  ~ShapebookWindow() override;

  // The user's actions, as the controls raise them.
  void HoverFamilyButton(int k);
  void CloseShapePanel();
  void ClickPanelBackground(int k);
  void ChooseShape(ShapeCode code);
  void FocusRow(int row);
  OkOutcome PressOk();

  // For tests and the caller.
  ShapeCode shape_code() const { return shape_code_; }
  int rows_loaded() const { return rows_loaded_; }
  const DropPanelState& panel_state() const { return panels_; }
  QToolButton* family_button(int k) const { return family_buttons_[static_cast<std::size_t>(k)]; }
  QFrame* drop_panel(int k) const { return drops_[static_cast<std::size_t>(k)]; }
  QToolButton* shape_button(ShapeCode code) const;
  QLineEdit* row_edit(int row) const;
  QLabel* row_caption(int row) const;
  QRadioButton* layer_option(int index) const {
    return layer_options_[static_cast<std::size_t>(index)];
  }
  QToolButton* ok_button() const { return ok_button_; }
  QToolButton* cancel_button() const { return cancel_button_; }
  QGroupBox* family_bar() const { return family_bar_; }
  QGroupBox* data_frame() const { return data_frame_; }
  QFrame* value_frame() const { return value_frame_; }
  ShapePreview* preview() const { return preview_; }
  const std::filesystem::path& last_script() const { return last_script_; }
  const std::string& last_message() const { return last_message_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  struct ValueRow {
    QLabel* caption = nullptr;
    QLineEdit* edit = nullptr;
  };

  void BuildFamilyBar();
  void BuildDataArea();
  void BuildDropPanels();
  void BuildShapeFields(int rows_wanted);
  ValueRow MakeRow(int row);
  void ApplyPanelState();
  QString Text(int entry) const;
  QString Caption(const CaptionSource& source) const;
  void ShowError(const std::string& message);

  ShapebookSetup setup_;
  std::unique_ptr<WindowPrompts> own_prompts_;
  WindowPrompts* prompts_;
  ScriptFragments fragments_;
  LayerCaptions layer_captions_;
  std::string variant_word_;

  DropPanelState panels_;
  ShapeCode shape_code_ = 0;
  int rows_loaded_ = 0;
  QString datum_x_, datum_y_;

  QGroupBox* family_bar_ = nullptr;
  QFrame* family_panel_ = nullptr;
  std::array<QToolButton*, kFamilyCount> family_buttons_{};
  std::array<QFrame*, kFamilyCount> drops_{};
  std::vector<std::pair<ShapeCode, QToolButton*>> shape_buttons_;
  QGroupBox* data_frame_ = nullptr;
  QFrame* value_frame_ = nullptr;
  std::vector<ValueRow> rows_;
  QFrame* layer_panel_ = nullptr;
  std::array<QRadioButton*, 2> layer_options_{};
  QFrame* preview_frame_ = nullptr;
  ShapePreview* preview_ = nullptr;
  QToolButton* ok_button_ = nullptr;
  QToolButton* cancel_button_ = nullptr;

  std::filesystem::path last_script_;
  std::string last_message_;
};

}  // namespace marvane::shapebook::ui
