// hostgarde-cli: the program's command line, for scripts, cron jobs and systemd timers. It works
// on the same core as the window: the settings in settings.db, the website table rebuilt from
// them, the blocking engine that writes the hosts file's section (itself when run as root, through
// pkexec and the privileged helper otherwise) and the report writers. The logic lives here, in a
// plain library; the executable only hands it the arguments and the terminal.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/dns/dns_export.h"
#include "core/dns/dns_server.h"
#include "core/table/website_table.h"

class BlockingBackend;
class DnsServerDriver;
namespace platform {
class Clock;
}

namespace cli {

// Exit codes, as sysexits.h numbers them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCheckFailed = 1;    // a name resolves elsewhere; the section differs;
                                              // restore was not confirmed
inline constexpr int kExitUsage = 64;         // EX_USAGE
inline constexpr int kExitDataErr = 65;       // EX_DATAERR: no website has that name; periods,
                                              // a duration or a time that cannot be read; a
                                              // plan that cannot be trusted
inline constexpr int kExitNoInput = 66;       // EX_NOINPUT: the password file, the hosts file
inline constexpr int kExitUnavailable = 69;   // EX_UNAVAILABLE: the DNS server is not installed,
                                              // or could not be reloaded
inline constexpr int kExitCantCreate = 73;    // EX_CANTCREAT: a report, a DNS file, settings.db
inline constexpr int kExitIoErr = 74;         // EX_IOERR: settings.db unreadable or not saved
inline constexpr int kExitTempFail = 75;      // EX_TEMPFAIL: another program kept changing hosts;
                                              // a lock holds (it ends by itself)
inline constexpr int kExitNoPermission = 77;  // EX_NOPERM: login password, administrator rights
inline constexpr int kExitConfig = 78;        // EX_CONFIG: the DNS server's own check refused its
                                              // configuration

enum class Verb {
  kList,
  kBlock,
  kUnblock,
  kBlockAll,
  kUnblockAll,
  kApply,
  kVerify,
  kStatus,
  kAdopt,
  kRemoveSection,
  kRestore,
  kExport,
  kSchedule,
  kSchedules,
  kLock,
  kDns,
  kAdd,
  kRemove,
  kRename,
  kHelp,
  kVersion,
};

struct Arguments {
  Verb verb = Verb::kHelp;
  std::vector<std::string> names;  // block, unblock, schedule, add, remove, rename: names
  std::string domains;             // add: the custom website's domains, separated by commas
  bool json = false;
  bool quiet = false;  // -q, --quiet: no results for people on standard output
  bool verify = true;  // false: --no-verify
  bool yes = false;    // restore: --yes, no question
  std::optional<std::string> passwordFile;
  int format = 0;                      // export: a ReportFormat value (0 with a DNS format)
  std::optional<DnsFormat> dnsFormat;  // export: the blocked names for a DNS server instead
  bool subdomains = false;             // export with a DNS format: block the names under them too
  std::string file;                    // export: where the report or the DNS file goes
  // block --for, --until: how long, or until when, as given; --lock: locked until then.
  std::optional<std::string> blockFor;
  std::optional<std::string> blockUntil;
  bool lock = false;
  std::string periods;  // schedule: the periods as given (ParsePeriods reads them)
  bool clear = false;   // schedule --clear
  // dns apply|remove|status|verify [SERVER]: what is done, to which server (status: each one
  // without), and where the server answers (--server).
  std::string dnsAction;
  std::optional<DnsServerKind> dnsServer;
  std::optional<std::string> serverAddress;

  // The verbs that write the hosts file.
  bool Writes() const;
};

// Reads the arguments (without the program's name). False, with a reason for people, when they
// are not a command of HelpText.
bool ParseArguments(const std::vector<std::string>& args, Arguments& parsed, std::string& error);

// True when the arguments ask for JSON (--json before any "--"), whether or not they are right.
bool AsksForJson(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionText();

// The rows of the table whose website name equals name, ASCII case ignored.
std::vector<int> RowsNamed(const WebsiteTable& table, std::string_view name);

// The names close to name, nearest first, at most five: those that hold it or are held in it
// (for three characters or more) and those within a few typing errors, ASCII case ignored.
std::vector<std::string> CloseNames(std::string_view name, const std::vector<std::string>& names);

// The longest a block --for or --until may last.
inline constexpr std::chrono::hours kLongestBlock{7 * 24};

// How long a block lasts, as --for takes it: hours and minutes ("25m", "2h", "1h30m", "90m").
// False, with the reason for people, for anything else, for no time and for more than
// kLongestBlock.
bool ParseDuration(std::string_view text, std::chrono::minutes& duration, std::string& error);

// When a block ends, as --until takes it, in local time: "HH:MM" today, or tomorrow when today's
// has come by now; "YYYY-MM-DD HH:MM". A time that the wall clock skips (as it jumps forward) is
// reached at the jump; one it shows twice (as it goes back), the first time. False, with the
// reason for people, for anything else, for an end that has passed and for one further away than
// kLongestBlock.
bool ParseEndTime(std::string_view text, std::time_t now, std::time_t& until, std::string& error);

// The end of a block as people read it beside now: "17:00 today", "2027-01-14 09:00 tomorrow",
// "2027-01-16 09:00".
std::string EndText(std::time_t until, std::time_t now);

// Where a run writes and how it asks for the login password.
struct Console {
  std::ostream& out;  // results: text for people, or one JSON object with --json
  std::ostream& err;  // messages
  // Asks for the login password on the terminal, without echo; nothing when there is none.
  std::function<std::optional<std::string>()> askPassword;
  // Asks a question on the terminal and reads the answer's line; nothing when there is none.
  std::function<std::optional<std::string>(const std::string& question)> askLine;
};

// What a run works on besides its terminal. Each one left empty is the process's own: the
// system's clock, the backend of this process (SystemBackend) and settings.db where the program
// keeps it. A test gives its own.
struct Workspace {
  const platform::Clock* clock = nullptr;
  BlockingBackend* backend = nullptr;
  std::string settingsFile;
  DnsServerDriver* dnsDriver = nullptr;  // the DNS servers' (SystemDnsDriver)
};

// Runs one command. Returns its exit code. Every message of the core goes to console.err while
// it runs (and into the JSON object with --json).
int Run(const std::vector<std::string>& args, const Console& console,
        const Workspace& workspace = {});

}  // namespace cli
