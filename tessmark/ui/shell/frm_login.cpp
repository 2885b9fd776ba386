/*
 * A modal login dialog that picks, adds or deletes a user and loads that user's profile into the
 * session. Open fills the list from the ini and blocks until the dialog ends. Login and
 * DeleteSelected work on users_, rebuild the list from it and finish by way of LoadProfile. While
 * suppressed_ is set, the click and typing handlers ignore changes the code makes itself.
 * LoadProfile uses session.Ini untested, so its callers check it first.
 */
#include "tessmark/ui/shell/frm_login.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/settings/settings_paths.h"
#include "platform/qt/qt_strings.h"
#include "tessmark/ui/frame/frm_main.h"

namespace marvane::tessmark::ui {

using platform::ToQString;

frmLogin::frmLogin(frmMain& window, LoginHooks links)
    : QDialog(&window), window_(window), links_(std::move(links)) {
  setObjectName("frmLogin");
  setWindowTitle("Login");
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("lstUsers");
  layout->addWidget(list_);
  auto* label = new QLabel("&User Name:", this);
  name_ = new QLineEdit(this);
  name_->setObjectName("txtUser");
  label->setBuddy(name_);
  layout->addWidget(label);
  layout->addWidget(name_);
  auto* buttons = new QHBoxLayout();
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("cmdOK");
  delete_ = new QPushButton("Delete", this);
  delete_->setObjectName("cmdDelete");
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("cmdCancel");
  for (QPushButton* button : {ok_, delete_, cancel_}) {
    // Push buttons in a dialog are auto-default otherwise, and Enter in the name box would press
    // one of them.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  ok_->setEnabled(false);
  delete_->setEnabled(false);

  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (suppressed_) return;
    name_->setText(item->text());
    ok_->setEnabled(true);
    delete_->setEnabled(true);
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    name_->setText(item->text());
    Login();
  });
  // Typing enables OK only, since Delete works on a list row. textEdited does not fire for
  // setText, so names filled in by code do not come through here.
  connect(name_, &QLineEdit::textEdited, this, [this]() {
    if (!suppressed_) ok_->setEnabled(true);
  });
  connect(ok_, &QPushButton::clicked, this, [this]() { Login(); });
  connect(delete_, &QPushButton::clicked, this, [this]() { DeleteSelected(); });
  connect(cancel_, &QPushButton::clicked, this, [this]() {
    ok_->setEnabled(false);
    delete_->setEnabled(false);
    reject();
  });
}

void frmLogin::FillList() {
  suppressed_ = true;
  list_->clear();
  for (const std::string& user : users_) list_->addItem(ToQString(user));
  suppressed_ = false;
}

void frmLogin::Open() {
  TessmarkSession& session = window_.Session();
  // The ini is read at the first opening that has one; later openings show users_ as logins and
  // deletions left it.
  if (!loaded_ && session.Ini) {
    users_ = ReadUserList(*session.Ini);
    FillList();
    loaded_ = true;
  }
  const std::string& user = session.Settings.CurrentUser;
  setWindowTitle(user.empty() ? QString("Login") : "User - " + ToQString(user));
  suppressed_ = true;
  if (list_->count() > 0) list_->setCurrentRow(0);
  suppressed_ = false;
  exec();
}

void frmLogin::Login() {
  TessmarkSession& session = window_.Session();
  // Hiding also ends the modal loop of exec(), so the return without an ini below leaves no dialog
  // waiting.
  hide();
  ok_->setEnabled(false);
  delete_->setEnabled(false);
  if (!session.Ini) return;
  const auto outcome = LogIn(*session.Ini, users_, name_->text().toStdString());
  name_->clear();
  // A blank name is no user: nothing changes.
  if (!outcome) {
    reject();
    return;
  }
  session.Settings.CurrentUser = outcome->user;
  // Rebuilt after LogIn, so the list shows users_ as that call left it.
  FillList();
  window_.MenuAction("mnuUserCurrent")->setText(ToQString(outcome->user));
  // The hook for a new user runs before LoadProfile, so settings it has put in the ini by then are
  // read with the profile.
  if (outcome->new_user && links_.OpenSettings) links_.OpenSettings(true);
  LoadProfile(outcome->user);
  accept();
}

