#include "tessmark/shell/user_profiles.h"

#include <algorithm>
#include <cmath>

#include "platform/number_forms.h"
#include "platform/text_helpers.h"
#include "platform/windows_paths.h"
#include "tessmark/shell/startup_settings.h"

namespace marvane::tessmark {

namespace {

constexpr std::string_view kLoginSection = "Login";

std::string UserKey(std::size_t position) {
  return "User" + std::to_string(position);
}

// The whole section is written again from the list, so the stored order is always the list's.
void WriteUserList(const settings::MainIni& ini, const std::vector<std::string>& users,
                   std::string_view current_user) {
  ini.DeleteSection(kLoginSection);
  ini.Write(kLoginSection, "CurrentUser", current_user);
  for (std::size_t i = 0; i < users.size(); ++i) ini.Write(kLoginSection, UserKey(i), users[i]);
}

}  // namespace

std::vector<std::string> ReadUserList(const settings::MainIni& ini) {
  std::vector<std::string> users;
  for (int n = 0; n < kMaxUsers; ++n) {
    std::string name(
        platform::TrimSpaces(ini.Read(kLoginSection, UserKey(static_cast<std::size_t>(n)))));
    if (!name.empty()) users.push_back(std::move(name));
  }
  return users;
}

std::optional<LoginOutcome> LogIn(const settings::MainIni& ini, std::vector<std::string>& users,
                                  std::string_view typed) {
  LoginOutcome outcome{std::string(platform::TrimSpaces(typed)), false};
  if (outcome.user.empty()) return std::nullopt;
  const std::string wanted = platform::AsciiUpperCopy(outcome.user);
  const bool listed = std::any_of(users.begin(), users.end(), [&wanted](const std::string& user) {
    return platform::AsciiUpperCopy(platform::TrimSpaces(user)) == wanted;
  });
  if (listed) {
    ini.Write(kLoginSection, "CurrentUser", outcome.user);
    return outcome;
  }
  outcome.new_user = true;
  if (static_cast<int>(users.size()) >= kMaxUsers) users.erase(users.begin());
  users.push_back(outcome.user);
  WriteUserList(ini, users, outcome.user);
  return outcome;
}

std::optional<std::string> DeleteUser(const settings::MainIni& ini, std::vector<std::string>& users,
                                      std::size_t index) {
  if (index >= users.size()) return std::nullopt;
  const std::string name(platform::TrimSpaces(users[index]));
  // A blank name would name the shared base sections themselves.
  if (name.empty()) return std::nullopt;
  users.erase(users.begin() + static_cast<std::ptrdiff_t>(index));
  for (std::string_view base : kUserSectionBases) {
    const std::string section = settings::PerUserSection(base, name);
    for (const std::string& stored : ini.SectionNames()) {
      if (platform::EqualIgnoringCase(stored, section)) ini.DeleteSection(stored);
    }
  }
  std::string next =
      users.empty() ? std::string() : std::string(platform::TrimSpaces(users.back()));
  WriteUserList(ini, users, next);
  return next;
}

std::string AbsoluteUserFolder(std::string folder, const std::string& data_folder) {
  const bool drive = folder.size() >= 2 && folder[1] == ':';
  const bool share = folder.starts_with("\\\\");
  if (!drive && !share && !SettingConversions::IsAbsoluteFolder(folder)) {
    folder = data_folder + folder;
  }
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

UserProfile ReadUserProfile(const settings::MainIni& ini, std::string_view user,
                            const ProfileContext& context) {
  UserProfile p;
  const std::string rida = settings::PerUserSection("RidaRevoDuzo", user);
  const std::string options = settings::PerUserSection("Options", user);
  const auto folder = [&](std::string_view key, const std::string& fallback) {
    std::string stored(platform::TrimSpaces(ini.Read(rida, key)));
    return AbsoluteUserFolder(stored.empty() ? fallback : stored, context.data_folder);
  };
  p.geometry_folder = folder("GeometryDirectory", context.geometry_default);
  p.toolpath_folder = folder("ToolPathDirectory", context.toolpath_default);
  p.allow_tools = SettingConversions::Boolean(ini.Read(rida, "AllowTools"));

  const std::string delay_text = ini.Read(rida, "DrawDelay");
  double delay = context.running_draw_delay;
  if (!delay_text.empty() && SettingConversions::Number(delay_text) >= 0) {
    delay = SettingConversions::Number(delay_text);
  }
  if (delay == 0) {
    delay = context.nt_family ? platform::RoundHalfEven(context.speed_figure / 10.0)
                              : static_cast<double>(context.speed_figure);
    ini.Write(rida, "DrawDelay", platform::TrimSpaces(platform::StrForm(delay)));
    p.draw_delay_derived = true;
  }
  p.draw_delay = delay;

  p.pointer_finger = SettingConversions::FlagAboveZero(ini.Read(options, "PointerFinger"));
  const std::string cursor = ini.Read(options, "MouseCursor");
  if (!cursor.empty()) p.mouse_cursor = SettingConversions::Integer(cursor);
  p.line_style = SettingConversions::Boolean(ini.Read(options, "LineStyle"));
  p.dxf_polyline = SettingConversions::Boolean(ini.Read(options, "DXFPolyline"));
  p.bar_left = SettingConversions::Boolean(ini.Read(options, "BarLeft"));
  return p;
}

}  // namespace marvane::tessmark
