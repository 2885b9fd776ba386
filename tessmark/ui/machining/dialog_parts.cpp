/*
 * Builds the widgets that several machining dialogs have in common and carries the texts of their
 * boxes to and from the registry. The builders put each new line edit into the caller's array, and
 * the restoring and storing functions later work through those same pointers, so the boxes must
 * exist before any text is loaded or stored. A box's place in its array also decides its registry
 * key, which ties what one session stores to what the next one loads.
 */
#include "tessmark/ui/machining/dialog_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"

namespace marvane::tessmark::ui {

QString Indexed(const char* name, int index) {
  return QString("%1(%2)").arg(name).arg(index);
}

QWidget* AddContentPanel(QWidget& dialog) {
  // Giving the dialog as parent installs this as its layout; with zero margins the panel fills the
  // dialog edge to edge.
  auto* outer = new QVBoxLayout(&dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QWidget(&dialog);
  panel->setObjectName("picAll");
  outer->addWidget(panel);
  return panel;
}

std::vector<QLabel*> AddLabelledFields(QGridLayout& grid, QWidget* parent,
                                       std::span<const LabelledField> fields,
                                       std::span<QLineEdit*> data, QObject* event_filter) {
  // Sized to `data` rather than `fields`, so one index serves both arrays; each entry's field must
  // lie below that size. A first entry with field 5 sits in grid row 0 but is stored at index 5.
  std::vector<QLabel*> labels(data.size(), nullptr);
  int row = 0;
  for (const auto& box : fields) {
    const auto at = static_cast<std::size_t>(box.field);
    auto* label = new QLabel(box.caption, parent);
    label->setObjectName(box.label_name);
    auto* edit = new QLineEdit(box.text, parent);
    edit->setObjectName(Indexed("txtData", box.field));
    if (event_filter) edit->installEventFilter(event_filter);
    data[at] = edit;
    labels[at] = label;
    grid.addWidget(label, row, 0);
    grid.addWidget(edit, row, 1);
    ++row;
  }
  return labels;
}

QCheckBox* AddIndexRow(QGridLayout& grid, int row, QWidget* parent, std::span<QLineEdit*> data,
                       int field) {
  auto* index = new QCheckBox("Index", parent);
  index->setObjectName("chkIndex");
  auto* angle = new QLineEdit("0", parent);
  angle->setObjectName(Indexed("txtData", field));
  data[static_cast<std::size_t>(field)] = angle;
  grid.addWidget(index, row, 0);
  grid.addWidget(angle, row, 1);
  return index;
}

ToolchangePanel BuildToolchangePanel(QWidget* parent, std::array<QLineEdit*, 3>& home,
                                     bool name_labels, const char* select_caption) {
  auto* panel = new QGroupBox(" Toolchange", parent);
  panel->setObjectName("SSPanel1");
  auto* layout = new QHBoxLayout(panel);
  const char* box_names[] = {"HomeX", "HomeY", "HomeZ"};
  const char* label_names[] = {"lblHomeX", "lblHomeY"};
  for (std::size_t i = 0; i < home.size(); ++i) {
    auto* label = new QLabel(QString("XYZ"[i]), panel);
    // `label_names` holds two names, so the index test keeps the Z label from reading past its
    // end.
    if (name_labels && i < 2) label->setObjectName(label_names[i]);
    layout->addWidget(label);
    home[i] = new QLineEdit("0", panel);
    home[i]->setObjectName(box_names[i]);
    layout->addWidget(home[i]);
  }
  auto* select = new QPushButton(select_caption, panel);
  select->setObjectName("cmdSelect");
  // Qt makes push buttons in a dialog auto-default, which would let Enter in a box press this one.
  select->setAutoDefault(false);
  layout->addWidget(select);
  return {panel, select};
}

namespace {

std::string HomeKey(std::size_t axis) {
  return std::string("Home") + "XYZ"[axis];
}

}  // namespace

void RestoreHome(const settings::RegistrySettings& registry, std::string_view section,
                 const std::array<QLineEdit*, 3>& home,
                 std::optional<std::array<std::string, 3>>* picked) {
  for (std::size_t i = 0; i < home.size(); ++i) {
    const std::string stored = registry.Read(section, HomeKey(i));
    if (!stored.empty()) home[i]->setText(platform::ToQString(stored));
  }
  // Runs after the stored texts, so a picked point wins over them, blank coordinates included; the
  // reset lets the next call show the stored values again.
  if (picked != nullptr && picked->has_value()) {
    for (std::size_t i = 0; i < home.size(); ++i)
      home[i]->setText(platform::ToQString((**picked)[i]));
    picked->reset();
  }
}

// A box left blank is stored blank, and RestoreHome then skips that key.
void StoreHome(settings::RegistrySettings& registry, std::string_view section,
               const std::array<QLineEdit*, 3>& home) {
  for (std::size_t i = 0; i < home.size(); ++i) {
    registry.Write(section, HomeKey(i), home[i]->text().toStdString());
  }
}

void LoadNumbered(const settings::RegistrySettings& registry, std::string_view section,
                  std::string_view prefix, std::span<QLineEdit* const> boxes) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // The key joins prefix and position: prefix "Data" and i = 2 read "Data2". Reordering the
    // boxes would therefore load values into the wrong ones.
    const std::string stored = registry.Read(section, std::string(prefix) + std::to_string(i));
    boxes[i]->setText(stored.empty() ? "0" : platform::ToQString(stored));
  }
}

void StoreNumbered(settings::RegistrySettings& registry, std::string_view section,
                   std::string_view prefix, std::span<QLineEdit* const> boxes) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    registry.Write(section, std::string(prefix) + std::to_string(i),
                   boxes[i]->text().toStdString());
  }
}

QPushButton* AddButton(QBoxLayout& row, QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  row.addWidget(button);
  return button;
}

}  // namespace marvane::tessmark::ui
