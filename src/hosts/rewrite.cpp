/*
 * Puts the section into the hosts file or takes it out by handing platform::RewriteFile a callback
 * that composes the new content from the current one. The platform's result is then translated to
 * the hosts result.
 */
#include "hosts/rewrite.h"

namespace {

HostsRewriteResult FromRewriteResult(platform::RewriteResult result) {
  switch (result) {
    case platform::RewriteResult::Done:
      return HostsRewriteResult::Done;
    case platform::RewriteResult::NotFound:
      return HostsRewriteResult::HostsNotFound;
    case platform::RewriteResult::ReadFailed:
      return HostsRewriteResult::CopyFailed;
    case platform::RewriteResult::WriteFailed:
      return HostsRewriteResult::AppendFailed;
    case platform::RewriteResult::ReplaceFailed:
      // Leaves the switch for the final return, which also answers for a value outside the
      // enumeration.
      break;
    case platform::RewriteResult::KeptChanging:
      return HostsRewriteResult::KeptChanging;
  }
  return HostsRewriteResult::ReplaceFailed;
}

}  // namespace

HostsRewriteResult RewriteHostsSection(const std::string& hostsPath, std::string_view entryLines,
                                       const SectionOptions& options,
                                       platform::RewriteReport* report) {
  // The section does not depend on the current content, so it is built once outside the callback.
  // The callback holds it by reference and must not be used after this function returns.
  const std::string section = BuildHostsSection(entryLines, options);
  const auto build = [&](std::string_view current, platform::ContentPieces& pieces) {
    ComposeHostsPieces(current, section, pieces);
  };
  return FromRewriteResult(platform::RewriteFile(hostsPath, build, report));
}

HostsRewriteResult RemoveHostsSection(const std::string& hostsPath,
                                      platform::RewriteReport* report) {
  const auto build = [](std::string_view current, platform::ContentPieces& pieces) {
    RemoveDNSFromHostFile(current, pieces);
  };
  return FromRewriteResult(platform::RewriteFile(hostsPath, build, report));
}
