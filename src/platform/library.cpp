/*
 * Ties a library loaded at run time to an object's lifetime, through the Windows loader or dlopen.
 * Addresses from Symbol must not be used once the object is gone.
 */
#include "platform/library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace platform {

#ifdef _WIN32
SharedLibrary::SharedLibrary(const std::string& name)
    : handle_(::LoadLibraryExA(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)) {}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) {
    ::FreeLibrary(static_cast<HMODULE>(handle_));
  }
}

void* SharedLibrary::Symbol(const char* name) const {
  return handle_ == nullptr
             ? nullptr
             : reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}
#else
// RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
// the library's symbols from serving libraries loaded later.
SharedLibrary::SharedLibrary(const std::string& name)
    : handle_(::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) {
    ::dlclose(handle_);
  }
}

void* SharedLibrary::Symbol(const char* name) const {
  return handle_ == nullptr ? nullptr : ::dlsym(handle_, name);
}
#endif

}  // namespace platform
