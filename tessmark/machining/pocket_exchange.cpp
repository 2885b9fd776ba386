/*
 * Prepares the exchange with the pocket program and reads back what it leaves. The drawing's
 * chained elements and visible clamps become both a DXF text for the program and lists of entries
 * for the collision test, built in one walk so that the two agree. Other functions find the
 * program and check its folder, write and read the options line, classify how a run ended, and
 * divide the depth into passes. The rest name and delete the exchange files. They share no state;
 * the folder and the file names tie them together.
 */
#include "tessmark/machining/pocket_exchange.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <system_error>

#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "platform/program_names.h"
#include "platform/text_helpers.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/drawing/number_text_helpers.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBoundaryPattern = "#####0.0########";
constexpr std::string_view kClampsLayer = "CLAMPS";
constexpr int kProgressStep = 17;
constexpr int kFirstProgress = 8;

// Builds the DXF text as pairs of lines, a group code and then its value. Every entity ends with
// the code 0 that introduces the next one, so Start writes just the type. The opening lines end
// the same way, which lets ENDSEC follow directly even when there are no entities.
class DxfText {
 public:
  void Line(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
  }
  void Pair(std::string_view code, std::string_view value) {
    Line(code);
    Line(value);
  }
  void Number(std::string_view code, double value) { Pair(code, BoundaryNumber(value)); }
  void Start(std::string_view type, std::string_view layer, int colour) {
    Line(type);
    Pair("  8", layer);
    Pair(" 62", "   " + platform::StrForm(colour));
  }
  void Arc(std::string_view layer, int colour, const double* d, double start, double end) {
    Start("ARC", layer, colour);
    Number(" 10", d[0]);
    Number(" 20", d[1]);
    Number(" 30", d[2]);
    Number(" 40", d[3]);
    Number(" 50", start);
    Number(" 51", end);
    Line("  0");
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace

// The extra folder is tried first, and the files are exchanged in whichever folder held the
// program.
std::optional<PocketProgramPlace> FindPocketProgram(const fs::path& data_folder) {
  const fs::path extra = data_folder / kPocketExtraFolder;
  if (auto program = platform::FindProgram(extra, kPocketProgramName)) {
    return PocketProgramPlace{*program, extra};
  }
  if (auto program = platform::FindProgram(data_folder, kPocketProgramName)) {
    return PocketProgramPlace{*program, data_folder};
  }
  return std::nullopt;
}

// Returns an empty string when the folder may be used, otherwise the reason it may not.
std::string SecureExchangeFolder(const PocketProgramPlace& place) {
  const fs::path& folder = place.ExchangeFolder;
  struct stat info {};
  // lstat does not follow a symbolic link, so a link to a folder is refused as well.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return "[" + folder.string() + "] is not a folder";
  }
  if (info.st_uid != ::geteuid()) return "[" + folder.string() + "] belongs to another user";
  // The extra folder is narrowed to its owner. The data folder's permissions are left as they are,
  // so there write access for group or others is a reason to refuse.
  if (folder.filename() == kPocketExtraFolder) {
    if (::chmod(folder.c_str(), S_IRWXU) != 0) return "[" + folder.string() + "] cannot be closed";
    return {};
  }
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "[" + folder.string() + "] is writable by other users";
  }
  return {};
}

std::string PocketOptionsLine(std::string_view diameter_text, double stepover, double angle,
                              double edge_allowance, double finish_allowance,
                              std::size_t axis_label_length) {
  std::string line(platform::TrimSpaces(diameter_text));
  for (double value : {stepover, angle, edge_allowance, finish_allowance}) {
    line += ", ";
    line += FormatValue(value, false, axis_label_length);
  }
  return line;
}

