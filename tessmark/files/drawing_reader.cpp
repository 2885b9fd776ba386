/*
 * Turns the text of a drawing file, or the same text already in memory, into elements of the
 * drawing database. Prepare and Finish bracket a load, and between them ReadLines splits the bytes
 * and hands each line to HandleLine. An element line passes through the shared value array into
 * the database's current element, may be written to a chain, and is then stored, drawn and
 * counted. View, font and layer lines change the settings that later element lines are read with,
 * so the order of lines matters. A LineError ends the reading but keeps the elements stored before
 * it.
 */
#include "tessmark/files/drawing_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_encoding.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/files/drawing_reader_state.h"
#include "tessmark/geometry/chain_file.h"

namespace marvane::tessmark {

namespace {

// Values are numbered from 1, so the array in LoadState must have an entry at index 13; index 0 is
// not filled from the line.
constexpr int kMaxValues = 13;
constexpr int kProgressEvery = 27;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

bool StartsWith(std::string_view text, std::string_view start) {
  // Byte by byte: the words are a few letters long, and most lines differ at the first.
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (text[i] != start[i]) return false;
  }
  return true;
}

// Both sides are folded, so "shape.mvn" in a path matches the word "SHAPE.MVN".
bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  return platform::FoldCase(text).find(platform::FoldCase(word)) != std::string::npos;
}

// text without its blanks, written into out, which is returned.
const std::string& StripBlanks(std::string_view text, std::string& out) {
  // Sized for the worst case, a text without blanks, and cut to the bytes kept at the end. The
  // text must not be a view into out, which is overwritten here.
  out.resize(text.size());
  char* to = out.data();
  // Every byte is written and a blank's place taken by the next byte: no branch per byte.
  for (const char c : text) {
    *to = c;
    // Moves on by 1 for a kept byte and by 0 for a blank. Only the space character counts as a
    // blank; a tab stays in the text.
    to += c != ' ';
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  StripBlanks(text, out);
  return out;
}

// A value of an integer field, rounded half to even; a value that does not fit stops the reading.
std::int16_t WholeValue(double value, const char* field) {
  // Half to even means 2.5 gives 2 and 3.5 gives 4. A value such as 40000 has no 16-bit form, and
  // the LineError thrown for it ends the reading at the current line.
  const std::optional<std::int16_t> whole = platform::CInt(value);
  if (!whole) {
    throw LineError(std::string("the ") + field + " " + platform::GeneralForm(value) +
                    " is out of range");
  }
  return *whole;
}

// Colours not listed keep their remainder by 16, so 20 becomes 4. The remainder takes the sign of
// the colour: -3 stays -3.
std::int16_t RemapOldColour(std::int16_t colour) {
  switch (colour) {
    case 1:
      return 0;
    case 3:
      return 1;
    case 11:
      return 2;
    case 13:
      return 3;
    case 51:
      return 4;
    case 105:
      return 5;
    case 61:
      return 6;
    case 94:
      return 7;
    case 63:
      return 8;
    case 5:
      return 9;
    case 21:
      return 10;
    case 25:
      return 11;
    case 101:
      return 12;
    case 103:
      return 23;
    case 121:
      return 14;
    case 125:
      return 15;
    default:
      return static_cast<std::int16_t>(colour % 16);
  }
}

// A text or name as the file holds it: a character the code page lacks is written in its "\U+"
// form. Decoded once the line is split into its fields, so that a decoded "," or ";" never
// splits one.
std::string FieldText(std::string_view field) {
  return platform::DecodeUnicodeEscapes(std::string(field));
}

// The keywords of the element lines, the spline kinds last. None is the start of another, so a
// line starts with one of them at most.
constexpr std::string_view kElementKeywords[] = {"POINT",  "LINE",   "HAND",  "HATCH",  "ARC",
                                                 "CIRCLE", "DIM",    "TEXT",  "TSPLIN", "BSPLIN",
                                                 "BICUBI", "BEZIER", "CLOSED"};

// The element keyword a line starts with; empty when there is none.
std::string_view ElementKeyword(std::string_view line) {
  // The result is a view of the constant table, so it stays valid after the line is gone, and its
  // size tells ReadValues where the numbers start.
  for (std::string_view word : kElementKeywords) {
    if (StartsWith(line, word)) return word;
  }
  return {};
}

// Every writer ends each record with its line end, so a last line without one that begins a
// record (or part of its word) is a record the file lost the rest of: a copy or a download cut
// short. Any other line is skipped whole or cut, so losing its end loses nothing.
bool BeginsRecord(std::string_view raw) {
  std::string stripped;
  const std::string_view line = StripBlanks(raw, stripped);
  if (line.empty()) return false;
  for (std::string_view word : kElementKeywords) {
    // The word is cut to the length of the line, so a tail of "LI" matches LINE, while a longer
    // tail such as "LINE1,2" is compared with the whole word.
    if (StartsWith(line, word.substr(0, line.size()))) return true;
  }
  for (std::string_view word : {"WINDOW", "ELEMENTS", "FONTS", "LAYER", "CHAIN"}) {
    if (StartsWith(line, word.substr(0, line.size()))) return true;
  }
  return false;
}

}  // namespace

// The database decides the mode: a non-zero PreviewBase makes this a preview, and a preview is
// also quiet.
void DrawingReader::LoadDrawing(const std::string& path) {
  LoadMode mode;
  mode.Preview = ctx_.db.Store.PreviewBase != 0;
  mode.Quiet = ctx_.flags.Quiet || mode.Preview;
  Load(path, mode);
}

