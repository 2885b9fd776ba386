/*
 * Splits a selected path into folder, name and kind, then lets the thumbnail found for it overrule
 * the folder and the kind: the drawing's path is worked out backwards from where its thumbnail
 * lies. Without a thumbnail the plain split is returned and no drawing is named.
 */
#include "tessmark/files/file_preview.h"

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

std::string Before(const std::string& text, std::size_t at) {
  return at == std::string::npos ? std::string() : text.substr(0, at);
}

}  // namespace

PreviewSelection DescribeSelection(std::string_view path, const ThumbnailFolders& folders) {
  const std::string slashed = Slashed(path);
  const std::string file = slashed.substr(slashed.find_last_of('/') + 1);
  PreviewSelection out;
  const std::size_t dot = file.find_last_of('.');
  out.Name = dot == std::string::npos ? file : file.substr(0, dot);
  out.Kind = platform::FoldCase(file.size() >= 3 ? file.substr(file.size() - 3) : file);
  // Without a slash, npos + 1 wraps round to 0 and the folder comes out empty.
  out.Folder = Before(slashed, slashed.find_last_of('/') + 1);
  out.Thumbnail = ThumbnailPathForFile(slashed, folders);
  if (!out.Thumbnail) return out;
  // The thumbnail lies in the "TMB" or "MVI" subfolder of its drawing's folder.
  const std::string& thumbnail = *out.Thumbnail;
  const std::size_t sub = thumbnail.find_last_of('/');
  const std::string thumbnail_folder = thumbnail.substr(0, sub);
  out.Folder = thumbnail_folder.substr(0, thumbnail_folder.find_last_of('/') + 1);
  // The thumbnail's file name has to begin with Name: "d/MVI/a.mvi" leaves ".mvi", so the drawing
  // is "d/a.MVN".
  out.Kind = platform::EqualIgnoringCase(thumbnail.substr(sub + 1 + out.Name.size()), ".mvi")
                 ? "MVN"
                 : "GEO";
  out.Drawing = out.Folder + out.Name + "." + out.Kind;
  return out;
}

}  // namespace marvane::tessmark
