#include "core/hosts/helper_request.h"

#include <memory>

#include "core/hosts/host_name.h"
#include "core/hosts/section.h"

static_assert(kMaxHostName <= kMaxEntryLine - kEntryPrefix.size(),
              "every host name fits its entry line");

bool IsBlockableHost(std::string_view name) {
  return CheckHostName(name) == HostNameFault::kNone;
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
  std::string lines;
  size_t names = 0;
  // Gathered once for the whole request: every name is checked against the same names.
  const std::shared_ptr<const ComputerNames> computer = CurrentComputerNames();
  while (!request.empty()) {
    const size_t end = request.find('\n');
    if (end == std::string_view::npos) {
      error = "the last line has no line end";
      return false;
    }
    const std::string_view name = request.substr(0, end);
    request.remove_prefix(end + 1);
    if (++names > kMaxRequestNames) {
      error = "more than " + std::to_string(kMaxRequestNames) + " names";
      return false;
    }
    const HostNameFault fault = CheckHostName(name, *computer);
    if (fault != HostNameFault::kNone) {
      error = "line " + std::to_string(names) + " " + HostNameFaultText(fault);
      return false;
    }
    lines += '\n';
    lines += kEntryPrefix;
    lines += name;
  }
  entryLines = std::move(lines);
  return true;
}
