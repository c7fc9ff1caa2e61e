// The privileged helper, run as root in a private mount namespace with a scratch folder over /etc:
// what it refuses, what it writes, what it flushes; and the way a program run by a user reaches
// it through pkexec.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "core/catalogue/catalogue.h"
#include "core/hosts/backup.h"
#include "core/hosts/helper_backend.h"
#include "core/hosts/helper_request.h"
#include "core/hosts/section.h"
#include "core/platform/json.h"
#include "core/platform/paths.h"
#include "core/platform/process.h"
#include "core/schedule/plan.h"
#include "core/service/blocking_service.h"
#include "core/service/system_backend.h"
#include "core/settings/settings_data.h"
#include "helper/name_caches.h"
#include "message_recorder.h"
#include "mount_namespace.h"
#include "recorded_caller.h"
#include "scratch_dir.h"
#include "silent_dns.h"

extern char** environ;

namespace {

const std::string kForeign = "127.0.0.1 localhost\n192.0.2.7 printer.lan\n";

struct HelperRun {
  int exitCode = -1;
  std::string output;
  QJsonObject answer;
};

HelperRun RunHelperAt(const std::string& helper, const std::string& verb,
                      const std::string& input) {
  HelperRun run;
  run.exitCode = platform::RunProgram({helper, verb}, input, &run.output);
  run.answer = QJsonDocument::fromJson(QByteArray::fromStdString(run.output)).object();
  return run;
}

// A copy of the helper at path, root's (or owner's), mode 0755.
void CopyHelper(const std::string& path, uid_t owner = 0) {
  WriteFileBytes(path, ReadFileBytes(HG_HELPER_EXE));
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
  ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
}

// Makes path's missing folders (mode 0755).
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0755);
    if (slash == std::string::npos) {
      return;
    }
  }
}

// The installation's folders (the helper's, the state folder) as scratch folders: a tmpfs over
// the nearest folder above each that exists, in the test's private mount namespace, and the
// missing folders made in it. False when that folder is one the tests need (/, /usr, ...).
bool ScratchInstallation(const std::vector<std::string>& folders) {
  std::vector<std::string> mounted;
  for (const std::string& folder : folders) {
    std::string above = folder;
    while (above.size() > 1 && !platform::PathExists(above)) {
      above = above.substr(0, above.rfind('/'));
    }
    const bool inside = std::any_of(mounted.begin(), mounted.end(),
                                    [&](const std::string& m) { return above.rfind(m, 0) == 0; });
    if (!inside) {
      if (std::count(above.begin(), above.end(), '/') < 2 || !MountTmpfs(above, 256 << 20)) {
        return false;
      }
      mounted.push_back(above);
    }
    MakeFolders(folder);
  }
  return true;
}

// A stand-in program on PATH: a shell script in a scratch folder.
void WriteScript(const std::string& path, const std::string& body) {
  WriteFileBytes(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
}

class Helper : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(etcDir.c_str(), 0755);
    ::mkdir(binDir.c_str(), 0755);
    etc.emplace(etcDir, kForeign);
    if (!etc->Mounted()) {
      GTEST_SKIP() << "a private mount namespace needs root";
    }
    path = ::getenv("PATH");
    ::setenv("PATH", (binDir + ":" + path).c_str(), 1);
    // A copy of the helper, root's in root's folders as an installed one (the scratch folder is
    // root's, in the sticky /tmp), which keeps its backups beside itself (a portable copy): every
    // test starts without any, and pkexec may start it.
    ::mkdir(helperDir.c_str(), 0755);
    CopyHelper(helper);
  }
  HelperRun RunHelper(const std::string& verb, const std::string& input) {
    return RunHelperAt(helper, verb, input);
  }
  void TearDown() override {
    if (!path.empty()) {
      ::setenv("PATH", path.c_str(), 1);
    }
  }

  std::string Hosts() { return ReadFileBytes("/etc/hosts"); }

  ScratchDir dir;
  std::string etcDir = dir.File("etc");
  std::string helperDir = dir.File("libexec");
  std::string helper = helperDir + "/hostgarde-helper";
  std::string backupDir = helperDir + "/hosts-backups";
  std::string binDir = dir.File("bin");
  std::optional<ScratchEtc> etc;
  std::string path;
};

}  // namespace

