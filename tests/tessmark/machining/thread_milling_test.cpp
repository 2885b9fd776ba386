// The thread milling dialog's rules without its window: which chains it takes, the pitch fitted
// to the depth in whole turns (and the pitches it refuses), and the side codes of Ok.

#include "tessmark/machining/thread_milling.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using P = OperationParams;

// Gives each test a folder of its own for the chain files that the checks read. The process id and
// the test name are both in its path, so test processes running side by side don't see each
// other's chains.
class ThreadMilling : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = fs::temp_directory_path() /
            ("thread_milling_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left chains under the same name, and these would
    // change what the checks find.
    fs::remove_all(temp_);
    fs::create_directories(temp_);
  }
  void TearDown() override { fs::remove_all(temp_); }
  void Write(const std::string& name, const std::string& records) {
    // Binary mode keeps the \r\n as given. The temporary stream closes at the end of the
    // statement, so the records are on disk before a check reads them, and a second write to a
    // name replaces the first.
    std::ofstream(temp_ / name, std::ios::binary) << records;
  }
  fs::path temp_;
};

// The chain starts at (10, 0) and one arc of radius 10 sweeps from 0 to 360 degrees back to that
// point.
constexpr const char* kFullCircle = "9,10,0,0,1\r\n2,10,0,0,0,0,10,0,360,1\r\n";

TEST_F(ThreadMilling, OnlyChainsOfOneFullCircleAreTaken) {
  EXPECT_FALSE(CheckThreadChains(temp_).ChainsFound);
  EXPECT_FALSE(CheckThreadChains(temp_).Ok());
  Write("Chain 1.CM$", kFullCircle);
  EXPECT_TRUE(CheckThreadChains(temp_).Ok());

  // Chain 1 stays in the folder as a good circle, so each case also shows that a single bad chain
  // refuses the whole set. The cases are a square of four lines, a half circle, an arc 0.1 degrees
  // short, and a doubled circle.
  const struct {
    const char* chain;
    int refusal;
  } cases[] = {
      {"9,0,0,0,1\r\n1,10,0,0,1\r\n1,10,10,0,1\r\n1,0,10,0,1\r\n1,0,0,0,1\r\n",
       ThreadTexts::kNotCircles},
      {"9,10,0,0,1\r\n2,-10,0,0,0,0,10,0,180,1\r\n", ThreadTexts::kNotFullCircles},
      {"9,10,0,0,1\r\n2,10,0,0,0,0,10,0,359.9,1\r\n", ThreadTexts::kNotFullCircles},
      // Two turns of the same circle are no single circle.
      {"9,10,0,0,1\r\n2,10,0,0,0,0,10,0,360,1\r\n2,10,0,0,0,0,10,0,360,1\r\n",
       ThreadTexts::kNotCircles},
  };
  for (const auto& c : cases) {
    Write("Chain 2.CM$", c.chain);
    const ThreadChainCheck check = CheckThreadChains(temp_);
    EXPECT_TRUE(check.ChainsFound);
    EXPECT_EQ(check.Refusal, c.refusal) << c.chain;
  }
}

TEST(ThreadPitchPreparation, WholeTurnsGiveANegativePitchAndOthersAreReset) {
  // Rapid height 5, safety 2, depth -10: the thread runs over 13.
  const struct {
    // The 13 is 5 + 10 - 2. With up_down set, 1.3 makes ten turns and is kept with a minus sign,
    // while 1.5 would make 8.67 turns and is reset to 13 / 9 for nine. Without up_down no fitting
    // takes place and the sign is dropped, so -2 shows as 2.0.
    const char* typed;
    bool up_down;
    std::string shown;
    std::optional<double> reset;
  } cases[] = {
      {"1.3", true, "-1.3", std::nullopt}, {"-1.3", true, "-1.3", std::nullopt},
      {"13", true, "-13.0", std::nullopt}, {"1.5", true, "", 13.0 / 9},
      {"5", true, "", 13.0 / 3},           {"1.5", false, "1.5", std::nullopt},
      {"-2", false, "2.0", std::nullopt},
  };
  for (const auto& c : cases) {
    const ThreadPitch pitch = PrepareThreadPitch(c.typed, c.up_down, 5, -10, 2);
    EXPECT_FALSE(pitch.Refusal) << c.typed;
    if (c.reset) {
      ASSERT_TRUE(pitch.Reset) << c.typed;
      // Reset holds text with limited decimals, such as 1.4444 for 13 / 9, so it is evaluated and
      // compared with a tolerance.
      EXPECT_NEAR(EvaluateText(*pitch.Reset), *c.reset, 1e-3) << *pitch.Reset;
    } else {
      EXPECT_FALSE(pitch.Reset) << c.typed;
      EXPECT_EQ(pitch.Shown, c.shown) << c.typed;
    }
  }
  EXPECT_EQ(PitchResetMessage("Thread Pitch reset at ", "1.4444", "Pitch must be..."),
            "Thread Pitch reset at 1.4444\nPitch must be...");
}

