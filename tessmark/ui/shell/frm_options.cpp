/*
 * Carries a SettingsForm through a set of controls and back. The constructor loads form_ from the
 * ini reader and the session's settings, builds the pages, and registers tick boxes by number in
 * options_ and text boxes by name in boxes_. Collect copies form_ and overwrites the fields that
 * have a control; Ok hands that copy to ApplySettingsForm and then brings the main window into
 * line with the result. The numbers and names tie building to collecting, so a control changed on
 * one side needs the same change on the other.
 */
#include "tessmark/ui/shell/frm_options.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

#include "common/settings/settings_paths.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

using platform::ToQString;

namespace {

struct PageInfo {
  const char* tab;
  const char* key;
  const char* tip;
};
// The order is that of the pages array in the constructor, which looks up tab and tip by page
// position. From the third entry on, entry i belongs to program_present[i - 2].
constexpr PageInfo kPages[] = {{"General", "Group1", "Settings that apply overall"},
                               {"Folder", "Group2", "Directory path structures"},
                               {"Milling", "Group3", "Settings that apply to Milling only"},
                               {"Turning", "Group4", "Settings that apply to Turning only"},
                               {"Wire", "Group5", "Settings that apply to Wire only"},
                               {"Burn", "Group6", "Settings that apply to Burn only"}};

}  // namespace

