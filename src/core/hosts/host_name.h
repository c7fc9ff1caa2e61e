// The one check of a name that the program may block: a host name (labels of letters, digits and
// inner hyphens, at least two of them), never an address and never a name of this computer or of
// loopback. Letter case does not matter: names are compared in lower case, and a name is written
// as it is given (the built-in catalogue holds capitals in some names). Blocking such a name would
// send the computer's own services to 0.0.0.0 and ::. The settings window's list check, the lists
// loaded from settings.db and the privileged helper all ask this check.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>

// A host name is at most this long (without a trailing dot); each label at most kMaxHostLabel.
inline constexpr size_t kMaxHostName = 253;
inline constexpr size_t kMaxHostLabel = 63;

enum class HostNameFault {
  kNone,          // a host name the program may block
  kNotAHostName,  // empty, an empty label, a character other than letters, digits, '-' and '.',
                  // a label that starts or ends with a hyphen, no dot, too long, a numeric top
                  // label
  kAddress,       // an IPv4 or IPv6 address in any form the resolver reads as one
  kThisComputer,  // a name of this computer or of loopback
};

// The names of this computer and of loopback: "localhost", every name under "localhost.",
// "localhost.localdomain", the host name (gethostname), its fully qualified name (the canonical
// name the resolver gives for it), and every name that the hosts file maps to an address of
// 127.0.0.0/8 or to ::1 outside the program's section. The names of the built-in websites are
// never taken from the hosts file: a blocklist that sends them to 127.0.0.1 does not make them
// names of this computer.
class ComputerNames {
 public:
  ComputerNames() = default;
  // hostsText: the hosts file (its section is left out); hostName and canonicalName as the
  // system gives them (either may be empty). Names are compared in lower case.
  ComputerNames(std::string_view hostsText, std::string_view hostName,
                std::string_view canonicalName);

  bool Contains(std::string_view name) const;
  const std::set<std::string>& Names() const { return names_; }

 private:
  std::set<std::string> names_;
};

// This computer's names as they are now: the system hosts file, gethostname() and the canonical
// name of the host name. Gathered again when the host name or the hosts file (its size, time or
// identity) changed since the last call; the canonical name is asked again only when the host
// name or the hosts file's text outside the section changed, and the resolver is given at most
// two seconds for it. Safe on any thread.
std::shared_ptr<const ComputerNames> CurrentComputerNames();

// The check of one name.
HostNameFault CheckHostName(std::string_view name, const ComputerNames& computer);
// The same with CurrentComputerNames().
HostNameFault CheckHostName(std::string_view name);

// What is wrong, in a few words for a sentence that starts with the name ("is not a host name").
const char* HostNameFaultText(HostNameFault fault);