// Sets up the state that reading relies on. For a preview it first saves the flags, layers and
// current element, which Finish puts back, so each Prepare needs its Finish.
void DrawingReader::Prepare(LoadState& st) {
  DrawingDatabase& db = ctx_.db;
  if (st.Mode.Preview) {
    st.SavedChanged = db.Flags.DrawingChanged;
    st.SavedLayers = db.Layers;
    st.SavedCurrent = db.Current;
    st.SavedZeroLengthSilent = db.Flags.ZeroLengthSilent;
    // Marked changed for the time of the load, so that storing the first element does not fit the
    // view to it; zero-length lines are dropped without a word.
    db.Flags.DrawingChanged = true;
    db.Flags.ZeroLengthSilent = 1;
  }
  db.Current.Colour = db.Layers.CurrentColour;
  // The layer button and the colour bar change only with a view or layer line of the file: a
  // load may run while the machining writer holds the tool-path layer as the current one.
  if (!st.Mode.Preview) {
    for (int layer = 0; layer < LayerTable::kUserLayers; ++layer) db.Layers.SetVisible(layer, true);
  }
  // StartCount lets the progress count leave out elements that were there before. LoadGroup keeps
  // the group current at the start, because the current element's group is overwritten by each
  // element read.
  st.StartCount = db.Store.Count;
  st.LoadGroup = db.Current.Group;
  ctx_.Shell().ClearAbort();
  // The format stays unset until a WINDOW line tells it. Elements read before then are treated as
  // not current, so their colours go through RemapOldColour.
  st.Format = DrawingFormat::kNone;
}

// Chooses one of three ways to read: a "FONT:" name as glyph text, an existing ".DOC" file as
// document text, and anything else as a drawing file. A preview takes the last way whatever the
// name. All three end in Finish.
LoadResult DrawingReader::Load(const std::string& given_path, LoadMode mode) {
  LoadState st;
  st.Mode = mode;
  LoadResult result;
  std::string path = given_path;
  Prepare(st);
  // A "FONT:" name gets the extension even when it already holds a dot. This comes before st.Path
  // and ShapeFile are set, so both see the completed name: "shape" becomes "shape.mvn" and counts
  // as the shape file.
  if (path.find('.') == std::string::npos || ContainsIgnoringCase(path, "FONT:")) path += ".mvn";
  st.Path = path;
  st.ShapeFile = ContainsIgnoringCase(path, "SHAPE.MVN");

  if (!mode.Preview && ContainsIgnoringCase(path, "FONT:")) {
    LoadGlyphText(st, path, result);
  } else if (!mode.Preview && ContainsIgnoringCase(path, ".DOC") && platform::PathExists(path)) {
    LoadDocumentText(st, path, result);
  } else if (ReadFile(st, path, result) && !st.Mode.Quiet) {
    ctx_.Shell().ShowStatus(ctx_.db.Text(ReaderTextNumbers::kLoadedFile) + FileTitle(path) + "]");
  }
  Finish(st, result);
  return result;
}

// Takes the same steps as a file load but shows no message about a stop or about elements left
// out. The caller has to look for those in the result.
LoadResult DrawingReader::ReadBytes(std::string_view bytes, const std::string& name,
                                    LoadMode mode) {
  LoadState st;
  st.Mode = mode;
  LoadResult result;
  Prepare(st);
  st.Path = name;
  st.ShapeFile = ContainsIgnoringCase(name, "SHAPE.MVN");
  ReadLines(st, bytes, result);
  Finish(st, result);
  return result;
}

// Returns true only when the result is still complete after the last line. A preview shows no
// message for a file that cannot be read; the reason is then found only in the result.
bool DrawingReader::ReadFile(LoadState& st, const std::string& path, LoadResult& result) {
  DrawingDatabase& db = ctx_.db;
  DrawingFileHost& shell = ctx_.Shell();
  const std::filesystem::path file = platform::ResolvePath(path);
  std::error_code error;
  if (!st.Mode.Preview && !std::filesystem::exists(file, error)) {
    shell.ShowStatus(db.Text(ReaderTextNumbers::kFileOpen) + path +
                     db.Text(ReaderTextNumbers::kNotFound));
    result.Complete = false;
    result.StopReason = "file not found";
    return false;
  }
  std::string bytes;
  if (platform::FileError failed = platform::ReadWholeFile(file, bytes)) {
    if (!st.Mode.Preview) ctx_.Message(*failed, "Error 53", MessageIcon::kError);
    result.Complete = false;
    result.StopReason = *failed;
    return false;
  }
  if (!st.Mode.Quiet && !st.TextMode) {
    shell.ShowStatus(db.Text(ReaderTextNumbers::kReadingFile) + path + "]");
  }
  ReadLines(st, bytes, result);
  if (!result.Complete) ReportStop(st, path, result);
  // Asked for after a stop as well, since elements beyond the limit may have been left out before
  // the line that ended the reading.
  ReportBeyondLimit(st, path, result);
  return result.Complete;
}

void DrawingReader::ReportBeyondLimit(LoadState& st, const std::string& name,
                                      const LoadResult& result) {
  if (st.Mode.Preview || result.BeyondLimit == 0) return;
  const std::string count =
      result.BeyondLimit == 1 ? "1 element" : std::to_string(result.BeyondLimit) + " elements";
  ctx_.Message(count + " of [" + name + "] left out, the first at line " +
                   std::to_string(result.FirstBeyondLimitLine) + ": a value lies beyond " +
                   platform::GeneralForm(ElementStore::kCoordinateLimit) +
                   ". The drawing holds only the other elements.",
               ctx_.db.Text(ReaderTextNumbers::kError), MessageIcon::kWarning);
}

