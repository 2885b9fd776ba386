#pragma once
// The shape script: the chosen shape and its values as statements for the outside shape
// interpreter, one statement a line, in the file "vardena.shp" of the settings folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shapebook/script_fragments.h"
#include "shapebook/shape_catalog.h"

namespace marvane::shapebook {

inline constexpr std::string_view kScriptFileName = "vardena.shp";

struct ShapeScriptRequest {
  ShapeCode code = 0;
  std::vector<std::string> rows;  // the texts of the value rows, row 0 first
  int layer = 0;                  // 0 or 1: which of the two layer choices is selected
};

// True when `code` names a shape and every row from 2 on holds some text; the datum rows may be
// empty (they read as 0).
bool ShapeDataComplete(ShapeCode code, const std::vector<std::string>& rows);

struct ComposedScript {
  // The statements, each followed by ";" (a fragment may end inside a statement that the next
  // one completes). Empty when a row could not be written.
  std::string statements;
  // The first row whose number is too large to be written, or -1.
  int unwritable_row = -1;
};

// Header (layer and the values as V1, V2, ...) and the shape's fragments. The request must name a
// shape (see ShapeDataComplete).
ComposedScript ComposeShapeStatements(const ShapeScriptRequest& request,
                                      const ScriptFragments& fragments);

// One line per statement; text after the last ";" is dropped; a last line "end" is added.
std::vector<std::string> ScriptLines(std::string_view statements);

// The lines as the interpreter reads them: Windows-1252, each ended by CR LF.
std::string ScriptFileBytes(const std::vector<std::string>& lines);

struct ScriptWriteResult {
  std::filesystem::path path;  // the file written (or that could not be written)
  std::optional<std::string> error;
};

// Replaces the script in `folder` only once the new one is complete. A script already there under
// the same name in other letter case is the one replaced, so the folder never holds two.
ScriptWriteResult WriteShapeScript(const std::filesystem::path& folder, std::string_view bytes);

// The name of the script file in `folder`: an existing file whose name differs only in case, or
// else kScriptFileName.
std::string ScriptFileNameIn(const std::filesystem::path& folder);

}  // namespace marvane::shapebook
