/*
 * Reads and writes tool records as numbered keys in one INI section per material, and works out
 * the texts the tool dialog shows, steps and copies. ToolLibrary keeps no copy of the data: each
 * call goes to the INI object it refers to, which must outlive it, and that is why even the
 * writing methods are const. Reads pass through Stored, which turns an empty value into nothing,
 * and the numeric ones also through StoredNumber. FieldsForRecord and ToolListText build on the
 * records that come out.
 */
#include "tessmark/machining/tool_library.h"

#include <cmath>
#include <cstdio>

#include "common/settings/ini_document.h"
#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "tessmark/drawing/number_text_helpers.h"
#include "tessmark/machining/profile_milling.h"
#include "tessmark/toolpath/arrange_operations.h"

namespace marvane::tessmark {

namespace {

constexpr std::array<std::string_view, 9> kToolTypeNames = {
    "Slot Drill", "End Mill", "Super Mill", "Ball End Slot Drill", "Centre Drill", "Drill",
    "Tap",        "Ream",     "Face Mill"};

// Spin results are compared with the limits with this much room, so that ten steps of 0.1 land
// on a limit rather than a hair past it.
constexpr double kSpinTolerance = 1e-9;

// Joins without a separator: "Feed" and 7 give "Feed7".
std::string Key(std::string_view name, int number) {
  return std::string(name) + std::to_string(number);
}

std::optional<std::string> Stored(const settings::MainIni& ini, const std::string& section,
                                  const std::string& key) {
  std::string value = ini.Read(section, key);
  // A key with an empty value and a missing key are treated alike, so callers need to test only
  // for nothing.
  if (value.empty()) return std::nullopt;
  return value;
}

// A number a spreadsheet or editor wrote with a decimal comma ("1,5") reads with a point, as the
// toolpath files' numbers do; the evaluator would otherwise take it for nothing, and the tool
// panel would show 0.
std::optional<std::string> StoredNumber(const settings::MainIni& ini, const std::string& section,
                                        const std::string& key) {
  std::optional<std::string> value = Stored(ini, section, key);
  if (value) *value = RepairDecimalCommas(*value);
  return value;
}

std::string ShownValue(double value) {
  // The tool dialogs show values as the main view with its one-letter axis label would.
  return FormatValue(value, false, 1);
}

}  // namespace

std::string_view ToolTypeName(int type) {
  // The empty name for other numbers also keeps the index inside the table; ToolListText relies on
  // it by passing 0 for an unusable type.
  if (type < 1 || type > 9) return {};
  return kToolTypeNames[static_cast<std::size_t>(type - 1)];
}

std::optional<std::string> MaterialNameError(std::string_view name) {
  const std::string_view trimmed = platform::TrimSpacesTabsAndFeeds(name);
  if (trimmed.empty()) return "Type a name for the material";
  // The name has to work twice, as a key in the material list and as part of a section name, so
  // both forms are tested together, on the same trimmed text AddMaterial writes.
  if (settings::IniEntryError(ToolLibrary::MaterialSection(trimmed), trimmed)) {
    return "A material name may not hold \"=\" or \"]\", nor begin with \";\" or \"[\"";
  }
  return std::nullopt;
}

std::string ToolLibrary::MaterialSection(std::string_view material) {
  return std::string(kMaterialListSection) + "-" +
         std::string(platform::TrimSpacesTabsAndFeeds(material));
}

std::vector<std::string> ToolLibrary::Materials() const {
  std::vector<std::string> names = ini_.KeyNames(kMaterialListSection);
  // The default is only returned, not written, so the list section stays empty until a material is
  // added.
  if (names.empty()) names.emplace_back(kDefaultMaterial);
  return names;
}

std::optional<std::string> ToolLibrary::AddMaterial(std::string_view name) const {
  std::optional<std::string> error = MaterialNameError(name);
  // The key itself carries the name; the value is left empty because Materials reads key names
  // alone.
  if (!error) ini_.Write(kMaterialListSection, platform::TrimSpacesTabsAndFeeds(name), "");
  return error;
}

void ToolLibrary::RemoveMaterial(std::string_view name,
                                 const std::vector<std::string>& remaining) const {
  // The tools go first, then the whole list is dropped and rebuilt. A material left out of
  // `remaining` disappears from the list although its own section stays, so the caller must pass
  // every name to be kept.
  ini_.DeleteSection(MaterialSection(name));
  ini_.DeleteSection(kMaterialListSection);
  for (const std::string& entry : remaining) ini_.Write(kMaterialListSection, entry, "");
}

// Each key is looked up by itself, so a partly stored record comes back with gaps instead of
// failing. A feed stored as "1,5" arrives as "1.5", while the tool number, comment and type come
// back as stored.
ToolRecord ToolLibrary::Read(std::string_view material, int number) const {
  const std::string section = MaterialSection(material);
  ToolRecord record;
  record.Tool = Stored(ini_, section, Key("Tool", number));
  record.Feed = StoredNumber(ini_, section, Key("Feed", number));
  record.ZFeed = StoredNumber(ini_, section, Key("ZFeed", number));
  record.Spindle = StoredNumber(ini_, section, Key("Spindle", number));
  record.Diameter = StoredNumber(ini_, section, Key("Diameter", number));
  record.Comment = Stored(ini_, section, Key("Comment", number));
  record.ToolInUse = Stored(ini_, section, Key("ToolInUse", number));
  return record;
}

// Fields are written unchecked. One that is empty reads back as nothing, so writing an empty Tool
// makes the record count as not present. The stored type is left untouched.
void ToolLibrary::Write(std::string_view material, int number, const ToolFields& fields) const {
  const std::string section = MaterialSection(material);
  ini_.Write(section, Key("Tool", number), fields.Tool);
  ini_.Write(section, Key("Feed", number), fields.Feed);
  ini_.Write(section, Key("ZFeed", number), fields.ZFeed);
  ini_.Write(section, Key("Spindle", number), fields.Spindle);
  ini_.Write(section, Key("Diameter", number), fields.Diameter);
  ini_.Write(section, Key("Comment", number), fields.Comment);
}

void ToolLibrary::WriteKey(std::string_view material, std::string_view key, int number,
                           std::string_view value) const {
  ini_.Write(MaterialSection(material), Key(key, number), value);
}

void ToolLibrary::WriteType(std::string_view material, int number, int type) const {
  WriteKey(material, "ToolInUse", number, std::to_string(type));
}

std::optional<std::string> ToolLibrary::SafetyDistance(std::string_view material) const {
  return StoredNumber(ini_, MaterialSection(material), "SafetyDistance");
}

void ToolLibrary::WriteSafetyDistance(std::string_view material, std::string_view value) const {
  ini_.Write(MaterialSection(material), "SafetyDistance", value);
}

ToolFields FieldsForRecord(const ToolRecord& record, const ToolFields& shown) {
  // Tests for empty as well as missing, since a ToolRecord need not have come from Read.
  const auto stored_or = [](const std::optional<std::string>& value, const std::string& kept) {
    return value && !value->empty() ? *value : kept;
  };
  ToolFields fields;
  fields.Tool = shown.Tool;
  fields.Feed = stored_or(record.Feed, shown.Feed);
  fields.ZFeed = stored_or(record.ZFeed, shown.ZFeed);
  fields.Spindle = stored_or(record.Spindle, shown.Spindle);
  fields.Diameter = stored_or(record.Diameter, shown.Diameter);
  fields.Comment = record.Comment.value_or("");
  return fields;
}

// Evaluates the text, takes one step and wraps at the ends of the field's range. The limits differ
// by field, and text outside the range is not refused beforehand.
std::string SpinStep(ToolSpin field, const std::string& text, bool up) {
  const double value = EvaluateText(text);
  switch (field) {
    case ToolSpin::kNumber: {
      // The sign and fraction are removed before stepping. From 99 up gives 100, which wraps to
      // "1"; from 1 down gives 0, which wraps to "99".
      const double next = std::fabs(platform::Int(value)) + (up ? 1 : -1);
      if (next >= kToolRecords + 1) return "1";
      if (next <= 0) return std::to_string(kToolRecords);
      return std::to_string(static_cast<int>(next));
    }
    case ToolSpin::kFeed:
    case ToolSpin::kZFeed: {
      // A step past the limit wraps at once without stopping on it: 990 up would be 1015 and gives
      // "25", 20 down would be -5 and gives "1000". Exactly 0 and 1000 are still accepted.
      const double next = value + (up ? 25 : -25);
      if (up && next > 1000) return "25";
      if (!up && next < 0) return "1000";
      return ShownValue(next);
    }
    case ToolSpin::kSpindle: {
      // Same wrap as the feeds, in steps of 100: 2950 up would be 3050 and gives "10", while 100
      // down reaches 0 and is kept.
      const double next = value + (up ? 100 : -100);
      if (up && next > 3000) return "10";
      if (!up && next < 0) return "3000";
      return FormatTrimmed("#####.#", next);
    }
    case ToolSpin::kDiameter: {
      // A step that would cross a limit stops on it first; only a step from the limit itself
      // wraps to the other end.
      constexpr double kSmallest = 0.1, kLargest = 25;
      const double next = value + (up ? 0.1 : -0.1);
      // 24.95 up would be 25.05, so it stops on "25"; a further step up gives "0.1". Downwards
      // 0.15 stops on "0.1", and the next step gives "25".
      if (up && next > kLargest + kSpinTolerance) {
        return value < kLargest - kSpinTolerance ? "25" : "0.1";
      }
      if (!up && next < kSmallest - kSpinTolerance) {
        return value > kSmallest + kSpinTolerance ? "0.1" : "25";
      }
      return FormatTrimmed("#####.#", next);
    }
  }
  // Reached only for a value that is none of the enumerators; the text is then left as it was.
  return text;
}

std::string ToolListText(const ToolLibrary& library, std::string_view material,
                         const ToolListCaptions& captions) {
  std::string text = captions.Frame + "  -  " + std::string(material) + "\n";
  // Captions and stored texts are shown without the spaces around them.
  const auto box = [&captions](ToolSpin field) {
    // The enumerator's value is the index into Boxes, so the order of ToolSpin and of the captions
    // must change together. Z feed is last there although the listing prints it second.
    return std::string(platform::TrimSpaces(captions.Boxes[static_cast<std::size_t>(field)]));
  };
  const auto field = [&box](ToolSpin spin, const std::optional<std::string>& stored) {
    return box(spin) + " " + std::string(platform::TrimSpaces(stored.value_or("")));
  };
  for (int i = 1; i <= kToolRecords; ++i) {
    const ToolRecord record = library.Read(material, i);
    // Besides skipping unused numbers, this guarantees that record.Tool holds a value when it is
    // dereferenced below.
    if (!record.Present()) continue;
    char number[32];
    // The number printed is the stored one, not the loop index; "7" gives " 07". An absurdly large
    // number is cut to the buffer's size by snprintf.
    std::snprintf(number, sizeof number, " %02.0f", std::fabs(platform::Val(*record.Tool)));
    text += "\n" + box(ToolSpin::kNumber) + number + " - ";
    text += field(ToolSpin::kFeed, record.Feed) + " - ";
    text += field(ToolSpin::kZFeed, record.ZFeed) + " - ";
    text += field(ToolSpin::kSpindle, record.Spindle) + " - ";
    text += field(ToolSpin::kDiameter, record.Diameter);
    if (record.Comment) text += " -  (" + std::string(platform::TrimSpaces(*record.Comment)) + ")";
    if (record.ToolInUse) {
      // A hand-edited type too large for a whole number names no type rather than overflowing.
      const std::optional<std::int32_t> type =
          platform::CLng(std::trunc(platform::Val(*record.ToolInUse)));
      text += " - " + std::string(ToolTypeName(type.value_or(0)));
    }
  }
  return text;
}

}  // namespace marvane::tessmark