void DrawingReader::ReportStop(LoadState& st, const std::string& name, LoadResult& result) {
  if (st.Mode.Preview || result.Aborted || result.StoppedAtLine == 0) return;
  ctx_.Message("Reading of [" + name + "] stopped at line " + std::to_string(result.StoppedAtLine) +
                   ": " + result.StopReason +
                   ". The drawing holds only the elements before that line.",
               ctx_.db.Text(ReaderTextNumbers::kError), MessageIcon::kError);
}

// Splits the bytes into lines and feeds them to HandleLine until the end, an abort, a cut-off
// record or a LineError. Whichever way the loop ends, the code after it closes an open chain and
// gives the pointer back.
void DrawingReader::ReadLines(LoadState& st, std::string_view bytes, LoadResult& result) {
  DrawingDatabase& db = ctx_.db;
  DrawingFileHost& shell = ctx_.Shell();
  // Element lines with a layer outside 0 to 9 fall back on the current layer, so both notions of
  // it have to agree before the first line.
  db.Current.Layer = db.Layers.CurrentLayer;
  if (!st.Mode.Preview) {
    shell.DrawGridAndAxes();
    shell.SetBusyPointer(true);
  }
  std::size_t at = 0;
  st.LineNumber = 0;
  while (at < bytes.size()) {
    std::size_t end = platform::FindLineBreak(bytes, at);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = bytes.size();
    const std::string_view raw_bytes = bytes.substr(at, end - at);
    at = end;
    // One "\r" and then one "\n" are skipped, so "\r\n" ends a single line. Two "\n" in a row give
    // an empty line that still counts, which keeps LineNumber equal to what an editor shows.
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
    ++st.LineNumber;
    shell.YieldEvents();
    // Tested before the line is handled, so the line named in the result has not been read and the
    // elements of earlier lines stay in the drawing.
    if (shell.AbortRequested()) {
      result.Complete = false;
      result.Aborted = true;
      result.StoppedAtLine = st.LineNumber;
      result.StopReason = "stopped by Escape";
      break;
    }
    if (!ended && BeginsRecord(raw_bytes)) {
      result.Complete = false;
      result.StoppedAtLine = st.LineNumber;
      result.StopReason = "the file ends inside that line: it was cut short";
      break;
    }
    // Nearly every line is plain ASCII, which reads the same in both encodings: only a line with
    // a high byte is converted.
    std::string converted;
    // Views either the file's bytes or the converted copy, so converted must live until HandleLine
    // returns.
    std::string_view raw = raw_bytes;
    if (platform::FindHighByte(raw_bytes) != std::string_view::npos) {
      converted = platform::Cp1252ToUtf8(raw_bytes);
      raw = converted;
    }
    try {
      HandleLine(st, raw, result);
    } catch (const LineError& error) {
      result.Complete = false;
      result.StoppedAtLine = st.LineNumber;
      result.StopReason = error.what();
      break;
    }
  }
  if (st.InChainBlock && ctx_.chains != nullptr) ctx_.chains->EndChain();
  // A further call with the same state opens a new chain with its first chainable element instead
  // of adding to the one just closed.
  st.ChainStarted = false;
  if (!st.Mode.Preview) shell.SetBusyPointer(false);
}

// Fills values 1 to 13 from the text after the keyword. Missing and empty fields read as 0:
// "10,,30" gives 10, 0, 30 and zeros from value 4 on. Text that itself starts with "," gives 0 for
// value 1, and its first number becomes value 2.
void DrawingReader::ReadValues(LoadState& st, std::string_view line, std::size_t keyword_length) {
  st.Values.fill(0.0);
  // The text after the keyword with a "," in front: value k is the number after the k-th ",".
  const std::string_view rest = line.substr(std::min(keyword_length, line.size()));
  std::size_t at = 0;
  for (int k = 1; k <= kMaxValues; ++k) {
    if (k > 1) {
      // A number holds no ",": the next one is a few blanks past where the number ended.
      while (at < rest.size() && rest[at] != ',') ++at;
      if (at == rest.size()) break;
      ++at;
    }
    const platform::ValParse parse = platform::ParseValPrefix(rest.substr(at));
    // Thrown for a number in any of the 13 places, even one that the keyword's record does not
    // use.
    if (parse.overflow) throw LineError("value " + std::to_string(k) + " is too large");
    st.Values[static_cast<std::size_t>(k)] = parse.value;
    at += parse.length;
  }
}

