#pragma once
// The toolpath file: text in pairs of lines, a record code and its data line, CR LF line ends,
// the single-byte code page on disk. Operations run from a comment record (15) to an operation
// end record (12). Numbers are written in one of two forms: the coordinate form for points taken
// from chains, the short form for everything else.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

// Record codes the writers and readers name.
struct ToolpathCode {
  static constexpr int kRapid = 0;
  static constexpr int kFeed = 1;
  static constexpr int kClockwiseArc = 2;
  static constexpr int kAnticlockwiseArc = 3;
  static constexpr int kCompensationOff = 4;
  static constexpr int kHome = 5;
  static constexpr int kMarker = 8;
  static constexpr int kRotary = 9;
  static constexpr int kToolChangeStart = 10;
  static constexpr int kTool = 11;
  static constexpr int kOperationEnd = 12;
  static constexpr int kContourMarker = 13;
  static constexpr int kSameToolStart = 14;
  static constexpr int kComment = 15;
  static constexpr int kProgramStop = 18;
  static constexpr int kDepthStep = 20;
  static constexpr int kPlungeStep = 21;
  static constexpr int kThreadCircleEnd = 30;
  static constexpr int kThreadCircle = 31;
  static constexpr int kRectangularPocketEnd = 32;
  static constexpr int kRectangularPocket = 33;
  static constexpr int kCircularPocketEnd = 34;
  static constexpr int kCircularPocket = 35;
  static constexpr int kLayoutCopyEnd = 60;
  static constexpr int kLayoutCopy = 61;
  static constexpr int kLayoutBlock = 62;
  static constexpr int kRepeatEnd = 70;
  static constexpr int kRepeatAgain = 71;
  static constexpr int kRepeatFirst = 72;
  static constexpr int kHoleListEnd = 80;
  static constexpr int kDrillCycle = 81;
  static constexpr int kIndexAngle = 91;
  static constexpr int kLastFeed = 99;
  static constexpr int kLargest = 99;
};

// Fixed data lines.
inline constexpr std::string_view kContourStartText = "Start C";
inline constexpr std::string_view kContourEndText = "End C";
inline constexpr std::string_view kCompensationOffText = "Comp.Off";
inline constexpr std::string_view kLastFeedText = "LastFeed";
// The version field after the operation line of record 12, and the one the pocket hand-off writes.
inline constexpr std::string_view kOperationVersion = "5.165";
inline constexpr std::string_view kPocketVersion = "2.265";
// The file dialog's filter text and the extension.
inline constexpr std::string_view kToolpathExtension = ".pst";
inline constexpr std::string_view kToolpathFilter = "Toolpath Files *.pst";

// The coordinate form: at least one digit before the point, one to nine after it ("12.5", "0.0",
// "-0.125").
inline constexpr std::string_view kCoordinatePattern = "######0.0########";
std::string CoordinateForm(double value);

// The short form: the shortest text of up to 15 significant digits, no zero before the point of a
// magnitude below 1 (".5", "-.25"), the exponent form for tiny and huge magnitudes ("1E-05").
std::string ShortForm(double value);

// A data line built from field texts: every blank inside a field disappears, a "_" inside a field
// shows as one blank, and the fields are separated by single blanks.
std::string JoinFields(const std::vector<std::string>& fields);

// One record: its code (0 to 99) and its data line (UTF-8 in memory, without its line end).
struct ToolpathRecord {
  int Code = 0;
  std::string Data;
  bool operator==(const ToolpathRecord&) const = default;
};

// The records as the file holds them: code line, data line, each ended by CR LF, in the
// single-byte code page.
std::string EncodeToolpathRecords(const std::vector<ToolpathRecord>& records);

// The 18 fields of the data line of records 10, 12 and 14, as texts, each already in the form
// its writer chose.
struct OperationLine {
  static constexpr int kFieldCount = 18;
  // Field numbers (1-based) of the fields other code fills in.
  static constexpr int kProgramNumber = 1;
  static constexpr int kChainAttribute = 2;
  static constexpr int kSafetyDistance = 3;
  static constexpr int kToolNumber = 4;
  static constexpr int kDepthPasses = 5;
  static constexpr int kDepthPerPass = 6;
  static constexpr int kKindText = 7;
  static constexpr int kSpindleSpeed = 8;
  static constexpr int kFeed = 9;
  static constexpr int kCoolant = 10;
  static constexpr int kStartX = 11;
  static constexpr int kStartY = 12;
  static constexpr int kRapidHeight = 13;
  static constexpr int kHomeX = 14;
  static constexpr int kHomeY = 15;
  static constexpr int kHomeZ = 16;
  static constexpr int kEdgeAllowance = 17;
  static constexpr int kZFeed = 18;

  std::array<std::string, kFieldCount> Fields{};

  OperationLine() { Fields.fill("0"); }
  std::string& Field(int number) { return Fields[static_cast<std::size_t>(number - 1)]; }
  const std::string& Field(int number) const {
    return Fields[static_cast<std::size_t>(number - 1)];
  }

  // The data line with single blanks between the fields (the joining rule).
  std::string Text() const;
  // The same fields written as they are, each followed by one blank but the last: a kind text
  // with blanks of its own ("  10 ") keeps them, as the pocket writers write it.
  std::string RawText() const;
  // Record 12's data: this line and the version field.
  std::string EndText(std::string_view version = kOperationVersion) const;
};

}  // namespace marvane::tessmark
