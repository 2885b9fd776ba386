#include "shapebook/shape_script.h"

#include <optional>

#include "platform/file_io.h"
#include "platform/text_encoding.h"
#include "platform/windows_paths.h"
#include "shapebook/script_number.h"

namespace marvane::shapebook {
namespace {

class StatementWriter {
 public:
  StatementWriter(const ShapeScriptRequest& request, const ScriptFragments& fragments)
      : request_(request), fragments_(fragments) {}

  void Statement(std::string_view text) {
    out_ += text;
    out_ += ';';
  }

  // "Vn=" and the number read from row n - 1.
  void Variable(int n) {
    const auto value = RowNumber(n - 1);
    if (!value) {
      if (unwritable_row_ < 0) unwritable_row_ = n - 1;
      return;
    }
    Statement("V" + std::to_string(n) + "=" + FormatScriptNumber(*value));
  }
  void Variables(int first, int last) {
    for (int n = first; n <= last; ++n) Variable(n);
  }

  void Fragment(int family, int slot) { out_ += fragments_.Get(family, slot); }

  std::optional<double> RowNumber(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= request_.rows.size()) return 0.0;
    return ReadScriptNumber(request_.rows[static_cast<std::size_t>(row)]);
  }

  ComposedScript Result() const {
    if (unwritable_row_ >= 0) return ComposedScript{{}, unwritable_row_};
    return ComposedScript{out_, -1};
  }

 private:
  const ShapeScriptRequest& request_;
  const ScriptFragments& fragments_;
  std::string out_;
  int unwritable_row_ = -1;
};

}  // namespace

bool ShapeDataComplete(ShapeCode code, const std::vector<std::string>& rows) {
  const ShapeDefinition* shape = FindShape(code);
  if (shape == nullptr) return false;
  for (int row = 2; row < shape->rows; ++row) {
    if (static_cast<std::size_t>(row) >= rows.size() || rows[static_cast<std::size_t>(row)].empty())
      return false;
  }
  return true;
}

ComposedScript ComposeShapeStatements(const ShapeScriptRequest& request,
                                      const ScriptFragments& fragments) {
  StatementWriter w(request, fragments);
  const int family = FamilyNumberOf(request.code);
  const int n = ButtonIndexOf(request.code);
  const std::optional<double> row4 = w.RowNumber(4);
  const bool row4_set = row4 && *row4 != 0.0;
  // Row 4 chooses the fragments of these families, so a value there that cannot be read is
  // reported even where the row itself is not written.
  if (!row4 && (family == 1 || family == 9)) return ComposedScript{{}, 4};

  w.Statement(request.layer == 1 ? "LAYER1" : "LAYER0");
  w.Variables(1, 3);
  switch (family) {
    case 1:
      if (!row4_set) {
        w.Variable(4);
        w.Fragment(1, 5);
      } else if (n <= 3) {
        w.Variables(4, 5);
        w.Fragment(1, 0);
        w.Fragment(1, n);
      } else {
        w.Variables(4, 5);
        w.Fragment(1, 4);
      }
      break;
    case 2:
      w.Variables(4, 7);
      w.Fragment(2, 0);
      w.Fragment(2, n);
      break;
    case 3:
    case 4:
      w.Variables(4, 6);
      w.Fragment(family, 0);
      w.Fragment(family, n);
      break;
    case 5:
      if (n == 1) {
        w.Variable(4);
        w.Fragment(5, 0);
        w.Fragment(5, 1);
      } else if (n == 2) {
        w.Variables(4, 6);
        w.Fragment(5, 0);
        w.Fragment(5, 2);
      } else if (n == 3 || n == 4) {
        w.Variables(4, 6);
        w.Fragment(5, 5);
        w.Fragment(5, n);
      } else {
        w.Variables(4, 5);
        w.Fragment(5, 6);
      }
      break;
    case 6:
      w.Variables(4, 6);
      w.Fragment(6, 0);
      w.Fragment(6, n);
      w.Fragment(6, 5);
      break;
    case 7:
      w.Variables(4, 5);
      w.Fragment(7, 0);
      w.Fragment(7, n);
      w.Fragment(7, 5);
      break;
    case 8:
      if (n == 1) {
        w.Statement("V4=0");
        w.Statement("V5=((V3)/2)");
      } else if (n == 2) {
        w.Variable(4);
        w.Statement("V5=((V3)/2)");
      } else {
        w.Variables(4, 5);
      }
      w.Fragment(8, 0);
      w.Fragment(8, n == 4 ? 4 : 1);
      w.Fragment(8, 5);
      break;
    case 9:
      w.Variables(4, 5);
      w.Fragment(9, 0);
      if (n == 1) {
        w.Fragment(9, 1);
      } else {
        w.Fragment(9, row4_set ? n : 5);
      }
      break;
    default:
      break;
  }
  return w.Result();
}

std::vector<std::string> ScriptLines(std::string_view statements) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    const std::size_t semicolon = statements.find(';', at);
    if (semicolon == std::string_view::npos) break;
    lines.emplace_back(statements.substr(at, semicolon - at));
    at = semicolon + 1;
  }
  lines.emplace_back("end");
  return lines;
}

std::string ScriptFileBytes(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += platform::Utf8ToCp1252(line);
    text += "\r\n";
  }
  return text;
}

std::string ScriptFileNameIn(const std::filesystem::path& folder) {
  const auto found = platform::FindIgnoringCase(folder / kScriptFileName);
  return found ? found->filename().string() : std::string(kScriptFileName);
}

ScriptWriteResult WriteShapeScript(const std::filesystem::path& folder, std::string_view bytes) {
  ScriptWriteResult result;
  result.path = folder / ScriptFileNameIn(folder);
  result.error = platform::ReplaceFile(result.path, bytes);
  return result;
}

}  // namespace marvane::shapebook
