// Asking a DNS server itself whether the blocked names are in force there: once the server has
// read the file the export wrote, every blocked name must answer A 0.0.0.0 (and AAAA :: with
// IPv6 blocking), and names that are not blocked must still resolve. The questions go straight
// to the server over UDP, many at a time, in DNS messages this file writes and reads itself
// (RFC 1035), so that neither the system's resolver nor its caches stand in between.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DnsServerAddress {
  std::string address = "127.0.0.1";  // an IPv4 or IPv6 literal
  std::uint16_t port = 53;
};

// The server as a person writes it: "ADDR", "ADDR#PORT", "[IPv6]:PORT" or "IPv4:PORT", where ADDR
// is an IPv4 or IPv6 literal (an IPv6 address with a port needs the brackets or the #, since its
// colons come first) and PORT a number from 1 to 65535. The address comes out in its usual short
// form. False with error set for anything else, out then unchanged.
bool ParseDnsServerAddress(std::string_view text, DnsServerAddress& out, std::string& error);

struct DnsVerifyOptions {
  DnsServerAddress server;
  bool ipv6 = true;                           // AAAA must answer :: too
  std::chrono::milliseconds timeLimit{5000};  // for the whole verify
};

// A blocked name the server does not answer blocked.
struct DnsLeak {
  std::string name;
  std::string type;    // "A" or "AAAA"
  std::string answer;  // what it answered: "93.184.216.34", "NXDOMAIN", "no answer", ...
  std::string cause;   // why, for a person, with what to do where there is something
};

struct DnsVerifyReport {
  std::size_t asked = 0;                 // questions sent (names x types)
  std::vector<DnsLeak> leaks;            // in the order of the names, A before AAAA
  std::vector<std::string> notResolved;  // control names that did not resolve ("name: NXDOMAIN")
  bool serverAnswered = false;           // at least one answer came back at all
};

// Asks the server A (and with ipv6 AAAA) for every blocked name and A for every control name (a
// name that is not blocked, which must resolve to an address other than 0.0.0.0), all within
// options.timeLimit. Up to kDnsQueryWindow questions are in flight at once on one socket; a
// question without an answer is asked once more. What has not been answered when the time is up
// counts as not answered.
DnsVerifyReport VerifyOnServer(const std::vector<std::string>& blocked,
                               const std::vector<std::string>& control,
                               const DnsVerifyOptions& options);

// The most questions waiting for their answers at once, so that a long list does not flood the
// server: dnsmasq with its usual socket buffer already drops part of 256 questions sent at once.
inline constexpr std::size_t kDnsQueryWindow = 128;

// The DNS messages themselves.

inline constexpr std::uint16_t kDnsTypeA = 1;
inline constexpr std::uint16_t kDnsTypeCname = 5;
inline constexpr std::uint16_t kDnsTypeAaaa = 28;

// A query with this ID for the name (one trailing dot allowed) and type, class IN, recursion
// desired. Empty when the name cannot be written as a DNS name (an empty label, a label longer
// than 63 bytes, more than 253 characters).
std::string EncodeDnsQuery(std::uint16_t id, std::string_view name, std::uint16_t type);

// What a reply to one question says.
struct DnsReply {
  std::uint16_t id = 0;
  bool truncated = false;
  int rcode = 0;           // 0 NOERROR, 2 SERVFAIL, 3 NXDOMAIN, 5 REFUSED, ...
  std::string name;        // the question's name in lower case, without the root's dot
  std::uint16_t type = 0;  // the question's type
  // The addresses of the question's type (class IN) that the name has, at the end of the CNAME
  // chain that starts at the question's name, in the reply's order and usual text form.
  std::vector<std::string> addresses;
};

// Reads a reply: a response (QR set, opcode QUERY) with exactly one question of class IN, whose
// every record is complete within the message. False for anything else, reply then unspecified.
// Never reads outside message.
bool DecodeDnsReply(std::string_view message, DnsReply& reply);

// The usual name of a response code ("NOERROR", "NXDOMAIN", ...; "RCODE 12" for the others).
std::string DnsRcodeName(int rcode);
