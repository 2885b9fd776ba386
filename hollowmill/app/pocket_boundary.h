#pragma once
// The pocket boundary that Tessmark writes before starting Hollowmill: a DXF ENTITIES section of
// lines, circles and arcs, the boundary on layer "0" and the clamps on layer "CLAMPS" (both names
// matched exactly), closed by "ENDSEC" and "EOF".
//
// A boundary is machined only when it is whole: a file cut short would otherwise be read as far
// as it goes and lose its last islands without a word, and a coordinate that is not a finite
// number would poison every offset. Such a file, like one with no curve on layer "0", is refused
// with a message for the user that says what is wrong and where.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hollowmill/app/dxf_curves.h"

namespace marvane::hollowmill {

inline constexpr std::string_view kBoundaryMissingMessage = "The Boundary file could not be found!";
inline constexpr std::string_view kBoundaryDamagedMessage =
    "The Boundary file is incomplete or damaged!";
inline constexpr std::string_view kBoundaryTiltedMessage =
    "The Boundary file holds a curve that does not lie flat in the drawing!";
inline constexpr std::string_view kBoundaryBlockMessage =
    "The Boundary file holds a block that cannot be placed!";
inline constexpr std::string_view kBoundaryUnreadOutlineMessage =
    "The Boundary file holds outlines that cannot be read!";
inline constexpr std::string_view kBoundaryEmptyMessage =
    "The Boundary file holds no pocket boundary on layer \"0\"!";

struct PocketBoundaryCurves {
  std::vector<DxfCurve> boundary;  // layer "0"
  std::vector<DxfCurve> clamps;    // layer "CLAMPS"
  // Where and why reading stopped before the ENDSEC of the entities, for the user; empty when
  // every entity was read.
  std::string unread;
  // The first entity on either layer whose plane is tilted out of the drawing's, which gives no
  // curve, for the user; empty when there is none.
  std::string tilted;
  // The first INSERT whose block could not be placed whole and why, for the user; empty when
  // every block was.
  std::string unplaced;
  // Entities on either layer that draw an outline of a kind that gives no curve (a SPLINE, a
  // smoothed POLYLINE, a HELIX, ...), counted by kind: the pocket would lack their walls or clamps.
  std::map<std::string, std::size_t, std::less<>> unread_outlines;
  // Where the first of them starts ("at line 26", "placed by the INSERT at line 40"), for the
  // user; empty when there is none.
  std::string first_unread_outline;
  // Curves of the sheet in paper space (group 67 set) left out because the model has some.
  std::size_t sheet_curves_left_out = 0;
  // Curves of the model on layers the file hides (frozen or switched off) left out because the
  // model has some on a layer it shows.
  std::size_t hidden_curves_left_out = 0;
};

// The curves of every entity type on the two layers, in any colour, read as far as the file goes
// (with the curves of the blocks INSERTs place, on the layers they take: see dxf_blocks.h):
// an entity that cannot be read (a POLYLINE whose vertices are followed by another entity before
// their SEQEND, a binary value of no known width) or an end marker other than ENDSEC ends the
// reading, and the rest of the file is named in `unread`. A file without an ENTITIES section gives
// no curves. Entities of a drawing's sheet in paper space (its frame, title block, views) are
// left out, with their INSERTs' blocks, when the model space has any curve on any layer: a
// frame on layer "0" would otherwise be taken for the pocket's wall. So are the model's curves on
// layers the file hides (dxf_layers.h), with all of a block placed on a frozen layer, when the
// model has any curve on a layer it shows: a frozen construction outline is no wall either. A
// model drawn only on hidden layers is read whole, and a file drawn only on its sheet too.
PocketBoundaryCurves ReadBoundaryBytes(const std::string& bytes);

// What makes the file's text unfit to machine, for the user; empty when nothing does. An ASCII
// file must end with the groups 0 "ENDSEC" and 0 "EOF" (blank lines after them are allowed) and
// every real value of a group must be a finite number; a binary file must end with the same two
// groups.
std::string BoundaryTextProblem(std::string_view bytes);

struct PocketBoundaryLoad {
  PocketBoundaryCurves curves;
  bool missing = false;  // the file is not there
  std::string problem;   // empty when the boundary can be machined
};

// The boundary of the bytes with its problem, if any: the text's own, then entities left unread,
// then an INSERT whose block cannot be placed (the pocket would lack the block's walls or
// islands), then an entity tilted out of the drawing (or lack its piece of wall or clamp), then
// outlines of a kind that gives no curve, counted by kind, then a curve whose numbers are not
// finite, then no curve on layer "0".
PocketBoundaryLoad LoadBoundaryBytes(const std::string& bytes);
// "Marvane Boundary.dat" in the folder. A file that is there but cannot be read is a problem of its
// own, not a missing file.
PocketBoundaryLoad LoadBoundaryFile(const std::filesystem::path& folder);

}  // namespace marvane::hollowmill
