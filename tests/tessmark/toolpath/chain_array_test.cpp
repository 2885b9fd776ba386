/*
 * Exercises the chain code end to end: comma-separated records in a file become a 1-based element
 * array, which can be reversed, saved and read back. The file tests share a fixture that gives
 * them their own temporary folder and default read options, while the others build elements in
 * memory. In the coordinate arrays index 0 is left out of the comparisons and the values start at
 * index 1. Saving reverses the chain on disk, so a round trip needs one more reversal before it
 * matches the source. The remaining tests cover capacity limits, reporting through hooks and the
 * choice of an element's starting end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/toolpath/chain_array.h"

namespace marvane::tessmark {
namespace {

class ChainFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps the tests of one run out of each other's files.
    folder_ =
        std::filesystem::temp_directory_path() /
        ("toolpath_chain_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left behind; the missing-file and nothing-written
    // checks depend on an empty folder.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    options_.TempFolder = folder_;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // read follows. Binary mode keeps the \r\n endings exactly as given.
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  // Reuses one file name, so a second call in a test replaces the earlier text. The options come
  // by value because the folder is overwritten here.
  ChainArray Read(const std::string& text, ChainReadOptions options) {
    Write("00001.CM$", text);
    ChainArray chain;
    chain.CurrentChainFile = "00001.CM$";
    options.TempFolder = folder_;
    ReadChain(chain, options);
    return chain;
  }

  std::filesystem::path folder_;
  ChainReadOptions options_;
};

TEST_F(ChainFileTest, ReadsStartLineAndArcRecords) {
  // The record form of a closed chain of a line and a half circle.
  const ChainArray chain = Read(
      "9,0.0,0.0,0.0,3,0\r\n1,10.0,0.0,0.0,3,0\r\n2,0.0,0.0,5.0,0.0,0.0,5.0,0.0,180.0,3,0\r\n"
      "garbage line\r\n",
      options_);
  // Three valid records give three elements; the garbage line adds none.
  ASSERT_EQ(chain.Count, 3);
  EXPECT_EQ(chain[1].Kind, ChainElementKind::kStart);
  EXPECT_EQ(chain[2].Kind, ChainElementKind::kLine);
  // A line record carries just its end point, which lands from D[4] on, whereas an arc's end point
  // sits at D[1] and D[2].
  EXPECT_EQ(chain[2].D[4], 10.0);
  EXPECT_EQ(chain[2].Attribute, 3);
  EXPECT_EQ(chain[3].Kind, ChainElementKind::kArc);
  EXPECT_EQ(chain[3].D[6], 5.0);
  EXPECT_EQ(chain[3].D[8], 180.0);
  EXPECT_EQ(chain.ChainEndX, 0.0);
  EXPECT_EQ(chain.StopCode, 0);
}

TEST_F(ChainFileTest, PointChainWithLeadStartsAtItsFirstLine) {
  ChainReadOptions options = options_;
  options.ContourWithLead = true;
  const ChainArray chain =
      Read("9,1.0,2.0,0.0,9928,0\r\n1,5.0,2.0,0.0,3,0\r\n1,5.0,6.0,0.0,3,0\r\n", options);
  // The point at (1, 2) becomes the slope entry instead of an element, and the first line's end
  // (5, 2) becomes the start. That leaves the start plus the line to (5, 6).
  ASSERT_EQ(chain.Count, 2);
  EXPECT_EQ(chain[1].Kind, ChainElementKind::kStart);
  EXPECT_EQ(chain[1].D[1], 5.0);
  EXPECT_EQ(chain.SlopeEntryX, 1.0);
  EXPECT_EQ(chain.SlopeEntryY, 2.0);
  EXPECT_TRUE(chain.SlopeStart);
  // Without a lead the point is an ordinary start.
  EXPECT_EQ(Read("9,1.0,2.0,0.0,9928,0\r\n1,5.0,2.0,0.0,3,0\r\n", options_).Count, 2);
}

TEST_F(ChainFileTest, RasterSplitsArcsAboveHalfACircle) {
  ChainReadOptions options = options_;
  options.RasterActive = true;
  const ChainArray chain =
      Read("9,10.0,0.0,0.0,0,0\r\n2,0.0,-10.0,0.0,0.0,0.0,10.0,0.0,270.0,0,0\r\n", options);
  // The 270 degree sweep is halved into 0 to 135 and 135 to 270, so with the start there are three
  // elements. The first half needs a computed end point, and the second keeps the recorded one.
  ASSERT_EQ(chain.Count, 3);
  EXPECT_EQ(chain[2].D[7], 0);
  EXPECT_EQ(chain[2].D[8], 135);
  EXPECT_EQ(chain[3].D[7], 135);
  EXPECT_EQ(chain[3].D[8], 270);
  EXPECT_NEAR(chain[2].D[1], 10 * std::cos(135 * M_PI / 180), 1e-12);
  EXPECT_EQ(chain[3].D[2], -10.0);
}

TEST_F(ChainFileTest, BufferGrowsWhenFull) {
  std::string text = "9,0.0,0.0,0.0,0,0\r\n";
  for (int i = 1; i <= 2000; ++i) text += "1," + std::to_string(i) + ".0,0.0,0.0,0,0\r\n";
  const ChainArray chain = Read(text, options_);
  // One start plus 2000 lines is one more than the default capacity of 2000, which forces a single
  // growth step of 100.
  EXPECT_EQ(chain.Count, 2001);
  EXPECT_EQ(chain.Capacity(), 2100);
  EXPECT_EQ(chain[2001].D[4], 2000.0);
}

TEST_F(ChainFileTest, MissingFileAndCancelStopWithoutElements) {
  ChainArray chain;
  chain.CurrentChainFile = "00042.CM$";
  ReadChain(chain, options_);
  EXPECT_EQ(chain.Count, 0);
  ChainReadOptions options = options_;
  // Requests the abort from the first poll, so even a valid start record must not be stored.
  options.AbortRequested = [] { return true; };
  const ChainArray cancelled = Read("9,0.0,0.0,0.0,0,0\r\n", options);
  EXPECT_EQ(cancelled.Count, 0);
  EXPECT_EQ(cancelled.StopCode, kStopCodeCancelled);
}

// A missing, non-numeric, zero or too large option falls back to 2000; 500 is taken as it stands.
TEST(ChainArrayCapacity, FromOption) {
  EXPECT_EQ(ChainArray::CapacityFromOption(std::nullopt), 2000);
  EXPECT_EQ(ChainArray::CapacityFromOption("0"), 2000);
  EXPECT_EQ(ChainArray::CapacityFromOption("32766"), 2000);
  EXPECT_EQ(ChainArray::CapacityFromOption("500"), 500);
  EXPECT_EQ(ChainArray::CapacityFromOption("x"), 2000);
}

ChainArray StartLineArc() {
  ChainArray chain;
  chain.Count = 3;
  chain[1] = {ChainElementKind::kStart, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}};
  chain[2] = {ChainElementKind::kLine, 4, {0, 0, 0, 0, 10, 0, 0, 0, 0}};
  // Anticlockwise half circle from (10, 0) to (0, 0) about (5, 0).
  chain[3] = {ChainElementKind::kArc, 5, {0, 0, 0, 5, 0, 0, 5, 0, 180}};
  return chain;
}

// The start moves to the old end and takes the last element's attribute, 5. The arc then comes
// first, running from 180 back to 0 with radius -5, where the negative sign marks the opposite
// direction, and ends at (10, 0). The line follows from 10 to 0.
TEST(ReverseChain, StartLineArcReversed) {
  ChainArray chain = StartLineArc();
  ReverseChain(chain);
  EXPECT_EQ(chain[1].Kind, ChainElementKind::kStart);
  EXPECT_NEAR(chain[1].D[1], 0, 1e-12);
  EXPECT_EQ(chain[1].Attribute, 5);
  EXPECT_EQ(chain[2].Kind, ChainElementKind::kArc);
  EXPECT_EQ(chain[2].D[6], -5);
  EXPECT_EQ(chain[2].D[7], 180);
  EXPECT_EQ(chain[2].D[8], 0);
  EXPECT_NEAR(chain[2].D[1], 10, 1e-12);
  EXPECT_EQ(chain[3].Kind, ChainElementKind::kLine);
  EXPECT_EQ(chain[3].D[1], 10);
  EXPECT_EQ(chain[3].D[4], 0);
}

TEST(ReverseChain, TwiceIsTheIdentity) {
  ChainArray chain = StartLineArc();
  const ChainArray original = chain;
  ReverseChain(chain);
  ReverseChain(chain);
  for (int i = 1; i <= chain.Count; ++i) {
    EXPECT_EQ(chain[i].Kind, original[i].Kind);
    for (int k = 1; k <= 8; ++k) EXPECT_NEAR(chain[i].D[k], original[i].D[k], 1e-12) << i << k;
  }
}

TEST_F(ChainFileTest, SaveChainWritesReversedAndReadsBack) {
  ChainArray chain = StartLineArc();
  chain.CurrentChainFile = "00003.CM$";
  ChainWriteHooks hooks;
  ASSERT_EQ(SaveChain(chain, folder_, 2, 0.0002, hooks), SaveChainResult::kSaved);
  std::string bytes;
  // ReadWholeFile returns something that tests false on success.
  ASSERT_FALSE(platform::ReadWholeFile(folder_ / "00003.CM$", bytes));
  // The file begins with the reversed start: attribute 5 comes from the arc, and the closing 2 is
  // the number passed to SaveChain.
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "9,0.0,0.0,0.0,5,2");
  ChainArray back;
  back.CurrentChainFile = "00003.CM$";
  ReadChain(back, options_);
  ASSERT_EQ(back.Count, 3);
  ReverseChain(back);
  const ChainArray original = StartLineArc();
  for (int i = 2; i <= 3; ++i) {
    for (int k = 1; k <= 8; ++k) EXPECT_NEAR(back[i].D[k], original[i].D[k], 1e-9) << i << k;
  }
}

TEST_F(ChainFileTest, FullBufferIsReportedAndNothingWritten) {
  // With capacity 3 and Count 3 the buffer already counts as full, so saving stops before a file
  // is created.
  ChainArray chain(3);
  chain.Count = 3;
  chain.CurrentChainFile = "00004.CM$";
  int reported = 0;
  ChainWriteHooks hooks;
  hooks.ShowTooManyElements = [&] { ++reported; };
  EXPECT_EQ(SaveChain(chain, folder_, 0, 0.0002, hooks), SaveChainResult::kTooManyElements);
  EXPECT_EQ(reported, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "00004.CM$"));
  // A default-sized array gets past the capacity check, letting the CheckWritable hook decide the
  // result.
  chain = ChainArray();
  chain.Count = 1;
  chain.CurrentChainFile = "00004.CM$";
  hooks.CheckWritable = [](const std::filesystem::path&) { return false; };
  EXPECT_EQ(SaveChain(chain, folder_, 0, 0.0002, hooks), SaveChainResult::kRefused);
}

// The shell's messages in the order they came.
class MessageLog : public ShellMessages {
 public:
  void ShowMessageBox(const std::string& text, const std::string& title,
                      MessageIcon icon) override {
    Log.push_back("box " + title + ": " + text +
                  (icon == MessageIcon::kInformation ? " (information)" : " (other icon)"));
  }
  void Beep(int) override { Log.emplace_back("beep"); }
  void ClearPrompt() override { Log.emplace_back("prompt cleared"); }
  std::vector<std::string> Log;
};

TEST_F(ChainFileTest, AFullBufferWrittenWithTheDrawingsReportIsToldToTheUser) {
  DrawingDatabase db;
  MessageLog messages;
  db.Messages = &messages;
  ChainWriteHooks hooks;
  // The hook has to look up db.Messages at each report, because the pointer is cleared below after
  // the hook was made. The database must therefore outlive it.
  hooks.ShowTooManyElements = ReportTooManyElements(db);
  ChainArray chain(3);
  chain.Count = 3;
  chain.CurrentChainFile = "00005.CM$";
  EXPECT_EQ(SaveChain(chain, folder_, 0, 0.0002, hooks), SaveChainResult::kTooManyElements);
  EXPECT_EQ(messages.Log,
            (std::vector<std::string>{
                "prompt cleared", "beep",
                "box Chain Error: Maximum number of elements exceeded (information)"}));
  // A drawing without messages: the report says nothing and breaks nothing.
  db.Messages = nullptr;
  EXPECT_EQ(SaveChain(chain, folder_, 0, 0.0002, hooks), SaveChainResult::kTooManyElements);
  EXPECT_EQ(messages.Log.size(), 3u);
}

TEST(PickElementEnd, NearerEndBecomesStart) {
  CurrentElement line;
  line.Type = ElementType::kLine;
  line.D = {0, 0, 0, 1, 10, 0, 2, 0, 0};
  // The pick at (9, 0) is 9 from the start and 1 from the end, so the ends swap, heights included.
  // The returned distances belong to the ends after the swap.
  const auto [start, end] = PickElementEnd(line, 9, 0, false);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 9);
  EXPECT_EQ(line.D[1], 10);
  EXPECT_EQ(line.D[3], 2);
  EXPECT_EQ(line.D[4], 0);

  CurrentElement kept = line;
  PickElementEnd(kept, 1, 0, true);  // the branch toggle keeps the ends
  EXPECT_EQ(kept.D[1], 10);

  CurrentElement arc;
  arc.Type = ElementType::kArc;
  // Here the radius is at D[4] and the angles at D[5] and D[6], unlike in a chain element. Picking
  // (0, 5), the 90 degree end, swaps the angles and negates the radius.
  arc.D = {0, 0, 0, 0, 5, 0, 90, 0, 0};
  PickElementEnd(arc, 0, 5, false);
  EXPECT_EQ(arc.D[4], -5);
  EXPECT_EQ(arc.D[5], 90);
  EXPECT_EQ(arc.D[6], 0);
}

}  // namespace
}  // namespace marvane::tessmark
