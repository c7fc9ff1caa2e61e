// The DNS servers of this machine that block the same names as the hosts file, for every computer
// that asks them: dnsmasq, Unbound and BIND, each through files of ours in the folder it includes,
// each checked by the server's own checker before the server reloads. Someone else's file is
// changed by whole lines of ours only (BIND's named.conf.options and named.conf.local), which
// carry a mark and go again byte for byte.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/message.h"

enum class DnsServerKind { kDnsmasq, kUnbound, kBind };

inline constexpr DnsServerKind kDnsServerKinds[] = {DnsServerKind::kDnsmasq,
                                                    DnsServerKind::kUnbound, DnsServerKind::kBind};

// "dnsmasq", "unbound", "bind".
const char* DnsServerName(DnsServerKind kind);
// The kind of one of those names, exactly as written there; nothing for any other text.
std::optional<DnsServerKind> ParseDnsServer(std::string_view name);

// The RPZ zone that BIND answers the blocked names from.
inline constexpr std::string_view kBindPolicyZone = "rpz.hostgarde";

// Where a server's configuration lies, how it runs and how it is reloaded: the system's own.
struct DnsServerSetup {
  DnsServerKind kind = DnsServerKind::kDnsmasq;
  // The folder the server includes: the server counts as installed when it is there.
  std::string includeDir;
  // The file of ours there: dnsmasq's drop-in, Unbound's drop-in, BIND's zone file.
  std::string dropIn;
  // dnsmasq: the list of blocked names in hosts format that the drop-in names (addn-hosts), which
  // dnsmasq reads again at each SIGHUP (it reads its configuration only when it starts).
  std::string namesFile;
  // BIND: the administrator's files that get one line of ours each: the response-policy in the
  // options, and the zone among the local zones.
  std::string optionsFile;
  std::string localFile;
  // The system's unit, and the pid file and process name of a daemon that runs without it.
  std::string unit;
  std::string pidFile;
  std::string process;
};

// The setup of a Debian system.
DnsServerSetup SystemDnsServerSetup(DnsServerKind kind);

enum class DnsChange {
  kDone,           // in force (or written, where the server does not run)
  kUnchanged,      // it already said this: nothing was written or reloaded
  kNotInstalled,   // the server or its checker is not there
  kNotApplied,     // remove: nothing of ours was there
  kBadNames,       // a name cannot go into the server's files
  kCannotInclude,  // BIND: our response-policy cannot be put beside the administrator's options
  kCheckFailed,    // the server's checker refused: every file was put back, nothing reloaded
  kWriteFailed,    // a file could not be written: every file was put back, nothing reloaded
  kReloadFailed,   // the files are in force on disk, the server's reload failed
};

enum class DnsReload {
  kNone,           // nothing was reloaded (nothing changed, or it failed before)
  kReloaded,       // the running server reads the new files
  kRestarted,      // the system restarted it, to read a new or removed drop-in
  kRestartNeeded,  // dnsmasq runs without the system's units: it reads the drop-in when it starts
  kNotRunning,     // it does not run: it reads the files when it starts
};

struct DnsChangeOutcome {
  DnsChange result = DnsChange::kDone;
  DnsReload reload = DnsReload::kNone;
  std::size_t names = 0;  // the names now in force there
  std::string detail;     // the checker's words, or what could not be done
};

struct DnsServerStatus {
  bool installed = false;
  bool applied = false;  // our files are there
  bool running = false;
  std::size_t names = 0;  // the names in our files
};

// Puts these names (the hosts the section blocks now) into the server's files, ipv6 as the
// section's blockIPv6, checks the whole configuration with the server's own checker and reloads
// the server. now: for the files' headers.
DnsChangeOutcome ApplyToDnsServer(const DnsServerSetup& setup,
                                  const std::vector<std::string>& names, bool ipv6,
                                  std::time_t now);
// Takes our files and lines out again, checks and reloads.
DnsChangeOutcome RemoveFromDnsServer(const DnsServerSetup& setup);
DnsServerStatus ReadDnsServerStatus(const DnsServerSetup& setup);

// After the hosts section changed: every server that has our files gets these names; the others
// are left alone. The outcome of each one that has them.
std::vector<std::pair<DnsServerKind, DnsChangeOutcome>> FollowOnDnsServers(
    const std::vector<std::string>& names, bool ipv6, std::time_t now);

// What a person is told of how a change ended, in their language.
std::string DnsChangeText(DnsServerKind kind, bool removed, const DnsChangeOutcome& outcome);

// "%1" stands for the server ("dnsmasq"), "%2" for the names ("23 names").
inline constexpr const char* kDnsNamesOne = "1 name";  // the form for one; the translation has it
inline constexpr const char* kDnsNamesMany = HG_TRANSLATE_N_NOOP("Messages", "%n names");
inline constexpr const char* kDnsAppliedMessage =
    HG_TRANSLATE_NOOP("Messages", "%1 blocks the same %2 as this computer.");
inline constexpr const char* kDnsRemovedMessage = HG_TRANSLATE_NOOP(
    "Messages", "%1 no longer blocks the names of this program: its configuration is as before.");
inline constexpr const char* kDnsUnchangedMessage = HG_TRANSLATE_NOOP(
    "Messages", "%1 already blocks the same %2 as this computer: nothing was changed.");
inline constexpr const char* kDnsNotAppliedMessage =
    HG_TRANSLATE_NOOP("Messages", "%1 holds nothing of this program: nothing was changed.");
// "%1" stands for the server.
inline constexpr const char* kDnsReloadedMessage =
    HG_TRANSLATE_NOOP("Messages", "Its configuration passed its own check, and %1 was reloaded.");
inline constexpr const char* kDnsRestartedMessage = HG_TRANSLATE_NOOP(
    "Messages", "Its configuration passed its own check, and %1 was restarted to read it.");
inline constexpr const char* kDnsRestartNeededMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Its configuration passed its own check; %1 reads it only when it starts: please restart it.");
inline constexpr const char* kDnsNotRunningMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Its configuration passed its own check; %1 does not run now and reads it when it starts.");
// "%1" stands for the server, "%2" for what was wrong (the system's or the checker's words).
inline constexpr const char* kDnsNotChangedMessage =
    HG_TRANSLATE_NOOP("Messages", "%1 was not changed: %2");
inline constexpr const char* kDnsCheckFailedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "%1 was not changed: its own check refused the configuration, so it was not reloaded and "
    "every file is as it was. The check said: %2");
inline constexpr const char* kDnsReloadFailedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "The configuration of %1 passed its own check, but %1 could not be reloaded (%2). It reads "
    "the new configuration when it starts again.");
