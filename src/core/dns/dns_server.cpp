/*
 * Puts a list of blocked names into force on a local dnsmasq, Unbound or BIND, takes it out again,
 * and reports how things stand. Applying and removing both first work out the wanted state of each
 * file in memory and then hand it to Change, which does the writing: it saves the old texts,
 * writes the new ones, runs the server's own checker and only then reloads. A failure before the
 * reload puts the old texts back. The files on disk are the only state kept between calls, so
 * whether the names are applied is told from the drop-in's presence, and their number from the
 * exported header. Error texts travel in the outcome's detail, which has to stay empty while all
 * goes well.
 */
#include "core/dns/dns_server.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "core/dns/dns_export.h"
#include "core/platform/file.h"
#include "core/platform/message.h"
#include "core/platform/paths.h"
#include "core/platform/process.h"

namespace {

struct KindName {
  DnsServerKind kind;
  const char* name;
};
// Read in both directions, by DnsServerName and ParseDnsServer, so a new kind needs one entry here
// to be both printed and accepted.
constexpr KindName kKindNames[] = {{DnsServerKind::kDnsmasq, "dnsmasq"},
                                   {DnsServerKind::kUnbound, "unbound"},
                                   {DnsServerKind::kBind, "bind"}};

// The mark of the lines of ours in someone else's file: a remove takes out exactly the lines
// that end with it.
constexpr std::string_view kLineMark =
    " // Korvane Hostgarde: \"hostgarde-cli dns remove bind\" takes this line out";

// Debian's dnsmasq reads its folder with these suffixes left out (/etc/default/dnsmasq).
constexpr const char* kDnsmasqConfDir = "/etc/dnsmasq.d,.dpkg-dist,.dpkg-old,.dpkg-new";

// A program of the system's own folders (root's alone), never one found through PATH: the
// checkers and reloads run as root.
std::string SystemProgram(const char* name) {
  // The first folder with an executable of that name wins. When none has it the result is empty,
  // and callers have to test for that before running anything.
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) {
      return path;
    }
  }
  return {};
}

// A file's bytes, or nothing when it is not there. False when it is there and cannot be read.
bool ReadIfThere(const std::string& path, std::optional<std::string>& text) {
  text.reset();
  // lstat does not follow links, so a symbolic link in the file's place is seen as a link, fails
  // the regular file test below and gives false. This matters because the text read here is what
  // Change later writes back.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    // Only a missing file counts as a clean "nothing"; any other error, such as a folder that may
    // not be searched, is a failure, so that an unreadable file is not mistaken for an absent one.
    return errno == ENOENT;
  }
  std::string bytes;
  if (!S_ISREG(info.st_mode) || !platform::ReadFileText(path, bytes)) {
    return false;
  }
  text = std::move(bytes);
  return true;
}

// One file as it is to be: its text, or nothing for no file. Someone else's keeps its owner.
struct FileState {
  std::string path;
  // No value means the file is to be absent, which differs from an empty text: Put removes the
  // file for the first and writes an empty one for the second.
  std::optional<std::string> text;
  bool theirs = false;
};

bool Put(const FileState& file, std::string& error) {
  if (!file.text) {
    // A file that is already gone is what was wanted, so ENOENT passes. Putting back can therefore
    // remove a file that was never there before.
    if (::unlink(file.path.c_str()) != 0 && errno != ENOENT) {
      error = file.path + " could not be removed: " + std::strerror(errno);
      return false;
    }
    return true;
  }
  return platform::WriteFileAtomically(file.path, *file.text, error, file.theirs);
}

// The text without its comments: two files that differ only in their header say the same.
std::string Body(std::string_view text) {
  std::string body;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The line keeps its newline, and a last line without one ends at the text's end, so the loop
    // always moves forward.
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(at, end - at);
    // The SOA holds the zone's serial, which every export counts up.
    if (!line.starts_with('#') && !line.starts_with(';') && !line.starts_with("@ SOA ")) {
      body += line;
    }
    at = end;
  }
  return body;
}