TEST_F(Helper, RefusesABadRequestWholeAndWritesNothing) {
  struct Case {
    const char* what;
    std::string input;
  } cases[] = {
      {"an empty line", "a.example\n\nb.example\n"},
      {"a name with a blank", "a.example\nb example.com\n"},
      {"a line end inside a name (CR)", "a.example\r\n"},
      {"a path", "/etc/passwd\n"},
      {"a name without a dot", "localhost\n"},
      {"the start marker", std::string(kSectionStartMarker) + "\n"},
      {"an address line", "0.0.0.0 a.example\n"},
      {"no line end at the end", "a.example"},
      {"100,000 names",
       [] {
         std::string many;
         for (int i = 0; i < 100000; ++i) {
           many += "h" + std::to_string(i) + ".example\n";
         }
         return many;
       }()},
      {"a name too long for its line", std::string(992, 'a') + ".x\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HelperRun run = RunHelper("write", c.input);
    EXPECT_EQ(run.exitCode, 65);
    EXPECT_EQ(run.answer["result"].toString(), "bad-request");
    EXPECT_FALSE(run.answer["error"].toString().isEmpty());
    EXPECT_EQ(run.output,
              "{\"result\":\"bad-request\",\"names\":0,\"flushed\":[],\"flushFailed\":[],"
              "\"error\":" +
                  platform::JsonString(run.answer["error"].toString().toStdString()) + "}\n");
    EXPECT_EQ(Hosts(), kForeign);
  }
  // Usage: anything but one known verb.
  for (const std::vector<std::string>& argv : std::vector<std::vector<std::string>>{
           {helper}, {helper, "write", "/tmp/hosts"}, {helper, "--hosts=/tmp/x"}}) {
    EXPECT_EQ(platform::RunProgram(argv, "a.example\n"), 64);
  }
  EXPECT_EQ(Hosts(), kForeign);
}

TEST_F(Helper, WritesTheSameSectionAsTheProgramItselfAndRemovesIt) {
  std::string lines;
  GetBuiltinEntryLines("Reddit", lines);
  BuildCustomEntryLines("news.example,live.news.example", lines);
  const HelperRun run = RunHelper("write", HostsRequestFor(HostsOfEntryLines(lines)));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.answer["result"].toString(), "done");
  EXPECT_EQ(run.answer["names"].toInt(), std::count(lines.begin(), lines.end(), '\n'));
  const std::string written = Hosts();

  // The program's own writer on the same text gives the same bytes.
  WriteFileBytes(dir.File("copy"), kForeign);
  ASSERT_EQ(RewriteHostsSection(dir.File("copy"), lines), HostsRewriteResult::Done);
  EXPECT_EQ(written, ReadFileBytes(dir.File("copy")));

  // Unblock all: an empty request gives an empty section; remove takes it out whole.
  EXPECT_EQ(RunHelper("write", "").exitCode, 0);
  EXPECT_EQ(Hosts(), kForeign + "\n" + BuildHostsSection(""));
  EXPECT_EQ(RunHelper("remove", "").exitCode, 0);
  EXPECT_EQ(Hosts(), kForeign);
}

TEST_F(Helper, TheSystemsConfigurationDecidesTheIPv6Lines) {
  const std::string confDir = HG_INSTALL_CONFDIR;
  if (confDir != "/etc/korvane-hostgarde") {
    GTEST_SKIP() << "the system's configuration is not under the scratch /etc";
  }
  ::mkdir((etcDir + "/korvane-hostgarde").c_str(), 0755);
  WriteFileBytes(etcDir + "/korvane-hostgarde/hostgarde.conf", "blockIPv6 = false\n");
  // A user's configuration has no say.
  ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  ::mkdir(dir.File("korvane-hostgarde").c_str(), 0755);
  WriteFileBytes(dir.File("korvane-hostgarde/hostgarde.conf"), "blockIPv6 = true\n");
  EXPECT_EQ(RunHelper("write", "a.example\n").exitCode, 0);
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(Hosts(), kForeign + "\n" + BuildHostsSection("\n0.0.0.0 a.example", {false}));
}

// A process whose program file is called name (a copy of sleep), sleeping; ended and reaped when
// it goes.
class Sleeper {
 public:
  Sleeper(const std::string& program) {
    const std::vector<std::string> argv = {program, "600"};
    char* args[] = {const_cast<char*>(argv[0].c_str()), const_cast<char*>(argv[1].c_str()),
                    nullptr};
    if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, args, environ) != 0) {
      pid_ = -1;
    }
  }
  ~Sleeper() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  pid_t Pid() const { return pid_; }
  // The signal that ended it (waits for it), or 0 when it still runs.
  int EndedBy(bool wait) {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, wait ? 0 : WNOHANG) != pid_) {
      return 0;
    }
    pid_ = -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
  }

 private:
  void Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  pid_t pid_ = -1;
};