TEST(ThreadPitchPreparation, PitchesWithNoTurnToCutAreRefusedInBothStates) {
  const struct {
    const char* typed;
    bool up_down;
    double depth;
    std::string_view refusal;
  } cases[] = {
      {"0", false, -10, kPitchZero},
      {"0", true, -10, kPitchZero},
      {"junk", true, -10, kPitchZero},
      // Depth 10 above the rapid plane less safety (t = 7): a pitch of 9 is not one turn.
      {"9", true, 10, kPitchTooLarge},
  };
  for (const auto& c : cases) {
    const ThreadPitch pitch = PrepareThreadPitch(c.typed, c.up_down, 5, c.depth, 2);
    ASSERT_TRUE(pitch.Refusal) << c.typed;
    EXPECT_EQ(*pitch.Refusal, c.refusal);
    // A refused pitch comes without a replacement value.
    EXPECT_FALSE(pitch.Reset);
  }
}

TEST_F(ThreadMilling, TheSideCodeFollowsTheSideAndTheDirection) {
  Write("Chain 1.CM$", kFullCircle);
  // Going counterclockwise, the inside of a circle lies to the left, so an internal thread takes
  // the left code. Changing either the side or the direction swaps the code, and changing both
  // restores it.
  const struct {
    bool internal, clockwise;
    double code;
  } cases[] = {{true, false, CompensationCode::kLeft},
               {false, false, CompensationCode::kRight},
               {true, true, CompensationCode::kRight},
               {false, true, CompensationCode::kLeft}};
  FrameInputs frame;
  frame.Panel = {"2", "6", "300", "1000"};
  for (const auto& c : cases) {
    ThreadFields fields;
    fields.Data = {"10", "5", "-10", "1.3", "thread", "0", "0", "4", "0"};
    fields.Internal = c.internal;
    fields.Clockwise = c.clockwise;
    // A new session for each case keeps the parameters of the previous one out of the result.
    MachiningSession session;
    session.TempFolder = temp_;
    const ProfileFill fill = FillThreadOperation(fields, frame, session);
    EXPECT_FALSE(fill.Refusal);
    EXPECT_EQ(session.Params[P::kCompensation], c.code) << c.internal << c.clockwise;
    EXPECT_EQ(session.Params[P::kCorner], CornerCode::kSharp);
    EXPECT_EQ(session.Params[P::kLead], 4);
    EXPECT_EQ(session.Params[P::kPeck], 0);
  }
}

TEST_F(ThreadMilling, TheEntryChecksRefuseAToolOfNoSizeWithoutALead) {
  Write("Chain 1.CM$", kFullCircle);
  ThreadFields fields;
  fields.EntryRadius = false;
  // The radius stays typed in while the entry is switched off, so the lead of 0 expected below
  // shows that the 4 is ignored.
  fields.Data[ThreadField::kRadius] = "4";
  FrameInputs frame;
  // The second panel value is the tool diameter, here zero.
  frame.Panel = {"2", "0", "300", "1000"};
  MachiningSession session;
  session.TempFolder = temp_;
  const ProfileFill fill = FillThreadOperation(fields, frame, session);
  EXPECT_EQ(session.Params[P::kLead], 0) << "entry None";
  ASSERT_TRUE(fill.Refusal);
  EXPECT_EQ(*fill.Refusal, MachiningRefusal::kNeedEntryExit);
}

}  // namespace
}  // namespace marvane::tessmark
