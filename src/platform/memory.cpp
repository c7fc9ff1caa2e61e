/*
 * Uses madvise to have the whole pages of a range made ready for writing, and does nothing on
 * Windows.
 */
#include "platform/memory.h"

#include <cstdint>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32
void PrefaultForWriting(const void*, std::size_t) {}
#else
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14 and later; older systems answer EINVAL
#endif

void PrefaultForWriting(const void* data, std::size_t size) {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (data == nullptr || page <= 0) {
    return;
  }
  const auto pageSize = static_cast<std::uintptr_t>(page);
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // The start is rounded up and the end down. With 4096-byte pages, start 5000 and size 10000 give
  // 8192 to 12288, one page.
  const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
  const std::uintptr_t end = (start + size) / pageSize * pageSize;
  // Without a whole page inside, the unsigned difference could wrap.
  if (end > first) {
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
  }
}

#endif

}  // namespace platform
