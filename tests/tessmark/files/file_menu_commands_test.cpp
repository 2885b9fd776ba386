// The File menu's commands over a scripted window: the order of their questions, what Cancel
// leaves alone, the merge group, the import dispatch and the recent list.
#include "tessmark/files/file_menu_commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "common/settings/recent_files.h"
#include "tessmark/render/view_state.h"

namespace marvane::tessmark {
namespace {

TEST(FileMenuRules, ImportKindFollowsTheExtensionElseTheChosenForm) {
  struct Case {
    const char* path;
    int filter;
    ImportKind kind;
  };
  const Case cases[] = {
      {"/p/a.dxf", 2, ImportKind::kDxf},
      {"/p/A.IGS", 1, ImportKind::kIges},
      {"/p/a.Geo", 1, ImportKind::kDrawing},
      {"/p/a.mvn", 1, ImportKind::kDrawing},
      {"/p/a.bmp", 1, ImportKind::kTrace},
      {"/p/a.pst", 1, ImportKind::kToolpath},
      {"/p/a.CNK", 1, ImportKind::kToolpath},
      {"/p/a.lnk", 1, ImportKind::kToolpath},
      {"/p/a.chn", 1, ImportKind::kChainExport},
      {"/p/a.tmb", 1, ImportKind::kThumbnail},
      // No extension counts as DXF whatever the form.
      {"/p/part", 2, ImportKind::kDxf},
      {"/p.x/part", 4, ImportKind::kDxf},
      // An unknown extension goes by the form.
      {"/p/part.xyz", 1, ImportKind::kDxf},
      {"/p/part.xyz", 2, ImportKind::kIges},
      {"/p/part.xyz", 3, ImportKind::kDrawing},
      {"/p/part.xyz", 4, ImportKind::kTrace},
      {"/p/part.xyz", 5, ImportKind::kDrawing},
      {"/p/part.xyz", 0, ImportKind::kDrawing},
      {"/p/part.xyz", 6, ImportKind::kToolpath},
      {"/p/part.xyz", 7, ImportKind::kChainExport},
      {"/p/part.xyz", 8, ImportKind::kNothing},
      {"/p/part.xyz", 9, ImportKind::kNothing},
      // The long form of the IGES extension is IGES too.
      {"/p/part.iges", 1, ImportKind::kIges},
      {"/p/part.IGES", 3, ImportKind::kIges},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImportKindOf(c.path, c.filter), c.kind) << c.path << " form " << c.filter;
  }
}

TEST(FileMenuRules, NamesOfThumbnailsRecentEntriesAndSavedDrawings) {
  EXPECT_EQ(ThumbnailDrawingPath("/Parts/TMB/plate.tmb"), "/Parts/plate.Geo");
  EXPECT_EQ(ThumbnailDrawingPath("C:\\Parts\\tmb\\plate.TMB"), "C:\\Parts\\plate.Geo");

  EXPECT_EQ(RecentEntryText("/d/Mill Geometry/part.Geo", "/d/Mill Geometry/"), "part.Geo");
  EXPECT_EQ(RecentEntryText("/d/mill geometry/part.Geo", "/d/Mill Geometry/"), "part.Geo");
  EXPECT_EQ(RecentEntryText("/d/Mill Geometry/sub/part.Geo", "/d/Mill Geometry/"),
            "/d/Mill Geometry/sub/part.Geo");
  EXPECT_EQ(RecentEntryPath("part", "/g"), "/g/part.geo");
  EXPECT_EQ(RecentEntryPath("part.mvn", "/g/"), "/g/part.mvn");
  EXPECT_EQ(RecentEntryPath("x.chn", "/g"), "/g/x.chn");
  EXPECT_EQ(RecentEntryPath("/jobs/plate.dxf", "/g"), "/jobs/plate.dxf");
  EXPECT_EQ(RecentEntryPath("C:\\jobs\\plate.dxf", "/g"), "C:\\jobs\\plate.dxf");

  struct Case {
    const char* current;
    const char* folder;
    const char* name;
    const char* extension;
    int index;
  };
  const Case cases[] = {
      {"/j/bracket.Geo", "/j/", "bracket", ".Geo", 1},
      {"/j/gear.MVN", "/j/", "gear", ".Mvn", 2},
      {"New File.Geo", "/browse/", "New File", ".Geo", 1},
      {"/j/.geo", "/j/", "NoName", ".Geo", 1},
      // A file of another kind is offered as a drawing in the start-up geometry folder.
      {"/x/plate.v2.dxf", "/start/", "plate", ".Geo", 1},
      {"/x/.dxf", "/start/", "NoName", ".Geo", 1},
  };
  for (const Case& c : cases) {
    const SaveAsProposal p = ProposeSaveAs(c.current, "/browse/", "/start/");
    EXPECT_EQ(p.Folder, c.folder) << c.current;
    EXPECT_EQ(p.Name, c.name) << c.current;
    EXPECT_EQ(p.DefaultExtension, c.extension) << c.current;
    EXPECT_EQ(p.FilterIndex, c.index) << c.current;
  }
  EXPECT_EQ(WithDrawingExtension("/j/a", 1), "/j/a.Geo");
  EXPECT_EQ(WithDrawingExtension("/j/a", 2), "/j/a.Mvn");
  EXPECT_EQ(WithDrawingExtension("/j/a.GEO", 2), "/j/a.GEO");
  EXPECT_EQ(ImportProposal("/j/plate.v2.dxf"), "plate");
  EXPECT_EQ(ImportProposal(""), "NewFile");
}

// The window side: answers given in order, and a record of what the commands asked and did.
class ScriptedWindow : public FileMenuHost {
 public:
  explicit ScriptedWindow(DrawingDatabase& db) : db_(db) {}