// How many names a file of ours blocks, from its header ("…: 23 blocked names.").
size_t NamesInHeader(std::string_view text) {
  // Matches "1 blocked name" as well as "23 blocked names". In "...: 23 blocked names." the last
  // ": " before the match is found, and the digits between the two give 23. If there is no such
  // phrase, or no digits there, the answer is 0.
  const size_t word = text.find(" blocked name");
  const size_t colon = word == std::string_view::npos ? word : text.rfind(": ", word);
  if (colon == std::string_view::npos) {
    return 0;
  }
  size_t names = 0;
  std::from_chars(text.data() + colon + 2, text.data() + word, names);
  return names;
}

// The blocked names are answered at once, without asking upstream first (which would answer
// SERVFAIL for a name it cannot resolve), also to clients that ask for DNSSEC records, and a new
// version of the zone is taken at once (BIND waits a minute between versions by default).
std::string PolicyLine() {
  // All of it has to stay on one line that ends in the mark: WithoutOurLines works line by line
  // and would leave behind any part on a line of its own. The mark starts with "//", which BIND
  // reads as a comment.
  return "\tresponse-policy { zone \"" + std::string(kBindPolicyZone) +
         "\"; } break-dnssec yes qname-wait-recurse no min-update-interval 0;" +
         std::string(kLineMark) + "\n";
}

std::string ZoneLine(const DnsServerSetup& setup) {
  return "zone \"" + std::string(kBindPolicyZone) + "\" { type primary; file \"" + setup.dropIn +
         "\"; };" + std::string(kLineMark) + "\n";
}

// The text without our marked lines.
std::string WithoutOurLines(std::string_view text) {
  // Whole lines are dropped or kept with their newlines, so text without our mark comes back byte
  // for byte. RemoveFromDnsServer relies on that when it compares the result with the original to
  // see whether anything of ours was there.
  std::string kept;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(at, end - at);
    if (line.find(kLineMark) == std::string_view::npos) {
      kept += line;
    }
    at = end;
  }
  return kept;
}

// The options file with our response-policy right after the line that opens the options, or
// false with why when that cannot be done safely.
bool WithPolicyLine(const std::string& options, std::string& result, std::string& why) {
  // Starting from the text without our lines makes a second apply give the same result as the
  // first, and means that a response-policy found further down is somebody else's.
  const std::string mine = WithoutOurLines(options);
  size_t at = 0;
  // Holds the offset just after the opening line. npos stands for none seen yet and npos - 1 for
  // more than one; neither can be a real offset here.
  size_t found = std::string::npos;
  while (at < mine.size()) {
    size_t end = mine.find('\n', at);
    end = end == std::string::npos ? mine.size() : end + 1;
    std::string_view line(mine.data() + at, end - at);
    const size_t first = line.find_first_not_of(" \t");
    line.remove_prefix(first == std::string_view::npos ? line.size() : first);
    // "options" is 7 characters long, so line[7] is the one after it and the size test has to come
    // first. "options {" and "options{" match, while a longer word such as "optionsfile {" does
    // not. The brace must be on the same line, since the policy goes on the next one.
    if (line.starts_with("options") && line.size() > 7 &&
        (line[7] == ' ' || line[7] == '\t' || line[7] == '{') &&
        line.find('{') != std::string_view::npos) {
      if (found != std::string::npos) {
        found = std::string::npos - 1;  // twice: not ours to choose
        break;
      }
      found = end;
    }
    at = end;
  }
  if (found == std::string::npos || found == std::string::npos - 1) {
    why = "no single line \"options {\" was found to put the response policy under";
    return false;
  }
  // Looks through the whole text, comments included, so even a response-policy that is commented
  // out makes this refuse rather than add a second one.
  if (mine.find("response-policy") != std::string::npos) {
    why = "its options already have a response-policy: add zone \"" + std::string(kBindPolicyZone) +
          "\" to it";
    return false;
  }
  // Without a newline at its end, the policy would be glued onto the opening line itself.
  if (found == mine.size() && !mine.ends_with('\n')) {
    why = "the line \"options {\" is the file's last";
    return false;
  }
  result = mine.substr(0, found) + PolicyLine() + mine.substr(found);
  return true;
}

