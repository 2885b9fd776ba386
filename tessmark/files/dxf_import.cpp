#include "tessmark/files/dxf_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "common/geometry/elliptic_arcs.h"
#include "platform/number_forms.h"
#include "platform/text_encoding.h"
#include "platform/text_helpers.h"
#include "tessmark/files/dxf_mtext.h"
#include "tessmark/files/dxf_text.h"
#include "tessmark/files/exchange_text.h"
#include "tessmark/files/import_messages.h"
#include "tessmark/files/import_placement.h"
#include "tessmark/geometry/construction_errors.h"

namespace marvane::tessmark {

namespace {

constexpr int kYieldEvery = 37;
constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;

// How a kept pair's value reads as a number, worked out once when its block is defined.
enum class KeptNumeral : std::uint8_t { kNotRead, kNumber, kNotNumber };

// One pair of a block's entities as the block keeps it. The bytes of its value follow those of the
// pair before it in the block's text, so a placing finds them by reading the pairs in order.
struct KeptPair {
  std::int16_t Code = 0;
  KeptNumeral Numeral = KeptNumeral::kNotRead;
  std::uint32_t Length = 0;
  double Number = 0;
};

struct Pair {
  std::int32_t Code = 0;
  std::string_view Value;
  // A pair of a block: its value already read as a number. The tally still counts it at every
  // reading, as it counts a value of the file.
  const KeptPair* Kept = nullptr;
};

// How the file shows a layer: the entities of a frozen one or one switched off are hidden.
enum class LayerShown : std::uint8_t { kShown, kOff, kFrozen };

// A layer for the elements of an entity. A new layer name has no slot until an element on it is
// stored (the entity may yet turn out to lie on the sheet, by a group 67 after its layer, or
// store nothing): Number is then kSetAsideLayer plus its name's index, and the elements that take
// the layer's colour have kColourOfSetAsideLayer.
struct ChosenLayer {
  std::int16_t Number = 0;
  LayerShown Shown = LayerShown::kShown;
  bool Hidden = false;
  bool SetAside = false;  // whether the elements of the entity were to be set aside
};
constexpr std::int16_t kSetAsideLayer = 1000;
constexpr std::int16_t kColourOfSetAsideLayer = -1;

// What the group reader gathers of one entity.
struct EntityValues {
  std::array<double, 9> D{};
  bool Named = false;  // group 2 came: an entity that is only a reference
  bool HasHeight = false;
  double Rotation = 0;
  std::int32_t Flags = 0;
  // The extrusion direction: the plane of the entity's coordinates where they are not the world's.
  double NormalX = 0, NormalY = 0, NormalZ = 1;
  PlacementTransform Plane() const {
    return PlacementTransform::Extrusion(NormalX, NormalY, NormalZ);
  }
  // None for the world's own plane, which nearly every entity lies in.
  std::optional<PlacementTransform> OwnPlane() const {
    if (NormalX == 0 && NormalY == 0 && NormalZ > 0) return std::nullopt;
    return Plane();
  }
  // An ELLIPSE: the minor half axis over the major, and the parameters (radians) where it starts
  // and ends; a full ellipse runs from 0 to a full turn.
  double Ratio = 0;
  double StartParameter = 0, EndParameter = 2 * std::numbers::pi;
  double Attribute = 0;
  // Groups 71 to 74: a polyface face's vertex numbers (negative: the edge leaving that vertex is
  // hidden); a mesh header's M and N vertex counts.
  std::array<std::int32_t, 4> Indices{};
  std::string Text;  // kept whole: the line it came from is gone once the next pair is read
  bool HasText = false;
  bool Refused = false;     // a number of the entity lies beyond the coordinate limit
  bool PaperSpace = false;  // group 67: drawn on the sheet, not in the model
  // An MTEXT: its paragraph (groups 3 then 1), group 40's height, group 42's paragraph width,
  // its line spacing and attachment point, and the direction of its X axis (11, 21) where given.
  MTextLayout Paragraph;
  double DirectionX = 0, DirectionY = 0;
  std::int32_t DrawingDirection = 1;  // group 72
  // A TEXT's second alignment point (11, 21): where an aligned or fitted one ends, and the point
  // the others justified other than left on their baseline stand by.
  double SecondX = 0, SecondY = 0;
  bool HasSecond = false;
};

// A TEXT's horizontal justifications (group 72) that stretch it from its insertion point to its
// second point: aligned (its height follows) and fitted (its height stays, its width follows).
constexpr std::int32_t kAlignedText = 3;
constexpr std::int32_t kFittedText = 5;

// Where a TEXT of that width and height justified by groups 72 (1 centre, 2 right, 4 middle) and
// 73 (1 bottom, 2 middle, 3 top) starts, along its own axes from its second point: its baseline's
// start, which a text element stands on. None for a text justified left on its baseline (or
// aligned or fitted), which starts at its first point. A text's bottom is taken as its baseline
// and its top a height above, as the element draws it.
std::optional<MTextLinePlace> JustifiedTextStart(std::int32_t horizontal, std::int32_t vertical,
                                                 double width, double height) {
  constexpr std::int32_t kCentre = 1, kRight = 2, kMiddle = 4;
  constexpr std::int32_t kBottom = 1, kVerticalMiddle = 2, kTop = 3;
  const bool across = horizontal == kCentre || horizontal == kRight || horizontal == kMiddle;
  const bool up = horizontal != kAlignedText && horizontal != kFittedText &&
                  (vertical == kBottom || vertical == kVerticalMiddle || vertical == kTop);
  if (!across && !up) return std::nullopt;
  MTextLinePlace start;
  if (horizontal == kCentre || horizontal == kMiddle) start.X = -width / 2;
  if (horizontal == kRight) start.X = -width;
  if (horizontal == kMiddle || vertical == kVerticalMiddle) {
    start.Y = -height / 2;
  } else if (vertical == kTop) {
    start.Y = -height;
  }
  return start;
}
// An MTEXT's drawing direction (group 72) that writes its characters from the top down.
constexpr std::int32_t kTopToBottomMText = 3;

struct Vertex {
  double X = 0, Y = 0, Z = 0;
  double Bulge = 0;
  bool Refused = false;  // the segments to and from it are left out
};

// A block definition as every INSERT replays it: the entities it converts, each "0" and its name
// followed by the pairs the entity readers act on, ended by "0" "ENDBLK"; its base point; and the
// 3DSOLIDs it holds, which every placing counts again. The pairs are read from the file once:
// their codes and numbers are kept read, and their values' bytes one after another in Text.
struct BlockDefinition {
  std::vector<KeptPair> Pairs;
  std::string Text;
  std::int64_t Entities = 0;
  double BaseX = 0, BaseY = 0, BaseZ = 0;
  std::int32_t Solids = 0;
  // Its last placing stored no element, or fewer than its own entities that stored none.
  bool Idle = false;
  bool Placing = false;     // a placing of it is being read
  bool PaperSpace = false;  // a sheet's contents, not the model's
};

// The bits of a POLYLINE's group 70 that say what its vertices are.
namespace polyline_flags {
constexpr std::int32_t kClosed = 1;  // closed; for a polygon mesh, closed in M
constexpr std::int32_t kCurveFit = 2;
constexpr std::int32_t kSplineFit = 4;
constexpr std::int32_t k3d = 8;
constexpr std::int32_t kPolygonMesh = 16;
constexpr std::int32_t kClosedInN = 32;
constexpr std::int32_t kPolyfaceMesh = 64;
// A 3-D polyline and the meshes hold world coordinates.
constexpr std::int32_t kWorldVertices = k3d | kPolygonMesh | kPolyfaceMesh;
// Polylines that are not a 2-D outline of sides and bulges.
constexpr std::int32_t kUnsupported = kSplineFit | kWorldVertices;
// Polylines whose drawing leaves something of them out: a spline-fit one its curve between the
// fitted vertices, a mesh its faces. A 3-D polyline is drawn whole.
constexpr std::int32_t kDrawnInPart = kSplineFit | kPolygonMesh | kPolyfaceMesh;
}  // namespace polyline_flags

// The bit of a SPLINE's group 70 that closes it; the others (periodic, rational, planar, linear)
// say nothing of whether it is closed.
constexpr std::int16_t kClosedSpline = 1;

// The bits of a VERTEX's group 70.
namespace vertex_flags {
constexpr std::int32_t kFrameControlPoint = 16;  // of a spline-fit polyline's frame
constexpr std::int32_t kPolyfacePosition = 64;   // with kFaceRecord: a polyface mesh's position
constexpr std::int32_t kFaceRecord = 128;
}  // namespace vertex_flags

// "*Paper_Space" in any case, with or without a number after it: the block that holds a sheet's
// frame, title block and views.
bool IsPaperSpaceBlock(std::string_view name) {
  constexpr std::string_view kPrefix = "*PAPER_SPACE";
  if (name.size() < kPrefix.size() ||
      platform::AsciiUpperCopy(name.substr(0, kPrefix.size())) != kPrefix) {
    return false;
  }
  const std::string_view number = name.substr(kPrefix.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Blocks placed inside blocks, at most this deep.
constexpr int kDeepestNesting = 32;

// The group codes the entity readers act on; a block keeps only these pairs of its entities.
bool ReadInBlock(std::int32_t code) {
  static constexpr std::int32_t kCodes[] = {1,  2,  3,  6,  8,  10, 11,  20,  21, 30,
                                            31, 38, 40, 41, 42, 43, 44,  45,  50, 51,
                                            62, 70, 71, 72, 73, 74, 210, 220, 230};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// The name a group 0 gives: a block keeps its names without the blanks around them.
std::string_view Name(const Pair& pair) {
  return pair.Kept != nullptr ? pair.Value : platform::TrimSpacesAndTabs(pair.Value);
}

// Values the entity readers take as text rather than numbers.
bool ReadAsText(std::int32_t code) {
  return code == 0 || code == 1 || code == 2 || code == 3 || code == 6 || code == 8;
}

void KeepPair(BlockDefinition& block, std::int32_t code, std::string_view value) {
  KeptPair kept;
  kept.Code = static_cast<std::int16_t>(code);
  kept.Length = static_cast<std::uint32_t>(value.size());
  if (!ReadAsText(code)) {
    const std::optional<double> number = ParseNumeral(value);
    kept.Numeral = number ? KeptNumeral::kNumber : KeptNumeral::kNotNumber;
    kept.Number = number.value_or(0);
  }
  block.Pairs.push_back(kept);
  block.Text += value;
}

// The pairs of a block as text, as the file wrote them: a placing read from it is the reference
// that the replay of the kept pairs is checked against.
std::string BlockText(const BlockDefinition& block) {
  std::string text;
  std::size_t at = 0;
  for (const KeptPair& kept : block.Pairs) {
    text += std::to_string(kept.Code);
    text += '\n';
    text.append(block.Text, at, kept.Length);
    text += '\n';
    at += kept.Length;
  }
  return text;
}

// Where the scanner reads: the file itself, or a block's pairs placed by an INSERT (in the
// reference reading, a block's text).
struct Scope {
  LineSource* Source = nullptr;
  const BlockDefinition* Block = nullptr;
  std::size_t NextPair = 0;  // of the block's pairs
  std::size_t NextByte = 0;  // of the block's text: where the value of that pair begins
  bool InBlock = false;
  std::int64_t Entities = 0;  // names read in a block, its ENDBLK included
};

enum class EntityKind { kPoint, kLine, kArc, kEllipse, kText, kMText, kVertex, kSpline };

double RoundPlaces(double value, int places) {
  return platform::RoundHalfAwayFromZero(value, places);
}

// An arc angle tidied to 4 places, unless the tidying would move the arc's end by more than
// kLargestAngleTidyShift: on a large radius a ten-thousandth of a degree is a visible distance,
// and the end would miss the element the file joins to it.
constexpr double kLargestAngleTidyShift = 5e-5;

double TidyArcAngle(double angle, double radius) {
  const double tidied = RoundPlaces(angle, 4);
  const double shift = radius * std::fabs(tidied - angle) / kRadiansToDegrees;
  return shift <= kLargestAngleTidyShift ? tidied : angle;
}

double LineStyleOf(std::string_view value) {
  const std::string name = platform::AsciiUpperCopy(platform::TrimSpacesAndTabs(value));
  if (name == "CENTER" || name == "PHANTOM") return LineStyle::kDashDot;
  if (name == "DOT") return LineStyle::kThick;
  // The exporter names dotted lines HIDDEN, so they come back as they went out.
  if (name.rfind("DASH", 0) == 0 || name == "HIDDEN") return LineStyle::kDotted;
  return LineStyle::kSolid;
}

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size(); ++end) {
    if (platform::IsUtf8Continuation(text[end])) continue;
    if (seen++ == count) break;
  }
  return text.substr(0, end);
}

// Files of version AC1021 and later hold their texts in UTF-8; older ones in the ANSI code page.
bool DeclaresUtf8(std::string_view version) {
  version = platform::TrimSpacesAndTabs(version);
  if (version.size() < 3 || platform::AsciiUpper(version[0]) != 'A' ||
      platform::AsciiUpper(version[1]) != 'C') {
    return false;
  }
  const auto number = ParseInteger(version.substr(2));
  return number && *number >= 1021;
}

class DxfRun {
 public:
  DxfRun(DrawingFileContext& ctx, const DxfImportOptions& options, bool show_messages,
         bool read_block_text, ImportReport& report)
      : ctx_(ctx),
        db_(ctx.db),
        options_(options),
        show_messages_(show_messages),
        read_block_text_(read_block_text),
        report_(report),
        placer_(ctx, report) {
    intelligent_ = options.Intelligent || options.Texts;
    create_splines_ = options.CreateSplines;
    placer_.Flat = options.Flat;
    text_height_ = db_.Style.TextHeight;
    colour_ = db_.Layers.DefaultColour;
  }

  void Run(LineSource& file);

 private:
  // Reading.
  bool ReadPair(LineSource& source, Pair& pair);
  bool ReadPair(Scope& scope, Pair& pair);
  void CutOff(const LineSource& source);
  // A block's pairs always end with its ENDBLK, so only the file itself can be cut off.
  void CutOff(const Scope& scope) { CutOff(scope.Source != nullptr ? *scope.Source : *file_); }
  // A numeral beyond the coordinate limit (or too large for a double) refuses the entity being
  // read, as the store would refuse its element; it reads as 0 so that nothing infinite is
  // computed from it.
  double Number(const Pair& pair) {
    const double number = pair.Kept != nullptr && pair.Kept->Numeral != KeptNumeral::kNotRead
                              ? tally_.Count(pair.Kept->Numeral == KeptNumeral::kNumber
                                                 ? std::optional<double>(pair.Kept->Number)
                                                 : std::nullopt)
                              : tally_.Real(pair.Value);
    if (std::fabs(number) <= ElementStore::kCoordinateLimit) return number;
    beyond_limit_ = true;
    return 0;
  }
  // Takes the refusal of the numbers read since the last call.
  bool TakeBeyondLimit() { return std::exchange(beyond_limit_, false); }
  // The bytes of a text as UTF-8: the file's code page (Windows-1252, as the drawing files are,
  // when it names none), unless the bytes are well-formed UTF-8 and the file declares UTF-8, or
  // its page is Windows-1252 and the bytes are likelier UTF-8 than Windows-1252.
  std::string InUtf8(std::string_view bytes) const {
    const bool utf8 = utf8_ || marked_utf8_
                          ? platform::IsValidUtf8(bytes)
                          : code_page_->IsWindows1252() && UndeclaredBytesAreUtf8(bytes);
    return utf8 ? std::string(bytes) : code_page_->ToUtf8(bytes);
  }
  // A layer name with its "\U+" forms read; a text also with its caret forms, read once the bytes
  // are UTF-8 (the second byte of a double-byte character may be a caret), and its codes for
  // characters.
  std::string DecodeName(std::string_view bytes) const {
    return platform::DecodeUnicodeEscapes(InUtf8(bytes));
  }
  std::string DecodeText(std::string_view bytes) const {
    return DxfTextCharacters(
        platform::DecodeUnicodeEscapes(platform::DecodeDxfCarets(InUtf8(bytes))));
  }
  // A header variable at top level; false when reading stopped. A group 0 read in its place is
  // the next name.
  bool HeaderVariable(LineSource& source, std::string_view name, std::string_view& kind,
                      bool& have_kind);
  std::int32_t Integer(const Pair& pair);

  // The scanner over one scope; returns when the scope ends, at "EOF", or when reading stops.
  void Scan(Scope& scope);
  // Handles one entity or section name; next holds a name the entity's reader ended on.
  void Dispatch(Scope& scope, std::string_view kind, std::string_view& next, bool& have_next);
  // Whether a block definition keeps an entity of this kind in its body.
  bool Converts(std::string_view kind) const;
  // Passes over the pairs of an entity the reader does not convert; `paper` and `hidden`, when
  // given, learn whether it lies in paper space and on a layer the file hides.
  bool SkipEntity(Scope& scope, std::string_view& next, bool* paper = nullptr,
                  bool* hidden = nullptr);
  // Counts an entity passed over, in the report or, for one of the sheet or of a hidden layer,
  // aside until the end shows whether those are left out.
  void CountPassedOver(std::string_view kind, bool paper = false, bool hidden = false);
  // Whether the element being placed belongs to the sheet rather than the model.
  bool InPaperSpace() const { return paper_entity_ || paper_insert_ || paper_block_; }
  // Whether the element being placed lies on a layer the file hides.
  bool OnHiddenLayer() const { return layer_.Hidden || frozen_insert_; }
  // Whether the entity being read is set aside, as far as its pairs so far tell.
  bool SettingAside(bool hidden) const {
    return hidden || frozen_insert_ || paper_so_far_ || paper_insert_ || paper_block_ ||
           (in_polyline_ && polyline_paper_);
  }
  // Once the file is read: the elements of the sheet and of hidden layers are left out when the
  // model stored any on a layer the file shows, and added when it stored none (elements of block
  // definitions drawn where they stand count for neither).
  void SettleSetAside();

  bool ReadEntity(Scope& scope, EntityKind kind, EntityValues& values, std::string_view& next);
  void ChooseLayer(std::string_view name);
  // A LAYER of the layer table: whether the file hides it.
  bool ReadLayerEntry(Scope& scope, std::string_view& next);
  LayerShown Shown(std::string_view name) const;
  // The layer a name takes in the drawing, its slot given when it is new.
  std::int16_t LayerSlot(std::string_view name);
  // An element set aside on a layer named only by elements set aside takes its slot once it is
  // stored, with the layer's colour where it takes that.
  void TakeLayerSlot(CurrentElement& e);
  void SetColour(const Pair& pair);

  void CompleteEntity(EntityKind kind, EntityValues& values);
  // An MTEXT's groups of its paragraph and layout; false for the other codes.
  bool ReadMTextPair(const Pair& pair, EntityValues& values);
  // An MTEXT as texts, one for each line of its paragraph.
  void PlaceMText(const EntityValues& values);
  // The height a text read from the file takes in the drawing, from its group 40.
  void TakeTextHeight(double height);
  void PlaceEllipse(const EntityValues& values);
  void StartElement(std::int16_t type, const EntityValues& values);
  void Place(const std::optional<PlacementTransform>& plane = std::nullopt);
  // The spline's control points, once all are read; its fit points when it has none.
  void AddSplinePoints();
  // A point of the spline being read, in its group: a plain point until made a control point.
  CurrentElement& StartSplinePoint(double x, double y, double z);
  // A SPLINE's control points (10, 20 and 30) and fit points (11, 21, 31); false for other codes.
  bool ReadSplinePoint(const Pair& pair, EntityValues& values);
  void AddPendingControlPoint(const EntityValues& values);
  // A spline written by its fit points alone: they are kept as points and reported.
  void AddFitPoints();

  // Polylines.
  void BeginPolyline(std::int32_t flags, const std::array<std::int32_t, 4>& counts = {});
  void AddVertex(const Vertex& v, double tangent, const EntityValues& values);
  void EndPolyline(const EntityValues& values);
  // A mesh's edges, drawn once its vertices are all read.
  void DrawPolygonMesh(const EntityValues& values);
  void DrawPolyfaceMesh(const EntityValues& values);
  // A side of a polyline: its bulge arc, or its chord where it has no bulge or its arc cannot be
  // built, so that an outline keeps no gap.
  void AddSegment(const Vertex& from, const Vertex& to, double bulge, double z,
                  const EntityValues& values);
  // Adds the arc of a bulge; false, with nothing added, when it cannot be built.
  bool AddBulgeArc(const Vertex& from, const Vertex& to, double bulge, double z,
                   const EntityValues& values);
  // A bulge arc that cannot be built: its construction error (the first one of an import), and
  // the import goes on.
  void RefuseBulgeArc(ConstructionState state);
  bool ReadLwPolyline(Scope& scope, std::string_view& next);

  // Blocks.
  bool ReadBlockDefinition(Scope& scope, std::string_view& next);
  bool ReadInsert(Scope& scope, std::string_view& next);
  // Places the block once; `layer` is that of the INSERT that places it.
  void ReadBlock(BlockDefinition& block, const PlacementTransform& placing,
                 const ChosenLayer& layer);

  // Every 37 names: the progress of the file, a turn of the message loop, and Escape.
  void TakeTurn();

  DrawingFileContext& ctx_;
  DrawingDatabase& db_;
  DxfImportOptions options_;
  bool show_messages_;
  bool read_block_text_;  // placings read their block's text again: the reference reading
  ImportReport& report_;
  ImportedElementPlacer placer_;
  LineSource* file_ = nullptr;  // the file itself, whose reading the progress bar follows
  bool reading_block_ = false;
  bool intelligent_ = false;
  bool create_splines_ = false;
  bool stop_ = false;
  bool reached_eof_ = false;
  bool utf8_ = false;         // "$ACADVER" declares a version whose texts are UTF-8
  bool marked_utf8_ = false;  // the file begins with the UTF-8 mark
  // "$DWGCODEPAGE": the code page of texts that are not UTF-8, Windows-1252 until a header names
  // another.
  std::unique_ptr<platform::CodePageDecoder> code_page_ =
      std::make_unique<platform::CodePageDecoder>("");
  bool beyond_limit_ = false;
  // Paper space: the entity being completed, an INSERT being placed, and (without intelligent
  // import, which reads block definitions where they stand) a "*Paper_Space" block's definition.
  bool paper_entity_ = false;
  bool paper_insert_ = false;
  bool paper_block_ = false;
  // Without intelligent import: a block definition is being read where it stands. What it draws
  // is no sign that the model holds anything.
  bool in_definition_text_ = false;
  // An element of the model, outside the sheet and block definitions, was stored.
  bool model_drawn_ = false;
  bool polyline_paper_ = false;
  std::map<std::string, std::int32_t, std::less<>> paper_passed_over_;
  std::map<std::string, std::int32_t, std::less<>> hidden_passed_over_;
  std::int64_t pairs_read_ = 0;
  std::int32_t error_line_ = 0;
  NumberTally tally_;
  std::int64_t top_level_count_ = 0;
  std::string section_;

  // Layers and colour.
  std::array<std::string, LayerTable::kUserLayers> layer_names_{};
  int names_assigned_ = 0;
  std::string last_layer_name_;
  bool have_last_layer_ = false;
  // The layer of the INSERT whose block is being placed.
  std::optional<ChosenLayer> insert_layer_;
  ChosenLayer layer_;
  // Layers the file hides, by their names in ASCII upper case (a name is the same in either case).
  std::map<std::string, LayerShown, std::less<>> hidden_layers_;
  // An INSERT on a frozen layer is being placed: all of its block is hidden.
  bool frozen_insert_ = false;
  // The entity being read lies in paper space, as far as its pairs so far tell.
  bool paper_so_far_ = false;
  // Names of layers that hold no slot yet, and the index of each: an element on one takes the
  // layer's slot when it is stored.
  std::vector<std::string> set_aside_names_;
  std::map<std::string, std::size_t, std::less<>> set_aside_index_;
  // Elements held for the sheet and for hidden layers.
  std::int64_t paper_held_ = 0;
  std::int64_t hidden_held_ = 0;
  std::int16_t colour_ = 0;
  double text_height_ = 0;

  // Polyline state.
  bool in_polyline_ = false;
  std::int32_t polyline_flags_ = 0;
  // Its vertices' bulges shape its sides: a 2-D polyline, curve-fit or not.
  bool polyline_bulged_ = false;
  int vertex_count_ = 0;
  // A mesh's vertices, kept until its SEQEND; a polygon mesh's M and N counts, a polyface mesh's
  // faces.
  std::vector<Vertex> mesh_vertices_;
  std::int32_t mesh_m_ = 0, mesh_n_ = 0;
  std::vector<std::array<std::int32_t, 4>> mesh_faces_;
  Vertex previous_{};
  Vertex first_{};
  double previous_bulge_ = 0;
  bool tangent_counted_ = false;
  std::int16_t polyline_group_ = 0;
  // The plane of the vertices, from the header's extrusion; none for the world's.
  std::optional<PlacementTransform> polyline_plane_;
  std::optional<double> polyline_elevation_;  // the Z of a 2-D polyline's vertices
  std::vector<Vertex> lw_vertices_;

  // Spline state.
  std::int32_t spline_degree_ = 0;
  std::int16_t spline_flags_ = 0;
  std::int16_t spline_group_ = 0;
  bool control_pending_ = false;  // a control point's 10 came, and it is not kept yet
  std::vector<Vertex> control_points_;
  std::vector<Vertex> fit_points_;

  // Blocks.
  // By their names in ASCII upper case: a name is the same in either case, while names that
  // differ in any other character (punctuation, letters beyond ASCII) are other blocks.
  std::map<std::string, BlockDefinition, std::less<>> blocks_;
  bool nested_asked_ = false;
  bool nested_allowed_ = false;
  bool in_definition_ = false;
  // Entities read again by idle placings of blocks: of those that stored nothing, all of them
  // (nested ones too) and one for the placing itself; of the others, their own entities beyond
  // the elements they stored.
  std::int64_t idle_block_entities_ = 0;
  std::int64_t entities_replayed_ = 0;  // by every placing of a block, nested ones too
  int placing_depth_ = 0;
};

bool DxfRun::ReadPair(LineSource& source, Pair& pair) {
  std::string_view code_line;
  if (!source.Next(code_line)) return false;
  const auto code = ParseInteger(code_line);
  if (!code) {
    // Looking for the end of the file may read on, which ends the line's life: it is looked at
    // first.
    const std::string_view found = platform::TrimSpacesAndTabs(code_line);
    constexpr std::size_t kShown = 40;
    std::string error = "Group code expected, found \"" + ShownInMessage(found.substr(0, kShown)) +
                        (found.size() > kShown ? "...\"" : "\"");
    if (found.empty() && source.AtEnd()) return false;
    report_.Error = std::move(error);
    error_line_ = source.LineNumber();
    stop_ = true;
    return false;
  }
  ++pairs_read_;
  std::string_view value;
  if (!source.Next(value)) {
    // A closing group 0 with nothing after it still ends the entity before it; the file then
    // ends at top level, as one without its "ENDSEC" and "EOF" does.
    if (*code == 0) {
      pair.Code = 0;
      pair.Value = {};
      return true;
    }
    CutOff(source);
    return false;
  }
  pair.Code = *code;
  pair.Value = value;
  pair.Kept = nullptr;
  return true;
}

bool DxfRun::ReadPair(Scope& scope, Pair& pair) {
  if (scope.Block == nullptr) return ReadPair(*scope.Source, pair);
  const BlockDefinition& block = *scope.Block;
  if (scope.NextPair == block.Pairs.size()) return false;
  const KeptPair& kept = block.Pairs[scope.NextPair++];
  ++pairs_read_;
  pair.Code = kept.Code;
  pair.Value = std::string_view(block.Text.data() + scope.NextByte, kept.Length);
  pair.Kept = &kept;
  scope.NextByte += kept.Length;
  return true;
}

void DxfRun::CutOff(const LineSource& source) {
  if (!report_.Error.empty()) return;
  report_.Error = db_.Text(426);
  error_line_ = source.LineNumber();
  stop_ = true;
}

std::int32_t DxfRun::Integer(const Pair& pair) {
  const double number = Number(pair);
  if (!(std::fabs(number) < 2e9)) return 0;
  return static_cast<std::int32_t>(std::llround(number));
}

void DxfRun::TakeTurn() {
  if (++top_level_count_ % kYieldEvery == 0) {
    DrawingFileHost& shell = ctx_.Shell();
    shell.ShowProgress(static_cast<std::int32_t>(file_->Offset() >> 4),
                       static_cast<std::int32_t>(file_->Size() >> 4) + 1);
    shell.YieldEvents();
  }
  if (ctx_.Shell().AbortRequested()) {
    report_.Aborted = true;
    stop_ = true;
  }
}

void DxfRun::Run(LineSource& file) {
  file_ = &file;
  marked_utf8_ = file.TakeUtf8Mark();
  ctx_.Shell().ShowProgress(0, static_cast<std::int32_t>(file.Size() >> 4) + 1);
  Scope scope;
  scope.Source = &file;
  Scan(scope);
  if (!report_.Failed()) SettleSetAside();
  if (file.TooLong()) {
    report_.Error = "Line " + std::to_string(file.LineNumber() + 1) + " is longer than " +
                    std::to_string(LineSource::kLongestLine) + " characters: not a DXF text file";
    error_line_ = 0;
  } else if (file.ReadFailed()) {
    report_.Error = "The file could not be read to its end";
    error_line_ = file.LineNumber();
  }
  // The end of the file between entities is the end of the drawing, "EOF" marker or not; a file
  // without a single group code is no drawing at all.
  if (!stop_ && pairs_read_ == 0) CutOff(file);
  report_.BadNumbers = tally_.Bad;
  if (report_.Error.empty() && tally_.MostlyBad()) {
    report_.Error = NotNumbersError(tally_.Bad, tally_.Good);
  }
  report_.ErrorLine = report_.Error.empty() ? 0 : error_line_;
  if (report_.StoreFull) report_.Aborted = true;
}

void DxfRun::SettleSetAside() {
  if (model_drawn_) {
    auto count = [](std::int64_t n) {
      return static_cast<std::int32_t>(std::min<std::int64_t>(n, std::int64_t{1} << 30));
    };
    report_.PaperSpaceLeftOut += count(paper_held_);
    report_.HiddenLayersLeftOut += count(hidden_held_);
    report_.HiddenLayersPassedOver = std::move(hidden_passed_over_);
    placer_.DropHeld();
    return;
  }
  for (const auto& [kind, n] : paper_passed_over_) report_.PassedOver[kind] += n;
  for (const auto& [kind, n] : hidden_passed_over_) report_.PassedOver[kind] += n;
  placer_.Hold = false;
  if (!placer_.StoreHeld([this](CurrentElement& e) { TakeLayerSlot(e); })) stop_ = true;
}

bool DxfRun::Converts(std::string_view kind) const {
  if (kind == "POINT" || kind == "LINE" || kind == "3DLINE" || kind == "VERTEX" || kind == "ARC" ||
      kind == "CIRCLE" || kind == "ELLIPSE" || kind == "POLYLINE" || kind == "SEQEND" ||
      kind == "LWPOLYLINE") {
    return true;
  }
  if (kind == "TEXT" || kind == "MTEXT") return options_.Texts;
  if (kind == "SPLINE") return !options_.IgnoreSplines;
  // A nested INSERT is kept, to be placed inside every placing of its block, once allowed.
  if (kind == "INSERT") return nested_allowed_;
  return false;
}

void DxfRun::Scan(Scope& scope) {
  std::string_view kind;
  bool have_kind = false;
  Pair pair;
  while (!stop_) {
    if (!have_kind) {
      if (!ReadPair(scope, pair)) return;
      if (pair.Code != 0) {
        if (!scope.InBlock && pair.Code == 9 &&
            !HeaderVariable(*scope.Source, platform::TrimSpacesAndTabs(pair.Value), kind,
                            have_kind)) {
          return;
        }
        continue;
      }
      kind = Name(pair);
    }
    have_kind = false;
    if (scope.InBlock) {
      ++entities_replayed_;
      ++scope.Entities;
    }
    std::string_view next;
    Dispatch(scope, kind, next, have_kind);
    if (have_kind) kind = next;
    if (reached_eof_ || (scope.InBlock && kind == "ENDBLK" && !have_kind)) return;
    TakeTurn();
  }
}

bool DxfRun::HeaderVariable(LineSource& source, std::string_view name, std::string_view& kind,
                            bool& have_kind) {
  const bool dimtxt = name == "$DIMTXT";
  const bool version = name == "$ACADVER";
  const bool code_page = name == "$DWGCODEPAGE";
  const bool units = name == "$INSUNITS";
  if (!dimtxt && !version && !code_page && !units) return true;
  Pair pair;
  if (!ReadPair(source, pair)) return false;
  if (dimtxt && pair.Code == 40) {
    const double height = Number(pair) * 1.5;
    if (!TakeBeyondLimit()) text_height_ = height;
  }
  if (version && pair.Code == 1) utf8_ = DeclaresUtf8(pair.Value);
  if (units && pair.Code == 70) report_.FileUnits = Integer(pair);
  if (code_page && pair.Code == 3) {
    code_page_ = std::make_unique<platform::CodePageDecoder>(pair.Value);
  }
  if (pair.Code == 0) {
    kind = platform::TrimSpacesAndTabs(pair.Value);
    have_kind = true;
  }
  return true;
}

void DxfRun::Dispatch(Scope& scope, std::string_view kind, std::string_view& next,
                      bool& have_next) {
  EntityValues values;
  auto entity = [&](EntityKind entity_kind) {
    if (ReadEntity(scope, entity_kind, values, next)) {
      have_next = true;
      CompleteEntity(entity_kind, values);
    }
  };
  // A polyline whose SEQEND is missing ends at the next entity that is not one of its vertices.
  if (in_polyline_ && kind != "VERTEX" && kind != "SEQEND") EndPolyline(values);
  if (kind == "EOF" && !scope.InBlock) {
    reached_eof_ = true;
    return;
  }
  if (kind == "ENDBLK" && scope.InBlock) return;
  if (kind == "ENDBLK") paper_block_ = in_definition_text_ = false;
  if (kind == "SECTION" && !scope.InBlock) {
    LineSource& source = *scope.Source;
    Pair pair;
    if (!ReadPair(source, pair)) return;
    section_ =
        pair.Code == 2 ? std::string(platform::TrimSpacesAndTabs(pair.Value)) : std::string();
    if (pair.Code == 0) {
      next = platform::TrimSpacesAndTabs(pair.Value);
      have_next = true;
      return;
    }
    if (section_ == "OBJECTS") {
      while (ReadPair(source, pair)) {
        if (pair.Code == 0 && platform::TrimSpacesAndTabs(pair.Value) == "ENDSEC") return;
      }
    }
    return;
  }
  if (kind == "POINT") return entity(EntityKind::kPoint);
  if (kind == "LINE" || kind == "3DLINE") return entity(EntityKind::kLine);
  if (kind == "ARC" || kind == "CIRCLE") {
    if (kind == "CIRCLE") values.D[5] = values.D[6] = 0;
    return entity(EntityKind::kArc);
  }
  if (kind == "ELLIPSE") return entity(EntityKind::kEllipse);
  if (kind == "VERTEX") return entity(EntityKind::kVertex);
  if (kind == "TEXT" && options_.Texts) return entity(EntityKind::kText);
  if (kind == "MTEXT" && options_.Texts) return entity(EntityKind::kMText);
  if (kind == "SPLINE" && !options_.IgnoreSplines) {
    if (!create_splines_) ++report_.UnsupportedSplines;
    control_pending_ = false;
    control_points_.clear();
    fit_points_.clear();
    spline_degree_ = spline_flags_ = 0;
    spline_group_ =
        static_cast<std::int16_t>(ctx_.chains != nullptr ? -ctx_.chains->NewChainSlot() : 0);
    entity(EntityKind::kSpline);
    return;
  }
  if (kind == "POLYLINE") {
    if (ReadEntity(scope, EntityKind::kVertex, values, next)) {
      have_next = true;
      BeginPolyline(values.Flags, values.Indices);
      polyline_paper_ = values.PaperSpace;
      // A 3-D polyline and a mesh hold world coordinates; a 2-D one lies in its extrusion's plane
      // at the header's elevation, whatever Z its vertices carry.
      const bool world = (values.Flags & polyline_flags::kWorldVertices) != 0;
      polyline_plane_ = world ? std::nullopt : values.OwnPlane();
      polyline_elevation_ = world ? std::nullopt : std::optional<double>(values.D[3]);
    }
    return;
  }
  if (kind == "SEQEND") {
    EndPolyline(values);
    if (SkipEntity(scope, next)) have_next = true;
    return;
  }
  if (kind == "LWPOLYLINE") {
    if (ReadLwPolyline(scope, next)) have_next = true;
    return;
  }
  if (kind == "3DSOLID") {
    ++report_.Solids;
    if (SkipEntity(scope, next)) have_next = true;
    return;
  }
  if (!scope.InBlock && kind == "BLOCK") {
    if (intelligent_) {
      if (ReadBlockDefinition(scope, next)) have_next = true;
      return;
    }
    // Read where it stands: its entities are the model's or, in a paper-space block, the sheet's.
    in_definition_text_ = true;
    Pair pair;
    while (ReadPair(scope, pair)) {
      if (pair.Code == 2) paper_block_ = IsPaperSpaceBlock(platform::TrimSpacesAndTabs(pair.Value));
      if (pair.Code == 0) {
        next = Name(pair);
        have_next = true;
        return;
      }
    }
    return;
  }
  if (kind == "INSERT") {
    if (intelligent_ || scope.InBlock) {
      if (ReadInsert(scope, next)) have_next = true;
      return;
    }
    // One of the sheet's would be left out with it, read or not.
    bool paper = false;
    if (SkipEntity(scope, next, &paper)) have_next = true;
    if (!paper && !paper_block_) ++report_.InsertsIgnored;
    return;
  }
  if (!scope.InBlock && section_ == "TABLES" && kind == "LAYER") {
    if (ReadLayerEntry(scope, next)) have_next = true;
    return;
  }
  const bool counted_section = section_ == "ENTITIES" || section_ == "BLOCKS" || section_.empty();
  if (scope.InBlock || !counted_section || kind == "BLOCK" || kind == "ENDBLK" ||
      kind == "ENDSEC" || kind == "INSERT" || kind.empty()) {
    if (SkipEntity(scope, next)) have_next = true;
    return;
  }
  // Whether it belongs to the sheet is known once its pairs are read, which reuses the line the
  // name stands in.
  const std::string name(kind);
  bool paper = false;
  bool hidden = false;
  if (SkipEntity(scope, next, &paper, &hidden)) have_next = true;
  CountPassedOver(name, paper || paper_block_, hidden);
}

void DxfRun::CountPassedOver(std::string_view kind, bool paper, bool hidden) {
  // A VIEWPORT shows the drawing on a sheet: leaving it out loses nothing.
  if (kind == "VIEWPORT") return;
  // The names are shown in the report: a name that is not plain printable ASCII is shown as its
  // characters without controls, a long one cut; a file of ever new names adds no more than a
  // screenful of lines.
  constexpr std::size_t kLongestName = 40;
  constexpr std::size_t kMostNames = 64;
  const bool plain =
      kind.size() <= kLongestName &&
      std::all_of(kind.begin(), kind.end(), [](char c) { return c > ' ' && c < 127; });
  std::string shown;
  if (!plain) {
    shown = ShownInMessage(kind.substr(0, kLongestName));
    if (kind.size() > kLongestName) shown += "...";
    kind = shown;
  }
  auto& counts = paper ? paper_passed_over_ : hidden ? hidden_passed_over_ : report_.PassedOver;
  const auto found = counts.find(kind);
  if (found != counts.end()) {
    ++found->second;
  } else if (counts.size() < kMostNames) {
    counts.emplace(std::string(kind), 1);
  } else {
    ++counts["(other names)"];
  }
}

bool DxfRun::SkipEntity(Scope& scope, std::string_view& next, bool* paper, bool* hidden) {
  Pair pair;
  while (ReadPair(scope, pair)) {
    if (pair.Code == 0) {
      next = Name(pair);
      return true;
    }
    if (paper != nullptr && pair.Code == 67) *paper = Integer(pair) != 0;
    if (hidden != nullptr && pair.Code == 8) {
      *hidden = Shown(platform::TrimSpacesAndTabs(pair.Value)) != LayerShown::kShown;
    }
  }
  return false;
}

void DxfRun::ChooseLayer(std::string_view name) {
  // Blanks a writer left around the name are no part of it: "0 " is layer "0".
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (!name.empty() && (blank(name.front()) || blank(name.back()))) {
    name = platform::TrimSpacesAndTabs(name);
  }
  // Inside a block, layer "0" stands for the layer of the INSERT that places it.
  const bool inserts_layer = insert_layer_ && name == "0";
  const bool same_name = have_last_layer_ && name == last_layer_name_;
  const LayerShown shown = inserts_layer ? insert_layer_->Shown
                           : same_name   ? layer_.Shown
                                         : Shown(name);
  const bool hidden = shown != LayerShown::kShown;
  const bool set_aside = SettingAside(hidden);
  if (same_name && set_aside == layer_.SetAside) return;
  have_last_layer_ = true;
  last_layer_name_.assign(name);
  if (inserts_layer) {
    layer_ = *insert_layer_;
  } else {
    layer_.Shown = shown;
    layer_.Hidden = hidden;
    const auto known =
        std::find(layer_names_.begin(), layer_names_.begin() + names_assigned_, name);
    const double numeric = platform::Val(name);
    if (numeric <= 0 && name != "0" && known == layer_names_.begin() + names_assigned_) {
      // Its slot waits for an element on it that is stored.
      auto waiting = set_aside_index_.find(name);
      if (waiting == set_aside_index_.end()) {
        waiting = set_aside_index_.emplace(std::string(name), set_aside_names_.size()).first;
        set_aside_names_.emplace_back(name);
      }
      layer_.Number = static_cast<std::int16_t>(
          kSetAsideLayer +
          std::min<std::size_t>(waiting->second, std::size_t{INT16_MAX - kSetAsideLayer}));
    } else {
      layer_.Number = LayerSlot(name);
    }
  }
  layer_.SetAside = set_aside;
  colour_ = layer_.Number >= kSetAsideLayer ? kColourOfSetAsideLayer
                                            : db_.Layers.LayerColour(layer_.Number);
}

std::int16_t DxfRun::LayerSlot(std::string_view name) {
  const double numeric = platform::Val(name);
  if (numeric > 0 || name == "0") {
    const auto whole = platform::CLng(numeric);
    return static_cast<std::int16_t>(whole ? (*whole % 10 + 10) % 10 : 0);
  }
  for (int slot = 0; slot < names_assigned_; ++slot) {
    if (layer_names_[static_cast<std::size_t>(slot)] == name)
      return static_cast<std::int16_t>(slot);
  }
  // Once slot 9 is taken every further new name replaces the name in slot 9.
  const int found = names_assigned_ < LayerTable::kUserLayers ? names_assigned_ : 9;
  layer_names_[static_cast<std::size_t>(found)] = name;
  if (names_assigned_ < LayerTable::kUserLayers) ++names_assigned_;
  if (intelligent_) {
    db_.Layers.SetLayerName(found, FirstCharacters(DecodeName(name), LayerTable::kMaxNameLength));
    ctx_.Shell().LayersChanged();
  }
  return static_cast<std::int16_t>(found);
}

void DxfRun::TakeLayerSlot(CurrentElement& e) {
  if (e.Layer < kSetAsideLayer) return;
  const auto index = static_cast<std::size_t>(e.Layer - kSetAsideLayer);
  e.Layer = index < set_aside_names_.size() ? LayerSlot(set_aside_names_[index]) : 0;
  if (e.Colour == kColourOfSetAsideLayer) e.Colour = db_.Layers.LayerColour(e.Layer);
}

LayerShown DxfRun::Shown(std::string_view name) const {
  if (hidden_layers_.empty()) return LayerShown::kShown;
  const auto found = hidden_layers_.find(platform::AsciiUpperCopy(name));
  return found != hidden_layers_.end() ? found->second : LayerShown::kShown;
}

bool DxfRun::ReadLayerEntry(Scope& scope, std::string_view& next) {
  std::string name;
  std::int32_t flags = 0;
  double colour = 0;
  Pair pair;
  while (ReadPair(scope, pair)) {
    switch (pair.Code) {
      case 0: {
        next = Name(pair);
        // Bit 1 of its flags freezes a layer; a negative colour switches it off.
        const LayerShown shown = (flags & 1) != 0 ? LayerShown::kFrozen
                                 : colour < 0     ? LayerShown::kOff
                                                  : LayerShown::kShown;
        std::string key = platform::AsciiUpperCopy(name);
        if (shown == LayerShown::kShown) {
          hidden_layers_.erase(key);
        } else {
          hidden_layers_.insert_or_assign(std::move(key), shown);
        }
        return true;
      }
      case 2:
        name.assign(platform::TrimSpacesAndTabs(pair.Value));
        break;
      case 62:
        colour = Number(pair);
        break;
      case 70:
        flags = Integer(pair);
        break;
      default:
        break;
    }
  }
  return false;
}

void DxfRun::SetColour(const Pair& pair) {
  const double number = Number(pair);
  if (!(std::fabs(number) < 2e9)) {
    colour_ = 0;
    return;
  }
  // A negative colour marks a layer switched off; its colour is the absolute value.
  const long long whole = std::llabs(std::llround(number));
  colour_ = static_cast<std::int16_t>(whole % 16);
}

bool DxfRun::ReadEntity(Scope& scope, EntityKind kind, EntityValues& v, std::string_view& next) {
  TakeBeyondLimit();
  paper_so_far_ = false;
  Pair pair;
  while (ReadPair(scope, pair)) {
    const std::string_view value = pair.Value;
    if (kind == EntityKind::kSpline && ReadSplinePoint(pair, v)) continue;
    if (kind == EntityKind::kMText && ReadMTextPair(pair, v)) continue;
    // A TEXT's second point is no height and no angle.
    if (kind == EntityKind::kText && (pair.Code == 11 || pair.Code == 21)) {
      (pair.Code == 11 ? v.SecondX : v.SecondY) = Number(pair);
      v.HasSecond = true;
      continue;
    }
    switch (pair.Code) {
      case 0:
        if (kind == EntityKind::kSpline) AddPendingControlPoint(v);
        next = Name(pair);
        v.Refused = TakeBeyondLimit();
        return true;
      case 1:
        v.Text.assign(value);
        v.HasText = true;
        if (v.HasHeight && v.D[4] > 0) TakeTextHeight(v.D[4]);
        break;
      case 2:
        v.Named = true;
        break;
      case 6:
        v.Attribute = LineStyleOf(value);
        break;
      case 8:
        ChooseLayer(value);
        break;
      case 10:
        v.D[1] = Number(pair);
        break;
      case 20:
        v.D[2] = Number(pair);
        break;
      case 30:
        v.D[3] = Number(pair);
        break;
      case 11:
        v.D[4] = Number(pair);
        break;
      case 21:
        v.D[5] = Number(pair);
        break;
      case 31:
        v.D[6] = Number(pair);
        break;
      case 40:
        if (kind == EntityKind::kEllipse) {
          v.Ratio = Number(pair);
          break;
        }
        v.D[4] = Number(pair);
        v.HasHeight = true;
        break;
      case 41:
        if (kind == EntityKind::kEllipse) v.StartParameter = Number(pair);
        break;
      case 42:
        if (kind == EntityKind::kEllipse) {
          v.EndParameter = Number(pair);
          break;
        }
        v.D[8] = Number(pair);
        break;
      case 50:
        v.D[5] = Number(pair);
        v.Rotation = v.D[5];
        break;
      case 51:
        v.D[6] = Number(pair);
        break;
      case 62:
        SetColour(pair);
        break;
      case 67:
        v.PaperSpace = paper_so_far_ = Integer(pair) != 0;
        break;
      case 70:
        v.Flags = Integer(pair);
        if (kind == EntityKind::kSpline) spline_flags_ = static_cast<std::int16_t>(v.Flags);
        break;
      case 71:
        v.Indices[0] = Integer(pair);
        if (kind == EntityKind::kSpline) spline_degree_ = v.Indices[0];
        break;
      case 72:
        v.Indices[1] = Integer(pair);
        break;
      case 73:
        v.Indices[2] = Integer(pair);
        break;
      case 74:
        v.Indices[3] = Integer(pair);
        break;
      case 210:
        v.NormalX = Number(pair);
        break;
      case 220:
        v.NormalY = Number(pair);
        break;
      case 230:
        v.NormalZ = Number(pair);
        break;
      default:
        break;
    }
  }
  CutOff(scope);
  return false;
}

void DxfRun::TakeTextHeight(double height) {
  text_height_ =
      options_.ScaleDimensions != 0 ? height / options_.DimModifier : db_.Style.TextHeight;
}

bool DxfRun::ReadMTextPair(const Pair& pair, EntityValues& v) {
  switch (pair.Code) {
    case 1:
    case 3:
      // The chunks of a long paragraph (3) come before its last one (1).
      v.Text.append(pair.Value);
      v.HasText = true;
      return true;
    case 40:
      v.Paragraph.Height = Number(pair);
      return true;
    case 42:
      v.Paragraph.ParagraphWidth = Number(pair);
      return true;
    case 44:
      v.Paragraph.LineSpacing = Number(pair);
      return true;
    case 71:
      v.Paragraph.Attachment = Integer(pair);
      return true;
    case 72:
      v.DrawingDirection = Integer(pair);
      return true;
    case 11:
      v.DirectionX = Number(pair);
      return true;
    case 21:
      v.DirectionY = Number(pair);
      return true;
    case 31:
    case 41:
    case 43:
      return true;
    default:
      return false;
  }
}

void DxfRun::PlaceMText(const EntityValues& v) {
  if (!v.HasText) return;
  std::vector<std::string> lines = MTextLines(InUtf8(v.Text));
  bool any = false;
  for (std::string& line : lines) {
    line = DxfTextCharacters(platform::DecodeUnicodeEscapes(platform::DecodeDxfCarets(line)));
    any = any || !line.empty();
  }
  if (!any) return;
  // The layout is the file's, in drawing units; the texts take the drawing's height rule.
  MTextLayout layout = v.Paragraph;
  if (layout.Height > 0) {
    TakeTextHeight(layout.Height);
  } else {
    layout.Height = text_height_;
  }
  const std::vector<MTextLinePlace> places = LayOutMText(lines, layout);
  // A text element runs left to right: a paragraph written top to bottom is drawn that way.
  if (v.DrawingDirection == kTopToBottomMText) ++report_.VerticalTextsDrawnAcross;
  // The X axis's direction, where given, stands before the rotation (degrees).
  const bool directed = v.DirectionX != 0 || v.DirectionY != 0;
  const double angle =
      directed ? std::atan2(v.DirectionY, v.DirectionX) * kRadiansToDegrees : v.Rotation;
  const double c = std::cos(angle / kRadiansToDegrees);
  const double s = std::sin(angle / kRadiansToDegrees);
  for (std::size_t k = 0; k < lines.size() && !stop_; ++k) {
    if (lines[k].empty()) continue;
    StartElement(ElementType::kText, v);
    CurrentElement& e = db_.Current;
    e.Group = 0;
    e.D[1] = v.D[1] + c * places[k].X - s * places[k].Y;
    e.D[2] = v.D[2] + s * places[k].X + c * places[k].Y;
    e.D[3] = text_height_;
    // As a TEXT's: the file's height and the angle beside the drawing's.
    e.D[4] = layout.Height;
    e.D[5] = angle;
    e.D[6] = -angle;
    e.Text = std::move(lines[k]);
    // The insertion point and the direction are world coordinates.
    Place();
  }
}

void DxfRun::StartElement(std::int16_t type, const EntityValues& v) {
  CurrentElement& e = db_.Current;
  e = CurrentElement{};
  e.Type = type;
  for (std::size_t i = 1; i <= 6; ++i) e.D[i] = v.D[i];
  e.Layer = layer_.Number;
  e.Colour = colour_;
  e.Attribute = v.Attribute;
  e.Group = in_polyline_ ? polyline_group_ : 0;
}

void DxfRun::Place(const std::optional<PlacementTransform>& plane) {
  const bool paper = InPaperSpace();
  const bool hidden = OnHiddenLayer();
  placer_.Hold = paper || hidden;
  if (!placer_.Hold) TakeLayerSlot(db_.Current);
  const std::int32_t stored_before = report_.ElementsAdded;
  const std::size_t held_before = placer_.HeldCount();
  if (!placer_.PlaceImportedElement(plane ? &*plane : nullptr)) stop_ = true;
  const auto held = static_cast<std::int64_t>(placer_.HeldCount() - held_before);
  (paper ? paper_held_ : hidden_held_) += held;
  if (!placer_.Hold && !in_definition_text_ && report_.ElementsAdded > stored_before) {
    model_drawn_ = true;
  }
}

void DxfRun::CompleteEntity(EntityKind kind, EntityValues& v) {
  // A spline's points stand whatever else it holds.
  if ((v.Named && kind != EntityKind::kSpline) || stop_) return;
  // A vertex belongs where its polyline does, whatever its own group 67 says.
  paper_entity_ = kind == EntityKind::kVertex && in_polyline_ ? polyline_paper_ : v.PaperSpace;
  if (v.Refused && kind != EntityKind::kVertex && kind != EntityKind::kSpline) {
    ++report_.BeyondLimit;
    if (kind != EntityKind::kText && kind != EntityKind::kMText) vertex_count_ = 0;
    return;
  }
  switch (kind) {
    case EntityKind::kPoint:
      StartElement(ElementType::kPoint, v);
      db_.Current.D[4] = db_.Current.D[5] = db_.Current.D[6] = 0;
      Place();
      break;
    case EntityKind::kLine:
      StartElement(ElementType::kLine, v);
      db_.Current.Group = 0;
      // A line's end points are world coordinates, whatever its extrusion direction.
      Place();
      break;
    case EntityKind::kArc: {
      StartElement(ElementType::kArc, v);
      CurrentElement& e = db_.Current;
      e.Group = 0;
      if (e.Attribute.AsNumber() == LineStyle::kDashDot) e.Attribute = LineStyle::kDotted;
      e.D[4] = std::fabs(e.D[4]);
      // The angles are places on the circle: written more than a turn apart they bound the arc
      // between those places, not a turn and more.
      if (e.D[6] - e.D[5] > 360) {
        e.D[5] = std::fmod(e.D[5], 360.0);
        e.D[6] = std::fmod(e.D[6], 360.0);
      }
      if (!reading_block_) {
        e.D[5] = TidyArcAngle(e.D[5], e.D[4]);
        e.D[6] = TidyArcAngle(e.D[6], e.D[4]);
      }
      db_.NormaliseArc();
      Place(v.OwnPlane());
      break;
    }
    case EntityKind::kEllipse:
      PlaceEllipse(v);
      break;
    case EntityKind::kText: {
      if (!v.HasText) break;
      std::string text = DecodeText(v.Text);
      if (text.empty()) break;
      const std::int32_t justification = v.Indices[1];
      const double run_x = v.SecondX - v.D[1], run_y = v.SecondY - v.D[2];
      const bool stretched = (justification == kAlignedText || justification == kFittedText) &&
                             (run_x != 0 || run_y != 0);
      double rotation = v.Rotation;
      if (stretched) {
        // It runs from its insertion point to its second point, whatever its rotation says.
        rotation = std::atan2(run_y, run_x) * kRadiansToDegrees;
        if (justification == kAlignedText) {
          // Its height is what makes it as long as the run, by the width upright drawing fonts
          // take.
          v.D[4] = std::hypot(run_x, run_y) / EstimatedTextWidth(text, 1);
          TakeTextHeight(v.D[4]);
        } else {
          // A text element cannot be stretched: it keeps its own width.
          ++report_.FittedTextsUnstretched;
        }
      } else if (v.HasSecond) {
        // Measured, as an MTEXT's lines are, in the file's height.
        const double height = v.HasHeight && v.D[4] > 0 ? v.D[4] : text_height_;
        if (const std::optional<MTextLinePlace> start = JustifiedTextStart(
                justification, v.Indices[2], EstimatedTextWidth(text, height), height)) {
          const double c = std::cos(rotation / kRadiansToDegrees);
          const double s = std::sin(rotation / kRadiansToDegrees);
          v.D[1] = v.SecondX + c * start->X - s * start->Y;
          v.D[2] = v.SecondY + s * start->X + c * start->Y;
        }
      }
      StartElement(ElementType::kText, v);
      CurrentElement& e = db_.Current;
      e.Group = 0;
      e.D[5] = rotation;
      e.D[6] = -rotation;
      e.D[3] = text_height_;
      e.Text = std::move(text);
      Place(v.OwnPlane());
      break;
    }
    case EntityKind::kMText:
      PlaceMText(v);
      break;
    case EntityKind::kVertex: {
      const double z = in_polyline_ && polyline_elevation_ ? *polyline_elevation_ : v.D[3];
      Vertex vertex{v.D[1], v.D[2], z, v.D[8], v.Refused};
      AddVertex(vertex, v.D[5], v);
      break;
    }
    case EntityKind::kSpline:
      AddSplinePoints();
      break;
  }
  if (kind != EntityKind::kVertex && kind != EntityKind::kText && kind != EntityKind::kMText) {
    vertex_count_ = 0;
  }
}

void DxfRun::PlaceEllipse(const EntityValues& v) {
  // The centre and the end of the major axis are world coordinates. The ellipse is the unit
  // circle's arc over the same parameters taken by the map x -> major, y -> minor, which the
  // placer follows in arcs (or keeps as an arc when the two axes are a circle's).
  const std::optional<geometry::PlanePoint> minor =
      geometry::MinorHalfAxis(v.D[4], v.D[5], v.D[6], v.NormalX, v.NormalY, v.NormalZ, v.Ratio);
  if (!minor) {
    ++report_.DegenerateEllipses;
    return;
  }
  PlacementTransform axes;
  axes.Xx = v.D[4], axes.Xy = v.D[5];
  axes.Yx = minor->X, axes.Yy = minor->Y;
  axes.X0 = v.D[1], axes.Y0 = v.D[2];
  StartElement(ElementType::kArc, v);
  CurrentElement& e = db_.Current;
  e.Group = 0;
  if (e.Attribute.AsNumber() == LineStyle::kDashDot) e.Attribute = LineStyle::kDotted;
  e.D[1] = e.D[2] = 0;
  e.D[4] = 1;
  e.D[5] = v.StartParameter * kRadiansToDegrees;
  e.D[6] = geometry::SweepsWholeEllipse(v.StartParameter, v.EndParameter)
               ? e.D[5] + 360
               : v.EndParameter * kRadiansToDegrees;
  db_.NormaliseArc();
  Place(axes);
}

void DxfRun::AddSplinePoints() {
  if (control_points_.empty()) return AddFitPoints();
  // The points are numbered by those the file holds and the store can keep, whatever count the
  // file gives (group 73 may be missing or wrong): a spline is drawn once its last point comes.
  std::int64_t count = 0;
  for (const Vertex& point : control_points_) {
    if (point.Refused) {
      ++report_.BeyondLimit;
    } else {
      ++count;
    }
  }
  std::int64_t index = 0;
  for (const Vertex& point : control_points_) {
    if (stop_) return;
    if (point.Refused) continue;
    CurrentElement& e = StartSplinePoint(point.X, point.Y, point.Z);
    ++index;
    if (create_splines_ && count > 2) {
      e.Type = ElementType::kSplinePoint;
      e.D[4] = static_cast<double>(count);
      e.D[5] = static_cast<double>(index);
      if ((spline_flags_ & kClosedSpline) != 0) {
        e.Text = "CLOSED";
        e.D[6] = 3;
      } else {
        e.Text = "BSPLIN";
        e.D[6] = 5.0 * static_cast<double>(count);
        e.SplineParam = spline_degree_ < 2 || spline_degree_ > count
                            ? std::int16_t{3}
                            : static_cast<std::int16_t>(spline_degree_);
      }
    }
    Place();
  }
}

CurrentElement& DxfRun::StartSplinePoint(double x, double y, double z) {
  CurrentElement& e = db_.Current;
  e = CurrentElement{};
  e.Type = ElementType::kPoint;
  e.D[1] = x;
  e.D[2] = y;
  e.D[3] = z;
  e.Layer = layer_.Number;
  e.Colour = colour_;
  e.Group = spline_group_;
  return e;
}

bool DxfRun::ReadSplinePoint(const Pair& pair, EntityValues& v) {
  switch (pair.Code) {
    case 10:
      // The point before it ends here when it was written without its Z.
      AddPendingControlPoint(v);
      v.D[1] = Number(pair);
      v.D[2] = v.D[3] = 0;
      control_pending_ = true;
      return true;
    case 20:
      v.D[2] = Number(pair);
      return true;
    case 30:
      v.D[3] = Number(pair);
      AddPendingControlPoint(v);
      return true;
    case 11:
      AddPendingControlPoint(v);
      fit_points_.push_back(Vertex{Number(pair)});
      break;
    case 21:
    case 31:
      if (fit_points_.empty()) return true;
      (pair.Code == 21 ? fit_points_.back().Y : fit_points_.back().Z) = Number(pair);
      break;
    default:
      return false;
  }
  if (TakeBeyondLimit()) fit_points_.back().Refused = true;
  return true;
}

void DxfRun::AddPendingControlPoint(const EntityValues& v) {
  if (!std::exchange(control_pending_, false)) return;
  control_points_.push_back(Vertex{v.D[1], v.D[2], v.D[3], 0, TakeBeyondLimit()});
}

void DxfRun::AddFitPoints() {
  if (fit_points_.empty()) return;
  // Counted once whether or not spline points were asked for: these are no control points.
  if (create_splines_) ++report_.UnsupportedSplines;
  for (const Vertex& fit : fit_points_) {
    if (stop_) return;
    if (fit.Refused) {
      ++report_.BeyondLimit;
      continue;
    }
    StartSplinePoint(fit.X, fit.Y, fit.Z);
    Place();
  }
}

void DxfRun::BeginPolyline(std::int32_t flags, const std::array<std::int32_t, 4>& counts) {
  in_polyline_ = true;
  vertex_count_ = 0;
  previous_bulge_ = 0;
  tangent_counted_ = false;
  polyline_flags_ = flags;
  // The curve-fit bit and the line type's run around the vertices change nothing of the outline
  // the vertices and bulges make.
  polyline_bulged_ = (flags & polyline_flags::kUnsupported) == 0;
  polyline_group_ = 0;
  mesh_vertices_.clear();
  mesh_faces_.clear();
  mesh_m_ = counts[0];
  mesh_n_ = counts[1];
  if (intelligent_ && !polyline_bulged_) {
    if ((flags & polyline_flags::kDrawnInPart) != 0) ++report_.UnsupportedPolylines;
    polyline_group_ =
        static_cast<std::int16_t>(ctx_.chains != nullptr ? -ctx_.chains->NewChainSlot() : 0);
  }
}

void DxfRun::AddSegment(const Vertex& from, const Vertex& to, double bulge, double z,
                        const EntityValues& v) {
  if (from.Refused || to.Refused) return;
  if (bulge == 0 || !AddBulgeArc(from, to, bulge, z, v)) {
    StartElement(ElementType::kLine, v);
    CurrentElement& e = db_.Current;
    e.D[1] = to.X;
    e.D[2] = to.Y;
    e.D[3] = to.Z;
    e.D[4] = from.X;
    e.D[5] = from.Y;
    e.D[6] = from.Z;
    Place(polyline_plane_);
  }
}

bool DxfRun::AddBulgeArc(const Vertex& from, const Vertex& to, double bulge, double z,
                         const EntityValues& v) {
  // Built in the segment's own frame, scaled to a chord of length 1 from P1 = (0, 0) to
  // P3 = (1, 0), so that the result depends on the segment's shape alone and not on how far from
  // the origin it lies. The arc's middle point M lies off the chord's midpoint by the sagitta
  // (bulge / 2 of the chord), to the right of the chord for a positive (anticlockwise) bulge; the
  // centre is where the perpendicular bisectors of P1-M and P1-P3 meet.
  const double dx = to.X - from.X;
  const double dy = to.Y - from.Y;
  const double chord = std::hypot(dx, dy);
  const double ux = dx / chord, uy = dy / chord;  // along the chord
  const double vx = -uy, vy = ux;                 // left of it
  const double mx = 0.5, my = -bulge / 2;
  // Bisector of P1-M: the points X with X.M = |M|^2 / 2; bisector of P1-P3: x = 1/2.
  const double det = my;  // of the two normals (mx, my) and (1, 0)
  if (det == 0) {
    RefuseBulgeArc(ConstructionErrorCode::kPointsMakeLine);
    return false;
  }
  const double centre_x = 0.5;
  const double centre_y = ((mx * mx + my * my) / 2 - mx * centre_x) / my;
  const double radius = chord * std::hypot(centre_x, centre_y);
  if (!std::isfinite(radius)) {
    RefuseBulgeArc(ConstructionErrorCode::kPointsMakeLine);
    return false;
  }
  if (radius > options_.MaximumRad) {
    RefuseBulgeArc(ConstructionErrorCode::kRadiusTooLarge);
    return false;
  }
  // From the centre to P1 and to P3, in drawing units.
  const double to_start_x = -chord * (centre_x * ux + centre_y * vx);
  const double to_start_y = -chord * (centre_x * uy + centre_y * vy);
  const double to_end_x = to_start_x + dx;
  const double to_end_y = to_start_y + dy;
  StartElement(ElementType::kArc, v);
  CurrentElement& e = db_.Current;
  e.D[1] = from.X - to_start_x;
  e.D[2] = from.Y - to_start_y;
  e.D[3] = z;
  e.D[4] = radius;
  e.D[5] = std::atan2(to_start_y, to_start_x) * kRadiansToDegrees;
  e.D[6] = std::atan2(to_end_y, to_end_x) * kRadiansToDegrees;
  if (bulge < 0) std::swap(e.D[5], e.D[6]);
  db_.NormaliseArc();
  Place(polyline_plane_);
  return true;
}

void DxfRun::RefuseBulgeArc(ConstructionState state) {
  ++report_.BulgeArcsNotBuilt;
  // The first one shows its box; the report counts them all, so that a file of many is not a
  // long run of boxes.
  if (!show_messages_ || report_.BulgeArcsNotBuilt > 1) return;
  ctx_.Shell().ErrorBeep();
  ctx_.Message(ConstructionErrorText(state, [this](int n) { return db_.Text(n); }),
               db_.Text(GeometryTextNumbers::kGeometryError), MessageIcon::kWarning);
}

void DxfRun::AddVertex(const Vertex& vertex, double tangent, const EntityValues& v) {
  if (in_polyline_) {
    using namespace vertex_flags;
    if ((polyline_flags_ & (polyline_flags::kPolygonMesh | polyline_flags::kPolyfaceMesh)) != 0) {
      if (vertex.Refused) ++report_.BeyondLimit;
      // A polyface mesh's face records name the positions their edges join; they are no
      // positions themselves.
      const bool face = (polyline_flags_ & polyline_flags::kPolyfaceMesh) != 0 &&
                        (v.Flags & (kFaceRecord | kPolyfacePosition)) == kFaceRecord;
      if (face) {
        mesh_faces_.push_back(v.Indices);
      } else {
        mesh_vertices_.push_back(vertex);
      }
      return;
    }
    // A spline-fit polyline is drawn through its fitted vertices, not its frame.
    if ((polyline_flags_ & polyline_flags::kSplineFit) != 0 &&
        (v.Flags & kFrameControlPoint) != 0) {
      return;
    }
  }
  ++vertex_count_;
  if (vertex.Refused) ++report_.BeyondLimit;
  // A curve-fit polyline's tangents are its fit's own, whose arcs the bulges hold.
  if (intelligent_ && tangent != 0 && !tangent_counted_ &&
      (polyline_flags_ & polyline_flags::kCurveFit) == 0) {
    ++report_.UnsupportedPolylines;
    tangent_counted_ = true;
  }
  if (!intelligent_ && vertex.Bulge != 0) ++report_.BulgesDrawnStraight;
  if (vertex_count_ == 1) {
    previous_ = first_ = vertex;
  } else if (!vertex.Refused && !previous_.Refused && vertex.X == previous_.X &&
             vertex.Y == previous_.Y && vertex.Z == previous_.Z) {
    // A repeated vertex adds no side, but its bulge shapes the side that leaves it: the bulge of
    // the copy before it belonged to the empty side between the two.
  } else {
    const double bulge = intelligent_ ? previous_bulge_ : 0;
    AddSegment(previous_, vertex, bulge, vertex.Z, v);
    previous_ = vertex;
  }
  if (intelligent_ && polyline_bulged_) previous_bulge_ = RoundPlaces(vertex.Bulge, 5);
}

void DxfRun::EndPolyline(const EntityValues& v) {
  paper_entity_ = polyline_paper_;
  if (in_polyline_ && (polyline_flags_ & polyline_flags::kPolygonMesh) != 0) {
    DrawPolygonMesh(v);
  } else if (in_polyline_ && (polyline_flags_ & polyline_flags::kPolyfaceMesh) != 0) {
    DrawPolyfaceMesh(v);
  } else if ((polyline_flags_ & polyline_flags::kClosed) != 0 && vertex_count_ > 1 && !stop_ &&
             !(previous_.X == first_.X && previous_.Y == first_.Y && previous_.Z == first_.Z)) {
    // A closed polyline gets its closing segment, bulged or straight.
    const double bulge = intelligent_ && polyline_bulged_ ? previous_bulge_ : 0;
    AddSegment(previous_, first_, bulge, first_.Z, v);
  }
  in_polyline_ = false;
  polyline_bulged_ = false;
  mesh_vertices_.clear();
  mesh_faces_.clear();
  polyline_flags_ = 0;
  polyline_group_ = 0;
  polyline_plane_.reset();
  polyline_elevation_.reset();
  polyline_paper_ = false;
  vertex_count_ = 0;
  previous_bulge_ = 0;
}

void DxfRun::DrawPolygonMesh(const EntityValues& v) {
  // M rows of N vertices, row after row; each row and each column is a line of sides, closed
  // when the mesh is closed in that direction. Vertices short of a whole last row are left out.
  const auto count = static_cast<std::int64_t>(mesh_vertices_.size());
  const std::int64_t n = mesh_n_ >= 1 && mesh_n_ <= count ? mesh_n_ : count;
  if (n == 0) return;
  const std::int64_t m = count / n;
  const bool closed_m = (polyline_flags_ & polyline_flags::kClosed) != 0 && m > 2;
  const bool closed_n = (polyline_flags_ & polyline_flags::kClosedInN) != 0 && n > 2;
  auto at = [&](std::int64_t row, std::int64_t column) -> const Vertex& {
    return mesh_vertices_[static_cast<std::size_t>(row * n + column)];
  };
  auto side = [&](const Vertex& from, const Vertex& to) {
    if (!stop_) AddSegment(from, to, 0, to.Z, v);
  };
  for (std::int64_t row = 0; row < m; ++row) {
    for (std::int64_t column = 0; column + 1 < n; ++column)
      side(at(row, column), at(row, column + 1));
    if (closed_n) side(at(row, n - 1), at(row, 0));
  }
  for (std::int64_t column = 0; column < n; ++column) {
    for (std::int64_t row = 0; row + 1 < m; ++row) side(at(row, column), at(row + 1, column));
    if (closed_m) side(at(m - 1, column), at(0, column));
  }
}

void DxfRun::DrawPolyfaceMesh(const EntityValues& v) {
  // Each face joins up to four positions (numbered from 1) in a ring; an edge two faces share
  // is drawn once, and one hidden by either face's negative number is drawn by the other's.
  const auto count = static_cast<std::int64_t>(mesh_vertices_.size());
  std::set<std::pair<std::int64_t, std::int64_t>> drawn;
  for (const std::array<std::int32_t, 4>& face : mesh_faces_) {
    std::size_t corners = 0;
    while (corners < face.size() && face[corners] != 0) ++corners;
    if (corners < 2) continue;
    for (std::size_t k = 0; k < corners && !stop_; ++k) {
      const std::int32_t from = face[k];
      const std::int64_t a = std::llabs(from), b = std::llabs(face[(k + 1) % corners]);
      if (from < 0 || a == b || a > count || b > count) continue;
      if (!drawn.emplace(std::min(a, b), std::max(a, b)).second) continue;
      const Vertex& p = mesh_vertices_[static_cast<std::size_t>(a - 1)];
      const Vertex& q = mesh_vertices_[static_cast<std::size_t>(b - 1)];
      AddSegment(p, q, 0, q.Z, v);
    }
  }
}

bool DxfRun::ReadLwPolyline(Scope& scope, std::string_view& next) {
  lw_vertices_.clear();
  EntityValues v;
  std::int32_t flags = 0;
  double elevation = 0;
  bool paper = false;
  paper_so_far_ = false;
  TakeBeyondLimit();
  Pair pair;
  bool ended = false;
  while (ReadPair(scope, pair)) {
    const std::string_view value = pair.Value;
    if (pair.Code == 0) {
      next = Name(pair);
      ended = true;
      break;
    }
    switch (pair.Code) {
      case 6:
        v.Attribute = LineStyleOf(value);
        break;
      case 8:
        ChooseLayer(value);
        break;
      case 62:
        SetColour(pair);
        break;
      case 70:
        flags = Integer(pair);
        break;
      case 67:
        paper = paper_so_far_ = Integer(pair) != 0;
        break;
      case 38:
        elevation = Number(pair);
        break;
      case 10:
        lw_vertices_.push_back(Vertex{Number(pair), 0, 0, 0});
        break;
      case 20:
        if (!lw_vertices_.empty()) lw_vertices_.back().Y = Number(pair);
        break;
      case 42:
        if (!lw_vertices_.empty()) lw_vertices_.back().Bulge = Number(pair);
        break;
      case 210:
        v.NormalX = Number(pair);
        break;
      case 220:
        v.NormalY = Number(pair);
        break;
      case 230:
        v.NormalZ = Number(pair);
        break;
      default:
        break;
    }
  }
  if (!ended) {
    CutOff(scope);
    return false;
  }
  if (TakeBeyondLimit()) {
    ++report_.BeyondLimit;
    vertex_count_ = 0;
    return true;
  }
  // Only the closed bit means anything to the outline; the others are drawing hints.
  BeginPolyline(flags & 1);
  polyline_paper_ = paper_entity_ = paper;
  polyline_plane_ = v.OwnPlane();
  for (Vertex vertex : lw_vertices_) {
    if (stop_) break;
    vertex.Z = elevation;
    AddVertex(vertex, 0, v);
  }
  EndPolyline(v);
  return true;
}

bool DxfRun::ReadBlockDefinition(Scope& scope, std::string_view& next) {
  LineSource& source = *scope.Source;
  BlockDefinition block;
  std::string name;
  bool named = false;
  Pair pair;
  TakeBeyondLimit();
  for (;;) {
    if (!ReadPair(source, pair)) return false;
    if (pair.Code == 0) break;
    switch (pair.Code) {
      case 2:
        name.assign(platform::TrimSpacesAndTabs(pair.Value));
        named = !name.empty();
        block.PaperSpace = IsPaperSpaceBlock(name);
        break;
      case 10:
        block.BaseX = Number(pair);
        break;
      case 20:
        block.BaseY = Number(pair);
        break;
      case 30:
        block.BaseZ = Number(pair);
        break;
      default:
        break;
    }
  }
  // A base point beyond the limit would put every element of the block there.
  const bool base_refused = TakeBeyondLimit();
  // The body: the entities up to the ENDBLK. They are read when an INSERT places the block;
  // only nested INSERTs are acted on here.
  const bool outer = !in_definition_;
  in_definition_ = true;
  std::string kind(platform::TrimSpacesAndTabs(pair.Value));
  std::string_view next_kind;
  bool closed = false;
  while (!stop_) {
    if (kind == "ENDBLK") {
      closed = true;
      break;
    }
    const bool nested_insert = kind == "INSERT";
    if (nested_insert && !nested_asked_) {
      nested_asked_ = true;
      nested_allowed_ = ctx_.Shell().AskYesNo(db_.Text(1140), db_.Text(1141));
      if (!nested_allowed_) create_splines_ = false;
    }
    if (Converts(kind)) {
      KeepPair(block, 0, kind);
      ++block.Entities;
      bool ended = false;
      while (ReadPair(source, pair)) {
        if (pair.Code == 0) {
          ended = true;
          break;
        }
        if (ReadInBlock(pair.Code)) KeepPair(block, pair.Code, pair.Value);
      }
      if (!ended) break;
      kind.assign(platform::TrimSpacesAndTabs(pair.Value));
      continue;
    }
    if (nested_insert) {
      ++report_.RefusedNestedInserts;
    } else if (kind == "3DSOLID") {
      ++report_.Solids;
      ++block.Solids;
    } else if (!kind.empty()) {
      CountPassedOver(kind, block.PaperSpace);
    }
    if (!SkipEntity(scope, next_kind)) break;
    kind.assign(next_kind);
  }
  if (outer) in_definition_ = false;
  // A definition still open at the end of the file ends there; nothing has placed it yet.
  if (!closed) return false;
  KeepPair(block, 0, "ENDBLK");
  if (!named) {
    ++report_.UnnamedBlocks;
  } else if (base_refused) {
    ++report_.BeyondLimit;
  } else {
    blocks_.insert_or_assign(platform::AsciiUpperCopy(name), std::move(block));
  }
  return SkipEntity(scope, next);
}

bool DxfRun::ReadInsert(Scope& scope, std::string_view& next) {
  std::string name;
  double x = 0, y = 0, z = 0, sx = 1, sy = 1, sz = 1, rotation = 0;
  std::int32_t columns = 1, rows = 1;
  double column_spacing = 0, row_spacing = 0;
  bool paper = false;
  paper_so_far_ = false;
  EntityValues plane;
  TakeBeyondLimit();
  Pair pair;
  bool ended = false;
  while (ReadPair(scope, pair)) {
    const std::string_view value = pair.Value;
    if (pair.Code == 0) {
      next = Name(pair);
      ended = true;
      break;
    }
    switch (pair.Code) {
      case 2:
        name.assign(platform::TrimSpacesAndTabs(value));
        break;
      case 8:
        ChooseLayer(value);
        break;
      case 62:
        SetColour(pair);
        break;
      case 10:
        x = Number(pair);
        break;
      case 20:
        y = Number(pair);
        break;
      case 30:
        z = Number(pair);
        break;
      case 41:
        sx = Number(pair);
        break;
      case 42:
        sy = Number(pair);
        break;
      case 43:
        sz = Number(pair);
        break;
      case 50:
        rotation = Number(pair);
        break;
      case 70:
        columns = Integer(pair);
        break;
      case 71:
        rows = Integer(pair);
        break;
      case 44:
        column_spacing = Number(pair);
        break;
      case 45:
        row_spacing = Number(pair);
        break;
      case 67:
        paper = paper_so_far_ = Integer(pair) != 0;
        break;
      case 210:
        plane.NormalX = Number(pair);
        break;
      case 220:
        plane.NormalY = Number(pair);
        break;
      case 230:
        plane.NormalZ = Number(pair);
        break;
      default:
        break;
    }
  }
  if (!ended) {
    CutOff(scope);
    return false;
  }
  if (TakeBeyondLimit()) {
    ++report_.BeyondLimit;
    return true;
  }
  const auto found = blocks_.find(platform::AsciiUpperCopy(name));
  if (found == blocks_.end()) {
    ++report_.UndefinedBlockInserts;
    return true;
  }
  // The work of placing blocks follows what the placings add, which the store bounds; past a
  // generous allowance of idle work, a block whose last placing was idle is not read again.
  constexpr std::int64_t kIdleAllowance = std::int64_t{16} * ElementStore::kMaximumIndex;
  // A block placed inside its own placing (directly or through others) would never end.
  BlockDefinition& block = found->second;
  if (block.Placing || placing_depth_ >= kDeepestNesting) {
    ++report_.RefusedNestedInserts;
    return true;
  }
  // An array insert places the block on a grid of columns and rows, spaced in the insert's turned
  // frame and not scaled with the block.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  const double c = std::cos(rotation * std::numbers::pi / 180);
  const double s = std::sin(rotation * std::numbers::pi / 180);
  const PlacementTransform insert_plane = plane.Plane();
  const ChosenLayer insert_layer = layer_;
  const bool kept_paper = paper_insert_;
  paper_insert_ = kept_paper || paper || block.PaperSpace;
  // A block placed on a frozen layer is hidden whole; on a layer switched off, only what it
  // draws on layer "0", which takes the INSERT's layer.
  const bool kept_frozen = frozen_insert_;
  frozen_insert_ = kept_frozen || insert_layer.Shown == LayerShown::kFrozen;
  for (std::int64_t k = 0; k < std::int64_t{columns} * rows && !stop_; ++k) {
    if (block.Idle && idle_block_entities_ > kIdleAllowance) {
      report_.BarrenInsertsSkipped += static_cast<std::int32_t>(
          std::min<std::int64_t>(std::int64_t{columns} * rows - k, 1 << 30));
      break;
    }
    const double dx = static_cast<double>(k % columns) * column_spacing;
    const double dy = static_cast<double>(k / columns) * row_spacing;
    const PlacementTransform placing =
        PlacementTransform::Insert(x + c * dx - s * dy, y + s * dx + c * dy, z, sx, sy, sz,
                                   rotation, block.BaseX, block.BaseY, block.BaseZ, insert_plane);
    ReadBlock(block, placing, insert_layer);
  }
  paper_insert_ = kept_paper;
  frozen_insert_ = kept_frozen;
  return true;
}

void DxfRun::ReadBlock(BlockDefinition& block, const PlacementTransform& placing,
                       const ChosenLayer& layer) {
  report_.Solids += block.Solids;
  const std::int32_t count_before = db_.Store.Count;
  const std::int64_t replayed_before = entities_replayed_;
  const double kept_height = text_height_;
  const bool kept_polyline = in_polyline_;
  const PlacementTransform kept_insert = placer_.Insert();
  placer_.SetInsert(placing.Then(kept_insert));
  const bool kept_block = reading_block_;
  reading_block_ = true;
  const std::optional<ChosenLayer> kept_layer = insert_layer_;
  insert_layer_ = layer;
  // Layer "0" means another layer inside the block than around it.
  have_last_layer_ = false;
  block.Placing = true;
  ++placing_depth_;
  Scope scope;
  scope.InBlock = true;
  if (read_block_text_) {
    const std::string text = BlockText(block);
    LineSource body(text);
    scope.Source = &body;
    Scan(scope);
  } else {
    scope.Block = &block;
    Scan(scope);
  }
  --placing_depth_;
  block.Placing = false;
  if (in_polyline_ && !kept_polyline) in_polyline_ = false;
  placer_.SetInsert(kept_insert);
  text_height_ = kept_height;
  reading_block_ = kept_block;
  insert_layer_ = kept_layer;
  have_last_layer_ = false;
  const std::int64_t added = db_.Store.Count - count_before;
  if (added == 0) {
    // Each placing counts, so that placings of an empty block cannot go on without end either.
    block.Idle = true;
    idle_block_entities_ += entities_replayed_ - replayed_before + 1;
    return;
  }
  // A block whose entities mostly store nothing (lines of no length among a few that store
  // something) would otherwise cost the work of all of them for every element, until the store
  // is full.
  const std::int64_t storing_nothing = scope.Entities - 1 - added;
  block.Idle = storing_nothing > added;
  if (block.Idle) idle_block_entities_ += storing_nothing;
}

}  // namespace

ImportReport DxfImporter::ReadBytes(std::string_view bytes, const std::string& label) {
  LineSource file(bytes);
  return Read(file, label);
}

ImportReport DxfImporter::ReadDXF(std::string& path) {
  ImportReport failed;
  std::optional<OpenedFile> file = OpenImportFile(ctx_, path, ".dxf", ShowMessages, failed);
  if (!file) return failed;
  return ReadStream(file->Stream, file->Size, path);
}

ImportReport DxfImporter::ReadStream(std::istream& in, std::uint64_t size, const std::string& label,
                                     std::size_t piece_size) {
  LineSource file(in, size, piece_size);
  return Read(file, label);
}

ImportReport DxfImporter::Read(LineSource& file, const std::string& label) {
  ImportReport report;
  DrawingDatabase& db = ctx_.db;
  DrawingFileHost& shell = ctx_.Shell();
  const std::string shown = ShownInMessage(label);
  if (file.Size() >= 51) {
    const std::string head = platform::AsciiUpperCopy(file.Peek(50));
    if (head.find("BINARY") != std::string::npos) {
      report.Error = db.Text(664);
      if (ShowMessages) ctx_.Message(report.Error, db.Text(408), MessageIcon::kInformation);
      return report;
    }
  }
  if (ShowMessages) shell.ShowStatus(db.Text(786) + shown + "]");
  const std::int32_t kept_count = db.Store.Count;
  const ElementCounters kept_counters = db.Counters;
  const bool kept_importing = db.Flags.ImportInProgress;
  const std::int16_t kept_silent = db.Flags.ZeroLengthSilent;
  const std::int32_t kept_zero = db.Flags.ZeroLengthCount;
  db.Flags.ImportInProgress = true;
  db.Flags.ZeroLengthSilent = 3;
  db.Flags.ZeroLengthCount = 0;

  DxfRun run(ctx_, Options, ShowMessages, ReadBlockText, report);
  run.Run(file);

  report.ZeroLengthLines = db.Flags.ZeroLengthCount;
  db.Flags.ImportInProgress = kept_importing;
  db.Flags.ZeroLengthSilent = kept_silent;
  db.Flags.ZeroLengthCount = kept_zero;
  db.Layers.CurrentLayer = db.Layers.DefaultLayer;
  shell.HideProgress();

  if (report.Failed()) {
    // A broken file adds nothing: what was read of it is taken out again.
    db.Store.Count = kept_count;
    db.Counters = kept_counters;
    report.ElementsAdded = 0;
    shell.ErrorBeep();
    if (ShowMessages) ShowImportRefusal(ctx_, report, shown, kDxfImportMessages);
    return report;
  }
  if (ShowMessages) ShowImportEnd(ctx_, report, shown, report.DxfLines(), kDxfImportMessages);
  if (ctx_.chains != nullptr) shell.EnableChainMenus();
  return report;
}

}  // namespace marvane::tessmark
