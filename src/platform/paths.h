// File-system facilities: where things lie and what their attributes are.
#pragma once

#include <sys/types.h>
#include <string>

namespace platform {

// The directory that holds the running executable (settings.db and hostgarde.conf lie there).
std::string ExecutableDir();

// Joins a directory and a relative path with the platform's separator.
std::string JoinPath(const std::string& dir, const std::string& relative);

// The system directory under which the hosts file is looked up and the hosts file's path
// relative to it. Windows: the Windows directory and "system32\drivers\etc\hosts".
std::string SystemDirectory();
const char* HostsRelativePath();

// The user guide installed beside the executable (guide/index.html), as a file URL with its path
// percent-encoded.
std::string UserGuideUrl();

// True when something (file, directory, anything) exists at the path.
bool PathExists(const std::string& path);

// The read-only attribute: a file without any write permission bit.
bool IsReadOnly(const std::string& path);

// Sets or clears the read-only attribute. Clearing gives the owner write permission only.
// Returns false when the mode cannot be read or changed.
bool SetReadOnly(const std::string& path, bool readOnly);

// The permission bits of a file, or -1 when it cannot be examined.
int GetFileMode(const std::string& path);
bool SetFileMode(const std::string& path, int mode);

}  // namespace platform
