// Replacing a file's whole content safely. This is the only way the program writes the hosts
// file, kept behind one function so that a small privileged helper could take it over.
#pragma once

#include <string>

namespace platform {

enum class ReplaceMethod { Renamed, RewrittenInPlace };

// Makes target's content equal source's content. A link at target is followed.
//
// The new content goes into a sibling temporary file in target's own directory, which takes
// target's owner, group and mode, is flushed to disk and renamed over target; then the directory
// is flushed. A reader sees either the old or the new file, never a torn one. Where a rename
// cannot work because target is a mount point of its own (EBUSY, EXDEV: a bind-mounted file, as
// in containers and sandboxes), target is rewritten in place and flushed instead.
//
// Returns true on success. On failure target is unchanged (except after a failed in-place
// rewrite, where nothing better exists) and no temporary file is left behind.
bool ReplaceFileContents(const std::string& target, const std::string& source,
                         ReplaceMethod* method = nullptr);

// Flushes what was written to the file at path to the disk; false when it cannot be opened or
// flushed.
bool SyncFile(const std::string& path);

// Flushes a directory's entries (names made, renamed or removed in it) to the disk; a failure
// is ignored, as some file systems do not flush directories.
void SyncDirectory(const std::string& dir);

}  // namespace platform
