/*
 * Turns a small line format into a document of key sections and value lines, and back, for two
 * users of it. RegistryBranch has Contents merge repeated keys and values into a list, while
 * UserSettingsStore searches and edits the sections directly. Comments and lines that could not be
 * read stay in the document as raw text, so changing one setting writes them back too. Settings
 * calls get their document from Open and pass changes to Store, which choose between the file and
 * the shared Pending by batch depth. The Format functions quote what the Parse functions would
 * trim, split or retype, so the two sides must change together.
 */
#include "platform/registry.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/file_io.h"
#include "platform/text_encoding.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"

namespace marvane::platform {
namespace fs = std::filesystem;

namespace {

// Branch files are small; anything larger is not one of ours.
constexpr std::size_t kFileLimit = std::size_t{16} << 20;

// Only `text` is folded, so `lower_prefix` must already be in lower case: "DWORD:1" matches
// "dword:", but a prefix written "Dword:" would match nothing.
bool StartsWithWord(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    if (AsciiLower(text[i]) != lower_prefix[i]) return false;
  }
  return true;
}

constexpr char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char b) {
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

// Length of the well-formed UTF-8 sequence at `pos`, 0 when the byte there starts none.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t pos) {
  char32_t cp = 0;
  return DecodeUtf8(s, pos, cp);
}

// An empty text passes. Control bytes and DEL fail, and so does a byte that starts no well-formed
// sequence, which sends the caller to Quote, where such bytes are written as \x escapes.
bool IsPrintableUtf8(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x20 || c == 0x7F) return false;
    const std::size_t length = Utf8SequenceLength(s, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

// ---- Quoted text ----------------------------------------------------------------------------

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        // A control byte or a malformed byte is given length 0 and escaped on its own, so any byte
        // string can be written and read back: the single byte 0xFF becomes \xff. Well-formed
        // sequences are copied whole and stay readable.
        const std::size_t length = (c < 0x20 || c == 0x7F) ? 0 : Utf8SequenceLength(text, pos);
        if (length == 0) {
          out += "\\x";
          AppendHexByte(out, c);
          ++pos;
        } else {
          out.append(text.substr(pos, length));
          pos += length;
        }
        // This continues the for loop, passing over the ++pos after the switch, because both
        // branches above have already moved `pos`.
        continue;
      }
    }
    ++pos;
  }
  out += '"';
  return out;
}

// Reads the quoted text starting at s[pos] (a double quote); `pos` ends after the closing quote.
bool ReadQuoted(std::string_view s, std::size_t& pos, std::string& out, std::string& error) {
  out.clear();
  // Steps over the opening quote without checking it; callers look for it first.
  ++pos;
  while (pos < s.size()) {
    const char c = s[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character leaves nothing to escape, so it ends in the missing-quote
    // error below.
    if (pos >= s.size()) break;
    const char e = s[pos++];
    switch (e) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        // Both digits are bounds-checked before they are read, and -1 stands for a missing digit
        // as well as a wrong one. With \x1f, hi is 1 and lo is 15, giving byte 31.
        const int hi = pos < s.size() ? HexDigitValue(s[pos]) : -1;
        const int lo = pos + 1 < s.size() ? HexDigitValue(s[pos + 1]) : -1;
        if (hi < 0 || lo < 0) {
          error = "\\x needs two hexadecimal digits";
          return false;
        }
        out += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      default:
        error = std::string("unknown escape \\") + e + " in quoted text";
        return false;
    }
  }
  error = "quoted text without its closing quote";
  return false;
}

// Quoted text that must fill the whole of `s`.
std::optional<std::string> WholeQuoted(std::string_view s, std::string& error) {
  std::size_t pos = 0;
  std::string out;
  if (!ReadQuoted(s, pos, out, error)) return std::nullopt;
  if (pos != s.size()) {
    error = "text after the closing quote";
    return std::nullopt;
  }
  return out;
}

// ---- Values ---------------------------------------------------------------------------------

bool LooksTyped(std::string_view text) {
  return StartsWithWord(text, "dword:") || StartsWithWord(text, "hex:") ||
         StartsWithWord(text, "hex(") || StartsWithWord(text, "expand:");
}

