/*
 * Works out import kinds, folders, names and extensions from path text alone, keeping no state and
 * touching no file. NameOf and FolderOf split a path at its last separator, and most of the other
 * functions build on them. RecentEntryText and RecentEntryPath are a pair: one shortens a path for
 * the recent list, the other turns the entry back into a path. ProposeSaveAs and
 * WithDrawingExtension share the form numbers, 1 for ".Geo" and 2 for ".Mvn".
 */
#include "tessmark/files/file_menu_rules.h"

#include <tuple>

#include "platform/text_helpers.h"
#include "platform/windows_paths.h"

namespace marvane::tessmark {

namespace {

// The position of `word` in `text` without regard to case; npos when absent.
std::size_t FindNoCase(std::string_view text, std::string_view word) {
  // ProposeSaveAs uses the position found here to cut the original name, so the upper-case copy
  // must keep the length of the text.
  const std::string upper_text = platform::AsciiUpperCopy(text);
  const std::string upper_word = platform::AsciiUpperCopy(word);
  return upper_text.find(upper_word);
}

std::string CutAtFirstDot(std::string_view name) {
  // Without a dot, find gives npos and the whole name is kept; a name that starts with a dot gives
  // an empty text.
  return std::string(name.substr(0, name.find('.')));
}

}  // namespace

std::string_view NameOf(std::string_view path) {
  // The result is a view into `path`, valid as long as the caller's text lives. "/parts/plate.Geo"
  // gives "plate.Geo" here and "/parts/" from FolderOf, which together make the path again.
  const std::size_t mark = path.find_last_of("/\\");
  return mark == std::string_view::npos ? path : path.substr(mark + 1);
}

std::string_view FolderOf(std::string_view path) {
  const std::size_t mark = path.find_last_of("/\\");
  return mark == std::string_view::npos ? std::string_view() : path.substr(0, mark + 1);
}

ImportKind ImportKindOf(std::string_view path, int filter_index) {
  // Stays in force when the fourth character from the end is not a dot, so "plate" goes to the DXF
  // reader whatever filter_index says.
  std::string extension = ".DXF";
  // The length is tested first: on a shorter path the subtraction would wrap round and substr
  // would throw.
  if (path.size() >= 5 && platform::EqualIgnoringCase(path.substr(path.size() - 5), ".iges")) {
    extension = ".IGS";
  } else if (path.size() >= 4 && path[path.size() - 4] == '.') {
    extension = platform::AsciiUpperCopy(path.substr(path.size() - 4));
  }
  if (extension == ".DXF") return ImportKind::kDxf;
  if (extension == ".IGS") return ImportKind::kIges;
  if (extension == ".MVN" || extension == ".GEO") return ImportKind::kDrawing;
  if (extension == ".BMP") return ImportKind::kTrace;
  if (extension == ".PST" || extension == ".CNK" || extension == ".LNK") {
    return ImportKind::kToolpath;
  }
  if (extension == ".CHN") return ImportKind::kChainExport;
  if (extension == ".TMB") return ImportKind::kThumbnail;
  // Reached only by an extension not known above: "part.txt" is IGES under form 2, and a drawing
  // under index 0, which a direct import passes.
  switch (filter_index) {
    case 1:
      return ImportKind::kDxf;
    case 2:
      return ImportKind::kIges;
    case 4:
      return ImportKind::kTrace;
    case 6:
      return ImportKind::kToolpath;
    case 7:
      return ImportKind::kChainExport;
    case 8:
    case 9:
      return ImportKind::kNothing;
    default:
      return ImportKind::kDrawing;
  }
}

std::string ThumbnailDrawingPath(std::string_view thumbnail) {
  std::string_view folder = FolderOf(thumbnail);
  // The thumbnail's folder without its closing separator, then the folder above it.
  if (!folder.empty()) folder.remove_suffix(1);
  // For "/parts/TMB/plate.tmb" the folder is now "/parts/TMB", so a second FolderOf gives
  // "/parts/". With the separator still on, it would give the same folder back.
  const std::string_view above = FolderOf(folder);
  std::string_view name = NameOf(thumbnail);
  if (name.size() >= 4 && name[name.size() - 4] == '.') name.remove_suffix(4);
  return std::string(above) + std::string(name) + ".Geo";
}

bool IsFullRecentEntry(std::string_view entry) {
  // The second test looks for two backslashes. An entry such as "sub\plate" has one inside and
  // counts as a name in the geometry folder.
  return entry.find(':') != std::string_view::npos || entry.starts_with("\\\\") ||
         entry.starts_with('/');
}

std::string RecentEntryText(std::string_view path, std::string_view startup_folder) {
  const std::string_view folder = FolderOf(path);
  // FolderOf keeps the closing separator, so startup_folder must end in one to match. With
  // "/geo/", the path "/geo/a.Geo" becomes "a.Geo", while "/geo/sub/a.Geo" stays whole.
  if (!startup_folder.empty() && platform::EqualIgnoringCase(folder, startup_folder)) {
    return std::string(NameOf(path));
  }
  return std::string(path);
}

std::string RecentEntryPath(std::string_view entry, std::string_view geometry_folder) {
  if (IsFullRecentEntry(entry)) return std::string(entry);
  std::string name(entry);
  if (!platform::EndsWithIgnoringCase(name, ".chn") && name.find('.') == std::string::npos)
    name += ".geo";
  // Accepts the folder with or without its separator: "plate" in "/geo" gives "/geo/plate.geo". An
  // empty folder leaves the name relative.
  std::string folder(geometry_folder);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + name;
}

SaveAsProposal ProposeSaveAs(std::string_view current, std::string_view browse_folder,
                             std::string_view startup_folder) {
  SaveAsProposal proposal;
  const bool drawing = platform::EndsWithIgnoringCase(current, ".geo") ||
                       platform::EndsWithIgnoringCase(current, ".mvn");
  proposal.Folder = std::string(browse_folder);
  if (drawing && !FolderOf(current).empty()) proposal.Folder = std::string(FolderOf(current));
  // The name without its folder: the dialog starts in the folder.
  const std::string_view name = NameOf(current);
  // The form is looked for anywhere in the name, ".GEO" first: "plate.geo.dxf" is cut to "plate"
  // with form 1, and "a.mvn.geo" to "a.mvn".
  for (const auto& [form, extension, index] :
       {std::tuple{std::string_view(".GEO"), std::string_view(".Geo"), 1},
        std::tuple{std::string_view(".MVN"), std::string_view(".Mvn"), 2}}) {
    const std::size_t at = FindNoCase(name, form);
    if (at == std::string_view::npos) continue;
    proposal.Name = std::string(name.substr(0, at));
    if (proposal.Name.empty()) proposal.Name = "NoName";
    proposal.DefaultExtension = std::string(extension);
    proposal.FilterIndex = index;
    return proposal;
  }
  // Neither form was found, so the folder chosen above is replaced: "/in/plate.v2.dxf" is offered
  // as "plate" in the start-up folder.
  proposal.Folder = std::string(startup_folder);
  proposal.Name = CutAtFirstDot(name);
  if (proposal.Name.empty()) proposal.Name = "NoName";
  proposal.DefaultExtension = ".Geo";
  proposal.FilterIndex = 1;
  return proposal;
}

std::string WithDrawingExtension(std::string_view path, int filter_index) {
  if (platform::EndsWithIgnoringCase(path, ".geo") || platform::EndsWithIgnoringCase(path, ".mvn"))
    return std::string(path);
  // The extension is added and does not replace another: "plate.dxf" becomes "plate.dxf.Geo" under
  // form 1.
  return std::string(path) + (filter_index == 2 ? ".Mvn" : ".Geo");
}

std::string ImportProposal(std::string_view current) {
  std::string_view title = NameOf(current);
  if (title.size() >= 4 && title[title.size() - 4] == '.') title.remove_suffix(4);
  // "plate.v2.dxf" is "plate.v2" by now and ends as "plate"; ".dxf" leaves nothing and gives
  // "NewFile".
  std::string proposal = CutAtFirstDot(title);
  return proposal.empty() ? std::string("NewFile") : proposal;
}

}  // namespace marvane::tessmark
