#include "hosts/rewrite.h"

#include "hosts/section.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/replace.h"

int RemoveDNSFromHostFile(const std::string& hostsPath, std::FILE* scratch, int openResult,
                          std::string* keptTail) {
  if (openResult != 0 || scratch == nullptr) {
    return 0;
  }
  platform::UniqueFile hosts = platform::OpenFile(hostsPath, "rb");
  return hosts ? CopyWithoutHostsSection(hosts.get(), scratch, keptTail) : 0;
}

HostsRewriteResult RewriteHostsSection(const std::string& hostsPath, const std::string& tempDir,
                                       std::string_view entryLines) {
  if (!platform::PathExists(hostsPath)) {
    return HostsRewriteResult::HostsNotFound;
  }
  platform::ScratchFile scratch(tempDir, kScratchCopyStem);
  std::string keptTail;
  if (RemoveDNSFromHostFile(hostsPath, scratch.Stream(), scratch.OpenResult(), &keptTail) != 1) {
    return HostsRewriteResult::CopyFailed;
  }

  std::string section = BuildHostsSection(entryLines);
  std::string_view toWrite(section);
  if (EndsWithEmptyLine(keptTail)) {
    toWrite.remove_prefix(1);
  }
  if (std::fwrite(toWrite.data(), 1, toWrite.size(), scratch.Stream()) != toWrite.size() ||
      !scratch.Close()) {
    return HostsRewriteResult::AppendFailed;
  }

  const int mode = platform::GetFileMode(hostsPath);
  const bool wasReadOnly = platform::IsReadOnly(hostsPath);
  if (wasReadOnly) {
    platform::SetReadOnly(hostsPath, false);
  }
  const bool replaced = platform::ReplaceFileContents(hostsPath, scratch.Path());
  if (wasReadOnly) {
    platform::SetFileMode(hostsPath, mode);
  }
  return replaced ? HostsRewriteResult::Done : HostsRewriteResult::ReplaceFailed;
}
