// The command line's words: its verbs and options, its help, and the website names it is given.
#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "cli/cli.h"
#include "core/catalogue/ascii.h"
#include "core/report/report.h"

namespace cli {

namespace {

// Turns the raw words of a command line into an Arguments value or a single error text, before the
// settings are opened. ParseArguments first sorts options from plain words, then finds the verb
// through the table of VerbWord entries, counts the verb's operands, and last refuses options that
// belong to another verb. Whether a website, a duration or an address makes sense is left to the
// session that runs the verb. RowsNamed and CloseNames serve that session once the website table
// is filled: one finds the rows of a typed name, the other suggests names when there are none. The
// functions share no state beyond constant tables.
struct VerbWord {
  const char* word;
  Verb verb;
};

// A new verb needs more than an entry here: VerbWordOf in cli.cpp repeats the words for the JSON
// output, and without its own case in ParseArguments a verb takes no operands. Verb::kVersion has
// no word, so it is reached only by -V or --version.
constexpr VerbWord kVerbs[] = {
    {"list", Verb::kList},
    {"block", Verb::kBlock},
    {"unblock", Verb::kUnblock},
    {"block-all", Verb::kBlockAll},
    {"unblock-all", Verb::kUnblockAll},
    {"apply", Verb::kApply},
    {"verify", Verb::kVerify},
    {"status", Verb::kStatus},
    {"adopt", Verb::kAdopt},
    {"remove-section", Verb::kRemoveSection},
    {"restore", Verb::kRestore},
    {"export", Verb::kExport},
    {"schedule", Verb::kSchedule},
    {"schedules", Verb::kSchedules},
    {"lock", Verb::kLock},
    {"dns", Verb::kDns},
    {"add", Verb::kAdd},
    {"remove", Verb::kRemove},
    {"rename", Verb::kRename},
    {"help", Verb::kHelp},
};

// FORMATS and DNSFORMATS are placeholders that HelpText replaces before printing. It looks for
// each with a blank on both sides and replaces only its first occurrence, so a second mention
// would be printed as it stands.
constexpr const char* kHelp = R"(Usage: hostgarde-cli [OPTION]... COMMAND [ARGUMENT]...

Korvane Hostgarde on the command line, for scripts, cron jobs and systemd timers. It works on the
same settings (settings.db) and the same section of /etc/hosts as the window.

Commands:
  list                 every website with its status (custom websites first)
  block NAME...        block the websites with these names
  block --for DURATION [--lock] NAME...
                       block them for a while, then unblock them by themselves (unless
                       their schedule says otherwise): DURATION in hours and minutes, as in
                       25m, 2h, 1h30m or 90m, at most 7 days
  block --until TIME [--lock] NAME...
                       block them until TIME, local time: HH:MM (today, or tomorrow when
                       it has passed) or "YYYY-MM-DD HH:MM", at most 7 days from now
  unblock NAME...      unblock the websites with these names
  block-all            block every website
  unblock-all          unblock every website
  schedule NAME PERIODS
                       block the website by the clock, in the weekly PERIODS (one
                       argument): "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00",
                       "Sat,Sun 22:00-06:00" (over midnight), "daily 21:00-23:00"
  schedule NAME --clear
                       take the website's schedule away; it stays as it is now
  schedules            every website with a schedule or a timed block: its periods,
                       whether it is blocked now, until when, and whether it is locked
  lock                 the websites that are locked, and until when; and what a
                       lock could not stop, found afterwards (its lines changed
                       and put back, the clock set ahead)
  apply                apply the changes of the schedules and timed blocks that have come
                       since they were last applied (from cron where the system has no
                       timer), then write the hosts file's section anew from the statuses
  verify               ask the system's resolver for every blocked host: each must resolve
                       to 0.0.0.0 (and :: unless blockIPv6 = false) and nothing else
  status               compare the hosts file's section with the one the table would write,
                       and say what differs
  adopt                take the statuses from the hosts file: a website counts as blocked
                       when all its lines are in the section; saved to settings.db
  remove-section       take the program's section out of the hosts file (every other line
                       stays as it is); every website is then unblocked
  restore              give the hosts file back its bytes from before the first block: shows
                       the lines that will come back and those that will go, and asks on the
                       terminal (--yes: does not ask; without a terminal --yes is needed)
  export --format FORMATS FILE
                       write the status report to FILE (replacing a file that is there)
  export --format DNSFORMATS [--subdomains] FILE
                       write the names the hosts file's section blocks now to FILE, for a
                       DNS server of the household or the office: a configuration file
                       for dnsmasq or unbound, a response policy zone (rpz), a hosts file
                       or an adblock-style list; each name answers 0.0.0.0 (and :: unless
                       blockIPv6 = false). FILE is replaced as a whole; an rpz file takes
                       the serial after the one of the zone it replaces
  add NAME DOMAINS     add a custom website, not blocked: DOMAINS separated by commas
                       (example.com,www.example.com), checked as the Settings window checks
                       them
  rename NAME NEWNAME  give a custom website another name
  remove NAME          remove a custom website (its lines leave the hosts file's section
                       when it was blocked); refused while it is locked
  dns apply SERVER     make the DNS server of this computer (dnsmasq, unbound or bind) block
                       the names the hosts file's section blocks, for every computer that
                       asks it: a file of ours in its configuration (for bind a zone and one
                       line each in named.conf.options and named.conf.local), checked by the
                       server's own checker before the server is reloaded; a configuration
                       that fails the check is put back as it was and nothing is reloaded.
                       From then on every block, unblock, schedule and lock changes it too.
                       Then asks the server, as dns verify does (--no-verify: does not)
  dns remove SERVER    take our files and lines out of the server's configuration again
                       (refused while a lock holds) and reload it
  dns status [SERVER]  whether each server is installed, runs and blocks the names, and how
                       many
  dns verify [--server ADDRESS]
                       ask the DNS server at ADDRESS (127.0.0.1 unless given; ADDRESS#PORT
                       for another port) for every blocked name, A and AAAA, and for a few
                       names not blocked: each blocked name must answer 0.0.0.0 (and ::)

Names match a website's name ignoring case ("youtube" is YouTube); put a name with blanks in
quotes. An unknown name changes nothing and lists the names close to it. block, unblock,
block-all, unblock-all, schedule and apply then check what they wrote, as verify does.

Schedules, timed blocks and locks are kept by root beside the copies of the hosts file
(plan.json), and the system's timer applies them as each period starts and ends; where there is
no timer, run "hostgarde-cli apply" from cron every few minutes. A lock holds until its end,
whoever asks: unblock, unblock-all, remove-section and restore are refused while it holds.

Options:
  --json               print one JSON object for programs instead of text for people
  -q, --quiet          print no results for people (messages and errors still go to
                       standard error); the exit code tells how it went
  --password-file FILE the login password, on the first line of FILE
  --no-verify          block, unblock, block-all, unblock-all, schedule, apply: do not check
                       afterwards
  --yes                restore: restore without asking
  --server ADDRESS     dns apply, dns verify: the address the DNS server answers at
  --for DURATION       block: for this long, then unblocked by itself
  --until TIME         block: until then, then unblocked by itself
  --lock               block --for, block --until: lock the block, so that nothing unblocks
                       these websites before it ends
  --clear              schedule: take the website's schedule away
  --subdomains         export with a DNS format: block every name under each name too
                       (a hosts file cannot; its header says so)
  -h, --help           print this help
  -V, --version        print the version

When a login password is set, every command asks for it on the terminal (without echo), or reads
it from --password-file; without it nothing is done. Run as root, the command line writes
/etc/hosts itself; run as a user, it asks pkexec to start the privileged helper, which asks for an
administrator's password.

Before each change of the hosts file a copy is kept: the file as it was before the program first
wrote its section into it (hosts.original), and the last 5 versions (hosts.1 is the newest), in
/var/lib/korvane-hostgarde (a portable copy: the folder hosts-backups beside the program), readable
by root only. Nothing is changed when the copy cannot be kept.

Exit codes:
  0   done; verify: every name is blocked; status: the section matches the table
  1   a blocked name still resolves elsewhere, or does not answer; status: the section differs;
      restore: the answer was not yes
  64  the command line is wrong; restore without --yes and without a terminal
  65  no website has a given name; the periods, the duration or the time cannot be read or
      are refused; the schedules' file (plan.json) cannot be trusted; export: a blocked name
      cannot stand in a DNS server's file; add, rename, remove: the name or the domains are
      refused
  66  the password file or the hosts file cannot be read; restore: no copy from before the first
      block is kept
  69  dns: the server is not installed, or could not be reloaded
  73  the report, the DNS server's file or settings.db cannot be created, the hosts file
      cannot be replaced or its copy cannot be kept
  74  settings.db cannot be read or the statuses were not saved; the hosts file cannot be written
  75  another program kept changing the hosts file; a website is locked: the command would
      unblock it before its lock ends (try again after it)
  77  the login password is missing or wrong, or cannot be read from settings.db; the
      administrator's rights were not granted (the prompt cancelled, the password not
      accepted, no authentication agent)
  78  dns apply: the server's own check refused its configuration; nothing was changed
)";

