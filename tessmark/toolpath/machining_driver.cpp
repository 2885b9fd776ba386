#include "tessmark/toolpath/machining_driver.h"

#include <cfenv>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "platform/windows_paths.h"
#include "tessmark/toolpath/machining_pre_passes.h"
#include "tessmark/toolpath/offset_clearance.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace {

using P = OperationParams;

// A fault inside a step of the run, with the number the user sees.
struct MachineFault {
  int Number;
  std::string Text;
};

double DirectionSign(double v) {
  return v < 0 ? -1 : 1;
}

std::string FirstChainFile(const std::filesystem::path& folder) {
  const auto names = platform::ListFolder(folder, "*.CM$");
  return names.empty() ? std::string() : names.front().filename().string();
}

// Rounds half to the even neighbour, as the level count does.
double RoundHalfEven(double v) {
  return std::nearbyint(v);
}

}  // namespace

struct MachiningDriver::Levels {
  bool On = false;
  bool Last = false;
  int ExpandAside = 1;
  double DepthAside = 0;
  double PeckAside = 0;
  double Step = 0;
  int Count = 0;
  int Passes = 1;
};

bool MachiningDriver::RunPrePass(PrePass pass) {
  if (s_.Hooks.RunPrePass) return s_.Hooks.RunPrePass(pass);
  return RunEnginePrePass(s_, pass);
}

void MachiningDriver::Fault(int number, const std::string& text) {
  if (s_.Hooks.ShowMessageBox) {
    s_.Hooks.ShowMessageBox(text, std::string(kMachineErrorTitle) + std::to_string(number),
                            MessageIcon::kError);
  }
  ++errors_;
  ++s_.Driver.ErrorCount;
  if (s_.Hooks.SetAbortFlag) s_.Hooks.SetAbortFlag();
}

bool MachiningDriver::OpenRecordFile() {
  const std::filesystem::path path = s_.RecordFilePath();
  for (;;) {
    try {
      if (s_.Records.IsOpen()) {
        throw MachineFault{kFileAlreadyOpenError, "File already open: " + path.string()};
      }
      if (s_.Hooks.CheckWritable && !s_.Hooks.CheckWritable(path)) {
        throw MachineFault{kPathAccessError, "Path/File access error: " + path.string()};
      }
      if (const std::string why = PrepareScratchFolder(s_.TempFolder); !why.empty()) {
        throw MachineFault{kPathAccessError, why};
      }
      if (!s_.Records.Open(path)) throw MachineFault{kPathAccessError, s_.Records.Error()};
      if (s_.Context.MultiLevelRun) s_.Context.LevelFileOpen = true;
      return true;
    } catch (const MachineFault& fault) {
      // A file left open by a run that was stopped is closed and opened afresh, once.
      if (fault.Number == kFileAlreadyOpenError && errors_ == 0) {
        ++errors_;
        s_.Records.Close();
        continue;
      }
      Fault(fault.Number, fault.Text);
      return false;
    }
  }
}

ChainReadOptions MachiningDriver::ReadOptions(bool repeating) const {
  ChainReadOptions options;
  options.TempFolder = s_.TempFolder;
  options.RasterActive = s_.Driver.RasterActive;
  options.ContourWithLead = s_.Kind() == OperationKind::kContour && s_.Params[P::kLead] != 0;
  options.ChainZMode = s_.Context.ChainZMode;
  options.ForOffset = true;
  options.Repeating = repeating;
  options.AbortRequested = s_.Hooks.AbortRequested;
  options.ProcessEvents = s_.Hooks.YieldEvents;
  options.ShowStatus = s_.Hooks.ShowStatus;
  return options;
}

bool MachiningDriver::ReadCurrentChain(bool repeating) {
  s_.Chain.CurrentChainFile = s_.Driver.CurrentChainName;
  ReadChain(s_.Chain, ReadOptions(repeating));
  if (s_.Chain.StopCode > 0) {
    s_.Driver.StopCode = s_.Chain.StopCode;
    s_.Records.Close();
    return false;
  }
  return true;
}

void MachiningDriver::EndRun() {
  // Whatever ended the run, a sweep or revolve gives back what it set aside.
  if (sweep_.Rows || !sweep_rows_.empty()) EndSweepRows();
  if (sweep_.Revolve) EndRevolve();
  s_.Driver.ErrorCount = 0;
  if (s_.Hooks.ShowStatus) s_.Hooks.ShowStatus("");
}

