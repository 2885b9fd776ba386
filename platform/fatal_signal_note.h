#pragma once
// A few words on the terminal when the program dies of a fault signal (a bad memory access, a bus
// error, an arithmetic trap, an abort, an illegal instruction), then the signal's own end: the
// process still dies of that signal, with its core dump and exit status, exactly as without the
// note. Nothing is saved here: a process in that state cannot be trusted to write a drawing, so
// the drawing's safety is the periodic recovery copy. The handler only calls write(2) on text made
// beforehand, and runs on a stack of its own so that a stack overflow still reaches it.

#include <csignal>
#include <string_view>

namespace marvane::platform {

// The signals the note is shown for.
inline constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};

// Shows `note` (its first 1000 bytes), after the signal's name, on standard error when one of the
// fault signals ends the process. A later call replaces the note.
void ShowNoteOnFatalSignal(std::string_view note);

}  // namespace marvane::platform
