// Writing the program's section into a hosts file: the old section is taken out, a new one is
// appended, and the file is replaced whole. Everything outside the section is kept byte for byte.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

enum class HostsRewriteResult {
  Done,
  HostsNotFound,  // nothing exists at the hosts path
  CopyFailed,     // the scratch copy could not be made, or the hosts file not read
  AppendFailed,   // the new section could not be written to the scratch copy
  ReplaceFailed,  // the hosts file could not be replaced; it is unchanged
};

// The stem of the scratch copy's name in the temporary directory; an unpredictable suffix follows.
inline constexpr const char* kScratchCopyStem = "kv_tmp_host_hgd_2021";

// Copies the hosts file into the freshly created scratch file without any section. openResult is
// the error of the scratch file's creation (0 = created). 1/0; keptTail as CopyWithoutHostsSection.
int RemoveDNSFromHostFile(const std::string& hostsPath, std::FILE* scratch, int openResult,
                          std::string* keptTail = nullptr);

// Rewrites hostsPath with a section holding entryLines (each "\n0.0.0.0 host"). The scratch copy
// is made in tempDir and removed on every path. A read-only hosts file is made writable for the
// replacement and read-only again afterwards, whether it succeeded or not. The section's leading
// line feed is written only when the kept text does not already end with an empty line, so that
// rewriting the same table again gives the same file.
HostsRewriteResult RewriteHostsSection(const std::string& hostsPath, const std::string& tempDir,
                                       std::string_view entryLines);
