// Rewriting a file that other programs read and write at the same time (the hosts file). This is
// the only way the program writes the hosts file, kept behind one function so that a small
// privileged helper can call it too.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file's new content, as pieces written one after another.
using ContentPieces = std::vector<std::string_view>;

// Makes the new content from the current one. The pieces may point into current and into storage
// that the builder keeps alive until RewriteFile returns. It may be called more than once, each
// time with the content as it is then.
using ContentBuilder = std::function<void(std::string_view current, ContentPieces& pieces)>;

enum class RewriteResult {
  Done,
  NotFound,       // nothing exists at the path
  ReadFailed,     // it is no file that can be read (a directory, say), or reading it failed
  WriteFailed,    // the new content could not be written out (a full disk); the file is unchanged
  ReplaceFailed,  // the new file could not be made or put in place; the file is unchanged
  KeptChanging,   // another program changed the file during every attempt; it is as they left it
  Refused,        // the caller's BeforeReplace refused the change; the file is unchanged
};

// The file that a rewrite replaces, as its hooks are given it.
struct ReplacedFile {
  std::string_view content;  // its bytes as read: what the new content was made from
  // The file, open for reading (never through a link): the inode that holds content. -1 when no
  // inode holds these bytes as they are (another program's version, carried over from the old
  // file after a rename, is the one being replaced).
  int fd = -1;
  // True when the file is to be replaced by a rename: its inode then keeps its bytes, and nothing
  // of the rewrite writes it again. False when it is rewritten in place, its inode written.
  bool renamed = true;
};

// Called with the file about to be replaced, once the new file is written and flushed and
// before the file is checked and replaced: false stops the rewrite and changes nothing. It runs
// again for every attempt, and once more with renamed false when a rename turns out impossible
// and the file is about to be rewritten in place. (The hosts file's backups are kept here, where
// the write happens.)
using BeforeReplace = std::function<bool(const ReplacedFile& file)>;

// Called once the file was renamed over, with the old file (its inode, which is the file no
// more). kept: its inode holds exactly content (nothing was written to it since it was read), and
// no program has it open for writing any more.
using AfterReplace = std::function<void(const ReplacedFile& old, bool kept)>;

enum class RewriteMethod { Renamed, InPlace };

struct RewriteReport {
  RewriteMethod method = RewriteMethod::Renamed;
  int attempts = 0;  // times the work was started: 1 unless another program changed the file
};

// Reads and rewrites a file so that it never loses what other programs write to it, and no reader
// and no crash ever sees a torn file. A link at path is followed.
//
// The file is read once, into memory. When the new content is the same as the file's, nothing is
// written. Otherwise the new content goes into one exclusive temporary file with an unpredictable
// name in the file's own folder, used through its descriptor only: the parts kept from the file
// are copied from it file to file where the system can (sharing blocks where the file system
// does). It takes the file's owner, group, mode and extended attributes (SELinux label, ACLs) and
// is flushed to disk. Then the file is checked to be still the one that was read (same inode,
// owner and mode, and its bytes), and the new file is renamed over it; then the folder is flushed.
// Its bytes are not read again for that check when its status tells: when it was read under a
// read lease (no program had it open for writing, and one that opened it meanwhile waited for the
// read) and its times lay before the clock tick in which it was read, every later change of its
// bytes moves its modification and change times. The live file's mode is never touched. Lines
// appended meanwhile, before the rename or in the old file just after it (by a program that had
// opened it before), are appended to the new file. Any other change means starting over from the
// file's new content, at most kRewriteAttempts times. What no check can see is a program that
// opens and changes the file in the microseconds between the last look and the rename.
//
// Where a rename is impossible because the file is a mount point of its own (a bind-mounted file,
// as in containers and sandboxes: told by its mount before any new file is made, or by the rename's
// EBUSY or EXDEV), it is rewritten in place: the space is reserved first, so that a full disk fails
// before a byte changes; then an intent record (the old and the new bytes from the first one that
// differs, and what recognises the file) is written and flushed into intentFolder; only then are
// the bytes from the first one that differs written, flushed, and the file cut to its new length,
// and the record removed. Lines that another program appends meanwhile stay after the new content:
// where it can be had, a write lease makes other programs' opens of the file wait for the few
// milliseconds of the write and the cut. A crash can leave the new bytes followed by the rest of
// the old ones; the next RewriteFile of the file with the same intentFolder finishes that work
// before anything else. A record that is damaged is never applied, nor one whose file another
// program has changed since: it is removed and the file stays as it is. Without an intentFolder no
// record is kept, and a crash can leave the file so. An intentFolder must be a folder of this
// user's that no one else may write (not a link); when it is not, an in-place rewrite fails and
// changes nothing.
//
// Our own files that an earlier, interrupted run left (regular files older than a minute, whoever
// owns them, found by their names) are removed first: temporary files in the file's folder, and
// intent records in progress in intentFolder.
RewriteResult RewriteFile(const std::string& path, const ContentBuilder& build,
                          RewriteReport* report = nullptr,
                          const BeforeReplace& beforeReplace = nullptr,
                          const std::string& intentFolder = {},
                          const AfterReplace& afterReplace = nullptr);

inline constexpr int kRewriteAttempts = 10;

// The moments at which a test may act as another program would.
enum class RewriteStage {
  Read,         // the file was read; the new content is not made yet
  BeforeCheck,  // the new file is written and flushed; the check of the file comes next
  Replaced,     // the new file was put in place
  InPlace,      // it cannot be put in place; the file is about to be rewritten where it is
  IntentKept,   // the intent record of that rewrite is flushed; its first byte is written next
};
void SetRewriteObserverForTests(std::function<void(RewriteStage)> observer);

// Flushes what was written to the file at path to the disk; false when it cannot be opened or
// flushed.
bool SyncFile(const std::string& path);

// Flushes a directory's entries (names made, renamed or removed in it) to the disk; a failure
// is ignored, as some file systems do not flush directories.
void SyncDirectory(const std::string& dir);

}  // namespace platform