TEST_F(Helper, FlushesTheNameCachesThatRunWithSystemProgramsOnly) {
  // A scratch runtime folder with the sockets of both caches.
  const std::string run = dir.File("run");
  for (const char* folder :
       {"", "/systemd", "/systemd/resolve", "/nscd", "/NetworkManager", "/dnsmasq"}) {
    ::mkdir((run + folder).c_str(), 0755);
  }
  for (const char* socket : {"/systemd/resolve/io.systemd.Resolve", "/nscd/socket"}) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string where = run + socket;
    where.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  // Stand-in programs that record how they were called and what environment they got (nscd
  // fails): root's in a system folder, and a user's in a folder of theirs and on PATH, which
  // must never run.
  const std::string calls = dir.File("calls");
  const std::string system = dir.File("sbin");
  const std::string users = dir.File("user-bin");
  ::mkdir(system.c_str(), 0755);
  ::mkdir(users.c_str(), 0755);
  const std::string record = " $* PATH=$PATH probe=$HG_PROBE\" >> " + calls;
  WriteScript(system + "/resolvectl", "echo \"resolvectl" + record);
  WriteScript(system + "/nscd", "echo \"nscd" + record + "; exit 1");
  for (const std::string& folder : {users, binDir}) {
    WriteScript(folder + "/resolvectl", "echo \"user's resolvectl" + record);
    WriteScript(folder + "/nscd", "echo \"user's nscd" + record);
  }
  ASSERT_EQ(::chown(users.c_str(), 65534, 65534), 0);
  ::setenv("HG_PROBE", "inherited", 1);

  // A local dnsmasq (a program called dnsmasq) that NetworkManager's pid file names, and a
  // pid file of the system's service that names another program.
  const std::string sleep = ReadFileBytes("/bin/sleep");
  WriteFileBytes(dir.File("dnsmasq"), sleep);
  WriteFileBytes(dir.File("other"), sleep);
  ::chmod(dir.File("dnsmasq").c_str(), 0755);
  ::chmod(dir.File("other").c_str(), 0755);
  Sleeper dnsmasq(dir.File("dnsmasq"));
  Sleeper other(dir.File("other"));
  ASSERT_GT(dnsmasq.Pid(), 0);
  ASSERT_GT(other.Pid(), 0);
  WriteFileBytes(run + "/NetworkManager/dnsmasq.pid", std::to_string(dnsmasq.Pid()) + "\n");
  WriteFileBytes(run + "/dnsmasq/dnsmasq.pid", std::to_string(other.Pid()) + "\n");

  const NameCacheFlush flush = FlushNameCaches(run, {users, system});
  ::unsetenv("HG_PROBE");
  EXPECT_EQ(flush.flushed, (std::vector<std::string>{"systemd-resolved", "dnsmasq"}));
  EXPECT_EQ(flush.failed, std::vector<std::string>{"nscd"});
  const std::string path = "PATH=" + users + ":" + system;
  EXPECT_EQ(ReadFileBytes(calls),
            "resolvectl flush-caches " + path + " probe=\nnscd -i hosts " + path + " probe=\n");
  EXPECT_EQ(dnsmasq.EndedBy(true), SIGHUP);  // sleep ends on it; dnsmasq reads its files again
  EXPECT_EQ(other.EndedBy(false), 0);        // not a dnsmasq: left alone

  // Nothing runs (the pid file is stale now): nothing is flushed.
  EXPECT_TRUE(FlushNameCaches(dir.File("nothing")).flushed.empty());
  WriteFileBytes(run + "/dnsmasq/dnsmasq.pid", "");
  const NameCacheFlush stale = FlushNameCaches(run, {system});
  EXPECT_EQ(std::count(stale.flushed.begin(), stale.flushed.end(), "dnsmasq"), 0);
  EXPECT_EQ(std::count(stale.failed.begin(), stale.failed.end(), "dnsmasq"), 0);

  // The helper reports what it flushed, with the programs of the system's folders (the scratch
  // one stands in for /usr/sbin) whatever PATH holds.
  Sleeper again(dir.File("dnsmasq"));
  WriteFileBytes(run + "/NetworkManager/dnsmasq.pid", std::to_string(again.Pid()) + "\n");
  ASSERT_TRUE(BindMount(run, "/run"));
  ASSERT_TRUE(BindMount(system, "/usr/sbin"));
  WriteFileBytes(calls, "");
  const HelperRun helper = RunHelper("write", "a.example\n");
  EXPECT_EQ(helper.answer["flushed"].toArray(), (QJsonArray{"systemd-resolved", "dnsmasq"}));
  EXPECT_EQ(helper.answer["flushFailed"].toArray(), QJsonArray{"nscd"});
  EXPECT_EQ(helper.exitCode, 0);  // a failed flush is reported, not fatal
  EXPECT_EQ(ReadFileBytes(calls).find("user's"), std::string::npos);
  EXPECT_EQ(again.EndedBy(true), SIGHUP);
  ::umount2("/usr/sbin", MNT_DETACH);
  ::umount2("/run", MNT_DETACH);
}