// The comparison is exact, so "Block" is not a verb although website names ignore case. The
// pointer leads into the constant table and stays valid for the whole run; nullptr means an
// unknown word.
const VerbWord* FindVerb(std::string_view word) {
  for (const VerbWord& v : kVerbs) {
    if (word == v.word) {
      return &v;
    }
  }
  return nullptr;
}

// An option that takes a value, as "--name VALUE" or "--name=VALUE".
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string_view name,
               std::optional<std::string>& value, std::string& error) {
  // The caller must have matched args[i] with IsOptionWithValue for the same name. The code below
  // relies on that: whatever is not the bare name has a '=' right after it.
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = "option " + std::string(name) + " needs a value";
      return false;
    }
    // Moves the caller's index onto the value, so that the loop's own increment then passes it.
    // With "--for", "2h" at 0 and 1, i becomes 1 and the loop goes on at 2. The next word is taken
    // whatever it looks like, even when it begins with a dash.
    value = args[++i];
    return true;
  }
  // The extra 1 skips the '='. "--for=2h" gives "2h", and "--for=" gives a value that is present
  // but empty, which is not the same as an option that was not given.
  value = arg.substr(name.size() + 1);
  return true;
}

// Asking for '=' right after the name keeps options with a common beginning apart: "--format=html"
// starts with "--for", but the next character is 'm', so it is not taken for --for. The order of
// the tests in ParseArguments therefore does not matter.
bool IsOptionWithValue(std::string_view arg, std::string_view name) {
  return arg == name ||
         (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// "dnsmasq, unbound, rpz, hosts or adblock".
std::string DnsFormatNames(std::string_view separator = ", ", std::string_view last = " or ") {
  std::string names;
  const size_t count = std::size(kDnsFormats);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) {
      // The separator goes before each name but the first, and the last name gets its own. Error
      // texts use the defaults to read as a sentence; HelpText passes "|" for both.
      names += i + 1 == count ? last : separator;
    }
    names += DnsFormatName(kDnsFormats[i]);
  }
  return names;
}