  SaveChangesAnswer AskSaveChanges(const std::string& text, const std::string& title) override {
    log.push_back("ask " + title + ": " + text);
    return Next() == "yes" ? SaveChangesAnswer::kYes
           : last_ == "no" ? SaveChangesAnswer::kNo
                           : SaveChangesAnswer::kCancel;
  }
  bool AskYesNo(const std::string& text, const std::string& title) override {
    log.push_back("ask " + title + ": " + text);
    return Next() == "yes";
  }
  bool AskOkCancel(const std::string& text, const std::string& title) override {
    log.push_back("ask " + title + ": " + text);
    return Next() == "ok";
  }
  std::optional<FileChoice> ChooseFile(const FileDialogRequest& request) override {
    log.push_back("dialog " + request.Title);
    requests.push_back(request);
    const std::string answer = Next();
    if (answer == "cancel") return std::nullopt;
    return FileChoice{answer, chosen_filter};
  }
  void ShowError(const std::string& text, const std::string&) override {
    log.push_back("error " + text);
  }
  void SaveDrawing(const std::string& path, bool confirm) override {
    log.push_back(std::string(confirm ? "save as " : "save ") + path);
    if (files != nullptr) files->flags.DrawingNamed = true;
    db_.Flags.DrawingChanged = false;
  }
  void ClearForReplace() override {
    log.push_back("replace");
    db_.Store.Count = ElementStore::kTemporarySlots;
  }
  std::int16_t TakeMergeSlot() override {
    log.push_back("merge");
    return 4;
  }
  void NewDrawing() override {
    log.push_back("new");
    db_.Store.Count = ElementStore::kTemporarySlots;
  }
  void ApplyLayerDefault() override {}
  void Read(ImportKind kind, const std::string& path) override {
    log.push_back("read " + std::to_string(static_cast<int>(kind)) + " " + path);
    read_group = db_.Current.Group;
    db_.AddLine(0, 0, 0, 10, 0, 0);
  }
  void CancelCommand() override {}
  void StopBackplot() override {}
  void FinishRead() override {}
  void ClearStatus() override {}
  std::string ReadRegistry(const std::string& section, const std::string& key) override {
    const auto it = registry.find(section + "/" + key);
    return it == registry.end() ? std::string() : it->second;
  }
  void WriteRegistry(const std::string& section, const std::string& key,
                     const std::string& value) override {
    registry[section + "/" + key] = value;
  }
  std::vector<std::string> ShownRecent() override { return settings::RecentMenuCaptions(recent); }
  void StoreRecent(const std::string& value) override { recent = value; }
  bool RecentFilesOn() override { return true; }
  bool FileExists(const std::string& path) override { return existing.contains(path); }

  std::deque<std::string> answers;
  std::vector<std::string> log;
  std::vector<FileDialogRequest> requests;
  std::map<std::string, std::string> registry;
  std::set<std::string> existing;
  std::string recent;
  int chosen_filter = 1;
  std::int16_t read_group = 0;
  DrawingFileContext* files = nullptr;