// The checker's verdict on the configuration as it lies now: empty when it passes.
bool CheckConfiguration(const DnsServerSetup& setup, std::string& words) {
  // Unbound's and BIND's checkers get no path and read the installed configuration, so the new
  // files must already be in place when this is called. words is set only on failure, which Change
  // depends on.
  std::vector<std::string> argv;
  switch (setup.kind) {
    case DnsServerKind::kDnsmasq:
      argv = {SystemProgram("dnsmasq"), "--test", std::string("--conf-dir=") + kDnsmasqConfDir};
      break;
    case DnsServerKind::kUnbound:
      argv = {SystemProgram("unbound-checkconf")};
      break;
    case DnsServerKind::kBind:
      argv = {SystemProgram("named-checkconf")};
      break;
  }
  std::string output;
  // A missing checker counts as a failed check: Change then puts the files back instead of
  // reloading a configuration nobody has tested.
  if (argv[0].empty()) {
    words = "its checker is not installed";
    return false;
  }
  const int code = platform::RunProgramTellingAll(argv, output);
  if (code == 0) {
    return true;
  }
  // Trims blanks and newlines at both ends. Output of nothing else gives npos, which must not
  // reach substr, and the program's name then stands in for the missing words.
  const size_t first = output.find_first_not_of(" \n");
  const size_t last = output.find_last_not_of(" \n");
  output = first == std::string::npos ? "" : output.substr(first, last - first + 1);
  words = output.empty() ? argv[0] + " failed" : output;
  return false;
}

// Our zone alone, by named-checkzone, before it goes anywhere near the server.
bool CheckZone(const std::string& zone, std::string& words) {
  const std::string checker = SystemProgram("named-checkzone");
  if (checker.empty()) {
    words = "named-checkzone is not installed";
    return false;
  }
  // mkdtemp writes the folder's real name over the six X, so this has to be a writable array and
  // not a pointer to a literal.
  char dir[] = "/tmp/hostgarde-zone-XXXXXX";
  if (::mkdtemp(dir) == nullptr) {
    words = std::string("no scratch folder: ") + std::strerror(errno);
    return false;
  }
  const std::string file = std::string(dir) + "/zone";
  std::string error;
  std::string output;
  const bool written = platform::WriteFileAtomically(file, zone, error);
  // -1 stands for a zone that could not be written, so that case takes the failure path below with
  // the write's error as its words. The scratch file and folder are removed whatever the result.
  const int code = written ? platform::RunProgramTellingAll(
                                 {checker, std::string(kBindPolicyZone), file}, output)
                           : -1;
  ::unlink(file.c_str());
  ::rmdir(dir);
  if (code == 0) {
    return true;
  }
  words = written ? output : error;
  return false;
}

// The presence of this folder is the usual test for systemd being the running init, as opposed to
// merely having systemctl installed.
bool SystemdRuns() {
  return platform::PathExists("/run/systemd/system");
}

bool UnitActive(const std::string& unit) {
  const std::string systemctl = SystemProgram("systemctl");
  std::string output;
  // is-active exits with 0 only for an active unit. Without systemd nothing is run and the answer
  // is false, which sends Reload on to the pid file.
  return SystemdRuns() && !systemctl.empty() &&
         platform::RunProgramTellingAll({systemctl, "is-active", "--quiet", unit}, output) == 0;
}

// The daemon's process, from its pid file, when it runs and is the server (a stale pid file
// names another process or none).
pid_t RunningDaemon(const DnsServerSetup& setup) {
  std::string text;
  if (!platform::ReadFileText(setup.pidFile, text)) {
    return -1;
  }
  pid_t pid = 0;
  const char* first = text.data();
  // from_chars does not skip leading blanks, so they are passed over here; it stops by itself at
  // the newline after the number.
  while (first < text.data() + text.size() && *first == ' ') {
    ++first;
  }
  // A pid of 0 or below would make kill signal a whole group of processes, and 1 is init, so none
  // of these may reach Reload.
  if (std::from_chars(first, text.data() + text.size(), pid).ec != std::errc() || pid <= 1) {
    return -1;
  }
  std::string comm;
  // The kernel ends comm with a newline, so the file reads "named\n" for the process "named".
  if (!platform::ReadFileText("/proc/" + std::to_string(pid) + "/comm", comm) ||
      comm != setup.process + "\n") {
    return -1;
  }
  return pid;
}

