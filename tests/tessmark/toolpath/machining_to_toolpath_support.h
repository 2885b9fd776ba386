#pragma once
// A machining session connected to the acceptance step: the driver's run ends in a real toolpath
// file, the user's answers come from a shell that accepts the toolpath (or not, as told) and
// keeps what was shown.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/settings/main_ini.h"
#include "tessmark/toolpath/machining_acceptance.h"
#include "tests/tessmark/toolpath/machining_driver_support.h"

namespace marvane::tessmark::driver_test {

// Answers "Accept Toolpath" as told and every other question No; keeps what was shown.
class AnsweringShell : public AcceptanceHost {
 public:
  bool Accept = true;
  std::vector<std::string> Asked;
  std::vector<std::string> Statuses;
  std::vector<std::string> Pokes;

  bool AskBox(const std::string& text, const std::string& title) override {
    return Answer(text, title);
  }
  bool AskMessage(const std::string& text, const std::string& title) override {
    return Answer(text, title);
  }
  void ShowBox(const std::string& text, const std::string& title, MessageIcon) override {
    Asked.push_back("box: " + text + "|" + title);
  }
  void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
  void PokePostProcessor(const std::string& text) override { Pokes.push_back(text); }

 private:
  bool Answer(const std::string& text, const std::string& title) {
    Asked.push_back(text + "|" + title);
    return text.ends_with("Accept Toolpath") && Accept;
  }
};

class MachiningToToolpathFile : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    db_.InitialiseStore();
    session_.Drawing = &db_;
    chains_.Allocate(20);
    ini_.emplace(folder_ / "Marvane V5.INI");
    selection_.CurrentToolpathFile = session_.ToolpathFile.string();
    link_.Selection = &selection_;
    link_.Chains = &chains_;
    link_.Shell = &shell_;
    link_.Ini = &*ini_;
    ConnectAcceptance(session_, link_);
  }
  void Machine() {
    MachiningDriver driver(session_);
    driver.MachineChains();
  }

  DrawingDatabase db_;
  ChainSlotTable chains_;
  std::optional<settings::MainIni> ini_;
  ToolpathSelectionState selection_;
  AnsweringShell shell_;
  AcceptanceLink link_;
};

}  // namespace marvane::tessmark::driver_test
