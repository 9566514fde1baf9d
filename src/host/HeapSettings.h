// How the game's process asks the C library to place its memory.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace host {

// Frame-sized buffers come and go with every change of the window's size (the kept pictures
// of the table and the UI, the driver's own). glibc raises its mmap threshold after each such
// buffer is freed, so the next ones land in the heap, which then fragments and keeps growing;
// a fixed threshold hands every large block back when it is freed. It stands just above the
// 143 KiB block that Mesa's driver takes and gives back some hundred times while it makes the
// GL context: at 128 KiB each of those was a fresh mapping of the system's, page faults and
// all, and the context took 4 to 5 ms longer to make. Just above, as every block under the
// threshold that the heap keeps is memory the game holds (at 256 KiB the table held 0.5 MiB
// more).
inline void UseHeapSettings()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 160 * 1024);
#endif
}

} // namespace host
