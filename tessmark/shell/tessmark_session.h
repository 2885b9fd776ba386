#pragma once
// Everything the main program keeps for its lifetime: where its files are, the options read at
// start-up, the texts, the drawing database with its views and renderer, the chain slots and the
// command in progress. The main window owns one; start-up fills it.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "common/settings/main_ini.h"
#include "common/settings/settings_paths.h"
#include "tessmark/drawing/chain_slots.h"
#include "tessmark/commands/command_state.h"
#include "tessmark/drawing/drawing_database.h"
#include "tessmark/drawing/event_yield.h"
#include "tessmark/render/render_engine.h"
#include "tessmark/shell/startup_settings.h"
#include "tessmark/drawing/text_table.h"
#include "tessmark/render/view_state.h"
#include "tessmark/commands/zoom_commands.h"
#include "tessmark/render/backplot_state.h"
#include "tessmark/machining/saved_tool_panel.h"

namespace marvane::tessmark {

// Element keywords of the drawing file with their value counts.
struct ElementKeyword {
  std::string_view keyword;  // eight characters, blank padded
  int values;
};
inline constexpr std::array<ElementKeyword, 6> kElementKeywords = {{{"POINT   ", 3},
                                                                    {"LINE    ", 6},
                                                                    {"ARC     ", 6},
                                                                    {"DIM     ", 6},
                                                                    {"HAND    ", 6},
                                                                    {"HATCH   ", 6}}};

struct TessmarkSession {
  TessmarkSession();
  TessmarkSession(const TessmarkSession&) = delete;
  TessmarkSession& operator=(const TessmarkSession&) = delete;

  settings::SettingsPaths Paths;
  std::optional<settings::MainIni> Ini;
  bool DevelopmentMode = false;
  bool DebugBoxes = false;
  bool NtFamily = true;
  StartupSettings Settings;
  StartupRegistryValues Stored;
  TextTable Texts;
  // Caption prefix: "Marvane Mill V5.165 - " with the built-in texts.
  std::string WindowTitlePrefix;
  // Construction error texts 1 to 16 and machining-font glyph names 17 to 31.
  std::array<std::string, 32> ConstructionErrors;
  std::array<double, 12> ExpressionVariables{};
  // Where drawings are opened from and saved to; with a separator at the end.
  std::string DrawingFolder;
  std::size_t DeletedStackCapacity = 1000;

  DrawingDatabase Db;
  ViewState View;
  BackplotState Backplot;
  EventYielder Yielder;
  RenderEngine Render;
  ZoomCommands Zoom;
  ChainSlotTable Chains;
  CommandState Command;
  // The current tool's panel texts that a backplot's end puts back.
  KeptToolTexts SavedToolPanel;
  // Fixed values of the machining and drawing code set at start-up.
  std::array<double, 9> ToolPictureOffsets{0.75,  0.75,  0.875, 0.875, 0.875,
                                           0.875, 0.875, 1.125, 0.375};
  int RoundingPlaces = 5;
  bool AutoFitAllowed = true;

  // A main INI read: empty when no INI file was found.
  std::string ReadIni(std::string_view section, std::string_view key) const {
    return Ini ? Ini->Read(section, key) : std::string();
  }
  // The caption of the main window for a drawing.
  std::string Caption(std::string_view file_title) const;
};

// The glyph file name of a punctuation character of the machining fonts; empty for others.
std::string_view GlyphName(char c);

}  // namespace marvane::tessmark
