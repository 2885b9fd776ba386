#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <optional>
#include <string>

#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/chain_file.h"
#include "tests/tessmark/geometry/chain_test_support.h"

namespace marvane::tessmark {
namespace {

using testing::FreshTempFolder;
using testing::ReadBytes;

TEST(ChainRecordTest, NumbersAndFields) {
  EXPECT_EQ(ChainNumber(5), "5.0");
  EXPECT_EQ(ChainNumber(2.25), "2.25");
  EXPECT_EQ(ChainNumber(-0.5), "-0.5");
  EXPECT_EQ(ChainNumber(1.0 / 3.0), "0.333333333333");
  EXPECT_EQ(ChainPointRecord(9, 0, 0, 0, 3, 0), "9,0.0,0.0,0.0,3,0");
  EXPECT_EQ(ChainArcRecord(0, 0, 5, 0, 0, -5, 360, 180, 3, 4),
            "2,0.0,0.0,5.0,0.0,0.0,-5.0,360.0,180.0,3,4");
  EXPECT_EQ(ChainTempFileName(7), "00007.CM$");
  EXPECT_EQ(ChainTempFileName(8192), "08192.CM$");
  EXPECT_EQ(LastChainFilePath("/t").filename(), "LastCh.M$$");
}

TEST(ChainSettingsTest, MaximumChainsTable) {
  struct Case {
    std::optional<std::string> value;
    int slots;
  };
  const Case cases[] = {{std::nullopt, 99}, {"0", 99},  {"9000", 99}, {"8192", 8192}, {"8193", 99},
                        {"500", 500},       {"-4", 99}, {"many", 99}, {"", 99},       {"1", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(MaxChainsFromOption(c.value), c.slots) << c.value.value_or("<missing>");
  }
  EXPECT_EQ(ChainingToleranceFromOption(std::nullopt), 0.001);
  EXPECT_EQ(ChainingToleranceFromOption("0"), 0.001);
  EXPECT_EQ(ChainingToleranceFromOption("0.01"), 0.01);

  const ChainSettings settings = LoadChainSettings(
      [](std::string_view section, std::string_view key) -> std::optional<std::string> {
        if (section != "RidaRevoDuzo") return std::nullopt;
        if (key == "MaximumChains") return "8192";
        if (key == "ChainingTolerance") return "0.005";
        return std::nullopt;
      });
  EXPECT_EQ(settings.MaxChains, 8192);
  EXPECT_EQ(settings.ChainingTolerance, 0.005);
}

TEST(ChainSlotTest, LowestFreeSlotFirstAndCountFollowsFreeing) {
  testing::ChainFixture f("slots", 3);
  NewChainSlot(f.chain);
  NewChainSlot(f.chain);
  NewChainSlot(f.chain);
  EXPECT_EQ(f.chain.State.CurrentSlot, 3);
  EXPECT_EQ(f.command_state.ChainCount, 3);
  EXPECT_TRUE(f.menus["mnuMWindowToFileChain"]);
  NewChainSlot(f.chain);
  EXPECT_EQ(f.chain.State.CurrentSlot, 0);
  EXPECT_EQ(f.command_state.ChainCount, 3);
  FreeChainSlot(f.chain, 2);
  FreeChainSlot(f.chain, 2);  // a free slot is not counted twice
  EXPECT_EQ(f.command_state.ChainCount, 2);
  EXPECT_EQ(f.slots.Field1(2), ChainSlotTable::kFreeMarker);
  NewChainSlot(f.chain);
  EXPECT_EQ(f.chain.State.CurrentSlot, 2);
  EXPECT_EQ(f.slots.Field1(2), 0.0);
}

TEST(ChainFileTest, TempFolderIsPrivate) {
  const std::filesystem::path folder = FreshTempFolder("private") / "temp";
  ASSERT_EQ(EnsurePrivateFolder(folder), "");
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(EnsurePrivateFolder(folder), "");
  std::filesystem::remove_all(folder.parent_path());
}

TEST(ChainFileTest, CompleteOnlyWhenClosedAndNeverThroughALink) {
  const std::filesystem::path folder = FreshTempFolder("links");
  ASSERT_EQ(EnsurePrivateFolder(folder), "");
  const std::filesystem::path victim = folder / "victim.txt";
  {
    std::FILE* file = std::fopen(victim.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("keep", file);
    std::fclose(file);
  }
  const std::filesystem::path chain_path = ChainTempFilePath(folder, 1);
  std::filesystem::create_symlink(victim, chain_path);
  std::filesystem::path scratch = chain_path;
  scratch += ".part";
  std::filesystem::create_symlink(victim, scratch);

  {
    OpenChainFile file;
    ASSERT_TRUE(file.Create(chain_path));
    file.WriteLine("9,0.0,0.0,0.0,3,0");
    // While the chain is built no half chain file is in place: what was there stays as it was.
    EXPECT_EQ(ReadBytes(chain_path), "keep");
    file.WriteLine("1,10.0,0.0,0.0,3,0");
  }  // the object closes the file when it goes
  EXPECT_EQ(ReadBytes(chain_path), "9,0.0,0.0,0.0,3,0\r\n1,10.0,0.0,0.0,3,0\r\n");
  EXPECT_FALSE(std::filesystem::is_symlink(chain_path));
  EXPECT_EQ(ReadBytes(victim), "keep");
  struct stat info {};
  ASSERT_EQ(::stat(chain_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0077, 0u);
  std::filesystem::remove_all(folder);
}

TEST(ChainFileTest, FullDiskKeepsWholeRecordsOnly) {
  const std::filesystem::path folder = FreshTempFolder("full-disk");
  ASSERT_EQ(EnsurePrivateFolder(folder), "");
  const std::filesystem::path path = ChainTempFilePath(folder, 1);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  std::string error;
  {
    OpenChainFile file;
    ASSERT_TRUE(file.Create(path));
    rlimit small = saved;
    small.rlim_cur = 100;  // room for five records and part of a sixth
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int k = 0; k < 8; ++k) file.WriteLine("9,0.0,0.0,0.0,3,0");
    file.Close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    error = file.LastError();
  }
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(error.empty());
  std::string expected;
  for (int k = 0; k < 5; ++k) expected += "9,0.0,0.0,0.0,3,0\r\n";
  EXPECT_EQ(ReadBytes(path), expected);
  std::filesystem::remove_all(folder);
}

TEST(ChainFileTest, MissingFolderLeavesTheChainWithoutRecords) {
  OpenChainFile file;
  EXPECT_FALSE(file.Create(FreshTempFolder("missing") / "no" / "00001.CM$"));
  EXPECT_FALSE(file.LastError().empty());
  file.WriteLine("9,0.0,0.0,0.0,3,0");
  file.Close();
}

}  // namespace
}  // namespace marvane::tessmark
