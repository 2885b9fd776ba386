#include <gtest/gtest.h>

#include <cstdlib>

#include "tessmark/files/file_preview.h"
#include "tessmark/files/job_files.h"
#include "tessmark/files/thumbnail_browser.h"
#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::MakeTempFolder;
using testing::WriteText;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FilePreview, SelectionsMapToTheirDrawingAndThumbnail) {
  struct Case {
    const char* selected;
    const char* kind;
    const char* thumbnail;  // nullptr: no preview
    const char* drawing;
  };
  const Case cases[] = {
      {"/jobs/plate.geo", "GEO", "/jobs/TMB/plate.tmb", "/jobs/plate.GEO"},
      {"/jobs/Plate.GEO", "GEO", "/jobs/TMB/Plate.tmb", "/jobs/Plate.GEO"},
      {"/jobs/plate.mvn", "MVN", "/jobs/MVI/plate.mvi", "/jobs/plate.MVN"},
      {"C:\\Jobs\\Mill Toolpath\\plate.pst", "GEO", "C:/Jobs/Mill Geometry/TMB/plate.tmb",
       "C:/Jobs/Mill Geometry/plate.GEO"},
      {"/other/plate.pst", "GEO", "/geo/TMB/plate.tmb", "/geo/plate.GEO"},
      {"/jobs/lnk/part.lnk", "MVN", "/jobs/MVN/MVI/part.mvi", "/jobs/MVN/part.MVN"},
      {"/jobs/cnk/part.CNK", "MVN", "/jobs/MVN/MVI/part.mvi", "/jobs/MVN/part.MVN"},
      {"/other/part.cnk", "MVN", "/mvn/MVI/part.mvi", "/mvn/part.MVN"},
      {"/jobs/plate.dxf", "DXF", nullptr, nullptr},
  };
  const ThumbnailFolders folders{"/geo", "/mvn"};
  for (const Case& c : cases) {
    const PreviewSelection s = DescribeSelection(c.selected, folders);
    EXPECT_EQ(s.Kind, c.kind) << c.selected;
    if (c.thumbnail == nullptr) {
      EXPECT_FALSE(s.Thumbnail) << c.selected;
      EXPECT_FALSE(s.Drawing) << c.selected;
      continue;
    }
    EXPECT_EQ(s.Thumbnail.value_or(""), c.thumbnail) << c.selected;
    EXPECT_EQ(s.Drawing.value_or(""), c.drawing) << c.selected;
  }
}

TEST(ThumbnailBrowserRules, GridCaptionsAndPages) {
  struct GridCase {
    const char* x;
    const char* y;
    int columns, rows;
  };
  for (const GridCase& c :
       {GridCase{"", "", 6, 4}, GridCase{"0", "0", 6, 4}, GridCase{"2", "1", 4, 3},
        GridCase{"8", "5", 8, 5}, GridCase{"-3", "x", 4, 4}}) {
    const BrowseGrid grid = BrowseGridFromIni(c.x, c.y);
    EXPECT_EQ(grid.Columns, c.columns) << c.x;
    EXPECT_EQ(grid.Rows, c.rows) << c.y;
  }

  struct CaptionCase {
    const char* file;
    const char* caption;
  };
  for (const CaptionCase& c : {
           CaptionCase{"plate.geo", "plate"},
           CaptionCase{"ABCDEFGHIJKLMNOPQRST.geo", "ABCDEFGHIJKLMN OPQRST"},
           CaptionCase{"ABCDEFGHIJKLMNO.geo", "ABCDEFGHIJKLMNO"},  // 15: not broken
           CaptionCase{"ABC DEFGHIJKLMNOPQRST.geo", "ABC DEFGHIJKLMNOPQRST"},
           CaptionCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456.mvn", "ABCDEFGHIJKLMN OPQRSTUVWXYZ0..."},
           CaptionCase{"a.geo", "a"},
       }) {
    EXPECT_EQ(BrowseCaption(c.file), c.caption) << c.file;
  }

  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("d" + std::to_string(i) + ".geo");
  BrowsePager pager(names, 24);
  EXPECT_TRUE(pager.Paged());
  const auto first = pager.NextPage();
  ASSERT_EQ(first.size(), 24u);
  EXPECT_EQ(first.front(), "d0.geo");
  const auto second = pager.NextPage();
  ASSERT_EQ(second.size(), 6u);
  EXPECT_EQ(second.front(), "d24.geo");
  EXPECT_EQ(pager.NextPage(), first);
  EXPECT_FALSE(BrowsePager(std::vector<std::string>(24, "x.geo"), 24).Paged());
}