// The IPv4 addresses that the DNS server at 127.0.0.1:port answers for name (one query of type A
// over UDP), separated by blanks; "" for none, "no answer" when none came within two seconds.
std::string AskDns(int port, const std::string& name) {
  std::string query("\x12\x34\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12);
  for (size_t from = 0; from <= name.size();) {
    const size_t dot = std::min(name.find('.', from), name.size());
    query += static_cast<char>(dot - from);
    query += name.substr(from, dot - from);
    from = dot + 1;
  }
  query += std::string("\x00\x00\x01\x00\x01", 5);
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(port));
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  unsigned char reply[1500];
  ssize_t n = -1;
  pollfd wait{fd, POLLIN, 0};
  if (::sendto(fd, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&server),
               sizeof server) == static_cast<ssize_t>(query.size()) &&
      ::poll(&wait, 1, 2000) == 1) {
    n = ::recv(fd, reply, sizeof reply, 0);
  }
  ::close(fd);
  if (n < 12) {
    return "no answer";
  }
  const auto skipName = [&](size_t at) {
    while (at < static_cast<size_t>(n) && reply[at] != 0) {
      if ((reply[at] & 0xC0) == 0xC0) {
        return at + 2;
      }
      at += reply[at] + 1u;
    }
    return at + 1;
  };
  size_t at = skipName(12) + 4;
  std::string addresses;
  for (int answers = reply[6] * 256 + reply[7]; answers > 0 && at < static_cast<size_t>(n);
       --answers) {
    at = skipName(at);
    if (at + 10 > static_cast<size_t>(n)) {
      break;
    }
    const int type = reply[at] * 256 + reply[at + 1];
    const size_t length = reply[at + 8] * 256u + reply[at + 9];
    at += 10;
    if (type == 1 && length == 4 && at + 4 <= static_cast<size_t>(n)) {
      char text[INET_ADDRSTRLEN];
      ::inet_ntop(AF_INET, reply + at, text, sizeof text);
      addresses += (addresses.empty() ? "" : " ") + std::string(text);
    }
    at += length;
  }
  return addresses;
}

