// A shared library loaded while the program runs, for a dependency that most runs never need:
// loading it only when it is first used keeps it out of every start.
#pragma once

#include <string>

namespace platform {

class SharedLibrary {
 public:
  // Loads the library by its file name through the system's usual search. Loaded() tells whether
  // it was found.
  explicit SharedLibrary(const std::string& name);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  // The address of an exported function or object; nullptr when missing or not loaded.
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace platform