frmOptions::frmOptions(frmMain& window, SettingsContext context, SettingsWindowHooks links,
                       bool new_user)
    : QDialog(&window),
      window_(window),
      context_(std::move(context)),
      links_(std::move(links)),
      new_user_(new_user) {
  setObjectName("frmOptions");
  // Closing only hides the dialog, so its controls can still be read afterwards; the parent window
  // deletes it in the end.
  setAttribute(Qt::WA_DeleteOnClose, false);
  TessmarkSession& session = window_.Session();
  const TextTable& texts = session.Texts;
  const bool language = texts.LanguageFileRead();
  // With a language file read, the caption is the numbered table entry; otherwise it is the
  // fallback. text(287, "Cancel") thus shows entry 287 or the word Cancel.
  const auto text = [&](int number, const char* fallback) {
    return language ? ToQString(texts.Text(number)) : QString(fallback);
  };
  setWindowTitle(text(898, "Settings"));
  const IniTextReader read = [&session](std::string_view s, std::string_view k) {
    return session.ReadIni(s, k);
  };
  // The form is kept as a member because Collect starts from it: a field without a control goes
  // back to ApplySettingsForm as it was loaded.
  form_ = LoadSettingsForm(read, session.Settings, context_);
  const SettingsForm& f = form_;

  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("tbsOptions");
  layout->addWidget(tabs_);
  std::array<QWidget*, 6> pages{};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i] = new QWidget(tabs_);
    pages[i]->setObjectName(QString("picOptions(%1)").arg(i));
    // The layout installs itself on the page, where AddOption and AddBox fetch it through
    // page->layout(). It must exist before the first control is added.
    new QVBoxLayout(pages[i]);
  }

  // General.
  QWidget* general = pages[0];
  QCheckBox* style = AddOption(general, 11, "Marvane 2000 Style", f.old_style);
  // A hidden box still holds its loaded tick, so Collect returns the style unchanged when the user
  // can't see the choice.
  style->setVisible(f.style_box_visible);
  AddOption(general, 0, text(271, "Button bar on left of screen"), f.bar_left);
  AddOption(general, 1, text(413, "DXF Intelligent Import"), f.dxf_polyline);
  AddOption(general, 10, "Output DXF Header", f.output_dxf_header);
  AddOption(general, 9, text(213, "Allow Toggle of Line Style"), f.line_style);
  AddOption(general, 12, "Picture Dialog", f.picture_dialog);
  AddOption(general, 14, "On Screen Keyboard ", f.keyboard);
  keyboard_note_ = new QLabel(ToQString(f.keyboard_note), general);
  keyboard_note_->setObjectName("lblKeyboard");
  keyboard_note_->setWordWrap(true);
  general->layout()->addWidget(keyboard_note_);
  auto* mouse = new QGroupBox(text(618, "Mouse Cursor"), general);
  mouse->setObjectName("Frame1");
  auto* mouse_layout = new QVBoxLayout(mouse);
  default_pointer_ = new QRadioButton(text(366, "Default"), mouse);
  default_pointer_->setObjectName("optMouse(0)");
  cross_hair_ = new QRadioButton(text(353, "Cross Hair"), mouse);
  cross_hair_->setObjectName("optMouse(1)");
  (f.cross_hair ? cross_hair_ : default_pointer_)->setChecked(true);
  mouse_layout->addWidget(default_pointer_);
  mouse_layout->addWidget(cross_hair_);
  general->layout()->addWidget(mouse);
  // The group box takes the place of a page here: it has its own layout, so the tick box lands
  // under the two radio buttons. Those exclude each other because they share this parent, and a
  // tick box takes no part in that.
  AddOption(mouse, 5, text(1007, "Use Graphic Pointer"), f.graphic_pointer);

  // Folder rows.
  QWidget* folder = pages[1];
  const char* frame_names[] = {"fraMilling", "fraTurning"};
  const QString frame_titles[] = {text(485, "Geometry"), text(984, "Toolpath")};
  for (int frame = 0; frame < 2; ++frame) {
    auto* box = new QGroupBox(frame_titles[frame], folder);
    box->setObjectName(frame_names[frame]);
    auto* rows = new QFormLayout(box);
    // The two sets together name each row from 0 to 7 once. That fills every slot of folders_,
    // which Collect reads without a null check.
    const int row_numbers[2][4] = {{0, 1, 5, 6}, {2, 3, 4, 7}};
    for (int row : row_numbers[frame]) {
      const FolderRow& info = kFolderRows[static_cast<std::size_t>(row)];
      const std::string caption = texts.Text(info.caption_text);
      auto* panel = new QWidget(box);
      panel->setObjectName(QString("pnlPath(%1)").arg(row));
      auto* line = new QHBoxLayout(panel);
      line->setContentsMargins(0, 0, 0, 0);
      auto* edit = new QLineEdit(ToQString(f.folders[static_cast<std::size_t>(row)]), panel);
      edit->setObjectName(QString("txtPath(%1)").arg(row));
      auto* select = new QToolButton(panel);
      select->setObjectName(QString("cmdSelect(%1)").arg(row));
      select->setText("...");
      line->addWidget(edit);
      line->addWidget(select);
      folders_[static_cast<std::size_t>(row)] = edit;
      const QString picker_caption = frame_titles[frame] + ToQString(caption);
      // The edit pointer and the caption are captured by value because the loop's locals are gone
      // by the time of a click. An empty answer from ChooseFolder leaves the path as it was.
      connect(select, &QToolButton::clicked, this, [this, edit, picker_caption]() {
        if (!links_.ChooseFolder) return;
        const std::string chosen = links_.ChooseFolder(edit->text().toStdString(), picker_caption);
        if (!chosen.empty()) edit->setText(ToQString(chosen));
      });
      rows->addRow(ToQString(caption.empty() ? std::string(" ") : caption), panel);
      // Only the panel is hidden. The edit keeps the loaded path, so the folder of an absent
      // program is still collected and handed on by Ok.
      if (!f.program_present[static_cast<std::size_t>(info.program)]) panel->hide();
    }
    folder->layout()->addWidget(box);
  }

  // Milling.
  QWidget* milling = pages[2];
  AddOption(milling, 13, text(1176, "Expand Pecking"), f.expand_pecking);
  AddOption(milling, 6, text(394, "Display Tools in backplot"), f.mill_allow_tools);
  AddBox(milling, "txtMillDelay", text(28, " Draw delay"), f.mill_delay);
  AddBox(milling, "txtTagHeight", text(1180, "Tag Height"), f.tag_height);
  // Turning.
  QWidget* turning = pages[3];
  AddOption(turning, 3, text(481, "Geometry as Diameter"), f.diameter_input);
  AddOption(turning, 4, text(482, "Geometry as Rear Toolpost"), f.rear_toolpost);
  AddOption(turning, 2, text(394, "Display Tools in backplot"), f.turn_allow_tools);
  AddBox(turning, "txtTurnDelay", text(28, " Draw delay"), f.turn_delay);
  AddBox(turning, "txtPitchMultiplier", text(68, " Pitch multiplier"), f.pitch_multiplier);
  // Wire and burn.
  AddOption(pages[4], 7, text(214, "Allow XY and UV Layer selection"), f.wire_layers);
  AddBox(pages[4], "txtWireDelay", text(28, " Draw delay"), f.wire_delay);
  AddOption(pages[5], 8, text(212, "Allow Inside and Outside Layer selection"), f.burn_layers);
  AddBox(pages[5], "txtBurnDelay", text(28, " Draw delay"), f.burn_delay);

  for (std::size_t i = 0; i < pages.size(); ++i) {
    static_cast<QVBoxLayout*>(pages[i]->layout())->addStretch(1);
    // General is shown in any case and Folder by its own flag. The other four follow their
    // program: page 4, Wire, looks at program_present[2].
    const bool shown = i == 0 || (i == 1 ? f.folder_page : f.program_present[i - 2]);
    // The pages of absent programs are left out, their values still written from the boxes. A page
    // that stayed a child of the tab widget would lie over the shown one and take its clicks.
    if (!shown) {
      pages[i]->setParent(this);
      pages[i]->hide();
      continue;
    }
    // addTab returns the real tab position, which differs from i once a page has been left out.
    // Without the Folder page, Milling is page 2 but tab 1, and its tip must go to tab 1.
    const int tab = tabs_->addTab(pages[i], kPages[i].tab);
    tabs_->setTabToolTip(tab, kPages[i].tip);
  }
  tabs_->setCurrentIndex(0);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  ok_ = new QPushButton("Ok", this);
  ok_->setObjectName("Command3D1");
  ok_->setToolTip(text(660, "Ok"));
  cancel_ = new QPushButton(text(287, "Cancel"), this);
  cancel_->setObjectName("Command3D2");
  cancel_->setToolTip(text(287, "Cancel"));
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this]() { Ok(); });
  // Cancel goes through reject, the same path as Escape, so the rule for new users holds for both.
  connect(cancel_, &QPushButton::clicked, this, [this]() { reject(); });
}