// Has the server read its files again: the system's reload (or restart, when dnsmasq's drop-in
// came or went), or SIGHUP to the daemon of its pid file.
DnsReload Reload(const DnsServerSetup& setup, bool dropInCameOrWent, bool removed,
                 std::string& error) {
  // Only dnsmasq needs a restart, and only when the drop-in itself appears or goes; a changed
  // names list under an existing drop-in is read again at a plain reload.
  const bool restart = setup.kind == DnsServerKind::kDnsmasq && dropInCameOrWent;
  if (UnitActive(setup.unit)) {
    std::string output;
    if (platform::RunProgramTellingAll(
            {SystemProgram("systemctl"), restart ? "restart" : "reload", setup.unit}, output) !=
        0) {
      error = "systemctl " + std::string(restart ? "restart " : "reload ") + setup.unit +
              " failed" + (output.empty() ? "" : ": " + output);
      return DnsReload::kNone;
    }
    return restart ? DnsReload::kRestarted : DnsReload::kReloaded;
  }
  const pid_t pid = RunningDaemon(setup);
  if (pid < 0) {
    // Not an error: error stays empty, so Change still reports kDone and the files wait for the
    // server's next start.
    return DnsReload::kNotRunning;
  }
  if (::kill(pid, SIGHUP) != 0) {
    error =
        "the signal to reload could not be sent to " + setup.process + ": " + std::strerror(errno);
    return DnsReload::kNone;
  }
  // Without its drop-in's list (gone with it), dnsmasq forgets the names at the signal too; a new
  // drop-in it reads only when it starts.
  return restart && !removed ? DnsReload::kRestartNeeded : DnsReload::kReloaded;
}

// Puts the files as they are to be, checks the whole configuration and reloads; a failed write or
// check puts every file back as it was.
DnsChangeOutcome Change(const DnsServerSetup& setup, const std::vector<FileState>& files,
                        bool dropInCameOrWent, bool removed, size_t names) {
  // Every old text is read before the first write, so an unreadable file ends this with nothing
  // changed. theirs is copied along, so putting a file back treats its owner the same way as
  // writing it did.
  DnsChangeOutcome outcome;
  outcome.names = names;
  std::vector<FileState> former;
  for (const FileState& file : files) {
    FileState was{file.path, std::nullopt, file.theirs};
    if (!ReadIfThere(file.path, was.text)) {
      outcome.result = DnsChange::kWriteFailed;
      outcome.detail = file.path + " cannot be read";
      return outcome;
    }
    former.push_back(std::move(was));
  }
  bool same = true;
  for (size_t i = 0; i < files.size(); ++i) {
    // The first comparison guards the second: the former text is dereferenced only when both sides
    // have one. Since Body leaves out the SOA line, a BIND zone whose serial alone went up counts
    // as the same.
    same = same && former[i].text.has_value() == files[i].text.has_value() &&
           (!files[i].text || Body(*former[i].text) == Body(*files[i].text));
  }
  // Returns before the check and the reload, so applying an unchanged list does not disturb the
  // server. The file on disk keeps its old header and serial.
  if (same) {
    outcome.result = DnsChange::kUnchanged;
    return outcome;
  }
  // Errors while putting back are dropped on purpose, so that outcome.detail keeps the first
  // failure. Files that did not exist before have no former text and are removed.
  auto putBack = [&former](size_t count) {
    for (size_t i = 0; i < count; ++i) {
      std::string ignored;
      Put(former[i], ignored);
    }
  };
  for (size_t i = 0; i < files.size(); ++i) {
    if (!Put(files[i], outcome.detail)) {
      // Only the files before i have been replaced; with i = 2, files 0 and 1 are put back.
      putBack(i);
      outcome.result = DnsChange::kWriteFailed;
      return outcome;
    }
  }
  if (!CheckConfiguration(setup, outcome.detail)) {
    putBack(files.size());
    outcome.result = DnsChange::kCheckFailed;
    return outcome;
  }
  // From here on nothing is put back: the configuration has passed its check, so a failed reload
  // leaves the new files in place for the next reload or start.
  outcome.reload = Reload(setup, dropInCameOrWent, removed, outcome.detail);
  // An empty detail is the only sign of success, so each step before this must leave it empty when
  // it succeeds.
  outcome.result = outcome.detail.empty() ? DnsChange::kDone : DnsChange::kReloadFailed;
  return outcome;
}