TEST(ThumbnailBrowserRules, OrphansAreThumbnailsWithoutADrawingWhateverTheCase) {
  const fs::path folder = MakeTempFolder("orphans");
  WriteText(folder / "bracket.geo", "x");
  WriteText(folder / "Part.MVN", "x");
  WriteText(folder / "notes.txt", "x");
  WriteText(folder / "tmb" / "BRACKET.TMB", "kept");  // upper-case name of bracket.geo
  WriteText(folder / "tmb" / "GONE.TMB", "orphan");
  WriteText(folder / "mvi" / "part.mvi", "kept");
  WriteText(folder / "mvi" / "old.MVI", "orphan");

  EXPECT_EQ(RemoveOrphanThumbnails(folder, false), 1);
  EXPECT_TRUE(fs::exists(folder / "tmb" / "BRACKET.TMB"));
  EXPECT_FALSE(fs::exists(folder / "tmb" / "GONE.TMB"));
  EXPECT_TRUE(fs::exists(folder / "mvi" / "old.MVI"));
  EXPECT_EQ(RemoveOrphanThumbnails(folder, true), 1);
  EXPECT_TRUE(fs::exists(folder / "mvi" / "part.mvi"));
  EXPECT_FALSE(fs::exists(folder / "mvi" / "old.MVI"));

  std::vector<std::string> sorted = ListDrawings(folder, true);
  EXPECT_EQ(sorted, (std::vector<std::string>{"bracket.geo", "Part.MVN"}));
  EXPECT_EQ(ListDrawings(folder, false).size(), 2u);
  fs::remove_all(folder);
}

// The user's trash is a folder of the test's own.
class TrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_DATA_HOME");
    if (old != nullptr) saved_ = old;
    had_ = old != nullptr;
    root_ = MakeTempFolder(std::string("trash_") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ::setenv("XDG_DATA_HOME", (root_ / "share").c_str(), 1);
    geometry_ = root_ / "Mill Geometry";
    toolpath_ = root_ / "Mill Toolpath";
    fs::create_directories(geometry_);
    fs::create_directories(toolpath_);
  }
  void TearDown() override {
    if (had_) {
      ::setenv("XDG_DATA_HOME", saved_.c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(root_);
  }
  fs::path Trashed(const std::string& name) const { return root_ / "share/Trash/files" / name; }

  fs::path root_, geometry_, toolpath_;
  std::string saved_;
  bool had_ = false;
};

TEST_F(TrashTest, BrowserDeleteRecyclesTheDrawingAndToolpathAndDropsTheThumbnail) {
  WriteText(geometry_ / "plate.geo", "drawing");
  WriteText(geometry_ / "tmb" / "PLATE.TMB", "picture");
  WriteText(toolpath_ / "plate.PST", "moves");
  WriteText(geometry_ / "part.mvn", "drawing");
  WriteText(toolpath_ / "part.lnk", "link");
  WriteText(toolpath_ / "part.cnk", "chunk");
  WriteText(geometry_ / "mvi" / "PART.MVI", "picture");

  EXPECT_TRUE(RecycleDrawing(geometry_, "plate.geo", toolpath_).empty());
  EXPECT_TRUE(RecycleDrawing(geometry_, "part.mvn", toolpath_).empty());
  EXPECT_TRUE(fs::is_empty(toolpath_));
  EXPECT_FALSE(fs::exists(geometry_ / "plate.geo"));
  EXPECT_FALSE(fs::exists(geometry_ / "tmb" / "PLATE.TMB"));
  EXPECT_FALSE(fs::exists(geometry_ / "mvi" / "PART.MVI"));
  EXPECT_EQ(Read(Trashed("plate.geo")), "drawing");
  EXPECT_EQ(Read(Trashed("plate.PST")), "moves");
  EXPECT_EQ(Read(Trashed("part.lnk")), "link");
  EXPECT_EQ(Read(Trashed("part.cnk")), "chunk");
  EXPECT_FALSE(fs::exists(Trashed("PLATE.TMB")));
}

TEST_F(TrashTest, JobDeleteGoesToTheTrashOrForGood) {
  for (const char* job : {"keep", "gone"}) {
    WriteText(geometry_ / (std::string(job) + ".Geo"), job);
    WriteText(geometry_ / "tmb" / (std::string(job) + ".tmb"), job);
    WriteText(toolpath_ / (std::string(job) + ".Pst"), job);
  }
  EXPECT_TRUE(DeleteJob(geometry_, toolpath_, "keep", false).empty());
  EXPECT_TRUE(DeleteJob(geometry_, toolpath_, "gone", true).empty());
  EXPECT_TRUE(fs::is_empty(toolpath_));
  EXPECT_TRUE(fs::is_empty(geometry_ / "tmb"));
  EXPECT_EQ(Read(Trashed("keep.Geo")), "keep");
  EXPECT_EQ(Read(Trashed("keep.Pst")), "keep");
  EXPECT_EQ(Read(Trashed("keep.tmb")), "keep");
  EXPECT_FALSE(fs::exists(Trashed("gone.Geo")));
}

TEST_F(TrashTest, JobsAreListedWithoutRenamingTheMvnDrawings) {
  WriteText(geometry_ / "plate.Geo", "a");
  WriteText(geometry_ / "plate.mvn", "b");
  WriteText(geometry_ / "base.GEO", "c");
  WriteText(geometry_ / "notes.txt", "d");
  const std::vector<JobItem> jobs = ListJobs(geometry_);
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[0].Name, "base");
  EXPECT_EQ(jobs[1].Name, "plate");
  EXPECT_EQ(jobs[2].Name, "plate.mvn");
  EXPECT_EQ(jobs[0].Date.size(), 11u);
  EXPECT_EQ(jobs[0].Date.back(), ' ');
  EXPECT_EQ(jobs[0].Time.size(), 5u);
  EXPECT_TRUE(fs::exists(geometry_ / "plate.mvn"));
  EXPECT_FALSE(fs::exists(geometry_ / "plate.mvn.Geo"));
  EXPECT_EQ(JobDrawingPath(geometry_, "plate.mvn"), geometry_ / "plate.mvn");
  EXPECT_EQ(JobDrawingPath(geometry_, "base"), geometry_ / "base.GEO");
  EXPECT_EQ(JobDrawingPath(geometry_, "new"), geometry_ / "new.Geo");

  std::vector<JobItem> items = jobs;
  EXPECT_FALSE(AddFileItem(items, "plate", 0));
  EXPECT_TRUE(AddFileItem(items, "fresh", 0));
  EXPECT_EQ(items.size(), 4u);
}