 private:
  std::string Next() {
    last_ = answers.empty() ? "cancel" : answers.front();
    if (!answers.empty()) answers.pop_front();
    return last_;
  }
  DrawingDatabase& db_;
  std::string last_;
};

class FileMenuCommandsTest : public ::testing::Test {
 protected:
  FileMenuCommandsTest() {
    db.InitialiseStore();
    window.files = &ctx;
    commands.SetFolders("/data/Mill Geometry", "/data");
    db.AddLine(0, 0, 0, 5, 5, 0);
    db.Flags.DrawingChanged = true;
    db.Flags.CurrentDrawingName = "/data/Mill Geometry/old.Geo";
    window.existing = {"/jobs/extra.Geo", "/data/Mill Geometry/b.Geo", "/in/part.xyz",
                       "/parts/plate.Geo"};
  }

  DrawingDatabase db;
  ViewState view;
  DrawingFileContext ctx{db, view};
  ScriptedWindow window{db};
  FileMenuCommands commands{ctx, window};
};

TEST_F(FileMenuCommandsTest, CancelAtEachQuestionChangesNothing) {
  struct Case {
    const char* name;
    void (FileMenuCommands::*command)();
    std::vector<std::string> answers;
    std::size_t questions;
  };
  const Case cases[] = {
      {"New at Save Changes", &FileMenuCommands::New, {"cancel"}, 1},
      {"New at Delete all Geometry", &FileMenuCommands::New, {"no", "cancel"}, 2},
      {"Open at Save Changes", &FileMenuCommands::Open, {"cancel"}, 1},
      {"Open at its dialog", &FileMenuCommands::Open, {"no", "cancel"}, 2},
      {"Import at its dialog", &FileMenuCommands::Import, {"cancel"}, 1},
      {"Import at Save Changes", &FileMenuCommands::Import, {"/in/plate.dxf", "cancel"}, 2},
      {"Save As at its dialog", &FileMenuCommands::SaveAs, {"cancel"}, 1},
      {"Save of an unnamed drawing at its dialog", &FileMenuCommands::Save, {"cancel"}, 1},
  };
  for (const Case& c : cases) {
    window.answers.assign(c.answers.begin(), c.answers.end());
    window.log.clear();
    window.registry.clear();
    window.recent = "a.Geo";
    (commands.*c.command)();
    EXPECT_EQ(window.log.size(), c.questions) << c.name;
    EXPECT_TRUE(window.answers.empty()) << c.name;
    EXPECT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex) << c.name;
    EXPECT_TRUE(db.Flags.DrawingChanged) << c.name;
    EXPECT_FALSE(ctx.flags.DrawingNamed) << c.name;
    EXPECT_EQ(db.Flags.CurrentDrawingName, "/data/Mill Geometry/old.Geo") << c.name;
    EXPECT_TRUE(window.registry.empty()) << c.name;
    EXPECT_EQ(window.recent, "a.Geo") << c.name;
    EXPECT_EQ(commands.BrowseFolder(), "/data/Mill Geometry/") << c.name;
    EXPECT_EQ(commands.ImportFolder(), "") << c.name;
  }
}

TEST_F(FileMenuCommandsTest, OpenAsksInOrderAndAMergeJoinsOneGroupAndStaysChanged) {
  window.answers = {"no", "/jobs/extra.Geo", "no"};
  commands.Open();
  EXPECT_EQ(window.log, (std::vector<std::string>{"ask New: Save Changes", "dialog Geometry Files",
                                                  "ask Delete: Delete Current Geometry", "merge",
                                                  "read 2 /jobs/extra.Geo"}));
  // The file's elements came in under the negated slot number, after the drawing's own.
  EXPECT_EQ(window.read_group, -4);
  EXPECT_EQ(db.Store.Count, ElementStore::kFirstDrawingIndex + 1);
  EXPECT_EQ(db.Current.Group, 0);
  // The merged drawing is in no file.
  EXPECT_TRUE(db.Flags.DrawingChanged);
  EXPECT_FALSE(ctx.flags.DrawingNamed);
  EXPECT_EQ(db.Flags.CurrentDrawingName, "/jobs/extra.Geo");
  EXPECT_EQ(commands.BrowseFolder(), "/jobs/");
  EXPECT_EQ(window.recent, "/jobs/extra.Geo");

  // Replaced, the drawing is the file's and unchanged; an entry in the geometry folder goes in
  // by its name.
  window.answers = {"no", "/data/Mill Geometry/b.Geo", "yes"};
  window.log.clear();
  commands.Open();
  EXPECT_EQ(window.log.back(), "read 2 /data/Mill Geometry/b.Geo");
  EXPECT_EQ(window.read_group, 0);
  EXPECT_FALSE(db.Flags.DrawingChanged);
  EXPECT_EQ(window.recent, "b.Geo?/jobs/extra.Geo");
  // The same entry in another case changes nothing.
  commands.SaveAs();
  window.answers = {"/data/Mill Geometry/B.GEO"};
  commands.SaveAs();
  EXPECT_EQ(window.recent, "b.Geo?/jobs/extra.Geo");
}

