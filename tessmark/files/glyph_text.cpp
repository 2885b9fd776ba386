// The text modes of the drawing reader: machining text laid out from one glyph drawing per
// character, straight or bent around an arc, and text files laid out line by line.

#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/file_io.h"
#include "platform/text_encoding.h"
#include "platform/windows_paths.h"
#include "tessmark/files/drawing_reader.h"
#include "tessmark/files/drawing_reader_state.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {

// From one baseline to the next, in glyph heights: a height of 10 moves the next line down by 15.
constexpr double kLineAdvance = 1.5;

// Bytes in the character that starts with `lead`: 0xC3 masked with 0xE0 is 0xC0, so 2. A byte that
// can start no character counts as 1, so that LayOutLine still moves on.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Lower-case letters whose glyphs may have a file of their own, "L" + the letter.
bool HasLowerCaseGlyph(std::string_view c) {
  if (c.size() == 1) return c[0] >= 'a' && c[0] <= 'z';
  return c == "\xC3\xA5" || c == "\xC3\xA4" || c == "\xC3\xB6";  // å ä ö
}

// A glyph name without its spaces; a tab is a character of its own.
std::string WithoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// An existing file of that name in the folder, found without regard to case.
std::optional<fs::path> FindFile(const fs::path& folder, const std::string& name) {
  return platform::FindIgnoringCase(folder / name);
}

}  // namespace

// The name, without extension, of a character's glyph file. The spellings, "semicoln" among them,
// must match the files in the font folders; a character not listed stands for itself.
std::string GlyphName(std::string_view c) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {",", "comma"},  {";", "semicoln"}, {"?", "question"}, {"\"", "squotes"}, {":", "colon"},
      {".", "period"}, {"'", "quote"},    {"&", "and"},      {"!", "excl"},     {"+", "plus"},
      {"-", "minus"},  {"/", "divide"},   {"*", "times"},    {"=", "equal"},    {"\\", "slash"}};
  for (const auto& [character, name] : kNames) {
    if (c == character) return std::string(name);
  }
  return std::string(c);
}

// Resets the layout before the first LayOutLine. Text to be bent is laid out from the origin, so
// that CursorX measures distance along the text for BendText; straight text starts at its final
// place.
bool DrawingReader::SetUpText(LoadState& st) {
  st.TextMode = true;
  st.CursorX = Glyphs.Bend != 0 ? 0.0 : Glyphs.X;
  st.CursorY = Glyphs.Bend != 0 ? 0.0 : Glyphs.Y;
  st.LineStartX = st.CursorX;
  st.Placements.clear();
  st.TextGroup = 0;
  if (Glyphs.Group && ctx_.chains != nullptr) {
    const int slot = ctx_.chains->NewChainSlot();
    st.TextGroup = static_cast<std::int16_t>(-slot);
    ctx_.Shell().EnableCommand(FileMenuCommand::kGroupToChain, true);
    ctx_.Shell().EnableCommand(FileMenuCommand::kHatch, true);
  }
  return true;
}

// Takes a path of the form "FONT:name\text.mvn". The first backslash after "FONT:" ends the font's
// name; later ones belong to the text and are drawn as glyphs.
void DrawingReader::LoadGlyphText(LoadState& st, const std::string& path, LoadResult& result) {
  DrawingDatabase& db = ctx_.db;
  DrawingFileHost& shell = ctx_.Shell();
  const std::size_t font_start = platform::FoldCase(path).find("FONT:") + 5;
  const std::size_t slash = path.find('\\', font_start);
  if (slash == std::string::npos) {
    const std::string text = db.Text(ReaderTextNumbers::kBadFilename);
    shell.ShowStatus(text);
    ctx_.Message(text, db.Text(ReaderTextNumbers::kError), MessageIcon::kError);
    shell.ErrorBeep();
    return;
  }
  const std::string font = path.substr(font_start, slash - font_start);
  const fs::path data_folder = platform::ToNativePath(ctx_.options.DataFolder);
  const std::optional<fs::path> font_folder = platform::FindIgnoringCase(data_folder / font);
  if (!font_folder || !fs::is_directory(*font_folder)) {
    const std::string text = db.Text(ReaderTextNumbers::kChainNotFound);
    shell.ShowStatus(text);
    std::string shown = ctx_.options.DataFolder;
    if (!shown.empty() && shown.back() != '\\' && shown.back() != '/') shown += '\\';
    ctx_.Message(text + "! [" + shown + font + "\\" + "]", db.Text(ReaderTextNumbers::kError),
                 MessageIcon::kError);
    shell.ErrorBeep();
    return;
  }
  // The text without the ".mvn" the path was given.
  std::string text = path.substr(slash + 1);
  // "AB.mvn" leaves "AB"; fewer than four characters leave nothing, and the return below comes
  // before SetUpText can take a chain slot.
  text.resize(text.size() >= 4 ? text.size() - 4 : 0);
  if (text.empty()) return;
  SetUpText(st);
  LayOutLine(st, text, font_folder->string(), result);
  BendText(st);
}

