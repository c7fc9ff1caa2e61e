/*
 * Gives the flag its one definition, false before any operation starts.
 */
#include "gui/app/blocking_state.h"

std::atomic<bool> g_bBlockingInProgress{false};