std::string ExportFormatNames() {
  return ReportFormatNames(", ", " or ") + " (a report), or " + DnsFormatNames() +
         " (a DNS server's file)";
}

// The formats of export's --format options (the last one counts, as with any option given again;
// a report's and a DNS server's may not be mixed), ASCII case ignored.
bool ReadExportFormats(const std::vector<std::string>& formats, Arguments& parsed,
                       std::string& error) {
  bool report = false;
  bool dns = false;
  for (const std::string& format : formats) {
    // Both results are cleared for each format, which is what makes the last one count. The two
    // flags outside the loop are not cleared: they remember every kind seen, so a report format
    // followed by a DNS format is still refused after the loop.
    parsed.format = 0;
    parsed.dnsFormat.reset();
    for (const ReportType& type : kReportTypes) {
      // The table's extensions begin with a dot, which substr(1) drops, so the user types "html"
      // and not ".html".
      if (EqualsIgnoreAsciiCase(format, std::string_view(type.extension).substr(1))) {
        parsed.format = static_cast<int>(type.format);
      }
    }
    parsed.dnsFormat = ParseDnsFormat(ToLowerAscii(format));
    // A format of 0 stands for "no report format"; with no DNS format either, the word is unknown.
    // The first unknown word ends the reading, even if a good one follows.
    if (parsed.format == 0 && !parsed.dnsFormat) {
      error = "unknown export format " + format + " (" + ExportFormatNames() + ")";
      return false;
    }
    report = report || parsed.format != 0;
    dns = dns || parsed.dnsFormat;
  }
  if (report && dns) {
    error = "export writes a report or a DNS server's file, not both: give one --format";
    return false;
  }
  return true;
}