// Sorts a line by its keyword and passes it on; a line with no known keyword is ignored. Element
// lines are tried first on the raw text, then on the text without blanks, which also finds a
// keyword that is indented or spaced out.
void DrawingReader::HandleLine(LoadState& st, std::string_view raw, LoadResult& result) {
  DrawingDatabase& db = ctx_.db;
  db.Current.Attribute = 0.0;
  // Reading a value skips the blanks in and around it as it goes, so an element line as written
  // reads the same as the line without its blanks, and is not copied. The one exception: "&H"
  // and "&O" take no blank after the "&", so such a line, like any line whose keyword is not
  // plainly at its start, is read without its blanks.
  if (const std::string_view word = ElementKeyword(raw);
      !word.empty() && raw.find('&') == std::string_view::npos) {
    ReadValues(st, raw, word.size());
    ReadElementRecord(st, word, raw, result);
    return;
  }
  const std::string_view line = StripBlanks(raw, st.Stripped);
  if (!st.Mode.Preview && StartsWith(line, "CHAIN")) {
    // A new block: the next element opens its chain.
    st.InChainBlock = true;
    // InChainBlock is not cleared by later lines, so the elements that follow belong to this block
    // until the next CHAIN line starts another.
    st.ChainStarted = false;
    ctx_.Shell().EnableCommand(FileMenuCommand::kGroupToChain, true);
    return;
  }
  if (const std::string_view word = ElementKeyword(line); !word.empty()) {
    ReadValues(st, line, word.size());
    // The values come from the stripped line, but the raw line is passed on, because a TEXT record
    // must keep the blanks of its text.
    ReadElementRecord(st, word, raw, result);
    return;
  }
  // Glyphs and document text are read into a drawing that has its own view, fonts and layers, so
  // these header lines must not replace them.
  const bool header_skipped = st.GlyphMode || st.TextMode;
  if (StartsWith(line, "WINDOW")) {
    if (!header_skipped && st.LoadGroup == 0) ReadViewLine(st, line, result);
    return;
  }
  if (StartsWith(line, "ELEMENTS")) {
    if (header_skipped || st.Mode.Preview || st.Mode.Quiet) return;
    ReadValues(st, line, 8);
    const std::optional<std::int32_t> maximum = platform::CLng(st.Values[1]);
    // A count too large for 32 bits becomes 0, which StoreElement then uses as the upper end of
    // the bar.
    st.ProgressMaximum = maximum.value_or(0);
    ctx_.Shell().ShowProgress(0, st.ProgressMaximum);
    st.ProgressShown = true;
    return;
  }
  if (StartsWith(line, "FONTS")) {
    if (!header_skipped) ReadFontLine(st, raw);
    return;
  }
  if (StartsWith(line, "LAYER")) {
    if (!header_skipped) ReadLayerLine(st, raw, result);
    return;
  }
}

