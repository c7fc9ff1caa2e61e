// Private mount namespaces for tests that change system files: whatever is mounted after
// EnterPrivateMountNamespace() is seen by this process (and its children) alone, and goes when it
// ends. Needs root; callers skip when it answers false.
#pragma once

#include <cstddef>
#include <string>

bool EnterPrivateMountNamespace();

// Bind-mounts the file or folder `from` over `onto`.
bool BindMount(const std::string& from, const std::string& onto);

// Mounts a tmpfs of the given size at dir.
bool MountTmpfs(const std::string& dir, std::size_t bytes);

// A scratch folder standing in for /etc: it holds hosts (with the given text) and an
// nsswitch.conf that answers host names from the hosts file only (no waiting for DNS). Mounted
// over /etc, so that the system's own name resolution reads the scratch hosts file and nothing
// of the real /etc can change.
class ScratchEtc {
 public:
  // dir: an existing scratch folder. Enters a private mount namespace first.
  ScratchEtc(const std::string& dir, const std::string& hostsText);
  bool Mounted() const { return mounted_; }
  std::string HostsInScratch() const { return dir_ + "/hosts"; }
  // A file of the scratch folder, by its name under /etc.
  std::string FileInScratch(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
  bool mounted_ = false;
};