// Creates a tick box in the page's layout and registers it under its number. Numbers must be
// unique across all pages, as a second box with the same number would replace the first in
// options_ and Collect would no longer see the first. The page must already have a layout.
QCheckBox* frmOptions::AddOption(QWidget* page, int index, const QString& caption, bool ticked) {
  auto* box = new QCheckBox(caption, page);
  box->setObjectName(QString("chkOptions(%1)").arg(index));
  box->setChecked(ticked);
  page->layout()->addWidget(box);
  options_[index] = box;
  return box;
}

// Puts a label and an edit side by side in a row of their own and registers the edit under its
// name, by which Collect finds it. As with tick boxes, the name must be unique and the page must
// have a layout.
QLineEdit* frmOptions::AddBox(QWidget* page, const std::string& name, const QString& caption,
                              const std::string& text) {
  auto* row = new QWidget(page);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(new QLabel(caption, row));
  auto* edit = new QLineEdit(ToQString(text), row);
  edit->setObjectName(ToQString(name));
  line->addWidget(edit);
  page->layout()->addWidget(row);
  boxes_[name] = edit;
  return edit;
}

// An unknown number gives null. Collect relies on the constructor having registered all numbers
// from 0 to 14, whether or not their page is shown.
QCheckBox* frmOptions::Option(int index) const {
  const auto it = options_.find(index);
  return it == options_.end() ? nullptr : it->second;
}

QLineEdit* frmOptions::Box(const std::string& name) const {
  const auto it = boxes_.find(name);
  return it == boxes_.end() ? nullptr : it->second;
}

// Lists the tabs really present, so pages left out by the constructor don't appear.
std::vector<std::string> frmOptions::TabNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < tabs_->count(); ++i) names.push_back(tabs_->tabText(i).toStdString());
  return names;
}

void frmOptions::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
    // The step wraps round: with three tabs, tab 2 leads to (2 + 1) % 3 = 0. The General tab is
    // added unconditionally, so the count is not zero.
    tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
    return;
  }
  QDialog::keyPressEvent(event);
}

