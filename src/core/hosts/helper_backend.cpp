#include "core/hosts/helper_backend.h"

#include <unistd.h>

#include <utility>

#include "core/hosts/helper_request.h"
#include "core/hosts/hosts_backend.h"
#include "core/platform/config.h"
#include "core/platform/file.h"
#include "core/platform/paths.h"
#include "core/platform/process.h"

namespace {

// pkexec's exit codes: the prompt was dismissed, or no authorization was had (or pkexec failed).
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

struct HelperResult {
  HostsRewriteResult result;
  const char* text;
  int exitCode;  // sysexits
};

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

}  // namespace

const char* HelperResultText(HostsRewriteResult result) {
  for (const HelperResult& r : kHelperResults) {
    if (r.result == result) {
      return r.text;
    }
  }
  return "replace-failed";
}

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
                                      std::string& answer) const {
  // What pkexec runs as root must be root's alone, all the way up: a helper that a user could
  // change or swap (a portable copy in the user's own folder) would run the user's code as root.
  if (!platform::IsRootOwnedAllTheWayUp(helper_)) {
    return HostsRewriteResult::UntrustedHelper;
  }
  const int code = platform::RunProgram({"pkexec", helper_, verb}, input, &answer);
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
  const size_t to = answer.find('"', from);
  const HostsRewriteResult result =
      HelperResultFromText(std::string_view(answer).substr(from, to - from));
  // A done that the exit code denies is no success.
  return result == HostsRewriteResult::Done && code != 0 ? HostsRewriteResult::ReplaceFailed
                                                         : result;
}

HostsRewriteResult HelperBackend::WriteSection(const std::vector<std::string>& hosts) {
  if (!platform::PathExists(Target())) {
    return HostsRewriteResult::HostsNotFound;
  }
  std::string answer;
  return Run(kHelperWriteVerb, HostsRequestFor(hosts), answer);
}

HostsRewriteResult HelperBackend::ReadSection(SectionInForce& inForce) const {
  return ReadHostsSection(Target(), Options(), inForce);
}

HostsRewriteResult HelperBackend::RemoveSection() {
  std::string answer;
  return Run(kHelperRemoveVerb, "", answer);
}

HostsRewriteResult HelperBackend::Restore() {
  std::string answer;
  return Run(kHelperRestoreVerb, "", answer);
}

HostsRewriteResult HelperBackend::PreviewRestore(RestoreSummary& summary) {
  std::string answer;
  const HostsRewriteResult result = Run(kHelperPreviewRestoreVerb, "", answer);
  if (result != HostsRewriteResult::Done) {
    return result;
  }
  RestoreSummary read;
  if (!JsonStringsOf(answer, "comeBack", read.comeBack) || !JsonStringsOf(answer, "go", read.go)) {
    return HostsRewriteResult::ReadFailed;
  }
  summary = std::move(read);
  return result;
}

HostsRewriteResult HelperBackend::ListBackups(std::vector<std::string>& backups) {
  std::string answer;
  const HostsRewriteResult result = Run(kHelperBackupsVerb, "", answer);
  if (result != HostsRewriteResult::Done) {
    return result;
  }
  std::vector<std::string> read;
  if (!JsonStringsOf(answer, "backups", read)) {
    return HostsRewriteResult::ReadFailed;
  }
  backups = std::move(read);
  return result;
}

bool JsonStringsOf(std::string_view json, std::string_view key, std::vector<std::string>& out) {
  out.clear();
  const std::string member = "\"" + std::string(key) + "\":[";
  size_t at = json.find(member);
  if (at == std::string_view::npos) {
    return false;
  }
  at += member.size();
  const auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 'A' + 10;
  };
  while (at < json.size() && json[at] == '"') {
    std::string text;
    ++at;
    while (at < json.size() && json[at] != '"') {
      char c = json[at++];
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
    at += 1;  // the closing quotation mark
    if (at < json.size() && json[at] == ',') {
      ++at;
    }
  }
  return at < json.size() && json[at] == ']';
}

std::unique_ptr<BlockingBackend> SystemBackend() {
  std::string hostsPath;
  GetHostsFilePath(hostsPath);
  if (::geteuid() == 0) {
    return std::make_unique<HostsFileBackend>(hostsPath);
  }
  return std::make_unique<HelperBackend>(platform::HelperProgram());
}