void DrawingReader::LoadDocumentText(LoadState& st, const std::string& path, LoadResult& result) {
  std::string bytes;
  if (platform::FileError failed = platform::ReadWholeFile(platform::ResolvePath(path), bytes)) {
    ctx_.Message(*failed, "Error 53", MessageIcon::kError);
    return;
  }
  const fs::path data_folder = platform::ToNativePath(ctx_.options.DataFolder);
  const fs::path font_folder =
      platform::FindIgnoringCase(data_folder / "text").value_or(data_folder / "text");
  SetUpText(st);
  // Puts the first baseline one height below the start: straight text at Y 100 with height 10 has
  // its lines at 90, 75, 60.
  st.CursorY -= Glyphs.Height;
  for (const std::string& line : platform::SplitLines(bytes)) {
    // LayOutLine steps through UTF-8 characters, so the file's single-byte text is converted
    // first.
    LayOutLine(st, platform::Cp1252ToUtf8(line), font_folder.string(), result);
    st.CursorX = st.LineStartX;
    st.CursorY -= kLineAdvance * Glyphs.Height;
  }
  BendText(st);
}

// Reads each character's glyph file through ReadFile, which appends its elements to the store, and
// moves the cursor on by the glyph's width and the spacing. A missing glyph is reported and the
// line goes on; a glyph that fails to be read ends the line.
void DrawingReader::LayOutLine(LoadState& st, std::string_view text, const std::string& font_folder,
                               LoadResult& result) {
  DrawingDatabase& db = ctx_.db;
  DrawingFileHost& shell = ctx_.Shell();
  // Kept from character to character: a blank, or a missing glyph, is as wide as the glyph before
  // it, and a blank at the start of a line advances by the spacing alone.
  double width = 0;  // of the last glyph read
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length =
        std::min(Utf8Length(static_cast<unsigned char>(text[at])), text.size() - at);
    const std::string_view c = text.substr(at, length);
    at += length;
    Placement place;
    // With 12 elements stored, a glyph of three gets the range 13 to 15; a blank gets 13 to 12, an
    // empty range that BendText passes over.
    place.First = db.Store.Count + 1;
    if (c != " ") {
      // Blanks are taken out of the glyph's name only: the font folder may hold blanks.
      const std::string name = WithoutSpaces(GlyphName(c));
      std::optional<fs::path> glyph;
      // The search ignores case, so "a.mvn" and "A.mvn" are one file: a separate small letter
      // needs the "L" in front, and without such a file the capital's glyph serves.
      if (HasLowerCaseGlyph(c)) glyph = FindFile(font_folder, "L" + name + ".mvn");
      if (!glyph) glyph = FindFile(font_folder, name + ".mvn");
      if (!glyph) {
        const std::string message = db.Text(ReaderTextNumbers::kFileOpen) + std::string(c) +
                                    db.Text(ReaderTextNumbers::kNotFound);
        shell.ShowStatus(message);
        ctx_.Message(message, db.Text(ReaderTextNumbers::kError), MessageIcon::kInformation);
      } else {
        db.Flags.DrawingChanged = true;
        st.GlyphMode = true;
        // Cleared so that a glyph which sets no width does not inherit the last one's.
        st.GlyphWidth = 0;
        const bool read = ReadFile(st, glyph->string(), result);
        st.GlyphMode = false;
        width = st.GlyphWidth * Glyphs.Height;
        if (!read) return;
      }
    }
    place.Last = db.Store.Count;
    place.Width = width;
    place.CursorX = st.CursorX;
    place.CursorY = st.CursorY;
    if (Glyphs.Bend != 0) st.Placements.push_back(place);
    st.CursorX += Glyphs.Spacing + width;
  }
}

