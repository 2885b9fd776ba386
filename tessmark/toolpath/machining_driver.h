#pragma once
// The engine's entry point for one machining operation. A machining dialog fills the session's
// operation record and context and calls MachineChains, which derives the tool and lead radii,
// runs the pre-pass the operation needs, opens the record file "Marvane V5.ln$" and then, chain
// file by chain file, reads the chain, offsets it by the tool radius plus the edge allowance and
// hands it to the toolpath writer, which hands the finished operation to the acceptance step.
//
// Errors inside a run are reported in a box titled "MachineError" followed by the error number;
// a file found still open by a run that was stopped earlier is closed and the opening retried
// once without a word.

#include <string>
#include <string_view>
#include <vector>

#include "tessmark/toolpath/machining_session.h"
#include "tessmark/toolpath/toolpath_writer.h"

namespace marvane::tessmark {

// Texts of the driver.
inline constexpr std::string_view kNoChainText = "No Chain existing!";
inline constexpr std::string_view kMachineErrorTitle = "MachineError";
inline constexpr std::string_view kBallRadiusLabel = "Ball Radius ";
inline constexpr std::string_view kTaperMachiningCaption = "Taper Machining";
inline constexpr std::string_view kSweepCaption = "Sweep";
inline constexpr std::string_view kPathDissolvedStatus = "[Path dissolved] ";
inline constexpr std::string_view kResetRapidQuestion = "Found Z move > Z Rapid!. Reset Z Rapid";
inline constexpr std::string_view kPositionErrorTitle = "Machining Position Error";
// Error numbers the handler tells apart.
inline constexpr int kFileAlreadyOpenError = 55;
inline constexpr int kPathAccessError = 75;
inline constexpr int kInternalError = 51;
// How much nearer than the offset distance a contour's offset may come to its chain: the
// chaining tolerance, by which the chain's own elements may miss each other.
inline constexpr double kOffsetClearanceTolerance = 1e-3;
// How far, as a part of the offset distance, the offset may pass from the exact reach of the
// tool along the chain: where the tool cannot enter an arc or a notch the offset joins its
// neighbours by a straight line, which leaves a sliver; beyond this the cut would be short.
inline constexpr double kOffsetReachShortfall = 0.15;

class MachiningDriver {
 public:
  explicit MachiningDriver(MachiningSession& session) : s_(session), writer_(session) {}

  void MachineChains();

  ToolpathWriter& Writer() { return writer_; }

 private:
  struct Levels;
  // What a sweep or revolve sets aside while its rows are cut.
  struct SweepAside {
    bool Rows = false;
    bool Revolve = false;
    double Difference = 0;
    int ExpandPecking = 1;
    double Depth = 0, Peck = 0, EnteredDepth = 0;
    // The previous row's point in the profile's plane, for the drawn section.
    bool HaveRowPoint = false;
    double RowX = 0, RowY = 0;
  };
  bool RunPrePass(PrePass pass);
  bool StartSweep();
  bool NextSweepRow();
  void DrawRowSection(double x, double y, double side);
  void EndSweepRows();
  void EndRevolve();
  bool OpenRecordFile();
  void Fault(int number, const std::string& text);
  void NoOffsetLoop();
  void OffsetLoop();
  bool AskLevelsBall();
  void SetUpLevels(Levels& levels);
  void NextLevel(Levels& levels);
  bool ReadCurrentChain(bool repeating);
  void OffsetCurrentChain();
  void EndRun();
  ChainReadOptions ReadOptions(bool repeating) const;

  MachiningSession& s_;
  ToolpathWriter writer_;
  int errors_ = 0;
  // The rows of the sweep table still to cut, and what the rows set aside.
  std::vector<std::string> sweep_rows_;
  std::size_t next_row_ = 0;
  SweepAside sweep_;
};

}  // namespace marvane::tessmark
