/*
 * Turns the holes found in the chain files and a table of typed values into the records of a
 * toolpath file. ReadWizardHoles gathers the holes, WizardOperations holds which operations take
 * part, and CheckWizardEntries refuses values that cannot be machined. MakeLink then walks the
 * ticked operations in number order and passes its records through a LinkAssembler, and
 * WriteLinkFile stores them. The checks must come before MakeLink, which puts "0" into empty
 * parameters and would hide missing data. Both take their passes from WizardPassesFor, so they
 * agree on them. WizardStyles saves and restores the same table and ticks.
 */
#include "tessmark/machining/drill_wizard.h"

#include <algorithm>
#include <cmath>

#include "common/settings/main_ini.h"
#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace {

constexpr const char* kChainFilePattern = "*.CM$";
// The room the old style file's readers gave a name and a value.
constexpr std::size_t kAliasRoom = 63;
constexpr std::size_t kValueRoom = 254;

std::string Joined(const std::vector<std::string>& fields) {
  std::string data;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) data += '_';
    data += fields[i];
  }
  return data;
}

// The number fields of a chain record: the record number first.
std::vector<double> RecordNumbers(const std::string& line) {
  std::vector<double> numbers;
  std::size_t start = 0;
  // The test is <= so that a trailing comma still yields a last, empty field, and an empty line
  // yields one field. The result therefore holds at least one number, which lets AddWizardHoles
  // call front() without a check.
  while (start <= line.size()) {
    const std::size_t comma = line.find(',', start);
    const std::size_t end = comma == std::string::npos ? line.size() : comma;
    numbers.push_back(platform::Val(std::string_view(line).substr(start, end - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return numbers;
}

// The room counts one place that the text cannot use: a name with room 63 keeps at most 62
// characters, a value with room 254 at most 253.
std::string Cut(std::string text, std::size_t room) {
  if (text.size() >= room) text.resize(room - 1);
  return text;
}

}  // namespace

WizardOperations::WizardOperations() {
  for (int op = 1; op <= 3; ++op) enabled_[static_cast<std::size_t>(op)] = true;
}

void WizardOperations::Tick(int op, bool ticked) {
  if (op < 1 || op > kWizardOperations) return;
  ticked_[static_cast<std::size_t>(op)] = ticked && enabled_[static_cast<std::size_t>(op)];
  // Each finish size opens the next size, its countersink and its tap; parents come first, so
  // one pass settles the whole tree.
  static constexpr std::array<std::array<int, 4>, 3> kTree{
      {{3, 4, 6, 9}, {4, 5, 7, 10}, {5, 8, 11, 0}}};
  // Clearing 3 while 4 and 5 are ticked clears 4, 6 and 9 in the first row; the second row then
  // finds 4 clear and clears 5, 7 and 10, and the third does the same with 8 and 11. Another row
  // order could leave ticks under a cleared parent.
  for (const auto& branch : kTree) {
    const bool open = ticked_[static_cast<std::size_t>(branch[0])];
    for (std::size_t i = 1; i < branch.size(); ++i) {
      if (branch[i] == 0) continue;
      const auto child = static_cast<std::size_t>(branch[i]);
      enabled_[child] = open;
      if (!open) ticked_[child] = false;
    }
  }
}

std::vector<int> WizardOperations::InOrder() const {
  std::vector<int> ops;
  for (int op = 1; op <= kWizardOperations; ++op) {
    if (Ticked(op)) ops.push_back(op);
  }
  return ops;
}

bool AddWizardHoles(std::string_view text, WizardHoles& holes) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<double> numbers = RecordNumbers(line);
    const double kind = numbers.front();
    if ((kind == 0 || kind == 9) && numbers.size() >= 3) {
      holes.Points.emplace_back(numbers[1], numbers[2]);
    } else if (kind == 2 && numbers.size() >= 5 && !holes.Points.empty()) {
      // The centre stands in the fourth and fifth fields. After "0,10,5" has added (10, 5),
      // "2,20,5,15,5" moves that hole to (15, 5) and the count stays the same.
      holes.Points.back() = {numbers[3], numbers[4]};
    }
    // Exactly 16382 holes still pass; one more empties the list. The count runs on from file to
    // file, since the same list is handed to the next call.
    if (holes.Points.size() > kMaxWizardHoles) {
      holes.Points.clear();
      holes.Overflow = true;
      holes.HasHoles = false;
      return false;
    }
  }
  return true;
}

WizardHoles ReadWizardHoles(const std::filesystem::path& temp_folder) {
  WizardHoles holes;
  const auto files = platform::ListFolder(temp_folder, kChainFilePattern);
  for (const std::filesystem::path& file : files) {
    std::string text;
    if (platform::ReadWholeFile(file, text)) continue;
    if (!AddWizardHoles(text, holes)) return holes;
  }
  // This records that chain files were found, not that they held points, so Points can be empty
  // while it is true. The early return on overflow leaves it false.
  holes.HasHoles = !files.empty();
  return holes;
}

std::string WizardCaption(const WizardHoles& holes) {
  if (!holes.HasHoles) return "Drill Wizard - NO Active Chain; Cannot Process Toolpaths!";
  return "Drill Wizard - " + platform::StrForm(static_cast<double>(holes.Points.size())) +
         " active Hole locations to Process";
}

// With rapid 5, safety 2 and depth -20 the total is 23. A peck of 6 gives floor(23 / 6) + 1 = 4
// passes of 5.75. Adding one after the floor keeps a pass below the peck even when it divides
// evenly: a total of 24 gives 5 passes of 4.8. Without a peck there are 0 passes and the step is
// the whole way with a minus sign, here -23.
WizardDepthPasses WizardPassesFor(double rapid, double safety, double depth, double peck) {
  const double total = rapid - safety - depth;
  WizardDepthPasses passes;
  if (peck == 0) {
    passes.Step = -total;
    return passes;
  }
  const double count = std::floor(total / std::fabs(peck)) + 1;
  // The negated test also catches a count that is not a number. It must come before the cast,
  // since converting a double too large for int is undefined.
  if (!(count <= kMaxWizardPasses)) {
    passes.Fits = false;
    return passes;
  }
  const int n = static_cast<int>(count);
  passes.Passes = n;
  passes.Step = n == 0 ? total : total / n;
  return passes;
}

std::optional<WizardRefusal> CheckWizardEntries(const WizardParameterTable& params,
                                                const WizardOperations& ops,
                                                const TextEvaluator& evaluate) {
  for (const int op : ops.InOrder()) {
    const WizardParameters& values = params[static_cast<std::size_t>(op)];
    const std::string caption = kWizardCaptions[op];
    if (evaluate(values[WizardParam::kTool]) == 0) {
      return WizardRefusal{op, "[" + caption + "] Tool Number = 0"};
    }
    for (int k = WizardParam::kTool; k <= WizardParam::kDepth; ++k) {
      if (values[static_cast<std::size_t>(k)].empty()) {
        return WizardRefusal{op, "Data missing in Operation [" + caption + "]"};
      }
    }
    // A depth above where the tool starts to feed leaves no pass to make.
    const double start =
        evaluate(values[WizardParam::kRapid]) - evaluate(values[WizardParam::kSafety]);
    if (evaluate(values[WizardParam::kDepth]) > start) {
      return WizardRefusal{
          op, "Machining Depth above Rapid Height less Safety in Operation [" + caption + "]"};
    }
    const WizardDepthPasses passes = WizardPassesFor(
        evaluate(values[WizardParam::kRapid]), evaluate(values[WizardParam::kSafety]),
        evaluate(values[WizardParam::kDepth]), evaluate(values[WizardParam::kPeck]));
    if (!passes.Fits) {
      return WizardRefusal{
          op, "Maximum Peck too small for the Machining Depth in Operation [" + caption + "]"};
    }
  }
  return std::nullopt;
}

void LinkAssembler::Add(const std::string& code, const std::string& data) {
  std::string text(platform::TrimSpaces(data));
  // Blanks are removed before the separators become blanks; the other way round the fields would
  // run together, "0_0" ending as "00".
  if (code != "15") std::erase(text, ' ');
  std::replace(text.begin(), text.end(), '_', ' ');
  LinkRecord record{code, text};
  // Only the record just before is compared, so two equal holes in a row are written once, while
  // the same record may return later.
  if (!records_.empty() && records_.back() == record) return;
  records_.push_back(std::move(record));
}

// Changes the caller's params and inputs besides returning records: afterwards RunningTool is the
// last tool used and the Index box is cleared, so a second call can write different codes. It
// relies on CheckWizardEntries having passed, since a peck that does not fit would be written as 0
// passes with step 0.
std::vector<LinkRecord> MakeLink(WizardParameterTable& params, const WizardOperations& ops,
                                 WizardLinkInputs& inputs, const TextEvaluator& evaluate) {
  // An empty parameter would leave a gap between two separators in the record data. The fill
  // covers unticked operations too and happens even when there are no holes.
  for (int op = 1; op <= kWizardOperations; ++op) {
    for (int k = WizardParam::kTool; k <= WizardParam::kPeck; ++k) {
      std::string& value = params[static_cast<std::size_t>(op)][static_cast<std::size_t>(k)];
      if (value.empty()) value = "0";
    }
  }
  LinkAssembler link;
  if (inputs.Holes.empty()) return {};
  const std::string x1 = ShortForm(inputs.Holes.front().first);
  const std::string y1 = ShortForm(inputs.Holes.front().second);
  const std::vector<int> order = ops.InOrder();
  const bool repeated_points = order.size() >= 2 && inputs.Holes.size() >= 2;
  bool points_marked = false;
  for (const int op : order) {
    WizardParameters& v = params[static_cast<std::size_t>(op)];
    // The records use this copy, so an expression such as "10/2" stays as typed in the caller's
    // table.
    WizardParameters typed = v;
    for (int k = WizardParam::kTool; k <= WizardParam::kPeck; ++k) {
      // A reader of the toolpath file takes only a field's leading number: an expression
      // ("10/2") goes in as its value.
      typed[static_cast<std::size_t>(k)] = RecordedValue(v[static_cast<std::size_t>(k)], evaluate);
    }
    const auto at = [&typed](int k) -> const std::string& {
      return typed[static_cast<std::size_t>(k)];
    };
    link.Add("15", at(WizardParam::kComment));
    link.Add("5", Joined({at(WizardParam::kDiameter), "1", at(WizardParam::kHomeX),
                          at(WizardParam::kHomeY), at(WizardParam::kHomeZ)}));
    const std::string picture = op == 1 ? "9" : WizardOperations::IsTap(op) ? "11" : "10";
    link.Add("11", Joined({"0", at(WizardParam::kDiameter), at(WizardParam::kClearance), "1", "4",
                           picture}));

    const double peck = evaluate(at(WizardParam::kPeck));
    const WizardDepthPasses passes =
        WizardPassesFor(evaluate(at(WizardParam::kRapid)), evaluate(at(WizardParam::kSafety)),
                        evaluate(at(WizardParam::kDepth)), peck);
    if (passes.Step < 0 && peck != 0) {
      v[WizardParam::kPeck] = ShortForm(-std::fabs(peck));
      typed[WizardParam::kPeck] = v[WizardParam::kPeck];
    }
    const std::string coolant = at(WizardParam::kCoolant) != "0" ? "1" : "0";
    const std::string operation_line = Joined(
        {inputs.ProgramNumber, "1", at(WizardParam::kRapid), at(WizardParam::kTool),
         ShortForm(passes.Passes), ShortForm(passes.Step), WizardOperations::IsTap(op) ? "3" : "2",
         at(WizardParam::kSpindle), at(WizardParam::kZFeed), coolant, x1, y1,
         at(WizardParam::kRapid), at(WizardParam::kHomeX), at(WizardParam::kHomeY),
         at(WizardParam::kHomeZ), "0", at(WizardParam::kZFeed)});
    const double tool = evaluate(at(WizardParam::kTool));
    // Starting from running tool 3, operations with tools 3, 5 and 5 write records 14, 10 and 14.
    link.Add(tool != inputs.RunningTool ? "10" : "14", operation_line);
    inputs.RunningTool = tool;
    if (inputs.IndexTicked) {
      link.Add("91", inputs.IndexAngle);
      inputs.IndexTicked = false;
    }
    const std::string cycle = WizardOperations::IsTap(op) ? "3" : peck == 0 ? "0" : "2";
    link.Add("81", Joined({cycle, x1, y1, at(WizardParam::kDepth), "0", at(WizardParam::kZFeed),
                           ShortForm(passes.Step), at(WizardParam::kPeck), "0", "0",
                           at(WizardParam::kSafety), at(WizardParam::kClearance)}));
    if (repeated_points) {
      link.Add(points_marked ? "71" : "72", points_marked ? "0_0_0_0_0_0_0_0" : "0_0");
      points_marked = true;
    }
    const std::size_t n = inputs.Holes.size();
    // The first hole is already in record 81, so the loop starts with the second; with a single
    // hole neither 99 nor 0 is written.
    for (std::size_t j = 2; j <= n; ++j) {
      // The post processor is told the feed ends before the last hole, as for drilled chains.
      if (j == n) link.Add("99", "LastFeed");
      const auto& [x, y] = inputs.Holes[j - 1];
      link.Add("0", Joined({"0", ShortForm(x), ShortForm(y), at(WizardParam::kClearance), "0"}));
    }
    link.Add("80", "");
    if (repeated_points) link.Add("70", "");
    link.Add("12", operation_line + "_5.165");
  }
  return link.Records();
}

std::string WriteLinkFile(const std::filesystem::path& path,
                          const std::vector<LinkRecord>& records) {
  std::string content;
  for (const LinkRecord& record : records) {
    // A record takes two lines even when its data is empty, as for 80, which keeps codes and data
    // in step for a reader.
    content += record.Code + "\r\n" + record.Data + "\r\n";
  }
  if (auto failure = platform::ReplaceFile(path, content)) return *failure;
  return {};
}

std::string WizardStyles::Section(int style) {
  return "Style: " + std::to_string(style);
}

std::string WizardStyles::ListEntry(int style) const {
  const settings::MainIni ini(ini_);
  const std::string alias(platform::TrimSpaces(Cut(ini.Read(Section(style), "Alias"), kAliasRoom)));
  if (!alias.empty()) return alias;
  return "Style " + platform::StrForm(static_cast<double>(style));
}

bool WizardStyles::Save(int style, const std::string& name, const WizardParameterTable& params,
                        const WizardOperations& ops) const {
  const std::string section = Section(style);
  settings::IniFile file(ini_);
  // Write returns something that tests true on failure. The first failure ends both loops, so a
  // style can be left partly stored when false is returned.
  bool ok = !file.Write(section, "Alias", name.empty() ? section : name);
  for (int j = 1; j <= kWizardOperations && ok; ++j) {
    for (int i = 0; i < WizardParam::kCount && ok; ++i) {
      const std::string value =
          ops.Ticked(j) ? params[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] : "";
      ok = !file.Write(section, std::to_string(j) + ": " + std::to_string(i), value);
    }
  }
  return ok;
}

std::optional<int> WizardStyles::Find(const std::string& name) const {
  const settings::MainIni ini(ini_);
  for (int style = 1; style <= kWizardStyles; ++style) {
    const std::string alias(
        platform::TrimSpaces(Cut(ini.Read(Section(style), "Alias"), kAliasRoom)));
    if (!alias.empty() && alias == name) return style;
  }
  return std::nullopt;
}

void WizardStyles::Load(int style, WizardParameterTable& params, WizardOperations& ops) const {
  const settings::MainIni ini(ini_);
  const std::string section = Section(style);
  // Operations are read in rising order because Tick ignores one whose parent is not ticked yet: 3
  // has to be in place before 4, and 4 before 5.
  for (int j = 1; j <= kWizardOperations; ++j) {
    for (int i = 0; i < WizardParam::kCount; ++i) {
      std::string& param = params[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
      param.clear();
      // The key is asked for with a blank in front: keys match whatever blanks surround them.
      const std::string value(platform::TrimSpaces(
          Cut(ini.Read(section, " " + std::to_string(j) + ": " + std::to_string(i)), kValueRoom)));
      if (!value.empty()) param = value;
      ops.Tick(j, !value.empty());
    }
  }
}

std::optional<WizardHelpStart> WizardHelpCommand(const std::filesystem::path& program_folder) {
  const std::filesystem::path file = program_folder / kWizardHelpFile;
  std::error_code error;
  // With the error code overload, a path that cannot be examined counts as a missing file instead
  // of throwing.
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return WizardHelpStart{kWizardHelpViewer, {file.string()}};
}

std::string WizardHelpMissingText(const std::string& missing_from,
                                  const std::filesystem::path& program_folder) {
  return missing_from + program_folder.string() + "]";
}

}  // namespace marvane::tessmark