// A real dnsmasq, as NetworkManager runs it for its local cache, in a private network namespace:
// it reads the (scratch) hosts file when it starts, and answers what the helper wrote only when
// the helper has told it to read the file again.
TEST_F(Helper, ALocalDnsmasqAnswersWhatTheHelperWrote) {
  const char* dnsmasqProgram = "/usr/sbin/dnsmasq";
  if (!platform::PathExists(dnsmasqProgram)) {
    GTEST_SKIP() << "dnsmasq is not installed (scripts/setup.sh installs it)";
  }
  ASSERT_EQ(::unshare(CLONE_NEWNET), 0);
  ASSERT_TRUE(LoopbackUp());
  WriteFileBytes("/etc/hosts", kForeign + "192.0.2.10 moved.example\n");
  WriteFileBytes("/etc/passwd", "root:x:0:0:root:/root:/bin/sh\n");  // dnsmasq's --user
  WriteFileBytes("/etc/group", "root:x:0:\n");
  const int port = 5353;
  const std::vector<std::string> argv = {dnsmasqProgram,
                                         "--keep-in-foreground",
                                         "--conf-file=/dev/null",
                                         "--no-resolv",
                                         "--bind-interfaces",
                                         "--listen-address=127.0.0.1",
                                         "--port=" + std::to_string(port),
                                         "--pid-file=",
                                         "--user=root",
                                         "--log-facility=/dev/null"};
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, dnsmasqProgram, nullptr, nullptr, args.data(), environ), 0);
  struct Stop {
    pid_t pid;
    ~Stop() {
      ::kill(pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
  } stop{pid};
  // Ready when it answers from the file.
  std::string answer;
  int status = 0;
  for (int i = 0; i < 10 && answer != "192.0.2.10" && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
    answer = AskDns(port, "moved.example");
  }
  ASSERT_EQ(answer, "192.0.2.10");
  EXPECT_EQ(AskDns(port, "blocked.example"), "");

  const std::string run = dir.File("run");
  ::mkdir(run.c_str(), 0755);
  ::mkdir((run + "/NetworkManager").c_str(), 0755);
  WriteFileBytes(run + "/NetworkManager/dnsmasq.pid", std::to_string(pid) + "\n");
  ASSERT_TRUE(BindMount(run, "/run"));
  const HelperRun block = RunHelper("write", "blocked.example\n");
  EXPECT_EQ(block.answer["flushed"].toArray(), QJsonArray{"dnsmasq"});
  // SIGHUP is handled between queries: the first answer after it may still be the old one only
  // while dnsmasq has not yet taken the signal, so it is asked until it answers or 2 s pass.
  for (int i = 0; i < 20 && answer != "0.0.0.0"; ++i) {
    answer = AskDns(port, "blocked.example");
    if (answer != "0.0.0.0") {
      ::poll(nullptr, 0, 100);
    }
  }
  EXPECT_EQ(answer, "0.0.0.0");
  EXPECT_EQ(AskDns(port, "moved.example"), "192.0.2.10");
  ::umount2("/run", MNT_DETACH);
}

// The blocking operation of a program run by a user: pkexec (a stand-in on PATH) starts the
// helper, or its password prompt is cancelled.
TEST_F(Helper, AUsersProgramBlocksThroughPkexecAndACancelledPromptChangesNothing) {
  MessageRecorder messages;
  SettingsData settings;
  settings.SetSettingsFilePath(dir.File("settings.db"));
  settings.ReadSettingsFromFile();
  WebsiteTable table;
  HelperBackend backend(helper);
  BlockingService engine(settings, backend);
  engine.RefreshListStatus(table);
  const std::string calls = dir.File("pkexec-calls");

  WriteScript(binDir + "/pkexec", "echo \"$*\" >> " + calls + "; exit 126");
  table.SetCell(0, kColumnPending, "Blocked");
  EXPECT_EQ(Told(messages, engine.PerformBlockingOperation(table, BlockingMode::kSaveStatuses)), 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{kPromptCancelledMessage});
  EXPECT_EQ(Hosts(), kForeign);
  EXPECT_EQ(table.Cell(0, kColumnStatus), "Not Blocked");
  EXPECT_EQ(ReadFileBytes(calls), helper + " write\n");

  // Not granted (a wrong password, no agent, no system bus): said so, not a failed write.
  messages.Clear();
  WriteScript(binDir + "/pkexec", "exit 127");
  EXPECT_EQ(Told(messages, engine.PerformBlockingOperation(table, BlockingMode::kSaveStatuses)), 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{kAuthorizationRefusedMessage});
  EXPECT_EQ(HelperExitCode(HostsRewriteResult::AuthorizationRefused), 77);
  EXPECT_EQ(Hosts(), kForeign);

  messages.Clear();
  WriteScript(binDir + "/pkexec", "exec \"$@\"");
  EXPECT_EQ(Told(messages, engine.PerformBlockingOperation(table, BlockingMode::kSaveStatuses)), 1);
  EXPECT_TRUE(messages.Texts().empty());
  std::string lines;
  GetBuiltinEntryLines(table.Name(0), lines);
  EXPECT_EQ(Hosts(), kForeign + "\n" + BuildHostsSection(lines));
  EXPECT_EQ(table.Cell(0, kColumnStatus), "Blocked");
}

// A plan handed to the helper through pkexec: it is kept beside the backups with the section it
// says, checked like a request of hosts, and while its lock holds the helper refuses every verb
// that would lift it, naming the lock, whoever calls it.
TEST_F(Helper, KeepsAPlanAndRefusesWhatWouldLiftItsLock) {
  const std::time_t now = std::time(nullptr);
  schedule::Plan plan;
  schedule::PlannedWebsite focus;
  focus.name = "Focus";
  focus.hosts = {"focus.example", "www.focus.example"};
  focus.blocked = true;
  focus.blockedUntil = now + 3600;
  focus.locked = true;
  plan.websites = {focus};

  // A plan with a name the section may not hold is refused whole.
  schedule::Plan bad = plan;
  bad.websites[0].hosts.push_back("localhost");
  const HelperRun refused = RunHelper("plan", schedule::PlanJson(bad));
  EXPECT_EQ(refused.exitCode, 65);
  EXPECT_EQ(refused.answer["result"].toString(), "bad-request");
  EXPECT_EQ(Hosts(), kForeign);

  const HelperRun kept = RunHelper("plan", schedule::PlanJson(plan));
  ASSERT_EQ(kept.exitCode, 0) << kept.output;
  EXPECT_NE(Hosts().find("0.0.0.0 www.focus.example\n"), std::string::npos);
  ASSERT_TRUE(platform::PathExists(backupDir + "/plan.json"));
  const std::string written = Hosts();

  schedule::Plan unlocked = plan;
  unlocked.websites[0].blocked = false;
  struct Case {
    const char* verb;
    std::string input;
  } cases[] = {
      {"write", "other.example\n"},
      {"remove", ""},
      {"restore", ""},
      {"plan", schedule::PlanJson(unlocked)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb);
    const HelperRun run = RunHelper(c.verb, c.input);
    EXPECT_EQ(run.exitCode, 77);
    EXPECT_EQ(run.answer["result"].toString(), "locked");
    EXPECT_EQ(run.answer["lockedName"].toString(), "Focus");
    EXPECT_EQ(run.answer["lockedUntil"].toInteger(), now + 3600);
    EXPECT_EQ(Hosts(), written);
  }

  // Someone takes the lines out by hand: the guard puts them back.
  WriteFileBytes("/etc/hosts", kForeign);
  EXPECT_EQ(RunHelper("guard", "").exitCode, 0);
  EXPECT_EQ(Hosts(), written);
  EXPECT_EQ(RunHelper("apply", "").exitCode, 0);
  EXPECT_EQ(Hosts(), written);

  // A user's program through pkexec hears whose lock it is and until when.
  WriteScript(binDir + "/pkexec", "exec \"$@\"");
  HelperBackend backend(helper);
  EXPECT_EQ(backend.RemoveSection(), HostsRewriteResult::Locked);
  ASSERT_TRUE(backend.RefusingLock());
  EXPECT_EQ(backend.RefusingLock()->name, "Focus");
  EXPECT_EQ(backend.RefusingLock()->until, now + 3600);
  EXPECT_EQ(Hosts(), written);
}

// The system's backend: a process run as root writes itself and one run by a user goes through
// pkexec, to the installed helper; not when that helper is a user's.
TEST_F(Helper, TheWayDependsOnWhoRunsTheProgram) {
  if (!ScratchInstallation({HG_INSTALL_HELPERDIR})) {
    GTEST_SKIP() << "no scratch folder can stand in for " HG_INSTALL_HELPERDIR;
  }
  const std::string installed = std::string(HG_INSTALL_HELPERDIR) + "/hostgarde-helper";
  CopyHelper(installed);
  const std::string calls = binDir + "/pkexec-calls";  // the user's pkexec writes it
  WriteScript(binDir + "/pkexec", "echo \"$*\" >> " + calls + "; exit 126");
  ::chmod(dir.Path().c_str(), 0755);
  ASSERT_EQ(::chown(binDir.c_str(), 65534, 65534), 0);
  EXPECT_EQ(SystemBackend()->WriteSection({"a.example"}), HostsRewriteResult::Done);
  const auto asUser = [] {
    return RunAsNobody([] {
      return std::to_string(static_cast<int>(SystemBackend()->WriteSection({"b.example"})));
    });
  };
  EXPECT_EQ(asUser(), std::to_string(static_cast<int>(HostsRewriteResult::NotAuthorized)));
  EXPECT_EQ(ReadFileBytes(calls), installed + " write\n");

  ASSERT_EQ(::chown(installed.c_str(), 65534, 65534), 0);
  EXPECT_EQ(asUser(), std::to_string(static_cast<int>(HostsRewriteResult::UntrustedHelper)));
  EXPECT_EQ(ReadFileBytes(calls), installed + " write\n");  // pkexec was not asked again
  EXPECT_EQ(Hosts().find("b.example"), std::string::npos);
}

// pkexec runs as root whatever it is given: a user's program hands it only a helper that root
// alone can change, in folders that root alone can change, and the helper itself refuses to work
// through pkexec from anywhere else. Run by root itself (sudo), a user's copy works, as a
// portable copy that keeps its backups beside itself.
TEST_F(Helper, ThroughPkexecOnlyAHelperThatRootAloneCanChange) {
  const std::string calls = dir.File("pkexec-calls");
  WriteScript(binDir + "/pkexec", "echo \"$*\" >> " + calls + "; exec \"$@\"");
  ::chmod(dir.Path().c_str(), 0755);
  struct Case {
    const char* what;
    uid_t aboveOwner;
    uid_t folderOwner;
    uid_t fileOwner;
    bool rootsAlone;
  } cases[] = {
      {"root's all the way up", 0, 0, 0, true},
      {"the helper is a user's", 0, 0, 65534, false},
      {"its folder is a user's", 0, 65534, 0, false},
      {"a folder above it is a user's", 65534, 0, 0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string above = dir.File("place" + std::to_string(n++));
    const std::string folder = above + "/bin";
    const std::string copy = folder + "/hostgarde-helper";
    ::mkdir(above.c_str(), 0755);
    ::mkdir(folder.c_str(), 0755);
    CopyHelper(copy, c.fileOwner);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chown(above.c_str(), c.aboveOwner, c.aboveOwner), 0);
    EXPECT_EQ(platform::IsRootOwnedAllTheWayUp(copy), c.rootsAlone);

    // The program of a user.
    WriteFileBytes(calls, "");
    const HostsRewriteResult written = HelperBackend(copy).WriteSection({"a.example"});
    EXPECT_EQ(written,
              c.rootsAlone ? HostsRewriteResult::Done : HostsRewriteResult::UntrustedHelper);
    EXPECT_EQ(ReadFileBytes(calls), c.rootsAlone ? copy + " write\n" : "");
    EXPECT_EQ(Hosts() != kForeign, c.rootsAlone);
    WriteFileBytes("/etc/hosts", kForeign);

    // The helper started through pkexec by whoever can (PKEXEC_UID is pkexec's).
    ::setenv("PKEXEC_UID", "65534", 1);
    const HelperRun run = RunHelperAt(copy, "write", "a.example\n");
    ::unsetenv("PKEXEC_UID");
    EXPECT_EQ(run.exitCode, c.rootsAlone ? 0 : 77);
    EXPECT_EQ(run.answer["result"].toString(), c.rootsAlone ? "done" : "untrusted-helper");
    EXPECT_EQ(run.answer["error"].toString().isEmpty(), c.rootsAlone);
    EXPECT_EQ(Hosts() != kForeign, c.rootsAlone);
    EXPECT_EQ(platform::PathExists(folder + "/hosts-backups"), c.rootsAlone);
    WriteFileBytes("/etc/hosts", kForeign);

    // Root itself: a portable copy, wherever it lies.
    const HelperRun asRoot = RunHelperAt(copy, "remove", "");
    EXPECT_EQ(asRoot.exitCode, 0);
    EXPECT_EQ(RunHelperAt(copy, "write", "a.example\n").exitCode, 0);
    EXPECT_EQ(ReadFileBytes(folder + "/hosts-backups/hosts.original"), kForeign);
    WriteFileBytes("/etc/hosts", kForeign);
  }

  // A user's program is told why, and what to do.
  MessageRecorder messages;
  SettingsData settings;
  settings.SetSettingsFilePath(dir.File("settings.db"));
  settings.ReadSettingsFromFile();
  WebsiteTable table;
  HelperBackend backend(dir.File("place1/bin/hostgarde-helper"));
  BlockingService engine(settings, backend);
  engine.RefreshListStatus(table);
  table.SetCell(0, kColumnPending, "Blocked");
  EXPECT_EQ(Told(messages, engine.PerformBlockingOperation(table, BlockingMode::kSaveStatuses)), 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{std::string(kUntrustedHelperMessage) +
                                                       platform::HelperProgram()});
  EXPECT_EQ(Hosts(), kForeign);
}

// A user who renames the folder of a copy back and forth while root runs it (sudo, or a root job)
// never makes it take the installation's state folder for its own; through pkexec it refuses
// every time.
TEST_F(Helper, AFolderSwappedWhileItRunsNeverMakesACopyTheInstalledOne) {
  if (!ScratchInstallation({HG_INSTALL_STATEDIR})) {
    GTEST_SKIP() << "no scratch folder can stand in for " HG_INSTALL_STATEDIR;
  }
  ::rmdir(HG_INSTALL_STATEDIR);  // made by the first backup that would go there
  const std::string home = dir.File("home");
  const std::string folder = home + "/bin";
  const std::string swapped = home + "/bin.old";
  ::mkdir(home.c_str(), 0755);
  ::mkdir(folder.c_str(), 0755);
  CopyHelper(folder + "/hostgarde-helper", 65534);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);

  // Started through a descriptor, so that every run starts whatever the folder is called then.
  const int exe = ::open((folder + "/hostgarde-helper").c_str(), O_RDONLY);
  ASSERT_GE(exe, 0);
  std::atomic<bool> stop{false};
  std::thread user([&] {
    while (!stop) {
      ::rename(folder.c_str(), swapped.c_str());
      ::rename(swapped.c_str(), folder.c_str());
    }
  });
  int ran = 0;
  int refused = 0;
  for (int attempt = 0; attempt < 2000 && ran < 100; ++attempt) {
    const bool pkexec = attempt % 2 == 1;
    if (pkexec) {
      ::setenv("PKEXEC_UID", "65534", 1);
    }
    const HelperRun run = RunHelperAt("/dev/fd/" + std::to_string(exe), "write",
                                      "r" + std::to_string(attempt) + ".example\n");
    ::unsetenv("PKEXEC_UID");
    if (run.exitCode == -1) {
      continue;  // renamed away just as it was started
    }
    ++ran;
    if (pkexec) {
      refused += run.exitCode == 77 ? 1 : 0;
    }
    ASSERT_FALSE(platform::PathExists(HG_INSTALL_STATEDIR)) << "after run " << ran;
  }
  stop = true;
  user.join();
  ::close(exe);
  EXPECT_EQ(ran, 100);
  EXPECT_GT(refused, 0);
  EXPECT_FALSE(platform::PathExists(HG_INSTALL_STATEDIR));
}

