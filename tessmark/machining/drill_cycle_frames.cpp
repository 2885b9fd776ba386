#include "tessmark/machining/drill_cycle_frames.h"

namespace marvane::tessmark {

namespace {

// Steps of a feed: slow enough to watch, quick enough that a cycle plays in a few seconds.
constexpr int kFeedSteps = 12;
constexpr int kRapidSteps = 3;
constexpr int kDwellFrames = 6;

class FrameBuilder {
 public:
  void MoveTo(double depth, ToolMotion motion) {
    const int steps = motion == ToolMotion::kRapid ? kRapidSteps : kFeedSteps;
    for (int i = 1; i <= steps; ++i) {
      frames_.push_back({i == steps ? depth : at_ + (depth - at_) * i / steps, motion});
    }
    at_ = depth;
  }
  void Dwell() {
    for (int i = 0; i < kDwellFrames; ++i) frames_.push_back({at_, ToolMotion::kDwell});
  }
  std::vector<CycleFrame> Take() { return std::move(frames_); }

 private:
  std::vector<CycleFrame> frames_{{0, ToolMotion::kRapid}};
  double at_ = 0;
};

}  // namespace

std::vector<CycleFrame> DrillCycleFrames(int animation_number) {
  FrameBuilder b;
  constexpr double kPecks[] = {0.35, 0.7, 1.0};
  switch (animation_number) {
    case 1:  // G81
      b.MoveTo(1, ToolMotion::kFeed);
      b.MoveTo(0, ToolMotion::kRapid);
      break;
    case 2:  // G82
      b.MoveTo(1, ToolMotion::kFeed);
      b.Dwell();
      b.MoveTo(0, ToolMotion::kRapid);
      break;
    case 3:  // G83: out of the hole after every peck, back down quickly to go on
      for (const double peck : kPecks) {
        b.MoveTo(peck, ToolMotion::kFeed);
        b.MoveTo(0, ToolMotion::kRapid);
        if (peck < 1) b.MoveTo(peck - 0.05, ToolMotion::kRapid);
      }
      break;
    case 4:  // G84
      b.MoveTo(1, ToolMotion::kFeed);
      b.MoveTo(0, ToolMotion::kReverse);
      break;
    case 5:  // G85
      b.MoveTo(1, ToolMotion::kFeed);
      b.MoveTo(0, ToolMotion::kFeed);
      break;
    case 6:  // G86: the spindle stops and orients before the tool leaves
      b.MoveTo(1, ToolMotion::kFeed);
      b.Dwell();
      b.MoveTo(0, ToolMotion::kRapid);
      break;
    case 7:  // G87: a short retract breaks the chip between pecks
      for (const double peck : kPecks) {
        b.MoveTo(peck, ToolMotion::kFeed);
        if (peck < 1) b.MoveTo(peck - 0.08, ToolMotion::kRapid);
      }
      b.MoveTo(0, ToolMotion::kRapid);
      break;
    case 8:  // G88 has no button; its number plays G89's moves
    case 9:  // G89
      b.MoveTo(1, ToolMotion::kFeed);
      b.Dwell();
      b.MoveTo(0, ToolMotion::kFeed);
      break;
    default:
      return {};
  }
  return b.Take();
}

}  // namespace marvane::tessmark
