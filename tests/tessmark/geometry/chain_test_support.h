#pragma once
// A drawing with chain slots, a private temp folder and scripted answers, for the chain tests.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/chaining.h"
#include "tests/tessmark/geometry/geometry_test_support.h"

namespace marvane::tessmark::testing {

// Answers the pick waits from a script; an empty script cancels.
class ScriptedPicks : public ChainPickSource {
 public:
  ChainPickAnswer PickBranch(const std::vector<std::int32_t>& candidates) override {
    BranchLists.push_back(candidates);
    return Next();
  }
  ChainPickAnswer PickGroupStart(int group, int chain_number) override {
    GroupQuestions.push_back({group, chain_number});
    return Next();
  }
  void Element(std::int32_t element, double x = 0, double y = 0) {
    Script.push_back({ChainPickAnswer::Kind::kElement, element, x, y});
  }
  void Add(ChainPickAnswer::Kind kind) { Script.push_back({kind, -1, 0, 0}); }

  std::deque<ChainPickAnswer> Script;
  std::vector<std::vector<std::int32_t>> BranchLists;
  std::vector<std::pair<int, int>> GroupQuestions;

 private:
  ChainPickAnswer Next() {
    if (Script.empty()) return {ChainPickAnswer::Kind::kCancel, -1, 0, 0};
    ChainPickAnswer answer = Script.front();
    Script.pop_front();
    return answer;
  }
};

class ScriptedQuestions : public ChainQuestions {
 public:
  bool AskReplace(const std::string& text, const std::string& title) override {
    Asked.push_back(text + " | " + title);
    return Answer;
  }
  bool Answer = true;
  std::vector<std::string> Asked;
};

inline std::filesystem::path FreshTempFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("marvane-chains-" + std::to_string(::getpid())) / name;
  std::filesystem::remove_all(folder);
  return folder;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::string bytes;
  if (platform::ReadWholeFile(path, bytes)) return "<unreadable " + path.string() + ">";
  return bytes;
}

inline std::string Golden(const std::string& name) {
  return ReadBytes(std::filesystem::path(MARVANE_TEST_DATA) / "chains" / name);
}

struct ChainFixture : GeometryFixture {
  explicit ChainFixture(const std::string& folder_name = "chains", int max_chains = 99)
      : chain(db, command_state, slots, guards, &view) {
    chain.TempFolder = FreshTempFolder(folder_name);
    EnsurePrivateFolder(chain.TempFolder);
    ChainSettings settings;
    settings.MaxChains = max_chains;
    chain.Allocate(settings);
    db.Layers.CurrentColour = 3;
    chain.Picks = &picks;
    chain.Questions = &questions;
    chain.Hooks.EnableMenu = [this](const std::string& entry, bool enabled) {
      menus[entry] = enabled;
    };
  }
  ~ChainFixture() { std::filesystem::remove_all(chain.TempFolder); }

  std::int32_t Coloured(std::int32_t index, std::int16_t colour, double taper = 0) {
    db.LoadElem(index);
    db.Current.Colour = colour;
    if (colour == ColourIndex::kTaper) db.Current.Attribute = taper;
    db.SaveElem(index);
    return index;
  }

  // The pick of an element at its start (Pen) toward its other end; for an arc its own sense.
  void PickAt(std::int32_t index, bool reversed = false) {
    db.LoadElem(index);
    const CurrentElement& e = db.Current;
    ChainPoint start{e.D[1], e.D[2], e.D[3]};
    ChainPoint end{e.D[4], e.D[5], e.D[6]};
    if (e.Type == ElementType::kArc) {
      const double k = 3.14159265358979323846 / 180;
      start = {e.D[1] + e.D[4] * std::cos(e.D[5] * k), e.D[2] + e.D[4] * std::sin(e.D[5] * k),
               e.D[3]};
      end = {e.D[1] + e.D[4] * std::cos(e.D[6] * k), e.D[2] + e.D[4] * std::sin(e.D[6] * k),
             e.D[3]};
      chain.State.ArcRadius = reversed ? -e.D[4] : e.D[4];
      chain.State.ArcStart = reversed ? e.D[6] : e.D[5];
      chain.State.ArcEnd = reversed ? e.D[5] : e.D[6];
    }
    if (e.Type == ElementType::kPoint) end = start;
    if (reversed) std::swap(start, end);
    chain.Pick.FoundElement = index;
    chain.Pick.Pen = start;
    chain.Pick.ChainEnd = end;
  }

  // The Chain command: start at the element, then follow to closure.
  void ChainContour(std::int32_t index, bool reversed = false) {
    PickAt(index, reversed);
    StartChain(chain);
    ContinueChain(chain);
  }

  std::string ChainFile(int slot) const {
    return ReadBytes(ChainTempFilePath(chain.TempFolder, slot));
  }

  CommandState command_state;
  ChainSlotTable slots;
  GuardFlags guards;
  ScriptedPicks picks;
  ScriptedQuestions questions;
  std::map<std::string, bool> menus;
  ChainContext chain;
};

}  // namespace marvane::tessmark::testing
