/*
 * Decides how a change to the hosts file is carried out: by a function installed earlier, by this
 * process when its effective user is root, or otherwise by the helper run through pkexec.
 * WriteHostsSection writes sections; ChangeHostsFile removes, restores and previews. One mutex
 * guards both installed functions, which are copied out and called after it is released. The
 * helper gets a verb and its input, and answers in JSON whose result name is turned back into a
 * HostsRewriteResult through the table that also gives names and exit codes.
 */
#include "core/hosts/section_writer.h"

#include <unistd.h>

#include <mutex>
#include <utility>

#include "core/hosts/backup.h"
#include "core/hosts/helper_request.h"
#include "core/platform/config.h"
#include "core/platform/file.h"
#include "core/platform/paths.h"
#include "core/platform/process.h"

namespace {

// Shared by the writer and the changer. Being a local static, it is built at first use, so a
// setter called during another file's static initialisation still finds it ready.
std::mutex& WriterMutex() {
  static std::mutex mutex;
  return mutex;
}

// Empty until SetSectionWriter fills it; an empty one means the choice is made by effective user
// at each write. Touch it only with WriterMutex held.
SectionWriter& InstalledWriter() {
  static SectionWriter writer;
  return writer;
}

// pkexec's exit codes: the prompt was dismissed, or no authorization was had (or pkexec failed).
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

struct HelperResult {
  HostsRewriteResult result;
  const char* text;
  int exitCode;  // sysexits
};

// Several results share an exit code (74 stands for both read-failed and write-failed), so the
// text, not the code, tells them apart. Lookups take the first matching row, so keep each result
// and each text in one row.
constexpr HelperResult kHelperResults[] = {
    {HostsRewriteResult::Done, "done", 0},
    {HostsRewriteResult::HostsNotFound, "hosts-not-found", 66},  // EX_NOINPUT
    {HostsRewriteResult::ReadFailed, "read-failed", 74},         // EX_IOERR
    {HostsRewriteResult::WriteFailed, "write-failed", 74},
    {HostsRewriteResult::ReplaceFailed, "replace-failed", 73},  // EX_CANTCREAT
    {HostsRewriteResult::KeptChanging, "kept-changing", 75},    // EX_TEMPFAIL
    {HostsRewriteResult::NotAuthorized, "not-authorized", 77},  // EX_NOPERM
    {HostsRewriteResult::BackupFailed, "backup-failed", 73},
    {HostsRewriteResult::NoBackup, "no-backup", 66},
    {HostsRewriteResult::UntrustedHelper, "untrusted-helper", 77},
};

HostsFileChanger& InstalledChanger() {
  static HostsFileChanger changer;
  return changer;
}

// Runs the helper through pkexec and reads the result from its answer.
HostsRewriteResult RunHelper(const std::string& helper, const char* verb, std::string_view input,
                             std::string& answer) {
  // What pkexec runs as root must be root's alone, all the way up: a helper that a user could
  // change or swap (a portable copy in the user's own folder) would run the user's code as root.
  if (!platform::IsRootOwnedAllTheWayUp(helper)) {
    return HostsRewriteResult::UntrustedHelper;
  }
  // The code is pkexec's own or the helper's. The table's codes end at 77, so a helper that keeps
  // to them cannot be mistaken for pkexec's 126 or 127.
  const int code = platform::RunProgram({"pkexec", helper, verb}, input, &answer);
  if (code == kPkexecDismissed) {
    return HostsRewriteResult::NotAuthorized;
  }
  if (code == kPkexecNotAuthorized || code < 0) {
    return HostsRewriteResult::ReplaceFailed;
  }
  // The answer's "result" member names what happened; a helper that gave none failed.
  constexpr std::string_view kKey = "\"result\":\"";
  const size_t at = answer.find(kKey);
  if (at == std::string::npos) {
    return HostsRewriteResult::ReplaceFailed;
  }
  const size_t from = at + kKey.size();
  // Without a closing quotation mark the name runs to the end of the answer, since substr clamps
  // the length; a name that matches no row then counts as a failure.
  const size_t to = answer.find('"', from);
  const HostsRewriteResult result =
      HelperResultFromText(std::string_view(answer).substr(from, to - from));
  // A done that the exit code denies is no success.
  return result == HostsRewriteResult::Done && code != 0 ? HostsRewriteResult::ReplaceFailed
                                                         : result;
}

}  // namespace