void frmLogin::DeleteSelected() {
  TessmarkSession& session = window_.Session();
  ok_->setEnabled(false);
  delete_->setEnabled(false);
  const int row = list_->currentRow();
  if (row < 0 || !session.Ini) return;
  // The row serves as an index into users_, so the list must keep the order in which FillList
  // added the names; sorting it would delete the wrong user.
  const auto next = DeleteUser(*session.Ini, users_, static_cast<std::size_t>(row));
  if (!next) return;
  FillList();
  if (next->empty()) {
    // Nobody is left: the shared sections serve until someone logs in.
    session.Settings.CurrentUser.clear();
    window_.MenuAction("mnuUserCurrent")->setText("&Login");
    LoadProfile(std::string());
    hide();
    accept();
    return;
  }
  suppressed_ = true;
  list_->setCurrentRow(list_->count() - 1);
  // Login takes the user from the name box, so the name DeleteUser returned goes there first and
  // is then logged in like a typed one.
  name_->setText(ToQString(*next));
  suppressed_ = false;
  Login();
}

// Copies a profile into the running settings and tells the window through the hooks that are set.
// Optional values the profile lacks leave the present setting alone.
void frmLogin::LoadProfile(const std::string& user) {
  TessmarkSession& session = window_.Session();
  StartupSettings& s = session.Settings;
  setCursor(Qt::WaitCursor);
  ProfileContext context;
  context.data_folder = session.Paths.data_folder;
  context.speed_figure = links_.SpeedFigure;
  context.geometry_default = session.Texts.Text(603);
  context.toolpath_default = session.Texts.Text(604);
  // Taken before s.DrawDelay is overwritten below, so the reader sees the delay in force until
  // now.
  context.running_draw_delay = s.DrawDelay;
  context.nt_family = session.NtFamily;
  const UserProfile p = ReadUserProfile(*session.Ini, user, context);
  s.GeometryFolder = p.geometry_folder;
  s.ToolpathFolder = p.toolpath_folder;
  s.ToolpathFolderSeparated = settings::WithTrailingSeparator(p.toolpath_folder);
  session.DrawingFolder = settings::WithTrailingSeparator(p.geometry_folder);
  // Runs after the folders are set, so a refill that reads them finds the new user's.
  if (links_.RefillFileList) links_.RefillFileList();
  if (p.allow_tools) s.AllowTools = *p.allow_tools;
  s.DrawDelay = p.draw_delay;
  // A delay of 250 sets the timer to 250, while 1000 or more sets it to 10; s.DrawDelay keeps the
  // full value.
  if (links_.SetTimer) links_.SetTimer(s.DrawDelay < 1000 ? s.DrawDelay : 10);
  s.PointerFinger = p.pointer_finger;
  if (links_.SetControlPointers) links_.SetControlPointers(p.pointer_finger ? 99 : 0);
  if (p.mouse_cursor) {
    s.MouseCursor = *p.mouse_cursor;
    if (links_.SetDrawingPointer) links_.SetDrawingPointer(s.MouseCursor);
  }
  if (p.line_style) s.LineStyle = *p.line_style;
  // Set even when the profile has no line style, so the menu entry follows whichever value is in
  // force.
  window_.MenuAction("mnuWLineStyle")->setVisible(s.LineStyle);
  if (p.dxf_polyline) s.DxfPolyline = *p.dxf_polyline;
  // Skipped only when the profile has a value and it equals the current BarLeft.
  if (!p.bar_left || *p.bar_left != s.BarLeft) {
    window_.ButtonBarMouseButton = 2;
    window_.ButtonBarDoubleClick();
  }
  unsetCursor();
}

}  // namespace marvane::tessmark::ui
