/*
 * Builds the records of a milling operation wrapped round a cylinder and writes them to a file.
 * RotaryRecords lays down the header, the approach to the first chain point, the moves from
 * RuleMoves, the retract and the end. RuleMoves walks the chain elements and hands drawing
 * coordinates to MoveWriter, which turns Y into the rotary angle. RotaryRefusal and
 * CompensateRotaryChain are separate steps for the caller, to be taken before the records are
 * built, since the start point and all moves are read from the chain as it then stands.
 */
#include "tessmark/machining/rotary_output.h"

#include <cmath>

#include "platform/number_forms.h"
#include "tessmark/toolpath/record_file.h"

namespace marvane::tessmark {

namespace {

constexpr double kPi = 3.14159265358979;
// The last point of an arc stops this far before its end.
constexpr double kArcEndGap = 1e-5;
// The mark of a wrapped rotary operation in the tool record.
constexpr const char* kRotaryMark = "99999";
constexpr const char* kRotaryKind = "20";

double Finite(double value) {
  return std::isfinite(value) ? value : 0.0;
}

// Fields are parted by single blanks. An empty first field leaves no blank behind, while an empty
// later one leaves its separator, so the position of a field depends on the first being filled.
std::string Join(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += ' ';
    line += field;
  }
  return line;
}

// Holds references, so the values, the mark function and the record list must outlive it. Y comes
// in as a drawing value and is converted here, which keeps the angle rule out of the walk along
// the chain.
class MoveWriter {
 public:
  MoveWriter(const RotaryValues& values, const std::function<void(double, double)>& mark,
             std::vector<ToolpathRecord>& out)
      : values_(values), mark_(mark), out_(out) {}

  // X arrives as text because line ends and chain starts use CoordinateForm while arc points use
  // ShortForm.
  void Move(int code, const std::string& x, double y, double z) {
    out_.push_back({code, Join({"0", x, ShortForm(RotaryAngle(y, values_)), ShortForm(z), "0"})});
  }
  // A cutting move to a point, marked in the drawing.
  void Cut(const std::string& x_text, double x, double y) {
    // The depth is the same for every cut; the mark receives the flat drawing point, not the
    // angle.
    Move(ToolpathCode::kRotary, x_text, y, values_.Depth);
    if (mark_) mark_(x, y);
  }

 private:
  const RotaryValues& values_;
  const std::function<void(double, double)>& mark_;
  std::vector<ToolpathRecord>& out_;
};

}  // namespace

// The negated comparison also refuses a diameter that is not a number, for which "<= 0" would be
// false. A negative or zero arc step passes, as RuleMoves takes its magnitude and replaces 0 by 1.
std::optional<std::string> RotaryRefusal(const RotaryValues& values) {
  if (!(values.OutsideDiameter > 0)) return std::string("Outside Diameter must be above 0");
  for (double value : {values.Clearance, values.RapidHeight, values.Depth, values.ArcStep}) {
    if (!std::isfinite(value)) return std::string("Enter a number in every field");
  }
  return std::nullopt;
}

// Changes the chain in place. The sign gives the side: a 6 mm tool offsets by +3 for Left and by
// -3 for Right.
void CompensateRotaryChain(ChainArray& chain, RotaryCompensation compensation, double tool_diameter,
                           OffsetContext& context) {
  if (compensation == RotaryCompensation::kOff) return;
  context.FirstElementIndex = 0;
  double distance = (compensation == RotaryCompensation::kLeft ? 1 : -1) * tool_diameter / 2;
  OffsetChain(chain, distance, context);
}

double RotaryCircumference(double outside_diameter) {
  return kPi * std::abs(outside_diameter);
}

// With a diameter of 100 the circumference is about 314.16, so a Y of 78.54 becomes 90 degrees.
// Degree mode passes Y through and ignores the diameter.
double RotaryAngle(double y, const RotaryValues& values) {
  if (values.YMode == RotaryYMode::kDegree) return y;
  const double u = RotaryCircumference(values.OutsideDiameter);
  return u > 0 ? y / u * 360.0 : 0.0;
}

