/*
 * Turns a list of hosts into the text the helper takes, and on the helper's side reads such a
 * text, or a plan, back. Both readers test the size before they parse, and refuse the whole
 * request at the first host that fails, with a reason in error. The hosts of a list are checked
 * against one snapshot of the computer's names; those of a plan go through IsBlockableHost, which
 * asks for the current names itself.
 */
#include "core/hosts/helper_request.h"

#include <memory>

#include "core/hosts/host_name.h"
#include "core/hosts/section.h"

static_assert(kMaxHostName <= kMaxEntryLine - kEntryPrefix.size(),
              "every host name fits its entry line");

bool IsBlockableHost(std::string_view name) {
  return CheckHostName(name) == HostNameFault::kNone;
}

std::string HostsRequestFor(const std::vector<std::string>& hosts) {
  std::string request;
  for (const std::string& host : hosts) {
    request += host;
    request += '\n';
  }
  return request;
}

bool ParseHostsRequest(std::string_view request, std::vector<std::string>& hosts,
                       std::string& error) {
  // Emptied before the first test, so a refused request leaves no hosts of an earlier call; the
  // new ones are moved in only after the last line passed.
  hosts.clear();
  if (request.size() > kMaxRequestBytes) {
    error = "the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes";
    return false;
  }
  std::vector<std::string> names;
  // Gathered once for the whole request: every name is checked against the same names.
  const std::shared_ptr<const ComputerNames> computer = CurrentComputerNames();
  while (!request.empty()) {
    // "a.com\nb.com" is refused although a.com passed, because the second search finds no line
    // end. An empty request skips the loop and gives true with no hosts.
    const size_t end = request.find('\n');
    if (end == std::string_view::npos) {
      error = "the last line has no line end";
      return false;
    }
    const std::string_view name = request.substr(0, end);
    request.remove_prefix(end + 1);
    if (names.size() == kMaxRequestNames) {
      error = "more than " + std::to_string(kMaxRequestNames) + " names";
      return false;
    }
    const HostNameFault fault = CheckHostName(name, *computer);
    if (fault != HostNameFault::kNone) {
      error = "line " + std::to_string(names.size() + 1) + " " + HostNameFaultText(fault);
      return false;
    }
    names.emplace_back(name);
  }
  hosts = std::move(names);
  return true;
}

bool ParsePlanRequest(std::string_view request, schedule::Plan& plan, std::string& error) {
  if (request.size() > kMaxRequestBytes) {
    error = "the plan is larger than a request may be";
    return false;
  }
  if (!schedule::ReadPlan(request, plan, error)) {
    return false;
  }
  size_t names = 0;
  for (const schedule::PlannedWebsite& website : plan.websites) {
    names += website.hosts.size();
    for (const std::string& host : website.hosts) {
      if (!IsBlockableHost(host)) {
        error = "\"" + host + "\" (of \"" + website.name + "\") is not a host the section may hold";
        // ReadPlan has filled plan by now, so it is emptied again: a refused plan must not reach
        // the caller.
        plan = schedule::Plan();
        return false;
      }
    }
  }
  // A host that two websites list counts twice here.
  if (names > kMaxRequestNames) {
    error = "the plan holds more names than a request may";
    plan = schedule::Plan();
    return false;
  }
  return true;
}