// Fills the current element from the values, whose places depend on the keyword, then applies the
// layer, colour and group rules, the glyph scaling and the chain record in that order. The colour
// rules come before the chain record, so the chain and the drawing get the same colour.
void DrawingReader::ReadElementRecord(LoadState& st, std::string_view keyword, std::string_view raw,
                                      LoadResult& result) {
  DrawingDatabase& db = ctx_.db;
  CurrentElement& e = db.Current;
  const auto& v = st.Values;
  // The first six values are copied whatever they mean for the keyword. Branches whose fourth to
  // sixth values are not coordinates have to overwrite or clear those entries.
  for (int i = 1; i <= 6; ++i) e.D[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)];
  e.Group = st.LoadGroup;
  e.Attribute = 0.0;
  e.Text.clear();
  e.SplineParam = 0;
  e.TaperValue = 0;
  const bool oldest = st.Format == DrawingFormat::kOldest;
  bool geometry = true;  // the layer, colour and group rules apply
  bool in_chain = false;
  bool is_circle = false;
  // The arc as the file gives it, for its chain record.
  ChainRecordValues arc_values;

  if (keyword == "POINT") {
    e.Type = ElementType::kPoint;
    e.Colour = WholeValue(v[4], "colour");
    e.Layer = WholeValue(v[5], "layer");
    e.Attribute = v[7];
    in_chain = true;
  } else if (keyword == "LINE" || keyword == "HAND" || keyword == "HATCH") {
    e.Type = keyword == "LINE"   ? ElementType::kLine
             : keyword == "HAND" ? ElementType::kPathLine
                                 : ElementType::kHatchLine;
    e.Colour = WholeValue(v[7], "colour");
    e.Layer = WholeValue(v[8], "layer");
    e.Attribute = v[10];
    if (e.Type == ElementType::kHatchLine) {
      e.Group = WholeValue(v[9], "group");
      // Group 0 is reserved for elements outside any group, so a hatch line without a number joins
      // hatch group 1.
      if (e.Group == 0) e.Group = 1;
    }
    // The oldest format marks a hatch line by adding 100 to its colour: a LINE with colour 105
    // becomes a hatch line of colour 5. Its group number is taken without its sign.
    if (oldest && v[7] > 99) {
      e.Type = ElementType::kHatchLine;
      e.Colour = WholeValue(v[7] - 100, "colour");
      e.Group = static_cast<std::int16_t>(std::abs(WholeValue(v[9], "group")));
    }
    if (e.Type == ElementType::kHatchLine) {
      st.HighestHatchGroup = std::max(st.HighestHatchGroup, e.Group);
    }
    in_chain = true;
  } else if (keyword == "ARC") {
    e.Type = ElementType::kArc;
    // Mirroring about the Y axis turns an angle a into 180 - a and reverses the sweep, so start
    // and end change places. An arc from 0 to 90 with centre X 5 becomes one from 90 to 180 with
    // centre X -5.
    if (v[7] == 2) {
      // An arc of the oldest kind, mirrored.
      const double start = e.D[5];
      e.D[5] = 180 - e.D[6];
      e.D[6] = 180 - start;
      e.D[1] = -e.D[1];
    }
    // Copied after the mirroring but before the radius loses its sign. The chain record keeps the
    // direction of travel that the stored arc gives up.
    arc_values.CentreX = e.D[1];
    arc_values.CentreY = e.D[2];
    arc_values.Radius = e.D[4];
    arc_values.FromAngle = e.D[5];
    arc_values.ToAngle = e.D[6];
    // A negative radius marks an arc run the other way. Radius -10 from 90 to 0 is stored as
    // radius 10 from 0 to 90, while arc_values still holds -10, 90 and 0.
    if (e.D[4] < 0) {
      std::swap(e.D[5], e.D[6]);
      e.D[4] = -e.D[4];
      db.NormaliseArc();
    }
    e.Colour = WholeValue(v[8], "colour");
    e.Layer = WholeValue(v[9], "layer");
    e.Attribute = v[11];
    in_chain = true;
  } else if (keyword == "CIRCLE") {
    // A circle is stored as an arc from 0 to 360. It is not marked for a chain, so inside a chain
    // block it is stored as a plain element.
    e.Type = ElementType::kArc;
    e.D[4] = std::fabs(v[4]);
    e.D[5] = 0;
    e.D[6] = 360;
    e.Colour = WholeValue(v[8], "colour");
    e.Layer = WholeValue(v[9], "layer");
    is_circle = true;
  } else if (keyword == "DIM") {
    // Dimensions do not take the load group; they stay outside any group.
    e.Group = 0;
    e.Colour = WholeValue(v[7], "colour");
    e.Layer = WholeValue(v[8], "layer");
    e.Type = WholeValue(v[10], "type");
    if (oldest) {
      if (v[6] == 0) e.Type = ElementType::kAngleDimension;
      // Moves the oldest format's mark of 100 up to 1000, so 105 becomes 1005. The colour table
      // step below can then take the mark off, look up the plain colour and put the mark back.
      if (e.Colour > 99) e.Colour = static_cast<std::int16_t>(e.Colour + 900);
    }
    if (e.Type < ElementType::kDimension) e.Type = ElementType::kDimension;
  } else if (keyword == "TEXT") {
    geometry = false;
    e.Type = ElementType::kText;
    // The text is everything after the first ";", further ";" and "," included. A line without one
    // has its text after the fifth ",", and then value 6 belongs to the text, so D[6] is set to 0.
    const std::size_t semicolon = raw.find(';');
    if (semicolon != std::string::npos) {
      e.Text = FieldText(raw.substr(semicolon + 1));
      e.D[6] = v[6];
    } else {
      std::size_t at = std::string::npos;
      std::size_t from = 0;
      for (int k = 0; k < 5; ++k) {
        at = raw.find(',', from);
        if (at == std::string::npos) break;
        from = at + 1;
      }
      e.Text = at == std::string::npos ? std::string() : FieldText(raw.substr(at + 1));
      e.D[6] = 0;
    }
    if (!(st.Format == DrawingFormat::kCurrent && ctx_.options.AnnotateHeights)) e.D[3] = 0;
    // Values 4 and 5 are the colour and layer here, but the copy above also placed them in D[4]
    // and D[5].
    e.D[4] = 0;
    e.D[5] = 0;
    e.Colour = WholeValue(v[4], "colour");
    e.Layer = WholeValue(v[5], "layer");
  } else {
    // A spline control point; its kind is its text.
    geometry = false;
    e.Type = ElementType::kSplinePoint;
    e.Text = std::string(keyword);
    e.Colour = db.Layers.CurrentColour;
    e.SplineParam = WholeValue(v[7], "spline parameter");
    e.Layer = WholeValue(v[8], "layer");
    e.Group = WholeValue(v[9], "group");
    // The sign of the group does not matter for the slot: -3 and 3 both mean slot 3. The first
    // control point of a spline claims the free slot with its position, and the later ones find it
    // taken.
    const int slot = std::abs(static_cast<int>(e.Group));
    if (!st.Mode.Preview && ctx_.chains != nullptr && ctx_.chains->SlotFree(slot)) {
      ctx_.chains->ClaimSlot(slot, e.D[1], e.D[2], e.D[3]);
    }
  }

  if (geometry) {
    if (e.Layer < 0 || e.Layer > 9) e.Layer = db.Layers.CurrentLayer;
    if (st.ShapeFile) e.Colour = db.Layers.LayerColour(e.Layer);
    if (oldest) {
      // The mark of the second form is taken off before the lookup and added again after it. A
      // colour outside the table stays as it is.
      const std::int16_t offset =
          e.Colour >= ColourIndex::kSecondForm ? ColourIndex::kSecondForm : 0;
      const int old = e.Colour - offset;
      const auto& table = ctx_.options.OldColourTable;
      if (old >= 0 && static_cast<std::size_t>(old) < table.size()) {
        e.Colour = static_cast<std::int16_t>(table[static_cast<std::size_t>(old)] + offset);
      }
    }
    if (st.GlyphMode && !st.InChainBlock) e.Group = st.TextGroup;
    // For the oldest format this comes after the table above, so such a colour passes through both
    // steps in that order.
    if (e.Type >= ElementType::kPoint && e.Type <= ElementType::kPathArc &&
        st.Format != DrawingFormat::kCurrent) {
      e.Colour = RemapOldColour(e.Colour);
    }
  }

  if (st.GlyphMode) {
    const double h = Glyphs.Height;
    // Called before the coordinates are scaled, so GlyphWidth is in the glyph's own units. With
    // height 5 and the cursor at X 20, an X of 0.6 widens the glyph to 0.6 and is placed at 23.
    const auto widen = [&](double x) { st.GlyphWidth = std::max(st.GlyphWidth, x); };
    switch (e.Type) {
      case ElementType::kPoint:
        widen(e.D[1]);
        e.D[1] = e.D[1] * h + st.CursorX;
        e.D[2] = e.D[2] * h + st.CursorY;
        e.D[3] *= h;
        e.Colour = db.Layers.CurrentColour;
        break;
      case ElementType::kLine:
      case ElementType::kPathLine:
      case ElementType::kHatchLine:
        widen(e.D[1]);
        widen(e.D[4]);
        e.D[1] = e.D[1] * h + st.CursorX;
        e.D[2] = e.D[2] * h + st.CursorY;
        e.D[3] *= h;
        e.D[4] = e.D[4] * h + st.CursorX;
        e.D[5] = e.D[5] * h + st.CursorY;
        e.D[6] *= h;
        e.Colour = db.Layers.CurrentColour;
        e.Layer = db.Layers.CurrentLayer;
        break;
      case ElementType::kArc: {
        const double r = e.D[4];
        widen(e.D[1] + r * std::cos(e.D[5] / kDegreesPerRadian));
        widen(e.D[1] + r * std::cos(e.D[6] / kDegreesPerRadian));
        // An arc that runs past 360, such as 300 to 420, reaches further right than both its ends,
        // out to centre plus radius. A full circle needs no such step, as its ends at 0 and 360
        // already lie there.
        if (e.D[6] > 360.1) widen(e.D[1] + r);
        e.D[1] = e.D[1] * h + st.CursorX;
        e.D[2] = e.D[2] * h + st.CursorY;
        e.D[3] *= h;
        e.D[4] *= h;
        e.Colour = db.Layers.CurrentColour;
        e.Layer = db.Layers.CurrentLayer;
        break;
      }
      default:
        break;
    }
  }

  if (st.InChainBlock && in_chain && !st.Mode.Preview) {
    // Lengths are compared to four decimals, so 0.00004 counts as zero. Such an element inside a
    // chain block is dropped altogether: it is neither chained nor stored.
    const auto zero = [](double d) { return platform::RoundHalfAwayFromZero(d, 4) == 0; };
    const bool zero_line = (e.Type == ElementType::kLine || e.Type == ElementType::kPathLine ||
                            e.Type == ElementType::kHatchLine) &&
                           zero(e.D[1] - e.D[4]) && zero(e.D[2] - e.D[5]) && zero(e.D[3] - e.D[6]);
    const bool zero_arc = e.Type == ElementType::kArc && zero(e.D[4]);
    if (zero_line || zero_arc) return;
    WriteToChain(st, arc_values);
  }
  (void)is_circle;
  StoreElement(st, result);
}

