/*
 * Makes and removes temporary folders for tests, with helpers that read and write whole files.
 * ScratchBackups uses such a folder to redirect the hosts backups for a whole test program.
 */
#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/platform/paths.h"

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hgtest_XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with a
  // terminating null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("cannot create a scratch directory");
  }
  path_ = name.data();
}

ScratchDir::~ScratchDir() {
  // The error code overloads keep the destructor from throwing; what cannot be removed stays
  // behind silently.
  std::error_code ec;
  // Give back write permission that a test may have taken away, so everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // A missing file reads as an empty string, just like an empty one.
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScratchBackups::SetUp() {
  folder_ = std::make_unique<ScratchDir>();
  platform::SetHostsBackupDir(folder_->File("backups"));
}

void ScratchBackups::TearDown() {
  // The setting is changed before the folder it names is deleted.
  platform::SetHostsBackupDir("");
  folder_.reset();
}
