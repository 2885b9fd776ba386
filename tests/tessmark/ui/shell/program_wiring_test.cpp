// The assembled program as a user gets it: every hook of every part the window owns is set, and
// every menu entry, button and drawing-window key answers, except the short lists of what other
// work still builds.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <set>

// The chain context's header goes before Qt's.
#include "tessmark/geometry/chain_context.h"
#include "tessmark/shell/drawing_keys.h"
#include "tessmark/shell/main_menus.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/shell/edit_and_close_wiring.h"
#include "tests/tessmark/ui/support/program_fixture.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

// Hooks whose work other open issues build; an entry goes when its hook is set.
const std::set<std::string> kHooksBeingBuilt = {};

std::vector<std::string> UnsetHooksOf(RunningProgram& run) {
  frmMain& window = run.Window();
  TessmarkSession& session = window.Session();
  std::vector<std::string> unset;
  const auto add = [&unset](const std::vector<std::string>& names) {
    unset.insert(unset.end(), names.begin(), names.end());
  };
  add(session.Db.Hooks.UnsetHooks());
  add(window.Shell().Hooks.UnsetHooks());
  add(session.Zoom.Links.UnsetHooks());
  add(run.program.EditAndClose()->Deletes().Links.UnsetHooks());
  add(run.program.EditAndClose()->Steps().UnsetHooks());
  add(run.program.DrawingFiles().Chains().Hooks.UnsetHooks());
  add(run.program.CommandEngine()->Engine().Window.UnsetHooks());
  add(run.program.CommandEngine()->Engine().Steps.UnsetHooks());
  add(run.program.Startup().Seams().UnsetHooks());
  return unset;
}

// The control names of entries_being_built.txt, without comments and blank lines.
std::vector<std::string> EntriesBeingBuilt() {
  std::ifstream in(std::string(SHELL_UI_TEST_FOLDER) + "/entries_being_built.txt");
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    names.push_back(line);
  }
  return names;
}

// Every control a user reaches: menu and pop-up entries (not submenu headings), the buttons and
// check boxes, and the drawing window's keys.
std::vector<std::string> AllControls(frmMain& window) {
  std::vector<std::string> names;
  for (const MenuDefinition& menu : MainMenuDefinitions()) {
    for (const MenuEntry& entry : menu.entries) {
      if (entry.name.empty() || entry.fixed_caption == "-" || entry.children > 0) continue;
      names.emplace_back(entry.name);
    }
  }
  for (const std::string& name : window.ButtonNames()) names.push_back(name);
  for (const DrawingKeyCommand& key : AllDrawingKeyCommands()) names.emplace_back(key.control);
  return names;
}

// The prompt line's text; the line shows it after a blank.
std::string Prompt(frmMain& window) {
  return window.MessageBox()->text().trimmed().toStdString();
}

TEST(ProgramWiringTest, EveryHookOfTheRunningProgramIsSetButThoseBeingBuilt) {
  DataFolder folder("hooks");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  const std::vector<std::string> unset = UnsetHooksOf(run);
  for (const std::string& name : unset) {
    EXPECT_TRUE(kHooksBeingBuilt.contains(name)) << name << " is never set in the program";
  }
  // A hook that is set now leaves the list, so the list never hides a later regression.
  for (const std::string& name : kHooksBeingBuilt) {
    EXPECT_NE(std::find(unset.begin(), unset.end(), name), unset.end())
        << name << " is set now: take it off the list";
  }
}

TEST(ProgramWiringTest, TheAssembledProgramRegistersEveryNameOnce) {
  DataFolder folder("names-once");
  // A second registration of a name throws: building the program is the check.
  std::unique_ptr<RunningProgram> run;
  ASSERT_NO_THROW(run = std::make_unique<RunningProgram>(folder));
  ASSERT_TRUE(run->opened);
  // Nor does any part take over a name another part registered.
  EXPECT_EQ(run->Window().Dispatch().TakenOver(), std::vector<std::string>{});
}

TEST(ProgramWiringTest, EveryEntryButtonAndKeyHasACommandButThoseBeingBuilt) {
  DataFolder folder("entries");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  frmMain& window = run.Window();
  const std::vector<std::string> listed = EntriesBeingBuilt();
  const std::set<std::string> being_built(listed.begin(), listed.end());
  EXPECT_EQ(being_built.size(), listed.size()) << "a control is listed twice";
  const std::vector<std::string> controls = AllControls(window);
  for (const std::string& name : controls) {
    const bool handled = window.Dispatch().Handles(name);
    if (being_built.contains(name)) {
      EXPECT_FALSE(handled) << name << " has a command now: take it off entries_being_built.txt";
    } else {
      EXPECT_TRUE(handled) << name << " does nothing: give it a command or list it";
    }
  }
  for (const std::string& name : being_built) {
    EXPECT_NE(std::find(controls.begin(), controls.end(), name), controls.end())
        << name << " is listed but the window has no such control";
  }
}

TEST(ProgramWiringTest, AnEntryBeingBuiltSaysSoInThePromptLine) {
  DataFolder folder("not-built");
  RunningProgram run(folder);
  frmMain& window = run.Window();
  // The first entry still listed, clicked as the user clicks it; shown and enabled, as the
  // development mode shows the one entry left.
  ASSERT_FALSE(EntriesBeingBuilt().empty());
  QAction* entry = window.MenuAction(EntriesBeingBuilt().front());
  ASSERT_NE(entry, nullptr);
  entry->setVisible(true);
  entry->setEnabled(true);
  entry->trigger();
  EXPECT_EQ(Prompt(window), NotAvailableText(entry->text().toStdString()));
  // A check box without a command keeps its state.
  for (const std::string& name : EntriesBeingBuilt()) {
    QAbstractButton* box = window.Button(name);
    if (box == nullptr || !box->isCheckable() || !box->isVisible()) continue;
    const bool was = box->isChecked();
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->isChecked(), was) << name;
  }
}

}  // namespace
}  // namespace marvane::tessmark::ui
