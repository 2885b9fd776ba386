/*
 * Builds and runs three modal windows that set layers, colours and text style. Each works on the
 * session held by the main window and keeps its own place on the screen in the registry. The layer
 * window opens the colour selector for a swatch or for the current colour and then stores the
 * answer. Visibility ticks reach the layer table at once, so the layer window takes a snapshot
 * when shown, restores it on Cancel and compares with it on Accept to decide on a redraw. In
 * delete mode the picked layer or colour goes to one shared deletion routine instead.
 */
#include "tessmark/ui/shell/layer_windows.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "platform/number_forms.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/commands/delete_commands.h"
#include "tessmark/drawing/command_code.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/shell/layer_colour_actions.h"
#include "tessmark/shell/startup_settings.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/frame/window_place.h"

namespace marvane::tessmark::ui {

using platform::ToQString;

namespace {

// The lowest byte holds red, the next green, the third blue, which is the reverse of the usual
// RRGGBB reading. For example 0x0080FF gives red 255, green 128 and blue 0.
QColor PaletteQColor(int index) {
  const ColourValue value = PaletteColour(index);
  return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// Looks the text up by number in the session and uses the English fallback when that text is
// empty, so the control still gets a label.
QString Caption(const frmMain& window, int number, const char* fallback) {
  const std::string& text = const_cast<frmMain&>(window).Session().Texts.Text(number);
  return text.empty() ? QString(fallback) : ToQString(text);
}

// Gives one control of an indexed group its object name, so base PanelColour with index 3 becomes
// PanelColour(3).
QString IndexedName(const char* base, int index) {
  return QString("%1(%2)").arg(base).arg(index);
}

// The accept button reads "Delete" with the delete picture beside it in delete mode.
void ShowDeleteLook(const frmMain& window, bool delete_mode, QPushButton* accept, QLabel* picture) {
  accept->setText(delete_mode ? Caption(window, 375, "Delete") : Caption(window, 206, "Accept"));
  picture->setVisible(delete_mode);
}

// The parent owns the label. It starts hidden, and ShowDeleteLook decides on each opening whether
// it is seen.
QLabel* DeletePicture(QWidget* parent) {
  auto* picture = new QLabel(parent);
  picture->setObjectName("picDelete");
  picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_TrashIcon).pixmap(16, 16));
  picture->hide();
  return picture;
}

}  // namespace

// Takes either a layer or a colour: a layer of 0 or more wins, and a caller that means a colour
// passes -1 as the layer. Nothing happens unless nSelect is 1. The menus are updated after the
// deletion because they depend on the element counts it changes.
void DeleteLayerOrColour(frmMain& window, DeleteCommands& deletes, int layer, int colour) {
  if (window.Session().Command.nSelect != 1) return;
  DeleteInBulk(window.Session().Db, deletes,
               layer >= 0 ? BulkDeletion::OfLayer(layer) : BulkDeletion::OfColour(colour));
  window.Shell().UpdateMenusByCounts();
  // The deletions erase as they go; the view shows the result at once.
  if (window.DrawWindow() != nullptr) window.DrawWindow()->update();
}

// Tests the command alone; nSelect is tested later, in DeleteLayerOrColour. The layer window and
// the selector read this as they open and keep the answer, so their look and their action agree
// until they close.
bool DeleteModeActive(const frmMain& window) {
  return const_cast<frmMain&>(window).Session().Command.nCommand == CommandCode::kDelete;
}

// Can be called again at any time to change the colour or the mark. A marked swatch has a frame 3
// pixels wide, an unmarked one 1 pixel. The existing palette is copied and one role replaced, so
// the other roles keep their colours.
void Swatch::Show(int palette_index, bool marked) {
  // Without the automatic fill the Window colour set below would not be painted behind the label.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, PaletteQColor(palette_index));
  setPalette(palette);
  setFrameShape(QFrame::Box);
  setLineWidth(marked ? 3 : 1);
  setMinimumSize(24, 20);
}

