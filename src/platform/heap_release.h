// How the process's heap treats large freed blocks. The Windows heap gives
// every block of about half a megabyte or more straight back to the system
// when it is freed, so a program's memory follows what it holds. The C
// library of Linux keeps such blocks in its heaps (one per thread that
// allocates) once it has seen a few freed, so a program that passes
// megabyte buffers between threads, as the unpacking does, keeps tens of
// megabytes it no longer uses.
#pragma once

namespace os {

// From now on, blocks of half a megabyte or more go back to the system
// when freed, as on Windows. Called once, at the start of the program.
void ReleaseLargeFreedBlocks();

}  // namespace os
