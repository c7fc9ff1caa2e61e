// The operation-in-progress flag: 1 while a blocking command's worker runs the blocking
// operation, 0 otherwise. Written by the worker, read by the window's thread, one atomic word
// without a lock.
#pragma once

#include <atomic>

extern std::atomic<bool> g_bBlockingInProgress;