TEST(JobNames, RefusedCharacters) {
  for (const char* name : {"a/b", "a\\b", "c:", "x*", "what?", "say\"", "<", ">", "a|b"}) {
    EXPECT_TRUE(HasRefusedCharacter(name)) << name;
  }
  for (const char* name : {"plate", "plate 2", "a.b-c_d", "été"}) {
    EXPECT_FALSE(HasRefusedCharacter(name)) << name;
  }
  EXPECT_EQ(RefusedCharactersMessage("A filename may not contain any of the following characters:"),
            "A filename may not contain any of the following characters:\n"
            "                                \\ / : * ? \" < > |");
}

TEST_F(TrashTest, RenameMovesTheJobsFilesTogetherAndNeverOntoAnotherFile) {
  WriteText(geometry_ / "plate.Geo", "plate");
  WriteText(geometry_ / "tmb" / "PLATE.TMB", "plate picture");
  WriteText(toolpath_ / "plate.Pst", "plate moves");
  WriteText(geometry_ / "base.Geo", "base");

  // base is taken: nothing moves, both drawings stay.
  EXPECT_EQ(RenameJob(geometry_, toolpath_, "plate", "BASE").value_or(""),
            "Filename already in use");
  EXPECT_EQ(Read(geometry_ / "plate.Geo"), "plate");
  EXPECT_EQ(Read(geometry_ / "base.Geo"), "base");
  EXPECT_TRUE(fs::exists(toolpath_ / "plate.Pst"));

  // A toolpath of the new name alone also blocks the rename before anything moves.
  WriteText(toolpath_ / "disc.Pst", "disc moves");
  EXPECT_TRUE(RenameJob(geometry_, toolpath_, "plate", "disc"));
  EXPECT_TRUE(fs::exists(geometry_ / "plate.Geo"));
  EXPECT_EQ(Read(toolpath_ / "disc.Pst"), "disc moves");

  EXPECT_FALSE(RenameJob(geometry_, toolpath_, "plate", "cover"));
  EXPECT_EQ(Read(geometry_ / "cover.Geo"), "plate");
  EXPECT_EQ(Read(geometry_ / "tmb" / "cover.tmb"), "plate picture");
  EXPECT_EQ(Read(toolpath_ / "cover.Pst"), "plate moves");
  EXPECT_FALSE(fs::exists(geometry_ / "plate.Geo"));

  // Only the case changes: the same file, not another one.
  EXPECT_FALSE(RenameJob(geometry_, toolpath_, "cover", "Cover"));
  EXPECT_EQ(Read(geometry_ / "Cover.Geo"), "plate");
}

TEST_F(TrashTest, ARenameThatFailsPartWayIsUndone) {
  WriteText(geometry_ / "plate.Geo", "plate");
  WriteText(geometry_ / "tmb" / "plate.tmb", "picture");
  WriteText(toolpath_ / "plate.Pst", "moves");
  // The toolpath file cannot be moved (held open elsewhere, say): the drawing and thumbnail
  // moves are taken back.
  std::vector<std::string> moved;
  const FileRenamer failing_toolpath = [&moved](const fs::path& from, const fs::path& to) {
    if (from.extension() == ".Pst") return std::make_error_code(std::errc::permission_denied);
    moved.push_back(from.filename().string() + ">" + to.filename().string());
    std::error_code error;
    fs::rename(from, to, error);
    return error;
  };
  EXPECT_TRUE(RenameJob(geometry_, toolpath_, "plate", "cover", failing_toolpath));
  EXPECT_EQ(moved, (std::vector<std::string>{"plate.Geo>cover.Geo", "plate.tmb>cover.tmb",
                                             "cover.tmb>plate.tmb", "cover.Geo>plate.Geo"}));
  EXPECT_EQ(Read(geometry_ / "plate.Geo"), "plate");
  EXPECT_EQ(Read(geometry_ / "tmb" / "plate.tmb"), "picture");
  EXPECT_EQ(Read(toolpath_ / "plate.Pst"), "moves");
  EXPECT_FALSE(fs::exists(geometry_ / "cover.Geo"));
}

}  // namespace
}  // namespace marvane::tessmark
