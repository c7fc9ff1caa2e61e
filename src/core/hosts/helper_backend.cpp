/*
 * Changes the system hosts file by running a helper as root through pkexec and turning its JSON
 * answer into a HostsRewriteResult. Changes go through RunChange, which also records the lock
 * behind a refusal; the preview and the backup list call Run directly. Both end in RunHelper,
 * which checks the helper's path before anything is started. One table maps results to texts and
 * exit codes, so the side that answers and the side that reads agree. ReadSection alone reads the
 * file here, without pkexec.
 */
#include "core/hosts/helper_backend.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "core/hosts/helper_request.h"
#include "core/hosts/hosts_backend.h"
#include "core/platform/config.h"
#include "core/platform/file.h"
#include "core/platform/json.h"
#include "core/platform/paths.h"
#include "core/platform/process.h"

namespace {

// pkexec's exit codes: the prompt was dismissed, or no authorization was had (or pkexec failed).
constexpr int kPkexecDismissed = 126;
// The helper's own codes in the table below are 0 or lie between 65 and 77. A new one must not be
// 126 or 127, since RunHelper takes those two as pkexec's and returns before it reads the answer.
constexpr int kPkexecNotAuthorized = 127;

// One row serves both directions: result to text and exit code for the answer, and text back to
// result for its reader.
struct HelperResult {
  HostsRewriteResult result;
  const char* text;
  int exitCode;  // sysexits
};

// Texts must differ from row to row, since the first match wins. Exit codes are shared (73, 74, 66
// and 77 each stand for several results), so the code alone can't name the result. A result
// without a row would be passed on as "replace-failed".
constexpr HelperResult kHelperResults[] = {
    {HostsRewriteResult::Done, "done", 0},
    {HostsRewriteResult::HostsNotFound, "hosts-not-found", 66},  // EX_NOINPUT
    {HostsRewriteResult::ReadFailed, "read-failed", 74},         // EX_IOERR
    {HostsRewriteResult::WriteFailed, "write-failed", 74},
    {HostsRewriteResult::ReplaceFailed, "replace-failed", 73},  // EX_CANTCREAT
    {HostsRewriteResult::KeptChanging, "kept-changing", 75},    // EX_TEMPFAIL
    {HostsRewriteResult::NotAuthorized, "not-authorized", 77},  // EX_NOPERM
    {HostsRewriteResult::AuthorizationRefused, "authorization-refused", 77},
    {HostsRewriteResult::BackupFailed, "backup-failed", 73},
    {HostsRewriteResult::NoBackup, "no-backup", 66},
    {HostsRewriteResult::UntrustedHelper, "untrusted-helper", 77},
    {HostsRewriteResult::Locked, "locked", 77},
    {HostsRewriteResult::PlanDamaged, "plan-damaged", 65},  // EX_DATAERR
};

// The strings of the answer's member name, when it is an array of strings.
std::optional<std::vector<std::string>> Strings(const platform::JsonValue& answer,
                                                std::string_view name) {
  const platform::JsonValue* member = answer.Find(name);
  return member != nullptr ? member->AsStrings() : std::nullopt;
}

}  // namespace

// Needs both members in the right type, a string and an unsigned number; with one missing or
// malformed, no lock is returned rather than half of one.
std::optional<schedule::HeldLock> HelperLockOf(const std::optional<platform::JsonValue>& answer) {
  const platform::JsonValue* name = answer ? answer->Find("lockedName") : nullptr;
  const platform::JsonValue* until = answer ? answer->Find("lockedUntil") : nullptr;
  const std::optional<std::uint64_t> instant = until ? until->AsUnsigned() : std::nullopt;
  if (name == nullptr || name->AsString() == nullptr || !instant) {
    return std::nullopt;
  }
  return schedule::HeldLock{*name->AsString(), static_cast<std::time_t>(*instant)};
}

// The counterpart of HelperLockOf; without a lock it adds no members, which that function reads
// back as no lock.
platform::JsonObject HelperLockAnswer(const std::optional<schedule::HeldLock>& lock) {
  platform::JsonObject more;
  if (lock) {
    // A time before 0 is raised to 0, because the conversion to an unsigned type would turn -1
    // into a huge number, a lock that seems never to end.
    more.Text("lockedName", lock->name)
        .Number("lockedUntil", static_cast<std::size_t>(std::max<std::time_t>(lock->until, 0)));
  }
  return more;
}

const char* HelperResultText(HostsRewriteResult result) {
  for (const HelperResult& r : kHelperResults) {
    if (r.result == result) {
      return r.text;
    }
  }
  return "replace-failed";
}

// An unknown text, such as one from a helper with other result names, counts as a failure and
// never as Done.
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
  // The same code as the table's ReplaceFailed, matching the fallback text of HelperResultText.
  return 73;
}

HelperBackend::HelperBackend(std::string helper) : helper_(std::move(helper)) {}

std::string HelperBackend::Target() const {
  std::string path;
  GetHostsFilePath(path);
  return path;
}

SectionOptions HelperBackend::Options() const {
  // The helper reads the system's files only.
  return SectionOptionsOf(platform::Config::FromFiles(platform::ConfigFiles(true)));
}

HostsRewriteResult HelperBackend::Run(const char* verb, std::string_view input,
                                      std::optional<platform::JsonValue>& answer) const {
  return RunHelper(helper_, verb, input, answer);
}

