#include "platform/memory.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

#ifdef _WIN32
void PrefaultForWriting(const void*, std::size_t) {}
void PrefaultHeap(std::size_t) {}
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
  const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
  const std::uintptr_t end = (start + size) / pageSize * pageSize;
  if (end > first) {
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
  }
}

void PrefaultHeap(std::size_t size) {
#ifdef __GLIBC__
  const long page = ::sysconf(_SC_PAGESIZE);
  if (size == 0 || page <= 0 || size > INT_MAX / 4) {
    return;
  }
  const auto keep = static_cast<int>(size) + static_cast<int>(page);
  // Without the first, the block would be a mapping of its own, given back when freed; without
  // the second, freeing it would give the heap's new top straight back.
  if (::mallopt(M_MMAP_THRESHOLD, keep) == 0 || ::mallopt(M_TRIM_THRESHOLD, 2 * keep) == 0) {
    return;
  }
  void* const block = std::malloc(size);
  if (block != nullptr) {
    PrefaultForWriting(block, size);
    std::free(block);
  }
#else
  (void)size;
#endif
}
#endif

}  // namespace platform