// The Levenshtein distance of two names, ASCII case ignored.
size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough. After round i, row[j] is the distance between the
  // first i bytes of a and the first j bytes of b; before the first round it is j, the cost of
  // inserting j bytes. Bytes are compared, so a letter outside ASCII counts as more than one.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) {
    row[j] = j;
  }
  for (size_t i = 1; i <= a.size(); ++i) {
    // diagonal keeps the previous round's value at j - 1, which row[j - 1] no longer holds once it
    // is overwritten. For "ab" and "b" the row starts as 0, 1; round one gives 1, 1; in round two
    // the letters are equal, so diagonal 1 + 0 wins and the distance is 1.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same = ToLowerAscii(a[i - 1]) == ToLowerAscii(b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// Run calls this after ParseArguments has failed, and parsed.json cannot be relied on then: in
// "block --bogus --json" the parser stops at --bogus before it sees --json. Words after "--" are
// operands, so the search ends there.
bool AsksForJson(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") {
      return false;
    }
    if (arg == "--json") {
      return true;
    }
  }
  return false;
}

// Session goes by this list: these verbs take the command lock before the statuses are read
// (restore only after its question), and they stop when settings.db could not be created.
// ParseArguments uses it too, to decide where --no-verify fits. add, rename, remove and dns are
// not in it, so Session itself takes no hold for them.
bool Arguments::Writes() const {
  return verb == Verb::kBlock || verb == Verb::kUnblock || verb == Verb::kBlockAll ||
         verb == Verb::kUnblockAll || verb == Verb::kApply || verb == Verb::kAdopt ||
         verb == Verb::kRemoveSection || verb == Verb::kRestore || verb == Verb::kSchedule;
}

