#pragma once
// Turns the chain in hand, already offset by the driver, and the operation record into the
// records of one operation in the record file "Marvane V5.ln$": the header, the approach, the
// chain's moves, the exit and the operation end, repeated for the writer's own depth passes;
// drill holes as one drill cycle and a hole list that names each hole once. Every move written is
// drawn on layer 10 at once. After the last chain of the operation it closes the record file and
// hands the operation to the acceptance step (MachiningHooks::AcceptToolpath).
//
// Record rules that hold for every record: the data line is joined from its fields (a blank
// inside a field disappears); a rapid or feed to the point the previous move ended at is dropped
// when it repeats that move's code or is a feed, unless it belongs to a tag; on a repeated pass
// the home, tool and same-tool records are left out. A measured offset's line or arc that does
// not start where the tool stands is reached first: by a feed at the level where that move keeps
// the offset's distance from the drawn chain, else by a rise to the rapid height and a plunge.

#include <string>
#include <vector>

#include "tessmark/toolpath/corner_trails.h"
#include "tessmark/toolpath/lead_moves.h"
#include "tessmark/toolpath/machining_session.h"
#include "tessmark/toolpath/raster_records.h"
#include "tessmark/toolpath/toolpath_records.h"

namespace marvane::tessmark {

// The drawing colours of the moves.
struct PathColours {
  static constexpr std::int16_t kRapid = ColourIndex::kRapid;
  // Feeds alternate between this and the next colour from pass to pass.
  static constexpr std::int16_t kFeed = ColourIndex::kFeed;
};

// The layer tool paths are drawn on.
inline constexpr std::int16_t kToolpathLayer = 10;
// The record 18 text (text 933).
inline constexpr std::string_view kProgramStopText = "Stop";
inline constexpr int kProgramStopTextNumber = 933;
// A step of the writer that failed for another reason is reported under this title followed by
// the number of such reports before it in the call, and the writer goes on with the next step.
inline constexpr std::string_view kWriterErrorTitle = "MachineError";
// Where the write of a record failed, as the user sees it.
inline constexpr int kWriteErrorNumber = 57;

// Where an element of a hole list drills, if it drills at all.
struct HolePlace {
  bool Drilled = false;
  double X = 0;
  double Y = 0;
};

class ToolpathWriter {
 public:
  explicit ToolpathWriter(MachiningSession& session) : s_(session) {}

  // Writes the chain in hand as one operation (or one pass group of it) into the open record
  // file, then chooses the next chain file; after the last one, hands the operation over.
  void WriteToolPath(const std::filesystem::path& toolpath_file);

  // A new operation begins in a new record file: nothing of an operation that was stopped
  // half-way carries over.
  void StartOperation();

  // Writes one record by the record rules. fields are joined for every code but 15 and 91,
  // which are written as given. tag marks a record that is never dropped.
  void Record(int code, const std::vector<std::string>& fields, bool tag = false);
  void RawRecord(int code, const std::string& text);

  // Draws a feed or rapid line and an arc (anticlockwise from..to) in the pass colour.
  void DrawLine(double x1, double y1, double z1, double x2, double y2, double z2, bool rapid);
  void DrawArc(double cx, double cy, double z, double r, double from, double to);

  bool Failed() const { return failed_; }

