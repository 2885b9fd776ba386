#include "tessmark/shell/help_and_about.h"

#include "platform/number_forms.h"

namespace marvane::tessmark {

namespace {

constexpr int kAboutSystemText = 36;
constexpr int kPointsLabel = 772;
constexpr int kLinesLabel = 50;
constexpr int kArcsLabel = 22;
constexpr int kMemoryLabel = 602;
constexpr int kMegLabel = 601;
constexpr int kCpuLabel = 346;
constexpr int kScreenLabel = 863;
constexpr int kVersionLabel = 95;
constexpr int kBuildLabel = 2;
constexpr std::string_view kApplicationName = "Marvane V5";
constexpr std::string_view kVersionDigits = "165";

std::string FirstWord(std::string_view text) {
  return std::string(text.substr(0, text.find(' ')));
}

}  // namespace

HelpFile HelpFileOf(std::string_view entry, bool style, const TextTable& texts) {
  const auto manual = [&texts](const std::string& name) {
    return HelpFile{name + texts.Text(HelpTextNumbers::kHelpSuffix),
                    name + texts.Text(HelpTextNumbers::kMissingSuffix), false};
  };
  if (entry == "mnuHContents") {
    return manual(style ? "Marvane V5-2000 Mill" : "Marvane 2000-V5 Mill");
  }
  if (entry == "mnuHelpSpecial") return manual("Special");
  if (entry == "mnuHGeometryTutorial") return {"Tutor1.chm", "Tutor1 missing", true};
  if (entry == "mnuHMachiningTutorial") return {"Tutor2.chm", "Tutor2 missing", true};
  return {};
}

std::string HelpMissingText(const TextTable& texts, std::string_view program_folder) {
  return texts.Text(HelpTextNumbers::kMissingFrom) + std::string(program_folder) + "]";
}

std::string WebUpdateArgument() {
  // The version text is 5.16 plus 5/1000, written as a number.
  return std::string(kWebUpdatePage) + "|" + platform::GeneralForm(5.16 + 5.0 / 1000.0) + "|mill";
}

std::string BrowserMissingText(const TextTable& texts, std::string_view program_folder) {
  return texts.Text(HelpTextNumbers::kBrowserMissing) + std::string(program_folder) + "  ";
}

std::vector<std::string> AboutLines(const TextTable& texts, const AboutFacts& facts) {
  const auto number = [](double value) { return platform::GeneralForm(value); };
  const auto whole = [](std::int64_t value) { return std::to_string(value); };
  std::vector<std::string> lines(12);
  lines[0] = FirstWord(kApplicationName) + " V5." + std::string(kVersionDigits) +
             texts.Text(kAboutSystemText);
  lines[3] = "\t" + texts.Text(kPointsLabel) + whole(facts.points) + texts.Text(kLinesLabel) +
             whole(facts.lines) + texts.Text(kArcsLabel) + whole(facts.circles);
  lines[4] = "\tINI [" + facts.ini_path + "]" + std::string(17, ' ');
  lines[5] = "\t" + texts.Text(kMemoryLabel) + whole(facts.total_memory_mb) +
             texts.Text(kMegLabel) + whole(facts.free_memory_kb) +
             "Kb:" + whole(facts.stored_elements);
  lines[6] = "\t" + texts.Text(kCpuLabel) + facts.processor_type + " " + facts.processor_identifier;
  lines[7] = "\t" + texts.Text(kScreenLabel) + whole(facts.screen_width) + " x " +
             whole(facts.screen_height);
  lines[8] = "\t" + facts.system_name + texts.Text(kVersionLabel) + facts.system_version +
             texts.Text(kBuildLabel) + facts.system_build;
  lines[9] = "\t" + number(facts.helper_version);
  return lines;
}

}  // namespace marvane::tessmark
