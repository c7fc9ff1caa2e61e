// The service's commands for DNS servers: the export of the blocked names as a server's file, and
// a server of this machine kept blocking the same names.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/catalogue/ascii.h"
#include "core/platform/file.h"
#include "core/platform/message.h"
#include "core/service/blocking_service.h"

// The path, the names and the write are checked in that order, and the first failure ends the
// export with its own kind and an error message. The count of names is set only after the file is
// written.
DnsExportOutcome BlockingService::ExportForDns(const WebsiteTable& table, DnsFormat format,
                                               bool subdomains, const std::string& path) const {
  using platform::FillMessage;
  using platform::TranslateMessage;
  DnsExportOutcome outcome;
  auto failed = [&outcome](DnsExportOutcome::Kind kind, const char* message,
                           std::string_view argument) {
    outcome.kind = kind;
    outcome.message = {FillMessage(TranslateMessage(message), {argument}),
                       platform::MessageIcon::Error};
    return outcome;
  };
  const std::vector<std::string> hosts = BlockedHosts(table);
  DnsExportOptions options;
  options.ipv6 = backend_->Options().blockIPv6;
  options.subdomains = subdomains;
  options.time = WallNow();
  // The file is replaced by a new one: a device or a FIFO at its place (as root, /dev/null) is
  // refused, as the report refuses it.
  std::error_code statError;
  // The error_code overload keeps a failed lookup from throwing. A missing path does not count as
  // existing, so it passes on to the write; a directory is refused, and a link is judged by what
  // it points to.
  const std::filesystem::file_status status = std::filesystem::status(path, statError);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return failed(DnsExportOutcome::Kind::kNotAFile, kDnsExportNotAFileMessage, path);
  }
  if (format == DnsFormat::kRpz) {
    // The zone it replaces, if it is one this program wrote: secondary servers take a zone only
    // with a larger serial.
    std::string previous;
    // The old serial has to be read before WriteDnsExport replaces the file. With no regular file
    // there, or one that cannot be read, the serial starts at 1.
    options.rpzSerial =
        std::filesystem::is_regular_file(status) && platform::ReadFileText(path, previous)
            ? NextRpzSerial(previous)
            : 1;
  }
  std::string error;
  const std::string text = DnsExport(format, hosts, options, error);
  // Empty text is the sign of failure here, and the error text then fills the message.
  if (text.empty()) {
    return failed(DnsExportOutcome::Kind::kBadNames, kDnsExportBadNameMessage, error);
  }
  if (!WriteDnsExport(path, text, error)) {
    return failed(DnsExportOutcome::Kind::kWriteFailed, kDnsExportWriteFailedMessage, error);
  }
  std::set<std::string> names;  // written once each, in lower case
  for (const std::string& host : hosts) {
    names.insert(ToLowerAscii(host));
  }
  outcome.names = names.size();
  return outcome;
}

// The hold is taken before the driver runs and kept until the return. The caller's change is
// assigned only once the driver reports Done, so every earlier failure leaves it as it was.
CommandOutcome BlockingService::ChangeDnsServer(DnsServerDriver& driver, DnsServerKind kind,
                                                bool remove, DnsChangeOutcome& change) {
  CommandHold hold(*this);
  if (!hold.Held()) {
    return CommandOutcome::Failed(hold.Failure());
  }
  const DnsCommandOutcome ran = remove ? driver.Remove(kind) : driver.Apply(kind);
  // Locked without details of the lock falls through to the general failure below.
  if (ran.result == HostsRewriteResult::Locked && ran.lock) {
    return CommandOutcome::Failed(LockedNotice(*ran.lock, WallNow()), ran.result);
  }
  if (ran.result != HostsRewriteResult::Done) {
    return CommandOutcome::Failed(ChangeFailure(ran.result), ran.result);
  }
  change = ran.change;
  CommandOutcome outcome;
  // Removing a block that was never applied counts as done, since the wanted state already holds;
  // the same result from an apply is a failure.
  const bool done = change.result == DnsChange::kDone || change.result == DnsChange::kUnchanged ||
                    (remove && change.result == DnsChange::kNotApplied);
  outcome.result = done ? 1 : 0;
  const bool warn = !done || change.reload == DnsReload::kRestartNeeded;
  outcome.message = {
      DnsChangeText(kind, remove, change),
      done ? (warn ? platform::MessageIcon::Warning : platform::MessageIcon::Information)
           : platform::MessageIcon::Error};
  return outcome;
}

// The names come from the section in force, not from the table, which only supplies the controls.
// False means the section could not be read and the report is untouched; true says only that the
// check ran, so leaks must be looked up in the report.
bool BlockingService::VerifyOnDnsServer(const WebsiteTable& table, const DnsServerAddress& server,
                                        DnsVerifyReport& report) const {
  SectionInForce inForce;
  if (backend_->ReadSection(inForce) != HostsRewriteResult::Done) {
    return false;
  }
  std::vector<std::string> blocked = inForce.BlockedHosts();
  // Both unique and the binary search below need this order.
  std::sort(blocked.begin(), blocked.end());
  blocked.erase(std::unique(blocked.begin(), blocked.end()), blocked.end());
  // Names that must still resolve: the first host of a few websites that are not blocked.
  constexpr size_t kControls = 3;
  std::vector<std::string> control;
  for (int row = 0; row < table.RowCount() && control.size() < kControls; ++row) {
    const std::vector<std::string> hosts = RowHosts(table, row);
    if (!hosts.empty() && !std::binary_search(blocked.begin(), blocked.end(), hosts.front())) {
      control.push_back(hosts.front());
    }
  }
  DnsVerifyOptions options;
  options.server = server;
  options.ipv6 = backend_->Options().blockIPv6;
  // A local server answers some tens of thousands of questions a second.
  options.timeLimit = std::chrono::milliseconds(5000 + blocked.size() / 10);
  // While the last name still leaks, the server may not have taken in the list, so it is asked
  // again until it blocks the name, gives no answer or the time is up. The full check then gets
  // its whole limit afresh.
  if (!blocked.empty()) {
    const auto end = std::chrono::steady_clock::now() + options.timeLimit;
    DnsVerifyOptions one = options;
    one.timeLimit = std::chrono::milliseconds(1000);
    DnsVerifyReport probe;
    do {
      probe = VerifyOnServer({blocked.back()}, {}, one);
    } while (!probe.leaks.empty() && probe.serverAnswered &&
             std::chrono::steady_clock::now() < end);
  }
  report = VerifyOnServer(blocked, control, options);
  return true;
}

std::string BlockingService::DnsVerifyText(const DnsVerifyReport& report,
                                           const DnsServerAddress& server) {
  using platform::FillMessage;
  using platform::TranslateMessage;
  const std::string at =
      server.address + (server.port == 53 ? "" : "#" + std::to_string(server.port));
  // This test comes first because a silent server may leave both lists empty, which would read as
  // verified below.
  if (!report.serverAnswered) {
    return FillMessage(TranslateMessage(kDnsNoAnswerMessage), {at});
  }
  if (report.leaks.empty() && report.notResolved.empty()) {
    return FillMessage(TranslateMessage(kDnsVerifiedMessage), {at});
  }
  // At least one list has an entry here, so front() is valid. A leak takes precedence over a
  // control name that did not resolve, and only the first finding is shown.
  const std::string first = report.leaks.empty()
                                ? report.notResolved.front()
                                : report.leaks.front().name + " " + report.leaks.front().type +
                                      " " + report.leaks.front().answer + " (" +
                                      report.leaks.front().cause + ")";
  return FillMessage(TranslateMessage(kDnsLeaksMessage), {at, first});
}
