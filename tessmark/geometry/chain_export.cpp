#include "tessmark/geometry/chain_export.h"

#include <array>
#include <system_error>

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/windows_paths.h"
#include "tessmark/geometry/chaining.h"

namespace marvane::tessmark {

namespace {

constexpr int kMostFields = 19;
constexpr int kProgressEvery = 17;

// A value as the export writes it: up to 12 decimals, no trailing zeros ("10.", "2.5", "0.").
std::string ExportNumber(double value) {
  std::string text = platform::FormatPattern(value, "#####0.0###########");
  while (!text.empty() && text.back() == '0') text.pop_back();
  std::string compact;
  for (const char c : text) {
    if (c != ' ') compact += c;
  }
  return compact;
}

std::array<double, kMostFields + 1> FieldsOf(const std::string& line) {
  std::array<double, kMostFields + 1> fields{};
  std::size_t at = line.find(',');
  for (int k = 1; k <= kMostFields && at != std::string::npos; ++k) {
    const std::size_t next = line.find(',', at + 1);
    const std::string_view field = std::string_view(line).substr(
        at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    fields[static_cast<std::size_t>(k)] = platform::ParseValPrefix(field).value;
    at = next;
  }
  return fields;
}

}  // namespace

std::string ChainBlockRecords(const std::vector<std::string>& chain_lines, int colour, int layer) {
  const std::string point_tail = std::to_string(colour) + ", " + std::to_string(layer) + ", 1";
  const std::string arc_tail = "1, " + point_tail;
  std::string out;
  std::array<double, 3> last{};
  bool start_pending = false;
  auto value = [](double v) { return ExportNumber(v) + ","; };
  for (const std::string& line : chain_lines) {
    if (line.empty()) continue;
    const auto f = FieldsOf(line);
    switch (line[0]) {
      case '9':
        last = {f[1], f[2], f[3]};
        start_pending = true;
        break;
      case '0':
        if (start_pending) {
          out +=
              "POINT   " + value(last[0]) + value(last[1]) + value(last[2]) + point_tail + "\r\n";
        }
        out += "POINT   " + value(f[1]) + value(f[2]) + value(f[3]) + point_tail + "\r\n";
        last = {f[1], f[2], f[3]};
        start_pending = false;
        break;
      case '1':
        out += "LINE    " + value(last[0]) + value(last[1]) + value(last[2]) + value(f[1]) +
               value(f[2]) + value(f[3]) + point_tail + "\r\n";
        last = {f[1], f[2], f[3]};
        start_pending = false;
        break;
      case '2':
        out += "ARC     " + value(f[3]) + value(f[4]) + value(f[5]) + value(f[6]) + value(f[7]) +
               value(f[8]) + arc_tail + "\r\n";
        last = {f[1], f[2], f[5]};
        start_pending = false;
        break;
      default:
        break;
    }
  }
  return out;
}

bool ExportChains(ChainContext& context, const std::filesystem::path& path) {
  EndChain(context);
  std::error_code error;
  const bool exists = std::filesystem::exists(path, error);
  if (error) {
    context.View->ShowMessage(
        error.message(), context.Text(ChainTexts::kError) + " " + std::to_string(error.value()),
        MessageIcon::kError);
    return false;
  }
  if (exists) {
    const std::string title = context.Text(ChainTexts::kFileOpen) + path.string() +
                              context.Text(ChainTexts::kFileExistsClose);
    const bool replace =
        context.Questions != nullptr &&
        context.Questions->AskReplace(context.Text(ChainTexts::kReplaceFile), title);
    context.Command.MessageAnswer = static_cast<std::int16_t>(replace ? 6 : 7);
    if (!replace) return false;
  }
  DrawingDatabase& db = context.Db;
  db.Current.Colour = db.Layers.CurrentColour;
  const int colour = db.Current.Colour;
  const int layer = db.Current.Layer;
  if (context.Hooks.CheckWritable && !context.Hooks.CheckWritable(path)) return false;

  std::string out;
  for (const std::filesystem::path& file : platform::ListFolder(context.TempFolder, "*.CM$")) {
    const std::string name = file.stem().string();
    const std::string status =
        context.Text(ChainTexts::kReadingChain) + name + context.Text(ChainTexts::kLineWord);
    context.ShowPrompt(status);
    out += "CHAIN " + name + "\r\n";
    std::vector<std::string> lines;
    std::string read_error;
    if (!ReadChainLines(file, read_error, lines)) continue;
    // The first update follows the 8th line, then every 17th.
    int counter = 9;
    int shown = 0;
    std::vector<std::string> kept;
    for (std::string& line : lines) {
      if (context.Guards.AbortFlag) continue;
      if (++counter > 16) {
        shown += kProgressEvery;
        context.ShowPrompt(status + std::to_string(shown));
        if (context.Hooks.ProcessEventsOnce) context.Hooks.ProcessEventsOnce();
        counter = 0;
      }
      kept.push_back(std::move(line));
    }
    out += ChainBlockRecords(kept, colour, layer);
    context.ShowPrompt(context.Text(ChainTexts::kCompletedOutput) + path.string() + "]");
  }
  if (platform::FileError failure = platform::ReplaceFile(path, out)) {
    context.View->ShowMessage(*failure, context.Text(ChainTexts::kError), MessageIcon::kError);
    return false;
  }
  return true;
}

}  // namespace marvane::tessmark