void MachiningDriver::MachineChains() {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  DriverValues& d = s_.Driver;
  errors_ = 0;
  d.CollisionFlag = 0;
  d.StopCode = 0;
  d.OpenChain = 1;
  d.RepeatPass = false;
  d.PathDissolved = false;
  d.ChainDissolved = false;
  d.LevelsStarted = false;
  d.ContourPassesOverAllChains = false;
  d.SweepRows = 0;
  d.RowsLeft = 0;
  c.RepeatRequested = false;
  sweep_ = SweepAside();
  sweep_rows_.clear();
  next_row_ = 0;
  // A trail file of an earlier operation is never read into this one.
  s_.Offset.TaperMode = false;
  s_.Offset.SweepRows = false;
  s_.Offset.OffsetWarning = 0;
  // The leads and the links between pieces measure against the chain of this run only.
  s_.DrawnReach = 0;
  // Every window's operation meets this, whether or not its dialog asked first: nothing is
  // written for a peck that needs more passes than a file holds.
  if (TooManyDepthPasses(p[P::kDepth] - (p[P::kRapidHeight] - c.SafetyDistance), p[P::kPeck])) {
    if (s_.Hooks.Beep) s_.Hooks.Beep();
    if (s_.Hooks.ShowMessageBox) {
      s_.Hooks.ShowMessageBox(std::string(MachiningRefusal::kPeckOutOfRange),
                              std::string(kMachiningErrorTitle), MessageIcon::kError);
    }
    return;
  }
  if (!s_.ToolpathAppend && !(c.MultiLevelRun && c.LevelFileOpen)) c.LastWrittenTool = 0;
  if (!(c.MultiLevelRun && c.LevelFileOpen)) writer_.StartOperation();

  try {
    const double compensation = p[P::kCompensation];
    double radius = p[P::kToolDiameter] < 0 ? 0 : p[P::kToolDiameter] / 2;
    if (radius == 0 && p[P::kEdgeAllowance] != 0) radius = 1e-8;
    if (compensation == CompensationCode::kRight) radius = -radius;
    if (compensation == CompensationCode::kOff) radius = 0;
    d.ToolRadius = radius;
    double lead = std::fabs(p[P::kLead]);
    if (compensation == CompensationCode::kRight) lead = -lead;
    if (compensation == CompensationCode::kOff) lead = 0;
    d.LeadRadius = lead;
    d.ExitRadius = lead;

    if (s_.Kind() == OperationKind::kRough) {
      if (!RunPrePass(PrePass::kRasterFill)) {
        s_.Records.Close();
        EndRun();
        return;
      }
      p[P::kOperationKind] = OperationKind::kContour;
      d.RasterDone = true;
    }
    if (s_.Kind() == OperationKind::kSweep) {
      if (!StartSweep()) {
        EndRun();
        return;
      }
    } else {
      d.CurrentChainName = FirstChainFile(s_.TempFolder);
    }

    if (!c.LevelFileOpen || !s_.Records.IsOpen()) {
      if (d.CurrentChainName.empty()) {
        if (s_.Hooks.Beep) s_.Hooks.Beep();
        if (s_.Hooks.ShowMessageBox) {
          s_.Hooks.ShowMessageBox(std::string(kNoChainText), std::string(kMachiningErrorTitle),
                                  MessageIcon::kError);
        }
        return;
      }
      if (!OpenRecordFile() || d.ErrorCount > 0) {
        EndRun();
        return;
      }
    }

    if (s_.Kind() == OperationKind::kTrail) {
      s_.Offset.TaperMode = false;
      if ((p[P::kToolDiameter] > 0 || p[P::kPeck] > 0) && s_.CompensationOn()) {
        if (!RunPrePass(PrePass::kTaper)) {
          s_.Records.Close();
          EndRun();
          return;
        }
      }
      p[P::kOperationKind] = OperationKind::kContour;
    }

    if (!s_.CompensationOn() && (c.RetractMode == 0 || s_.Kind() == OperationKind::kDrilling)) {
      NoOffsetLoop();
    } else {
      OffsetLoop();
    }
  } catch (const std::exception& error) {
    Fault(kInternalError, error.what());
    s_.Records.Close();
  }
  EndRun();
}

