#include "tessmark/toolpath/toolpath_writer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "platform/file_io.h"
#include "platform/helper_routines.h"
#include "platform/number_forms.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/drawing/layer_table.h"
#include "tessmark/toolpath/machining_driver.h"
#include "tessmark/toolpath/offset_clearance.h"
#include "tessmark/toolpath/toolpath_reader.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

namespace {

using P = OperationParams;

// Where each element of a hole list drills: a start or a move at its own point, unless arcs follow
// it, when the hole is the centre of the circle so chained (as the Drill Wizard takes a chained
// circle). Lines and arcs are no holes of their own.
std::vector<HolePlace> HolePlaces(const ChainArray& elements) {
  std::vector<HolePlace> places(static_cast<std::size_t>(elements.Count) + 1);
  std::size_t hole = 0;
  for (int i = 1; i <= elements.Count; ++i) {
    const ChainElement& e = elements[i];
    if (e.Kind == ChainElementKind::kStart || e.Kind == ChainElementKind::kMove) {
      hole = static_cast<std::size_t>(i);
      places[hole] = {true, e.D[4], e.D[5]};
    } else if (e.Kind == ChainElementKind::kArc && hole > 0) {
      places[hole].X = e.D[3];
      places[hole].Y = e.D[4];
    }
  }
  return places;
}

// A hole that repeats one before it in the list, a point chained twice or a circle drawn twice
// over, is not drilled again: a second cycle in the finished hole only costs time (and cuts a
// tapped thread again). With the depth from the points the hole's own Z counts too.
void LeaveOutRepeatedHoles(std::vector<HolePlace>& places, const ChainArray& elements,
                           bool own_depth) {
  std::set<std::string> drilled;
  for (std::size_t i = 1; i < places.size(); ++i) {
    HolePlace& place = places[i];
    if (!place.Drilled) continue;
    std::string key = CoordinateForm(place.X) + " " + CoordinateForm(place.Y);
    if (own_depth) key += " " + CoordinateForm(elements[static_cast<int>(i)].D[6]);
    place.Drilled = drilled.insert(key).second;
  }
}

// The lowest Z of the chain's points: where a chain that gives its own depth is cut deepest.
double DeepestZ(const ChainArray& chain) {
  double deepest = 0;
  bool any = false;
  for (int i = 1; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    if (e.Kind < 0) continue;
    const double z = e.Kind == ChainElementKind::kArc     ? e.D[5]
                     : e.Kind == ChainElementKind::kStart ? e.D[3]
                                                          : std::min(e.D[3], e.D[6]);
    deepest = any ? std::min(deepest, z) : z;
    any = true;
  }
  return deepest;
}

}  // namespace

std::string ToolpathWriter::Evaluated(const std::string& text) const {
  const double value = s_.Hooks.Evaluate ? s_.Hooks.Evaluate(text) : platform::Val(text);
  return ShortForm(value);
}

void ToolpathWriter::ReportWriteFailure() {
  if (failed_) return;
  failed_ = true;
  if (s_.Hooks.ShowMessageBox) {
    s_.Hooks.ShowMessageBox(s_.Records.Error(), "Error " + std::to_string(kWriteErrorNumber),
                            MessageIcon::kError);
  }
  s_.Records.Close();
  s_.Driver.StopCode = kStopCodeCancelled;
  s_.Driver.CurrentChainName.clear();
}

void ToolpathWriter::ReportStepError(const std::string& text) {
  if (s_.Hooks.ShowMessageBox) {
    s_.Hooks.ShowMessageBox(text,
                            std::string(kWriterErrorTitle) + " " + std::to_string(step_errors_),
                            MessageIcon::kError);
  }
  ++step_errors_;
}

void ToolpathWriter::RawRecord(int code, const std::string& text) {
  if (failed_) return;
  if (!s_.Records.WriteRecord(code, text)) ReportWriteFailure();
}

void ToolpathWriter::Record(int code, const std::vector<std::string>& fields, bool tag) {
  if (failed_) return;
  const bool repeated = !current_pass_first_;
  if (repeated &&
      (code == ToolpathCode::kHome || code == ToolpathCode::kTool ||
       code == ToolpathCode::kSameToolStart || code == ToolpathCode::kToolChangeStart)) {
    return;
  }
  const bool straight_move = code == ToolpathCode::kRapid || code == ToolpathCode::kFeed;
  const bool arc_move =
      code == ToolpathCode::kClockwiseArc || code == ToolpathCode::kAnticlockwiseArc;
  double x = 0, y = 0, z = 0;
  if (straight_move && fields.size() >= 4) {
    x = FieldNumber(fields[1]);
    y = FieldNumber(fields[2]);
    z = FieldNumber(fields[3]);
    // A move to where the last one ended adds nothing, unless a tag needs it.
    if (!tag && have_last_ && x == last_x_ && y == last_y_ && z == last_z_ &&
        (code == last_code_ || code == ToolpathCode::kFeed)) {
      return;
    }
  } else if (arc_move && fields.size() >= 7) {
    x = FieldNumber(fields[2]);
    y = FieldNumber(fields[3]);
    z = FieldNumber(fields[6]);
  }
  if (!s_.Records.WriteRecord(code, JoinFields(fields))) {
    ReportWriteFailure();
    return;
  }
  if (straight_move || arc_move) {
    if (straight_move) {
      DrawLine(s_.Path.X, s_.Path.Y, s_.Path.Z, x, y, z, code == ToolpathCode::kRapid);
    }
    last_code_ = code;
    last_x_ = x;
    last_y_ = y;
    last_z_ = z;
    have_last_ = true;
    s_.Path.X = x;
    s_.Path.Y = y;
    s_.Path.Z = z;
  }
}

void ToolpathWriter::DrawLine(double x1, double y1, double z1, double x2, double y2, double z2,
                              bool rapid) {
  if (s_.Drawing == nullptr || !s_.Drawing->Hooks.DrawElement) return;
  CurrentElement line;
  line.Type = ElementType::kLine;
  line.D = {0, x1, y1, z1, x2, y2, z2, 0, 0};
  line.Layer = kToolpathLayer;
  line.Colour =
      rapid ? PathColours::kRapid : static_cast<std::int16_t>(PathColours::kFeed + colour_offset_);
  line.Attribute = rapid ? LineStyle::kDotted : LineStyle::kSolid;
  s_.Drawing->Hooks.DrawElement(line, line.Colour);
}