// Moves glyphs already laid out straight onto the arc, each turned as a rigid piece about the
// middle of its baseline. It needs the placements and the final cursor, so it runs after the
// layout; a zero radius would divide by zero below.
void DrawingReader::BendText(LoadState& st) {
  if (Glyphs.Bend == 0 || Glyphs.ArcRadius == 0) return;
  const double bend = Glyphs.Bend > 0 ? 1.0 : -1.0;
  const double r = Glyphs.ArcRadius;
  // Bent the negative way, the glyphs' tops point to the centre, so the baseline lies one height
  // further out and the tops reach the radius.
  const double placement_radius = bend < 0 ? r + Glyphs.Height : r;
  const double circumference = 2 * std::numbers::pi * r;
  // The spacing added after the last glyph is no part of the length. A line a quarter of the
  // circumference long gives 45, so start is 135 for a positive bend; its middle then falls at 135
  // - 45 = 90 degrees, the top of the arc.
  const double half_span = (st.CursorX - Glyphs.Spacing) / 2 / circumference * 360;
  const double start = (half_span + 90) * bend;
  for (const Placement& place : st.Placements) {
    if (place.Last < place.First) continue;
    const double middle = place.CursorX + place.Width / 2;
    // First the glyph's middle goes to the origin with a quarter turn, then it is turned by theta
    // and moved out to the arc. At the top the turns add up to -90 + 90 = 0 and the glyph stands
    // upright.
    TurnElements(place.First, place.Last, -90 * bend, middle, place.CursorY, 0, 0);
    const double theta = start - middle / circumference * 360 * bend;
    const double radians = theta * std::numbers::pi / 180;
    TurnElements(place.First, place.Last, theta, 0, 0,
                 Glyphs.ArcCentreX + placement_radius * std::cos(radians),
                 Glyphs.ArcCentreY + placement_radius * std::sin(radians));
  }
}

// Turns the elements first to last, both included, about the pivot and moves the pivot to (to_x,
// to_y). Elements that cannot be loaded or have a negative type are left alone.
void DrawingReader::TurnElements(std::int32_t first, std::int32_t last, double degrees,
                                 double pivot_x, double pivot_y, double to_x, double to_y) {
  DrawingDatabase& db = ctx_.db;
  const double a = degrees * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a);
  const auto turn = [&](double& x, double& y) {
    // Both differences are taken before x is overwritten, since y needs the old x too.
    const double dx = x - pivot_x, dy = y - pivot_y;
    x = to_x + dx * c - dy * s;
    y = to_y + dx * s + dy * c;
  };
  // LoadElem and SaveElem work through db.Current, so the caller's element is put back at the end.
  const CurrentElement saved = db.Current;
  for (std::int32_t index = first; index <= last; ++index) {
    if (!db.LoadElem(index) || db.Current.Type < 0) continue;
    CurrentElement& e = db.Current;
    turn(e.D[1], e.D[2]);
    switch (e.Type) {
      case ElementType::kArc:
        // An arc has one point, its centre, and two angles in degrees that turn with it; they may
        // leave their usual range, hence NormaliseArc.
        e.D[5] += degrees;
        e.D[6] += degrees;
        db.NormaliseArc();
        break;
      case ElementType::kText:
        e.D[6] += degrees;
        break;
      case ElementType::kPoint:
      case ElementType::kSplinePoint:
        break;
      default:
        // The remaining types are taken to have a second point in D[4] and D[5].
        turn(e.D[4], e.D[5]);
        break;
    }
    db.SaveElem(index);
  }
  db.Current = saved;
}

}  // namespace marvane::tessmark