// Element 1 supplies just the starting position; the approach to it is written by RotaryRecords. x
// and y always hold the last point reached, which the retract before a further chain and the final
// LastX and LastY depend on.
RotaryMoves RuleMoves(const ChainArray& chain, const RotaryValues& values,
                      const std::function<void(double, double)>& mark) {
  RotaryMoves moves;
  MoveWriter writer(values, mark, moves.Records);
  double step = std::abs(values.ArcStep);
  // The step is a divisor below, so zero and non-finite values are replaced before the walk.
  if (!(step > 0) || !std::isfinite(step)) step = 1;
  double x = chain.Count >= 1 ? chain[1].D[1] : 0;
  double y = chain.Count >= 1 ? chain[1].D[2] : 0;
  // The length the previous arc left uncut at its end; the first point of the next arc is set back
  // by it.
  double carry = 0;
  for (int i = 2; i <= chain.Count; ++i) {
    const ChainElement& e = chain[i];
    if (e.Kind == ChainElementKind::kLine) {
      x = e.D[4];
      y = e.D[5];
      writer.Cut(CoordinateForm(x), x, y);
    } else if (e.Kind == ChainElementKind::kArc) {
      const double r = e.D[6];
      const double radius = std::abs(r);
      double from = e.D[7];
      double to = e.D[8];
      // The sign of the radius gives the direction: positive runs with rising angles, negative
      // with falling ones. Adding a full turn makes the span right across 0 degrees: from 350 to
      // 10 with a positive radius becomes 350 to 370, a span of 20 instead of 340.
      if (r > 0 && to < from) to += 360;
      if (r < 0 && from < to) from += 360;
      const double length = 2 * kPi * radius * std::abs(to - from) / 360.0;
      // A skipped arc leaves the position and the carry as they were.
      if (!(radius > 0) || !std::isfinite(length)) continue;
      // An arc shorter than half a step still gets its point: a step count of 0 has no step.
      const double count = std::max(1.0, platform::RoundHalfEven(length / step));
      // The step is stretched or shrunk to fit whole points: a length of 10 with a step of 3
      // rounds to 3 points, about 3.33333 apart, the last at 9.99999.
      const double h = std::max(length - kArcEndGap, 0.0) / count;
      const double sign = r < 0 ? -1.0 : 1.0;
      double at = 0;
      for (int k = 1; k <= static_cast<int>(count); ++k) {
        // Clamped at 0 so that a carry longer than the first step cannot put the point before the
        // arc's start.
        at = std::max(k * h - (k == 1 ? carry : 0.0), 0.0);
        // Arc length to degrees, then to radians: at radius 10 a length of 15.708 is 90 degrees
        // past the start angle.
        const double angle = (from + at / (2 * kPi * radius) * 360.0 * sign) * kPi / 180.0;
        x = e.D[3] + radius * std::cos(angle);
        y = e.D[4] + radius * std::sin(angle);
        writer.Cut(ShortForm(x), x, y);
      }
      carry = Finite(length - at);
    } else if (e.Kind == ChainElementKind::kStart) {
      // The retract must be written before x and y change, so that the tool rises where the last
      // chain ended and not on the way to the next one.
      writer.Move(ToolpathCode::kRapid, CoordinateForm(x), y, values.Clearance);
      x = e.D[1];
      y = e.D[2];
      // Half the diameter is added to the rapid height here: a height of 5 on a diameter of 80
      // gives 45. The Cut that follows goes down to depth at the same point.
      writer.Move(ToolpathCode::kRapid, CoordinateForm(x), y,
                  values.RapidHeight + values.OutsideDiameter / 2);
      writer.Cut(CoordinateForm(x), x, y);
    }
  }
  moves.LastX = x;
  moves.LastY = y;
  return moves;
}