void ToolpathWriter::DrawArc(double cx, double cy, double z, double r, double from, double to) {
  if (s_.Drawing == nullptr || !s_.Drawing->Hooks.DrawElement) return;
  CurrentElement arc;
  arc.Type = ElementType::kArc;
  arc.D = {0, cx, cy, z, std::fabs(r), from, to, 0, 0};
  arc.Layer = kToolpathLayer;
  arc.Colour = static_cast<std::int16_t>(PathColours::kFeed + colour_offset_);
  arc.Attribute = LineStyle::kSolid;
  s_.Drawing->Hooks.DrawElement(arc, arc.Colour);
}

bool ToolpathWriter::IsForcedRapid(int index) const {
  if (!s_.Options.ForceRapids || index < 2 || index > s_.Chain.Count) return false;
  const ChainElement& element = s_.Chain[index];
  if (element.Kind != ChainElementKind::kLine && element.Kind != ChainElementKind::kArc) {
    return false;
  }
  if (element.Attribute < 0 || element.Attribute >= ChainAttribute::kStopTag) return false;
  const ColourValue rapid = s_.Drawing != nullptr ? s_.Drawing->Colours.Value(ColourIndex::kRapid)
                                                  : SpecialColours().Value(ColourIndex::kRapid);
  return PaletteColour(element.Attribute) == rapid;
}

std::string ToolpathWriter::ElementZ(const Pass& pass, double element_z) const {
  if (s_.Context.Allow3D) return ShortForm(element_z + s_.Params[P::kDepth]);
  if (s_.Context.RoughOperation) return "0";
  if (s_.Context.EnteredDepth == 0) return ChainZ(pass, element_z);
  return s_.Path.ZText;
}

std::string ToolpathWriter::ChainZ(const Pass& pass, double element_z) const {
  if (pass.WriterPasses && pass.Remaining > 0) {
    return ShortForm(std::max(s_.Params[P::kDepth], element_z));
  }
  return CoordinateForm(element_z);
}

void ToolpathWriter::StartOperation() {
  operation_open_ = false;
  contour_started_ = false;
  thread_circle_ = false;
  raster_contour_ = false;
}

void ToolpathWriter::WriteToolPath(const std::filesystem::path& toolpath_file) {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  DriverValues& d = s_.Driver;
  s_.ToolpathFile = toolpath_file;
  failed_ = false;
  step_errors_ = 0;
  std::int16_t layer_aside = 0;
  if (s_.Drawing != nullptr) {
    layer_aside = s_.Drawing->Layers.CurrentLayer;
    s_.Drawing->Layers.CurrentLayer = kToolpathLayer;
  }
  struct LayerBack {
    MachiningSession& session;
    std::int16_t layer;
    ~LayerBack() {
      if (session.Drawing != nullptr) session.Drawing->Layers.CurrentLayer = layer;
    }
  } layer_back{s_, layer_aside};

  // Records a dialog wrote itself are on show for their acceptance, which that dialog ends.
  if (c.RecordsReady == 0 && s_.Hooks.TakeShownToolpathEnd) {
    if (const auto end = s_.Hooks.TakeShownToolpathEnd()) {
      s_.Path.X = (*end)[0];
      s_.Path.Y = (*end)[1];
      s_.Path.Z = (*end)[2];
    }
  }
  if (c.MultiLevelRun && !c.LevelFileOpen && s_.Path.X == 0 && s_.Path.Y == 0 && s_.Path.Z == 0) {
    s_.Path.X = p[P::kHomeX];
    s_.Path.Y = p[P::kHomeY];
    s_.Path.Z = p[P::kHomeZ];
  }
  if (c.RecordsReady > 0) {
    HandOver();
    return;
  }
  have_last_ = false;
  last_code_ = -1;
  have_plunge_ = false;
  have_straight_centre_ = false;
  s_.Path.SafetyDistance = std::fabs(c.SafetyDistance);

  const std::filesystem::path raster_file = s_.TempFolder / std::string(kRasterFileName);
  const bool raster = (d.RasterActive || c.SweepMode) && std::filesystem::exists(raster_file);
  const bool raster_fill = raster && d.RasterActive;
  raster_contour_ = false;
  if (!WritePasses(raster ? PassSource::kRasterFile : PassSource::kChain)) return;
  if (raster) {
    std::error_code ignored;
    std::filesystem::remove(raster_file, ignored);
    if (d.RasterActive) {
      d.RasterActive = false;
      p[P::kOperationKind] = OperationKind::kContour;
      if (s_.Options.PocketAllChains != 0 && !s_.Chain.ChainOwnZ && !d.RepeatPass) {
        // The driver goes over every chain file again for their contours.
        d.ContourPassesOverAllChains = true;
        const auto names = platform::ListFolder(s_.TempFolder, "*.CM$");
        d.CurrentChainName = names.empty() ? std::string() : names.front().filename().string();
        if (!d.CurrentChainName.empty()) return;
      } else {
        // The chain's own contour follows the raster in the same operation.
        raster_contour_ = true;
        const bool ok = WritePasses(PassSource::kContourAfterRaster);
        raster_contour_ = false;
        if (!ok) return;
      }
      // The raster covered every chain of the operation.
      d.CurrentChainName.clear();
    }
  }

  if (s_.Chain.ChainOwnZ) {
    d.RepeatPass = true;
    return;
  }
  if (d.SweepRows > 0 && d.RowsLeft > 0) {
    d.SweepRows = 2;
    return;
  }
  d.RepeatPass = false;
  if (!raster_fill) ChooseNextChain();
  if (!d.CurrentChainName.empty()) return;
  // The allowance a sweep lent out is back before the acceptance asks about it.
  if (d.EdgeAllowanceAside) {
    p[P::kEdgeAllowance] = *d.EdgeAllowanceAside;
    d.EdgeAllowanceAside.reset();
  }
  if (!c.MoreLevelsFollow) {
    s_.Records.Close();
    HandOver();
  }
}

