#pragma once
// How the process keeps the memory it frees. A pocket job makes and drops the same few megabytes
// of records at every offset of a ladder; handing them back to the system after each offset and
// asking for them again costs more system time than the computation itself.

namespace marvane::platform {

// From now on freed memory stays with the process for its next use: the heap is trimmed only when
// more than 64 MiB lie free at its top, and requests up to 4 MiB are served from the heap instead
// of mappings of their own, which are returned to the system the moment they are freed. Larger
// requests still get their own mappings. Without such settings in the C library nothing changes.
void KeepFreedMemory();

}  // namespace marvane::platform