// An empty chain starts at X 0, angle 0. The job is updated as the records are built, so passing
// the same job again continues from its tool number and Z feed rate.
std::vector<ToolpathRecord> RotaryRecords(const ChainArray& chain, RotaryJob& job,
                                          const std::function<void(double, double)>& mark) {
  const RotaryValues& v = job.Values;
  const RotaryTool& tool = job.Tool;
  std::vector<ToolpathRecord> records;
  const double x0 = chain.Count >= 1 ? chain[1].D[1] : 0;
  const double a0 = RotaryAngle(chain.Count >= 1 ? chain[1].D[2] : 0, v);
  const std::string d = ShortForm(tool.Diameter);
  const std::string home[] = {ShortForm(job.Home[0]), ShortForm(job.Home[1]),
                              ShortForm(job.Home[2])};

  records.push_back({ToolpathCode::kComment, job.Comment});
  records.push_back({ToolpathCode::kHome, Join({d, "0", home[0], home[1], home[2]}) + " "});
  records.push_back(
      {ToolpathCode::kTool, Join({"0", d, kRotaryMark, "1", "0", std::to_string(tool.ToolType)})});

  // A feed text of "300" gives 150. It has to be settled before the operation line, which records
  // it.
  if (job.ZFeedRate == 0) job.ZFeedRate = platform::Val(tool.FeedText) / 2;
  OperationLine line;
  line.Field(OperationLine::kProgramNumber) = ShortForm(job.ProgramNumber);
  line.Field(OperationLine::kToolNumber) = (tool.SpindleReverse ? "-" : "") + tool.NumberText;
  // Several slots carry rotary values under other names in this operation: the outside diameter
  // here, the clearance in kStartY and the start angle in kRapidHeight.
  line.Field(OperationLine::kDepthPerPass) = ShortForm(v.OutsideDiameter);
  line.Field(OperationLine::kKindText) = kRotaryKind;
  line.Field(OperationLine::kSpindleSpeed) = tool.SpindleText;
  line.Field(OperationLine::kFeed) = tool.FeedText;
  line.Field(OperationLine::kCoolant) = tool.CoolantPressed ? "0" : "1";
  line.Field(OperationLine::kStartX) = CoordinateForm(x0);
  line.Field(OperationLine::kStartY) = ShortForm(v.Clearance);
  line.Field(OperationLine::kRapidHeight) = ShortForm(a0);
  line.Field(OperationLine::kHomeX) = home[0];
  line.Field(OperationLine::kHomeY) = home[1];
  line.Field(OperationLine::kHomeZ) = home[2];
  line.Field(OperationLine::kZFeed) = ShortForm(job.ZFeedRate);
  const double tool_number = platform::Val(tool.NumberText);
  // Compared before LastToolNumber is overwritten. With 0 for a new file, any nonzero tool number
  // begins with a tool change.
  records.push_back({tool_number != job.LastToolNumber ? ToolpathCode::kToolChangeStart
                                                       : ToolpathCode::kSameToolStart,
                     line.Text()});
  job.LastToolNumber = tool_number;

  records.push_back({ToolpathCode::kRapid, Join({"0", CoordinateForm(x0), ShortForm(a0),
                                                 ShortForm(v.RapidHeight), "0"})});
  // This plunge cuts the first chain point, since RuleMoves begins with element 2.
  records.push_back({ToolpathCode::kFeed, Join({"0", CoordinateForm(x0), ShortForm(a0),
                                                ShortForm(v.Depth), tool.FeedText})});
  RotaryMoves moves = RuleMoves(chain, v, mark);
  for (ToolpathRecord& record : moves.Records) records.push_back(std::move(record));
  records.push_back({ToolpathCode::kRapid,
                     Join({"0", CoordinateForm(moves.LastX), ShortForm(RotaryAngle(moves.LastY, v)),
                           ShortForm(v.Clearance), "0"})});
  records.push_back({ToolpathCode::kOperationEnd, line.EndText()});
  return records;
}

// Stops at the first failure and returns its reason. Closing is checked as well, because buffered
// data may fail to reach the disk only then.
std::string WriteRotaryRecords(const std::filesystem::path& path,
                               const std::vector<ToolpathRecord>& records) {
  RecordFile file;
  if (!file.Open(path)) return file.Error();
  for (const ToolpathRecord& record : records) {
    if (!file.WriteRecord(record.Code, record.Data)) return file.Error();
  }
  if (!file.Close()) return file.Error();
  return {};
}

}  // namespace marvane::tessmark
