#pragma once
// The pocket operations write their toolpath records themselves: the records that open an
// operation, single straight and arc moves, all turned about a common centre when the pocket is
// rotated. And the uncut regions the pocketing program leaves are imported as drawing elements.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "tessmark/drawing/unset_hooks.h"
#include "tessmark/toolpath/record_file.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

class DrawingDatabase;

// The rotation of a pocket: an angle of exactly 0 means none.
struct PocketRotation {
  double Angle = 0;  // radians
  double CentreX = 0;
  double CentreY = 0;
  void Turn(double& x, double& y) const;
};

// What the header takes from the main window's tool panel and the tool library.
struct PocketToolPanel {
  std::string ToolNumber = "1";
  std::string Diameter = "0";
  std::string SpindleSpeed = "0";
  std::string FeedRate = "0";
  bool SpindleReverse = false;
  // The coolant toggle is pressed (coolant off).
  bool CoolantPressed = false;
  // The tool type in use, 1 to 9.
  int ToolType = 1;
  double SafetyDistance = 0;
  double ProgramNumber = 0;
};

// What the header takes from the pocket dialog: its texts as typed.
struct PocketDialogTexts {
  std::string Comment;
  std::string HomeX = "0", HomeY = "0", HomeZ = "0";
  std::string Clearance = "0";
  std::string RapidHeight = "0";
};

// The three writers and their shared state. Each returns false when its record could not be
// written (the file closed or a write failed); the caller then stops the operation and reports
// File().Error(), and nothing of it may be accepted.
class PocketRecordWriter {
 public:
  explicit PocketRecordWriter(RecordFile& file) : file_(file) {}

  PocketRotation Rotation;
  // The feed of the next move; empty counts as "0".
  std::string PendingFeed = "0";
  double LastToolNumber = 0;
  // " 10 " hand-off pocket, " 11 " circular, " 12 " rectangular.
  std::string KindText = " 10 ";
  // The Z feed rate; set to half the panel feed when it is 0.
  double ZFeedRate = 0;
  // The data line of the last record 10 or 14 written, for record 12.
  std::string KeptOperationLine;

  bool WritePocketHeader(int passes, double depth_per_pass, double start_x, double start_y,
                         const PocketDialogTexts& dialog, const PocketToolPanel& panel);
  bool WritePocketPoint(int code, double x, double y, double z);
  // Writes nothing (and succeeds) when the end point equals the centre.
  bool WritePocketArc(int code, double end_x, double end_y, double centre_x, double centre_y,
                      double z);
  // Record 12: the kept operation line and the version field.
  bool WriteOperationEnd(std::string_view version = kPocketVersion);

  RecordFile& File() { return file_; }

 private:
  std::string TakeFeed();
  RecordFile& file_;
};

inline constexpr std::string_view kRegionFileName = "Marvane Region.dat";

// Hollowmill ends every record of its path and region files with its line break, so anything
// after the last one (other than blanks) is a record the file lost the rest of: a copy or a disk
// that stopped. Such a record is never used.
bool ExchangeRecordsCutShort(std::string_view bytes);
// What the user is told of such a file: "[<name>] ends inside its last record, which is left out".
std::string CutShortMessage(std::string_view name);

struct RegionImportHooks {
  std::function<bool()> AbortRequested;
  std::function<void()> ClearAbort;
  std::function<void()> YieldEvents;
  std::function<void(const std::string&)> ShowPrompt;
  // A warning box: text, title.
  std::function<void(const std::string&, const std::string&)> ShowWarning;

  std::vector<std::string> UnsetHooks() const {
    return UnsetHookList("RegionImportHooks")
        .Check("AbortRequested", AbortRequested)
        .Check("ClearAbort", ClearAbort)
        .Check("YieldEvents", YieldEvents)
        .Check("ShowPrompt", ShowPrompt)
        .Check("ShowWarning", ShowWarning)
        .Names();
  }
};
static_assert(sizeof(RegionImportHooks) == HookStructSize(5), "list a new hook in UnsetHooks");

// Imports "Marvane Region.dat" from the exchange folder as lines and arcs at Z on the layer and
// colour given; the current layer and colour are given back afterwards. Returns how many
// elements were added; a file that cannot be read adds none. A file cut short inside its last
// record adds the records before it, and the user is warned.
int ReadRegion(DrawingDatabase& db, const std::filesystem::path& exchange_folder, int layer,
               int colour, double z, const RegionImportHooks& hooks = {});

}  // namespace marvane::tessmark