bool ToolpathWriter::WritePasses(PassSource source) {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  DriverValues& d = s_.Driver;
  const double lead_aside = d.LeadRadius, exit_aside = d.ExitRadius;
  const double lead_slot_aside = p[P::kLead], rapid_slot_aside = p[P::kRapidHeight];
  // Whatever stops the passes, the slots they lent out are given back.
  const auto put_back = [&](const Pass& pass) {
    d.LeadRadius = lead_aside;
    d.ExitRadius = exit_aside;
    p[P::kLead] = lead_slot_aside;
    p[P::kRapidHeight] = rapid_slot_aside;
    if (pass.WriterPasses) {
      p[P::kRapidHeight] = pass.RapidAside;
      p[P::kDepth] = pass.DepthAside;
      p[P::kPeck] = pass.PeckAside;
      colour_offset_ = 0;
    }
  };
  Pass pass;
  pass.Source = source;
  pass.RapidHeight = rapid_slot_aside;
  pass.Raster = source == PassSource::kRasterFile;
  const double safety = c.SafetyDistance;
  int passes = 1;
  const bool single_contour =
      source == PassSource::kContourAfterRaster && s_.Options.MultipleContourPocket == 0;
  if (c.ExpandPecking > 0 && s_.Kind() < OperationKind::kDrilling && !single_contour) {
    pass.WriterPasses = true;
    pass.RapidAside = p[P::kRapidHeight];
    pass.DepthAside = p[P::kDepth];
    pass.PeckAside = p[P::kPeck];
    // A chain that gives its own depth is cut in passes down to its deepest point, so that no
    // pass, the last one at the chain's own Z included, goes deeper than the peck.
    const bool own_depth = c.EnteredDepth == 0 && !c.Allow3D && !c.ThreadMillingMode &&
                           source != PassSource::kRasterFile;
    const double depth = own_depth ? DeepestZ(s_.Chain) : p[P::kDepth];
    const double total = depth - (p[P::kRapidHeight] - safety);
    if (c.SlopeLevel.empty()) c.SlopeLevel = ShortForm(p[P::kRapidHeight] - safety);
    passes = PassesFor(total, p[P::kPeck]).Count;
    pass.OperationPasses = passes;
    pass.DepthPerPass = total / passes;
    pass.Step = total / passes;
    pass.Start = p[P::kRapidHeight] - safety;
    pass.LastAtDepth = true;
    if (c.ThreadMillingMode && std::fabs(pass.Step) != std::fabs(p[P::kPeck])) {
      pass.Start = pass.Step * passes + p[P::kPeck] * (passes - 1);
      passes = passes > 1 ? passes - 1 : 1;
      pass.Step = std::copysign(std::fabs(p[P::kPeck]), total);
      pass.LastAtDepth = false;
    }
    colour_offset_ = 0;
  } else {
    const double total = p[P::kDepth] - (p[P::kRapidHeight] - safety);
    pass.OperationPasses = PassesFor(total, p[P::kPeck]).Count;
    pass.DepthPerPass = total / pass.OperationPasses;
  }
  pass.Remaining = passes - 1;

  for (pass.Number = 0;; ++pass.Number) {
    s_.Yield();
    current_pass_first_ = pass.Number == 0 && !d.RepeatPass && d.SweepRows != 2;
    if (pass.WriterPasses) {
      pass.Level = pass.LastAtDepth && pass.Remaining == 0
                       ? pass.DepthAside
                       : PassLevel(pass.Start, pass.Step, pass.Number + 1);
      p[P::kDepth] = pass.Level;
      p[P::kPeck] = 0;
    }
    if (d.RasterActive || d.RasterEmpty) c.RoughOperation = false;
    elements_ = &s_.Chain;
    LoadCornerTrails();
    if (pass.Raster) {
      if (!LoadRasterFile()) return false;
      elements_ = &raster_elements_;
    }
    // The contour after a raster is entered without a header of its own, unless it is cut in
    // passes that each begin with a comment.
    s_.Path.HeaderWritten = single_contour;
    if (source == PassSource::kContourAfterRaster) {
      // The raster used up the feeds and lifted the rapid height; the contour approaches and
      // plunges afresh.
      s_.Path.FeedText = ShortForm(p[P::kFeed]);
      s_.Path.ZFeedText = ShortForm(c.ZFeedRate);
      s_.Path.RapidText = ShortForm(p[P::kRapidHeight]);
    }
    pass.Dissolved = d.ChainDissolved || Elements().Count < 1;
    pass.Raised = false;
    pass.Entered = false;
    pass.CompensationBack = false;
    have_first_move_ = false;
    const int count = Elements().Count;
    pass.LastElement = count;
    pass.Holes.clear();
    if (s_.Kind() == OperationKind::kDrilling) {
      pass.Holes = HolePlaces(Elements());
      LeaveOutRepeatedHoles(pass.Holes, Elements(), c.EnteredDepth == 0);
      while (pass.LastElement > 1 &&
             !pass.Holes[static_cast<std::size_t>(pass.LastElement)].Drilled) {
        --pass.LastElement;
      }
    }
    pass.ExitLead = false;
    if (!pass.Dissolved && d.ExitRadius != 0 && count >= 2 && !pass.Raster) {
      const std::int16_t last = Elements()[count].Kind;
      pass.ExitLead = last == ChainElementKind::kLine || last == ChainElementKind::kArc;
    }
    if (!pass.Dissolved) {
      for (int i = 1; i <= count && !failed_; ++i) {
        s_.Yield();
        if (s_.AbortRequested()) {
          d.StopCode = kStopCodeCancelled;
          s_.Records.Close();
          d.RasterActive = false;
          d.CurrentChainName.clear();
          put_back(pass);
          return false;
        }
        try {
          WriteElement(pass, Elements(), i);
        } catch (const std::exception& error) {
          ReportStepError(error.what());
        }
      }
    }
    if (!failed_) {
      EndOfChain(pass);
      EndOfOperation(pass);
    }
    if (failed_) {
      put_back(pass);
      return false;
    }
    d.LeadRadius = lead_aside;
    d.ExitRadius = exit_aside;
    p[P::kLead] = lead_slot_aside;
    p[P::kRapidHeight] = rapid_slot_aside;
    if (pass.Remaining > 0) {
      --pass.Remaining;
      if (s_.Driver.OpenChain == 0 && !pass.Raster) p[P::kRapidHeight] = p[P::kDepth];
      colour_offset_ ^= 1;
      continue;
    }
    put_back(pass);
    return true;
  }
}

