#pragma once

namespace platform {

// Gives memory the program has freed back to the system. The C library keeps freed blocks for
// reuse, so what a closed window's page used would otherwise stay with the program for the rest
// of the day. Takes a few milliseconds.
void ReturnFreedMemory();

} // namespace platform