// On success error is left as it was; on failure it holds one message and parsed may be half
// filled, so the caller must not use it. Words are collected apart from options, so options may
// stand before or after the command.
bool ParseArguments(const std::vector<std::string>& args, Arguments& parsed, std::string& error) {
  parsed = Arguments();
  std::vector<std::string> formats;  // each --format, in turn
  bool noVerify = false;
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" count as words. After "--" everything does, so a website
    // whose name begins with a dash can still be given, as in "block -- -name". A second "--" is
    // then a word as well.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--json") {
      parsed.json = true;
    } else if (arg == "--yes") {
      parsed.yes = true;
    } else if (arg == "--no-verify") {
      noVerify = true;
    } else if (arg == "--lock") {
      parsed.lock = true;
    } else if (arg == "--clear") {
      parsed.clear = true;
    } else if (arg == "--subdomains") {
      parsed.subdomains = true;
    } else if (arg == "-q" || arg == "--quiet") {
      parsed.quiet = true;
    } else if (arg == "-h" || arg == "--help") {
      help = true;
    } else if (arg == "-V" || arg == "--version") {
      version = true;
    } else if (IsOptionWithValue(arg, "--password-file")) {
      if (!TakeValue(args, i, "--password-file", parsed.passwordFile, error)) {
        return false;
      }
    } else if (IsOptionWithValue(arg, "--format")) {
      std::optional<std::string> format;
      if (!TakeValue(args, i, "--format", format, error)) {
        return false;
      }
      // Formats are only collected here, since the verb may come later on the line. They are read
      // in export's case, and any other verb refuses them further down.
      formats.push_back(*format);
    } else if (IsOptionWithValue(arg, "--server")) {
      if (!TakeValue(args, i, "--server", parsed.serverAddress, error)) {
        return false;
      }
    } else if (IsOptionWithValue(arg, "--for")) {
      if (!TakeValue(args, i, "--for", parsed.blockFor, error)) {
        return false;
      }
    } else if (IsOptionWithValue(arg, "--until")) {
      if (!TakeValue(args, i, "--until", parsed.blockUntil, error)) {
        return false;
      }
    } else {
      // Short options cannot be joined, and flags are compared whole, so "-qh" and "--json=1" both
      // end here.
      error = "unknown option " + arg;
      return false;
    }
  }
  // Decided before a command is asked for, so "--help" works alone and also after a command with
  // missing operands. A wrong option anywhere on the line still fails first, in the loop above.
  // When both are given, help wins.
  if (help || version) {
    parsed.verb = help ? Verb::kHelp : Verb::kVersion;
    return true;
  }
  if (words.empty()) {
    error = "no command given";
    return false;
  }
  const VerbWord* verb = FindVerb(words.front());
  if (verb == nullptr) {
    error = "unknown command " + words.front();
    return false;
  }
  parsed.verb = verb->verb;
  // Taking words.begin() + 1 relies on the check for an empty list above.
  const std::vector<std::string> operands(words.begin() + 1, words.end());
  const std::string word = verb->word;
  switch (parsed.verb) {
    case Verb::kBlock:
    case Verb::kUnblock:
      if (operands.empty()) {
        error = word + " needs the name of at least one website";
        return false;
      }
      // The names are kept as typed. The table is not loaded yet, so the session looks them up
      // later and reports all unknown ones together.
      parsed.names = operands;
      break;
    case Verb::kSchedule:
      // The periods must be one argument. Without quotes, "schedule YouTube Mon-Fri 09:00-12:00"
      // has three operands and is refused instead of being read in part.
      if (parsed.clear ? operands.size() != 1 : operands.size() != 2) {
        error = parsed.clear ? "schedule --clear needs the name of one website"
                             : "schedule needs the name of one website and its periods, in one "
                               "argument (\"Mon-Fri 09:00-17:00\"), or --clear";
        return false;
      }
      parsed.names = {operands.front()};
      // With --clear the only operand is the name, so operands.back() would put the website's name
      // into the periods.
      parsed.periods = parsed.clear ? "" : operands.back();
      break;
    case Verb::kExport:
      if (operands.size() != 1) {
        error = "export needs one file";
        return false;
      }
      parsed.file = operands.front();
      // Needed before ReadExportFormats, which accepts an empty list and would leave the export
      // with neither a report format nor a DNS format.
      if (formats.empty()) {
        error = "export needs --format " + ExportFormatNames();
        return false;
      }
      if (!ReadExportFormats(formats, parsed, error)) {
        return false;
      }
      break;
    case Verb::kAdd:
    case Verb::kRename:
    case Verb::kRemove: {
      const size_t wanted = parsed.verb == Verb::kRemove ? 1 : 2;
      if (operands.size() != wanted) {
        error = parsed.verb == Verb::kAdd ? "add needs a name and its domains"
                : parsed.verb == Verb::kRename
                    ? "rename needs a custom website's name and its new name"
                    : "remove needs the name of one custom website";
        return false;
      }
      // names holds the old and the new name for rename, and a single name for add and remove. The
      // session reads front() as the website to change and back() as the name to report, so the
      // order matters.
      parsed.names = {operands.front()};
      if (parsed.verb == Verb::kAdd) {
        parsed.domains = operands.back();
      } else if (parsed.verb == Verb::kRename) {
        parsed.names.push_back(operands.back());
      }
      break;
    }
    case Verb::kDns: {
      const std::string actions =
          "dns needs apply SERVER, remove SERVER, status [SERVER] or verify";
      if (operands.empty()) {
        error = actions;
        return false;
      }
      parsed.dnsAction = operands.front();
      const bool needsServer = parsed.dnsAction == "apply" || parsed.dnsAction == "remove";
      const bool mayHaveServer = needsServer || parsed.dnsAction == "status";
      if (!needsServer && !mayHaveServer && parsed.dnsAction != "verify") {
        error = "unknown dns command " + parsed.dnsAction + ": " + actions;
        return false;
      }
      // Counts include the action itself: apply and remove need exactly two words, status takes
      // one or two, verify one. So "dns apply" fails the first test, and "dns verify bind" the
      // second, with 2 > 1.
      if ((needsServer && operands.size() != 2) || operands.size() > (mayHaveServer ? 2u : 1u)) {
        error = needsServer
                    ? "dns " + parsed.dnsAction + " needs one server: dnsmasq, unbound or bind"
                    : "dns " + parsed.dnsAction + " takes " +
                          (mayHaveServer ? "at most one server" : "no server");
        return false;
      }
      if (operands.size() == 2) {
        // After this, apply and remove have a server for certain, and Session::Dns dereferences
        // dnsServer on the strength of it. For status it may stay unset, which means every server.
        parsed.dnsServer = ParseDnsServer(operands[1]);
        if (!parsed.dnsServer) {
          error = "unknown DNS server " + operands[1] + ": dnsmasq, unbound or bind";
          return false;
        }
      }
      break;
    }
    default:
      // An operand is refused, not ignored: "block-all YouTube" would otherwise block every
      // website when one was meant.
      if (!operands.empty()) {
        error = word + " takes no argument: " + operands.front();
        return false;
      }
      break;
  }
  if (!formats.empty() && parsed.verb != Verb::kExport) {
    error = "--format belongs to export";
    return false;
  }
  // dnsFormat is set only while export's formats are read, so this one test covers both a wrong
  // verb and a report format such as html.
  if (parsed.subdomains && !parsed.dnsFormat) {
    error = "--subdomains belongs to export with a DNS server's format (" + DnsFormatNames() + ")";
    return false;
  }
  // From here on, a given --for or --until implies the verb block. The check of --lock below
  // relies on that and does not look at the verb.
  if ((parsed.blockFor || parsed.blockUntil) && parsed.verb != Verb::kBlock) {
    error = std::string(parsed.blockFor ? "--for" : "--until") + " belongs to block";
    return false;
  }
  // The session looks at --for first, so with both given the end time would be dropped without a
  // word.
  if (parsed.blockFor && parsed.blockUntil) {
    error = "block takes --for or --until, not both";
    return false;
  }
  if (parsed.lock && !parsed.blockFor && !parsed.blockUntil) {
    error = "--lock belongs to block --for or block --until";
    return false;
  }
  if (parsed.clear && parsed.verb != Verb::kSchedule) {
    error = "--clear belongs to schedule";
    return false;
  }
  // Only the place of the option is checked here. The address is parsed when the server is asked,
  // and remove and status ask no server at an address.
  if (parsed.serverAddress && !(parsed.verb == Verb::kDns &&
                                (parsed.dnsAction == "apply" || parsed.dnsAction == "verify"))) {
    error = "--server belongs to dns apply and dns verify";
    return false;
  }
  // The commands that check afterwards: block, unblock, block-all, unblock-all, schedule, apply
  // and dns apply. adopt, remove-section and restore write too but run no check, so --no-verify
  // would mean nothing there and is refused.
  const bool checksAfter = (parsed.Writes() && parsed.verb != Verb::kAdopt &&
                            parsed.verb != Verb::kRemoveSection && parsed.verb != Verb::kRestore) ||
                           (parsed.verb == Verb::kDns && parsed.dnsAction == "apply");
  if (noVerify && !checksAfter) {
    error = "--no-verify belongs to the commands that write the hosts file, and dns apply";
    return false;
  }
  // This is true for verbs that check nothing as well; they do not read it. The verb verify runs
  // its check without looking at it.
  parsed.verify = !noVerify;
  if (parsed.yes && parsed.verb != Verb::kRestore) {
    error = "--yes belongs to restore";
    return false;
  }
  return true;
}