void ToolpathWriter::ChooseNextChain() {
  DriverValues& d = s_.Driver;
  if (s_.Kind() == OperationKind::kDrilling) {
    d.CurrentChainName.clear();
    return;
  }
  const auto names = platform::ListFolder(s_.TempFolder, "*.CM$");
  std::string next;
  bool passed = d.CurrentChainName.empty();
  for (const auto& path : names) {
    const std::string name = path.filename().string();
    if (passed) {
      next = name;
      break;
    }
    if (name == d.CurrentChainName) passed = true;
  }
  d.CurrentChainName = next;
}

void ToolpathWriter::HandOver() {
  s_.Records.Close();
  if (!s_.Hooks.AcceptToolpath) return;
  ToolpathHandOff hand_off;
  hand_off.Session = &s_;
  hand_off.RecordFilePath = s_.RecordFilePath();
  hand_off.ToolpathFile = s_.ToolpathFile;
  hand_off.PathDissolved = s_.Driver.PathDissolved;
  hand_off.OffsetWarning = s_.Offset.OffsetWarning;
  hand_off.CollisionFlag = s_.Driver.CollisionFlag;
  if (s_.Context.RecordsReady > 0) hand_off.ReadyRecordsLastTool = s_.Context.ReadyRecordsLastTool;
  s_.Hooks.AcceptToolpath(hand_off);
}

void ToolpathWriter::WriteHeader(const Pass& pass) {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  PathState& path = s_.Path;
  const ChainArray& chain = s_.Chain;
  const bool rough = c.RoughOperation;
  const bool sweep_rows = s_.Driver.SweepRows > 0;
  const std::string home_z = rough ? "0" : ShortForm(p[P::kHomeZ]);
  path.FeedText = ShortForm(p[P::kFeed]);
  path.ZFeedText = ShortForm(c.SweepMode ? p[P::kFeed] : c.ZFeedRate);
  path.CompensationText = s_.CompensationOn() && !chain.ChainOwnZ && !sweep_rows && !pass.Raster
                              ? ShortForm(p[P::kCompensation] - CompensationCode::kRecordBase)
                              : "0";
  const double tool = std::fabs(p[P::kToolNumber]);
  const std::string tool_text = (s_.ToolPanel.SpindleReverse ? "-" : "") + ShortForm(tool);
  path.RapidText = rough ? "0" : ShortForm(p[P::kRapidHeight]);
  if (rough) {
    path.ZText = "0";
  } else {
    path.ZText = c.EnteredDepth == 0 ? CoordinateForm(Elements()[1].D[3]) : ShortForm(p[P::kDepth]);
  }
  const std::string diameter = ShortForm(p[P::kToolDiameter]);
  if (s_.Options.ForceToolchange && !path.DiameterText.empty() && path.DiameterText != diameter) {
    c.LastWrittenTool = 0;
  }
  path.DiameterText = diameter;

  RawRecord(ToolpathCode::kComment, c.OperationComment);
  c.OperationComment.clear();
  std::vector<std::string> home{diameter, pass.Raster ? "1" : std::to_string(s_.Driver.OpenChain),
                                ShortForm(p[P::kHomeX]), ShortForm(p[P::kHomeY]), home_z};
  if (!c.AllowElementCount) {
    home.push_back(pass.Raster ? "0" : std::to_string(chain.Count));
  }
  Record(ToolpathCode::kHome, home);
  Record(ToolpathCode::kTool,
         {path.CompensationText, diameter, ShortForm(p[P::kClearance]),
          std::to_string(c.ExpandPecking), "4", std::to_string(s_.ToolPanel.ToolType + 4)});

  OperationLine line;
  line.Field(OperationLine::kProgramNumber) = ShortForm(p[P::kProgramNumber]);
  line.Field(OperationLine::kChainAttribute) =
      chain.Count < 2 ? "-1" : std::to_string(chain[1].Attribute);
  line.Field(OperationLine::kSafetyDistance) = ShortForm(std::fabs(c.SafetyDistance));
  line.Field(OperationLine::kToolNumber) = tool_text;
  line.Field(OperationLine::kDepthPasses) =
      s_.Kind() > OperationKind::kContour ? "0" : std::to_string(pass.OperationPasses);
  line.Field(OperationLine::kDepthPerPass) = ShortForm(pass.DepthPerPass);
  line.Field(OperationLine::kSpindleSpeed) = ShortForm(p[P::kSpindleSpeed]);
  line.Field(OperationLine::kFeed) = ShortForm(p[P::kFeed]);
  line.Field(OperationLine::kCoolant) = ShortForm(p[P::kCoolant] - CoolantCode::kRecordBase);
  line.Field(OperationLine::kStartX) = CoordinateForm(Elements()[1].D[1]);
  line.Field(OperationLine::kStartY) = CoordinateForm(Elements()[1].D[2]);
  line.Field(OperationLine::kRapidHeight) = path.RapidText;
  line.Field(OperationLine::kHomeX) = ShortForm(p[P::kHomeX]);
  line.Field(OperationLine::kHomeY) = ShortForm(p[P::kHomeY]);
  line.Field(OperationLine::kHomeZ) = home_z;
  line.Field(OperationLine::kZFeed) = ShortForm(c.SweepMode ? p[P::kFeed] : c.ZFeedRate);
  std::string kind = c.KindText.empty() ? "0" : c.KindText;
  if (chain.ChainOwnZ) kind = "5";
  if (c.LastWrittenTool != tool) {
    line.Field(OperationLine::kKindText) = c.SweepMode ? "8" : kind;
    line.Field(OperationLine::kEdgeAllowance) = ShortForm(p[P::kEdgeAllowance]);
    Record(ToolpathCode::kToolChangeStart,
           std::vector<std::string>(line.Fields.begin(), line.Fields.end()));
    const double from_x = path.X, from_y = path.Y, from_z = path.Z;
    path.X = p[P::kHomeX];
    path.Y = p[P::kHomeY];
    path.Z = p[P::kHomeZ];
    if (c.LastWrittenTool != 0) DrawLine(from_x, from_y, from_z, path.X, path.Y, path.Z, true);
    c.PreviousToolNumber = c.LastWrittenTool;
    c.LastWrittenTool = tool;
  } else {
    line.Field(OperationLine::kKindText) = kind;
    line.Field(OperationLine::kEdgeAllowance) = "0";
    Record(ToolpathCode::kSameToolStart,
           std::vector<std::string>(line.Fields.begin(), line.Fields.end()));
  }
  // Record 12 repeats the line its operation began with, not one of a later pass.
  if (current_pass_first_) {
    operation_line_ = line;
    path.OperationLineText = line.Text();
  }
  if (s_.Dialog.IndexTicked) {
    RawRecord(ToolpathCode::kIndexAngle, Evaluated(s_.Dialog.IndexAngleText));
    s_.Dialog.IndexTicked = false;
  }
  path.HeaderWritten = true;
  operation_open_ = true;
}

