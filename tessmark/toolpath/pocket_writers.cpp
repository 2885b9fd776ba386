/*
 * Writes a pocket operation as toolpath records, and reads a region file of lines and arcs into
 * the drawing. The header comes first: it clears the pending feed and keeps the operation line
 * that the end record repeats. Points and arcs follow, each turned by the pocket's rotation and
 * each using up the pending feed. ReadRegion stands apart from the writer and borrows the
 * database's current layer, colour and import flag while it adds elements.
 */
#include "tessmark/toolpath/pocket_writers.h"

#include <cmath>

#include "platform/file_io.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "tessmark/drawing/drawing_database.h"

namespace marvane::tessmark {

namespace {

constexpr int kRegionStatusEvery = 17;
constexpr double kRadiansPerDegree = 0.017453292519943278;

// The dialogs' texts go into the records without the spaces and tabs around them: in a data line
// a blank separates fields.
using platform::TrimSpacesAndTabs;

// The separator depends on the field's address, not on the line having text, so an empty first
// field still leaves its blank and the later fields keep their places. The loop must go by
// reference for that comparison to work.
std::string Joined(std::initializer_list<std::string_view> fields) {
  std::string line;
  for (const std::string_view& field : fields) {
    if (!line.empty() || &field != fields.begin()) line += ' ';
    line += field;
  }
  return line;
}

}  // namespace

// Works in place through polar form, so distance and angle are both taken before x is overwritten.
// With the centre at 0,0 and an Angle of a quarter turn in radians, 10,0 becomes 0,10. An Angle of
// 0 leaves the point exactly as given, without rounding.
void PocketRotation::Turn(double& x, double& y) const {
  if (Angle == 0) return;
  const double rho = platform::PBRAD(x - CentreX, y - CentreY);
  const double beta = platform::PBANG(x - CentreX, y - CentreY);
  x = CentreX + rho * std::cos(beta + Angle);
  y = CentreY + rho * std::sin(beta + Angle);
}

// A feed goes out with one record only; those after it carry "0" until a new feed is set.
std::string PocketRecordWriter::TakeFeed() {
  std::string feed = PendingFeed.empty() ? std::string("0") : PendingFeed;
  PendingFeed = "0";
  return feed;
}

// Writes comment, home, tool and start records in that order; the first failed write keeps the
// later ones from being written and makes the answer false. The start point is turned on the local
// copies, so the caller's values stay as they are.
bool PocketRecordWriter::WritePocketHeader(int passes, double depth_per_pass, double start_x,
                                           double start_y, const PocketDialogTexts& dialog,
                                           const PocketToolPanel& panel) {
  Rotation.Turn(start_x, start_y);
  const std::string_view diameter = TrimSpacesAndTabs(panel.Diameter);
  const std::string_view home_x = TrimSpacesAndTabs(dialog.HomeX);
  const std::string_view home_y = TrimSpacesAndTabs(dialog.HomeY);
  const std::string_view home_z = TrimSpacesAndTabs(dialog.HomeZ);
  bool ok = file_.WriteRecord(ToolpathCode::kComment, TrimSpacesAndTabs(dialog.Comment));
  ok =
      ok && file_.WriteRecord(ToolpathCode::kHome, Joined({diameter, "0", home_x, home_y, home_z}));
  ok = ok && file_.WriteRecord(ToolpathCode::kTool,
                               Joined({"0", diameter, TrimSpacesAndTabs(dialog.Clearance), "1", "4",
                                       std::to_string(panel.ToolType + 4)}));
  const double tool = platform::Val(panel.ToolNumber);
  // Tools are compared as numbers, so "3" and "03" are the same tool and cause no change.
  const int code =
      tool != LastToolNumber ? ToolpathCode::kToolChangeStart : ToolpathCode::kSameToolStart;
  LastToolNumber = tool;
  // A Z feed of 0 becomes half the panel's feed, 150 for a feed of 300, and stays set in the
  // writer afterwards.
  if (ZFeedRate == 0) ZFeedRate = platform::Val(panel.FeedRate) / 2;

  OperationLine line;
  line.Field(OperationLine::kProgramNumber) = ShortForm(panel.ProgramNumber);
  line.Field(OperationLine::kChainAttribute) = "0";
  line.Field(OperationLine::kSafetyDistance) = ShortForm(std::fabs(panel.SafetyDistance));
  // A reversed spindle is carried as a minus sign on the tool number: tool 5 is written as "-5".
  line.Field(OperationLine::kToolNumber) =
      std::string(panel.SpindleReverse ? "-" : "").append(TrimSpacesAndTabs(panel.ToolNumber));
  line.Field(OperationLine::kDepthPasses) = ShortForm(passes);
  line.Field(OperationLine::kDepthPerPass) = ShortForm(depth_per_pass);
  line.Field(OperationLine::kKindText) = KindText;
  line.Field(OperationLine::kSpindleSpeed) = TrimSpacesAndTabs(panel.SpindleSpeed);
  line.Field(OperationLine::kFeed) = TrimSpacesAndTabs(panel.FeedRate);
  line.Field(OperationLine::kCoolant) = panel.CoolantPressed ? "0" : "1";
  line.Field(OperationLine::kStartX) = ShortForm(start_x);
  line.Field(OperationLine::kStartY) = ShortForm(start_y);
  line.Field(OperationLine::kRapidHeight) = TrimSpacesAndTabs(dialog.RapidHeight);
  line.Field(OperationLine::kHomeX) = home_x;
  line.Field(OperationLine::kHomeY) = home_y;
  line.Field(OperationLine::kHomeZ) = home_z;
  line.Field(OperationLine::kEdgeAllowance) = "0";
  line.Field(OperationLine::kZFeed) = ShortForm(ZFeedRate);
  // A feed still pending from before must not reach the first point of this operation.
  PendingFeed = "0";
  KeptOperationLine = line.RawText();
  return ok && file_.WriteRecord(code, KeptOperationLine);
}

bool PocketRecordWriter::WritePocketPoint(int code, double x, double y, double z) {
  Rotation.Turn(x, y);
  const std::string feed = TakeFeed();
  return file_.WriteRecord(code, Joined({"0", ShortForm(x), ShortForm(y), ShortForm(z), feed}));
}

bool PocketRecordWriter::WritePocketArc(int code, double end_x, double end_y, double centre_x,
                                        double centre_y, double z) {
  // An arc of no radius is skipped and counts as success. The test stands before TakeFeed, so the
  // pending feed is kept for the next record that is really written.
  if (end_x == centre_x && end_y == centre_y) return true;
  Rotation.Turn(end_x, end_y);
  Rotation.Turn(centre_x, centre_y);
  const std::string feed = TakeFeed();
  return file_.WriteRecord(
      code, Joined({"0", "0", ShortForm(end_x), ShortForm(end_y), ShortForm(centre_x),
                    ShortForm(centre_y), ShortForm(z), feed}));
}

bool PocketRecordWriter::WriteOperationEnd(std::string_view version) {
  return file_.WriteRecord(ToolpathCode::kOperationEnd,
                           KeptOperationLine + " " + std::string(version));
}

// Looks at what follows the last line feed: "1,0,0\n2,5" is cut short, while blanks, a carriage
// return or nothing after it is a proper end. Without any line feed the whole text is looked at.
bool ExchangeRecordsCutShort(std::string_view bytes) {
  const std::size_t last_break = bytes.rfind('\n');
  const std::size_t after = last_break == std::string_view::npos ? 0 : last_break + 1;
  return bytes.find_first_not_of(" \t\r", after) != std::string_view::npos;
}

std::string CutShortMessage(std::string_view name) {
  return "[" + std::string(name) + "] ends inside its last record, which is left out";
}

int ReadRegion(DrawingDatabase& db, const std::filesystem::path& exchange_folder, int layer,
               int colour, double z, const RegionImportHooks& hooks) {
  if (hooks.ClearAbort) hooks.ClearAbort();
  std::string bytes;
  // A true answer means the read failed; nothing in the database has been changed yet, so there is
  // nothing to put back.
  if (platform::ReadWholeFile(exchange_folder / kRegionFileName, bytes)) return 0;
  const bool cut_short = ExchangeRecordsCutShort(bytes);

  const std::int16_t saved_layer = db.Layers.CurrentLayer;
  const std::int16_t saved_colour = db.Layers.CurrentColour;
  const bool saved_import = db.Flags.ImportInProgress;
  db.Layers.CurrentLayer = static_cast<std::int16_t>(layer);
  db.Layers.CurrentColour = static_cast<std::int16_t>(colour);
  // Added as an importer adds: the elements keep the Z given here.
  db.Flags.ImportInProgress = true;

  int added = 0;
  int line_count = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // The loop is left by break, not by return, so that the saved layer, colour and import flag
    // are put back below.
    if (hooks.AbortRequested && hooks.AbortRequested()) break;
    std::size_t end = platform::FindLineBreak(bytes, start);
    if (end == std::string::npos) {
      // The unfinished last record is dropped, since a number broken off in the middle would still
      // read as a valid one.
      if (cut_short) break;
      end = bytes.size();
    }
    const std::string_view line(bytes.data() + start, end - start);
    start = end + 1;
    // A carriage return and line feed pair is one break; otherwise it would count as an extra
    // empty line.
    if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
      ++start;
    }
    ++line_count;
    if (line_count % kRegionStatusEvery == 0) {
      if (hooks.YieldEvents) hooks.YieldEvents();
      if (hooks.ShowPrompt) hooks.ShowPrompt(platform::StrForm(line_count));
    }
    if (line.empty()) continue;
    double a[11] = {};
    std::size_t comma = line.find(',');
    // The value after the k-th comma goes to a[k], and fields that are absent stay 0. Of the text
    // before the first comma only the first character is used, as the kind.
    for (int k = 1; k <= 10 && comma != std::string_view::npos; ++k) {
      a[k] = platform::Val(line.substr(comma + 1));
      if (!std::isfinite(a[k])) a[k] = 0;
      comma = line.find(',', comma + 1);
    }
    const std::int32_t before = db.Store.Count;
    db.Current.Layer = static_cast<std::int16_t>(layer);
    db.Current.Colour = static_cast<std::int16_t>(colour);
    db.Current.Attribute = 0.0;
    if (line[0] == '1') {
      db.AddLine(a[1], a[2], z, a[3], a[4], z);
    } else if (line[0] == '2' || line[0] == '3') {
      // Fields 1 and 2 are the start, 3 and 4 the end, 5 and 6 the centre. "3,10,0,0,10,0,0" gives
      // radius 10 from 0 to 90 degrees; kind 2 with the same numbers passes the angles swapped, 90
      // and then 0.
      const double radius = platform::PBRAD(a[3] - a[5], a[4] - a[6]);
      const double from = platform::PBANG(a[1] - a[5], a[2] - a[6]) / kRadiansPerDegree;
      const double to = platform::PBANG(a[3] - a[5], a[4] - a[6]) / kRadiansPerDegree;
      if (line[0] == '2') {
        db.AddArc(a[5], a[6], z, radius, to, from);
      } else {
        db.AddArc(a[5], a[6], z, radius, from, to);
      }
    }
    // The store's count decides, so a line of another kind or an element that was not stored is
    // not counted.
    if (db.Store.Count > before) ++added;
  }

  db.Flags.ImportInProgress = saved_import;
  db.Layers.CurrentLayer = saved_layer;
  db.Layers.CurrentColour = saved_colour;
  if (hooks.ShowPrompt) hooks.ShowPrompt("");
  if (cut_short && hooks.ShowWarning) {
    hooks.ShowWarning(CutShortMessage(kRegionFileName) + ": the region may lack a piece.",
                      "Machining Error");
  }
  return added;
}

}  // namespace marvane::tessmark