// Tests only for the folder the drop-in goes into, not for the server's program. stat follows
// links, so a link to a folder is accepted.
bool Installed(const DnsServerSetup& setup, std::string& why) {
  struct stat info {};
  if (::stat(setup.includeDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    why = setup.includeDir + " is not there: is " + DnsServerName(setup.kind) + " installed?";
    return false;
  }
  return true;
}

}  // namespace

const char* DnsServerName(DnsServerKind kind) {
  for (const KindName& entry : kKindNames) {
    if (entry.kind == kind) {
      return entry.name;
    }
  }
  return "";
}

// The match is exact: "bind" gives kBind, while "BIND" or "named" gives nothing.
std::optional<DnsServerKind> ParseDnsServer(std::string_view name) {
  for (const KindName& entry : kKindNames) {
    if (name == entry.name) {
      return entry.kind;
    }
  }
  return std::nullopt;
}

// namesFile is set for dnsmasq alone, and optionsFile and localFile for BIND alone.
// RemoveFromDnsServer and ReadDnsServerStatus test these paths for being empty, so a path set for
// another kind would change what they do.
DnsServerSetup SystemDnsServerSetup(DnsServerKind kind) {
  DnsServerSetup setup;
  setup.kind = kind;
  switch (kind) {
    case DnsServerKind::kDnsmasq:
      setup.includeDir = "/etc/dnsmasq.d";
      setup.dropIn = "/etc/dnsmasq.d/korvane-hostgarde.conf";
      // A name that dnsmasq's conf-dir passes by (it starts with a dot), in a folder that
      // dnsmasq may read after it has given up root.
      setup.namesFile = "/etc/dnsmasq.d/.korvane-hostgarde.hosts";
      setup.unit = "dnsmasq.service";
      setup.pidFile = "/run/dnsmasq/dnsmasq.pid";
      setup.process = "dnsmasq";
      break;
    case DnsServerKind::kUnbound:
      setup.includeDir = "/etc/unbound/unbound.conf.d";
      setup.dropIn = "/etc/unbound/unbound.conf.d/korvane-hostgarde.conf";
      setup.unit = "unbound.service";
      setup.pidFile = "/run/unbound.pid";
      setup.process = "unbound";
      break;
    case DnsServerKind::kBind:
      setup.includeDir = "/etc/bind";
      setup.dropIn = "/etc/bind/korvane-hostgarde.rpz";
      setup.optionsFile = "/etc/bind/named.conf.options";
      setup.localFile = "/etc/bind/named.conf.local";
      setup.unit = "named.service";
      setup.pidFile = "/run/named/named.pid";
      setup.process = "named";
      break;
  }
  return setup;
}