void ToolpathWriter::WriteThreadCircle() {
  const ChainArray& chain = s_.Chain;
  if (!s_.Context.ThreadMillingMode || chain.Count != 2 ||
      chain[2].Kind != ChainElementKind::kArc) {
    return;
  }
  const ChainElement& arc = chain[2];
  Record(ToolpathCode::kThreadCircle,
         {Evaluated(s_.Dialog.ThreadPitchText), CoordinateForm(arc.D[3]), CoordinateForm(arc.D[4]),
          s_.Path.ZText, ShortForm(std::fabs(arc.D[6])), Evaluated(s_.Dialog.TaperAngleText),
          s_.Dialog.ThreadInternal ? "1" : "2", s_.Dialog.ThreadClockwise ? "2" : "3"});
  thread_circle_ = true;
}

bool ToolpathWriter::ContourMarkersWanted() const {
  return s_.Context.ExpandPecking == 0 && !s_.Chain.ChainOwnZ && !s_.Driver.RepeatPass &&
         s_.Driver.SweepRows == 0 && !s_.Context.SweepMode;
}

void ToolpathWriter::WriteApproach(Pass& pass) {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  PathState& path = s_.Path;
  const ChainElement& start = Elements()[1];
  const double x = start.D[1], y = start.D[2];
  WriteThreadCircle();
  const int code = path.FeedApproachPending ? ToolpathCode::kFeed : ToolpathCode::kRapid;
  const std::string feed = p[P::kPeck] != 0 ? path.ZFeedText : "0";
  const bool closed = s_.Driver.OpenChain == 0;
  const bool at_start = s_.Driver.RepeatPass || s_.Driver.SweepRows == 2 ||
                        (have_plunge_ && plunge_x_ == x && plunge_y_ == y);
  if (!(closed && at_start)) {
    std::string compensation = path.CompensationText;
    if (p[P::kClearance] > p[P::kRapidHeight]) {
      Record(ToolpathCode::kRapid, {compensation, CoordinateForm(x), CoordinateForm(y),
                                    ShortForm(p[P::kClearance]), feed});
      compensation = "0";
    }
    Record(code, {compensation, CoordinateForm(x), CoordinateForm(y), path.RapidText, feed});
  }
  if (ContourMarkersWanted() && !contour_started_) {
    Record(ToolpathCode::kContourMarker, {"Start_C"});
    contour_started_ = true;
  }
  if (c.EnteredDepth == 0 && !c.RoughOperation) path.ZText = ChainZ(pass, start.D[3]);
  // The contour after a raster cut in several passes falls from the rapid height first.
  if (raster_contour_ && pass.OperationPasses > 1 && c.ExpandPecking == 0) {
    Record(ToolpathCode::kPlungeStep, {ShortForm(FieldNumber(path.ZText) - p[P::kRapidHeight]),
                                       path.ZText, ShortForm(c.ZFeedRate)});
  }
  if (!c.RoughOperation) {
    std::string z = path.ZText;
    if (s_.Dialog.SlopeWithFirstMove && closed && !c.SlopeLevel.empty()) z = c.SlopeLevel;
    // A pocket entered at its slope point goes down to the slope level and ramps in from there.
    if (pass.Raster && s_.Driver.RasterSlopeEntry && s_.Options.SlopeInPocket != 0 &&
        c.ExpandPecking != 0 && !c.SlopeLevel.empty()) {
      z = c.SlopeLevel;
    }
    if (c.Allow3D) z = ShortForm(start.D[3] + p[P::kDepth]);
    Record(ToolpathCode::kFeed, {"0", CoordinateForm(x), CoordinateForm(y), z, path.ZFeedText});
    path.ZFeedText = "0";
  }
  c.SlopeLevel = path.ZText;
  have_plunge_ = true;
  plunge_x_ = x;
  plunge_y_ = y;
}

