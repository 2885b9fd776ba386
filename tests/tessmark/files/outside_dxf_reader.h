#pragma once
// The outside reader that DXF tests check written files with: Python's ezdxf, the Debian package
// python3-ezdxf. Tests ask EzdxfInstalled() first and skip where it is missing; RunPython writes
// a script and runs it on files named on its command line.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace marvane::tessmark::testing {

inline const std::string kPython = "/usr/bin/python3";

inline bool EzdxfInstalled() {
  return std::system((kPython + " -c 'import ezdxf' 2>/dev/null").c_str()) == 0;
}

// Writes `text` to `script` and runs it with the arguments; true when it ended well.
inline bool RunPython(const std::filesystem::path& script, const std::string& text,
                      const std::vector<std::filesystem::path>& arguments) {
  std::filesystem::create_directories(script.parent_path());
  {
    std::ofstream out(script, std::ios::binary);
    out << text;
  }
  std::string command = kPython + " '" + script.string() + "'";
  for (const std::filesystem::path& argument : arguments) command += " '" + argument.string() + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace marvane::tessmark::testing
