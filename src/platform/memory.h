// Memory the program is about to write whole.
#pragma once

#include <cstddef>

namespace platform {

// Asks the system to back the whole pages inside [data, data + size) at once, before they are
// written, instead of one page at a time as each is first touched (each such first touch is a
// trap into the system, and costly on virtual machines). A system without the facility ignores
// it; the memory behaves the same either way.
void PrefaultForWriting(const void* data, std::size_t size);

// Backs the next size bytes of the calling thread's heap at once, so that the many small objects
// made next are not each a first touch of a new page. The C library then keeps blocks below
// size + a page in its heap and gives free memory at the heap's top back to the system only
// beyond twice that: the thresholds it would choose itself once a block of that size had been
// freed. Does nothing where the C library offers no such tuning.
void PrefaultHeap(std::size_t size);

}  // namespace platform