void ToolpathWriter::WriteElement(Pass& pass, const ChainArray& chain, int index) {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  PathState& path = s_.Path;
  const ChainElement& e = chain[index];
  if (e.Kind < 0) return;
  const bool drilling = s_.Kind() == OperationKind::kDrilling;
  if (e.Kind == ChainElementKind::kStart && !pass.Entered) {
    pass.Entered = true;
    if (!path.HeaderWritten) WriteHeader(pass);
    if (drilling) {
      WriteHole(pass, e, index, true);
    } else if (s_.Driver.LeadRadius != 0 && !pass.Raster) {
      WriteLeadApproach(pass);
    } else {
      WriteApproach(pass);
    }
    return;
  }
  if (pass.Raster) {
    WriteRasterElement(pass, e);
    return;
  }
  if (drilling && (static_cast<std::size_t>(index) >= pass.Holes.size() ||
                   !pass.Holes[static_cast<std::size_t>(index)].Drilled)) {
    return;
  }
  const int count = chain.Count;
  const bool last_pass = pass.Remaining == 0;
  if (c.RoughOperation) path.ZText = "0";
  const bool forced = IsForcedRapid(index);
  const bool tag = pass.Raised;
  if (!forced && !tag) LinkToStart(pass, e);
  // The last move, and no lead to leave by: the post processor is told the feed ends here.
  if (index == pass.LastElement && !pass.ExitLead && (s_.Driver.OpenChain != 0 || last_pass)) {
    Record(ToolpathCode::kLastFeed, {std::string(kLastFeedText)});
  }
  std::string compensation = path.CompensationText;
  if (p[P::kLead] == 0 && !pass.CompensationBack) compensation = "0";
  if (IsForcedRapid(index + 1)) compensation = "40";
  std::string z;
  switch (e.Kind) {
    case ChainElementKind::kLine: {
      z = tag ? ShortForm(FieldNumber(ElementZ(pass, e.D[6])) + s_.Options.TagHeight)
              : ElementZ(pass, e.D[6]);
      if (forced) {
        Record(ToolpathCode::kRapid,
               {compensation, CoordinateForm(e.D[4]), CoordinateForm(e.D[5]), z, "0"}, tag);
      } else {
        Record(ToolpathCode::kFeed,
               {compensation, CoordinateForm(e.D[4]), CoordinateForm(e.D[5]), z, path.FeedText},
               tag);
        path.FeedText = "0";
      }
      break;
    }
    case ChainElementKind::kArc: {
      z = tag ? ShortForm(FieldNumber(ElementZ(pass, e.D[5])) + s_.Options.TagHeight)
              : ElementZ(pass, e.D[5]);
      if (forced) {
        Record(ToolpathCode::kRapid,
               {compensation, CoordinateForm(e.D[1]), CoordinateForm(e.D[2]), z, "0"}, tag);
        break;
      }
      const int code = e.D[6] > 0 ? ToolpathCode::kAnticlockwiseArc : ToolpathCode::kClockwiseArc;
      Record(code,
             {compensation, "0", CoordinateForm(e.D[1]), CoordinateForm(e.D[2]),
              CoordinateForm(e.D[3]), CoordinateForm(e.D[4]), z, path.FeedText},
             tag);
      path.FeedText = "0";
      if (e.D[6] > 0) {
        DrawArc(e.D[3], e.D[4], FieldNumber(z), e.D[6], e.D[7], e.D[8]);
      } else {
        DrawArc(e.D[3], e.D[4], FieldNumber(z), e.D[6], e.D[8], e.D[7]);
      }
      break;
    }
    case ChainElementKind::kMove:
      if (drilling) {
        WriteHole(pass, e, index, false);
      } else {
        Record(ToolpathCode::kRapid, {compensation, CoordinateForm(e.D[4]), CoordinateForm(e.D[5]),
                                      ElementZ(pass, e.D[6]), "0"});
      }
      break;
    case ChainElementKind::kStart:
      if (drilling) {
        WriteHole(pass, e, index, false);
      } else {
        Record(ToolpathCode::kFeed, {"0", CoordinateForm(e.D[1]), CoordinateForm(e.D[2]),
                                     ElementZ(pass, e.D[3]), path.FeedText});
        path.FeedText = "0";
      }
      break;
    default:
      break;
  }
  path.CompensationText = "0";
  pass.CompensationBack = false;
  if (forced) {
    path.CompensationText = ShortForm(p[P::kCompensation] - CompensationCode::kRecordBase);
    pass.CompensationBack = s_.CompensationOn();
    if (!s_.CompensationOn()) path.CompensationText = "0";
  }
  WriteCornerTrail(index);
  if (!have_first_move_ &&
      (e.Kind == ChainElementKind::kLine || e.Kind == ChainElementKind::kArc)) {
    have_first_move_ = true;
    first_move_x_ = e.D[e.Kind == ChainElementKind::kArc ? 1 : 4];
    first_move_y_ = e.D[e.Kind == ChainElementKind::kArc ? 2 : 5];
  }

  // Tags: the tool rises over the marked element and comes down at its end.
  const bool next_is_tag = index < count && chain[index + 1].Attribute == ChainAttribute::kStopTag;
  const int stops = s_.Options.StopBeforeMove;
  if (stops == 2 && last_pass) {
    const double level = FieldNumber(e.Kind == ChainElementKind::kArc ? ElementZ(pass, e.D[5])
                                                                      : ElementZ(pass, e.D[6]));
    if (next_is_tag && !pass.Raised) {
      Record(
          ToolpathCode::kFeed,
          {"0", ShortForm(path.X), ShortForm(path.Y), ShortForm(level + s_.Options.TagHeight), "0"},
          true);
      pass.Raised = true;
    } else if (pass.Raised && !next_is_tag) {
      Record(ToolpathCode::kFeed,
             {"0", ShortForm(path.X), ShortForm(path.Y), ShortForm(level), "0"}, true);
      pass.Raised = false;
    }
  } else if (stops == 0 && e.Attribute == ChainAttribute::kStopTag) {
    Record(ToolpathCode::kProgramStop, {std::string(kProgramStopText)});
  } else if (stops == 1 && next_is_tag) {
    Record(ToolpathCode::kProgramStop, {std::string(kProgramStopText)});
  }

  if (index == count && s_.CompensationOn() && !pass.ExitLead && !chain.ChainOwnZ &&
      !s_.Driver.RepeatPass && s_.Driver.SweepRows == 0 &&
      !(s_.Driver.OpenChain == 0 && pass.Remaining > 0)) {
    Record(ToolpathCode::kCompensationOff, {std::string(kCompensationOffText)});
  }
}

