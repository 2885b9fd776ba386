#pragma once
// The tool library in the main INI file: per cutting material a section "MillMaterial-" + name
// with up to 99 tool records (keys "Tool" n, "Feed" n, "ZFeed" n, "Spindle" n, "Diameter" n,
// "Comment" n, "ToolInUse" n) and the material's "SafetyDistance"; the section "MillMaterial"
// lists the materials as keys with empty values, in file order. Values are kept as typed, except
// that the numbers (feeds, spindle, diameter, safety distance) read a decimal comma as a point.
//
// Also the stepping rules of the tool dialog's spin buttons and the text the dialog puts on the
// clipboard.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/main_ini.h"

namespace marvane::tessmark {

inline constexpr std::string_view kMaterialListSection = "MillMaterial";
inline constexpr std::string_view kDefaultMaterial = "Steel";
inline constexpr int kToolRecords = 99;

// The names of the tool types 1 to 9.
std::string_view ToolTypeName(int type);

// One tool record; a missing key is nothing.
struct ToolRecord {
  std::optional<std::string> Tool, Feed, ZFeed, Spindle, Diameter, Comment, ToolInUse;
  bool Present() const { return Tool.has_value() && !Tool->empty(); }
};

// The texts of the dialog's record fields.
struct ToolFields {
  std::string Tool, Feed, ZFeed, Spindle, Diameter, Comment;
  bool operator==(const ToolFields&) const = default;
};

class ToolLibrary {
 public:
  explicit ToolLibrary(const settings::MainIni& ini) : ini_(ini) {}

  // The section of a material, named without the blanks around it, as the list reads it back.
  static std::string MaterialSection(std::string_view material);
  // The material names in file order; "Steel" alone when none is stored.
  std::vector<std::string> Materials() const;
  // Lists the name (without the blanks around it); a name MaterialNameError refuses is not
  // written, and the reason comes back.
  std::optional<std::string> AddMaterial(std::string_view name) const;
  // Removes the material's section and writes the list again from `remaining`, in its order.
  void RemoveMaterial(std::string_view name, const std::vector<std::string>& remaining) const;

  ToolRecord Read(std::string_view material, int number) const;
  // Writes the six field keys of record `number`; the type is written by WriteType only.
  void Write(std::string_view material, int number, const ToolFields& fields) const;
  void WriteKey(std::string_view material, std::string_view key, int number,
                std::string_view value) const;
  void WriteType(std::string_view material, int number, int type) const;
  std::optional<std::string> SafetyDistance(std::string_view material) const;
  void WriteSafetyDistance(std::string_view material, std::string_view value) const;

 private:
  const settings::MainIni& ini_;
};

// Why a typed name cannot be a material, or nothing when it can: the list key and the section of
// the material must read back as typed, or the tools stored under it could not be found again.
std::optional<std::string> MaterialNameError(std::string_view name);

// The fields a record shows over the fields `shown` now: feed, Z feed, spindle and diameter each
// come from the record only where it stores them, so a number without a tool keeps what the user
// typed as the start of a new one; the comment is the record's, empty when it has none; the tool
// number stays as chosen.
ToolFields FieldsForRecord(const ToolRecord& record, const ToolFields& shown);

// The spin buttons: the text shown after one step up or down from `text`.
enum class ToolSpin { kNumber = 0, kFeed = 1, kSpindle = 2, kDiameter = 3, kZFeed = 4 };
std::string SpinStep(ToolSpin field, const std::string& text, bool up);

// The clipboard listing of a material: a heading, then one line per present record in number
// order. `captions` are the captions of the material frame and of the five value boxes (tool,
// feed, spindle, diameter, Z feed), as the window shows them.
struct ToolListCaptions {
  std::string Frame = "Material";
  std::array<std::string, 5> Boxes{" Tool No.", " XY Feed", " Spindle", " Diameter", " Z Feed"};
};
std::string ToolListText(const ToolLibrary& library, std::string_view material,
                         const ToolListCaptions& captions);

}  // namespace marvane::tessmark
