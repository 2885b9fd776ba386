#pragma once
// The INI file of a window test's data folder: the program's folders below `data`, with `options`
// added to [Options] and `more` to [RidaRevoDuzo], its last section.

#include <filesystem>
#include <string>

namespace marvane::tessmark::ui::testing {

inline std::string DataFolderIni(const std::filesystem::path& data, const std::string& options = "",
                                 const std::string& more = "") {
  const std::string d = data.string();
  return "[Options]\r\nAppPath=" + d + "/\r\n" + options + "[RidaRevoDuzo]\r\nTempDirectory=" + d +
         "/Temp/\r\nGeometryDirectory=" + d + "/Mill Geometry\r\nToolPathDirectory=" + d +
         "/Mill Toolpath\r\n" + more;
}

}  // namespace marvane::tessmark::ui::testing