// A line or arc record runs from wherever the tool stands, so an offset that comes in pieces
// needs a move from the end of one piece to the start of the next. It is a feed at the level when
// the straight move keeps the offset's distance from the drawn chain, as every cut does; else the
// tool rises to the rapid height, crosses there and plunges again, rather than drive through the
// wall between the pieces.
void ToolpathWriter::LinkToStart(const Pass& pass, const ChainElement& e) {
  const bool arc = e.Kind == ChainElementKind::kArc;
  if ((!arc && e.Kind != ChainElementKind::kLine) || s_.DrawnReach <= 0) return;
  PathState& path = s_.Path;
  const auto [x, y] = ChainElementStart(e);
  if (std::hypot(x - path.X, y - path.Y) <= kOffsetClearanceTolerance) return;
  const std::string z = ElementZ(pass, arc ? e.D[5] : e.D[3]);
  ChainArray link(2);
  link.Count = 2;
  link[1] = {ChainElementKind::kStart, 0, {0, path.X, path.Y, 0, path.X, path.Y}};
  link[2] = {ChainElementKind::kLine, 0, {0, path.X, path.Y, 0, x, y}};
  if (!OffsetComesNearer(link, s_.DrawnChain, s_.DrawnReach, kOffsetClearanceTolerance)) {
    Record(ToolpathCode::kFeed, {"0", CoordinateForm(x), CoordinateForm(y), z, path.FeedText});
    path.FeedText = "0";
    return;
  }
  const std::string rapid = ShortForm(pass.RapidHeight);
  Record(ToolpathCode::kRapid, {"0", ShortForm(path.X), ShortForm(path.Y), rapid, "0"});
  Record(ToolpathCode::kRapid, {"0", CoordinateForm(x), CoordinateForm(y), rapid, "0"});
  Record(ToolpathCode::kFeed,
         {"0", CoordinateForm(x), CoordinateForm(y), z, ShortForm(s_.Context.ZFeedRate)});
  // The cut after the plunge goes at the feed again.
  path.FeedText = ShortForm(s_.Params[OperationParams::kFeed]);
}

void ToolpathWriter::LoadCornerTrails() {
  trails_.clear();
  if (!s_.Offset.TaperMode) return;
  std::string bytes;
  if (platform::ReadWholeFile(s_.TempFolder / std::string(kCornerTrailFileName), bytes)) return;
  trails_ = ReadTrailEntries(bytes);
}

void ToolpathWriter::WriteCornerTrail(int index) {
  if (index < 1 || static_cast<std::size_t>(index) > trails_.size()) return;
  // The tool climbs the corner at the heights of the trail and is back at the level after it.
  for (const TrailPoint& point : trails_[static_cast<std::size_t>(index) - 1]) {
    Record(ToolpathCode::kFeed, {"0", CoordinateForm(point.X), CoordinateForm(point.Y),
                                 CoordinateForm(point.Z), s_.Path.FeedText});
    s_.Path.FeedText = "0";
  }
}

bool ToolpathWriter::ContourFollowsRaster() const {
  return s_.Driver.RasterActive &&
         !(s_.Options.PocketAllChains != 0 && !s_.Chain.ChainOwnZ && !s_.Driver.RepeatPass);
}

bool ToolpathWriter::LoadRasterFile() {
  raster_elements_ = ChainArray(s_.ChainCapacity);
  std::string bytes;
  if (const auto error =
          platform::ReadWholeFile(s_.TempFolder / std::string(kRasterFileName), bytes)) {
    if (s_.Hooks.ShowMessageBox) {
      s_.Hooks.ShowMessageBox(*error, "Error " + std::to_string(kWriteErrorNumber),
                              MessageIcon::kError);
    }
    failed_ = true;
    s_.Records.Close();
    s_.Driver.StopCode = kStopCodeCancelled;
    s_.Driver.CurrentChainName.clear();
    return false;
  }
  ReadRasterRecords(bytes, raster_elements_);
  return true;
}

void ToolpathWriter::WriteRasterElement(Pass& pass, const ChainElement& e) {
  const OperationParams& p = s_.Params;
  const MachiningContext& c = s_.Context;
  PathState& path = s_.Path;
  const auto level_of = [](double z) { return platform::PBROUND(z, 5); };
  const bool several = pass.OperationPasses > 1;
  switch (e.Kind) {
    case ChainElementKind::kMove: {
      if (c.ExpandPecking == 0) {
        const double clearance = p[P::kClearance];
        if (level_of(clearance) > level_of(path.Z) && several) {
          Record(ToolpathCode::kDepthStep, {ShortForm(clearance - path.Z), ShortForm(clearance)});
        }
        Record(ToolpathCode::kRapid,
               {"0", CoordinateForm(e.D[4]), CoordinateForm(e.D[5]), ShortForm(clearance), "0"});
      } else {
        Record(ToolpathCode::kRapid,
               {"0", CoordinateForm(e.D[4]), CoordinateForm(e.D[5]), CoordinateForm(e.D[6]), "0"});
      }
      break;
    }
    case ChainElementKind::kLine: {
      const std::string z = pass.WriterPasses && pass.Remaining > 0 ? ShortForm(p[P::kDepth])
                                                                    : CoordinateForm(e.D[6]);
      const double target = FieldNumber(z);
      if ((several || c.ExpandPecking != 0) && level_of(target) < level_of(path.Z)) {
        if (c.ExpandPecking == 0) {
          Record(ToolpathCode::kPlungeStep,
                 {ShortForm(target - path.Z), z, ShortForm(c.ZFeedRate)});
        } else {
          Record(ToolpathCode::kRapid,
                 {"0", CoordinateForm(e.D[4]), CoordinateForm(e.D[5]), path.RapidText, "0"});
        }
        // The fall is cut at the Z feed; the feed comes back on the next move.
        Record(ToolpathCode::kFeed,
               {"0", CoordinateForm(e.D[4]), CoordinateForm(e.D[5]), z, ShortForm(c.ZFeedRate)});
        path.FeedText = ShortForm(p[P::kFeed]);
      } else {
        Record(ToolpathCode::kFeed,
               {"0", CoordinateForm(e.D[4]), CoordinateForm(e.D[5]), z, path.FeedText});
        path.FeedText = "0";
      }
      break;
    }
    case ChainElementKind::kArc: {
      const std::string z = pass.WriterPasses && pass.Remaining > 0 ? ShortForm(p[P::kDepth])
                                                                    : CoordinateForm(e.D[5]);
      Record(e.D[6] > 0 ? ToolpathCode::kAnticlockwiseArc : ToolpathCode::kClockwiseArc,
             {"0", "0", CoordinateForm(e.D[1]), CoordinateForm(e.D[2]), CoordinateForm(e.D[3]),
              CoordinateForm(e.D[4]), z, path.FeedText});
      path.FeedText = "0";
      if (e.D[6] > 0) {
        DrawArc(e.D[3], e.D[4], FieldNumber(z), e.D[6], e.D[7], e.D[8]);
      } else {
        DrawArc(e.D[3], e.D[4], FieldNumber(z), e.D[6], e.D[8], e.D[7]);
      }
      break;
    }
    case ChainElementKind::kStart:
      Record(ToolpathCode::kFeed, {"0", CoordinateForm(e.D[1]), CoordinateForm(e.D[2]),
                                   CoordinateForm(e.D[3]), path.FeedText});
      path.FeedText = "0";
      break;
    default:
      break;
  }
}