PocketOptionsBack ReadPocketOptionsLine(std::string_view text) {
  const std::size_t end = platform::FindLineBreak(text);
  // The comma put in front lets the first value be found like the others. The text 6,3 becomes
  // ,6,3 and gives 6, 3, 0, 0, 0, since missing fields stay 0.
  const std::string line = "," + std::string(text.substr(0, end));
  double values[10] = {};
  std::size_t at = 0;
  for (int i = 0; i < 10; ++i) {
    at = line.find(',', at);
    if (at == std::string::npos) break;
    ++at;
    const std::size_t next = line.find(',', at);
    values[i] = platform::Val(std::string_view(line).substr(at, next - at));
  }
  return {values[0], values[1], values[2], values[3], values[4]};
}

// The pattern asks for a digit on each side of the point, so 2 is written as 2.0, and the padding
// spaces are removed.
std::string BoundaryNumber(double value) {
  return platform::PBREMOVE(FormatNumber(kBoundaryPattern, value), " ");
}

PocketBoundary BuildPocketBoundary(const DrawingDatabase& db,
                                   const std::function<void(int)>& progress) {
  PocketBoundary boundary;
  DxfText dxf;
  for (const char* line : {"  0", "SECTION", "  2", "ENTITIES", "  0"}) dxf.Line(line);

  std::string clamp_layer_by_number[10];
  for (int layer = 0; layer < 10; ++layer) {
    // A clamp layer must be visible and is matched without regard to case or outer spaces. More
    // than one layer may qualify.
    if (platform::AsciiUpperCopy(platform::TrimSpaces(db.Layers.LayerName(layer))) ==
            kClampsLayer &&
        db.Layers.IsVisible(layer)) {
      clamp_layer_by_number[layer] = std::string(kClampsLayer);
    }
  }

  CurrentElement element;
  int walked = 0;
  for (std::int32_t index = ElementStore::kFirstDrawingIndex; index <= db.Store.Count; ++index) {
    ++walked;
    // With these steps progress is reported at elements 8, 25, 42 and so on, counting skipped
    // elements too.
    if (progress && (walked == kFirstProgress ||
                     (walked > kFirstProgress && (walked - kFirstProgress) % kProgressStep == 0))) {
      progress(walked);
    }
    if (!db.Store.Holds(index)) break;
    const std::int16_t type = db.Store.TypeAt(index);
    if (type < 0) continue;
    db.LoadInto(index, element);
    const bool chained = element.Group > 0;
    // The first chained point in drawing order becomes the start point; later ones are ignored.
    if (type == ElementType::kPoint && chained && !boundary.StartPoint) {
      boundary.StartPoint = std::make_pair(element.D[1], element.D[2]);
    }
    if (type != ElementType::kLine && type != ElementType::kArc) continue;
    // The layer number is checked against the table's ten places before it is used as an index.
    const bool clamp =
        element.Layer >= 0 && element.Layer < 10 && !clamp_layer_by_number[element.Layer].empty();
    if (!clamp && !chained) continue;
    // An element that is both chained and on a clamp layer is written to the text as a clamp but
    // goes into List, not Clamps, so it is not tested twice.
    const std::string_view layer = clamp ? kClampsLayer : "0";
    PocketBoundaryEntry entry;
    entry.Kind = type;
    // Element data starts at slot 1 and entry data at slot 0, hence the shift by one.
    for (int i = 0; i < 6; ++i) entry.D[i] = element.D[i + 1];
    (chained ? boundary.List : boundary.Clamps).push_back(entry);
    const double* d = &element.D[1];
    if (type == ElementType::kLine) {
      dxf.Start("LINE", layer, element.Colour);
      const char* codes[] = {" 10", " 20", " 30", " 11", " 21", " 31"};
      for (int i = 0; i < 6; ++i) dxf.Number(codes[i], d[i]);
      dxf.Line("  0");
      continue;
    }
    const double start = d[4];
    const double end = d[5];
    if (start == 0 && end == 360) {
      dxf.Start("CIRCLE", layer, element.Colour);
      dxf.Number(" 10", d[0]);
      dxf.Number(" 20", d[1]);
      dxf.Number(" 30", d[2]);
      dxf.Number(" 40", d[3]);
      dxf.Line("  0");
    } else if (end - start <= 180) {
      dxf.Arc(layer, element.Colour, d, start, end);
    } else {
      // An arc of more than half a turn is written as two halves: 0 to 270 becomes 0 to 135 and
      // 135 to 270. The entry in the list keeps the whole arc.
      const double middle = start + (end - start) / 2;
      dxf.Arc(layer, element.Colour, d, start, middle);
      dxf.Arc(layer, element.Colour, d, middle, end);
    }
  }
  for (const char* line : {"ENDSEC", "  0", "EOF"}) dxf.Line(line);
  boundary.Text = dxf.Take();
  return boundary;
}

