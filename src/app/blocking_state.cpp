/*
 * Defines one atomic integer for the whole process, starting at zero.
 */
#include "app/blocking_state.h"

std::atomic<int> g_bBlockingInProgress{0};
