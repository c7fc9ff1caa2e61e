// hostgarde-helper: the one privileged thing the program does for a user. Started by pkexec, as
// root, it rewrites the program's section of the system hosts file and nothing else:
//
//   hostgarde-helper write    the hosts to block on standard input, one per line
//   hostgarde-helper remove   takes the section out entirely (also when the program is removed)
//   hostgarde-helper restore  gives the hosts file back its bytes from before the first section
//   hostgarde-helper restore-preview
//                             tells what restore would change: the lines that would come back
//                             ("comeBack") and those that would go ("go"); writes nothing
//   hostgarde-helper backups  names the backups that are kept ("backups"); writes nothing
//   hostgarde-helper plan     the blocking plan on standard input (what is blocked when, timed
//                             blocks, locks): keeps it and writes the section it says now
//   hostgarde-helper apply    applies the kept plan's edges that have passed (the system's timer
//                             runs it at each edge and at boot; cron may)
//   hostgarde-helper guard    while a lock holds, puts the section back as the plan has it (run
//                             when the hosts file changes)
//   hostgarde-helper dns-apply  the DNS server on standard input ("dnsmasq", "unbound" or
//                             "bind") gets the names the section blocks now, in files of ours
//                             checked by its own checker before it reloads
//   hostgarde-helper dns-remove takes them out of that server again
//
// After every change of the section, the DNS servers that have our files get its names too.
//
// While a lock of the plan holds, a change that would lift it (a write without its hosts, remove,
// restore, a plan that drops it) is refused: the answer "locked" names it and until when.
//
// Before each change it keeps the hosts file's backups in the installation's state folder
// (/var/lib/korvane-hostgarde), or beside itself in a portable copy; it changes nothing when they
// cannot be kept.
//
// Started through pkexec, it works only as a file that root alone can change, in folders that root
// alone can change, all the way up to / (platform::ExecutableIsRootOwned): otherwise the code that
// runs as root could be a user's. Started by root itself (sudo, the package's scripts), it works
// from anywhere, as a portable copy when it does not lie in root's own folders.
//
// It takes no path, no file and no command from its caller: the hosts file is the system's, the
// options are the system's hostgarde.conf. A request with any line that is not a host name is
// refused whole. Afterwards it flushes the name caches that run, and answers on standard output
// with one line of JSON: what was done, how many names were written, what was flushed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/dns/dns_driver.h"
#include "core/dns/dns_server.h"
#include "core/hosts/helper_backend.h"
#include "core/hosts/helper_request.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/section.h"
#include "core/platform/config.h"
#include "core/platform/json.h"
#include "core/platform/paths.h"
#include "core/schedule/plan.h"
#include "core/schedule/plan_store.h"
#include "helper/name_caches.h"

