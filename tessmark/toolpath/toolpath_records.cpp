#include "tessmark/toolpath/toolpath_records.h"

#include "platform/number_forms.h"
#include "platform/text_encoding.h"

namespace marvane::tessmark {

std::string CoordinateForm(double value) {
  std::string text = platform::FormatPattern(value, kCoordinatePattern);
  // A regional comma never reaches a file.
  if (const auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  return text;
}

std::string ShortForm(double value) {
  std::string text = platform::StrForm(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string JoinFields(const std::vector<std::string>& fields) {
  std::string joined;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) joined += '_';
    joined += fields[i];
  }
  std::string line;
  line.reserve(joined.size());
  for (const char c : joined) {
    if (c == ' ') continue;
    line += c == '_' ? ' ' : c;
  }
  return line;
}

std::string EncodeToolpathRecords(const std::vector<ToolpathRecord>& records) {
  std::string bytes;
  for (const ToolpathRecord& record : records) {
    bytes += std::to_string(record.Code);
    bytes += "\r\n";
    bytes += platform::Utf8ToCp1252(record.Data);
    bytes += "\r\n";
  }
  return bytes;
}

std::string OperationLine::Text() const {
  return JoinFields(std::vector<std::string>(Fields.begin(), Fields.end()));
}

std::string OperationLine::RawText() const {
  std::string line;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (i > 0) line += ' ';
    line += Fields[i];
  }
  return line;
}

std::string OperationLine::EndText(std::string_view version) const {
  return Text() + " " + std::string(version);
}

}  // namespace marvane::tessmark
