/*
 * Lets construction code run under test without a real window. The fixture joins a database, a
 * command state and a context, and points their output at recorders. A test adds elements through
 * the helpers, sets the command number, runs the code, then compares the recorded calls and the
 * stored elements with what it expects.
 */
#pragma once
// A drawing database with a recording window, for the geometry tests.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tessmark/geometry/construction_context.h"
#include "tessmark/drawing/drawing_database.h"

namespace marvane::tessmark::testing {

struct ShownMessage {
  std::string Text;
  std::string Title;
  MessageIcon Icon;
};

// Nothing here is reset between calls, so a test that runs several cases in one fixture must clear
// the lists or expect running totals.
class RecordingView : public ConstructionView {
 public:
  void ShowPrompt(const std::string& text) override { Prompts.push_back(text); }
  void ErrorBeep() override { ++Beeps; }
  void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) override {
    Messages.push_back({text, title, icon});
  }
  void EraseElement(const CurrentElement&) override { ++Erased; }
  void HighlightElement(const CurrentElement&) override { ++Highlighted; }
  void DrawElement(const CurrentElement&, std::int16_t colour) override {
    ++Drawn;
    DrawColours.push_back(colour);
  }
  void DrawMarker(double x, double y, std::int16_t) override { Markers.push_back({x, y}); }
  void WaitSeconds(double seconds) override { Waited += seconds; }

  std::vector<std::string> Prompts;
  std::vector<ShownMessage> Messages;
  std::vector<std::pair<double, double>> Markers;
  int Beeps = 0;
  int Erased = 0;
  int Highlighted = 0;
  int Drawn = 0;
  std::vector<std::int16_t> DrawColours;
  double Waited = 0;
};

// The store's own messages (zero-length warnings and the like).
class RecordingShellMessages : public ShellMessages {
 public:
  void ShowMessageBox(const std::string& text, const std::string& title, MessageIcon) override {
    Boxes.push_back(text + " | " + title);
  }
  void Beep(int) override {}
  void ClearPrompt() override {}
  std::vector<std::string> Boxes;
};

// A database with its store set up, a command code the tests set, and a context over both.
struct GeometryFixture {
  GeometryFixture() : context(db, command_state, &view) {
    db.Messages = &shell_messages;
    // Reads the member at each call, so a test may change the command at any time. The hooks
    // capture this, so a fixture must not be copied.
    db.Hooks.CommandCode = [this] { return command; };
    // The state is set before the report because the report receives only the context, not the
    // code.
    db.Hooks.ReportConstructionError = [this](int code) {
      context.State = static_cast<ConstructionState>(code);
      ReportConstructionError(context);
    };
    db.InitialiseStore();
  }

  // The new element is the last in the store, so the count doubles as its index.
  std::int32_t Line(double x1, double y1, double x2, double y2, double z1 = 0, double z2 = 0) {
    db.AddLine(x1, y1, z1, x2, y2, z2);
    return db.Store.Count;
  }
  std::int32_t Arc(double cx, double cy, double r, double start, double end) {
    db.AddArc(cx, cy, 0, r, start, end);
    return db.Store.Count;
  }
  std::int32_t Point(double x, double y, double z = 0) {
    db.AddPoint(x, y, z);
    return db.Store.Count;
  }
  // Returns a copy, which stays valid when a later load replaces the current element.
  CurrentElement Load(std::int32_t index) {
    db.LoadElem(index);
    return db.Current;
  }
  std::int16_t StoredType(std::int32_t index) const { return db.Store.TypeAt(index); }

  DrawingDatabase db;
  RecordingView view;
  RecordingShellMessages shell_messages;
  int command = 0;
  CommandState command_state;
  // Declared after the database, view and command state because members are built in this order
  // and the context is constructed from those three.
  ConstructionContext context;
};

inline double DistanceOf(double x1, double y1, double x2, double y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

}  // namespace marvane::tessmark::testing
