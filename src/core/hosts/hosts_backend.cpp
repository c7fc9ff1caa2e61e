#include "core/hosts/hosts_backend.h"

#include <utility>

#include "core/hosts/backup.h"
#include "core/platform/file.h"
#include "core/platform/paths.h"

HostsFileBackend::HostsFileBackend(std::string hostsPath, std::optional<SectionOptions> options)
    : hostsPath_(std::move(hostsPath)), options_(options) {}

bool HostsFileBackend::ResolverReadsIt() const {
  std::string systemHosts;
  GetHostsFilePath(systemHosts);
  return hostsPath_ == systemHosts;
}

SectionOptions HostsFileBackend::Options() const {
  return options_ ? *options_ : ProgramSectionOptions();
}

HostsRewriteResult HostsFileBackend::WriteSection(const std::vector<std::string>& hosts) {
  if (!platform::PathExists(hostsPath_)) {
    return HostsRewriteResult::HostsNotFound;
  }
  return RewriteHostsSection(hostsPath_, EntryLinesFor(hosts), Options());
}

namespace {

HostsRewriteResult ReadHostsText(const std::string& path, std::string& text) {
  if (!platform::PathExists(path)) {
    return HostsRewriteResult::HostsNotFound;
  }
  return platform::ReadFileText(path, text) ? HostsRewriteResult::Done
                                            : HostsRewriteResult::ReadFailed;
}

}  // namespace

HostsRewriteResult ReadHostsSection(const std::string& path, const SectionOptions& options,
                                    SectionInForce& inForce) {
  inForce = SectionInForce();
  std::string text;
  const HostsRewriteResult read = ReadHostsText(path, text);
  if (read == HostsRewriteResult::Done) {
    inForce = ReadSectionInForce(text, options);
  }
  return read;
}

HostsRewriteResult HostsFileBackend::ReadSection(SectionInForce& inForce) const {
  return ReadHostsSection(hostsPath_, Options(), inForce);
}

HostsRewriteResult HostsFileBackend::RemoveSection() {
  return RemoveHostsSection(hostsPath_);
}

HostsRewriteResult HostsFileBackend::Restore() {
  return RestoreHostsFile(hostsPath_);
}

HostsRewriteResult HostsFileBackend::PreviewRestore(RestoreSummary& summary) {
  std::string original;
  std::string error;
  if (!ReadOriginalBackup(original, error)) {
    return error.empty() ? HostsRewriteResult::NoBackup : HostsRewriteResult::BackupFailed;
  }
  std::string current;
  const HostsRewriteResult read = ReadHostsText(hostsPath_, current);
  if (read == HostsRewriteResult::Done) {
    summary = SummarizeRestore(current, original);
  }
  return read;
}

HostsRewriteResult HostsFileBackend::ListBackups(std::vector<std::string>& backups) {
  backups = KeptHostsBackups();
  return HostsRewriteResult::Done;
}
