/*
 * Reads a drawing, DXF or IGES file into a fresh in-memory store and turns the outcome into two
 * texts, one for the elements and one for the import report. ImportForDump sets up the store, the
 * view and a context, plugs in two small hosts that answer questions and hand out chain slots
 * without a window or chain files, and picks the reader by extension. The reader fills the store
 * through the context, and the raw report is kept beside the texts. DumpStore and DumpReport run
 * last, since they only format what the import left behind.
 */
#include "tests/tools/import_dump.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/number_forms.h"
#include "tessmark/files/drawing_reader.h"
#include "tessmark/files/iges_import.h"
#include "tessmark/geometry/chain_block_sink.h"

namespace marvane::tessmark::tools {

namespace {

// Both dimension types give DIM, so a dump cannot tell them apart by this word. A type without a
// case comes out as OTHER and still gets its line.
const char* KindName(int type) {
  switch (type) {
    case ElementType::kPoint:
      return "POINT";
    case ElementType::kLine:
      return "LINE";
    case ElementType::kArc:
      return "ARC";
    case ElementType::kText:
      return "TEXT";
    case ElementType::kSplinePoint:
      return "SPLINEPOINT";
    case ElementType::kPathLine:
      return "PATHLINE";
    case ElementType::kPathArc:
      return "PATHARC";
    case ElementType::kHatchLine:
      return "HATCH";
    case ElementType::kDimension:
    case ElementType::kAngleDimension:
      return "DIM";
    default:
      return "OTHER";
  }
}

// Chain slots counted in memory: the dump writes no chain files.
class CountingChainSink : public ChainBlockSink {
 public:
  // Slots run from 1 to 99 and are not given back; 0 means none is left.
  int NewChainSlot() override { return next_ < 99 ? ++next_ : 0; }
  // Only the highest slot taken is remembered, so a slot below it counts as taken even if it was
  // skipped. After ClaimSlot(5), slots 1 to 4 are no longer free and NewChainSlot returns 6.
  bool SlotFree(int slot) const override { return slot > next_ && slot < 100; }
  void ClaimSlot(int slot, double, double, double) override {
    if (slot > next_ && slot < 100) next_ = slot;
  }
  // False tells the caller that no chain file was opened.
  bool StartChainFile(int, double, double, double) override { return false; }
  void WriteRecord(const ChainRecordValues&) override {}
  void EndChain() override {}

 private:
  int next_ = 0;
};

class AnsweringShell : public DrawingFileHost {
 public:
  explicit AnsweringShell(bool answer) : answer_(answer) {}
  // Gives the same answer whatever is asked, which keeps a dump repeatable.
  bool AskYesNo(const std::string&, const std::string&) override { return answer_; }

