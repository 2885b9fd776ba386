#include "tessmark/shell/outside_programs.h"

namespace marvane::tessmark {

std::string ProgramCommand::Text() const {
  std::string text = program;
  for (const std::string& argument : arguments) text += " " + argument;
  return text;
}

ProgramCommand ShapebookCommand() {
  return {"Shapebook32.EXE", {"mil5"}};
}

ProgramCommand ShapeInterpreterCommand() {
  return {"KESTRANE.EXE", {"mil5"}};
}

ProgramCommand PointsProgramCommand() {
  return {"Dotwell32.EXE", {"mil5", "DozoVire"}};
}

ProgramCommand ToolpathEditorCommand(const std::string& toolpath_file) {
  return {"Tessedit.exe", {toolpath_file, "/Marvane V5"}};
}

ProgramCommand TerminalCommand() {
  return {"Tessterm.exe", {}};
}

ProgramCommand NotePadCommand() {
  return {"Tessnote.exe", {}};
}

ProgramCommand PostProcessorCommand(bool style, bool second_post_present) {
  if (!style && second_post_present) return {"Tesspost2.exe", {}};
  return {"Tesspost.exe", {}};
}

bool IsOpenedSlot(int slot) {
  return slot == ProgramSlots::kTerminal || slot == ProgramSlots::kNotePad ||
         slot == ProgramSlots::kPostProcessor;
}

OutsidePrograms::Outcome OutsidePrograms::RunExternal(const ProgramCommand& command, int slot) {
  desk_.ClearPrompt();
  if (slot < 0 || slot >= ProgramSlots::kCount) return Outcome::kFailedQuietly;
  std::int64_t& held = slots_[static_cast<std::size_t>(slot)];
  if (held > 0 && desk_.IsRunning(held)) {
    desk_.Raise(held);
    return Outcome::kAlreadyRunning;
  }
  held = 0;
  std::optional<std::int64_t> started;
  if (const auto program = desk_.Find(command.program)) {
    started = desk_.Start(*program, command.arguments);
  }
  if (!started) {
    if (IsOpenedSlot(slot)) return Outcome::kFailedQuietly;
    std::string folder = program_folder_;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    desk_.ShowNotFound("[" + folder + command.Text() + not_found_text_);
    return Outcome::kNotFound;
  }
  held = *started;
  if (!IsOpenedSlot(slot)) desk_.Started(slot, held);
  return Outcome::kStarted;
}

std::int64_t OutsidePrograms::Slot(int slot) const {
  if (slot < 0 || slot >= ProgramSlots::kCount) return 0;
  return slots_[static_cast<std::size_t>(slot)];
}

void OutsidePrograms::CloseShapePrograms() {
  std::int64_t& shapebook = slots_[ProgramSlots::kShapebook];
  if (shapebook > 0 && desk_.IsRunning(shapebook)) desk_.AskToClose(shapebook);
  shapebook = 0;
  slots_[ProgramSlots::kShapeInterpreter] = 0;
}

DataInCommand ReadDataIn(std::string_view text) {
  DataInCommand command;
  const std::size_t bar = text.find('|');
  if (bar == std::string_view::npos) return command;
  command.word = std::string(text.substr(0, bar));
  if (command.word == "LoadShape") {
    command.kind = DataInKind::kLoadShape;
  } else if (command.word == "End") {
    command.kind = DataInKind::kEnd;
  } else {
    command.kind = DataInKind::kRefused;
  }
  return command;
}

std::string RefusedPokeText(std::string_view item, std::string_view word) {
  std::string shown;
  // Control characters of a stranger's text never reach the message line.
  for (char c : word.substr(0, 40)) {
    shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  }
  return "DataIn: ignored \"" + shown + "\" poked into " + std::string(item);
}

std::optional<std::string> KeyboardProgram(int mode, const std::string& configured_path) {
  if (mode == 1 && !configured_path.empty()) return configured_path;
  if (mode == 2) return std::string("OSK.exe");
  return std::nullopt;
}

}  // namespace marvane::tessmark