std::string HelpText() {
  std::string text = kHelp;
  for (const auto& [placeholder, formats] :
       {std::pair<std::string, std::string>{"DNSFORMATS", DnsFormatNames("|", "|")},
        std::pair<std::string, std::string>{"FORMATS", ReportFormatNames("|", "|")}}) {
    // The blanks keep " FORMATS " from matching inside "DNSFORMATS", so the order of the two
    // replacements does not matter. at + 1 and the placeholder's own length leave both blanks in
    // place.
    const size_t at = text.find(" " + placeholder + " ");
    if (at != std::string::npos) {
      text.replace(at + 1, placeholder.size(), formats);
    }
  }
  return text;
}

std::string VersionText() {
  return std::string("hostgarde-cli (Korvane Hostgarde) ") + HG_VERSION + "\n";
}

// The search goes on after a match, because names that differ only in case name several rows; a
// command then applies to all of them, in table order. An empty result is how the caller learns
// that the name is unknown.
std::vector<int> RowsNamed(const WebsiteTable& table, std::string_view name) {
  std::vector<int> rows;
  for (int row = 0; row < table.RowCount(); ++row) {
    if (EqualsIgnoreAsciiCase(table.Name(row), name)) {
      rows.push_back(row);
    }
  }
  return rows;
}

