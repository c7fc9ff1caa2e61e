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

HostsRewriteResult ReadHostsSection(const std::string& path, const SectionOptions& options,
                                    SectionInForce& inForce) {
  inForce = SectionInForce();
  std::string text;
  if (!platform::PathExists(path)) {
    return HostsRewriteResult::HostsNotFound;
  }
  if (!platform::ReadFileText(path, text)) {
    return HostsRewriteResult::ReadFailed;
  }
  inForce = ReadSectionInForce(text, options);
  return HostsRewriteResult::Done;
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
  if (!platform::PathExists(hostsPath_)) {
    return HostsRewriteResult::HostsNotFound;
  }
  if (!platform::ReadFileText(hostsPath_, current)) {
    return HostsRewriteResult::ReadFailed;
  }
  summary = SummarizeRestore(current, original);
  return HostsRewriteResult::Done;
}

HostsRewriteResult HostsFileBackend::ListBackups(std::vector<std::string>& backups) {
  backups = KeptHostsBackups();
  return HostsRewriteResult::Done;
}
