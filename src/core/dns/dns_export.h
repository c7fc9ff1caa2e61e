// The blocked names as a file for the DNS server a household or an office runs: a configuration
// file that dnsmasq or unbound includes, a response policy zone (RPZ) for the servers that load
// one, a hosts file, or an adblock-style list for the filters that read that syntax. Every file
// answers a blocked name 0.0.0.0 (and :: with IPv6), as the hosts file's section does, and starts
// with a comment that says what made it, when, how many names it blocks and what it does with
// the names under them.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DnsFormat { kDnsmasq, kUnbound, kRpz, kHosts, kAdblock };

inline constexpr DnsFormat kDnsFormats[] = {DnsFormat::kDnsmasq, DnsFormat::kUnbound,
                                            DnsFormat::kRpz, DnsFormat::kHosts,
                                            DnsFormat::kAdblock};

// "dnsmasq", "unbound", "rpz", "hosts", "adblock".
const char* DnsFormatName(DnsFormat format);
// The format of one of those names (exactly as written there); nothing for any other text.
std::optional<DnsFormat> ParseDnsFormat(std::string_view name);

// The zone an RPZ file describes when no other is given.
inline constexpr std::string_view kDefaultRpzOrigin = "rpz.hostgarde";

struct DnsExportOptions {
  // Answer :: beside 0.0.0.0 (blockIPv6 in hostgarde.conf). Without it the IPv6 lookups of a
  // blocked name go on as the format's server does them (see each format's header).
  bool ipv6 = true;
  // Block every name under each name too, where the format can say so.
  bool subdomains = false;
  // When the file is made, for its header (seconds since the epoch; written in UTC).
  std::time_t time = 0;
  // The RPZ zone's SOA serial: the caller passes a larger one for every new export of a zone
  // (NextRpzSerial), so that secondary servers take the new one.
  std::uint32_t rpzSerial = 1;
  // The RPZ zone's name, with or without the root's trailing dot.
  std::string rpzOrigin = std::string(kDefaultRpzOrigin);
};

// The file of the format that blocks these names, each once (compared in lower case, the first
// kept, written in lower case), in this order. Every name must be a host name that the program
// may block, apart from the names of this computer (CheckHostName with loopback's names only:
// the file serves other computers); the RPZ origin must be a domain name, and every name must fit
// under it. Otherwise the text is empty and error says which name is refused and why.
std::string DnsExport(DnsFormat format, const std::vector<std::string>& names,
                      const DnsExportOptions& options, std::string& error);

// The serial of the RPZ zone that follows a zone file this program wrote (its SOA's serial plus
// one, by serial number arithmetic); 1 when previousZone holds no such serial.
std::uint32_t NextRpzSerial(std::string_view previousZone);

// Puts text in place at path whole: a reader sees the old file or the new, never a part, and a
// crash leaves one of them. Mode 0644. False with error set when it could not.
bool WriteDnsExport(const std::string& path, std::string_view text, std::string& error);