// Any mouse button counts as a click, since the button is not tested. An unset callback is
// skipped, because calling an empty std::function would throw.
void Swatch::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  if (Clicked) Clicked();
}

// The base handler passes a double-click on to mousePressEvent, so Clicked runs again before
// DoubleClicked. Whatever is hooked to Clicked must therefore bear being repeated.
void Swatch::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  if (DoubleClicked) DoubleClicked();
}

// ---- Colour selector ----

frmColour::frmColour(frmMain& window, settings::RegistrySettings& registry)
    : QDialog(&window), window_(window), registry_(registry) {
  setObjectName("frmColour");
  setWindowTitle(Caption(window_, 323, "Colour Selector"));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QLabel(Caption(window_, 401, "Drawing Colour"), this);
  frame->setObjectName("frameColour");
  layout->addWidget(frame);
  auto* grid = new QGridLayout();
  for (int i = 0; i < 16; ++i) {
    auto* swatch = new Swatch(this);
    swatch->setObjectName(IndexedName("PanelColour", i));
    swatch->Show(i);
    swatch->Clicked = [this, i]() { Mark(i); };
    swatch->DoubleClicked = [this, i]() {
      Mark(i);
      // In delete mode a double-click only marks the colour, so deleting takes a press of the
      // accept button.
      if (!delete_mode_) accept();
    };
    swatches_[static_cast<std::size_t>(i)] = swatch;
    // Two rows of eight: index 10 lands in row 1, column 2.
    grid->addWidget(swatch, i / 8, i % 8);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout();
  delete_picture_ = DeletePicture(this);
  accept_ = new QPushButton(this);
  accept_->setObjectName("Command3D1");
  cancel_ = new QPushButton(Caption(window_, 287, "Cancel"), this);
  cancel_->setObjectName("Command3D2");
  buttons->addWidget(delete_picture_);
  buttons->addWidget(accept_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Redraws all 16 swatches so that the earlier mark disappears. A colour outside 0 to 15 marks none
// of them, yet it is still kept as the working colour and returned if accepted unchanged.
void frmColour::Mark(int colour) {
  working_ = colour;
  for (int i = 0; i < 16; ++i) swatches_[static_cast<std::size_t>(i)]->Show(i, i == colour);
}

std::optional<int> frmColour::Choose(int colour) {
  // One dialog object serves both choosing and deleting, so the mode and the button text are set
  // anew on each call before exec.
  delete_mode_ = DeleteModeActive(window_);
  ShowDeleteLook(window_, delete_mode_, accept_, delete_picture_);
  Mark(colour);
  MoveToStoredPlace(*this, registry_, "frmColour");
  const bool accepted = exec() == QDialog::Accepted;
  if (!accepted) return std::nullopt;
  // Confirmed without a change, the selector stores nothing, not even its place.
  if (!delete_mode_ && working_ != colour) StorePlace(*this, registry_, "frmColour");
  return working_;
}

// ---- Layer window ----

frmLayer::frmLayer(frmMain& window, settings::RegistrySettings& registry, frmColour& colours,
                   DeleteCommands& deletes)
    : QDialog(&window), window_(window), registry_(registry), colours_(colours), deletes_(deletes) {
  setObjectName("frmLayer");
  setWindowTitle(Caption(window_, 543, "Layers"));
  auto* layout = new QVBoxLayout(this);
  auto_layer_ = new QCheckBox("Auto Layer", this);
  auto_layer_->setObjectName("chkAutoLayer");
  // Decided once, when the window is built; a later change of LayerDefault does not show or hide
  // the box.
  auto_layer_->setVisible(!window_.Session().Settings.LayerDefault.empty());
  // The clicked signal comes from the user and not from setChecked, so filling the box in
  // showEvent writes nothing to the registry. A tick is stored at once and does not wait for
  // Accept.
  connect(auto_layer_, &QCheckBox::clicked, this, [this](bool ticked) {
    LayerTable& layers = window_.Session().Db.Layers;
    layers.AutoLayer = ticked ? 1 : 0;
    layers.SaveAutoLayer(Writer());
  });
  layout->addWidget(auto_layer_);

  auto* heads = new QHBoxLayout();
  next_layer_ = new QPushButton(Caption(window_, 542, "Layer"), this);
  next_layer_->setObjectName("SSPanel1");
  next_layer_->setToolTip("Next Layer");
  // Steps to the next row and wraps round, so row 9 is followed by row 0.
  connect(next_layer_, &QPushButton::clicked, this,
          [this]() { SelectRow(selected_ == 9 ? 0 : selected_ + 1); });
  visible_all_ = new QPushButton(Caption(window_, 1021, "Visible"), this);
  visible_all_->setObjectName("SSPanel2");
  visible_all_->setToolTip("Left Mouse Button = Toggle State, Right Button = Toggle All");
  // A push button emits clicked for the left mouse button only. The right button is caught by the
  // event filter, which is why the filter is needed here.
  visible_all_->installEventFilter(this);
  connect(visible_all_, &QPushButton::clicked, this, [this]() { ToggleAll(false); });
  heads->addWidget(next_layer_);
  heads->addStretch(1);
  heads->addWidget(visible_all_);
  layout->addLayout(heads);

  auto* grid = new QGridLayout();
  for (int n = 0; n < 10; ++n) {
    const auto i = static_cast<std::size_t>(n);
    rows_[i] = new QRadioButton(QString::number(n), this);
    rows_[i]->setObjectName(IndexedName("selLayerOn", n));
    // SelectRow calls setChecked, which does not emit clicked, so this handler does not call
    // itself again.
    connect(rows_[i], &QRadioButton::clicked, this, [this, n]() {
      SelectRow(n);
      swatches_[static_cast<std::size_t>(n)]->setFocus();
    });
    swatches_[i] = new Swatch(this);
    swatches_[i]->setObjectName(IndexedName("pctColour", n));
    swatches_[i]->Clicked = [this, n]() { SelectRow(n); };
    swatches_[i]->DoubleClicked = [this, n]() { ChooseSwatchColour(n); };
    names_[i] = new QLineEdit(this);
    names_[i]->setObjectName(IndexedName("txtLayer", n));
    names_[i]->setMaxLength(static_cast<int>(LayerTable::kMaxNameLength));
    names_[i]->installEventFilter(this);
    // textEdited is emitted for typing and not for setText, so loading the names in showEvent does
    // not count as a change.
    connect(names_[i], &QLineEdit::textEdited, this, [this]() { names_changed_ = true; });
    used_[i] = new QLabel(this);
    used_[i]->setObjectName(IndexedName("pctData", n));
    used_[i]->setFixedSize(12, 12);
    used_[i]->setAutoFillBackground(true);
    visible_[i] = new QCheckBox(this);
    visible_[i]->setObjectName(IndexedName("chkVisable", n));
    // toggled is emitted for user clicks and for setChecked alike. ToggleAll and Cancel rely on
    // this: they only change the boxes, and the layer table follows through this handler.
    connect(visible_[i], &QCheckBox::toggled, this,
            [this, n](bool ticked) { window_.Session().Db.Layers.SetVisible(n, ticked); });
    connect(visible_[i], &QCheckBox::clicked, this, [this, n]() {
      if (isVisible()) swatches_[static_cast<std::size_t>(n)]->setFocus();
    });
    grid->addWidget(rows_[i], n, 0);
    grid->addWidget(swatches_[i], n, 1);
    grid->addWidget(names_[i], n, 2);
    grid->addWidget(used_[i], n, 3);
    grid->addWidget(visible_[i], n, 4);
  }
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout();
  colour_ = new QPushButton(Caption(window_, 324, "Colour"), this);
  colour_->setObjectName("SSCommand1");
  connect(colour_, &QPushButton::clicked, this, [this]() { ChooseCurrentColour(); });
  delete_picture_ = DeletePicture(this);
  accept_ = new QPushButton(this);
  accept_->setObjectName("Command3D1");
  connect(accept_, &QPushButton::clicked, this, [this]() { Accept(); });
  cancel_ = new QPushButton(Caption(window_, 287, "Cancel"), this);
  cancel_->setObjectName("Command3D2");
  connect(cancel_, &QPushButton::clicked, this, [this]() { Cancel(); });
  buttons->addWidget(colour_);
  buttons->addWidget(delete_picture_);
  buttons->addWidget(accept_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
}

// The returned writer holds a pointer to this window, so it must not be kept beyond the window's
// life. Here it is passed straight into the save calls.
SettingsWriter frmLayer::Writer() {
  return [this](std::string_view section, std::string_view key, std::string_view value) {
    registry_.Write(section, key, value);
  };
}

// The place is stored however the window was closed, unlike in the colour selector, which stores
// it only after an accepted change. The focus then returns to the drawing so that keys reach it
// again.
void frmLayer::Open() {
  MoveToStoredPlace(*this, registry_, "frmLayer");
  exec();
  StorePlace(*this, registry_, "frmLayer");
  if (window_.DrawWindow() != nullptr) window_.DrawWindow()->setFocus();
}

// Marks the row in the window only; the current layer of the drawing changes later, in Accept or
// ChooseCurrentColour. The radio buttons share one parent and exclude each other, so checking one
// clears the rest. Rows outside 0 to 9 are ignored.
void frmLayer::SelectRow(int row) {
  if (row < 0 || row > 9) return;
  selected_ = row;
  rows_[static_cast<std::size_t>(row)]->setChecked(true);
}

void frmLayer::ShowLayerColour(int layer) {
  if (layer < 0 || layer > 9) return;
  swatches_[static_cast<std::size_t>(layer)]->Show(window_.Session().Db.Layers.LayerColour(layer));
}

// Fills every control from the layer table each time the window is shown, so edits left over from
// a cancelled visit are dropped.
void frmLayer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const LayerTable& layers = window_.Session().Db.Layers;
  auto_layer_->setChecked(layers.AutoLayer != 0);
  SelectRow(layers.CurrentLayer);
  for (int n = 0; n < 10; ++n) {
    const auto i = static_cast<std::size_t>(n);
    visible_[i]->setChecked(layers.IsVisible(n));
    // This is the state Cancel goes back to and Accept compares with. It must be taken after the
    // box is set from the table.
    snapshot_[i] = visible_[i]->isChecked();
    QPalette palette = used_[i]->palette();
    // Yellow marks a layer that is in use; the others take the button colour and blend into the
    // window.
    palette.setColor(QPalette::Window, layers.IsUsed(n) ? QColor(Qt::yellow)
                                                        : QApplication::palette().button().color());
    used_[i]->setPalette(palette);
    names_[i]->setText(ToQString(layers.LayerName(n)));
    swatches_[i]->Show(layers.LayerColour(n));
  }
  names_changed_ = false;
  delete_mode_ = DeleteModeActive(window_);
  ShowDeleteLook(window_, delete_mode_, accept_, delete_picture_);
}

bool frmLayer::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows the press, so the button does not react to it as well.
  if (watched == visible_all_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    ToggleAll(true);
    return true;
  }
  // Moving into a name box by mouse or Tab selects its row, so the row marked is the one being
  // edited.
  if (event->type() == QEvent::FocusIn) {
    for (int n = 0; n < 10; ++n) {
      if (watched == names_[static_cast<std::size_t>(n)]) SelectRow(n);
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The right button sets all boxes to one common state, the left button inverts each box by itself.
// toggle_all_ starts as true and is flipped before use, so the first right click clears the boxes
// and the second ticks them.
void frmLayer::ToggleAll(bool right_button) {
  if (right_button) {
    toggle_all_ = !toggle_all_;
    for (QCheckBox* box : visible_) box->setChecked(toggle_all_);
    // The selected layer stays visible even when the right button hides all the others.
    visible_[static_cast<std::size_t>(selected_)]->setChecked(true);
  } else {
    for (QCheckBox* box : visible_) box->setChecked(!box->isChecked());
  }
}

// In delete mode the selected layer's elements are deleted and nothing else is stored. Otherwise
// names, current layer and visibility are taken over in that order, and the drawing is redrawn
// only if a visibility box differs from the snapshot.
void frmLayer::Accept() {
  LayerTable& layers = window_.Session().Db.Layers;
  hide();
  if (delete_mode_) {
    DeleteLayerOrColour(window_, deletes_, selected_, -1);
    accept();
    return;
  }
  // One edited name is enough to set and save all ten; without an edit none is written.
  if (names_changed_) {
    for (int n = 0; n < 10; ++n) {
      layers.SetLayerName(n, names_[static_cast<std::size_t>(n)]->text().toStdString());
    }
    layers.SaveAllNames(Writer());
  }
  layers.SelectLayer(selected_);
  window_.ShowCurrentLayer();
  layers.SaveLayerOn(Writer());
  // Lets the hidden window vanish from the screen before a redraw that may take a while.
  QApplication::processEvents();
  bool changed = false;
  for (int n = 0; n < 10; ++n) {
    const auto i = static_cast<std::size_t>(n);
    layers.SetVisible(n, visible_[i]->isChecked());
    // Compares with the state at opening, so a box ticked off and on again counts as unchanged.
    changed = changed || visible_[i]->isChecked() != snapshot_[i];
  }
  if (changed) {
    if (Redraw) {
      Redraw();
    } else {
      window_.RedrawDrawing();
    }
  }
  accept();
}

// Puts back visibility alone, and through the toggled handlers the layer table as well. Colours
// and the auto layer tick were stored when they were made and stay.
void frmLayer::Cancel() {
  hide();
  for (int n = 0; n < 10; ++n) {
    visible_[static_cast<std::size_t>(n)]->setChecked(snapshot_[static_cast<std::size_t>(n)]);
  }
  reject();
}

// Does nothing in delete mode, where a colour is picked through the colour button instead.
void frmLayer::ChooseSwatchColour(int row) {
  if (delete_mode_) return;
  SelectRow(row);
  LayerTable& layers = window_.Session().Db.Layers;
  // Only that layer's colour changes; the current colour stays unless the layer is current.
  const auto chosen = colours_.Choose(layers.LayerColour(row));
  if (!chosen) return;
  layers.SetLayerColour(row, static_cast<std::int16_t>(*chosen));
  layers.SaveLayerColour(row, Writer());
  // The current layer's colour is also the drawing colour, so it must be selected too or new
  // elements would keep the old one.
  if (row == layers.CurrentLayer) {
    layers.SelectColour(*chosen);
    window_.ShowCurrentLayer();
  }
  ShowLayerColour(row);
}

// Makes the selected row the current layer before the selector opens, and this stays so even if
// the selector is cancelled. In delete mode the chosen colour's elements are deleted and the layer
// window stays open.
void frmLayer::ChooseCurrentColour() {
  LayerTable& layers = window_.Session().Db.Layers;
  layers.SelectLayer(selected_);
  window_.ShowCurrentLayer();
  const auto chosen = colours_.Choose(layers.CurrentColour);
  if (!chosen) return;
  if (delete_mode_) {
    DeleteLayerOrColour(window_, deletes_, -1, *chosen);
    return;
  }
  layers.SelectColour(*chosen);
  window_.ShowCurrentLayer();
  layers.SaveLayerColour(layers.CurrentLayer, Writer());
  layers.SavePen(Writer());
  ShowLayerColour(layers.CurrentLayer);
}

// ---- Text style ----

frmFonts::frmFonts(frmMain& window, settings::RegistrySettings& registry)
    : QDialog(&window), window_(window), registry_(registry) {
  setObjectName("frmFonts");
  setWindowTitle(Caption(window_, 884, "Set Font Style"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("ScreenFont");
  list_->setSortingEnabled(true);
  connect(list_, &QListWidget::currentTextChanged, this,
          [this](const QString& family) { ShowSample(family); });
  layout->addWidget(list_);
  sample_ = new QLabel(Caption(window_, 881, "Selected Style ARL012346789"), this);
  sample_->setObjectName("pnlScreen");
  sample_->setFrameShape(QFrame::Panel);
  layout->addWidget(sample_);
  font_label_ = new QLabel(this);
  font_label_->setObjectName("lblFont");
  layout->addWidget(font_label_);
  auto* grid = new QGridLayout();
  height_ = new QLineEdit(this);
  height_->setObjectName("Text1");
  places_ = new QLineEdit(this);
  places_->setObjectName("Text2");
  grid->addWidget(new QLabel(Caption(window_, 504, "Height") + " ", this), 0, 0);
  grid->addWidget(height_, 0, 1);
  grid->addWidget(new QLabel(Caption(window_, 365, "Decimal Places") + " ", this), 1, 0);
  grid->addWidget(places_, 1, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout();
  ok_ = new QPushButton("Ok", this);
  ok_->setObjectName("Command3D1");
  auto* cancel = new QPushButton(Caption(window_, 287, "Cancel"), this);
  cancel->setObjectName("Command3D2");
  connect(ok_, &QPushButton::clicked, this, [this]() { Ok(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

// An empty name arrives when the current item is cleared; the early return keeps the last sample
// instead of showing a default font.
void frmFonts::ShowSample(const QString& family) {
  if (family.isEmpty()) return;
  sample_->setFont(QFont(family));
  font_label_->setText(family);
}

// Loads the stored style into the controls before the window is shown, so values left from a
// cancelled visit do not return.
void frmFonts::Open() {
  const TextStyle& style = window_.Session().Db.Style;
  height_->setText(ToQString(FormatValue(style.TextHeight, false, 0)));
  places_->setText(QString::number(style.DecimalPlaces));
  // The families are read on the first opening and kept, since the list is filled only while it is
  // empty.
  if (list_->count() == 0) list_->addItems(QFontDatabase::families());
  list_->clearSelection();
  list_->setCurrentItem(nullptr);
  const QString current = ToQString(style.FontName);
  const auto found = list_->findItems(current, Qt::MatchExactly);
  if (!found.isEmpty()) list_->setCurrentItem(found.front());
  // Set directly as well, because a stored font that is not in the list selects no item and so
  // triggers no sample.
  font_label_->setText(current);
  sample_->setFont(QFont(current));
  MoveToStoredPlace(*this, registry_, "frmFonts");
  exec();
  StorePlace(*this, registry_, "frmFonts");
}

void frmFonts::Ok() {
  TessmarkSession& session = window_.Session();
  TextStyle& style = session.Db.Style;
  QListWidgetItem* item = list_->currentItem();
  // An item can be current without being selected. That counts as no choice, and FontAfterOk then
  // gets an empty string together with the old name.
  const std::string selected =
      item != nullptr && item->isSelected() ? item->text().toStdString() : std::string();
  style.FontName = FontAfterOk(selected, style.FontName);
  session.Settings.FontName = style.FontName;
  style.TextHeight = SettingConversions::Expression(height_->text().toStdString(), 0);
  // The sign is dropped, so an entry of -3 gives 3 decimal places.
  style.DecimalPlaces = static_cast<std::int16_t>(std::abs(
      platform::RoundHalfEven(SettingConversions::Expression(places_->text().toStdString(), 0))));
  // Only annotations are tested here, so a drawing without them is not redrawn.
  if (session.Db.Counters.Annotations > 0) window_.RedrawDrawing();
  // The font name goes to the ini file, if the session has one, while height and places go to the
  // registry.
  if (session.Ini) session.Ini->Write("Options", "FontName", style.FontName);
  style.SaveHeightAndPlaces([this](std::string_view s, std::string_view k, std::string_view v) {
    registry_.Write(s, k, v);
  });
  accept();
}

}  // namespace marvane::tessmark::ui