void ToolpathWriter::WriteHole(Pass& pass, const ChainElement& e, int index, bool first) {
  OperationParams& p = s_.Params;
  MachiningContext& c = s_.Context;
  PathState& path = s_.Path;
  const HolePlace& place = pass.Holes.at(static_cast<std::size_t>(index));
  const double x = place.X, y = place.Y;
  const double from_x = path.X, from_y = path.Y, from_z = path.Z;
  const double rapid = p[P::kRapidHeight];
  if (first) {
    pass.DrillDepth = FieldNumber(path.ZText);
    double peck = std::fabs(p[P::kPeck]);
    if (pass.DepthPerPass < 0 && c.DrillCycle != 3) peck = -peck;
    Record(ToolpathCode::kDrillCycle,
           {std::to_string(c.DrillCycle), CoordinateForm(x), CoordinateForm(y), path.ZText,
            ShortForm(p[P::kEdgeAllowance]), path.FeedText, ShortForm(pass.DepthPerPass),
            ShortForm(peck), "0", "0", path.RapidText, ShortForm(p[P::kClearance])});
    if (p[P::kClearance] > rapid) path.RapidText = ShortForm(p[P::kClearance]);
    path.ZText = path.RapidText;
    path.X = x;
    path.Y = y;
    path.Z = rapid;
    have_last_ = false;
  } else {
    std::string z = path.ZText;
    if (c.EnteredDepth == 0) {
      z = CoordinateForm(e.D[6]);
      pass.DrillDepth = e.D[6];
    }
    Record(ToolpathCode::kRapid,
           {path.CompensationText, CoordinateForm(x), CoordinateForm(y), z, "0"});
    path.Z = rapid;
  }
  if (failed_) return;
  DrawLine(from_x, from_y, from_z, x, y, rapid, true);
  DrawLine(x, y, rapid, x, y, pass.DrillDepth, false);
  const double radius = std::fabs(s_.Params[P::kToolDiameter]) / 2;
  if (radius > 0) {
    DrawArc(x, y, rapid - c.SafetyDistance, radius, 0, 360);
    DrawArc(x, y, pass.DrillDepth, radius, 0, 360);
  }
}

void ToolpathWriter::EndOfChain(Pass& pass) {
  OperationParams& p = s_.Params;
  PathState& path = s_.Path;
  const DriverValues& d = s_.Driver;
  if (!operation_open_) return;
  if (s_.Kind() == OperationKind::kDrilling) {
    Record(ToolpathCode::kHoleListEnd, {});
    return;
  }
  if (pass.ExitLead) WriteLeadExit(pass);
  // One pair of contour markers brackets the operation: a raster whose contour follows leaves
  // the closing marker to it.
  if (ContourMarkersWanted() && !(pass.Raster && ContourFollowsRaster())) {
    Record(ToolpathCode::kContourMarker, {"End_C"});
  }
  if (!s_.Context.RoughOperation) {
    path.RapidText = ShortForm(std::max(p[P::kClearance], pass.RapidHeight));
  }
  const bool closed = d.OpenChain == 0;
  const bool more = pass.Remaining > 0;
  const bool stays_down = (closed && more) || pass.Raster || s_.Context.RoughOperation;
  const bool skip = (stays_down && !pass.Dissolved) ||
                    (closed && (s_.Chain.ChainOwnZ || d.SweepRows > 0) && !pass.Dissolved);
  if (!skip) {
    if (s_.Dialog.SlopeWithFirstMove && have_first_move_ && !pass.Dissolved) {
      Record(ToolpathCode::kFeed, {path.CompensationText, CoordinateForm(first_move_x_),
                                   CoordinateForm(first_move_y_), path.ZText, "0"});
    }
    Record(ToolpathCode::kRapid, {"0", ShortForm(path.X), ShortForm(path.Y), path.RapidText, "0"});
  }
  if (thread_circle_) {
    Record(ToolpathCode::kThreadCircleEnd, {"0"});
    thread_circle_ = false;
  }
}

void ToolpathWriter::EndOfOperation(Pass& pass) {
  const bool more = pass.Remaining > 0 || s_.Chain.ChainOwnZ ||
                    (s_.Driver.SweepRows > 0 && s_.Driver.RowsLeft > 0);
  // The raster's contour follows in the same operation, which it ends.
  if (more || (pass.Raster && ContourFollowsRaster()) || !operation_open_) return;
  std::vector<std::string> fields(operation_line_.Fields.begin(), operation_line_.Fields.end());
  fields.emplace_back(kOperationVersion);
  Record(ToolpathCode::kOperationEnd, fields);
  operation_open_ = false;
  contour_started_ = false;
}

void AcceptReadyRecords(MachiningSession& session, int records_ready, double last_tool) {
  MachiningContext& c = session.Context;
  c.RecordsReady = records_ready;
  c.ReadyRecordsLastTool = last_tool;
  ToolpathWriter(session).WriteToolPath(session.ToolpathFile);
  c.RecordsReady = 0;
  c.ReadyRecordsLastTool = 0;
}

}  // namespace marvane::tessmark