// Builds the wanted files without touching the server's own, so every early return leaves the
// configuration as it was; writing starts in Change.
DnsChangeOutcome ApplyToDnsServer(const DnsServerSetup& setup,
                                  const std::vector<std::string>& names, bool ipv6,
                                  std::time_t now) {
  DnsChangeOutcome outcome;
  if (!Installed(setup, outcome.detail)) {
    outcome.result = DnsChange::kNotInstalled;
    return outcome;
  }
  DnsExportOptions options;
  options.ipv6 = ipv6;
  options.time = now;
  std::vector<FileState> files;
  bool dropInCameOrWent = false;
  std::string text;
  std::string error;
  switch (setup.kind) {
    case DnsServerKind::kDnsmasq:
      text = DnsExport(DnsFormat::kHosts, names, options, error);
      // The list comes before the drop-in that points to it, so the drop-in is not written while
      // its list is still missing.
      files.push_back({setup.namesFile, text});
      files.push_back(
          {setup.dropIn, "# Made by Korvane Hostgarde: the names it blocks, answered 0.0.0.0" +
                             std::string(ipv6 ? " and ::" : "") +
                             ". dnsmasq reads the list again at each SIGHUP.\naddn-hosts=" +
                             setup.namesFile + "\n"});
      // Has to be asked before Change writes the drop-in, or it would always be found there and a
      // first apply would reload where dnsmasq needs a restart.
      dropInCameOrWent = !platform::PathExists(setup.dropIn);
      break;
    case DnsServerKind::kUnbound:
      text = DnsExport(DnsFormat::kUnbound, names, options, error);
      files.push_back({setup.dropIn, text});
      break;
    case DnsServerKind::kBind: {
      std::optional<std::string> zone;
      ReadIfThere(setup.dropIn, zone);
      // A first zone starts at serial 1, and later ones count on from the zone on disk. If that
      // zone exists but cannot be read, 1 is used here, and Change then stops at the same file
      // before writing anything.
      options.rpzSerial = zone ? NextRpzSerial(*zone) : 1;
      options.rpzOrigin = std::string(kBindPolicyZone);
      text = DnsExport(DnsFormat::kRpz, names, options, error);
      std::optional<std::string> optionsText;
      std::optional<std::string> localText;
      // Both a failed read and a missing file end here: these files belong to BIND's own
      // configuration, and one of them missing is no reason to create it.
      if (!ReadIfThere(setup.optionsFile, optionsText) || !optionsText) {
        outcome.result = DnsChange::kCannotInclude;
        outcome.detail = setup.optionsFile + " cannot be read";
        return outcome;
      }
      if (!ReadIfThere(setup.localFile, localText) || !localText) {
        outcome.result = DnsChange::kCannotInclude;
        outcome.detail = setup.localFile + " cannot be read";
        return outcome;
      }
      std::string withPolicy;
      if (!WithPolicyLine(*optionsText, withPolicy, outcome.detail)) {
        outcome.result = DnsChange::kCannotInclude;
        outcome.detail = setup.optionsFile + ": " + outcome.detail;
        return outcome;
      }
      // An empty text means that the export failed, which is reported after the switch with the
      // export's own error, so the zone checker is not run on it.
      if (!text.empty() && !CheckZone(text, outcome.detail)) {
        outcome.result = DnsChange::kCheckFailed;
        return outcome;
      }
      files.push_back({setup.dropIn, text});
      files.push_back({setup.optionsFile, withPolicy, true});
      // Our zone goes first in the file, so it does not matter whether the existing text ends with
      // a newline. Taking out our old line first keeps the zone from being declared twice.
      files.push_back({setup.localFile, ZoneLine(setup) + WithoutOurLines(*localText), true});
      break;
    }
  }
  // Shared by all three kinds. The files already queued above may hold this empty text, so
  // returning here is what keeps them from being written.
  if (text.empty()) {
    outcome.result = DnsChange::kBadNames;
    outcome.detail = error;
    return outcome;
  }
  // The number comes from the header of the exported text, not from names.size(), so it agrees
  // with what ReadDnsServerStatus later reads from the same header.
  return Change(setup, files, dropInCameOrWent, false, NamesInHeader(text));
}

DnsChangeOutcome RemoveFromDnsServer(const DnsServerSetup& setup) {
  DnsChangeOutcome outcome;
  if (!Installed(setup, outcome.detail)) {
    outcome.result = DnsChange::kNotInstalled;
    return outcome;
  }
  std::vector<FileState> files = {{setup.dropIn, std::nullopt}};
  // Any trace of ours is enough to go ahead: the drop-in, the names list or a marked line. Remains
  // of an incomplete setup are thus cleaned up too, and only when there is none of them is it
  // kNotApplied.
  bool ours = platform::PathExists(setup.dropIn);
  if (!setup.namesFile.empty()) {
    ours = ours || platform::PathExists(setup.namesFile);
    files.push_back({setup.namesFile, std::nullopt});
  }
  for (const std::string& path : {setup.optionsFile, setup.localFile}) {
    std::optional<std::string> text;
    if (path.empty() || !ReadIfThere(path, text) || !text) {
      continue;
    }
    std::string without = WithoutOurLines(*text);
    // Someone else's file is queued only when a line of ours was in it, so otherwise it is not
    // rewritten.
    if (without != *text) {
      ours = true;
      files.push_back({path, std::move(without), true});
    }
  }
  if (!ours) {
    outcome.result = DnsChange::kNotApplied;
    return outcome;
  }
  // For dnsmasq this always counts as the drop-in going, even if only the names list was left, so
  // an active unit is restarted.
  return Change(setup, files, setup.kind == DnsServerKind::kDnsmasq, true, 0);
}