// Plain text is taken literally, so it cannot carry what the line syntax would change.
std::string FormatText(std::string_view text) {
  // ParseDocument and ParseData trim blanks, a leading quote starts quoted text, and a typed
  // prefix changes the type. A string that really reads "dword:5" is therefore written with
  // quotes, and comes back as a string instead of the number 5.
  const bool plain = (text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back()))) &&
                     (text.empty() || text.front() != '"') && !LooksTyped(text) &&
                     IsPrintableUtf8(text);
  return plain ? std::string(text) : Quote(text);
}

// The empty name is the default value and is written as a bare @. A value whose name really is "@"
// gets quotes, since ParseValueLine turns only the bare form into the empty name. A leading [, ;
// or # would make the line a key or a comment, and an = would end the name early.
std::string FormatName(std::string_view name) {
  if (name.empty()) return "@";
  const char first = name.front();
  const bool plain = name != "@" && !IsBlank(first) && !IsBlank(name.back()) && first != '"' &&
                     first != '[' && first != ';' && first != '#' &&
                     name.find('=') == std::string_view::npos && IsPrintableUtf8(name);
  return plain ? std::string(name) : Quote(name);
}

// A "]" inside the path needs no quotes, because ParseHeader takes off only the last character of
// the line.
std::string FormatPath(std::string_view path) {
  const bool plain =
      (path.empty() || (!IsBlank(path.front()) && !IsBlank(path.back()) && path.front() != '"')) &&
      IsPrintableUtf8(path);
  return plain ? std::string(path) : Quote(path);
}

std::string HexBytes(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    AppendHexByte(out, static_cast<unsigned char>(bytes[i]));
  }
  return out;
}

std::string FormatData(const RegistryValue& value) {
  switch (value.type) {
    case RegistryValueType::kString:
      return FormatText(value.data);
    case RegistryValueType::kExpandString:
      return "expand:" + FormatText(value.data);
    case RegistryValueType::kBinary:
      return "hex:" + HexBytes(value.data);
    case RegistryValueType::kDword:
      // The bytes are stored lowest first and written highest first: 2a 01 00 00 becomes
      // dword:0000012a. Data of any other length cannot take this form and goes out as hex(4),
      // which ParseData reads back as the same type with the same bytes.
      if (value.data.size() == 4) {
        std::string out = "dword:";
        for (int i = 3; i >= 0; --i) AppendHexByte(out, static_cast<unsigned char>(value.data[i]));
        return out;
      }
      return "hex(4):" + HexBytes(value.data);
    case RegistryValueType::kOther:
      break;
  }
  return "hex(0):" + HexBytes(value.data);
}

std::string FormatValueLine(const RegistryValue& value) {
  return FormatName(value.name) + "=" + FormatData(value);
}

std::optional<std::string> ParseHexBytes(std::string_view list, std::string& error) {
  std::string out;
  list = TrimSpacesAndTabs(list);
  // An empty list is valid and means no bytes. A comma with nothing after it is an error, since
  // the loop then meets an empty item.
  if (list.empty()) return out;
  while (true) {
    const std::size_t comma = list.find(',');
    // Without a comma, substr(0, npos) takes the rest of the list, so the last item goes through
    // the same checks as the others.
    const std::string_view item = TrimSpacesAndTabs(list.substr(0, comma));
    if (item.empty() || item.size() > 2 || HexDigitValue(item[0]) < 0 ||
        (item.size() == 2 && HexDigitValue(item[1]) < 0)) {
      error = "bad byte \"" + std::string(item) + "\" in a hex list";
      return std::nullopt;
    }
    int byte = HexDigitValue(item[0]);
    if (item.size() == 2) byte = byte * 16 + HexDigitValue(item[1]);
    out += static_cast<char>(byte);
    if (comma == std::string_view::npos) return out;
    list.remove_prefix(comma + 1);
  }
}

std::optional<std::string> ParseText(std::string_view text, std::string& error) {
  if (!text.empty() && text.front() == '"') return WholeQuoted(text, error);
  return std::string(text);
}