// Adds the current element to the block's chain, opening the chain on the first one, and puts the
// slot number in its group. It must run before StoreElement, so that the element is stored with
// that group.
void DrawingReader::WriteToChain(LoadState& st, const ChainRecordValues& arc_values) {
  ChainBlockSink* chains = ctx_.chains;
  CurrentElement& e = ctx_.db.Current;
  if (chains == nullptr) return;
  const bool arc = e.Type == ElementType::kArc;
  const auto arc_point = [&](double degrees) {
    const double r = std::fabs(arc_values.Radius);
    const double a = degrees / kDegreesPerRadian;
    return std::array<double, 2>{arc_values.CentreX + r * std::cos(a),
                                 arc_values.CentreY + r * std::sin(a)};
  };
  if (!st.ChainStarted) {
    chains->EndChain();
    st.ChainSlot = chains->NewChainSlot();
    // Set even when no slot was given (slot 0). The rest of the block then makes no new try, and
    // its elements are stored without a chain.
    st.ChainStarted = true;
    if (st.ChainSlot != 0) {
      // A line starts at its first point. An arc's D[1] and D[2] are its centre, so its start is
      // worked out from the angle: centre 0,0, radius 10 and angle 0 give 10,0.
      double x = e.D[1], y = e.D[2];
      if (arc) {
        const auto p = arc_point(arc_values.FromAngle);
        x = p[0];
        y = p[1];
      }
      if (chains->StartChainFile(st.ChainSlot, x, y, e.D[3])) {
        ChainRecordValues start;
        start.Kind = 9;
        start.X = x;
        start.Y = y;
        start.Z = e.D[3];
        start.Colour = e.Colour;
        start.Layer = e.Layer;
        start.TaperValue = e.Attribute.AsNumber();
        // A chain that begins at a point is a point chain, as the Chain command makes it: its
        // start record is the point, marked so, and no point record repeats it (a second record
        // at the same place would be a second hole).
        if (e.Type == ElementType::kPoint) start.Colour = kPointChainMark;
        chains->WriteRecord(start);
      }
      if (e.Type == ElementType::kPoint) {
        e.Group = static_cast<std::int16_t>(st.ChainSlot);
        return;
      }
    }
  }
  if (st.ChainSlot == 0) return;
  ChainRecordValues record;
  record.Colour = e.Colour;
  record.Layer = e.Layer;
  record.TaperValue = e.Attribute.AsNumber();
  if (e.Type == ElementType::kPoint) {
    record.Kind = 0;
    record.X = e.D[1];
    record.Y = e.D[2];
    record.Z = e.D[3];
  } else if (arc) {
    // Replaces the whole record, so kind, colour, layer and taper value have to be set again
    // below. The end point lies at ToAngle: centre 0,0, radius 10 and angle 90 give 0,10.
    record = arc_values;
    record.Kind = 2;
    const auto p = arc_point(arc_values.ToAngle);
    record.X = p[0];
    record.Y = p[1];
    record.Z = e.D[3];
    record.Colour = e.Colour;
    record.Layer = e.Layer;
    record.TaperValue = e.Attribute.AsNumber();
  } else {
    // Only the end point is recorded; the line starts where the record before it ended.
    record.Kind = 1;
    record.X = e.D[4];
    record.Y = e.D[5];
    record.Z = e.D[6];
  }
  chains->WriteRecord(record);
  e.Group = static_cast<std::int16_t>(st.ChainSlot);
}