// Boundary entries come first, so an index from the collision test at or beyond List.size() means
// a clamp.
std::vector<PocketBoundaryEntry> PocketLinkObstacles(const PocketBoundary& boundary) {
  std::vector<PocketBoundaryEntry> obstacles;
  obstacles.reserve(boundary.List.size() + boundary.Clamps.size());
  obstacles.insert(obstacles.end(), boundary.List.begin(), boundary.List.end());
  obstacles.insert(obstacles.end(), boundary.Clamps.begin(), boundary.Clamps.end());
  return obstacles;
}

// Without a status, new paths alone tell a finished run from a cancelled one. Any status other
// than 97 or 99, even an empty one, counts as a result.
PocketRunEnd ClassifyPocketRun(const std::optional<std::string>& status_first_line,
                               bool fresh_paths) {
  if (!status_first_line) return fresh_paths ? PocketRunEnd::kResult : PocketRunEnd::kCancelled;
  const std::string status(platform::TrimSpacesAndTabs(*status_first_line));
  if (status == "97") return PocketRunEnd::kAbandonAsked;
  if (status == "99") return PocketRunEnd::kBoundaryError;
  return PocketRunEnd::kResult;
}

// Rounds the number of passes up so that no pass is deeper than the peck, then shares the depth
// equally. A rapid height of 5, safety of 3 and depth of -8 give a span of 10; a peck of 3 gives
// 3.33, so 4 passes of 2.5 each.
PocketPasses PlanPocketPasses(double rapid_height, double safety, double depth, double peck) {
  const double top = rapid_height - safety;
  const double span = std::fabs(depth - top);
  PocketPasses passes;
  if (peck > 0) {
    const double quotient = span / peck;
    double count = platform::RoundHalfEven(quotient);
    // Rounding may have gone down: a quotient of 2.5 rounds to 2 and must become 3.
    if (quotient > count) count += 1;
    // A span of 0 still gives one pass, which keeps the division below valid, and the cap keeps
    // the conversion to int in range.
    passes.Count = count >= 1 ? static_cast<int>(std::min(count, 32767.0)) : 1;
  }
  passes.DepthPerPass = span / passes.Count;
  return passes;
}

std::vector<fs::path> PocketExchangeFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (std::string_view name :
       {kPocketOptionsFile, kPocketBoundaryFile, kPocketPathFile, kPocketRegionFile,
        kPocketProfileFile, kPocketEdgeFile, kPocketStatusFile}) {
    files.push_back(folder / name);
  }
  return files;
}

// Leaves the options and boundary files in place. Errors are ignored, so a file that cannot be
// removed stays without notice.
void DeletePocketResults(const fs::path& folder) {
  std::error_code ignored;
  for (std::string_view name : {kPocketStatusFile, kPocketPathFile, kPocketProfileFile,
                                kPocketEdgeFile, kPocketRegionFile}) {
    fs::remove(folder / name, ignored);
  }
}

void DeletePocketExchangeFiles(const fs::path& folder, const fs::path& record_file) {
  std::error_code ignored;
  for (const fs::path& file : PocketExchangeFiles(folder)) fs::remove(file, ignored);
  if (!record_file.empty()) fs::remove(record_file, ignored);
}

// An unreadable file gives no value, while an empty one gives an empty line; ClassifyPocketRun
// treats the two differently.
std::optional<std::string> FirstLineOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

}  // namespace marvane::tessmark
