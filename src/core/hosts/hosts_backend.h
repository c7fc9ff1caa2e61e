// The hosts file, written by this process itself (run as root, or by the privileged helper).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/hosts/backend.h"

class HostsFileBackend : public BlockingBackend {
 public:
  // options: those of the process's hostgarde.conf, read at each use, unless given.
  explicit HostsFileBackend(std::string hostsPath, std::optional<SectionOptions> options = {});

  std::string Target() const override { return hostsPath_; }
  bool ResolverReadsIt() const override;
  SectionOptions Options() const override;
  HostsRewriteResult WriteSection(const std::vector<std::string>& hosts) override;
  HostsRewriteResult ReadSection(SectionInForce& inForce) const override;
  HostsRewriteResult RemoveSection() override;
  HostsRewriteResult Restore() override;
  HostsRewriteResult PreviewRestore(RestoreSummary& summary) override;
  HostsRewriteResult ListBackups(std::vector<std::string>& backups) override;

 private:
  std::string hostsPath_;
  std::optional<SectionOptions> options_;
};

// The section in force in the hosts file at path, read with options.
HostsRewriteResult ReadHostsSection(const std::string& path, const SectionOptions& options,
                                    SectionInForce& inForce);
