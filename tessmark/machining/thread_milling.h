#pragma once
// The thread milling operation as its dialog describes it: the texts of its fields and its option
// choices, the check that every chain is one full circle, the pitch fitted to the depth when the
// thread is cut in whole turns, and the translation into the operation record the driver reads.
// The dialog's window only shows these values.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "tessmark/machining/profile_milling.h"
#include "tessmark/toolpath/machining_session.h"

namespace marvane::tessmark {

// The field numbers of the thread milling dialog (stored as "ThreadMill" + number).
struct ThreadField {
  static constexpr int kClearance = 0;
  static constexpr int kRapid = 1;
  static constexpr int kDepth = 2;
  static constexpr int kPitch = 3;
  static constexpr int kComment = 4;
  static constexpr int kIndexAngle = 5;
  static constexpr int kLine = 6;
  static constexpr int kRadius = 7;
  static constexpr int kTaper = 8;
  static constexpr int kCount = 9;
};

struct ThreadFields {
  std::array<std::string, ThreadField::kCount> Data{"0", "0", "0", "0", "0", "0", "0", "0", "0"};
  bool Internal = true;
  bool Clockwise = false;
  bool EntryRadius = true;
  // chkUpDown: the thread runs in whole turns from the rapid plane less the safety distance to
  // the depth.
  bool UpDown = false;
  bool Index = false;
  std::array<std::string, 3> Home{"0", "0", "0"};
};

struct ThreadTexts {
  static constexpr int kNotCircles = 961;
  static constexpr int kNotFullCircles = 962;
  static constexpr int kPitchReset = 1168;
  static constexpr int kPitchMultiple = 1169;
};

// What the chain files of the temp folder allow: Ok needs at least one, and every one a start and
// one arc of 360 degrees. `Refusal` names the text of the first chain that fails.
struct ThreadChainCheck {
  bool ChainsFound = false;
  std::optional<int> Refusal;
  bool Ok() const { return ChainsFound && !Refusal; }
};
ThreadChainCheck CheckThreadChains(const std::filesystem::path& temp_folder);

// The pitch as the run uses it. `Shown` is what the pitch box shows while the driver runs; a
// `Reset` pitch stops the operation with the box showing it; a `Refusal` stops it with a message
// (a pitch of 0, or one larger than the whole depth with whole turns, has no turns to cut).
struct ThreadPitch {
  std::string Shown;
  std::optional<std::string> Reset;
  std::optional<std::string> Refusal;
};
// `rapid` and `depth` are slots 11 and 12, `safety` the tool library's safety distance.
ThreadPitch PrepareThreadPitch(const std::string& typed, bool up_down, double rapid, double depth,
                               double safety);
inline constexpr std::string_view kPitchZero = "Thread Pitch must not be 0";
inline constexpr std::string_view kPitchTooLarge =
    "Thread Pitch must not be larger than the Machining Depth for this operation";
// The reset message: texts 1168, the new pitch, a line break and 1169.
std::string PitchResetMessage(const std::string& reset_start, const std::string& pitch,
                              const std::string& multiple);

// Fills the session's record and context from the fields and turns the chains for the side and
// direction; the refusal of the entry checks when there is one.
ProfileFill FillThreadOperation(const ThreadFields& fields, const FrameInputs& frame,
                                MachiningSession& session);

// Runs the driver in thread mode with the pitch text shown; true when accepted.
bool RunThreadOperation(const ThreadFields& fields, const std::string& pitch_text,
                        MachiningSession& session);

}  // namespace marvane::tessmark
