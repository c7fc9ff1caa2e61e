#include "mount_namespace.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "scratch_dir.h"

bool EnterPrivateMountNamespace() {
  // A new namespace inherits shared propagation, so without the recursive MS_PRIVATE later mounts
  // could spread back to the rest of the system.
  return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool BindMount(const std::string& from, const std::string& onto) {
  return ::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

bool MountTmpfs(const std::string& dir, std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

ScratchEtc::ScratchEtc(const std::string& dir, const std::string& hostsText) : dir_(dir) {
  WriteFileBytes(dir_ + "/hosts", hostsText);
  WriteFileBytes(dir_ + "/nsswitch.conf", "hosts: files\n");
  // The order matters: if the namespace fails, the bind is not tried and the real /etc stays
  // uncovered.
  mounted_ = EnterPrivateMountNamespace() && BindMount(dir_, "/etc");
}