const char* HelperResultText(HostsRewriteResult result) {
  for (const HelperResult& r : kHelperResults) {
    if (r.result == result) {
      return r.text;
    }
  }
  return "replace-failed";
}

// An unknown name, such as one from a helper with other results, becomes a failure and never Done.
HostsRewriteResult HelperResultFromText(std::string_view text) {
  for (const HelperResult& r : kHelperResults) {
    if (text == r.text) {
      return r.result;
    }
  }
  return HostsRewriteResult::ReplaceFailed;
}

int HelperExitCode(HostsRewriteResult result) {
  for (const HelperResult& r : kHelperResults) {
    if (r.result == result) {
      return r.exitCode;
    }
  }
  // The code of ReplaceFailed's row, so that it agrees with HelperResultText's fallback.
  return 73;
}

SectionWriter DirectSectionWriter() {
  return
      [](const std::string& hostsPath, std::string_view entryLines, const SectionOptions& options) {
        return RewriteHostsSection(hostsPath, entryLines, options);
      };
}

// The helper's path is captured by value because the writer can outlive the caller's string.
// Neither the hosts path nor the options are sent: only the entry lines reach the helper.
SectionWriter HelperSectionWriter(const std::string& helper) {
  return [helper](const std::string& /*hostsPath*/, std::string_view entryLines,
                  const SectionOptions& /*options*/) {
    std::string answer;
    return RunHelper(helper, kHelperWriteVerb, HostsRequestFor(entryLines), answer);
  };
}

// Searches for the member's exact spelling, without spaces, instead of parsing the whole JSON: for
// key go, {"go":["a","b"]} gives a and b. False when the member is missing or its array is not
// closed; out may then hold the strings read so far.
bool JsonStringsOf(std::string_view json, std::string_view key, std::vector<std::string>& out) {
  out.clear();
  const std::string member = "\"" + std::string(key) + "\":[";
  size_t at = json.find(member);
  if (at == std::string_view::npos) {
    return false;
  }
  at += member.size();
  // Expects a hexadecimal digit; nothing here checks it.
  const auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 'A' + 10;
  };
  while (at < json.size() && json[at] == '"') {
    std::string text;
    ++at;
    while (at < json.size() && json[at] != '"') {
      char c = json[at++];
      // The escaped character is consumed here, so an escaped quotation mark does not end the
      // string. Escapes not named below give the character itself.
      if (c == '\\' && at < json.size()) {
        c = json[at++];
        if (c == 'u' && at + 4 <= json.size()) {
          c = static_cast<char>(hex(json[at + 2]) * 16 + hex(json[at + 3]));
          at += 4;
        } else if (c == 'n') {
          c = '\n';
        } else if (c == 't') {
          c = '\t';
        }
      }
      text += c;
    }
    out.push_back(std::move(text));
    // In an answer cut off inside a string this steps past the end; the bounds checks below then
    // make the result false.
    at += 1;  // the closing quotation mark
    if (at < json.size() && json[at] == ',') {
      ++at;
    }
  }
  return at < json.size() && json[at] == ']';
}