void MachiningDriver::NoOffsetLoop() {
  DriverValues& d = s_.Driver;
  ChainArray& chain = s_.Chain;
  chain = ChainArray(s_.ChainCapacity);
  for (const auto& path : platform::ListFolder(s_.TempFolder, "*.CM$")) {
    d.CurrentChainName = path.filename().string();
    if (!ReadCurrentChain(false)) return;
    if (d.RasterDone) break;
  }
  if (chain.Count >= 1) {
    const ChainElement& first = chain[1];
    const ChainElement& last = chain[chain.Count];
    const double end_x = last.Kind == ChainElementKind::kArc ? last.D[1] : last.D[4];
    const double end_y = last.Kind == ChainElementKind::kArc ? last.D[2] : last.D[5];
    d.OpenChain = platform::PBROUND(first.D[1], 4) == platform::PBROUND(end_x, 4) &&
                          platform::PBROUND(first.D[2], 4) == platform::PBROUND(end_y, 4)
                      ? 0
                      : 1;
  }
  writer_.WriteToolPath(s_.ToolpathFile);
  if (d.ContourPassesOverAllChains) {
    d.RasterDone = false;
    d.ContourPassesOverAllChains = false;
    OffsetLoop();
  }
}

void MachiningDriver::OffsetCurrentChain() {
  DriverValues& d = s_.Driver;
  PrepareOffsetContext(s_);
  double distance =
      OffsetDistanceFor(d.ToolRadius + s_.Params[P::kEdgeAllowance] * DirectionSign(d.ToolRadius));
  // A contour's offset is measured against the chain it came from: where the offset could not be
  // made whole, and would run the cutter into the wall or leave the wall uncut where the tool
  // fits, the chain is dissolved and so reported rather than cut wrong. A pocket's outline is
  // measured alike: its contour runs along that offset. Tapers and sweeps move the wall with the
  // depth or the row.
  const bool measured = s_.Kind() == OperationKind::kContour && !s_.Offset.TaperMode &&
                        s_.Offset.TaperPassState == 0 && d.SweepRows == 0 && !s_.Context.SweepMode;
  ChainArray drawn = measured ? s_.Chain : ChainArray(1);
  const double wanted = distance;
  OffsetChain(s_.Chain, distance, s_.Offset);
  d.OpenChain = s_.Offset.OpenChain;
  if (s_.Offset.StopCode > 0) d.StopCode = s_.Offset.StopCode;
  s_.DrawnReach = 0;
  // An element that carries a taper gives the offset its own distance, taken from the taper and
  // the depth, and the wall it follows is not the drawn chain at the wanted distance: only an
  // offset made at the wanted distance is measured against the drawn chain.
  if (measured && d.StopCode == 0 && distance == wanted) {
    if (!ChainIsClosed(drawn)) {
      TrimOffsetEnds(s_.Chain, drawn, wanted, kOffsetClearanceTolerance);
    }
    OffsetClearance clearance(s_.Chain, drawn, wanted);
    const double allowance = kOffsetClearanceTolerance + kOffsetReachShortfall * std::fabs(wanted);
    // A sharp offset runs the walls on to the mitre point of an outside corner and is measured so.
    const CornerReach corners = s_.Offset.Params[P::kCorner] == CornerCode::kSharp
                                    ? CornerReach::kMitred
                                    : CornerReach::kRolled;
    bool fails = clearance.ComesNearer(kOffsetClearanceTolerance);
    if (!fails) {
      // A hair standing on the other side has no wall the tool could reach from the side cut.
      ChainArray reached = drawn;
      if (LeaveOutHairsAway(reached, s_.Offset.FirstElementIndex, wanted,
                            s_.Offset.IntersectionTolerance.Value())) {
        fails =
            OffsetClearance(s_.Chain, reached, wanted).LeavesWallUncut(allowance, nullptr, corners);
      } else {
        fails = clearance.LeavesWallUncut(allowance, nullptr, corners);
      }
    }
    if (fails) s_.Chain.Count = 0;
    s_.DrawnChain = std::move(drawn);
    s_.DrawnReach = std::fabs(wanted);
  }
}