// The answer is assigned only after pkexec has returned something other than 126, 127 or a
// negative value; on the earlier returns it keeps what the caller passed. Done is returned only
// when a "result" member was found, so after Done the caller may dereference the answer.
HostsRewriteResult RunHelper(const std::string& helper, const char* verb, std::string_view input,
                             std::optional<platform::JsonValue>& answer) {
  // What pkexec runs as root must be root's alone, all the way up: a helper that a user could
  // change or swap (a portable copy in the user's own folder) would run the user's code as root.
  if (!platform::IsRootOwnedAllTheWayUp(helper)) {
    return HostsRewriteResult::UntrustedHelper;
  }
  std::string output;
  const int code = platform::RunProgram({"pkexec", helper, verb}, input, &output);
  if (code == kPkexecDismissed) {
    return HostsRewriteResult::NotAuthorized;
  }
  if (code == kPkexecNotAuthorized) {
    return HostsRewriteResult::AuthorizationRefused;
  }
  if (code < 0) {
    return HostsRewriteResult::ReplaceFailed;
  }
  // The answer's "result" member names what happened; a helper that gave none failed.
  answer = platform::ReadJson(output);
  const platform::JsonValue* named = answer ? answer->Find("result") : nullptr;
  const std::string* text = named != nullptr ? named->AsString() : nullptr;
  if (text == nullptr) {
    return HostsRewriteResult::ReplaceFailed;
  }
  // The text decides, not the exit code: "locked" with 77 gives Locked. Only success needs both to
  // agree, so "done" with 74 becomes ReplaceFailed.
  const HostsRewriteResult result = HelperResultFromText(*text);
  // A done that the exit code denies is no success.
  return result == HostsRewriteResult::Done && code != 0 ? HostsRewriteResult::ReplaceFailed
                                                         : result;
}

HostsRewriteResult HelperBackend::WriteSection(const std::vector<std::string>& hosts) {
  // Tested before the helper runs, so a missing hosts file is reported without a password prompt.
  if (!platform::PathExists(Target())) {
    return HostsRewriteResult::HostsNotFound;
  }
  return RunChange(kHelperWriteVerb, HostsRequestFor(hosts));
}

HostsRewriteResult HelperBackend::RunChange(const char* verb, std::string_view input) {
  // Cleared before each change, so that a lock from an earlier refusal isn't taken for the reason
  // of this one. It can stay empty after Locked too, when the answer names no complete lock.
  refusingLock_.reset();
  std::optional<platform::JsonValue> answer;
  const HostsRewriteResult result = Run(verb, input, answer);
  if (result == HostsRewriteResult::Locked) {
    refusingLock_ = HelperLockOf(answer);
  }
  return result;
}

HostsRewriteResult HelperBackend::WritePlan(const schedule::Plan& plan) {
  if (!platform::PathExists(Target())) {
    return HostsRewriteResult::HostsNotFound;
  }
  return RunChange(kHelperPlanVerb, schedule::PlanJson(plan));
}

// The helper gets only the verb and empty input; the plan itself must have reached it earlier
// through WritePlan.
HostsRewriteResult HelperBackend::ApplyPlan(bool guardOnly) {
  return RunChange(guardOnly ? kHelperGuardVerb : kHelperApplyVerb, "");
}

HostsRewriteResult HelperBackend::ReadSection(SectionInForce& inForce) const {
  // Reads with the options of the system's files, the ones Options() gives, because asWritten
  // depends on them: other options could make an untouched section look edited.
  return ReadHostsSection(Target(), Options(), inForce);
}

HostsRewriteResult HelperBackend::RemoveSection() {
  return RunChange(kHelperRemoveVerb, "");
}

HostsRewriteResult HelperBackend::Restore() {
  return RunChange(kHelperRestoreVerb, "");
}

// Changes nothing, so it goes through Run and leaves refusingLock_ as the last change set it. The
// summary is assigned only when the whole answer could be read.
HostsRewriteResult HelperBackend::PreviewRestore(RestoreSummary& summary) {
  std::optional<platform::JsonValue> answer;
  const HostsRewriteResult result = Run(kHelperPreviewRestoreVerb, "", answer);
  if (result != HostsRewriteResult::Done) {
    return result;
  }
  std::optional<std::vector<std::string>> comeBack = Strings(*answer, "comeBack");
  std::optional<std::vector<std::string>> go = Strings(*answer, "go");
  // A missing list is a failed read, not an empty one; otherwise a damaged answer would tell the
  // user that no line changes.
  if (!comeBack || !go) {
    return HostsRewriteResult::ReadFailed;
  }
  summary = {std::move(*comeBack), std::move(*go)};
  return result;
}

HostsRewriteResult HelperBackend::ListBackups(std::vector<std::string>& backups) {
  std::optional<platform::JsonValue> answer;
  const HostsRewriteResult result = Run(kHelperBackupsVerb, "", answer);
  if (result != HostsRewriteResult::Done) {
    return result;
  }
  std::optional<std::vector<std::string>> read = Strings(*answer, "backups");
  // As in PreviewRestore, an answer without the list is an error, and the caller's vector stays as
  // it was.
  if (!read) {
    return HostsRewriteResult::ReadFailed;
  }
  backups = std::move(*read);
  return result;
}