DnsServerStatus ReadDnsServerStatus(const DnsServerSetup& setup) {
  DnsServerStatus status;
  std::string why;
  status.installed = Installed(setup, why);
  std::string text;
  // dnsmasq's drop-in only points to the list and has no count in its header, so the number is
  // read from the names file; the other two have the names in the drop-in itself.
  const std::string& names = setup.namesFile.empty() ? setup.dropIn : setup.namesFile;
  status.applied = platform::PathExists(setup.dropIn);
  if (status.applied && platform::ReadFileText(names, text)) {
    status.names = NamesInHeader(text);
  }
  status.running = UnitActive(setup.unit) || RunningDaemon(setup) > 0;
  return status;
}

std::vector<std::pair<DnsServerKind, DnsChangeOutcome>> FollowOnDnsServers(
    const std::vector<std::string>& names, bool ipv6, std::time_t now) {
  std::vector<std::pair<DnsServerKind, DnsChangeOutcome>> outcomes;
  for (const DnsServerKind kind : kDnsServerKinds) {
    const DnsServerSetup setup = SystemDnsServerSetup(kind);
    // An existing drop-in is taken as the wish to keep that server up to date. Servers without one
    // are left alone and do not appear in the result, which may be empty.
    if (platform::PathExists(setup.dropIn)) {
      outcomes.emplace_back(kind, ApplyToDnsServer(setup, names, ipv6, now));
    }
  }
  return outcomes;
}

std::string DnsChangeText(DnsServerKind kind, bool removed, const DnsChangeOutcome& outcome) {
  using platform::FillMessage;
  using platform::TranslateMessage;
  const std::string server = DnsServerName(kind);
  // The failures and kNotApplied return their single sentence here; only kDone and kUnchanged go
  // on to the text with the number of names.
  switch (outcome.result) {
    case DnsChange::kDone:
    case DnsChange::kUnchanged:
      break;
    case DnsChange::kNotApplied:
      return FillMessage(TranslateMessage(kDnsNotAppliedMessage), {server});
    case DnsChange::kCheckFailed:
      return FillMessage(TranslateMessage(kDnsCheckFailedMessage), {server, outcome.detail});
    case DnsChange::kReloadFailed:
      return FillMessage(TranslateMessage(kDnsReloadFailedMessage), {server, outcome.detail});
    case DnsChange::kNotInstalled:
    case DnsChange::kBadNames:
    case DnsChange::kCannotInclude:
    case DnsChange::kWriteFailed:
      return FillMessage(TranslateMessage(kDnsNotChangedMessage), {server, outcome.detail});
  }
  const std::string names = platform::TranslateCount(kDnsNamesOne, kDnsNamesMany, outcome.names);
  if (outcome.result == DnsChange::kUnchanged) {
    // For a removal, unchanged means that there was nothing left to take out, so it reads the same
    // as not applied.
    return FillMessage(TranslateMessage(removed ? kDnsNotAppliedMessage : kDnsUnchangedMessage),
                       {server, names});
  }
  const char* sentence = removed ? kDnsRemovedMessage : kDnsAppliedMessage;
  const char* reload = "";
  switch (outcome.reload) {
    // Reload gives kNone only together with an error, which Change turns into kReloadFailed,
    // answered above; the case is listed to complete the switch.
    case DnsReload::kNone:
    case DnsReload::kReloaded:
      reload = kDnsReloadedMessage;
      break;
    case DnsReload::kRestarted:
      reload = kDnsRestartedMessage;
      break;
    case DnsReload::kRestartNeeded:
      reload = kDnsRestartNeededMessage;
      break;
    case DnsReload::kNotRunning:
      reload = kDnsNotRunningMessage;
      break;
  }
  return FillMessage(TranslateMessage(sentence), {server, names}) + " " +
         FillMessage(TranslateMessage(reload), {server});
}
