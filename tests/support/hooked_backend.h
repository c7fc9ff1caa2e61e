// The hosts file written directly, with a hook that runs before each change: a test holds a
// command's worker there, as a password prompt would.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/hosts/hosts_backend.h"

class HookedBackend : public HostsFileBackend {
 public:
  HookedBackend(std::string hostsPath, std::function<void()> beforeChange)
      : HostsFileBackend(std::move(hostsPath)), beforeChange_(std::move(beforeChange)) {}

  HostsRewriteResult WriteSection(const std::vector<std::string>& hosts) override {
    beforeChange_();
    return HostsFileBackend::WriteSection(hosts);
  }
  HostsRewriteResult RemoveSection() override {
    beforeChange_();
    return HostsFileBackend::RemoveSection();
  }
  HostsRewriteResult Restore() override {
    beforeChange_();
    return HostsFileBackend::Restore();
  }
  HostsRewriteResult PreviewRestore(RestoreSummary& summary) override {
    beforeChange_();
    return HostsFileBackend::PreviewRestore(summary);
  }

 private:
  std::function<void()> beforeChange_;
};
