/*
 * Converts entry lines to a plain list of host names, one per line, and back. HostsRequestFor only
 * strips the prefix; ParseHostsRequest checks each name before adding the prefix again, and one
 * bad line refuses the whole request.
 */
#include "hosts/helper_request.h"

#include <algorithm>

#include "hosts/section.h"

bool IsBlockableHost(std::string_view name) {
  // With an 8-character prefix and a 999-character line, a name may have up to 991 characters.
  // "localhost" is refused because it has no dot.
  if (name.empty() || name.size() > kMaxEntryLine - kEntryPrefix.size() ||
      name.find('.') == std::string_view::npos) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
  });
}

std::string HostsRequestFor(std::string_view entryLines) {
  std::string request;
  while (!entryLines.empty()) {
    const size_t end = entryLines.find('\n');
    const std::string_view line = entryLines.substr(0, end);
    entryLines = end == std::string_view::npos ? std::string_view() : entryLines.substr(end + 1);
    if (line.starts_with(kEntryPrefix)) {
      request.append(line.substr(kEntryPrefix.size()));
      request += '\n';
    }
  }
  return request;
}

bool ParseHostsRequest(std::string_view request, std::string& entryLines, std::string& error) {
  entryLines.clear();
  if (request.size() > kMaxRequestBytes) {
    error = "the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes";
    return false;
  }
  // Collected apart from entryLines, which therefore stays empty on every failure.
  std::string lines;
  size_t names = 0;
  while (!request.empty()) {
    const size_t end = request.find('\n');
    if (end == std::string_view::npos) {
      error = "the last line has no line end";
      return false;
    }
    const std::string_view name = request.substr(0, end);
    request.remove_prefix(end + 1);
    // Counted before the checks, so errors number lines from 1.
    if (++names > kMaxRequestNames) {
      error = "more than " + std::to_string(kMaxRequestNames) + " names";
      return false;
    }
    if (!IsBlockableHost(name)) {
      error = "line " + std::to_string(names) + " is not a host name";
      return false;
    }
    lines += '\n';
    lines += kEntryPrefix;
    lines += name;
  }
  entryLines = std::move(lines);
  return true;
}
