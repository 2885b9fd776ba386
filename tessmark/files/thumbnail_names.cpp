#include "tessmark/files/thumbnail_names.h"

#include "platform/windows_paths.h"

namespace marvane::tessmark {

namespace {

std::string Slashed(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

// The folder with its closing "/" and the file name.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
}

std::string WithSlash(std::string folder) {
  folder = Slashed(folder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view word) {
  return platform::FoldCase(text).find(platform::FoldCase(word));
}

std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

ThumbnailName ThumbnailPathForSave(std::string_view path, std::string_view geometry_folder) {
  std::string folder, name;
  SplitPath(Slashed(path), folder, name);
  const std::string folded = platform::FoldCase(name);
  if (folded.find(".TMB") != std::string::npos || folded.find(".MVI") != std::string::npos) {
    return {Slashed(path), folder};
  }
  if (folder.empty()) folder = WithSlash(std::string(geometry_folder));
  if (platform::EndsWithIgnoringCase(name, ".geo")) {
    return {folder + "tmb/" + platform::FoldCase(WithoutExtension(name)) + ".TMB", folder + "tmb"};
  }
  if (platform::EndsWithIgnoringCase(name, ".mvn")) {
    return {folder + "mvi/" + platform::FoldCase(WithoutExtension(name)) + ".MVI", folder + "mvi"};
  }
  return {folder + "tmb/" + folded + ".TMB", folder + "tmb"};
}

std::optional<std::string> ThumbnailPathForFile(std::string_view path,
                                                const ThumbnailFolders& folders) {
  const std::string slashed = Slashed(path);
  std::string folder, name;
  SplitPath(slashed, folder, name);
  const std::string title = WithoutExtension(name);
  if (platform::EndsWithIgnoringCase(name, ".geo")) return folder + "TMB/" + title + ".tmb";
  if (platform::EndsWithIgnoringCase(name, ".mvn")) return folder + "MVI/" + title + ".mvi";
  if (platform::EndsWithIgnoringCase(name, ".pst")) {
    const std::size_t word = FindIgnoringCase(slashed, "toolpath");
    const std::string geometry = word != std::string::npos ? slashed.substr(0, word) + "Geometry/"
                                                           : WithSlash(folders.GeometryFolder);
    return geometry + "TMB/" + title + ".tmb";
  }
  if (platform::EndsWithIgnoringCase(name, ".cnk") ||
      platform::EndsWithIgnoringCase(name, ".lnk")) {
    std::size_t at = FindIgnoringCase(slashed, "lnk/");
    if (at == std::string::npos) at = FindIgnoringCase(slashed, "cnk/");
    const std::string mvn =
        at != std::string::npos ? slashed.substr(0, at) + "MVN/" : WithSlash(folders.MvnFolder);
    return mvn + "MVI/" + title + ".mvi";
  }
  return std::nullopt;
}

std::optional<std::string> FindThumbnail(std::string_view path, const ThumbnailFolders& folders) {
  const std::optional<std::string> name = ThumbnailPathForFile(path, folders);
  if (!name) return std::nullopt;
  if (auto found = platform::FindIgnoringCase(platform::ToNativePath(*name))) {
    return found->string();
  }
  return std::nullopt;
}

}  // namespace marvane::tessmark
