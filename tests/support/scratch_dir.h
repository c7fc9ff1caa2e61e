// A private scratch directory for one test, removed with everything in it afterwards.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Whole-file helpers for fixtures (binary, byte for byte).
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Puts a scratch folder in force as the hosts file's backup folder for a whole test program, so
// that its rewrites leave nothing in the build's own backup folder. A program registers it once:
//   [[maybe_unused]] ::testing::Environment* const kBackups =
//       ::testing::AddGlobalTestEnvironment(new ScratchBackups);
class ScratchBackups : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  std::unique_ptr<ScratchDir> folder_;
};
