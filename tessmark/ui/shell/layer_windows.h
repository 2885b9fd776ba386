#pragma once
// The layer window frmLayer, the colour selector frmColour and the text style window frmFonts.
// The layer window names, shows and hides the ten user layers and chooses the current one; the
// selector chooses one of the 16 palette colours. While the Delete command waits for its first
// pick both delete instead: every element of the chosen layer, or of the chosen colour.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>
#include <optional>

#include "common/settings/registry_settings.h"
#include "tessmark/drawing/settings_access.h"

namespace marvane::tessmark {
class DeleteCommands;
}

namespace marvane::tessmark::ui {

class frmMain;

// A colour swatch that reports clicks and double-clicks.
class Swatch : public QLabel {
 public:
  explicit Swatch(QWidget* parent) : QLabel(parent) {}
  void Show(int palette_index, bool marked = false);
  std::function<void()> Clicked;
  std::function<void()> DoubleClicked;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Delete mode: the Delete command waits for its first pick.
bool DeleteModeActive(const frmMain& window);
// Deletes every element of a layer or colour in delete mode, then updates menus and view.
void DeleteLayerOrColour(frmMain& window, DeleteCommands& deletes, int layer, int colour);

class frmColour : public QDialog {
 public:
  frmColour(frmMain& window, settings::RegistrySettings& registry);
  // Shows the selector modal on `colour`; the chosen colour when Accept (or a double-click)
  // closed it, nothing on Cancel or the close box.
  std::optional<int> Choose(int colour);
  Swatch* PanelColour(int index) const { return swatches_[static_cast<std::size_t>(index)]; }
  QPushButton* AcceptButton() const { return accept_; }
  QPushButton* CancelButton() const { return cancel_; }
  int WorkingColour() const { return working_; }

 private:
  void Mark(int colour);

  frmMain& window_;
  settings::RegistrySettings& registry_;
  std::array<Swatch*, 16> swatches_{};
  QLabel* delete_picture_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  int working_ = 0;
  bool delete_mode_ = false;
};

class frmLayer : public QDialog {
 public:
  // `deletes` takes the elements in delete mode.
  frmLayer(frmMain& window, settings::RegistrySettings& registry, frmColour& colours,
           DeleteCommands& deletes);

  // Shows the window modal, as the layer button does.
  void Open();
  int SelectedRow() const { return selected_; }
  void SelectRow(int row);
  QCheckBox* Visibility(int row) const { return visible_[static_cast<std::size_t>(row)]; }
  QLineEdit* NameBox(int row) const { return names_[static_cast<std::size_t>(row)]; }
  Swatch* ColourSwatch(int row) const { return swatches_[static_cast<std::size_t>(row)]; }
  QPushButton* AcceptButton() const { return accept_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* NextLayerButton() const { return next_layer_; }
  QPushButton* VisibleButton() const { return visible_all_; }
  QPushButton* ColourButton() const { return colour_; }
  // After a colour was chosen for the current layer: its swatch shows it.
  void ShowLayerColour(int layer);
  // Redraws the main view after a visibility change; the window sets it.
  std::function<void()> Redraw;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Accept();
  void Cancel();
  void ToggleAll(bool right_button);
  void ChooseSwatchColour(int row);
  void ChooseCurrentColour();
  SettingsWriter Writer();

  frmMain& window_;
  settings::RegistrySettings& registry_;
  frmColour& colours_;
  DeleteCommands& deletes_;
  std::array<QRadioButton*, 10> rows_{};
  std::array<Swatch*, 10> swatches_{};
  std::array<QLineEdit*, 10> names_{};
  std::array<QLabel*, 10> used_{};
  std::array<QCheckBox*, 10> visible_{};
  std::array<bool, 10> snapshot_{};
  QCheckBox* auto_layer_ = nullptr;
  QPushButton* next_layer_ = nullptr;
  QPushButton* visible_all_ = nullptr;
  QPushButton* colour_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* delete_picture_ = nullptr;
  int selected_ = 0;
  bool names_changed_ = false;
  bool toggle_all_ = true;
  bool delete_mode_ = false;
};

class frmFonts : public QDialog {
 public:
  frmFonts(frmMain& window, settings::RegistrySettings& registry);
  void Open();
  QListWidget* FontList() const { return list_; }
  QLineEdit* HeightBox() const { return height_; }
  QLineEdit* PlacesBox() const { return places_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  void Ok();
  void ShowSample(const QString& family);

  frmMain& window_;
  settings::RegistrySettings& registry_;
  QListWidget* list_ = nullptr;
  QLabel* sample_ = nullptr;
  QLabel* font_label_ = nullptr;
  QLineEdit* height_ = nullptr;
  QLineEdit* places_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace marvane::tessmark::ui
