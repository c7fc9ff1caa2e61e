// The state folder of whatever writes the hosts file (HostsBackupDir()): the hosts file's backups
// and the blocking plan lie there. Only its owner may change what lies in it, so it must be a real
// folder (not a link) that no one else may write; its files are checked through the handle opened
// here, never through a path that could be swapped meanwhile.
#pragma once

#include <string>

namespace platform {

// Opens the state folder for writing, making it (and the folders above it, 0755) when create is
// set and it is missing. It must belong to this process's user. -1 when it cannot be had: error
// says why, and is empty when the folder is only missing.
int OpenStateFolder(bool create, std::string& error);

// Opens the state folder for reading: it must belong to root or to this process's user, and no
// one else may write it.
int OpenStateFolderToRead(std::string& error);

// The reason of a failed step, as "what: the system's words".
std::string FailureReason(const std::string& what, int error);

}  // namespace platform