// A preview leaves the switch and only reads. The backup is looked for first, so NoBackup is told
// even when the hosts file is missing too.
HostsFileChanger DirectHostsFileChanger() {
  return [](const std::string& hostsPath, HostsFileAction action, RestoreSummary* summary) {
    switch (action) {
      case HostsFileAction::kRemoveSection:
        return RemoveHostsSection(hostsPath);
      case HostsFileAction::kRestore:
        return RestoreHostsFile(hostsPath);
      case HostsFileAction::kPreviewRestore:
        break;
    }
    std::string original;
    std::string error;
    if (!ReadOriginalBackup(original, error)) {
      return error.empty() ? HostsRewriteResult::NoBackup : HostsRewriteResult::BackupFailed;
    }
    std::string current;
    if (!platform::PathExists(hostsPath)) {
      return HostsRewriteResult::HostsNotFound;
    }
    if (!platform::ReadFileText(hostsPath, current)) {
      return HostsRewriteResult::ReadFailed;
    }
    if (summary != nullptr) {
      *summary = SummarizeRestore(current, original);
    }
    return HostsRewriteResult::Done;
  };
}

HostsFileChanger HelperHostsFileChanger(const std::string& helper) {
  return
      [helper](const std::string& /*hostsPath*/, HostsFileAction action, RestoreSummary* summary) {
        const char* verb = action == HostsFileAction::kRemoveSection ? kHelperRemoveVerb
                           : action == HostsFileAction::kRestore     ? kHelperRestoreVerb
                                                                     : kHelperPreviewRestoreVerb;
        std::string answer;
        const HostsRewriteResult result = RunHelper(helper, verb, "", answer);
        if (result == HostsRewriteResult::Done && action == HostsFileAction::kPreviewRestore) {
          // Filled apart from the caller's summary, which stays untouched unless both lists were
          // read whole.
          RestoreSummary read;
          if (!JsonStringsOf(answer, "comeBack", read.comeBack) ||
              !JsonStringsOf(answer, "go", read.go)) {
            return HostsRewriteResult::ReadFailed;
          }
          if (summary != nullptr) {
            *summary = std::move(read);
          }
        }
        return result;
      };
}

// An empty changer brings back the choice by effective user.
void SetHostsFileChanger(HostsFileChanger changer) {
  const std::lock_guard<std::mutex> lock(WriterMutex());
  InstalledChanger() = std::move(changer);
}

HostsRewriteResult ChangeHostsFile(const std::string& hostsPath, HostsFileAction action,
                                   RestoreSummary* summary) {
  // Copied so that the call runs without the mutex: it may wait long for a password prompt, and a
  // changer that called a setter here would otherwise deadlock.
  HostsFileChanger changer;
  {
    const std::lock_guard<std::mutex> lock(WriterMutex());
    changer = InstalledChanger();
  }
  if (!changer) {
    changer = ::geteuid() == 0 ? DirectHostsFileChanger()
                               : HelperHostsFileChanger(platform::HelperProgram());
  }
  return changer(hostsPath, action, summary);
}

// Makes the same choice as WriteHostsSection, so the two must change together: otherwise a section
// built with these options could differ from the one written.
SectionOptions WrittenSectionOptions() {
  bool ownWriter = false;
  {
    const std::lock_guard<std::mutex> lock(WriterMutex());
    ownWriter = static_cast<bool>(InstalledWriter());
  }
  if (ownWriter || ::geteuid() == 0) {
    return ProgramSectionOptions();
  }
  // The helper reads the system's files only.
  return SectionOptionsOf(platform::Config::FromFiles(platform::ConfigFiles(true)));
}

void SetSectionWriter(SectionWriter writer) {
  const std::lock_guard<std::mutex> lock(WriterMutex());
  InstalledWriter() = std::move(writer);
}

// The options count for an installed or direct writer; the helper's writer ignores them.
HostsRewriteResult WriteHostsSection(const std::string& hostsPath, std::string_view entryLines,
                                     const SectionOptions& options) {
  SectionWriter writer;
  {
    const std::lock_guard<std::mutex> lock(WriterMutex());
    writer = InstalledWriter();
  }
  if (!writer) {
    writer =
        ::geteuid() == 0 ? DirectSectionWriter() : HelperSectionWriter(platform::HelperProgram());
  }
  return writer(hostsPath, entryLines, options);
}
