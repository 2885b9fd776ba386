#pragma once
// The on-screen keyboard of a touch-screen workshop: the program named by "OSK" and "OSKPath" of
// [Options], started when a field takes the focus. Value dialogs, the toolpath file windows and the
// outside programs' buttons all ask for it, so it lives with the main window's frame.

#include <cstdint>

namespace marvane::tessmark {
struct TessmarkSession;
}

namespace marvane::tessmark::ui {

// Starts the configured on-screen keyboard; nothing when none is configured. A keyboard of ours
// that still runs is not started a second time. The id of the keyboard of ours that runs; 0 when
// none does.
std::int64_t ShowKeyboard(const TessmarkSession& session);

}  // namespace marvane::tessmark::ui
