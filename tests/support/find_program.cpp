/*
 * Finds programs by walking PATH and then the system folders, and reads the CI variable that
 * decides whether a missing one fails or skips a test.
 */
#include "find_program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

std::string FindProgram(const std::string& name) {
  std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    // Without a further colon this is the text's end, so the last folder is tried too.
    const size_t colon = std::min(path.find(':', start), path.size());
    const std::string candidate = path.substr(start, colon - start) + "/" + name;
    // Empty entries are passed over.
    if (colon > start && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = colon + 1;
  }
  return {};
}

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}
