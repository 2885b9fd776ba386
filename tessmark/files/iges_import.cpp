#include "tessmark/files/iges_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/geometry/elliptic_arcs.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "tessmark/files/exchange_text.h"
#include "tessmark/files/import_messages.h"
#include "tessmark/files/import_placement.h"

namespace marvane::tessmark {

namespace {

constexpr int kYieldEvery = 17;
constexpr std::size_t kRecordLength = 80;
constexpr std::size_t kDirectoryColumnsUsed = 56;
constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;
// A subfigure instance (408): the definition it places, its move and its scale.
constexpr std::size_t kInstanceDefinition = 1;
constexpr std::size_t kInstanceScale = 5;
// A rectangular array (412): its scale, the corner of its first position, its columns and rows,
// their spacing and its turn (radians), then how many positions it lists and whether the list
// names those drawn (0) or those left out (1), then the list. A circular array (414): the number
// of its positions, the centre and radius of their circle, the angle of the first and the angle
// between them (radians), then the list's length, its flag and the list. Both place a base entity
// (parameter 1) at each position.
constexpr std::size_t kRectangularScale = 2;
// The most columns, rows or places an array may name: beyond it the count is no array's.
constexpr double kMostArrayPositions = 1e9;

struct Point3 {
  double X = 0, Y = 0, Z = 0;
};

// A matrix R | T applied as R·p + T.
struct Matrix {
  std::array<double, 12> V{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  Point3 Apply(const Point3& p) const {
    return {V[0] * p.X + V[1] * p.Y + V[2] * p.Z + V[3],
            V[4] * p.X + V[5] * p.Y + V[6] * p.Z + V[7],
            V[8] * p.X + V[9] * p.Y + V[10] * p.Z + V[11]};
  }
  // This matrix followed by `outer`.
  Matrix Then(const Matrix& outer) const {
    Matrix m;
    for (std::size_t row = 0; row < 3; ++row) {
      const double* o = &outer.V[row * 4];
      for (std::size_t col = 0; col < 4; ++col) {
        m.V[row * 4 + col] = o[0] * V[col] + o[1] * V[4 + col] + o[2] * V[8 + col];
      }
      m.V[row * 4 + 3] += o[3];
    }
    return m;
  }
  // The matrix as the placer takes it, for an element in a plane of constant Z whose centre is
  // (cx, cy): seen from above, with the Z of the centre.
  PlacementTransform Placement(double cx, double cy) const {
    PlacementTransform m;
    m.Xx = V[0], m.Yx = V[1], m.Zx = V[2], m.X0 = V[3];
    m.Xy = V[4], m.Yy = V[5], m.Zy = V[6], m.Y0 = V[7];
    m.ZScale = V[10];
    m.Z0 = V[11] + V[8] * cx + V[9] * cy;
    return m;
  }
};

// What the directory says of an entry: its type and form, and the matrix it names (0: none).
struct DirectoryEntry {
  std::int32_t Type = 0;
  std::int32_t Form = 0;
  std::int32_t Matrix = 0;
};

// A copy of an entry placed once the whole file is read: it names a matrix defined further on,
// or the file holds entries that decide whether and where it is drawn (composite curves that
// name matrices, subfigures, hidden entities). With it, the matrix in force where it stood.
struct WaitingEntry {
  int Type = 0;
  std::int32_t Directory = 0;
  std::vector<double> Params;
  bool InForce = false;
  Matrix Sequential;
  std::int32_t SequentialDirectory = 0;
};

// A field of a directory record: columns first..first+7 (1-based) as an integer, 0 when blank.
std::int32_t DirectoryField(const std::string& record, std::size_t first) {
  const auto value = ParseInteger(std::string_view(record).substr(first - 1, 8));
  return value.value_or(0);
}

bool IsSectionLetter(char c) {
  return c == 'S' || c == 'G' || c == 'D' || c == 'P' || c == 'T';
}

// Entry types drawn as geometry of their own.
bool IsGeometry(int type) {
  return type == 100 || type == 104 || type == 106 || type == 110 || type == 116 || type == 126;
}

// Entry types that place other entries: subfigure instances and arrays.
bool IsInstance(int type) {
  return type == 408 || type == 412 || type == 414;
}

// A parameter whose empty field means 1: the scale of an instance and of a rectangular array.
bool ScaleField(int type, std::size_t index) {
  return (type == 408 && index == kInstanceScale) || (type == 412 && index == kRectangularScale);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// One record as read. Section is its letter, upper-cased (0: none found); Text the record padded
// to 80 columns; for P and G records Data is the data field and, for P, Pointer the directory
// entry it belongs to.
struct Record {
  char Section = 0;
  std::string Text;
  std::string_view Data;
  std::int32_t Pointer = 0;
  // Its letter was not in column 73: the record is shorter than 80 columns, and Text holds what
  // came before the letter (Leading columns of it) in columns 1 to 72, the letter and the
  // sequence number in their own columns.
  bool Short = false;
  std::size_t Leading = 0;
};

// A record shorter than 80 columns, whose writer left out the blanks that pad its data: its
// section letter is the one followed by nothing but its sequence number, and in a P record the
// number before that (after a blank or a delimiter) is the directory pointer.
bool ReadShortRecord(std::string_view line, Record& record) {
  const std::size_t end = line.find_last_not_of(" \t");
  if (end == std::string_view::npos || !IsDigit(line[end])) return false;
  std::size_t i = end;
  while (i > 0 && IsDigit(line[i - 1])) --i;
  const std::size_t sequence = i;
  while (i > 0 && platform::IsBlank(line[i - 1])) --i;
  if (i == 0 || i - 1 > 72) return false;
  const char letter = platform::AsciiUpper(line[i - 1]);
  if (!IsSectionLetter(letter)) return false;
  record.Section = letter;
  record.Short = true;
  record.Leading = i - 1;
  const std::string_view number = line.substr(sequence, end + 1 - sequence);
  record.Text.assign(line.substr(0, i - 1));
  record.Text.resize(72, ' ');
  record.Text += letter;
  record.Text.append(number.size() < 7 ? 7 - number.size() : 0, ' ');
  record.Text.append(number.substr(0, 7));
  std::string_view data = line.substr(0, i - 1);
  const std::size_t last = data.find_last_not_of(" \t");
  data = last == std::string_view::npos ? std::string_view() : data.substr(0, last + 1);
  if (letter == 'P') {
    std::size_t digits = data.size();
    while (digits > 0 && IsDigit(data[digits - 1])) --digits;
    if (digits < data.size() && digits > 0 &&
        (platform::IsBlank(data[digits - 1]) || data[digits - 1] == ',' ||
         data[digits - 1] == ';')) {
      record.Pointer = ParseInteger(data.substr(digits)).value_or(0);
      data = data.substr(0, digits);
    }
  }
  record.Data = data;
  return true;
}

// Records of the file: 80 columns each, separated by line ends or not at all.
class RecordSource {
 public:
  // Records are taken line by line when the file's first piece holds a line end.
  explicit RecordSource(LineSource& file)
      : file_(file),
        line_mode_(platform::FindLineBreak(file.Peek(LineSource::kPieceSize)) !=
                   std::string_view::npos) {}

  // The next record; false at the end. A record over 80 columns sets TooLong and ends the
  // reading.
  bool Next(Record& record) {
    std::string_view taken;
    if (line_mode_) {
      do {
        if (!file_.Next(taken)) {
          if (file_.TooLong()) {
            ++number_;
            TooLong = true;
          }
          return false;
        }
      } while (taken.empty());
      ++number_;
      if (taken.size() > kRecordLength &&
          !platform::TrimSpacesAndTabs(taken.substr(kRecordLength)).empty()) {
        TooLong = true;
        return false;
      }
      taken = taken.substr(0, kRecordLength);
    } else {
      if (!file_.NextRecord(kRecordLength, taken)) return false;
      ++number_;
    }
    Parse(taken, record);
    return true;
  }

  std::int32_t Number() const { return number_; }
  std::uint64_t Offset() const { return file_.Offset(); }
  bool ReadFailed() const { return file_.ReadFailed(); }
  bool TooLong = false;

 private:
  static void Parse(std::string_view line, Record& record) {
    record.Section = 0;
    record.Data = {};
    record.Pointer = 0;
    record.Short = false;
    record.Leading = 0;
    record.Text.assign(line);
    record.Text.resize(kRecordLength, ' ');
    const char letter = platform::AsciiUpper(record.Text[72]);
    if (IsSectionLetter(letter)) {
      record.Section = letter;
      // Global data fills columns 1 to 72; parameter data columns 1 to 64, before the pointer.
      record.Data = std::string_view(record.Text).substr(0, letter == 'G' ? 72 : 64);
      record.Pointer = DirectoryField(record.Text, 65);
      return;
    }
    if (line.size() < kRecordLength) ReadShortRecord(line, record);
  }

  LineSource& file_;
  std::int32_t number_ = 0;
  bool line_mode_;
};

// The units the global section names by its units flag (parameter 14) or, with flag 3, by their
// name (parameter 15), into the report as the DXF numbers them; those without a DXF number by
// their name. An empty flag names nothing.
void NoteUnits(std::string_view flag, std::string_view name, ImportReport& report) {
  struct Unit {
    int Flag;
    const char* Name;
    std::int32_t Dxf;
  };
  static constexpr Unit kUnits[] = {
      {1, "IN", 1}, {1, "INCH", 1}, {2, "MM", 4},  {4, "FT", 2},  {5, "MI", 3},   {6, "M", 6},
      {7, "KM", 7}, {8, "MIL", 9},  {9, "UM", 13}, {10, "CM", 5}, {11, "UIN", 8},
  };
  const std::optional<std::int32_t> number = ParseInteger(flag);
  if (!number) return;
  const std::string upper = platform::AsciiUpperCopy(name);
  for (const Unit& unit : kUnits) {
    if (*number == 3 ? upper == unit.Name : *number == unit.Flag) {
      report.FileUnits = unit.Dxf;
      return;
    }
  }
  report.FileUnitsText = *number == 3 ? "units named \"" + std::string(name) + "\""
                                      : "units of flag " + std::to_string(*number);
}

// IGES writes exponents with "D" as well as "E".
std::optional<double> IgesReal(std::string_view text, std::string& scratch) {
  if (text.find_first_of("dD") == std::string_view::npos) return ParseNumeral(text);
  scratch.assign(text);
  for (char& c : scratch) {
    if (c == 'd' || c == 'D') c = 'E';
  }
  return ParseNumeral(scratch);
}

// The data of one entry, taken a record at a time and handed on field by field. Fields end at
// the parameter delimiter and the entry at the record delimiter; blanks between them are
// dropped. A string (n H and its n characters) is taken as it stands, delimiters and blanks
// included, so a note holding ";" does not end its entry. In the global section the first two
// fields are the strings that name the file's delimiters (defaulted: "," and ";").
class EntryScanner {
 public:
  // Takes one record's data; true when the entry ended in it. What the record holds after the
  // end is not part of any entry.
  template <class OnField>
  bool Feed(std::string_view data, bool global, OnField&& on_field) {
    for (const char c : data) {
      if (string_left_ > 0) {
        --string_left_;
        if (global && string_left_ == 0 && field_index_ < 2 && field_ == "1H") Learn(c);
        if (field_.size() < kLongestField) field_ += c;
        continue;
      }
      if (c == ' ') continue;
      open_ = true;
      // The field that names the parameter delimiter may be followed by a comma as well.
      const bool ends_field = c == parameter_ || (global && field_index_ == 0 && c == ',');
      if (ends_field || c == record_) {
        on_field(std::string_view(field_), is_string_);
        field_.clear();
        is_string_ = false;
        ++field_index_;
        if (!ends_field) {
          Reset();
          return true;
        }
        continue;
      }
      if ((c == 'H' || c == 'h') && !is_string_ && StringLength()) is_string_ = true;
      if (field_.size() < kLongestField) field_ += c;
    }
    return false;
  }

  // Whether an entry has begun and not ended.
  bool Open() const { return open_; }

  void Reset() {
    field_.clear();
    is_string_ = false;
    string_left_ = 0;
    field_index_ = 0;
    open_ = false;
  }

 private:
  // A field is kept up to this length: no number is longer, and a string's text is not used.
  static constexpr std::size_t kLongestField = 256;

  // The field so far is the length of a string that starts here: its characters are taken as
  // they stand.
  bool StringLength() {
    if (field_.empty()) return false;
    std::size_t length = 0;
    for (const char d : field_) {
      if (!IsDigit(d)) return false;
      length = std::min<std::size_t>(length * 10 + static_cast<std::size_t>(d - '0'), 1u << 30);
    }
    string_left_ = length;
    return true;
  }

  void Learn(char c) {
    // A blank, or a character of numbers or strings, cannot part them: such a name is left.
    if (c == ' ' || IsDigit(c) || std::string_view("+-.EeDdHh").find(c) != std::string_view::npos) {
      return;
    }
    if (field_index_ == 0) {
      parameter_ = c;
    } else if (c != parameter_) {
      record_ = c;
    }
  }

  char parameter_ = ',';
  char record_ = ';';
  std::string field_;
  bool is_string_ = false;
  std::size_t string_left_ = 0;
  std::size_t field_index_ = 0;
  bool open_ = false;
};

class IgesRun {
 public:
  IgesRun(DrawingFileContext& ctx, const IgesImporter& options, ImportReport& report)
      : ctx_(ctx), db_(ctx.db), options_(options), report_(report), placer_(ctx, report) {
    placer_.Flat = options.Flat;
  }

  void Run(LineSource& file);

 private:
  void Entry(std::int32_t directory);
  // One field of the entry being read: the first is its type, the others its parameters.
  void Field(std::string_view field, bool is_string);
  double P(std::size_t index) const { return index < params_.size() ? params_[index] : 0; }
  Point3 At(std::size_t index) const { return Transformed({P(index), P(index + 1), P(index + 2)}); }
  Point3 Transformed(const Point3& p) const { return moves_ ? moving_.Apply(p) : p; }
  void CheckReference(std::int32_t directory);
  // Keeps the entry to be placed once the whole file is read.
  void Wait(std::int32_t directory);
  // The geometry of the entry being read, moved as moves_ and moving_ say.
  void Draw(std::int32_t directory);
  // The directory entries that follow a composite curve's or subfigure definition's member
  // count, at parameter `count_at`; a pointer to no entry is counted and dropped.
  std::vector<std::int32_t> Members(std::size_t count_at);
  // A value read as a directory pointer: the odd number of an entry's first directory record, or
  // 0 when it names none (not a whole number, even, outside the directory).
  std::int32_t DirectoryPointer(double value) const;
  // Entries that a subfigure definition holds, directly or through its members, and the base
  // entities of arrays: they are drawn only through the instances and arrays that place them.
  void MarkOwned(const std::vector<WaitingEntry>& waiting);
  // Whether the writer lets an entry show: one inside a composite curve shows as the curve does.
  bool Shown(std::int32_t directory) const;
  // Whether an entry that waited is drawn where it stands; one the writer hid is counted.
  bool DrawnOnItsOwn(std::int32_t directory);
  // Draws an entry, and the members of a composite curve, subfigure definition or instance,
  // through its own matrices and then `outer`; `depth` counts the instances on the way.
  void DrawThrough(std::int32_t directory, const Matrix& outer, int depth);
  void PlaceInstance(const WaitingEntry& instance, const Matrix& here, int depth);
  // Places an array's base entity at each of the positions it draws.
  void PlaceArray(const WaitingEntry& array, const Matrix& here, int depth);
  // Draws `base` moved to `at` and scaled, then taken by `here`, for an instance or array.
  void PlaceCopy(std::int32_t base, double scale, const Point3& at, const Matrix& here, int depth);
  // Takes a composite, definition or instance into those being drawn; false when it is one of
  // them already (it contains itself). The path is short: a list searched is quicker than a set.
  bool Enter(std::int32_t directory) {
    if (std::find(expanding_.begin(), expanding_.end(), directory) != expanding_.end()) {
      return false;
    }
    expanding_.push_back(directory);
    return true;
  }
  // Every 17 entries placed at the end the message loop gets a turn; false once Escape ended
  // the import.
  bool GoOn();
  // How a drawn entry names its matrices.
  enum class Named { kNone, kFound, kLater, kBroken };
  // The matrices the entry names, the first applied first, composed into moving_.
  Named FollowMatrices(std::int32_t directory);
  // Chooses the matrix that moves the entry; false when it must wait for a matrix further on.
  bool ChooseMatrix(std::int32_t directory);
  // The matrices of the composite curves that hold the entry, innermost first, composed after
  // `total` (`found`: whether any matrix is in it); kBroken when one cannot be followed.
  Named CompositeMatrices(std::int32_t directory, Matrix& total, bool& found);
  // The entries that waited for matrices, once the whole file is read; then the matrices that
  // moved nothing are counted.
  void Finish();
  // Some writers leave off the T record: the file is whole when the data of every directory
  // entry, or that of the last one, has been read to its end.
  bool AllDataRead() const {
    return directory_entries_ > 0 && (entries_ended_ >= directory_entries_ ||
                                      (last_directory_ > 0 && last_ended_ == last_directory_));
  }

  void Start(std::int16_t type, std::int16_t layer, std::int16_t colour);
  void AddPoint(const Point3& p, std::int16_t layer, std::int16_t colour);
  void AddLine(const Point3& a, const Point3& b, std::int16_t layer, std::int16_t colour);
  void AddArc();
  // Places the current arc, whose coordinates lie in the plane of the entry (centre (cx, cy)).
  void PlaceArc(double cx, double cy);
  void ConicArc(std::int32_t form);
  void CopiousData(std::int32_t form);
  void Spline();
  bool CircularArc(std::size_t weights, std::size_t points);
  void CurvePoints(std::size_t weights, std::size_t points);
  void NotConverted(int type) {
    if (type >= 101 && type <= 500) ++report_.NotConverted[type];
  }
  void Place() {
    if (!placer_.PlaceImportedElement()) stop_ = true;
  }

  DrawingFileContext& ctx_;
  DrawingDatabase& db_;
  const IgesImporter& options_;
  ImportReport& report_;
  ImportedElementPlacer placer_;
  NumberTally tally_;
  EntryScanner scanner_;
  std::vector<double> params_;
  bool entry_too_long_ = false;
  std::string scratch_;
  int type_ = 0;
  Matrix matrix_;
  bool in_force_ = false;
  // The matrix that moves the entry being drawn.
  Matrix moving_;
  bool moves_ = false;
  // Geometry names its matrices in its directory entry: then those move it, and nothing else.
  bool named_matrices_ = false;
  // The directory entry being read (its first record's number), between its two records.
  std::int32_t directory_number_ = 0;
  // The type-124 entries read when geometry names its matrices: their matrix, or none when it
  // lacks its values; and those that moved something.
  std::unordered_map<std::int32_t, std::optional<Matrix>> matrices_;
  std::unordered_set<std::int32_t> used_matrices_;
  // A matrix followed through the matrices it names in turn: all of them composed, or none when
  // the chain cannot be followed.
  std::unordered_map<std::int32_t, std::optional<Matrix>> followed_;
  std::vector<WaitingEntry> waiting_;
  // Whether an entry is drawn, and where, may rest on entries further on: a composite curve that
  // names a matrix or lists hidden members, a subfigure that holds it. Then every drawn entry
  // waits for the end of the file.
  bool everything_waits_ = false;
  // Member → the composite curve that lists it.
  std::unordered_map<std::int32_t, std::int32_t> composite_of_;
  // Composite curves and subfigure definitions → their members, and each kind in file order.
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> members_;
  std::vector<std::int32_t> composites_;
  std::vector<std::int32_t> definitions_;
  // Entries held by a subfigure definition; definitions an instance placed.
  std::unordered_set<std::int32_t> owned_;
  std::unordered_set<std::int32_t> placed_definitions_;
  // Entries the writer hid (blank status 01), and the model-space curves of surface edges (142,
  // 141): a writer hides those under the surface, which the drawing lacks, so they are drawn.
  std::unordered_set<std::int32_t> hidden_;
  std::unordered_set<std::int32_t> edge_curves_;
  // While the waiting entries are placed: where each is among them (the first of a directory
  // entry), the composites and subfigures being drawn, and the entries visited through them.
  const std::vector<WaitingEntry>* waited_ = nullptr;
  std::unordered_map<std::int32_t, std::size_t> waiting_at_;
  std::vector<std::int32_t> expanding_;
  std::int64_t visits_ = 0;
  std::int64_t placed_at_end_ = 0;
  // Instances that place nothing, and subfigures cut where they contain themselves.
  std::unordered_set<std::int32_t> bad_instances_;
  std::unordered_set<std::int32_t> looping_;
  bool file_read_ = false;
  std::int32_t matrix_directory_ = 0;
  std::deque<int> form_digits_;
  std::deque<std::int32_t> matrix_directories_;
  // Directory entry number → what the directory says of it, for the entries whose form or
  // matrices are read; the highest entry number met.
  std::unordered_map<std::int32_t, DirectoryEntry> directory_;
  // Directory entries of curves in a surface's parameter space (use flag 05).
  std::unordered_set<std::int32_t> parametric_;
  std::int32_t last_directory_ = 0;
  // Directory entries met, entries whose data ended, and the directory entry of the last of
  // those: together they tell a whole file without its T record from one cut off.
  std::int32_t directory_entries_ = 0;
  std::int32_t entries_ended_ = 0;
  std::int32_t last_ended_ = 0;
  bool stop_ = false;
};

void IgesRun::Field(std::string_view field, bool is_string) {
  // Most values an entry keeps; a longer one is not converted.
  constexpr std::size_t kMostValues = std::size_t{2} << 20;
  if (params_.empty()) {
    const auto type = ParseInteger(field);
    type_ = type.value_or(0);
    if (!type) ++tally_.Bad;
    params_.push_back(type_);
  } else if (params_.size() >= kMostValues) {
    entry_too_long_ = true;
  } else if (field.empty() && ScaleField(type_, params_.size())) {
    params_.push_back(1);  // a scale left to its default
  } else if (is_string || field.empty()) {
    params_.push_back(0);  // a string or a defaulted parameter
  } else if (const auto value = IgesReal(field, scratch_)) {
    ++tally_.Good;
    params_.push_back(*value);
  } else {
    ++tally_.Bad;
    params_.push_back(0);
  }
}

void IgesRun::Start(std::int16_t type, std::int16_t layer, std::int16_t colour) {
  CurrentElement& e = db_.Current;
  e = CurrentElement{};
  e.Type = type;
  e.Layer = layer;
  e.Colour = colour;
}

void IgesRun::AddPoint(const Point3& p, std::int16_t layer, std::int16_t colour) {
  Start(ElementType::kPoint, layer, colour);
  db_.Current.D[1] = p.X;
  db_.Current.D[2] = p.Y;
  db_.Current.D[3] = p.Z;
  Place();
}

void IgesRun::AddLine(const Point3& a, const Point3& b, std::int16_t layer, std::int16_t colour) {
  Start(ElementType::kLine, layer, colour);
  auto& d = db_.Current.D;
  d[1] = a.X;
  d[2] = a.Y;
  d[3] = a.Z;
  d[4] = b.X;
  d[5] = b.Y;
  d[6] = b.Z;
  Place();
}

double DirectionDegrees(double dx, double dy) {
  double angle = std::atan2(dy, dx) * kRadiansToDegrees;
  if (angle <= 0) angle += 360;
  return angle;
}

void IgesRun::AddArc() {
  // Parameter 1 is the Z of the arc's plane, then its centre, start and end point in that plane;
  // the arc runs anticlockwise there.
  const double cx = P(2), cy = P(3);
  Start(ElementType::kArc, db_.Layers.DefaultLayer, db_.Layers.DefaultColour);
  auto& d = db_.Current.D;
  d[1] = cx;
  d[2] = cy;
  d[3] = P(1);
  d[4] = std::hypot(P(4) - cx, P(5) - cy);
  d[5] = DirectionDegrees(P(4) - cx, P(5) - cy);
  d[6] = DirectionDegrees(P(6) - cx, P(7) - cy);
  if (d[6] < d[5]) d[6] += 360;
  db_.NormaliseArc();
  PlaceArc(cx, cy);
}

void IgesRun::PlaceArc(double cx, double cy) {
  if (!moves_) return Place();
  // The placer turns the arc's sense where the matrix mirrors it and follows it as an ellipse
  // where the matrix tilts its plane.
  const PlacementTransform own = moving_.Placement(cx, cy);
  if (!placer_.PlaceImportedElement(&own)) stop_ = true;
}

void IgesRun::ConicArc(std::int32_t form) {
  // Only the ellipse (form 1) is followed; A x^2 + B xy + C y^2 + D x + E y + F = 0 at Z
  // parameter 7, from the start point (8, 9) anticlockwise to the end point (10, 11).
  const double a = P(1), b = P(2), c = P(3), dx = P(4), dy = P(5), f = P(6);
  const double det = 4 * a * c - b * b;
  if (form != 1 || !(det > 0) || !std::isfinite(det)) return NotConverted(104);
  // The centre is where the gradient vanishes; there the equation is q(p - centre) = -level.
  const double cx = (b * dy - 2 * c * dx) / det, cy = (b * dx - 2 * a * dy) / det;
  const double level = f + (dx * cx + dy * cy) / 2;
  // The axes of the quadratic form: u at angle theta, its eigenvalue l1; v a quarter turn on.
  const double theta = std::atan2(b, a - c) / 2;
  const double ux = std::cos(theta), uy = std::sin(theta);
  const double l1 = a * ux * ux + b * ux * uy + c * uy * uy;
  const double l2 = a * uy * uy - b * ux * uy + c * ux * ux;
  const double r1 = std::sqrt(-level / l1), r2 = std::sqrt(-level / l2);
  if (!(r1 > 0 && r2 > 0) || !std::isfinite(r1 * r2)) return NotConverted(104);
  // The unit circle's arc over the ellipse's parameters, taken there by its axes, as the DXF
  // ELLIPSE is: the placer follows it in arcs within the drawing's tolerance.
  PlacementTransform axes;
  axes.Xx = r1 * ux, axes.Xy = r1 * uy;
  axes.Yx = -r2 * uy, axes.Yy = r2 * ux;
  axes.X0 = cx, axes.Y0 = cy;
  const auto parameter = [&](double x, double y) {
    const double px = x - cx, py = y - cy;
    return std::atan2((-uy * px + ux * py) / r2, (ux * px + uy * py) / r1);
  };
  const double t0 = parameter(P(8), P(9));
  double t1 = parameter(P(10), P(11));
  if (t1 <= t0) t1 += 2 * std::numbers::pi;
  Start(ElementType::kArc, db_.Layers.DefaultLayer, db_.Layers.DefaultColour);
  auto& e = db_.Current.D;
  e[1] = e[2] = 0;
  e[3] = P(7);
  e[4] = 1;
  e[5] = t0 * kRadiansToDegrees;
  e[6] = geometry::SweepsWholeEllipse(t0, t1) ? e[5] + 360 : t1 * kRadiansToDegrees;
  db_.NormaliseArc();
  const PlacementTransform own = moves_ ? axes.Then(moving_.Placement(cx, cy)) : axes;
  if (!placer_.PlaceImportedElement(&own)) stop_ = true;
}

void IgesRun::CopiousData(std::int32_t form) {
  // Parameter 1 tells how the points are written: 1 x,y pairs after a common Z (parameter 3),
  // 2 x,y,z triples; parameter 2 is their number. Forms 1 and 2 are sets of points; 11 and 12
  // paths from point to point; 63 a closed curve.
  const bool points = form == 1 || form == 2;
  const bool path = form == 11 || form == 12 || form == 63;
  const double layout = P(1), count = P(2);
  if ((!points && !path) || (layout != 1 && layout != 2)) return NotConverted(106);
  const bool pairs = layout == 1;
  const std::size_t first = pairs ? 4 : 3, step = pairs ? 2 : 3;
  const std::size_t held = params_.size() > first ? (params_.size() - first) / step : 0;
  // A count the entry does not hold would draw points that are not there.
  if (!(count >= (path ? 2 : 1) && count <= static_cast<double>(held))) return NotConverted(106);
  const auto n = static_cast<std::size_t>(count);
  const auto point = [&](std::size_t i) {
    const std::size_t at = first + i * step;
    return Transformed({P(at), P(at + 1), pairs ? P(3) : P(at + 2)});
  };
  const std::int16_t layer = db_.Layers.DefaultLayer, colour = db_.Layers.DefaultColour;
  if (points) {
    for (std::size_t i = 0; i < n && !stop_; ++i) AddPoint(point(i), layer, colour);
    return;
  }
  Point3 last = point(0);
  for (std::size_t i = 1; i < n && !stop_; ++i) {
    const Point3 next = point(i);
    AddLine(last, next, layer, colour);
    last = next;
  }
  const Point3 start = point(0);
  // A closed curve whose last point repeats its first is closed already.
  if (form == 63 && !stop_ && (last.X != start.X || last.Y != start.Y || last.Z != start.Z)) {
    AddLine(last, start, layer, colour);
  }
}

bool IgesRun::CircularArc(std::size_t weights, std::size_t points) {
  const double w0 = P(weights), w1 = P(weights + 1), w2 = P(weights + 2);
  const Point3 p0 = At(points), p1 = At(points + 3), p2 = At(points + 6);
  if (!(w0 > 0 && w2 > 0 && w1 > 0)) return false;
  // The arc lies in a plane of constant Z, where its matrix left the control points.
  if (p0.Z != p1.Z || p1.Z != p2.Z) return false;
  const double l01 = std::hypot(p1.X - p0.X, p1.Y - p0.Y);
  const double l12 = std::hypot(p2.X - p1.X, p2.Y - p1.Y);
  const double chord = std::hypot(p2.X - p0.X, p2.Y - p0.Y);
  if (!(l01 > 0 && l12 > 0 && chord > 0)) return false;
  const double size = std::max({l01, l12, chord});
  // A circle needs an isosceles control triangle and a middle weight, relative to the end
  // weights, equal to the cosine of the angle between the chord and the tangent.
  if (std::fabs(l01 - l12) > 1e-6 * size) return false;
  const double cos_alpha = (chord / 2) / l01;
  if (std::fabs(w1 / std::sqrt(w0 * w2) - cos_alpha) > 1e-6) return false;
  const double cross = (p1.X - p0.X) * (p2.Y - p1.Y) - (p1.Y - p0.Y) * (p2.X - p1.X);
  if (cross == 0) return false;
  // The centre lies on the normals at both ends.
  const double mx = (p0.X + p2.X) / 2, my = (p0.Y + p2.Y) / 2;
  const double hx = p1.X - mx, hy = p1.Y - my;
  const double h = std::hypot(hx, hy);
  const double half = chord / 2;
  // Distance from the chord's midpoint to the centre, away from the middle control point.
  const double to_centre = half * half / h;
  const Point3 centre{mx - hx / h * to_centre, my - hy / h * to_centre, 0};
  const double radius = std::hypot(p0.X - centre.X, p0.Y - centre.Y);
  if (!(radius <= options_.MaximumRad)) return false;
  Start(ElementType::kArc, 2, 2);
  auto& d = db_.Current.D;
  d[1] = centre.X;
  d[2] = centre.Y;
  d[3] = p0.Z;
  d[4] = radius;
  // Rounded so that the few ulps of the centre's computation do not show as a stray angle.
  const double a0 = platform::RoundHalfAwayFromZero(
      std::atan2(p0.Y - centre.Y, p0.X - centre.X) * kRadiansToDegrees, 10);
  const double a2 = platform::RoundHalfAwayFromZero(
      std::atan2(p2.Y - centre.Y, p2.X - centre.X) * kRadiansToDegrees, 10);
  d[5] = cross > 0 ? a0 : a2;
  d[6] = cross > 0 ? a2 : a0;
  db_.NormaliseArc();
  Place();
  return true;
}

void IgesRun::CurvePoints(std::size_t weights, std::size_t points) {
  constexpr int kSteps = 8;
  const double w0 = P(weights), w1 = P(weights + 1), w2 = P(weights + 2);
  const Point3 p0 = At(points), p1 = At(points + 3), p2 = At(points + 6);
  for (int i = 0; i <= kSteps && !stop_; ++i) {
    const double t = static_cast<double>(i) / kSteps;
    const double b0 = (1 - t) * (1 - t) * w0, b1 = 2 * t * (1 - t) * w1, b2 = t * t * w2;
    const double sum = b0 + b1 + b2;
    if (!(std::fabs(sum) > 1e-300)) continue;
    AddPoint({(b0 * p0.X + b1 * p1.X + b2 * p2.X) / sum, (b0 * p0.Y + b1 * p1.Y + b2 * p2.Y) / sum,
              (b0 * p0.Z + b1 * p1.Z + b2 * p2.Z) / sum},
             2, 2);
    ++report_.ControlPointsMade;
  }
}

void IgesRun::Spline() {
  const double k_value = P(1), m_value = P(2);
  if (!(k_value >= 1 && k_value < 1e6) || !(m_value >= 0 && m_value < 1e6)) {
    NotConverted(126);
    return;
  }
  const auto k = static_cast<std::size_t>(k_value);
  const auto m = static_cast<std::size_t>(m_value);
  const std::size_t weights = k + m + 9;
  const std::size_t points = 2 * k + m + 10;
  // Control points the entry does not hold would all be made at the origin.
  if (points + 3 * k + 2 >= params_.size()) {
    NotConverted(126);
    return;
  }
  auto control_points = [&](std::int16_t layer) {
    for (std::size_t i = 0; i <= k && !stop_; ++i) {
      AddPoint(At(points + 3 * i), layer, layer);
      ++report_.ControlPointsMade;
    }
    NotConverted(126);
  };
  if (m == 1 && k == 1) {
    AddLine(At(points), At(points + 3), 1, 1);
  } else if (m == 1) {
    control_points(1);
  } else if (m == 2 && k == 2 && P(points + 2) == P(points + 5) && P(points + 5) == P(points + 8)) {
    if (!CircularArc(weights, points)) {
      CurvePoints(weights, points);
      NotConverted(126);
    }
  } else if (m == 2) {
    control_points(2);
  } else if (m == 3) {
    control_points(3);
  } else {
    NotConverted(126);
  }
}

void IgesRun::CheckReference(std::int32_t directory) {
  if (directory <= 0 || directory > last_directory_) return;
  const auto found = directory_.find(directory);
  const std::int32_t matrix = found != directory_.end() ? found->second.Matrix : 0;
  if (matrix != (in_force_ ? matrix_directory_ : 0)) ++report_.OtherMatrixReferences;
}

IgesRun::Named IgesRun::FollowMatrices(std::int32_t directory) {
  const auto entry = directory_.find(directory);
  const std::int32_t first = entry != directory_.end() ? entry->second.Matrix : 0;
  if (first == 0) return Named::kNone;
  // The chain's matrices absent from followed_, from the one the entry names outward; the walk
  // stops at the first matrix followed_ holds or at the chain's end.
  std::vector<std::int32_t> chain;
  std::unordered_set<std::int32_t> seen;
  Matrix outer;
  bool broken = false;
  for (std::int32_t next = first; next != 0;) {
    if (const auto done = followed_.find(next); done != followed_.end()) {
      broken = !done->second;
      if (done->second) outer = *done->second;
      break;
    }
    const auto named = directory_.find(next);
    const auto matrix = matrices_.find(next);
    if (!seen.insert(next).second || named == directory_.end() || named->second.Type != 124 ||
        (matrix != matrices_.end() && !matrix->second)) {
      broken = true;
      break;
    }
    if (matrix == matrices_.end()) {
      if (!file_read_) return Named::kLater;
      broken = true;
      break;
    }
    chain.push_back(next);
    next = named->second.Matrix;
  }
  // Every matrix of the chain leads where its end does; each is followed once however many
  // entries name it.
  for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
    if (broken) {
      followed_[*at] = std::nullopt;
      continue;
    }
    outer = matrices_.at(*at)->Then(outer);
    followed_[*at] = outer;
    used_matrices_.insert(*at);
  }
  if (broken) return Named::kBroken;
  moving_ = outer;
  return Named::kFound;
}

bool IgesRun::ChooseMatrix(std::int32_t directory) {
  moves_ = false;
  if (!options_.UseTransforms) return true;
  if (!named_matrices_) {
    CheckReference(directory);
    moves_ = in_force_;
    moving_ = matrix_;
    return true;
  }
  const Named named = FollowMatrices(directory);
  if (named == Named::kLater) return false;
  Matrix total = moving_;
  bool found = named == Named::kFound;
  if (named == Named::kBroken || CompositeMatrices(directory, total, found) == Named::kBroken) {
    ++report_.UnfollowedMatrixReferences;
    return true;
  }
  moves_ = found;
  moving_ = total;
  return true;
}

IgesRun::Named IgesRun::CompositeMatrices(std::int32_t directory, Matrix& total, bool& found) {
  // A composite curve's matrices move its members after their own, and so on outwards.
  std::unordered_set<std::int32_t> seen{directory};
  for (auto parent = composite_of_.find(directory); parent != composite_of_.end();
       parent = composite_of_.find(parent->second)) {
    if (!seen.insert(parent->second).second) return Named::kBroken;
    const Named named = FollowMatrices(parent->second);
    if (named == Named::kBroken) return named;
    if (named != Named::kFound) continue;
    total = found ? total.Then(moving_) : moving_;
    found = true;
  }
  return found ? Named::kFound : Named::kNone;
}

void IgesRun::Finish() {
  file_read_ = true;
  std::vector<WaitingEntry> waiting = std::move(waiting_);
  if (everything_waits_) {
    MarkOwned(waiting);
    for (std::size_t i = 0; i < waiting.size(); ++i)
      waiting_at_.try_emplace(waiting[i].Directory, i);
    waited_ = &waiting;
  }
  for (WaitingEntry& entry : waiting) {
    if (!GoOn()) break;
    type_ = entry.Type;
    // Subfigure instances draw the entries again: they keep their values.
    params_ = everything_waits_ ? entry.Params : std::move(entry.Params);
    in_force_ = entry.InForce;
    matrix_ = entry.Sequential;
    matrix_directory_ = entry.SequentialDirectory;
    Entry(entry.Directory);
  }
  waited_ = nullptr;
  params_.clear();
  for (const std::int32_t composite : composites_) {
    if (owned_.count(composite) == 0 && !Shown(composite)) ++report_.HiddenLeftOut;
  }
  for (const std::int32_t definition : definitions_) {
    if (placed_definitions_.count(definition) == 0) NotConverted(308);
  }
  report_.BadSubfigureInstances = static_cast<std::int32_t>(bad_instances_.size());
  report_.SubfigureLoops = static_cast<std::int32_t>(looping_.size());
  for (const auto& [directory, matrix] : matrices_) {
    if (used_matrices_.count(directory) == 0) NotConverted(124);
  }
}

bool IgesRun::GoOn() {
  if (stop_ || report_.Aborted) return false;
  if (++placed_at_end_ % kYieldEvery != 0) return true;
  DrawingFileHost& shell = ctx_.Shell();
  shell.YieldEvents();
  if (shell.AbortRequested()) report_.Aborted = true;
  return !report_.Aborted;
}

void IgesRun::Wait(std::int32_t directory) {
  waiting_.push_back({type_, directory, std::move(params_), in_force_, matrix_, matrix_directory_});
}

std::vector<std::int32_t> IgesRun::Members(std::size_t count_at) {
  std::vector<std::int32_t> members;
  const double count = P(count_at);
  for (std::size_t i = count_at + 1; i < params_.size() && i <= count_at + std::min(count, 1e9);
       ++i) {
    if (const std::int32_t member = DirectoryPointer(params_[i])) {
      members.push_back(member);
    } else {
      ++report_.BadPointers;
    }
  }
  return members;
}

std::int32_t IgesRun::DirectoryPointer(double value) const {
  if (!(value >= 1 && value <= last_directory_) || value != std::floor(value)) return 0;
  const auto pointer = static_cast<std::int32_t>(value);
  return pointer % 2 == 1 ? pointer : 0;
}

void IgesRun::MarkOwned(const std::vector<WaitingEntry>& waiting) {
  std::vector<std::int32_t> open;
  for (const std::int32_t definition : definitions_) {
    const auto& members = members_.at(definition);
    open.insert(open.end(), members.begin(), members.end());
  }
  // An array's base entity is drawn at the array's positions, the first among them, and not
  // where it stands. An array that names itself is left to be drawn, so that its loop is told.
  for (const WaitingEntry& entry : waiting) {
    if ((entry.Type != 412 && entry.Type != 414) || entry.Params.size() < 2) continue;
    const std::int32_t base = DirectoryPointer(entry.Params[1]);
    if (base != 0 && base != entry.Directory) open.push_back(base);
  }
  while (!open.empty()) {
    const std::int32_t member = open.back();
    open.pop_back();
    if (!owned_.insert(member).second) continue;
    if (const auto inner = members_.find(member); inner != members_.end()) {
      open.insert(open.end(), inner->second.begin(), inner->second.end());
    }
  }
}

bool IgesRun::Shown(std::int32_t directory) const {
  // The outermost composite curve decides; a loop of composites is read from where it closes.
  std::unordered_set<std::int32_t> seen{directory};
  for (auto parent = composite_of_.find(directory);
       parent != composite_of_.end() && seen.insert(parent->second).second;
       parent = composite_of_.find(directory)) {
    directory = parent->second;
  }
  return hidden_.count(directory) == 0 || edge_curves_.count(directory) > 0;
}

bool IgesRun::DrawnOnItsOwn(std::int32_t directory) {
  if (owned_.count(directory) > 0) return false;
  if (Shown(directory)) return true;
  ++report_.HiddenLeftOut;
  return false;
}

void IgesRun::DrawThrough(std::int32_t directory, const Matrix& outer, int depth) {
  if (stop_ || report_.Aborted || report_.SubfigureEntitiesCut) return;
  // Every entry visited counts, drawn or not: instances of definitions that draw nothing could
  // otherwise nest to billions of visits.
  if (++visits_ > kMostSubfigureEntities) {
    report_.SubfigureEntitiesCut = true;
    return;
  }
  if (!GoOn()) return;
  Matrix here = outer;
  if (options_.UseTransforms && named_matrices_) {
    const Named named = FollowMatrices(directory);
    if (named == Named::kFound) here = moving_.Then(outer);
    if (named == Named::kBroken) ++report_.UnfollowedMatrixReferences;
  }
  if (const auto members = members_.find(directory); members != members_.end()) {
    if (!Enter(directory)) {
      looping_.insert(directory);
      return;
    }
    placed_definitions_.insert(directory);
    for (const std::int32_t member : members->second) DrawThrough(member, here, depth);
    expanding_.pop_back();
    return;
  }
  const auto at = waiting_at_.find(directory);
  if (at == waiting_at_.end()) return;
  const WaitingEntry& entry = (*waited_)[at->second];
  if (entry.Type == 408) return PlaceInstance(entry, here, depth);
  if (entry.Type == 412 || entry.Type == 414) return PlaceArray(entry, here, depth);
  if (!IsGeometry(entry.Type)) return;
  type_ = entry.Type;
  params_ = entry.Params;
  moves_ = true;
  moving_ = here;
  Draw(directory);
}

void IgesRun::PlaceInstance(const WaitingEntry& instance, const Matrix& here, int depth) {
  // The definition's members are scaled, then moved, then taken by the instance's matrices.
  const auto value = [&](std::size_t i, double otherwise) {
    return i < instance.Params.size() ? instance.Params[i] : otherwise;
  };
  const double scale = value(kInstanceScale, 1);
  const std::int32_t definition = DirectoryPointer(value(kInstanceDefinition, 0));
  const auto named = directory_.find(definition);
  if (named == directory_.end() || named->second.Type != 308 || members_.count(definition) == 0 ||
      !(scale != 0 && std::isfinite(scale))) {
    bad_instances_.insert(instance.Directory);
    return;
  }
  if (depth >= kDeepestSubfigure || !Enter(instance.Directory)) {
    looping_.insert(instance.Directory);
    return;
  }
  PlaceCopy(definition, scale, {value(2, 0), value(3, 0), value(4, 0)}, here, depth);
  expanding_.pop_back();
}

void IgesRun::PlaceCopy(std::int32_t base, double scale, const Point3& at, const Matrix& here,
                        int depth) {
  Matrix place;
  place.V = {scale, 0, 0, at.X, 0, scale, 0, at.Y, 0, 0, scale, at.Z};
  DrawThrough(base, place.Then(here), depth + 1);
}

void IgesRun::PlaceArray(const WaitingEntry& array, const Matrix& here, int depth) {
  const auto value = [&](std::size_t i) { return i < array.Params.size() ? array.Params[i] : 0; };
  const bool rectangular = array.Type == 412;
  const std::int32_t base = DirectoryPointer(value(1));
  const double scale = rectangular ? value(kRectangularScale) : 1;
  const double columns = rectangular ? value(6) : value(2), rows = rectangular ? value(7) : 1;
  const auto count_of = [](double n) {
    return n >= 1 && n <= kMostArrayPositions && n == std::floor(n) ? static_cast<std::int64_t>(n)
                                                                    : 0;
  };
  const std::int64_t across = count_of(columns), up = count_of(rows);
  if (base == 0 || across == 0 || up == 0 || !(scale != 0 && std::isfinite(scale))) {
    bad_instances_.insert(array.Directory);
    return;
  }
  if (depth >= kDeepestSubfigure || !Enter(array.Directory)) {
    looping_.insert(array.Directory);
    return;
  }
  // Position p (from 1) of a rectangular array lies in column (p - 1) mod columns of row
  // (p - 1) div columns, counted from the corner along the first row; those of a circular array
  // follow each other round the circle. The array's turn moves the positions, not the copies.
  const Point3 origin{value(3), value(4), value(5)};
  const double turn = rectangular ? value(10) : 0;
  const double cos_turn = std::cos(turn), sin_turn = std::sin(turn);
  const auto position = [&](std::int64_t p) {
    const auto i = static_cast<double>((p - 1) % across), j = static_cast<double>((p - 1) / across);
    if (rectangular) {
      const double dx = i * value(8), dy = j * value(9);
      return Point3{origin.X + dx * cos_turn - dy * sin_turn,
                    origin.Y + dx * sin_turn + dy * cos_turn, origin.Z};
    }
    const double angle = value(7) + i * value(8), radius = value(6);
    return Point3{origin.X + radius * std::cos(angle), origin.Y + radius * std::sin(angle),
                  origin.Z};
  };
  const std::int64_t positions = across * up;
  const std::size_t listed_at = rectangular ? 13 : 11;
  const double listed = value(listed_at - 2);
  const bool left_out = value(listed_at - 1) == 1;
  std::vector<std::int64_t> list;
  for (std::size_t i = listed_at; i < array.Params.size() && i < listed_at + std::min(listed, 1e9);
       ++i) {
    const double p = array.Params[i];
    if (p >= 1 && p <= static_cast<double>(positions) && p == std::floor(p)) {
      list.push_back(static_cast<std::int64_t>(p));
    }
  }
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  const auto stopped = [&] { return stop_ || report_.Aborted || report_.SubfigureEntitiesCut; };
  if (listed >= 1 && !left_out) {
    for (const std::int64_t p : list) {
      if (stopped()) break;
      PlaceCopy(base, scale, position(p), here, depth);
    }
  } else {
    // Every position, or all but those listed; each copy counts towards the limit of entities
    // placed, so a vast array stops there.
    auto skip = list.begin();
    for (std::int64_t p = 1; p <= positions && !stopped(); ++p) {
      if (listed >= 1 && skip != list.end() && *skip == p) {
        ++skip;
        continue;
      }
      PlaceCopy(base, scale, position(p), here, depth);
    }
  }
  expanding_.pop_back();
}

void IgesRun::Draw(std::int32_t directory) {
  const std::int16_t layer = db_.Layers.DefaultLayer;
  const std::int16_t colour = db_.Layers.DefaultColour;
  const auto entry = directory_.find(directory);
  const std::int32_t form = entry != directory_.end() ? entry->second.Form : 0;
  switch (type_) {
    case 116:
      AddPoint(At(1), layer, colour);
      break;
    case 110:
      AddLine(At(1), At(4), layer, colour);
      break;
    case 100:
      AddArc();
      break;
    case 104:
      ConicArc(form);
      break;
    case 106:
      CopiousData(form);
      break;
    case 126:
      Spline();
      break;
    default:
      break;
  }
}

void IgesRun::Entry(std::int32_t directory) {
  const bool drawn = IsGeometry(type_);
  // A solid modeller writes each face's boundary twice: in the model, and in the parameter space
  // of its surface, where the same numbers would draw stray curves near the origin.
  if (drawn && parametric_.count(directory) > 0) {
    ++report_.ParameterSpaceCurves;
    return;
  }
  if (drawn || IsInstance(type_)) {
    if (everything_waits_ && !file_read_) return Wait(directory);
    if (everything_waits_ && !DrawnOnItsOwn(directory)) return;
  }
  if (IsInstance(type_)) {
    // Instances and arrays are placed once every definition is known; one whose directory entry
    // is no instance's has nothing to place. One listed in a composite curve is moved by the
    // curve's matrices, after its own.
    if (!everything_waits_) return NotConverted(type_);
    Matrix outer;
    bool found = false;
    if (options_.UseTransforms && named_matrices_ &&
        CompositeMatrices(directory, outer, found) == Named::kBroken) {
      ++report_.UnfollowedMatrixReferences;
      outer = Matrix{};
    }
    return DrawThrough(directory, outer, 0);
  }
  if (drawn) {
    if (!ChooseMatrix(directory)) return Wait(directory);
    return Draw(directory);
  }
  switch (type_) {
    case 124:
      if (!options_.UseTransforms) {
        NotConverted(124);
        break;
      }
      if (named_matrices_) {
        // Applied to the entries that name it; one that moves nothing is counted at the end.
        if (params_.size() > 12) {
          for (std::size_t i = 0; i < 12; ++i) matrix_.V[i] = P(i + 1);
          matrices_[directory] = matrix_;
        } else {
          matrices_[directory] = std::nullopt;
        }
        break;
      }
      for (std::size_t i = 0; i < 12; ++i) matrix_.V[i] = P(i + 1);
      // A matrix without its twelve values is no transform: it is treated as one of form 0,
      // and still takes its stored form digit so that the later matrices keep theirs.
      in_force_ = !form_digits_.empty() && form_digits_.front() == 1 && params_.size() > 12;
      matrix_directory_ = matrix_directories_.empty() ? 0 : matrix_directories_.front();
      if (!form_digits_.empty()) form_digits_.pop_front();
      if (!matrix_directories_.empty()) matrix_directories_.pop_front();
      if (!in_force_) NotConverted(124);
      break;
    case 102:
      // Parameter 1 is the number of members, then a directory pointer to each. The members are
      // drawn as entries of their own, moved and shown as the curve is; those of a curve in a
      // surface's parameter space are left out as it is.
      if (parametric_.count(directory) > 0) {
        ++report_.ParameterSpaceCurves;
        break;
      }
      if (everything_waits_ && members_.count(directory) == 0) {
        std::vector<std::int32_t> members = Members(1);
        for (const std::int32_t member : members) composite_of_.try_emplace(member, directory);
        members_.emplace(directory, std::move(members));
        composites_.push_back(directory);
      }
      break;
    case 308:
      // Parameter 1 is the nesting depth, 2 the name, 3 the number of members, then a directory
      // pointer to each: drawn only where instances place them.
      if (!everything_waits_ || members_.count(directory) > 0) return NotConverted(308);
      members_.emplace(directory, Members(3));
      definitions_.push_back(directory);
      break;
    case 142:
      // A curve on a surface: parameter 4 is the curve in model space.
      if (const std::int32_t curve = DirectoryPointer(P(4)); everything_waits_ && curve != 0) {
        edge_curves_.insert(curve);
      }
      NotConverted(142);
      break;
    case 141:
      // A surface's boundary: parameter 4 is the number of curves; each is written as its model
      // curve, its sense, the number K of its parameter-space curves and those K pointers.
      if (everything_waits_) {
        const double curves = std::min(P(4), 1e9);
        std::size_t at = 5;
        for (double i = 0; i < curves && at < params_.size(); ++i) {
          if (const std::int32_t curve = DirectoryPointer(P(at))) edge_curves_.insert(curve);
          const double k = P(at + 2);
          if (!(k >= 0 && k < 1e9)) break;
          at += 3 + static_cast<std::size_t>(k);
        }
      }
      NotConverted(141);
      break;
    default:
      NotConverted(type_);
      break;
  }
}

void IgesRun::Run(LineSource& file) {
  // IGES is ASCII: a mark before the first record is an editor's and no part of the file.
  file.TakeUtf8Mark();
  RecordSource records(file);
  Record record;
  bool any_section = false;
  bool closed = false;
  bool directory_second = false;
  bool in_global = false;
  std::int32_t entry_directory = 0;
  std::int32_t count = 0;
  std::size_t global_field = 0;
  std::string units_flag, units_name;
  DrawingFileHost& shell = ctx_.Shell();
  auto refuse = [&](std::string error) {
    report_.Error = std::move(error);
    report_.ErrorLine = records.Number();
    stop_ = true;
  };
  // After an entry, read or given up, the next starts with no parameters.
  const auto forget_entry = [this] {
    params_.clear();
    entry_too_long_ = false;
  };
  while (!stop_ && !closed && records.Next(record)) {
    const std::string& text = record.Text;
    if (++count % kYieldEvery == 0) {
      shell.ShowProgress(static_cast<std::int32_t>(records.Offset() >> 4),
                         static_cast<std::int32_t>(file.Size() >> 4) + 1);
      shell.YieldEvents();
      if (shell.AbortRequested()) {
        report_.Aborted = true;
        break;
      }
    }
    switch (record.Section) {
      case 'S':
        any_section = true;
        break;
      case 'T':
        // The end of the file's records: what may follow is not part of them.
        any_section = true;
        closed = true;
        break;
      case 'D': {
        any_section = true;
        // Directory fields lie in fixed columns: a short record is read only when the fields
        // used here (columns 1 to 56) are all there.
        if (record.Short && record.Leading < kDirectoryColumnsUsed) {
          refuse("Directory record " + std::to_string(records.Number()) +
                 " is too short to be read");
          break;
        }
        if (!directory_second) {
          const std::int32_t number = DirectoryField(text, 73 + 1);
          const std::int32_t type = DirectoryField(text, 1);
          const std::int32_t matrix = DirectoryField(text, 49);
          directory_number_ = number;
          // Kept for the entries whose form or matrix is read, so that memory does not grow
          // with the lines and arcs of a large file.
          const bool kept = matrix != 0 || type == 102 || type == 104 || type == 106 ||
                            type == 124 || type == 308 || IsInstance(type);
          if (number > 0 && kept) directory_[number] = {type, 0, matrix};
          if (matrix != 0 && type != 124) named_matrices_ = true;
          if ((matrix != 0 && type == 102) || type == 308 || IsInstance(type)) {
            everything_waits_ = true;
          }
          // The blank status (columns 65 and 66): 01 marks an entry the writer does not show.
          const bool drawable = IsGeometry(type) || type == 102 || IsInstance(type);
          if (number > 0 && drawable && text.compare(64, 2, "01") == 0) {
            hidden_.insert(number);
            everything_waits_ = true;
          }
          // The use flag (columns 69 and 70 of the status): 05 marks a curve drawn in the
          // parameter space of a surface, whose coordinates are no place in the drawing.
          if (number > 0 && text.compare(68, 2, "05") == 0) parametric_.insert(number);
          last_directory_ = std::max(last_directory_, number);
          ++directory_entries_;
          if (options_.UseTransforms && DirectoryField(text, 1) == 124) {
            matrix_directories_.push_back(number);
          }
        } else if (const auto entry = directory_.find(directory_number_);
                   entry != directory_.end()) {
          entry->second.Form = DirectoryField(text, 33);
        }
        if (directory_second && options_.UseTransforms && DirectoryField(text, 1) == 124) {
          const char digit = text[39];
          form_digits_.push_back(digit >= '0' && digit <= '9' ? digit - '0' : 0);
        }
        directory_second = !directory_second;
        break;
      }
      case 'G':
      case 'P': {
        any_section = true;
        const bool global = record.Section == 'G';
        // A global section left without its end is not the start of the first entry.
        if (!global && in_global) scanner_.Reset();
        in_global = global;
        if (!global) {
          // The records of one entry all point at its directory entry: one that points at
          // another starts a new entry, even when the last one never ended (a string longer than
          // its entry, a lost delimiter).
          if (scanner_.Open() && record.Pointer > 0 && entry_directory > 0 &&
              record.Pointer != entry_directory) {
            if (!params_.empty()) NotConverted(type_);
            forget_entry();
            scanner_.Reset();
          }
          entry_directory = record.Pointer;
        }
        bool ended;
        if (global) {
          ended = scanner_.Feed(record.Data, true, [&](std::string_view field, bool is_string) {
            // Parameter 14 is the units flag, 15 the units' name (n H and the name).
            ++global_field;
            if (global_field == 14 && !is_string) units_flag.assign(field);
            if (global_field == 15 && is_string)
              units_name.assign(field.substr(field.find_first_of("Hh") + 1));
          });
        } else {
          ended = scanner_.Feed(record.Data, false, [this](std::string_view field, bool is_string) {
            Field(field, is_string);
          });
        }
        if (!ended || global) break;
        ++entries_ended_;
        last_ended_ = entry_directory;
        if (entry_too_long_) {
          NotConverted(type_);
        } else {
          Entry(entry_directory);
        }
        forget_entry();
        break;
      }
      default:
        // A record without a section letter is not one of an IGES file; a blank one is passed
        // over.
        if (!platform::TrimSpacesAndTabs(text).empty()) {
          refuse("Record " + std::to_string(records.Number()) +
                 " has no section letter (S, G, D, P or T in column 73)");
        }
        break;
    }
  }
  if (!stop_ && !report_.Aborted) Finish();
  NoteUnits(units_flag, units_name, report_);
  report_.BadNumbers = tally_.Bad;
  if (report_.Failed()) {
    // A record could not be read; the error says which.
  } else if (records.TooLong) {
    report_.Error = "Record " + std::to_string(records.Number()) + " is longer than 80 columns";
    report_.ErrorLine = records.Number();
  } else if (records.ReadFailed()) {
    report_.Error = "The file could not be read to its end";
    report_.ErrorLine = records.Number();
  } else if (!any_section) {
    report_.Error = "No IGES records (a section letter in column 73) found";
  } else if (!stop_ && !report_.Aborted && (scanner_.Open() || (!closed && !AllDataRead()))) {
    report_.Error = db_.Text(426);
    report_.ErrorLine = records.Number();
  } else if (tally_.MostlyBad()) {
    report_.Error = NotNumbersError(tally_.Bad, tally_.Good);
  }
  if (report_.StoreFull) report_.Aborted = true;
}

}  // namespace

ImportReport IgesImporter::ReadBytes(std::string_view bytes, const std::string& label) {
  LineSource file(bytes);
  return Read(file, label);
}

ImportReport IgesImporter::ReadIGES(std::string& path) {
  ImportReport failed;
  std::optional<OpenedFile> file = OpenImportFile(ctx_, path, ".igs", ShowMessages, failed);
  if (!file) return failed;
  return ReadStream(file->Stream, file->Size, path);
}

ImportReport IgesImporter::ReadStream(std::istream& in, std::uint64_t size,
                                      const std::string& label, std::size_t piece_size) {
  LineSource file(in, size, piece_size);
  return Read(file, label);
}

ImportReport IgesImporter::Read(LineSource& file, const std::string& label) {
  ImportReport report;
  const std::string shown = ShownInMessage(label);
  DrawingDatabase& db = ctx_.db;
  DrawingFileHost& shell = ctx_.Shell();
  const std::int32_t kept_count = db.Store.Count;
  const ElementCounters kept_counters = db.Counters;
  const bool kept_importing = db.Flags.ImportInProgress;
  const std::int16_t kept_silent = db.Flags.ZeroLengthSilent;
  const std::int32_t kept_zero = db.Flags.ZeroLengthCount;
  db.Flags.ImportInProgress = true;
  db.Flags.ZeroLengthSilent = 3;
  db.Flags.ZeroLengthCount = 0;

  IgesRun run(ctx_, *this, report);
  shell.ShowProgress(0, static_cast<std::int32_t>(file.Size() >> 4) + 1);
  run.Run(file);

  report.ZeroLengthLines = db.Flags.ZeroLengthCount;
  db.Flags.ImportInProgress = kept_importing;
  db.Flags.ZeroLengthSilent = kept_silent;
  db.Flags.ZeroLengthCount = kept_zero;
  shell.HideProgress();
  shell.ClearAbort();
  if (report.Failed()) {
    db.Store.Count = kept_count;
    db.Counters = kept_counters;
    report.ElementsAdded = 0;
    shell.ErrorBeep();
    if (ShowMessages) ShowImportRefusal(ctx_, report, shown, kIgesImportMessages);
    return report;
  }
  if (ShowMessages) ShowImportEnd(ctx_, report, shown, report.IgesLines(), kIgesImportMessages);
  return report;
}

}  // namespace marvane::tessmark