 private:
  bool answer_;
};

void Add(std::string& out, const char* key, std::int64_t value) {
  if (value > 0) out += std::string(key) + ": " + std::to_string(value) + "\n";
}

// Only the tail of the path is lowered, so ending must be given in lower case: "PART.DXF" matches
// ".dxf", but nothing matches ".DXF".
bool EndsWith(const std::string& path, const std::string& ending) {
  if (path.size() < ending.size()) return false;
  std::string tail = path.substr(path.size() - ending.size());
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can become in a plain char.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ending;
}

}  // namespace

std::string DumpStore(const DrawingDatabase& db) {
  std::string out;
  // Count is itself the index of the last element, hence <= rather than <.
  for (std::int32_t i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    const ElementRecord& r = db.Store[i];
    const int type = db.Store.TypeAt(i);
    // Entries with a negative type get no line, so the dump can have fewer lines than the store
    // has entries.
    if (type < 0) continue;
    out += KindName(type);
    out += " L" + std::to_string(db.Store.LayerAt(i)) + " C" + std::to_string(r.Colour) + " G" +
           std::to_string(r.Group);
    // Values are read from D[1] on: a point prints D[1] to D[3], every other kind D[1] to D[6].
    const int values = type == ElementType::kPoint ? 3 : 6;
    for (int k = 1; k <= values; ++k) {
      out += " " + platform::GeneralForm(r.D[static_cast<std::size_t>(k)], 10);
    }
    // The type decides how Attribute is read, as text or as a number; the check must come before
    // either accessor is called.
    if (CarriesText(static_cast<std::int16_t>(type))) {
      out += " \"" + r.Attribute.AsText() + "\"";
      if (type == ElementType::kSplinePoint) out += " S" + std::to_string(r.SplineParam);
    } else if (r.Attribute.AsNumber() != 0) {
      out += " A" + platform::GeneralForm(r.Attribute.AsNumber());
    }
    out += "\n";
  }
  return out;
}

std::string DumpReport(const ImportReport& r) {
  std::string out;
  // An error does not end the report: the flags and counts below still show how far the import
  // got.
  if (r.Failed()) {
    out += "error: " + r.Error;
    if (r.ErrorLine > 0) out += " (line " + std::to_string(r.ErrorLine) + ")";
    out += "\n";
  }
  if (r.Aborted) out += "aborted\n";
  if (r.StoreFull) out += "store full\n";
  Add(out, "elements", r.ElementsAdded);
  Add(out, "zero-length lines", r.ZeroLengthLines);
  Add(out, "values not numbers", r.BadNumbers);
  Add(out, "beyond limit", r.BeyondLimit);
  Add(out, "unsupported polylines", r.UnsupportedPolylines);
  Add(out, "solids", r.Solids);
  Add(out, "unsupported splines", r.UnsupportedSplines);
  Add(out, "refused nested inserts", r.RefusedNestedInserts);
  Add(out, "unnamed blocks", r.UnnamedBlocks);
  Add(out, "inserts of undefined blocks", r.UndefinedBlockInserts);
  Add(out, "inserts of barren blocks skipped", r.BarrenInsertsSkipped);
  Add(out, "bulge arcs not built", r.BulgeArcsNotBuilt);
  Add(out, "bulges drawn straight", r.BulgesDrawnStraight);
  Add(out, "inserts ignored", r.InsertsIgnored);
  Add(out, "paper-space elements left out", r.PaperSpaceLeftOut);
  Add(out, "hidden-layer elements left out", r.HiddenLayersLeftOut);
  // One line per map entry, with the kind in the key. The joined string is a temporary that lives
  // until Add returns, so passing its c_str() is sound.
  for (const auto& [kind, n] : r.HiddenLayersPassedOver) {
    Add(out, ("hidden-layer passed over " + kind).c_str(), n);
  }
  Add(out, "fitted texts unstretched", r.FittedTextsUnstretched);
  Add(out, "vertical texts drawn across", r.VerticalTextsDrawnAcross);
  Add(out, "degenerate ellipses", r.DegenerateEllipses);
  for (const auto& [kind, n] : r.PassedOver) Add(out, ("passed over " + kind).c_str(), n);
  for (const auto& [type, n] : r.NotConverted) {
    Add(out, ("not converted " + std::to_string(type)).c_str(), n);
  }
  Add(out, "control points made", r.ControlPointsMade);
  Add(out, "other matrix references", r.OtherMatrixReferences);
  Add(out, "matrix references not followed", r.UnfollowedMatrixReferences);
  Add(out, "parameter space curves left out", r.ParameterSpaceCurves);
  Add(out, "hidden entities left out", r.HiddenLeftOut);
  Add(out, "subfigure instances left out", r.BadSubfigureInstances);
  Add(out, "subfigure loops cut", r.SubfigureLoops);
  Add(out, "pointers not followed", r.BadPointers);
  if (r.SubfigureEntitiesCut) out += "subfigure entities cut\n";
  return out;
}

DumpedFile ImportForDump(const std::string& path, const DxfImportOptions& options,
                         bool nested_answer, std::size_t piece_size) {
  auto db = std::make_unique<DrawingDatabase>();
  auto view = std::make_unique<ViewState>();
  db->InitialiseStore();
  CountingChainSink chains;
  AnsweringShell shell(nested_answer);
  // The context refers to db, view, shell and chains, so all four are declared before it and
  // outlive it.
  DrawingFileContext ctx(*db, *view);
  ctx.shell = &shell;
  ctx.chains = &chains;
  DumpedFile dumped;
  std::string name = path;
  if (EndsWith(path, ".dxf")) {
    DxfImporter importer(ctx);
    importer.Options = options;
    importer.ShowMessages = false;
    if (piece_size > 0) {
      // Binary mode keeps the bytes untranslated, so that what is read agrees with file_size. That
      // call throws if the file does not exist.
      std::ifstream in(name, std::ios::binary);
      dumped.Raw = importer.ReadStream(in, std::filesystem::file_size(name), name, piece_size);
    } else {
      dumped.Raw = importer.ReadDXF(name);
    }
  } else if (EndsWith(path, ".igs") || EndsWith(path, ".iges")) {
    IgesImporter importer(ctx);
    // Of the DXF options, only these two are passed on to the IGES importer.
    importer.MaximumRad = options.MaximumRad;
    importer.Flat = options.Flat;
    importer.ShowMessages = false;
    if (piece_size > 0) {
      std::ifstream in(name, std::ios::binary);
      dumped.Raw = importer.ReadStream(in, std::filesystem::file_size(name), name, piece_size);
    } else {
      dumped.Raw = importer.ReadIGES(name);
    }
  } else {
    DrawingReader reader(ctx);
    LoadMode mode;
    mode.Quiet = true;
    // Load returns its own result type, so the report is filled in by hand: an error text if the
    // load was incomplete, and the element count as the growth over an empty store.
    const LoadResult result = reader.Load(path, mode);
    if (!result.Complete) dumped.Raw.Error = "the drawing file was read only in part";
    dumped.Raw.ElementsAdded = db->Store.Count - ElementStore::kEmptyCount;
  }
  // Runs after a failed import too, so elements stored before the failure are shown.
  dumped.Elements = DumpStore(*db);
  dumped.Report = DumpReport(dumped.Raw);
  return dumped;
}

}  // namespace marvane::tessmark::tools
