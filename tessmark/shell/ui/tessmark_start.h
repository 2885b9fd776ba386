#pragma once
// The start of the main program: the single-instance lock, the title window, the helper check,
// the load step and the main window shown and waiting for commands.

#include <QApplication>
#include <string>

#include "tessmark/shell/startup.h"

namespace marvane::tessmark::ui {

// The load step's seams on this machine: the registry branches, the settings store, the helper
// routines, process start and the environment.
StartupSeams MachineSeams(const std::string& program_folder, const std::string& command_line);

// Runs the start-up and the message loop; the exit code of the program.
int RunTessmark(QApplication& app);

}  // namespace marvane::tessmark::ui
