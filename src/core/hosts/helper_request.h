// The request that a program run by a user hands the privileged helper, which writes the hosts
// file for it: the hosts to block, one per line, each ended by a line feed. The helper takes
// nothing else from its caller: no path, no file, no command.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/schedule/plan.h"

inline constexpr std::size_t kMaxRequestNames = 50000;
inline constexpr std::size_t kMaxRequestBytes = 4 << 20;

// A host the section may hold: one that CheckHostName (hosts/host_name.h) accepts, with this
// computer's names as they are now.
bool IsBlockableHost(std::string_view name);

// The request for the hosts of a section, in order.
std::string HostsRequestFor(const std::vector<std::string>& hosts);

// Reads a request into the hosts of a section, in order. False, with the reason in error, for
// a request that is too large, holds an empty line, a line without its line end or a name that
// CheckHostName refuses (not a host name, an address, a name of this computer): then
// nothing of it may be written.
bool ParseHostsRequest(std::string_view request, std::vector<std::string>& hosts,
                       std::string& error);

// Reads the plan that a program hands the helper (schedule::ReadPlan): refused whole, like a
// request of hosts, when it is damaged or a host of it is one the section may not hold.
bool ParsePlanRequest(std::string_view request, schedule::Plan& plan, std::string& error);