bool ParseData(std::string_view text, RegistryValue& value, std::string& error) {
  if (StartsWithWord(text, "dword:")) {
    const std::string_view digits = TrimSpacesAndTabs(text.substr(6));
    std::uint32_t number = 0;
    // At most eight digits are let in, so `number` cannot overflow its 32 bits in the loop below.
    if (digits.empty() || digits.size() > 8) {
      error = "dword: needs 1 to 8 hexadecimal digits";
      return false;
    }
    for (const char c : digits) {
      const int d = HexDigitValue(c);
      if (d < 0) {
        error = "dword: needs 1 to 8 hexadecimal digits";
        return false;
      }
      number = number * 16 + static_cast<std::uint32_t>(d);
    }
    value.type = RegistryValueType::kDword;
    value.data.clear();
    // Stores the lowest byte first whatever the machine's own byte order: 12a gives 2a 01 00 00,
    // the order FormatData and SettingText count on.
    for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
    return true;
  }
  if (StartsWithWord(text, "hex:")) {
    auto bytes = ParseHexBytes(text.substr(4), error);
    if (!bytes) return false;
    value.type = RegistryValueType::kBinary;
    value.data = std::move(*bytes);
    return true;
  }
  if (StartsWithWord(text, "hex(")) {
    const std::size_t close = text.find("):");
    unsigned type_number = 0;
    // The digits start at index 4, so `close` above 4 demands at least one and `close` up to 13
    // allows nine. The largest number, 999999999, still fits an unsigned of 32 bits.
    bool ok = close != std::string_view::npos && close > 4 && close <= 13;
    for (std::size_t i = 4; ok && i < close; ++i) {
      ok = text[i] >= '0' && text[i] <= '9';
      type_number = type_number * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (!ok) {
      error = "hex(N): needs a type number";
      return false;
    }
    auto bytes = ParseHexBytes(text.substr(close + 2), error);
    if (!bytes) return false;
    // Numbers 0 to 4 are cast straight to the enum, so the enumerator values in the header are
    // part of the file format and must not be renumbered.
    value.type =
        type_number <= 4 ? static_cast<RegistryValueType>(type_number) : RegistryValueType::kOther;
    value.data = std::move(*bytes);
    return true;
  }
  // Reached only when no numeric prefix matched, so what is left is text. The blanks after
  // "expand:" are trimmed before ParseText looks for a quote; in the other case the caller has
  // already trimmed.
  const bool expand = StartsWithWord(text, "expand:");
  auto data = ParseText(expand ? TrimSpacesAndTabs(text.substr(7)) : text, error);
  if (!data) return false;
  value.type = expand ? RegistryValueType::kExpandString : RegistryValueType::kString;
  value.data = std::move(*data);
  return true;
}

// `line` must be trimmed and not empty, because front() is read at once; ParseDocument skips empty
// lines before it calls this.
std::optional<RegistryValue> ParseValueLine(std::string_view line, std::string& error) {
  RegistryValue value;
  std::string_view rest;
  if (line.front() == '"') {
    std::size_t pos = 0;
    // A quoted name is kept exactly as it reads, so it may hold an = or be "@" without meaning the
    // default value.
    if (!ReadQuoted(line, pos, value.name, error)) return std::nullopt;
    rest = TrimSpacesAndTabs(line.substr(pos));
    if (rest.empty() || rest.front() != '=') {
      error = "\"=\" expected after the quoted name";
      return std::nullopt;
    }
    rest.remove_prefix(1);
  } else {
    // The first = ends the name, so a=b=c gives the name "a" and the text "b=c".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      error = "neither a key, a comment nor name=value";
      return std::nullopt;
    }
    const std::string_view name = TrimSpacesAndTabs(line.substr(0, equals));
    if (name.empty()) {
      error = "a value without a name (\"@\" names the default value)";
      return std::nullopt;
    }
    if (name != "@") value.name = std::string(name);
    rest = line.substr(equals + 1);
  }
  if (!ParseData(TrimSpacesAndTabs(rest), value, error)) return std::nullopt;
  return value;
}

