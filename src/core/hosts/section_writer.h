// How the program's section reaches the hosts file. A program run as root writes it itself; a
// program run by a user hands the hosts to block to the privileged helper through pkexec, which
// asks for an administrator's password and writes the system hosts file. The blocking engine
// calls WriteHostsSection and does not know which way it goes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hosts/compare.h"
#include "core/hosts/rewrite.h"

using SectionWriter = std::function<HostsRewriteResult(
    const std::string& hostsPath, std::string_view entryLines, const SectionOptions& options)>;

// Writes the section through the writer in force: the one set with SetSectionWriter, or else the
// direct writer when the process runs as root and the helper's otherwise.
HostsRewriteResult WriteHostsSection(const std::string& hostsPath, std::string_view entryLines,
                                     const SectionOptions& options);

// The options of the section that WriteHostsSection writes: the process's own when it writes
// itself (or a writer was put in force), the system's hostgarde.conf when the helper writes.
SectionOptions WrittenSectionOptions();

// Puts a writer in force for the whole process; an empty one restores the choice by the user.
void SetSectionWriter(SectionWriter writer);

// RewriteHostsSection on hostsPath.
SectionWriter DirectSectionWriter();

// Runs `pkexec <helper> write` (pkexec looked for on PATH) with the section's hosts on its
// standard input. The helper writes the system hosts file whatever hostsPath says, with the
// options of the system's hostgarde.conf. NotAuthorized when the password prompt was cancelled;
// UntrustedHelper, without starting pkexec, when the helper fails platform::IsRootOwnedAllTheWayUp.
SectionWriter HelperSectionWriter(const std::string& helper);

// The other changes of the hosts file, and the look at what a restore would change. They go the
// same way as the section: the process itself when it runs as root, the helper otherwise.
enum class HostsFileAction {
  kRemoveSection,   // take the program's section out; every other byte stays
  kRestore,         // give the file back its bytes from before the first section
  kPreviewRestore,  // only tell what kRestore would change (summary); nothing is written
};
using HostsFileChanger = std::function<HostsRewriteResult(
    const std::string& hostsPath, HostsFileAction action, RestoreSummary* summary)>;

// Runs action through the changer in force: the one set with SetHostsFileChanger, or else the
// direct one when the process runs as root and the helper's otherwise. summary (kPreviewRestore)
// receives what a restore would change.
HostsRewriteResult ChangeHostsFile(const std::string& hostsPath, HostsFileAction action,
                                   RestoreSummary* summary = nullptr);
void SetHostsFileChanger(HostsFileChanger changer);

// RemoveHostsSection, RestoreHostsFile, or the summary of the original backup against the file,
// on hostsPath.
HostsFileChanger DirectHostsFileChanger();
// Runs `pkexec <helper> remove|restore|restore-preview`, on the same terms as HelperSectionWriter.
// The helper works on the system hosts file whatever hostsPath says.
HostsFileChanger HelperHostsFileChanger(const std::string& helper);

// The helper's verbs, its answer's "result" texts and its exit codes.
inline constexpr const char* kHelperWriteVerb = "write";
inline constexpr const char* kHelperRemoveVerb = "remove";
inline constexpr const char* kHelperRestoreVerb = "restore";
inline constexpr const char* kHelperPreviewRestoreVerb = "restore-preview";
const char* HelperResultText(HostsRewriteResult result);
HostsRewriteResult HelperResultFromText(std::string_view text);
int HelperExitCode(HostsRewriteResult result);

// The strings of the JSON array that the member key of a one-line JSON object holds, as the helper
// writes it (platform::JsonString). False when there is no such member.
bool JsonStringsOf(std::string_view json, std::string_view key, std::vector<std::string>& out);