 private:
  // What a pass writes: the chain in hand, the raster file's moves, or the chain's contour after
  // those moves in the same operation.
  enum class PassSource { kChain, kRasterFile, kContourAfterRaster };
  // One pass of the chain and the values it carries to the next.
  struct Pass {
    PassSource Source = PassSource::kChain;
    bool Raster = false;
    // The first start element has been written with its approach.
    bool Entered = false;
    int Number = 0;
    int Remaining = 0;
    bool WriterPasses = false;
    double Level = 0;
    // The level above the first pass; pass n (from 1) is cut at Start + n × Step.
    double Start = 0;
    double Step = 0;
    // The last pass ends at the entered depth itself rather than at the sum of the steps.
    bool LastAtDepth = false;
    double RapidAside = 0, DepthAside = 0, PeckAside = 0;
    // The operation's rapid height. A closed chain's later passes lower the rapid slot to the
    // level above so that the tool stays down; a rise off the cut still goes up to this height.
    double RapidHeight = 0;
    // The passes and depth per pass of the operation line.
    int OperationPasses = 1;
    double DepthPerPass = 0;
    bool ExitLead = false;
    bool Dissolved = false;
    // The element is written raised over a tag.
    bool Raised = false;
    // The compensation comes back on the element after a forced rapid.
    bool CompensationBack = false;
    double DrillDepth = 0;
    // Of a hole list: where each element drills, if at all, and the last element that is
    // drilled, before which the last feed is marked.
    std::vector<HolePlace> Holes;
    int LastElement = 0;
  };
  void WriteHeader(const Pass& pass);
  void WriteThreadCircle();
  bool ContourMarkersWanted() const;
  bool SlopeEntryUsed() const;
  void WriteApproach(Pass& pass);
  void WriteLeadApproach(Pass& pass);
  void WriteLeadExit(Pass& pass);
  bool WritePasses(PassSource source);
  bool LoadRasterFile();
  bool ContourFollowsRaster() const;
  const ChainArray& Elements() const { return *elements_; }
  void WriteElement(Pass& pass, const ChainArray& elements, int index);
  // Brings the tool to the start of a cut that does not begin where the tool stands.
  void LinkToStart(const Pass& pass, const ChainElement& e);
  void LoadCornerTrails();
  void WriteCornerTrail(int index);
  void WriteRasterElement(Pass& pass, const ChainElement& e);
  void WriteHole(Pass& pass, const ChainElement& element, int index, bool first);
  void EndOfChain(Pass& pass);
  void EndOfOperation(Pass& pass);
  void ChooseNextChain();
  void HandOver();
  void ReportWriteFailure();
  void ReportStepError(const std::string& text);
  std::string ElementZ(const Pass& pass, double element_z) const;
  // The Z a point of a chain that gives its own depth is cut at: its own Z on the last pass; on
  // a pass above that, the pass's level, but never below the point itself.
  std::string ChainZ(const Pass& pass, double element_z) const;
  bool IsForcedRapid(int index) const;
  std::string Evaluated(const std::string& text) const;

  MachiningSession& s_;
  bool failed_ = false;
  int step_errors_ = 0;
  // The elements the pass writes: the chain, or the raster file's moves.
  const ChainArray* elements_ = nullptr;
  ChainArray raster_elements_;
  // The corner trails of a tapered wall, one entry per element of the chain.
  std::vector<std::vector<TrailPoint>> trails_;
  // The pass writes its header records; later passes and repeated chains leave some out.
  bool current_pass_first_ = true;
  OperationLine operation_line_;
  int last_code_ = -1;
  double last_x_ = 0, last_y_ = 0, last_z_ = 0;
  bool have_last_ = false;
  // The remembered plunge point of the operation.
  bool have_plunge_ = false;
  double plunge_x_ = 0, plunge_y_ = 0;
  // The first move's end, for the sloped first move.
  bool have_first_move_ = false;
  double first_move_x_ = 0, first_move_y_ = 0;
  int colour_offset_ = 0;
  // A header was written and its operation end is still due.
  bool operation_open_ = false;
  bool contour_started_ = false;
  // The contour that follows a raster fill in the same operation is being written.
  bool raster_contour_ = false;
  // Record 31 was written for this chain.
  bool thread_circle_ = false;
  // The turned centre of a straight entry, kept for its exit.
  bool have_straight_centre_ = false;
  LeadPoint straight_centre_;
};

// Hands records a dialog wrote itself into the record file to the acceptance alone: records_ready
// says whose they are (1 a standard pocket, whose shape drawing waits in the temp folder; 2 the
// Drill Wizard; 3 the C-axis output), last_tool the tool of their last operation header, which
// the next operation compares its own tool with (the same tool writes record 14, not 10).
void AcceptReadyRecords(MachiningSession& session, int records_ready, double last_tool);

}  // namespace marvane::tessmark