std::optional<std::string> ParseHeader(std::string_view line, std::string& error) {
  // The length check keeps the substr below from wrapping around when it takes off both brackets.
  // "[]" passes and gives an empty path, which is not the same as no path at all.
  if (line.size() < 2 || line.back() != ']') {
    error = "a key line must end with \"]\"";
    return std::nullopt;
  }
  const std::string_view path = TrimSpacesAndTabs(line.substr(1, line.size() - 2));
  if (!path.empty() && path.front() == '"') return WholeQuoted(path, error);
  return std::string(path);
}

}  // namespace

// ---- The file as lines, for rewriting without losing what is not understood ------------------
// Named rather than file-local: the settings store's open batch holds a document.
namespace registry_lines {

// When `value` is set, the line is written from it and `raw` stays empty; otherwise `raw` is
// written as it is.
struct Line {
  std::optional<RegistryValue> value;
  std::string raw;  // a comment, or a line that was not understood, kept as it was
};

// Each key line of the file opens its own section, even when the path was seen before. Code that
// looks up a path must therefore go through all the sections and not stop at the first match.
struct Section {
  std::optional<std::string> path;  // nothing for a key line that was not understood
  std::string raw_header;
  std::vector<Line> lines;
};

// `preamble` holds the lines before the first key line. `problems` is only for reporting and is
// never written to the file.
struct Document {
  std::vector<std::string> preamble;
  std::vector<Section> sections;
  std::vector<std::string> problems;
};

// How reading the file went.
enum class Load { kRead, kMissing, kUnreadable };

}  // namespace registry_lines

namespace {

using registry_lines::Document;
using registry_lines::Line;
using registry_lines::Load;
using registry_lines::Section;

Document ParseDocument(std::string_view text) {
  Document doc;
  // A byte order mark would hide the "[" of a first key line and make it read as a value line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::vector<std::string> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& raw = lines[i];
    const std::string_view line = TrimSpacesAndTabs(raw);
    // Blank lines are not kept; FormatDocument sets its own between sections.
    if (line.empty()) continue;
    std::string error;
    auto keep_raw = [&] {
      if (doc.sections.empty()) {
        doc.preamble.push_back(raw);
      } else {
        doc.sections.back().lines.push_back({std::nullopt, raw});
      }
    };
    if (line.front() == ';' || line.front() == '#') {
      keep_raw();
    } else if (line.front() == '[') {
      Section section;
      // A key line that fails to parse still opens a section, with no path. Without it, the values
      // that follow would be added to the key before.
      section.path = ParseHeader(line, error);
      section.raw_header = raw;
      doc.sections.push_back(std::move(section));
    } else if (doc.sections.empty() || !doc.sections.back().path) {
      // These values are kept raw under the header they stood below, so a rewrite leaves them in
      // place and gives them to no other key.
      error = doc.sections.empty() ? "a value before the first key" : "a value under a bad key";
      keep_raw();
    } else if (auto value = ParseValueLine(line, error)) {
      doc.sections.back().lines.push_back({std::move(value), {}});
    } else {
      keep_raw();
    }
    if (!error.empty()) doc.problems.push_back("line " + std::to_string(i + 1) + ": " + error);
  }
  return doc;
}

std::string FormatDocument(const Document& doc) {
  std::string out;
  for (const std::string& raw : doc.preamble) out += raw + "\r\n";
  for (const Section& section : doc.sections) {
    // The blank line goes between blocks only; a file without a preamble starts directly with its
    // first key.
    if (!out.empty()) out += "\r\n";
    out += section.path ? "[" + FormatPath(*section.path) + "]" : section.raw_header;
    out += "\r\n";
    for (const Line& line : section.lines) {
      out += line.value ? FormatValueLine(*line.value) : line.raw;
      out += "\r\n";
    }
  }
  return out;
}