// Saves the current element, then draws and counts it. A preview stops after the save, leaving the
// screen and the drawing's counters untouched.
void DrawingReader::StoreElement(LoadState& st, LoadResult& result) {
  DrawingDatabase& db = ctx_.db;
  CurrentElement& e = db.Current;
  // The store would refuse it without a word: counted, so that the user is told.
  if (!ElementStore::WithinCoordinateLimit(e.D)) {
    if (result.BeyondLimit++ == 0) result.FirstBeyondLimitLine = st.LineNumber;
    return;
  }
  if (!db.NextElementIndex()) throw LineError("the element store is full");
  // An element that SaveElem turns down is not drawn and does not enter ElementsAdded or the
  // counters.
  if (!db.SaveElem(db.Store.Count)) return;
  ++result.ElementsAdded;
  if (st.Mode.Preview) return;
  // The element as stored (an arc of radius 0 is kept as deleted).
  std::int16_t colour = e.Colour;
  // This colour is for the screen only; the stored element keeps its own. A positive group shows
  // as a chain and a negative one as a group, the latter only while Bend is 0. Hatch lines keep
  // their colour although they have a group.
  if (e.Type == ElementType::kSplinePoint) {
    colour = ColourIndex::kPlate;
  } else if (e.Group != 0 && e.Type != ElementType::kHatchLine) {
    const bool group = e.Group < 0 && Glyphs.Bend == 0;
    colour = group ? ColourIndex::kGroup : ColourIndex::kChain;
    if (e.Colour >= ColourIndex::kSecondForm &&
        (e.Type == ElementType::kDimension || e.Type == ElementType::kAngleDimension)) {
      colour = static_cast<std::int16_t>(colour + ColourIndex::kSecondForm);
    }
  }
  ctx_.Shell().DrawCurrent(e, colour);
  ElementCounters& n = db.Counters;
  switch (e.Type) {
    case ElementType::kPoint:
    case ElementType::kSplinePoint:
      ++n.Points;
      ++n.EndPoints;
      break;
    case ElementType::kLine:
    case ElementType::kPathLine:
      ++n.Lines;
      n.EndPoints += 2;
      break;
    case ElementType::kArc:
      ++n.Circles;
      n.EndPoints += 2;
      break;
    case ElementType::kHatchLine:
      ++n.HatchLines;
      break;
    case ElementType::kDimension:
    case ElementType::kAngleDimension:
    case ElementType::kText:
      ++n.Annotations;
      break;
    default:
      break;
  }
  const std::int32_t added = db.Store.Count - st.StartCount;
  // The file's own count may be too low, so the bar is capped at it: with a maximum of 50, 54
  // added elements show as 50.
  if (st.ProgressShown && added % kProgressEvery == 0) {
    ctx_.Shell().ShowProgress(std::min(added, st.ProgressMaximum), st.ProgressMaximum);
    if (added == kProgressEvery) ctx_.Shell().RefreshMainView();
  }
}

void DrawingReader::ReadViewLine(LoadState& st, std::string_view line, LoadResult& result) {
  std::string_view rest = line.substr(6);
  // "##" must be tested before "#", which it also starts with. The format is set even for a
  // preview, since the element lines that follow depend on it; the view itself is then left alone.
  if (StartsWith(rest, "##")) {
    st.Format = DrawingFormat::kCurrent;
  } else if (StartsWith(rest, "#")) {
    st.Format = DrawingFormat::kOld;
  } else {
    st.Format = DrawingFormat::kOldest;
  }
  result.Format = st.Format;
  while (StartsWith(rest, "#")) rest.remove_prefix(1);
  if (st.Mode.Preview) return;
  ReadValues(st, rest, 0);
  const auto& v = st.Values;
  ViewState& view = ctx_.view;
  DrawingDatabase& db = ctx_.db;
  view.Extents.MinX = v[1];
  view.Extents.MaxX = v[2];
  view.Extents.MinY = v[3];
  view.Extents.MaxY = v[4];
  view.Box.BoxMinX = v[1];
  view.Box.BoxMaxX = v[2];
  // The box follows the direction of the Y axis, the extents do not. With a YSign of -1, Y from 0
  // to 100 gives box values 0 and -100.
  view.Box.BoxMinY = v[3] * view.YSign;
  view.Box.BoxMaxY = v[4] * view.YSign;
  view.ViewAngle1 = v[9];
  view.ViewAngle2 = v[10];
  float scale = static_cast<float>(v[7]);
  // The pick aperture below divides by the scale, so 0 must not remain.
  if (scale == 0) scale = 0.001f;
  const auto current = static_cast<std::size_t>(view.CurrentView);
  view.ViewOriginX[current] = v[5];
  view.ViewOriginY[current] = v[6];
  view.ViewScale[current] = scale;
  const double ratio = ctx_.Shell().ThumbnailWidthRatio();
  view.ViewOriginX[kThumbnailView] = v[5] * ratio;
  view.ViewOriginY[kThumbnailView] = v[6] * ratio;
  view.ViewScale[kThumbnailView] = static_cast<float>(scale * ratio);
  view.PickAperture[current] = static_cast<float>(ctx_.options.GravityField / scale);
  std::int16_t layer = WholeValue(v[8], "layer");
  if (layer > 9 || layer < 0) layer = 0;
  db.Layers.SelectLayer(layer);
  // A 0 does not switch the axis off; it stays as it was.
  if (st.Format == DrawingFormat::kCurrent && v[11] != 0) ctx_.Shell().SetAxisVisible(true);
  ctx_.Shell().SetTextFont(db.Style.TextHeight);
  FinishLayerSteps(st);
}

