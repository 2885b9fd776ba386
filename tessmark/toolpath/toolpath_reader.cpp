#include "tessmark/toolpath/toolpath_reader.h"

#include "platform/file_io.h"
#include "platform/number_forms.h"
#include "platform/text_encoding.h"
#include "platform/text_helpers.h"

namespace marvane::tessmark {

namespace {

using platform::IsBlank;
using platform::TrimSpacesAndTabs;

// A code line's number, or -1 when the line is not a code from 0 to 99.
int ParseCode(std::string_view line) {
  const std::string_view digits = TrimSpacesAndTabs(line);
  if (digits.empty() || digits.size() > 2) return -1;
  int code = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    code = code * 10 + (c - '0');
  }
  return code;
}

// The lines of the bytes, split at CR LF, LF or a lone CR; a final line without an end is kept.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

}  // namespace

std::string_view WithoutUtf8Mark(std::string_view bytes) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return bytes.substr(0, kMark.size()) == kMark ? bytes.substr(kMark.size()) : bytes;
}

ToolpathReadResult ReadToolpathBytes(std::string_view bytes) {
  ToolpathReadResult result;
  const std::vector<std::string_view> lines = Lines(WithoutUtf8Mark(bytes));
  std::size_t i = 0;
  while (i < lines.size()) {
    const int code = ParseCode(lines[i]);
    if (code < 0) {
      // Blank lines after the last record are harmless; anything else is not a record.
      bool only_blank_left = true;
      for (std::size_t j = i; j < lines.size() && only_blank_left; ++j) {
        only_blank_left = TrimSpacesAndTabs(lines[j]).empty();
      }
      if (only_blank_left) break;
      result.Error = "Line " + std::to_string(i + 1) + ": not a record code";
      result.ErrorLine = i + 1;
      return result;
    }
    if (i + 1 >= lines.size()) {
      result.Error = std::string(kUnexpectedEndText) + " (line " + std::to_string(i + 1) + ")";
      result.ErrorLine = i + 1;
      return result;
    }
    result.Records.push_back(ToolpathRecord{code, platform::Cp1252ToUtf8(lines[i + 1])});
    i += 2;
  }
  return result;
}

ToolpathReadResult ReadToolpathFile(const std::filesystem::path& path) {
  std::string bytes;
  if (const platform::FileError error = platform::ReadWholeFile(path, bytes)) {
    ToolpathReadResult result;
    result.Error = *error;
    return result;
  }
  return ReadToolpathBytes(bytes);
}

std::vector<std::string> SplitDataFields(std::string_view data) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < data.size()) {
    while (i < data.size() && IsBlank(data[i])) ++i;
    const std::size_t start = i;
    while (i < data.size() && !IsBlank(data[i])) ++i;
    if (i > start) fields.emplace_back(data.substr(start, i - start));
  }
  return fields;
}

double FieldNumber(std::string_view field) {
  if (const auto mark = field.find('#'); mark != std::string_view::npos) {
    field = field.substr(0, mark);
  }
  // Val would read "&H" forms and skip inner blanks; a field has none of either in a good file,
  // and a garbled one simply reads as whatever number it starts with.
  const platform::ValParse parse = platform::ParseValPrefix(field);
  return parse.overflow ? 0.0 : parse.value;
}

ToolpathOperations SplitOperations(const std::vector<ToolpathRecord>& records) {
  ToolpathOperations result;
  bool open = false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ToolpathRecord& record = records[i];
    if (!open) {
      if (record.Code != ToolpathCode::kComment) {
        result.Error = "Record " + std::to_string(i + 1) + " lies outside an operation";
        result.ErrorRecord = i;
        return result;
      }
      result.Operations.emplace_back();
      open = true;
    }
    result.Operations.back().Records.push_back(record);
    if (record.Code == ToolpathCode::kOperationEnd) open = false;
  }
  if (open) {
    result.Error = "The last operation has no end record";
    result.ErrorRecord = records.empty() ? 0 : records.size() - 1;
  }
  return result;
}

}  // namespace marvane::tessmark