bool MachiningDriver::AskLevelsBall() {
  OperationParams& p = s_.Params;
  DriverValues& d = s_.Driver;
  const double side = p[P::kCompensation] == CompensationCode::kRight ? -1 : 1;
  if (d.ToolRadius == 0) d.ToolRadius = 1e-8 * side;
  if (p[P::kToolDiameter] < 0) {
    s_.Offset.KeepVanishingArcs = true;
    p[P::kToolDiameter] = -p[P::kToolDiameter];
    d.ToolRadius = p[P::kToolDiameter] / 2 * side;
  }
  std::optional<double> ball;
  if (s_.Hooks.AskValue) {
    ball = s_.Hooks.AskValue(std::string(kTaperMachiningCaption), std::string(kBallRadiusLabel),
                             ShortForm(p[P::kToolDiameter] / 2));
  } else {
    ball = p[P::kToolDiameter] / 2;
  }
  if (!ball) {
    s_.Records.Close();
    return false;
  }
  if (s_.AbortRequested()) {
    if (s_.Hooks.ShowDozoVireDialog) s_.Hooks.ShowDozoVireDialog();
    s_.Records.Close();
    return false;
  }
  d.BallEntry = *ball;
  d.LevelsStarted = true;
  return true;
}

void MachiningDriver::SetUpLevels(Levels& levels) {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  DriverValues& d = s_.Driver;
  const double safety = c.SafetyDistance;
  levels = Levels();
  levels.On = true;
  levels.ExpandAside = c.ExpandPecking;
  c.ExpandPecking = 0;
  levels.DepthAside = p[P::kDepth];
  levels.PeckAside = p[P::kPeck];
  p[P::kPeck] = 0;
  const double total = p[P::kDepth] - (p[P::kRapidHeight] - safety);
  d.LevelZ = 0;
  // No peck: one level at the full depth.
  const double peck = levels.PeckAside == 0 ? total : levels.PeckAside;
  double passes = peck == 0 ? 1 : RoundHalfEven(std::fabs(total / peck));
  if (!std::isfinite(passes) || passes < 1) passes = 1;
  // Fewer levels than the peck asks for would cut deeper than the peck; the run refuses such a peck
  // before it starts, and the most levels a file holds are the nearest to it.
  if (passes > kMostDepthPasses) passes = kMostDepthPasses;
  double step = total / passes;
  if (std::fabs(static_cast<float>(step)) > std::fabs(static_cast<float>(peck))) {
    step = total / (passes + 1);
    passes += 1;
  }
  levels.Step = step;
  levels.Passes = static_cast<int>(passes);
}

void MachiningDriver::NextLevel(Levels& levels) {
  OperationParams& p = s_.Params;
  DriverValues& d = s_.Driver;
  const double lift = p[P::kRapidHeight] - s_.Context.SafetyDistance;
  const double last = platform::PBROUND(levels.DepthAside - lift - levels.Step, 4);
  ++levels.Count;
  // The count bounds the levels whatever the signs of the depth and the step.
  if (platform::PBROUND(d.LevelZ, 4) > last && levels.Count < levels.Passes) {
    d.LevelZ += levels.Step;
  } else {
    s_.Chain.ChainOwnZ = false;
    levels.Last = true;
    d.LevelZ += levels.Step;
  }
  p[P::kDepth] = d.LevelZ + lift;
}

