#include "hosts/rewrite.h"

#include "hosts/section.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/replace.h"

HostsRewriteResult RewriteHostsSection(const std::string& hostsPath, const std::string& tempDir,
                                       std::string_view entryLines) {
  if (!platform::PathExists(hostsPath)) {
    return HostsRewriteResult::HostsNotFound;
  }
  platform::ScratchFile scratch(tempDir, kScratchCopyStem);
  if (scratch.OpenResult() != 0) {
    return HostsRewriteResult::CopyFailed;
  }
  std::string keptTail;
  {
    platform::UniqueFile hosts = platform::OpenFile(hostsPath, "rb");
    if (!hosts || CopyWithoutHostsSection(hosts.get(), scratch.Stream(), &keptTail) != 1) {
      return HostsRewriteResult::CopyFailed;
    }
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