TEST_F(Helper, KeepsTheOriginalAndRestoresItAfterShowingWhatChanges) {
  EXPECT_EQ(RunHelper("restore-preview", "").output,
            "{\"result\":\"no-backup\",\"names\":0,\"flushed\":[],\"flushFailed\":[],"
            "\"comeBack\":[],\"go\":[]}\n");
  EXPECT_EQ(RunHelper("restore", "").exitCode, 66);
  ASSERT_EQ(RunHelper("write", "a.example\n").exitCode, 0);
  EXPECT_EQ(ReadFileBytes(backupDir + "/hosts.original"), kForeign);
  struct stat st {};
  ASSERT_EQ(::stat((backupDir + "/hosts.original").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  WriteFileBytes("/etc/hosts", Hosts() + "10.0.0.1 added.lan\n");

  const HelperRun preview = RunHelper("restore-preview", "");
  EXPECT_EQ(preview.exitCode, 0);
  EXPECT_EQ(preview.answer["comeBack"].toArray(), QJsonArray());
  EXPECT_TRUE(preview.answer["go"].toArray().contains("10.0.0.1 added.lan"));
  EXPECT_TRUE(preview.answer["go"].toArray().contains(QString::fromUtf8(kSectionStartMarker)));
  std::string go;
  for (const QJsonValue& line : preview.answer["go"].toArray()) {
    go += (go.empty() ? "" : ",") + platform::JsonString(line.toString().toStdString());
  }
  EXPECT_EQ(preview.output,
            "{\"result\":\"done\",\"names\":0,\"flushed\":[],\"flushFailed\":[],\"comeBack\":[],"
            "\"go\":[" +
                go + "]}\n");
  EXPECT_NE(Hosts(), kForeign);  // a preview writes nothing

  // A user's program: the summary first, then the restore, both through pkexec.
  MessageRecorder messages;
  SettingsData settings;
  settings.SetSettingsFilePath(dir.File("settings.db"));
  settings.ReadSettingsFromFile();
  WebsiteTable table;
  HelperBackend backend(helper);
  BlockingService engine(settings, backend);
  RecordedCaller caller(messages);
  engine.RefreshListStatus(table);
  WriteScript(binDir + "/pkexec", "exec \"$@\"");
  messages.AnswerNext(platform::MessageAnswer::No);
  EXPECT_EQ(Told(messages, engine.RestoreOriginalHostsFile(table, &caller)), 0);
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find("will go:"), std::string::npos);
  EXPECT_NE(messages.Texts()[0].find("  - 10.0.0.1 added.lan\n"), std::string::npos);
  EXPECT_NE(Hosts(), kForeign);
  messages.AnswerNext(platform::MessageAnswer::Yes);
  EXPECT_EQ(Told(messages, engine.RestoreOriginalHostsFile(table, &caller)), 1);
  EXPECT_EQ(Hosts(), kForeign);

  // Remove through the helper: a section goes whole, the rest stays.
  ASSERT_EQ(RunHelper("write", "b.example\n").exitCode, 0);
  messages.AnswerNext(platform::MessageAnswer::Yes);
  EXPECT_EQ(Told(messages, engine.RemoveProgramSection(table, &caller)), 1);
  EXPECT_EQ(Hosts(), kForeign);

  // The kept copies, named through the helper: the original first, then the newest.
  std::vector<std::string> backups;
  ASSERT_EQ(backend.ListBackups(backups), HostsRewriteResult::Done);
  ASSERT_GE(backups.size(), 2u);
  EXPECT_EQ(backups[0], kOriginalBackupName);
  EXPECT_EQ(backups[1], "hosts.1");
}

// The polkit actions, as pkexec picks them: the first action whose exec.path is the program and
// whose exec.argv1, when it has one, is the first argument. Each verb of the helper must have
// exactly one, so that the order in which polkit lists them does not matter; remove and restore
// ask for the password every time, write and the preview may keep it.
TEST(PolkitPolicy, EachVerbHasItsOwnActionAndRemoveAndRestoreAlwaysAsk) {
  QFile file(QString::fromUtf8(HG_POLICY_FILE));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  struct Action {
    std::string id;
    std::map<std::string, std::string> annotations;
    std::map<std::string, std::string> defaults;
  };
  std::vector<Action> actions;
  QXmlStreamReader xml(&file);
  std::string inDefaults;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) {
      continue;
    }
    const std::string name = xml.name().toString().toStdString();
    if (name == "action") {
      actions.push_back({xml.attributes().value("id").toString().toStdString(), {}, {}});
    } else if (name == "annotate" && !actions.empty()) {
      const std::string key = xml.attributes().value("key").toString().toStdString();
      actions.back().annotations[key] = xml.readElementText().toStdString();
    } else if (name.rfind("allow_", 0) == 0 && !actions.empty()) {
      actions.back().defaults[name] = xml.readElementText().toStdString();
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  struct Verb {
    const char* verb;
    const char* action;
    const char* active;
  } verbs[] = {
      {kHelperWriteVerb, "org.korvane.hostgarde.write-hosts", "auth_admin_keep"},
      {kHelperRemoveVerb, "org.korvane.hostgarde.remove-section", "auth_admin"},
      {kHelperRestoreVerb, "org.korvane.hostgarde.restore-hosts", "auth_admin"},
      {kHelperPreviewRestoreVerb, "org.korvane.hostgarde.preview-restore", "auth_admin_keep"},
      {kHelperBackupsVerb, "org.korvane.hostgarde.list-backups", "auth_admin_keep"},
      {kHelperPlanVerb, "org.korvane.hostgarde.write-plan", "auth_admin_keep"},
      {kHelperApplyVerb, "org.korvane.hostgarde.apply-plan", "yes"},
      {kHelperGuardVerb, "org.korvane.hostgarde.guard-plan", "yes"},
  };
  for (const Verb& v : verbs) {
    SCOPED_TRACE(v.verb);
    std::vector<const Action*> picked;
    for (const Action& action : actions) {
      const auto path = action.annotations.find("org.freedesktop.policykit.exec.path");
      const auto argv1 = action.annotations.find("org.freedesktop.policykit.exec.argv1");
      if (path != action.annotations.end() && path->second == HG_INSTALLED_HELPER &&
          (argv1 == action.annotations.end() || argv1->second == v.verb)) {
        picked.push_back(&action);
      }
    }
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0]->id, v.action);
    EXPECT_EQ(picked[0]->defaults.at("allow_active"), v.active);
    EXPECT_EQ(picked[0]->defaults.at("allow_inactive"), "auth_admin");
    EXPECT_EQ(picked[0]->defaults.at("allow_any"), "auth_admin");
  }
  // polkit's own document type definition, where polkit is installed.
  const char* dtd = "/usr/share/polkit-1/policyconfig-1.dtd";
  if (platform::PathExists(dtd) && platform::PathExists("/usr/bin/xmllint")) {
    EXPECT_EQ(platform::RunProgram(
                  {"/usr/bin/xmllint", "--noout", "--nonet", "--dtdvalid", dtd, HG_POLICY_FILE}),
              0);
  }
}
