// What this process changes the system through.
#pragma once

#include <memory>

#include "core/hosts/backend.h"

// The backend of this process: the hosts file itself when it runs as root (each change followed
// on the DNS servers that block the same names), the privileged helper through pkexec otherwise
// (which follows them itself).
std::unique_ptr<BlockingBackend> SystemBackend();
