/*
 * Checks login, deletion and reading of user profiles against a real ini file in the temp folder.
 * The fixture's tests start from the same text: two users with a blank entry between them, shared
 * base sections, and sections named by a base name with the user's name added. A login or delete
 * test reads the user list, passes it with the ini to the call, then looks at the result, the list
 * and the ini together, because one call changes them all. The last test needs no file and covers
 * folder names.
 */
#include "tessmark/shell/user_profiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

class UserProfilesTest : public ::testing::Test {
 protected:
  static fs::path TestFile() {
    // The process id and the test's name keep tests that run side by side from writing each
    // other's file.
    return fs::temp_directory_path() /
           ("user-profiles-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
  }
  UserProfilesTest() {
    // The members are built before this body runs, so ini is constructed while its file does not
    // exist yet. The tests therefore depend on MainIni seeing text written after its construction.
    // The empty User1 is the gap that the list tests need.
    Write(
        "[Login]\r\nCurrentUser=Ann\r\nUser0=Ann\r\nUser1=\r\nUser2=Bob\r\n"
        "[RidaRevoDuzo]\r\nDrawDelay=7\r\n[Options]\r\nBarLeft=1\r\n[ToolPathTurn]\r\nX=1\r\n"
        "[ToolPathWire]\r\nX=1\r\n[ToolPathBurn]\r\nX=1\r\n"
        "[RidaRevoDuzoAnn]\r\nGeometryDirectory=C:\\Parts\\\r\nDrawDelay=0\r\n"
        "[OptionsAnn]\r\nBarLeft=True\r\nMouseCursor=2.4\r\n[RidaRevoDuzoBob]\r\nDrawDelay=3\r\n");
  }
  ~UserProfilesTest() override { fs::remove(path); }
  void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  bool HasSection(const std::string& name) const {
    for (const auto& s : ini.SectionNames()) {
      if (s == name) return true;
    }
    return false;
  }

  // Must stay above ini, which is constructed from it; members are built in the order of
  // declaration.
  fs::path path = TestFile();
  settings::MainIni ini{path};
};

TEST_F(UserProfilesTest, ListKeepsUsersAfterAGap) {
  EXPECT_EQ(ReadUserList(ini), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(UserProfilesTest, LoginInOtherCaseFindsTheProfileAndKeepsTheTypedCase) {
  auto users = ReadUserList(ini);
  const auto outcome = LogIn(ini, users, "  bob ");
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->new_user);
  EXPECT_EQ(outcome->user, "bob");
  EXPECT_EQ(ini.Read("Login", "CurrentUser"), "bob");
  EXPECT_EQ(users.size(), 2u);
  // Sections match without regard to case: the typed name reaches Bob's profile.
  ProfileContext context{"/data/"};
  EXPECT_EQ(ReadUserProfile(ini, outcome->user, context).draw_delay, 3);
}

TEST_F(UserProfilesTest, NewUserIsAddedAndTheListRewrittenWithoutTheGap) {
  auto users = ReadUserList(ini);
  const auto outcome = LogIn(ini, users, "Cy");
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->new_user);
  EXPECT_EQ(ini.Read("Login", "User0"), "Ann");
  EXPECT_EQ(ini.Read("Login", "User1"), "Bob");
  EXPECT_EQ(ini.Read("Login", "User2"), "Cy");
  EXPECT_EQ(ini.Read("Login", "CurrentUser"), "Cy");
}

TEST_F(UserProfilesTest, BlankNamesAreRefused) {
  auto users = ReadUserList(ini);
  EXPECT_FALSE(LogIn(ini, users, "   "));
  // A user's sections are the base names with the user's name added, so a blank name would lead to
  // the shared sections themselves. The loop below checks that all five are still there.
  users.push_back(" ");
  EXPECT_FALSE(DeleteUser(ini, users, 2));
  for (const char* base :
       {"RidaRevoDuzo", "Options", "ToolPathTurn", "ToolPathWire", "ToolPathBurn"}) {
    EXPECT_TRUE(HasSection(base)) << base;
  }
  EXPECT_EQ(ini.Read("Login", "CurrentUser"), "Ann");
}

TEST_F(UserProfilesTest, DeleteRemovesOnlyThatUsersSectionsAndLogsTheLastOneIn) {
  auto users = ReadUserList(ini);
  // The result is the user now logged in. An empty string means that nobody is left, while no
  // value at all means that the deletion was refused.
  EXPECT_EQ(DeleteUser(ini, users, 0), std::optional<std::string>("Bob"));
  EXPECT_FALSE(HasSection("RidaRevoDuzoAnn"));
  EXPECT_FALSE(HasSection("OptionsAnn"));
  EXPECT_TRUE(HasSection("RidaRevoDuzoBob"));
  EXPECT_TRUE(HasSection("RidaRevoDuzo"));
  EXPECT_EQ(ini.Read("Login", "User0"), "Bob");
  EXPECT_EQ(ini.Read("Login", "User1"), "");
  EXPECT_EQ(ini.Read("Login", "CurrentUser"), "Bob");
  // The only user left goes too: nobody is logged in, and no empty user appears.
  EXPECT_EQ(DeleteUser(ini, users, 0), std::optional<std::string>(""));
  EXPECT_TRUE(users.empty());
  EXPECT_EQ(ini.Read("Login", "User0"), "");
  EXPECT_TRUE(HasSection("RidaRevoDuzo"));
  EXPECT_TRUE(HasSection("Options"));
}

TEST_F(UserProfilesTest, ProfileReadsFoldersOptionsAndDerivesAZeroDrawDelay) {
  ProfileContext context{"/data/"};
  context.speed_figure = 1234;
  const UserProfile ann = ReadUserProfile(ini, "Ann", context);
  EXPECT_EQ(ann.geometry_folder, "C:\\Parts");
  EXPECT_EQ(ann.toolpath_folder, "/data/Mill Toolpath");
  // The stored 0 asks for a derived delay: a speed figure of 1234 gives 123, a tenth with the
  // fraction dropped, and that number is also written back to Ann's section.
  EXPECT_EQ(ann.draw_delay, 123);
  EXPECT_TRUE(ann.draw_delay_derived);
  EXPECT_EQ(ini.Read("RidaRevoDuzoAnn", "DrawDelay"), "123");
  EXPECT_EQ(ann.mouse_cursor, std::optional<std::int32_t>(2));
  EXPECT_EQ(ann.bar_left, std::optional<bool>(true));
  context.nt_family = false;
  EXPECT_EQ(ReadUserProfile(ini, "Nobody", context).draw_delay, 10);
}

TEST(UserFolderTest, FoldersAreMadeAbsolute) {
  struct Case {
    const char* stored;
    const char* expected;
  };
  const Case cases[] = {{"D:\\Work\\", "D:\\Work"},
                        {"Parts", "/data/Parts"},
                        {"\\\\server\\share\\", "\\\\server\\share"},
                        {"/home/ann/parts/", "/home/ann/parts"}};
  for (const Case& c : cases) EXPECT_EQ(AbsoluteUserFolder(c.stored, "/data/"), c.expected);
}

}  // namespace
}  // namespace marvane::tessmark
