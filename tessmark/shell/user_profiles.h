#pragma once
// The workshop users sharing one installation: the user list of section "Login" of the main INI
// file, logging a user in (existing names match in capitals but keep the case typed), adding a
// new user and deleting one with their own sections, and reading the chosen user's folders and
// options. A blank name is never a user: the per-user sections of a blank name are the base
// sections every user shares.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/main_ini.h"

namespace marvane::tessmark {

// The sections each user has a copy of, named base + user.
inline constexpr std::array<std::string_view, 5> kUserSectionBases = {
    "RidaRevoDuzo", "ToolPathWire", "ToolPathTurn", "ToolPathBurn", "Options"};
inline constexpr int kMaxUsers = 100;

// "User0" .. "User99" of section "Login", in order. A key left empty in the middle of the list
// does not end it: every name after it is kept.
std::vector<std::string> ReadUserList(const settings::MainIni& ini);

struct LoginOutcome {
  std::string user;       // the typed name, trimmed, in the case typed
  bool new_user = false;  // the name matched no listed user: it was added, Settings must follow
};

// Logs the typed name in: "CurrentUser" becomes it; a name not on the list (compared in capitals)
// is added at the end and the whole list written again from "User0". Nothing for a blank name.
std::optional<LoginOutcome> LogIn(const settings::MainIni& ini, std::vector<std::string>& users,
                                  std::string_view typed);

// Deletes the user at index: removes them from the list, their five sections (any letter case)
// and writes the list again; "CurrentUser" becomes the last remaining user, whose name comes
// back for the login that follows (empty when nobody is left). Nothing for an index outside the
// list or a blank name.
std::optional<std::string> DeleteUser(const settings::MainIni& ini, std::vector<std::string>& users,
                                      std::size_t index);

// What a login reads from the user's sections. Optional members are left as they were by the
// caller when empty.
struct UserProfile {
  std::string geometry_folder;  // absolute, without a trailing separator
  std::string toolpath_folder;
  std::optional<bool> allow_tools;
  double draw_delay = 0;            // 0: keep the running value
  bool draw_delay_derived = false;  // the default was derived and written back
  bool pointer_finger = false;
  std::optional<std::int32_t> mouse_cursor;
  std::optional<bool> line_style;
  std::optional<bool> dxf_polyline;
  std::optional<bool> bar_left;  // nothing: absent or not a flag, the bar changes side
};

struct ProfileContext {
  std::string data_folder;  // with a separator at the end
  std::string geometry_default = "Mill Geometry";
  std::string toolpath_default = "Mill Toolpath";
  double running_draw_delay = 10;
  std::int32_t speed_figure = 1000;
  bool nt_family = true;
};

// Reads the user's folders and options; a draw delay of 0 is replaced by the default derived
// from the speed figure (a tenth on newer systems), which is written back.
UserProfile ReadUserProfile(const settings::MainIni& ini, std::string_view user,
                            const ProfileContext& context);

// A stored folder made absolute: a drive path or a "\\" path stays, another name goes under the
// data folder; a trailing separator is dropped.
std::string AbsoluteUserFolder(std::string folder, const std::string& data_folder);

}  // namespace marvane::tessmark
