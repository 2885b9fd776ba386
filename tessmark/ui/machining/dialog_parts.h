// Pieces that the machining dialogs build alike: the grid of captioned number boxes named
// "txtData(n)", the "chkIndex" row beneath it, rows of indexed radio buttons, the " Toolchange"
// panel with its HomeX/HomeY/HomeZ boxes and "cmdSelect" button, the plain push buttons of a button
// row, and the registry round trip of the numbered boxes and the toolchange point. Each piece
// creates the same widgets with the same object names in every dialog, so the wiring and the
// window tests find them alike. The widgets are owned by the Qt parent given; the caller keeps
// plain pointers.
#pragma once

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/registry_settings.h"

namespace marvane::tessmark::ui {

// "name(index)", the object name of one member of a control array.
QString Indexed(const char* name, int index);

// One row of a dialog's number grid: the box `field` and its caption label.
struct LabelledField {
  int field;
  const char* label_name;
  const char* caption;
  const char* text = "0";
};

// The dialog's whole content goes into the panel "picAll" this returns, the dialog's only child,
// so that the setup window can show that one panel in its own tab and give it back unchanged.
QWidget* AddContentPanel(QWidget& dialog);

// Adds a grid row per entry, from row 0 down: the caption label in column 0 and a line edit
// named "txtData(field)" in column 1, stored in `data[field]`. Each edit gets `event_filter`
// when one is given. Returns the labels indexed by field (null where no entry names the field).
std::vector<QLabel*> AddLabelledFields(QGridLayout& grid, QWidget* parent,
                                       std::span<const LabelledField> fields,
                                       std::span<QLineEdit*> data, QObject* event_filter = nullptr);

// Adds the "Index" check box "chkIndex" and the index angle box "txtData(field)" on `row`.
QCheckBox* AddIndexRow(QGridLayout& grid, int row, QWidget* parent, std::span<QLineEdit*> data,
                       int field);

struct ToolchangePanel {
  QGroupBox* panel;
  QPushButton* select;
};

// The " Toolchange" panel "SSPanel1": X, Y and Z captions (the X and Y ones named "lblHomeX" and
// "lblHomeY" when `name_labels`), the HomeX/HomeY/HomeZ boxes showing "0" and the "cmdSelect"
// button with `select_caption`. The button never takes Enter.
ToolchangePanel BuildToolchangePanel(QWidget* parent, std::array<QLineEdit*, 3>& home,
                                     bool name_labels, const char* select_caption = "Select Point");

// A row of radio buttons "button_name(0)", "button_name(1)", ... in a group box `name`, one per
// caption and stored in `buttons`; with `tips` each button also shows its caption as its tip.
template <std::size_t N>
QGroupBox* OptionGroup(const char* name, const char* caption, std::array<QRadioButton*, N>& buttons,
                       const char* button_name, const std::array<const char*, N>& captions,
                       QWidget* parent, bool tips = true) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  auto* layout = new QHBoxLayout(group);
  for (std::size_t i = 0; i < N; ++i) {
    buttons[i] = new QRadioButton(captions[i], group);
    buttons[i]->setObjectName(Indexed(button_name, static_cast<int>(i)));
    if (tips) buttons[i]->setToolTip(captions[i]);
    layout->addWidget(buttons[i]);
  }
  return group;
}

// Shows the HomeX/HomeY/HomeZ stored in `section` (a blank one leaves its box as it is), then the
// point a Select Point picked, which is shown once and forgotten.
void RestoreHome(const settings::RegistrySettings& registry, std::string_view section,
                 const std::array<QLineEdit*, 3>& home,
                 std::optional<std::array<std::string, 3>>* picked = nullptr);
// Writes the boxes' texts to HomeX/HomeY/HomeZ of `section`.
void StoreHome(settings::RegistrySettings& registry, std::string_view section,
               const std::array<QLineEdit*, 3>& home);

// The section the milling, drilling, pocket, roughing and thread dialogs keep their boxes and their
// toolchange point in, shared by them all.
inline constexpr std::string_view kSharedSection = "RidaRevoDuzo";

// Fills each box from "<prefix><n>" of `section`, n counting from 0; a box with nothing stored
// shows "0".
void LoadNumbered(const settings::RegistrySettings& registry, std::string_view section,
                  std::string_view prefix, std::span<QLineEdit* const> boxes);
// Writes each box's text to "<prefix><n>" of `section`.
void StoreNumbered(settings::RegistrySettings& registry, std::string_view section,
                   std::string_view prefix, std::span<QLineEdit* const> boxes);

// A push button named `name` that never takes Enter, appended to `row`.
QPushButton* AddButton(QBoxLayout& row, QWidget* parent, const char* name, const char* caption);

}  // namespace marvane::tessmark::ui
