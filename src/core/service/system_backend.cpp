/*
 * Chooses by effective user how this process changes the hosts file: root gets the file backend,
 * given its timer wake-up before being wrapped to follow DNS servers, others the helper.
 */
#include "core/service/system_backend.h"

#include <unistd.h>

#include <string>

#include "core/dns/dns_driver.h"
#include "core/hosts/helper_backend.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/section.h"
#include "core/platform/paths.h"

std::unique_ptr<BlockingBackend> SystemBackend() {
  std::string hostsPath;
  GetHostsFilePath(hostsPath);
  if (::geteuid() == 0) {
    auto backend = std::make_unique<HostsFileBackend>(hostsPath);
    backend->SetWakeUp(SystemTimerWakeUp());
    return FollowedOnDnsServers(std::move(backend));
  }
  return std::make_unique<HelperBackend>(platform::HelperProgram());
}
