#pragma once
// A temp folder with chain files, a machining session over it with the values of a typical
// profile operation, and the records the run leaves in the record file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "tessmark/toolpath/machining_driver.h"
#include "tessmark/toolpath/toolpath_reader.h"

namespace marvane::tessmark::driver_test {

struct Message {
  std::string Text;
  std::string Title;
};

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("toolpath_driver_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    using P = OperationParams;
    OperationParams& p = session_.Params;
    p[P::kProgramNumber] = 1;
    p[P::kToolNumber] = 3;
    p[P::kSpindleSpeed] = 1000;
    p[P::kToolDiameter] = 6;
    p[P::kFeed] = 500;
    p[P::kClearance] = 10;
    p[P::kHomeX] = 0;
    p[P::kHomeY] = 0;
    p[P::kHomeZ] = 50;
    p[P::kLead] = 0;
    p[P::kRapidHeight] = 5;
    p[P::kDepth] = -2;
    p[P::kPeck] = 0;
    p[P::kEdgeAllowance] = 0;
    p[P::kOperationKind] = OperationKind::kContour;
    p[P::kCompensation] = CompensationCode::kLeft;
    p[P::kCoolant] = CoolantCode::kOn;
    p[P::kCorner] = CornerCode::kRoll;
    MachiningContext& c = session_.Context;
    c.SafetyDistance = 1;
    c.ZFeedRate = 100;
    c.EnteredDepth = -2;
    c.KindText = "1";
    c.OperationComment = "Profile";
    session_.TempFolder = folder_;
    session_.ToolpathFile = folder_ / "Job.pst";
    session_.Hooks.ShowMessageBox = [this](const std::string& text, const std::string& title,
                                           MessageIcon) {
      messages_.push_back({text, title});
    };
    session_.Hooks.AcceptToolpath = [this](const ToolpathHandOff& hand_off) {
      ++hand_offs_;
      last_hand_off_ = hand_off;
    };
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void WriteChainFile(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(folder_ / name, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }

  // Runs the driver and gives back the record file's records.
  std::vector<ToolpathRecord> Run() {
    MachiningDriver driver(session_);
    driver.MachineChains();
    if (!std::filesystem::exists(session_.RecordFilePath())) return {};
    const ToolpathReadResult read = ReadToolpathFile(session_.RecordFilePath());
    EXPECT_TRUE(read.Ok()) << read.Error;
    return read.Records;
  }

  std::string RecordBytes() const {
    std::string bytes;
    platform::ReadWholeFile(session_.RecordFilePath(), bytes);
    return bytes;
  }

  // Compares the record file with its golden file; with MARVANE_UPDATE_GOLDEN set in the
  // environment the golden file is written instead, to be read over before it is committed.
  void ExpectGolden(const std::string& name) const {
    const std::filesystem::path golden =
        std::filesystem::path(MARVANE_TEST_DATA) / "toolpath" / "driver" / (name + ".ln$");
    const std::string bytes = RecordBytes();
    if (std::getenv("MARVANE_UPDATE_GOLDEN") != nullptr) {
      std::filesystem::create_directories(golden.parent_path());
      std::ofstream(golden, std::ios::binary) << bytes;
      return;
    }
    std::string expected;
    ASSERT_FALSE(platform::ReadWholeFile(golden, expected)) << golden;
    EXPECT_EQ(bytes, expected) << "golden " << name << ", written:\n"
                               << Listing(ReadToolpathBytes(bytes).Records);
  }

  // The records as "code: data" lines, for messages.
  static std::string Listing(const std::vector<ToolpathRecord>& records) {
    std::ostringstream out;
    for (const ToolpathRecord& r : records) out << r.Code << ": " << r.Data << "\n";
    return out.str();
  }
  static std::vector<int> Codes(const std::vector<ToolpathRecord>& records) {
    std::vector<int> codes;
    for (const ToolpathRecord& r : records) codes.push_back(r.Code);
    return codes;
  }
  static int CountOf(const std::vector<ToolpathRecord>& records, int code) {
    int n = 0;
    for (const ToolpathRecord& r : records) n += r.Code == code ? 1 : 0;
    return n;
  }

  std::filesystem::path folder_;
  MachiningSession session_;
  std::vector<Message> messages_;
  int hand_offs_ = 0;
  ToolpathHandOff last_hand_off_;
};

// The square of the given side from the origin, anticlockwise, as a chain file's lines.
inline std::vector<std::string> SquareChain(double side) {
  const std::string s = std::to_string(side);
  return {"9,0.0,0.0,0.0,3,0", "1," + s + ",0.0,0.0,3,0", "1," + s + "," + s + ",0.0,3,0",
          "1,0.0," + s + ",0.0,3,0", "1,0.0,0.0,0.0,3,0"};
}

}  // namespace marvane::tessmark::driver_test
