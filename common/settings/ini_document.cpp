#include "common/settings/ini_document.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/text_encoding.h"
#include "platform/text_file_form.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"

namespace marvane::settings {
namespace {

bool HoldsLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A value wrapped in a matching pair of quotes is read without them ("'x'" and "\"x\"" read x).
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The text after the first "=" of a key line, as stored (blanks included).
std::string_view RawValue(std::string_view key_line) {
  return key_line.substr(key_line.find('=') + 1);
}

}  // namespace

std::optional<std::string> IniEntryError(std::string_view section, std::string_view key,
                                         std::string_view value) {
  const std::string_view name = platform::TrimSpacesTabsAndFeeds(section);
  const std::string_view key_name = platform::TrimSpacesTabsAndFeeds(key);
  if (name.empty()) return "The section name is empty";
  if (key_name.empty()) return "The key name is empty";
  if (HoldsLineBreakOrNul(section) || HoldsLineBreakOrNul(key) || HoldsLineBreakOrNul(value)) {
    return "Settings texts must be a single line";
  }
  if (name.find(']') != std::string_view::npos) return "A section name may not hold \"]\"";
  if (key_name.find('=') != std::string_view::npos) return "A key name may not hold \"=\"";
  if (key_name.front() == ';' || key_name.front() == '[') {
    return "A key name may not begin with \";\" or \"[\"";
  }
  return std::nullopt;
}

IniDocument::LineKind IniDocument::KindOf(std::string_view text, std::string_view& name) {
  name = {};
  const std::string_view trimmed = platform::TrimSpacesTabsAndFeeds(text);
  if (trimmed.empty()) return LineKind::kBlank;
  if (trimmed.front() == ';') return LineKind::kComment;
  if (trimmed.front() == '[') {
    // A "[" line without its "]" is not a header: the keys after it stay in the section above.
    const std::size_t close = trimmed.find(']');
    if (close == std::string_view::npos) return LineKind::kOther;
    name = platform::TrimSpacesTabsAndFeeds(trimmed.substr(1, close - 1));
    return LineKind::kSection;
  }
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return LineKind::kOther;
  name = platform::TrimSpacesTabsAndFeeds(trimmed.substr(0, equals));
  return name.empty() ? LineKind::kOther : LineKind::kKey;
}

IniDocument::Line IniDocument::Classify(std::string text, std::string ending) {
  Line line;
  std::string_view name;
  line.kind = KindOf(text, name);
  line.name = std::string(name);
  line.text = std::move(text);
  line.ending = std::move(ending);
  return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument document;
  document.form_ = platform::DetectTextFileForm(bytes);
  const bool cp1252 = document.form_ == platform::TextFileForm::kCp1252;
  const std::string body = cp1252 ? std::string() : platform::TextFileBody(bytes, document.form_);
  const std::string_view text = cp1252 ? bytes : std::string_view(body);
  // Room for every line at once: a line is moved, never copied, but large files hold many.
  document.lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t start = 0;
  while (start < text.size()) {
    // Lines end as FindValue ends them: CR LF, LF or a lone CR; the last may have no end.
    std::size_t end = platform::FindLineBreak(text, start);
    if (end == std::string_view::npos) end = text.size();
    std::size_t next = end;
    if (next < text.size()) {
      const bool cr_lf = text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n';
      next += cr_lf ? 2 : 1;
    }
    const std::string_view line_bytes = text.substr(start, end - start);
    std::string ending(text.substr(end, next - end));
    // An ASCII line reads and writes as the same bytes, and so does any line of a UTF-8 text; a
    // Windows-1252 line with other bytes keeps them, since not every byte comes back the same
    // through the text form.
    if (!cp1252 || platform::FindHighByte(line_bytes) == std::string_view::npos) {
      document.lines_.push_back(Classify(std::string(line_bytes), std::move(ending)));
    } else {
      Line line = Classify(platform::Cp1252ToUtf8(line_bytes), std::move(ending));
      line.file_form = std::string(line_bytes);
      document.lines_.push_back(std::move(line));
    }
    start = next;
  }
  return document;
}

std::string IniDocument::ToBytes() const {
  const bool cp1252 = form_ == platform::TextFileForm::kCp1252;
  std::string body;
  for (const Line& line : lines_) {
    if (line.file_form) {
      body += *line.file_form;
    } else {
      body += cp1252 ? platform::Utf8ToCp1252(line.text) : line.text;
    }
    body += line.ending;
  }
  return cp1252 ? body : platform::TextFileBytes(body, form_);
}

std::string IniDocument::NewLineEnding() const {
  for (const Line& line : lines_) {
    if (!line.ending.empty()) return line.ending;
  }
  return "\r\n";
}

void IniDocument::InsertLine(std::size_t at, std::string text) {
  const std::string ending = NewLineEnding();
  // A last line without its line end gets one, or the new line would join it.
  if (at > 0 && lines_[at - 1].ending.empty()) lines_[at - 1].ending = ending;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                Classify(std::move(text), ending));
}

std::optional<std::string> IniDocument::FindValue(std::string_view bytes, std::string_view section,
                                                  std::string_view key) {
  const platform::TextFileForm form = platform::DetectTextFileForm(bytes);
  if (form == platform::TextFileForm::kCp1252) return FindValueIn(bytes, true, section, key);
  return FindValueIn(platform::TextFileBody(bytes, form), false, section, key);
}