void MachiningDriver::OffsetLoop() {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  DriverValues& d = s_.Driver;
  ChainArray& chain = s_.Chain;
  chain = ChainArray(s_.ChainCapacity);
  Levels levels;
  while (!d.CurrentChainName.empty()) {
    const std::string name = d.CurrentChainName;
    d.StopCode = 0;
    d.OpenChain = 1;
    chain.Count = 0;
    if (!c.SweepMode && !ReadCurrentChain(false)) return;
    chain.ChainOwnZ = chain.ChainOwnZ && s_.Kind() == OperationKind::kContour && !d.RasterDone &&
                      d.SweepRows == 0 && !c.SweepMode && !c.RoughOperation && !s_.Offset.TaperMode;
    // Every chain that carries its own Z is cut level by level; the ball value is asked once.
    if (chain.ChainOwnZ) {
      if (!d.LevelsStarted && !AskLevelsBall()) return;
      if (d.BallEntry < 0) {
        chain.ChainOwnZ = false;
      } else {
        SetUpLevels(levels);
      }
    }
    for (;;) {
      if (levels.On && !levels.Last) NextLevel(levels);
      d.ChainDissolved = false;
      if (d.SweepRows > 0) {
        if (!NextSweepRow()) return;
      } else if (d.ToolRadius == 0) {
        d.OpenChain = ChainIsClosed(chain) ? 0 : 1;
      } else if (!c.SweepMode) {
        OffsetCurrentChain();
        if (d.StopCode > 0) {
          s_.Records.Close();
          return;
        }
        if (chain.Count <= 1) {
          d.ChainDissolved = true;
          d.PathDissolved = true;
          chain.ChainOwnZ = false;
        }
      }
      writer_.WriteToolPath(s_.ToolpathFile);
      if (s_.Hooks.RestoreDrawingColour) s_.Hooks.RestoreDrawingColour();
      if (levels.On && (levels.Last || !chain.ChainOwnZ)) {
        p[P::kDepth] = levels.DepthAside;
        p[P::kPeck] = levels.PeckAside;
        d.LevelZ = levels.DepthAside;
        c.ExpandPecking = levels.ExpandAside;
        levels.On = false;
      }
      s_.Yield();
      if (d.SweepRows > 0 &&
          (d.RowsLeft <= 0 || s_.AbortRequested() || d.StopCode == kStopCodeCancelled)) {
        EndSweepRows();
      }
      if (d.StopCode == kStopCodeCancelled) {
        s_.Records.Close();
        return;
      }
      if (d.SweepRows > 0) {
        d.OpenChain = 1;
        chain.Count = 0;
        if (!ReadCurrentChain(true)) return;
        continue;
      }
      if (chain.ChainOwnZ && levels.On) {
        d.OpenChain = 1;
        chain.SlopeEntryX = chain.SlopeEntryY = ChainArray::kNoSlopeEntry;
        chain.Count = 0;
        if (!ReadCurrentChain(true)) return;
        // Reading marks the chain as carrying its own Z again; the levels decide.
        chain.ChainOwnZ = true;
        continue;
      }
      break;
    }
    // The writer asked for the same chain again but no level or row is left to cut: the run
    // ends here rather than cut the chain over and over.
    if (sweep_.Revolve) EndRevolve();
    if (d.CurrentChainName == name && (d.RepeatPass || d.SweepRows == 2) && !d.RasterDone) {
      s_.Records.Close();
      return;
    }
    if (d.RasterDone) {
      d.RasterDone = false;
      // After the raster, either its contour was written with it, or every chain file gets its
      // contour in turn.
      if (!d.ContourPassesOverAllChains) return;
      d.ContourPassesOverAllChains = false;
    }
  }
}

void LoadPathOptions(MachiningSession& session, const SettingsReader& ini,
                     std::string* toolpath_folder) {
  const auto text = [&](std::string_view key) -> std::string {
    if (!ini) return {};
    const auto value = ini("RidaRevoDuzo", key);
    return value ? *value : std::string();
  };
  const auto number = [&](std::string_view key, double missing) {
    const std::string value = text(key);
    return value.empty() ? missing : platform::Val(value);
  };
  PathOptions& o = session.Options;
  MachiningContext& c = session.Context;
  o.TagHeight = number("TagHeight", 0);
  if (o.TagHeight == 0) o.TagHeight = 1;
  o.ContinueQuestion = static_cast<int>(number("ContinueQuestion", 0));
  o.SlopeInPocket = static_cast<int>(number("SlopeInPocket", 0));
  o.TrailStepOver = number("TrailStepOver", 0);
  if (o.TrailStepOver == 0) o.TrailStepOver = 1.4286;
  o.TrailFollowCorner = static_cast<int>(number("TrailFollowCorner", 0));
  c.ExpandPecking = static_cast<int>(number("ExpandPecking", 1));
  o.PocketAllChains = static_cast<int>(number("PocketAllChains", 0));
  o.MultipleContourPocket = static_cast<int>(number("MultipleContourPocket", 0));
  if (c.ExpandPecking == 0) {
    o.PocketAllChains = 0;
    o.MultipleContourPocket = 0;
  }
  o.ForceRapids = number("ForceRapids", 0) != 0;
  o.ForceToolchange = number("ForceToolchange", 0) != 0;
  o.StopBeforeMove = static_cast<int>(number("StopBeforeMove", 0));
  c.AllowElementCount = number("AllowElementCount", 1) != 0;
  if (toolpath_folder != nullptr) {
    *toolpath_folder = text("ToolPathDirectory");
    if (!toolpath_folder->empty() && toolpath_folder->back() != '\\' &&
        toolpath_folder->back() != '/') {
      *toolpath_folder += '\\';
    }
  }
  c.LastWrittenTool = 0;
}

}  // namespace marvane::tessmark
