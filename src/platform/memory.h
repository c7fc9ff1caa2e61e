// Memory the program is about to write whole.
#pragma once

#include <cstddef>

namespace platform {

// Asks the system to back the whole pages inside [data, data + size) at once, before they are
// written, instead of one page at a time as each is first touched (each such first touch is a
// trap into the system, and costly on virtual machines). A system without the facility ignores
// it; the memory behaves the same either way.
void PrefaultForWriting(const void* data, std::size_t size);

}  // namespace platform
