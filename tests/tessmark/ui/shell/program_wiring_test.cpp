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
#include <map>
#include <set>

// The chain context's header goes before Qt's.
#include "tessmark/geometry/analysis_clicks.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/editing_clicks.h"
#include "tessmark/machining/pocket_conversion.h"
#include "tessmark/shell/drawing_keys.h"
#include "tessmark/shell/main_menus.h"
#include "tessmark/toolpath/backplot_draw.h"
#include "tessmark/toolpath/hand_path.h"
#include "tessmark/toolpath/pocket_writers.h"
#include "tessmark/ui/files/drawing_file_wiring.h"
#include "tessmark/ui/frame/frm_main.h"
#include "tessmark/ui/geometry/chain_wiring.h"
#include "tessmark/ui/geometry/command_engine_wiring.h"
#include "tessmark/ui/geometry/construction_wiring.h"
#include "tessmark/ui/geometry/editing_wiring.h"
#include "tessmark/ui/machining/analysis_wiring.h"
#include "tessmark/ui/machining/machining_wiring.h"
#include "tessmark/ui/machining/pocket_wiring.h"
#include "tessmark/ui/shell/edit_and_close_wiring.h"
#include "tessmark/ui/toolpath/hand_rough_wiring.h"
#include "tests/tessmark/ui/support/program_fixture.h"

namespace marvane::tessmark::ui {
namespace {

using namespace testing;

// Hooks whose work is being built; an entry goes when its hook is set.
const std::set<std::string> kHooksBeingBuilt = {};

// Hooks the running program leaves unset, and why.
const std::map<std::string, std::string> kHooksLeftUnset = {
    {"MachiningHooks.RunPrePass", "the engine's own pre-pass stands in for it"},
    // Checked below: opening the pages sets them.
    {"MachiningHooks.AskValue", "only the DozoVire pages ask it, and set it while they exist"},
    {"MachiningHooks.ShowDozoVireDialog", "set by the DozoVire pages while they exist"},
};

std::vector<std::string> UnsetHooksOf(RunningProgram& run) {
  frmMain& window = run.Window();
  TessmarkSession& session = window.Session();
  std::vector<std::string> unset;
  const auto add = [&unset](const std::vector<std::string>& names) {
    unset.insert(unset.end(), names.begin(), names.end());
  };
  add(session.Db.Hooks.UnsetHooks());
  add(window.Shell().Hooks.UnsetHooks());
  add(session.Zoom.Hooks.UnsetHooks());
  add(run.program.EditAndClose()->Deletes().Hooks.UnsetHooks());
  add(run.program.EditAndClose()->Steps().UnsetHooks());
  add(run.program.DrawingFiles().Chains().Hooks.UnsetHooks());
  add(run.program.CommandEngine()->Engine().Window.UnsetHooks());
  add(run.program.CommandEngine()->Engine().Steps.UnsetHooks());
  add(run.program.Startup().Hooks().UnsetHooks());
  add(run.program.CommandEngine()->Chains()->ChainWrites().UnsetHooks());
  add(run.program.Construction()->Clicks().Hooks.UnsetHooks());
  add(run.program.Editing()->Transforms().Hooks.UnsetHooks());
  add(run.program.Editing()->Clicks().Hooks.UnsetHooks());
  add(run.program.Analysis()->Clicks().Hooks.UnsetHooks());
  add(run.program.HandRough()->Path().Hooks.UnsetHooks());
  add(run.program.Machining()->Session().Hooks.UnsetHooks());
  // The pocket conversion's hooks belong to one run, over that pocket's boundary and plot.
  PocketWiring& pocket = run.program.Machining()->Pocket();
  const PocketConversionInputs pocket_inputs;
  BackplotDrawing pocket_plot(session.Render);
  add(pocket.ConversionHooks(pocket_inputs, pocket_plot).UnsetHooks());
  add(pocket.RegionHooks().UnsetHooks());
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
TEST(ProgramWiringTest, EveryHookOfTheRunningProgramIsSetButThoseBeingBuilt) {
  DataFolder folder("hooks");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  const std::vector<std::string> unset = UnsetHooksOf(run);
  for (const std::string& name : unset) {
    EXPECT_TRUE(kHooksBeingBuilt.contains(name) || kHooksLeftUnset.contains(name))
        << name << " is never set in the program";
  }
  // A hook that is set now leaves its list, so a list never hides a later regression.
  std::set<std::string> listed(kHooksBeingBuilt);
  for (const auto& [name, why] : kHooksLeftUnset) {
    EXPECT_FALSE(listed.contains(name)) << name << " is on both lists";
    EXPECT_FALSE(why.empty()) << name;
    listed.insert(name);
  }
  for (const std::string& name : listed) {
    EXPECT_NE(std::find(unset.begin(), unset.end(), name), unset.end())
        << name << " is set now: take it off the list";
  }
}

TEST(ProgramWiringTest, TheDozoVirePagesSetTheMachiningHooksOnlyTheyUse) {
  DataFolder folder("dozovire-hooks");
  RunningProgram run(folder);
  ASSERT_TRUE(run.opened);
  MachiningWiring& machining = *run.program.Machining();
  machining.DozoVire();
  const std::vector<std::string> unset = machining.Session().Hooks.UnsetHooks();
  for (const char* name : {"MachiningHooks.AskValue", "MachiningHooks.ShowDozoVireDialog"}) {
    EXPECT_EQ(std::find(unset.begin(), unset.end(), name), unset.end()) << name;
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
  if (EntriesBeingBuilt().empty()) GTEST_SKIP() << "no entry is being built";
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
