#pragma once
// The File menu's rules that depend on names alone: which reader an imported file goes to (by its
// extension, else by the form chosen in the dialog), the drawing a thumbnail belongs to, the text
// a file gets in the recent list and the path a recent entry names, the names Save As and Import
// propose, and the extension a saved drawing gets. Paths are native; a recent entry or a file
// name from a setting may still hold "\" separators, which count as separators here too.

#include <string>
#include <string_view>

namespace marvane::tessmark {

// Where File > Import hands a file.
enum class ImportKind {
  kDxf,
  kIges,
  kDrawing,
  kTrace,        // a bitmap turned into lines and arcs
  kToolpath,     // ".pst", ".cnk", ".lnk": its moves become elements
  kChainExport,  // ".chn": a drawing file of chain blocks
  kThumbnail,    // the drawing the thumbnail was made of
  kNothing,
};

// The kind of an imported file: by its extension (the last four characters when the fourth from
// the end is ".", and ".iges" as ".igs"), a name without one counting as ".DXF"; an extension of no
// known kind goes by the import dialog's filter index (1 DXF, 2 IGES, 3 or 5 or none drawing, 4
// trace, 6 toolpath, 7 chain export, 8 and 9 nothing).
ImportKind ImportKindOf(std::string_view path, int filter_index);

// The drawing a thumbnail was made of: the folder above the thumbnail's folder, the thumbnail's
// name and ".Geo" ("/parts/TMB/plate.tmb" → "/parts/plate.Geo").
std::string ThumbnailDrawingPath(std::string_view thumbnail);

// A full path rather than a name inside the geometry folder: it holds ":", or begins with "\\"
// or "/".
bool IsFullRecentEntry(std::string_view entry);

// The recent-list text of a file: its name alone when it lies directly in the start-up geometry
// folder (compared without regard to case; the folder ends in a separator), else the full path.
std::string RecentEntryText(std::string_view path, std::string_view startup_folder);

// The file a recent entry names: a full path as it stands; otherwise a name in the geometry
// folder, given ".geo" unless it holds a "." already.
std::string RecentEntryPath(std::string_view entry, std::string_view geometry_folder);

// What Save As offers: the folder the dialog starts in, the proposed name, the default extension
// and the form (1 ".Geo", 2 ".Mvn").
struct SaveAsProposal {
  std::string Folder;
  std::string Name;
  std::string DefaultExtension;
  int FilterIndex = 1;
};

// The proposal for the current drawing path. A path ending in ".geo" or ".mvn" starts in its own
// folder (the browse folder when it has none); a path holding ".GEO" or ".MVN" is cut there and
// keeps that form, "NoName" standing in for an empty name; any other path starts in the start-up
// geometry folder with its title cut at the first "." ("NoName" when empty) and the ".Geo" form.
SaveAsProposal ProposeSaveAs(std::string_view current, std::string_view browse_folder,
                             std::string_view startup_folder);

// A saved drawing's name: one ending in ".geo" or ".mvn" (any case) stays, any other gets ".Mvn"
// for form 2, else ".Geo".
std::string WithDrawingExtension(std::string_view path, int filter_index);

// The name Import proposes: the current drawing's file title cut at its first ".", "NewFile" when
// nothing is left.
std::string ImportProposal(std::string_view current);

// The file's name after its last separator ("/" or "\").
std::string_view NameOf(std::string_view path);
// The path up to and including its last separator; empty when it has none.
std::string_view FolderOf(std::string_view path);

}  // namespace marvane::tessmark
