// File-system facilities: where things lie and what their attributes are.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace platform {

// The directory that holds the running executable, as it was when first asked (the same answer
// for the whole process, whatever is renamed afterwards).
std::string ExecutableDir();

// Whether the file at path (absolute, no link anywhere in it) is a regular file that belongs to
// root and that no group and no other user may write, in folders that, from / down, belong to
// root and that no one else may write. Such a file cannot be changed or swapped for another by
// anyone but root. A folder above the file's own may be world-writable when it has the sticky bit
// (as /tmp): there no one but root may rename or remove a root-owned entry. The file's own folder
// may not, since what lies beside the file (a portable copy's settings and backups) counts too.
bool IsRootOwnedAllTheWayUp(const std::string& path);

// The same check for the running executable itself: the file this process was started from (as
// the kernel holds it), reached from / through the folders of ExecutableDir().
bool ExecutableIsRootOwned();

// The program's own name in the folders of an installation.
inline constexpr const char* kInstallationName = "korvane-hostgarde";

// A portable copy keeps settings.db and hostgarde.conf beside its executable: the executable's
// folder already holds settings.db, or it is writable by the running user and not one of the
// installation's own folders. An installed one keeps them in the user's folders. Run as root, a
// copy that fails ExecutableIsRootOwned is portable whatever its folder: the installation's
// programs lie in root's own folders. The folder is looked at through the handle opened when the
// executable was first located, never through a path that could be swapped meanwhile.
bool IsPortable();

// The privileged helper that writes the hosts file for a program run by a user: beside the
// executable when portable, in the installation's helper folder otherwise.
inline constexpr const char* kHelperProgram = "hostgarde-helper";
std::string HelperProgram();

// The folder of settings.db. Portable: the executable's folder. Installed:
// $XDG_DATA_HOME/korvane-hostgarde (by default ~/.local/share/korvane-hostgarde), made with mode
// 0700 when it is missing (without a home folder: the executable's folder).
std::string StateDir();

// The folder of the hosts file's backups, kept by whatever writes the hosts file: the copy from
// before the program's first section and the last versions before each change. Portable: the
// folder "hosts-backups" beside the executable. Installed: the installation's state folder
// (/var/lib/korvane-hostgarde), for the privileged helper and a program run as root alike, since
// the hosts file is one for the whole machine. SetHostsBackupDir puts another folder in force for
// the whole process (tests); an empty one restores the rule.
std::string HostsBackupDir();
void SetHostsBackupDir(const std::string& dir);

// The hostgarde.conf files that make up the configuration, in the order they are read (a later
// file's key wins). Portable: the one beside the executable. Installed: the system's
// (/etc/korvane-hostgarde/hostgarde.conf), then $XDG_CONFIG_HOME/korvane-hostgarde/hostgarde.conf
// (by default ~/.config/...). systemOnly leaves the user's file out (the privileged helper).
std::vector<std::string> ConfigFiles(bool systemOnly = false);

// Joins a directory and a relative path with the platform's separator.
std::string JoinPath(const std::string& dir, const std::string& relative);

// The system directory under which the hosts file is looked up and the hosts file's path
// relative to it. Windows: the Windows directory and "system32\drivers\etc\hosts".
std::string SystemDirectory();
const char* HostsRelativePath();

// The user guide in a language, as a file URL with its path percent-encoded: index.<language>.html
// in the guide folder (guide/ beside the executable of a portable copy, the installation's
// documentation folder otherwise) when the folder holds one, the English index.html otherwise.
// Only the language's primary part counts ("de" for "de", "de_DE" or "de-AT", in any case); an
// empty language, or one that is not two or three letters, is English.
std::string UserGuideUrl(const std::string& language);
// The same for the file in a given guide folder: the path, not yet a URL.
std::string UserGuideFile(const std::string& guideDir, const std::string& language);

// The guide in the language the program's texts are shown in: the one SetUserGuideLanguage put in
// force for the whole process (the window, when it installs its translation), English until then.
std::string UserGuideUrl();
void SetUserGuideLanguage(const std::string& language);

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