std::optional<std::string> IniDocument::FindValueIn(std::string_view text, bool cp1252,
                                                    std::string_view section,
                                                    std::string_view key) {
  const std::string_view section_name = platform::TrimSpacesTabsAndFeeds(section);
  const std::string_view key_name = platform::TrimSpacesTabsAndFeeds(key);
  if (section_name.empty() || key_name.empty()) return std::nullopt;
  const auto to_utf8 = [cp1252](std::string_view part) {
    return cp1252 ? platform::Cp1252ToUtf8(part) : std::string(part);
  };
  bool inside = false;
  std::size_t start = 0;
  while (start < text.size()) {
    // Lines end as Parse ends them: CR LF, LF or a lone CR.
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = text.substr(start, end - start);
    start = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);

    // Outside the wanted section only headers matter.
    if (!inside && (line.empty() || line.find('[') == std::string_view::npos)) continue;
    std::string_view name;
    const LineKind kind = KindOf(line, name);
    if (kind == LineKind::kSection) {
      if (inside) return std::nullopt;  // only the first section of the name counts
      inside = platform::EqualIgnoringCase(to_utf8(name), section_name);
    } else if (inside && kind == LineKind::kKey &&
               platform::EqualIgnoringCase(to_utf8(name), key_name)) {
      return to_utf8(Unquote(platform::TrimSpacesTabsAndFeeds(RawValue(line))));
    }
  }
  return std::nullopt;
}

std::optional<IniDocument::Span> IniDocument::FindSection(std::string_view section) const {
  const std::string_view name = platform::TrimSpacesTabsAndFeeds(section);
  if (name.empty()) return std::nullopt;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != LineKind::kSection || !platform::EqualIgnoringCase(lines_[i].name, name))
      continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != LineKind::kSection) ++end;
    return Span{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> IniDocument::FindKey(const Span& span, std::string_view key) const {
  const std::string_view name = platform::TrimSpacesTabsAndFeeds(key);
  if (name.empty()) return std::nullopt;
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    if (lines_[i].kind == LineKind::kKey && platform::EqualIgnoringCase(lines_[i].name, name))
      return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
  const auto span = FindSection(section);
  if (!span) return std::nullopt;
  const auto index = FindKey(*span, key);
  if (!index) return std::nullopt;
  return std::string(Unquote(platform::TrimSpacesTabsAndFeeds(RawValue(lines_[*index].text))));
}

bool IniDocument::HasSection(std::string_view section) const {
  return FindSection(section).has_value();
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const Line& line : lines_) {
    if (line.kind != LineKind::kSection || line.name.empty()) continue;
    if (seen.insert(platform::FoldCase(line.name)).second) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const auto span = FindSection(section);
  if (!span) return names;
  std::unordered_set<std::string> seen;
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    if (lines_[i].kind != LineKind::kKey) continue;
    if (seen.insert(platform::FoldCase(lines_[i].name)).second) names.push_back(lines_[i].name);
  }
  return names;
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  if (IniEntryError(section, key, value)) return false;
  const std::string_view section_name = platform::TrimSpacesTabsAndFeeds(section);
  const std::string_view key_name = platform::TrimSpacesTabsAndFeeds(key);

  const auto span = FindSection(section_name);
  if (!span) {
    // A blank line keeps the new section apart from the one above, as people lay these files out.
    if (!lines_.empty() && lines_.back().kind != LineKind::kBlank) InsertLine(lines_.size(), {});
    std::string header = "[";
    header += section_name;
    header += ']';
    InsertLine(lines_.size(), std::move(header));
    InsertLine(lines_.size(), std::string(key_name) + "=" + std::string(value));
    return true;
  }

  if (const auto index = FindKey(*span, key_name)) {
    const std::string& old_text = lines_[*index].text;
    const std::string_view old_value = RawValue(old_text);
    if (platform::TrimSpacesTabsAndFeeds(old_value) == value) return false;
    // Keep the key as spelt in the file and the blanks the user put after "=".
    const std::size_t equals = old_text.find('=');
    std::string text = old_text.substr(0, equals + 1);
    const std::string_view kept_value = platform::TrimSpacesTabsAndFeeds(old_value);
    if (!value.empty() && !kept_value.empty()) {
      text += old_value.substr(0, static_cast<std::size_t>(kept_value.data() - old_value.data()));
    }
    text += value;
    lines_[*index] = Classify(std::move(text), std::move(lines_[*index].ending));
    return true;
  }

  std::size_t insert_at = span->header + 1;
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    if (lines_[i].kind == LineKind::kKey) insert_at = i + 1;
  }
  InsertLine(insert_at, std::string(key_name) + "=" + std::string(value));
  return true;
}

bool IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  const auto span = FindSection(section);
  if (!span) return false;
  const std::string_view key_name = platform::TrimSpacesTabsAndFeeds(key);
  if (key_name.empty()) return false;
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const bool inside = i > span->header && i < span->end;
    if (inside && lines_[i].kind == LineKind::kKey &&
        platform::EqualIgnoringCase(lines_[i].name, key_name)) {
      continue;
    }
    kept.push_back(std::move(lines_[i]));
  }
  const bool changed = kept.size() != lines_.size();
  lines_ = std::move(kept);
  return changed;
}

bool IniDocument::RemoveSection(std::string_view section) {
  const std::string_view name = platform::TrimSpacesTabsAndFeeds(section);
  if (name.empty()) return false;
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  bool inside = false;
  for (Line& line : lines_) {
    if (line.kind == LineKind::kSection) inside = platform::EqualIgnoringCase(line.name, name);
    if (!inside) kept.push_back(std::move(line));
  }
  const bool changed = kept.size() != lines_.size();
  lines_ = std::move(kept);
  return changed;
}

}  // namespace marvane::settings
