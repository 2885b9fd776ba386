// The pocket dialog while its job runs on the job's thread: the window answers at once, a newer
// setting replaces the running job, Escape and the close box stop it with nothing of it written,
// and Ok waits for the newest job and writes its records. The job is held at a gate inside the
// strategy until the test opens it, so no test depends on the machine's speed.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hollowmill/app/pocket_exchange_files.h"
#include "hollowmill/app/ui/pocket_dialog.h"
#include "hollowmill/clearing/pocket_strategies.h"
#include "hollowmill/kernel/run_cancel.h"
#include "hollowmill/kernel/tolerances.h"
#include "platform/file_io.h"
#include "tests/hollowmill/app/exchange_folder_test.h"
#include "tests/hollowmill/app/ui/engine_forwarding.h"

namespace marvane::hollowmill::ui {
namespace {

namespace fs = std::filesystem;

// The real engine, except that the spiral waits at a gate until the test opens it or its job is
// cancelled. It notes the step of every spiral asked for and how many a cancel ended.
class GatedEngine : public EngineForwarding {
 public:
  explicit GatedEngine(bool open) : open_(open) {}
  int PocketSpiral(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) override {
    {
      const std::lock_guard lock(mutex_);
      steps_.push_back(job.step);
    }
    while (!open_) {
      if (RunCancelRequested()) {
        ++cancelled_;
        return kClearingCancelled;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return EngineForwarding::PocketSpiral(regions, job, path);
  }
  void Open() { open_ = true; }
  std::vector<double> Steps() {
    const std::lock_guard lock(mutex_);
    return steps_;
  }
  // Waits (a few seconds at most) until `count` spirals were asked for.
  bool AwaitSpirals(std::size_t count) {
    for (int i = 0; i < 5000 && Steps().size() < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Steps().size() >= count;
  }
  int Cancelled() const { return cancelled_; }

 private:
  std::atomic<bool> open_;
  std::atomic<int> cancelled_{0};
  std::mutex mutex_;
  std::vector<double> steps_;
};

// A circle of radius 20 round (20, 20) on layer "0".
constexpr char kCircleBoundary[] =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n20\r\n 20\r\n20\r\n"
    " 40\r\n20\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

class PocketDialogJobTest : public ExchangeFolderTest {
 protected:
  PocketDialogJobTest() : ExchangeFolderTest("pocket_dialog_job_") {}

  // The boundary and options files for the tool of 6 at the step, every result file removed.
  void WriteInputs(const std::string& step) const {
    for (const std::string_view name :
         {kProfileFileName, kEdgeFileName, kPocketFileName, kRegionFileName, kStatusFileName}) {
      fs::remove(ExchangePath(folder_, name));
    }
    Write(kBoundaryFileName, kCircleBoundary);
    Write(kOptionsFileName, "6, " + step + ", 0, 0, 0\r\n");
  }
  // A dialog opened on the folder and shown; with `wait`, every action waits for its job.
  std::unique_ptr<PocketDialog> OpenDialog(ClearingCalls& calls, bool wait) {
    auto dialog = std::make_unique<PocketDialog>(folder_, nullptr, calls);
    dialog->SetJobPatience(wait ? std::nullopt
                                : std::optional(std::chrono::steady_clock::duration::zero()));
    dialog->SetErrorMessage(
        [](QWidget*, const QString& text) { ADD_FAILURE() << text.toStdString(); });
    dialog->Open();
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }
  // The profile, edge and pocket files a dialog opened at the step writes, the job waited for.
  std::vector<std::string> ResultsAtStep(const std::string& step) {
    WriteInputs(step);
    GatedEngine open(true);
    { auto dialog = OpenDialog(open, true); }
    std::vector<std::string> results;
    for (const std::string_view name : {kProfileFileName, kEdgeFileName, kPocketFileName}) {
      results.push_back(Read(name));
    }
    return results;
  }
  std::vector<std::string> Results() const {
    return {Read(kProfileFileName), Read(kEdgeFileName), Read(kPocketFileName)};
  }
  static QPushButton* Button(PocketDialog& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(name);
    EXPECT_NE(button, nullptr) << name;
    return button;
  }

  TolerancesScope tolerances_{1e-5};
};

// Escape ends the dialog writing nothing, the close box with "97"; either way the held job stops
// at its next check, and none of its files, nor the options line of its settings, goes out.
TEST_F(PocketDialogJobTest, EndingDuringAJobStopsItAndWritesNoneOfItsFiles) {
  struct Case {
    const char* name;
    std::function<void(PocketDialog&)> end;
    const char* status;
  };
  const Case cases[] = {
      {"escape", [](PocketDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, "(missing)"},
      {"close box", [](PocketDialog& d) { d.close(); }, "97"},
  };
  for (const Case& c : cases) {
    WriteInputs("3");
    const std::string options = Read(kOptionsFileName);
    GatedEngine engine(false);
    auto dialog = OpenDialog(engine, false);
    ASSERT_TRUE(engine.AwaitSpirals(1)) << c.name;
    EXPECT_TRUE(dialog->Logic().JobRunning()) << c.name;
    EXPECT_EQ(dialog->cursor().shape(), Qt::BusyCursor) << c.name;
    // The window paints while the job holds the results.
    EXPECT_FALSE(dialog->Preview()->grab().isNull()) << c.name;
    c.end(*dialog);
    EXPECT_FALSE(dialog->isVisible()) << c.name;
    dialog->WaitForJob();
    EXPECT_FALSE(dialog->JobStillRunning()) << c.name;
    EXPECT_EQ(engine.Cancelled(), 1) << c.name;
    EXPECT_EQ(Read(kStatusFileName), c.status) << c.name;
    EXPECT_EQ(Read(kOptionsFileName), options) << c.name;
    for (const std::string_view name : {kProfileFileName, kEdgeFileName, kPocketFileName}) {
      EXPECT_EQ(Read(name), "(missing)") << c.name << " " << name;
    }
  }
}

// The step raised while the first job is held: the edit shows the new step at once, the first job
// is cancelled, and once the second is let through the files hold exactly what a dialog opened at
// the new step writes, not the first step's records.
TEST_F(PocketDialogJobTest, AChangeDuringAJobReplacesItAndOnlyTheNewestIsWritten) {
  const std::vector<std::string> first = ResultsAtStep("4");
  const std::vector<std::string> newest = ResultsAtStep("4.5");
  ASSERT_NE(first[2], newest[2]);
  WriteInputs("4");
  GatedEngine engine(false);
  auto dialog = OpenDialog(engine, false);
  ASSERT_TRUE(engine.AwaitSpirals(1));
  Button(*dialog, "stepPlusButton")->click();
  EXPECT_EQ(dialog->findChild<QLineEdit*>("stepEdit")->text(), "4.500");
  ASSERT_TRUE(engine.AwaitSpirals(2));
  EXPECT_EQ(engine.Steps(), (std::vector<double>{4, 4.5}));
  EXPECT_EQ(engine.Cancelled(), 1);
  EXPECT_TRUE(dialog->Logic().JobRunning());
  EXPECT_EQ(Read(kPocketFileName), "(missing)");
  engine.Open();
  dialog->WaitForJob();
  EXPECT_FALSE(dialog->Logic().JobRunning());
  EXPECT_NE(dialog->cursor().shape(), Qt::BusyCursor);
  EXPECT_EQ(Results(), newest);
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 4.500000, 0.000000, 0.000000, 2\r\n");
  EXPECT_FALSE(dialog->Ended());
}

// The first job ends, but the step is raised before its result is taken in: the newer job goes on
// from its offsets, so the profile those offsets gave must still be written with the newer job's
// edge and pocket files, exactly as a dialog opened at the newer step writes them.
TEST_F(PocketDialogJobTest, AJobEndedButNotTakenInLeavesItsProfileToTheNextJob) {
  const std::vector<std::string> newest = ResultsAtStep("4.5");
  WriteInputs("4");
  GatedEngine engine(false);
  auto dialog = OpenDialog(engine, false);
  ASSERT_TRUE(engine.AwaitSpirals(1));
  engine.Open();
  // No event is handled meanwhile, so the first job's result stays in the queue.
  while (dialog->JobStillRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(dialog->Logic().JobRunning());
  Button(*dialog, "stepPlusButton")->click();
  dialog->WaitForJob();
  EXPECT_FALSE(dialog->Logic().JobRunning());
  EXPECT_EQ(engine.Steps(), (std::vector<double>{4, 4.5}));
  EXPECT_EQ(Results(), newest);
}

// Ok pressed while the job of a newer step is held waits for it: the dialog ends only once that
// job is through, with "0" and the newest step's records and options.
TEST_F(PocketDialogJobTest, OkDuringAJobEndsWithTheNewestJobsRecords) {
  const std::vector<std::string> newest = ResultsAtStep("4.5");
  WriteInputs("4");
  GatedEngine engine(false);
  auto dialog = OpenDialog(engine, false);
  ASSERT_TRUE(engine.AwaitSpirals(1));
  Button(*dialog, "stepPlusButton")->click();
  ASSERT_TRUE(engine.AwaitSpirals(2));
  QTest::mouseClick(Button(*dialog, "okButton"), Qt::LeftButton);
  EXPECT_FALSE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "(missing)");
  engine.Open();
  dialog->WaitForJob();
  EXPECT_TRUE(dialog->Ended());
  EXPECT_EQ(Read(kStatusFileName), "0");
  EXPECT_EQ(Results(), newest);
  EXPECT_EQ(Read(kOptionsFileName), "6.000000, 4.500000, 0.000000, 0.000000, 2\r\n");
}

}  // namespace
}  // namespace marvane::hollowmill::ui