TEST_F(FileMenuCommandsTest, SaveAfterSaveAsWritesWithoutAskingAgain) {
  window.answers = {"/data/Mill Geometry/part"};
  window.chosen_filter = 2;
  commands.SaveAs();
  EXPECT_EQ(window.log, (std::vector<std::string>{"dialog Geometry Files",
                                                  "save as /data/Mill Geometry/part.Mvn"}));
  EXPECT_EQ(window.requests.back().Name, "old");
  EXPECT_EQ(window.requests.back().Folder, "/data/Mill Geometry/");
  EXPECT_EQ(db.Flags.CurrentDrawingName, "/data/Mill Geometry/part.Mvn");
  window.log.clear();
  db.Flags.DrawingChanged = true;
  commands.Save();
  EXPECT_EQ(window.log, (std::vector<std::string>{"save /data/Mill Geometry/part.Mvn"}));
}

TEST_F(FileMenuCommandsTest, ImportDispatchesByKindAndRemembersItsFolderAndForm) {
  window.registry["RidaRevoDuzoFilter/LastImport"] = "2";
  window.answers = {"/in/part.xyz", "no", "yes"};
  window.chosen_filter = 2;
  commands.Import();
  EXPECT_EQ(window.requests.back().FilterIndex, 2);
  EXPECT_EQ(window.requests.back().Folder, "/data/");
  EXPECT_EQ(window.requests.back().Name, "old");
  EXPECT_EQ(window.log.back(),
            "read " + std::to_string(static_cast<int>(ImportKind::kIges)) + " /in/part.xyz");
  EXPECT_EQ(window.registry["RidaRevoDuzoImport/LastImport"], "/in/part.xyz");
  EXPECT_EQ(commands.ImportFolder(), "/in/");

  // A thumbnail reads the drawing it was made of; the drawing is empty, so nothing is asked.
  db.Store.Count = ElementStore::kTemporarySlots;
  db.Flags.DrawingChanged = false;
  window.log.clear();
  commands.ImportDirect("/parts/TMB/plate.tmb");
  EXPECT_EQ(window.log,
            (std::vector<std::string>{
                "replace", "read " + std::to_string(static_cast<int>(ImportKind::kDrawing)) +
                               " /parts/plate.Geo"}));
  EXPECT_EQ(db.Flags.CurrentDrawingName, "/parts/plate.Geo");
}

TEST_F(FileMenuCommandsTest, ARecentEntryWhoseFileIsGoneLeavesTheListAndOpenRuns) {
  window.recent = "gone.Geo?/jobs/here.Geo?other";
  window.existing.insert("/jobs/here.Geo");
  window.answers = {"no", "cancel"};
  commands.Recent(0);
  EXPECT_EQ(window.recent, "/jobs/here.Geo?other");
  EXPECT_EQ(window.log.back(), "dialog Geometry Files");

  // An existing one is imported at once; No at Save Changes is asked once only.
  window.log.clear();
  window.answers = {"no", "yes"};
  commands.Recent(0);
  EXPECT_EQ(
      window.log,
      (std::vector<std::string>{
          "ask New: Save Changes", "ask Delete: Delete Current Geometry", "replace",
          "read " + std::to_string(static_cast<int>(ImportKind::kDrawing)) + " /jobs/here.Geo"}));
  EXPECT_EQ(commands.BrowseFolder(), "/jobs/");
  EXPECT_EQ(window.recent, "/jobs/here.Geo?other");
}

}  // namespace
}  // namespace marvane::tessmark