// Works on the raw line, because a font name may contain blanks. The name ends at the second ",",
// or at the end of the line, and then height and decimal places keep their settings.
void DrawingReader::ReadFontLine(LoadState& st, std::string_view raw) {
  if (st.Mode.Preview) return;
  const std::size_t first = raw.find(',');
  if (first == std::string::npos) return;
  const std::size_t second = raw.find(',', first + 1);
  const std::string name = FieldText(
      raw.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
  TextStyle& style = ctx_.db.Style;
  style.FontName = name;
  if (second != std::string::npos) {
    // The text passed on begins with the second ",", so ",3.5,2" gives value 1 as 0, value 2 as
    // 3.5 and value 3 as 2. This is why height and places are taken from values 2 and 3. A 0 in
    // either leaves the current setting.
    ReadValues(st, WithoutBlanks(raw.substr(second)), 0);
    // The text after the name starts with ",": value 1 is the height, value 2 the places.
    const double height = st.Values[2];
    const double places = st.Values[3];
    if (height != 0) style.TextHeight = height;
    if (places != 0) style.DecimalPlaces = WholeValue(places, "decimal places");
  }
  ctx_.Shell().SetTextFont(style.TextHeight);
}

// Reads ten visibility characters, then ten colours and ten names separated by ",". A line may end
// early: layers without a colour or name field keep what they have, but a missing visibility
// character hides its layer.
void DrawingReader::ReadLayerLine(LoadState& st, std::string_view raw, LoadResult& result) {
  std::string text(platform::TrimSpaces(raw.substr(std::min<std::size_t>(5, raw.size()))));
  // The loop below takes a field only when a "," ends it, so without this the last field would be
  // lost.
  text += ",";
  std::array<bool, 10> visible{};
  for (std::size_t layer = 0; layer < 10; ++layer) {
    visible[layer] = layer < text.size() && text[layer] == '1';
  }
  // Handed back even for a preview, which leaves the layer table as it is.
  result.LayerVisibility = visible;
  if (st.Mode.Preview) return;
  DrawingDatabase& db = ctx_.db;
  for (int layer = 0; layer < 10; ++layer) {
    db.Layers.SetVisible(layer, visible[static_cast<std::size_t>(layer)]);
  }
  // The fields after the ten visibility characters: ten colours, then ten names.
  std::vector<std::string> fields;
  std::size_t at = std::min<std::size_t>(10, text.size());
  while (at < text.size()) {
    const std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) break;
    fields.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  // fields[0] is what stands before the first ",".
  for (int layer = 0; layer < 10; ++layer) {
    // With "1110000000,5,7" the split gives an empty fields[0], then "5" and "7", so layer 0 gets
    // colour 5 and layer 1 colour 7. Names start at index 11, after the ten colours.
    const std::size_t index = static_cast<std::size_t>(layer) + 1;
    if (index >= fields.size()) break;
    const std::int16_t colour = WholeValue(platform::Val(fields[index]), "layer colour");
    db.Layers.SetLayerColour(layer, colour);
    if (ctx_.registry) db.Layers.SaveLayerColour(layer, ctx_.registry);
  }
  for (int layer = 0; layer < 10; ++layer) {
    const std::size_t index = static_cast<std::size_t>(layer) + 11;
    if (index >= fields.size()) break;
    db.Layers.SetLayerName(layer, FieldText(fields[index]));
    if (ctx_.registry) db.Layers.SaveName(layer, ctx_.registry);
  }
  FinishLayerSteps(st);
}

// Shared end of the view and layer lines. Either may have changed the current layer or its colour,
// so CurrentColour is taken from the table again before the shell shows it.
void DrawingReader::FinishLayerSteps(LoadState& st) {
  (void)st;
  DrawingDatabase& db = ctx_.db;
  if (ctx_.registry) db.Layers.SaveLayerOn(ctx_.registry);
  db.Layers.CurrentColour = db.Layers.LayerColour(db.Layers.CurrentLayer);
  ctx_.Shell().LayersChanged();
}

// Closes what the load opened, whether it ran to the end or stopped, and undoes the temporary
// state of a preview.
void DrawingReader::Finish(LoadState& st, LoadResult& result) {
  DrawingDatabase& db = ctx_.db;
  DrawingFileHost& shell = ctx_.Shell();
  if (ctx_.chains != nullptr && !st.Mode.Preview) ctx_.chains->EndChain();
  if (db.Counters.HatchLines > 0) shell.EnableCommand(FileMenuCommand::kHatchToLines, true);
  // An Escape that stopped this load must not stop the next command as well.
  shell.ClearAbort();
  if (!st.Mode.Preview) {
    ctx_.view.CurrentView = kMainView;
    shell.DrawGridAndAxes();
    shell.SelectViewButton(ctx_.view.Rotated());
  }
  // Remembers only whether the file was in the current format; both older formats count as none
  // here. The result still gets the format as read.
  last_format_ =
      st.Format == DrawingFormat::kCurrent ? DrawingFormat::kCurrent : DrawingFormat::kNone;
  if (result.Format == DrawingFormat::kNone) result.Format = st.Format;
  shell.HideProgress();
  if (!st.Mode.Preview) shell.EnableChainMenus();
  if (st.Mode.Preview) {
    // Comes last, so that nothing above can change the flags, layers or current element after they
    // are put back.
    db.Flags.DrawingChanged = st.SavedChanged;
    db.Layers = st.SavedLayers;
    db.Current = st.SavedCurrent;
    db.Flags.ZeroLengthSilent = st.SavedZeroLengthSilent;
  }
}

}  // namespace marvane::tessmark