// Takes the document by value because the values are moved out of it.
RegistryFileContents Contents(Document doc) {
  RegistryFileContents contents;
  contents.problems = std::move(doc.problems);
  std::unordered_map<std::string, std::size_t> key_index;     // folded path -> key
  std::vector<std::unordered_set<std::string>> names_of_key;  // folded value names
  for (Section& section : doc.sections) {
    if (!section.path) continue;
    // The index offered is the place a new key would get; for a known path the stored index comes
    // back instead. After keys A and B, a second [a] yields 0 and its values join A.
    const auto [at, added] = key_index.try_emplace(FoldCase(*section.path), contents.keys.size());
    if (added) {
      contents.keys.push_back(RegistryKey{*section.path, {}});
      // Must grow together with contents.keys, since one index serves both.
      names_of_key.emplace_back();
    }
    RegistryKey& key = contents.keys[at->second];
    for (Line& line : section.lines) {
      if (!line.value) continue;
      if (names_of_key[at->second].insert(FoldCase(line.value->name)).second) {
        key.values.push_back(std::move(*line.value));
      } else {
        contents.problems.push_back("value \"" + line.value->name + "\" of key \"" + key.path +
                                    "\" given twice; the first is used");
      }
    }
  }
  return contents;
}

// `doc` is filled only for kRead; with the other results it is left as the caller passed it.
Load LoadDocument(const fs::path& file, Document& doc) {
  std::error_code ec;
  const auto status = fs::status(file, ec);
  // Tested before `ec`, which may also be set for a missing file. A missing file counts as an
  // empty store that Save may create, while an unreadable one must not be overwritten.
  if (status.type() == fs::file_type::not_found) return Load::kMissing;
  std::string bytes;
  if (ec || ReadWholeFile(file, bytes, kFileLimit)) return Load::kUnreadable;
  doc = ParseDocument(bytes);
  return Load::kRead;
}

// ---- The settings store ---------------------------------------------------------------------

std::string SectionPath(std::string_view app, std::string_view section) {
  return std::string(app) + "\\" + std::string(section);
}

// A section with a bad header has no path and so never matches, which keeps the settings calls
// from changing or deleting it.
bool IsSection(const Section& s, const std::string& path) {
  return s.path && EqualIgnoringCase(*s.path, path);
}

bool IsValue(const Line& line, std::string_view key) {
  return line.value && EqualIgnoringCase(line.value->name, key);
}

