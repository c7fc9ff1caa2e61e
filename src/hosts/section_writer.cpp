/*
 * Sends each write of the hosts section through a writer that can be replaced. WriteHostsSection
 * uses the installed writer if there is one; otherwise root rewrites the file directly and other
 * users go through a helper started with pkexec. The helper's outcome comes back as text, which
 * one table maps to and from HostsRewriteResult. WrittenSectionOptions has to follow the same
 * choice of writer.
 */
#include "hosts/section_writer.h"

#include <unistd.h>

#include <mutex>
#include <utility>

#include "hosts/helper_request.h"
#include "platform/config.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

std::mutex& WriterMutex() {
  static std::mutex mutex;
  return mutex;
}

// Read and replaced only with WriterMutex held. Empty means that no writer is installed.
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

// Two results share exit code 74, so a code cannot be turned back into a result; the texts must
// stay distinct for that. Lookups take the first matching row.
constexpr HelperResult kHelperResults[] = {
    {HostsRewriteResult::Done, "done", 0},
    {HostsRewriteResult::HostsNotFound, "hosts-not-found", 66},  // EX_NOINPUT
    {HostsRewriteResult::CopyFailed, "read-failed", 74},         // EX_IOERR
    {HostsRewriteResult::AppendFailed, "write-failed", 74},
    {HostsRewriteResult::ReplaceFailed, "replace-failed", 73},  // EX_CANTCREAT
    {HostsRewriteResult::KeptChanging, "kept-changing", 75},    // EX_TEMPFAIL
    {HostsRewriteResult::NotAuthorized, "not-authorized", 77},  // EX_NOPERM
};

}  // namespace

const char* HelperResultText(HostsRewriteResult result) {
  for (const HelperResult& r : kHelperResults) {
    if (r.result == result) {
      return r.text;
    }
  }
  return "replace-failed";
}

// An unknown or empty text counts as a failure, so an answer that is not understood never reads as
// done.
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
  return 73;
}

SectionWriter DirectSectionWriter() {
  return
      [](const std::string& hostsPath, std::string_view entryLines, const SectionOptions& options) {
        return RewriteHostsSection(hostsPath, entryLines, options);
      };
}

SectionWriter HelperSectionWriter(const std::string& helper) {
  // The helper's path is captured by value, since the writer may outlive the argument. The hosts
  // path and options are not passed on: the request carries host names only.
  return [helper](const std::string& /*hostsPath*/, std::string_view entryLines,
                  const SectionOptions& /*options*/) {
    std::string answer;
    const int code = platform::RunProgram({"pkexec", helper, kHelperWriteVerb},
                                          HostsRequestFor(entryLines), &answer);
    // pkexec's own codes are handled before the answer is searched; only a dismissed prompt
    // becomes NotAuthorized.
    if (code == kPkexecDismissed) {
      return HostsRewriteResult::NotAuthorized;
    }
    if (code == kPkexecNotAuthorized || code < 0) {
      return HostsRewriteResult::ReplaceFailed;
    }
    // The answer's "result" member names what happened; a helper that gave none failed.
    constexpr std::string_view kKey = "\"result\":\"";
    // This is a plain text search, so the member must be written without blanks around the colon.
    // In {"result":"done"} the key is found at 1 and is 10 long, so the value runs from 11 to 15.
    const size_t at = answer.find(kKey);
    if (at == std::string::npos) {
      return HostsRewriteResult::ReplaceFailed;
    }
    const size_t from = at + kKey.size();
    const size_t to = answer.find('"', from);
    const HostsRewriteResult result =
        HelperResultFromText(std::string_view(answer).substr(from, to - from));
    // A done that the exit code denies is no success.
    return result == HostsRewriteResult::Done && code != 0 ? HostsRewriteResult::ReplaceFailed
                                                           : result;
  };
}

// Gives the options that match the writer WriteHostsSection would pick. Change the two conditions
// together, or the options will describe a different section from the one written.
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

// An empty writer brings back the choice by user.
void SetSectionWriter(SectionWriter writer) {
  const std::lock_guard<std::mutex> lock(WriterMutex());
  InstalledWriter() = std::move(writer);
}

HostsRewriteResult WriteHostsSection(const std::string& hostsPath, std::string_view entryLines,
                                     const SectionOptions& options) {
  SectionWriter writer;
  {
    // The writer is copied under the lock and called after its release: a password prompt can take
    // long, and a writer that calls SetSectionWriter would otherwise deadlock.
    const std::lock_guard<std::mutex> lock(WriterMutex());
    writer = InstalledWriter();
  }
  if (!writer) {
    writer =
        ::geteuid() == 0 ? DirectSectionWriter() : HelperSectionWriter(platform::HelperProgram());
  }
  return writer(hostsPath, entryLines, options);
}