// Reads the controls of all pages, hidden ones too, into a copy of the loaded form. Delays,
// heights and the multiplier are passed on as typed; nothing is checked or converted here.
SettingsForm frmOptions::Collect() const {
  SettingsForm f = form_;
  const auto ticked = [this](int index) { return Option(index)->isChecked(); };
  const auto text = [this](const char* name) { return Box(name)->text().toStdString(); };
  f.old_style = ticked(11);
  f.bar_left = ticked(0);
  f.dxf_polyline = ticked(1);
  f.output_dxf_header = ticked(10);
  f.line_style = ticked(9);
  f.picture_dialog = ticked(12);
  f.keyboard = ticked(14);
  f.cross_hair = cross_hair_->isChecked();
  f.graphic_pointer = ticked(5);
  for (std::size_t row = 0; row < folders_.size(); ++row) {
    f.folders[row] = folders_[row]->text().toStdString();
  }
  f.expand_pecking = ticked(13);
  f.mill_allow_tools = ticked(6);
  f.mill_delay = text("txtMillDelay");
  f.tag_height = text("txtTagHeight");
  f.diameter_input = ticked(3);
  f.rear_toolpost = ticked(4);
  f.turn_allow_tools = ticked(2);
  f.turn_delay = text("txtTurnDelay");
  f.pitch_multiplier = text("txtPitchMultiplier");
  f.wire_layers = ticked(7);
  f.wire_delay = text("txtWireDelay");
  f.burn_layers = ticked(8);
  f.burn_delay = text("txtBurnDelay");
  return f;
}

// Collects the form, has ApplySettingsForm store it in the ini file and the running settings, and
// then updates what depends on them: buttons, menus, pointers, timer and file list. Each hook is
// tested before use, because calling an empty std::function throws.
void frmOptions::Ok() {
  TessmarkSession& session = window_.Session();
  const SettingsForm form = Collect();
  const IniTextReader read = [&session](std::string_view s, std::string_view k) {
    return session.ReadIni(s, k);
  };
  const IniTextWriter write = [&session](std::string_view s, std::string_view k,
                                         std::string_view v) {
    // Without an ini file the write is dropped, while the settings are still applied to the
    // session.
    if (session.Ini) session.Ini->Write(s, k, v);
  };
  double tag_height = 1;
  // The style has to be noted before ApplySettingsForm changes session.Settings; afterwards there
  // would be nothing to compare with.
  const bool old_style = session.Settings.Style;
  SettingsTargets targets{session.Settings,
                          session.View.YSign,
                          tag_height,
                          links_.AskCreateFolders,
                          [](const std::string& folder) {
                            std::error_code ignored;
                            // The error_code overload keeps a folder that can't be made from
                            // throwing through the dialog.
                            std::filesystem::create_directories(folder, ignored);
                          },
                          [this]() {
                            window_.ButtonBarMouseButton = 2;
                            window_.ButtonBarDoubleClick();
                          }};
  const SettingsApplied applied = ApplySettingsForm(form, read, write, targets, context_);
  if (links_.SetTagHeight) links_.SetTagHeight(tag_height);
  // The main window is rearranged only when the style really changed. Style on shows cmdToolpath
  // and mnuFSave and hides tbButton(10); style off does the reverse.
  if (session.Settings.Style != old_style) {
    const bool style = session.Settings.Style;
    window_.Button("tbButton(10)")->setVisible(!style);
    window_.Button("cmdToolpath")->setVisible(style);
    window_.MenuAction("mnuFSave")->setVisible(style);
    // The setup style has no machining mode to leave: its strip and tool panel go.
    if (style) window_.ResetToolBarPanels();
    window_.ArrangeMainWindow();
  }
  if (links_.SetDrawingPointer) links_.SetDrawingPointer(applied.drawing_pointer);
  if (links_.SetControlPointers) links_.SetControlPointers(applied.pointer_finger ? 99 : 0);
  window_.MenuAction("mnuWLineStyle")->setVisible(session.Settings.LineStyle);
  if (links_.SetTimer) links_.SetTimer(session.Settings.AnimationInterval);
  // The drawing folder is reset only when a folder was changed, so an Ok for other options leaves
  // the folder in use alone. This comes before the refill, so that the list can be built from the
  // new folder.
  if (applied.folders_changed) {
    session.DrawingFolder = settings::WithTrailingSeparator(session.Settings.GeometryFolder);
  }
  if (applied.refill_files && links_.RefillFileList) {
    setCursor(Qt::WaitCursor);
    links_.RefillFileList();
    unsetCursor();
  }
  // Cleared before accept, so that a later reject of this dialog is a plain cancel and doesn't
  // write the profile again.
  new_user_ = false;
  accept();
}

// For a new user the dialog ends through accept inside Ok, so its result is Accepted even though
// Cancel was pressed.
void frmOptions::reject() {
  // A new profile is written either way.
  if (new_user_) {
    Ok();
    return;
  }
  QDialog::reject();
}

}  // namespace marvane::tessmark::ui