std::vector<std::string> CloseNames(std::string_view name, const std::vector<std::string>& names) {
  constexpr size_t kMost = 5;
  const std::string wanted = ToLowerAscii(name);
  // A third of the typed length may be wrong, but at least 2 edits are allowed: 7 letters allow 2,
  // 12 letters allow 4.
  const size_t allowed = std::max<size_t>(2, wanted.size() / 3);
  std::vector<std::pair<size_t, std::string>> close;
  std::set<std::string> seen;
  for (const std::string& candidate : names) {
    const std::string lower = ToLowerAscii(candidate);
    // Names that differ only in case are suggested once, in the spelling that comes first.
    if (!seen.insert(lower).second) {
      continue;
    }
    const size_t distance = EditDistance(wanted, lower);
    // Containment finds what the distance misses: "tube" is 3 edits from "youtube" with 2 allowed,
    // but is part of it. It works both ways, so a name typed with extra words is found too. The
    // minimum of 3 keeps an empty or very short word from matching nearly everything.
    const bool holds = wanted.size() >= 3 && (lower.find(wanted) != std::string::npos ||
                                              wanted.find(lower) != std::string::npos);
    if (distance <= allowed || holds) {
      close.emplace_back(distance, candidate);
    }
  }
  // Sorting by distance alone, and stably, leaves equally close names in the order they were
  // given. Comparing whole pairs would order them by spelling.
  std::stable_sort(close.begin(), close.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  // The limit is applied after sorting, so the names cut off are the farthest ones.
  for (size_t i = 0; i < close.size() && i < kMost; ++i) {
    out.push_back(close[i].second);
  }
  return out;
}

}  // namespace cli