// The text a settings read gives for a stored value; numbers typed into the file by hand read
// as their decimal form.
std::optional<std::string> SettingText(const RegistryValue& value) {
  switch (value.type) {
    case RegistryValueType::kString:
    case RegistryValueType::kExpandString:
      return value.data;
    case RegistryValueType::kDword:
      if (value.data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i) {
          // Goes from the highest byte down, so 2a 01 00 00 reads as 298. Binary data, other types
          // and numbers not four bytes long have no text, and the result is nothing.
          number = number * 256 + static_cast<unsigned char>(value.data[i]);
        }
        return std::to_string(number);
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

bool WriteDocument(const fs::path& file, const Document& doc) {
  std::error_code ec;
  // The error is not looked at here; the result comes from ReplaceFile alone, which returns
  // something true on failure, hence the negation.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  return !ReplaceFile(file, FormatDocument(doc));
}

}  // namespace

RegistryFileContents ParseRegistryFile(std::string_view text) {
  return Contents(ParseDocument(text));
}

std::string FormatRegistryFile(const std::vector<RegistryKey>& keys) {
  Document doc;
  for (const RegistryKey& key : keys) {
    Section& section = doc.sections.emplace_back();
    section.path = key.path;
    for (const RegistryValue& value : key.values) section.lines.push_back({value, {}});
  }
  return FormatDocument(doc);
}

// ---- RegistryBranch -------------------------------------------------------------------------

RegistryBranch::RegistryBranch(fs::path file) : file_(std::move(file)) {}

RegistryBranch RegistryBranch::Machine() {
  return RegistryBranch(
      EnvValue("MARVANE_MACHINE_REGISTRY").value_or("/etc/marvane/machine-registry.ini"));
}

RegistryBranch RegistryBranch::CurrentUser() {
  if (auto file = EnvValue("MARVANE_USER_REGISTRY")) return RegistryBranch(*file);
  return RegistryBranch(UserConfigHome() / "Marvane" / "user-registry.ini");
}

RegistryBranch RegistryBranch::ForRoot(RegistryRoot root) {
  return root == RegistryRoot::kLocalMachine ? Machine() : CurrentUser();
}

std::optional<std::vector<RegistryValue>> RegistryBranch::ListValues(
    std::string_view key_path) const {
  Document doc;
  // The file is read anew on each call, and a missing file, an unreadable one and an absent key
  // all give nothing. A key that exists without values gives an empty list instead.
  if (LoadDocument(file_, doc) != Load::kRead) return std::nullopt;
  RegistryFileContents contents = Contents(std::move(doc));
  for (RegistryKey& key : contents.keys) {
    if (EqualIgnoringCase(key.path, key_path)) return std::move(key.values);
  }
  return std::nullopt;
}

// ---- UserSettingsStore ----------------------------------------------------------------------

// The store in memory while a batch is open.
struct UserSettingsStore::Pending {
  // `depth` counts the open batches, and at 0 the other fields are not used. `loaded` tells a file
  // not yet looked at from one found missing, as `load` starts at kMissing for both.
  int depth = 0;
  bool loaded = false;
  Load load = Load::kMissing;
  Document doc;
  bool dirty = false;
};

namespace {

// The document to work on: the batch's when one is open (read from the file the first time),
// else `local` read from the file.
Document& Open(const fs::path& file, UserSettingsStore::Pending& pending, Document& local,
               Load& load) {
  // Outside a batch the reference returned is to `local`, so the caller's variable must live as
  // long as the document is used.
  if (pending.depth == 0) {
    load = LoadDocument(file, local);
    return local;
  }
  if (!pending.loaded) {
    pending.load = LoadDocument(file, pending.doc);
    pending.loaded = true;
  }
  load = pending.load;
  return pending.doc;
}

// Writes the document, or marks the batch's as changed.
bool Store(const fs::path& file, UserSettingsStore::Pending& pending, const Document& doc) {
  // In a batch `doc` already is pending.doc, so marking it is enough. Setting kRead matters when
  // the file was missing: otherwise a Get later in the batch would give its fallback for a value
  // just saved, and Delete would return early without removing it.
  if (pending.depth == 0) return WriteDocument(file, doc);
  pending.dirty = true;
  pending.load = Load::kRead;
  return true;
}

}  // namespace

UserSettingsStore::UserSettingsStore(fs::path file)
    : file_(std::move(file)), pending_(std::make_shared<Pending>()) {}

// Opening a batch reads nothing; the first settings call inside it does. The batch keeps a
// reference, so the store object must outlive it.
UserSettingsStore::Batch::Batch(UserSettingsStore& store) : store_(store) {
  ++store_.pending_->depth;
}

UserSettingsStore::Batch::~Batch() {
  // Writes before the depth falls to 0, then resets the state so that the next batch reads the
  // file again. A destructor cannot report failure, so a caller who must know the outcome calls
  // Flush before the batch ends.
  if (store_.pending_->depth == 1) Flush();
  if (--store_.pending_->depth == 0) *store_.pending_ = Pending{};
}

bool UserSettingsStore::Batch::Flush() {
  Pending& pending = *store_.pending_;
  // Works at any depth and does nothing when no change is waiting. After a failed write `dirty`
  // stays set, so a later Flush or the end of the outermost batch tries again.
  if (!pending.dirty) return true;
  if (!WriteDocument(store_.file_, pending.doc)) return false;
  pending.dirty = false;
  return true;
}

UserSettingsStore UserSettingsStore::ForCurrentUser() {
  if (auto file = EnvValue("MARVANE_USER_SETTINGS")) return UserSettingsStore(*file);
  return UserSettingsStore(UserConfigHome() / "Marvane" / "settings.ini");
}

std::string UserSettingsStore::Get(std::string_view app, std::string_view section,
                                   std::string_view key, std::string_view fallback) const {
  Document local;
  Load load;
  const Document& doc = Open(file_, *pending_, local, load);
  if (load != Load::kRead) return std::string(fallback);
  const std::string path = SectionPath(app, section);
  for (const Section& s : doc.sections) {
    if (!IsSection(s, path)) continue;
    for (const Line& line : s.lines) {
      // The first line with this name decides, even when its value has no text form; the fallback
      // is then given and later duplicates are not tried.
      if (IsValue(line, key)) return SettingText(*line.value).value_or(std::string(fallback));
    }
  }
  return std::string(fallback);
}

bool UserSettingsStore::Save(std::string_view app, std::string_view section, std::string_view key,
                             std::string_view value) {
  Document local;
  Load load;
  Document& doc = Open(file_, *pending_, local, load);
  // The document is empty when the file could not be read, so going on would replace all stored
  // settings with this single value. A missing file passes and is created by the write.
  if (load == Load::kUnreadable) return false;
  const std::string path = SectionPath(app, section);
  Section* target = nullptr;
  for (Section& s : doc.sections) {
    if (!IsSection(s, path)) continue;
    for (Line& line : s.lines) {
      if (IsValue(line, key)) {
        // Settings are saved again and again with the values they hold; only a change is worth
        // rewriting and syncing the file for.
        if (line.value->type == RegistryValueType::kString && line.value->data == value)
          return true;
        // The type is set as well, since the value may have been typed by hand as a number:
        // dword:0000002a reads as "42", and saving "42" turns it into a string.
        line.value->type = RegistryValueType::kString;
        line.value->data = std::string(value);
        return Store(file_, *pending_, doc);
      }
    }
    // Remembers the first matching section for a new value but keeps looking, because the name may
    // stand in a later section with the same path. Adding it at once would leave a second copy.
    if (target == nullptr) target = &s;
  }
  if (target == nullptr) {
    target = &doc.sections.emplace_back();
    target->path = path;
  }
  target->lines.push_back(
      {RegistryValue{std::string(key), RegistryValueType::kString, std::string(value)}, {}});
  return Store(file_, *pending_, doc);
}

bool UserSettingsStore::Delete(std::string_view app, std::string_view section,
                               std::string_view key) {
  Document local;
  Load load;
  Document& doc = Open(file_, *pending_, local, load);
  if (load == Load::kMissing) return true;
  if (load == Load::kUnreadable) return false;
  const std::string path = SectionPath(app, section);
  std::size_t removed = 0;
  for (Section& s : doc.sections) {
    if (IsSection(s, path)) {
      // Removes the name from every section with this path, since a duplicate left behind would
      // show up in the next Get. If nothing matched, the file is not written.
      removed += std::erase_if(s.lines, [&](const Line& line) { return IsValue(line, key); });
    }
  }
  return removed == 0 || Store(file_, *pending_, doc);
}

bool UserSettingsStore::DeleteSection(std::string_view app, std::string_view section) {
  Document local;
  Load load;
  Document& doc = Open(file_, *pending_, local, load);
  if (load == Load::kMissing) return true;
  if (load == Load::kUnreadable) return false;
  const std::string path = SectionPath(app, section);
  // The comments and unread lines inside a matching section go with it.
  const std::size_t removed =
      std::erase_if(doc.sections, [&](const Section& s) { return IsSection(s, path); });
  return removed == 0 || Store(file_, *pending_, doc);
}

std::vector<std::pair<std::string, std::string>> UserSettingsStore::GetAll(
    std::string_view app, std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  Document local;
  Load load;
  const Document& doc = Open(file_, *pending_, local, load);
  if (load != Load::kRead) return out;
  const std::string path = SectionPath(app, section);
  std::unordered_set<std::string> seen;  // folded names; the first of a repeated name counts
  for (const Section& s : doc.sections) {
    if (!IsSection(s, path)) continue;
    for (const Line& line : s.lines) {
      // A name counts as seen before its text is asked for, so a first value without text hides
      // later ones of that name, in line with Get.
      if (!line.value || !seen.insert(FoldCase(line.value->name)).second) continue;
      if (auto text = SettingText(*line.value)) out.emplace_back(line.value->name, *text);
    }
  }
  return out;
}

}  // namespace marvane::platform
