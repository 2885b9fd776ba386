#include "tessmark/commands/command_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marvane::tessmark {
namespace {

TEST(CommandDispatchTest, ASecondRegistrationOfANameIsRefusedAndTheFirstHandlerStays) {
  CommandDispatch dispatch;
  std::vector<std::string> ran;
  dispatch.Register("cmdToolpath", [&ran]() { ran.emplace_back("first"); });
  try {
    dispatch.Register("cmdToolpath", [&ran]() { ran.emplace_back("second"); });
    ADD_FAILURE() << "a second handler of the same name was taken";
  } catch (const DuplicateCommand& fault) {
    EXPECT_EQ(fault.Name(), "cmdToolpath");
    EXPECT_NE(std::string(fault.what()).find("\"cmdToolpath\""), std::string::npos);
  }
  EXPECT_TRUE(dispatch.Dispatch("cmdToolpath"));
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  EXPECT_TRUE(dispatch.TakenOver().empty());
  // Other names are unaffected.
  EXPECT_NO_THROW(dispatch.Register("cmdBackplot", []() {}));
}

TEST(CommandDispatchTest, ATakeOverReplacesAnExistingHandlerAndIsRecorded) {
  CommandDispatch dispatch;
  std::vector<std::string> ran;
  dispatch.Register("mnuFSave", [&ran]() { ran.emplace_back("plain"); });
  dispatch.TakeOver("mnuFSave", [&ran]() { ran.emplace_back("over"); });
  EXPECT_TRUE(dispatch.Dispatch("mnuFSave"));
  EXPECT_EQ(ran, std::vector<std::string>{"over"});
  EXPECT_EQ(dispatch.TakenOver(), std::vector<std::string>{"mnuFSave"});
}

TEST(CommandDispatchTest, TakingOverANameNobodyRegisteredIsRefused) {
  CommandDispatch dispatch;
  EXPECT_THROW(dispatch.TakeOver("mnuFOpen", []() {}), DispatchFault);
  EXPECT_FALSE(dispatch.Handles("mnuFOpen"));
  EXPECT_TRUE(dispatch.TakenOver().empty());
}

TEST(CommandDispatchTest, ANameWithoutAHandlerDoesNothing) {
  CommandDispatch dispatch;
  EXPECT_FALSE(dispatch.Handles("mnuLChamfer"));
  EXPECT_FALSE(dispatch.Dispatch("mnuLChamfer"));
}

}  // namespace
}  // namespace marvane::tessmark