namespace {

constexpr int kExitUsage = 64;    // EX_USAGE
constexpr int kExitBadData = 65;  // EX_DATAERR

// Reads standard input whole, up to one byte more than a request may hold.
std::string ReadRequest() {
  std::string request;
  char chunk[1 << 16];
  ssize_t n = 0;
  while (request.size() <= kMaxRequestBytes &&
         (n = ::read(STDIN_FILENO, chunk, sizeof chunk)) > 0) {
    request.append(chunk, static_cast<size_t>(n));
  }
  return request;
}

int Answer(const std::string& result, size_t names, const NameCacheFlush& flush,
           const std::string& error, int exitCode,
           const platform::JsonObject& more = platform::JsonObject()) {
  platform::JsonObject answer;
  answer.Text("result", result)
      .Number("names", names)
      .Texts("flushed", flush.flushed)
      .Texts("flushFailed", flush.failed)
      .Merge(more);
  if (!error.empty()) {
    answer.Text("error", error);
  }
  std::cout << answer.Json() << "\n" << std::flush;
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc == 2 ? argv[1] : "";
  if (verb != kHelperWriteVerb && verb != kHelperRemoveVerb && verb != kHelperRestoreVerb &&
      verb != kHelperPreviewRestoreVerb && verb != kHelperBackupsVerb && verb != kHelperPlanVerb &&
      verb != kHelperApplyVerb && verb != kHelperGuardVerb && verb != kHelperDnsApplyVerb &&
      verb != kHelperDnsRemoveVerb) {
    std::cerr << "usage: hostgarde-helper "
                 "write|remove|restore|restore-preview|backups|plan|apply|guard|dns-apply|"
                 "dns-remove\n";
    return kExitUsage;
  }
  // pkexec sets PKEXEC_UID and clears the rest of the environment; a caller cannot take it away.
  if (std::getenv("PKEXEC_UID") != nullptr && !platform::ExecutableIsRootOwned()) {
    return Answer(HelperResultText(HostsRewriteResult::UntrustedHelper), 0, {},
                  "started through pkexec from a place that is not root's alone (the helper or "
                  "a folder above it belongs to someone else or can be changed by others): "
                  "install the program, or run it with sudo",
                  HelperExitCode(HostsRewriteResult::UntrustedHelper));
  }
  // The system's settings only: a user's hostgarde.conf has no say in what root writes.
  platform::SetProgramConfig(platform::Config::FromFiles(platform::ConfigFiles(true)));
  std::string hostsPath;
  GetHostsFilePath(hostsPath);
  HostsFileBackend hostsFile(hostsPath);
  // After each change of the plan, the system's timer is set to its next edges.
  hostsFile.SetWakeUp(SystemTimerWakeUp());

  HostsRewriteResult result = HostsRewriteResult::Done;
  size_t names = 0;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  if (verb == kHelperDnsApplyVerb || verb == kHelperDnsRemoveVerb) {
    std::string request = ReadRequest();
    if (request.ends_with('\n')) {
      request.pop_back();
    }
    const std::optional<DnsServerKind> kind = ParseDnsServer(request);
    if (!kind) {
      return Answer("bad-request", 0, {},
                    "not a DNS server this program knows: dnsmasq, unbound or bind", kExitBadData);
    }
    const DnsCommandOutcome outcome =
        ChangeDnsServerAsRoot(*kind, verb == kHelperDnsRemoveVerb, now);
    platform::JsonObject more = HelperLockAnswer(outcome.lock);
    if (outcome.result == HostsRewriteResult::Done) {
      more.Raw("dns", DnsChangeAnswer(*kind, outcome.change).Json());
    }
    return Answer(HelperResultText(outcome.result), outcome.change.names, {}, "",
                  HelperExitCode(outcome.result), more);
  }
  if (verb == kHelperPreviewRestoreVerb) {
    RestoreSummary summary;
    result = hostsFile.PreviewRestore(summary);
    return Answer(
        HelperResultText(result), 0, {}, "", HelperExitCode(result),
        platform::JsonObject().Texts("comeBack", summary.comeBack).Texts("go", summary.go));
  }
  if (verb == kHelperBackupsVerb) {
    std::vector<std::string> backups;
    result = hostsFile.ListBackups(backups);
    return Answer(HelperResultText(result), 0, {}, "", HelperExitCode(result),
                  platform::JsonObject().Texts("backups", backups));
  }
  if (verb == kHelperWriteVerb) {
    std::vector<std::string> hosts;
    std::string error;
    if (!ParseHostsRequest(ReadRequest(), hosts, error)) {
      return Answer("bad-request", 0, {}, error, kExitBadData);
    }
    names = hosts.size();
    result = hostsFile.WriteSection(hosts);
  } else if (verb == kHelperPlanVerb) {
    schedule::Plan plan;
    std::string error;
    if (!ParsePlanRequest(ReadRequest(), plan, error)) {
      return Answer("bad-request", 0, {}, error, kExitBadData);
    }
    result = hostsFile.WritePlan(plan);
    names = schedule::BlockedHosts(plan).size();
  } else if (verb == kHelperApplyVerb || verb == kHelperGuardVerb) {
    result = hostsFile.ApplyPlan(verb == kHelperGuardVerb);
  } else if (verb == kHelperRemoveVerb) {
    result = hostsFile.RemoveSection();
  } else {
    result = hostsFile.Restore();
  }
  const NameCacheFlush flush =
      result == HostsRewriteResult::Done ? FlushNameCaches() : NameCacheFlush{};
  // The DNS servers that block the same names follow the section; one that cannot is told in the
  // answer (and on standard error), and the section's change stands.
  std::vector<std::string> dnsFailed;
  if (result == HostsRewriteResult::Done) {
    for (const auto& [kind, outcome] : FollowHostsOnDnsServers(now)) {
      if (outcome.result != DnsChange::kDone && outcome.result != DnsChange::kUnchanged) {
        dnsFailed.push_back(DnsChangeText(kind, false, outcome));
      }
    }
  }
  std::string error;
  if (result == HostsRewriteResult::PlanDamaged) {
    schedule::Plan plan;
    schedule::LoadPlan(plan, error);
  }
  platform::JsonObject more = HelperLockAnswer(hostsFile.RefusingLock());
  if (!dnsFailed.empty()) {
    more.Texts("dnsFailed", dnsFailed);
  }
  return Answer(HelperResultText(result), result == HostsRewriteResult::Done ? names : 0, flush,
                error, HelperExitCode(result), more);
}
