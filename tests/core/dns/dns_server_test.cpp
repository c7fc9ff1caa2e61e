// The DNS servers of this computer kept blocking the same names as the hosts file: dnsmasq,
// unbound and named (BIND) each run in a private network namespace, with their configuration
// folders, /run and the hosts file scratch copies in a private mount namespace, and a stand-in
// upstream server (another dnsmasq) that answers every other name with an address of its own.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "core/dns/dns_driver.h"
#include "core/dns/dns_server.h"
#include "core/hosts/hosts_backend.h"
#include "core/platform/paths.h"
#include "find_program.h"
#include "mount_namespace.h"
#include "running_dnsmasq.h"
#include "scratch_dir.h"
#include "silent_dns.h"

extern char** environ;

namespace {

constexpr const char* kUpstreamAddress = "192.0.2.7";

// A server run in the foreground by the test, ended with it.
class Daemon {
 public:
  explicit Daemon(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    ::posix_spawn_file_actions_destroy(&actions);
  }
  ~Daemon() { Stop(); }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
};

// dig's short answer at 127.0.0.1, or its status ("NXDOMAIN", "no reply").
std::string Ask(const std::string& name, const std::string& type) {
  static const std::string dig = FindProgram("dig");
  const std::string answer =
      RunProgram({dig, "@127.0.0.1", "+tries=1", "+time=1", "+short", name, type});
  if (!answer.empty()) {
    return answer;
  }
  const std::string full = RunProgram({dig, "@127.0.0.1", "+tries=1", "+time=1", name, type});
  const size_t status = full.find("status: ");
  return status == std::string::npos ? "no reply"
                                     : full.substr(status + 8, full.find(',', status) - status - 8);
}

// Waits until the server answers the name so, for no longer than the limit: the server has
// taken its new files in by then.
bool AnswersWithin(const std::string& name, const std::string& type, const std::string& expected,
                   std::chrono::milliseconds limit, std::string& last) {
  const auto end = std::chrono::steady_clock::now() + limit;
  do {
    last = Ask(name, type);
    if (last == expected) {
      return true;
    }
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

// Every folder a server's configuration lies in, and /run, as scratch copies of this test.
struct ScratchSystem {
  ScratchDir dir;
  bool ready = false;

  ScratchSystem() {
    namespace fs = std::filesystem;
    if (!EnterPrivateMountNamespace()) {
      return;
    }
    for (const char* folder : {"dnsmasq.d", "unbound/unbound.conf.d", "bind", "state", "cache"}) {
      fs::create_directories(dir.File(folder));
    }
    WriteFileBytes(dir.File("hosts"), "127.0.0.1 localhost\n");
    ready = BindMount(dir.File("hosts"), "/etc/hosts") && MountTmpfs("/run", 1 << 20);
    // Over the folders the servers' packages made; a server whose folder is missing is not
    // installed, and its test says so.
    for (const auto& [from, onto] :
         {std::pair<const char*, const char*>{"dnsmasq.d", "/etc/dnsmasq.d"},
          {"unbound", "/etc/unbound"},
          {"bind", "/etc/bind"}}) {
      if (fs::is_directory(onto)) {
        ready = ready && BindMount(dir.File(from), onto);
      }
    }
    ready = ready && ::unshare(CLONE_NEWNET) == 0 && LoopbackUp();
    fs::create_directories("/run/dnsmasq");
    fs::create_directories("/run/named");
    platform::SetHostsBackupDir(dir.File("state"));
  }
  ~ScratchSystem() { platform::SetHostsBackupDir(""); }
};

struct ServerCase {
  DnsServerKind kind;
  const char* program;
  const char* package;
};

class DnsServerTest : public ::testing::TestWithParam<ServerCase> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "needs root, for private mount and network namespaces";
    }
    system_ = std::make_unique<ScratchSystem>();
    ASSERT_TRUE(system_->ready);
    REQUIRE_PROGRAM(dnsmasq, "dnsmasq", "dnsmasq");
    if (!std::filesystem::is_directory(Setup().includeDir + "/.")) {
      if (InCi()) {
        FAIL() << Setup().includeDir << " is missing: install " << GetParam().package;
      }
      GTEST_SKIP() << GetParam().package << " is not installed";
    }
    upstream_ = std::make_unique<RunningDnsmasq>(
        dnsmasq,
        std::vector<std::string>{"--port=5353", "--address=/#/" + std::string(kUpstreamAddress)});
    ASSERT_TRUE(upstream_->Started()) << upstream_->Said();
    WriteConfiguration();
    backend_ = std::make_unique<HostsFileBackend>("/etc/hosts", SectionOptions{});
  }

  // The server's configuration as an administrator keeps it, around our files.
  void WriteConfiguration() {
    switch (GetParam().kind) {
      case DnsServerKind::kDnsmasq:
        WriteFileBytes("/etc/dnsmasq.d/README", "# The administrator's folder.\n");
        break;
      case DnsServerKind::kUnbound:
        WriteFileBytes("/etc/unbound/unbound.conf",
                       "server:\n  interface: 127.0.0.1\n  username: \"\"\n  chroot: \"\"\n"
                       "  pidfile: \"/run/unbound.pid\"\n  do-not-query-localhost: no\n"
                       "  module-config: \"iterator\"\n  use-syslog: no\n"
                       "forward-zone:\n  name: \".\"\n  forward-addr: 127.0.0.1@5353\n"
                       "include-toplevel: \"/etc/unbound/unbound.conf.d/*.conf\"\n");
        break;
      case DnsServerKind::kBind:
        WriteFileBytes("/etc/bind/named.conf",
                       "include \"/etc/bind/named.conf.options\";\n"
                       "include \"/etc/bind/named.conf.local\";\n");
        WriteFileBytes("/etc/bind/named.conf.options",
                       "options {\n\tdirectory \"" + system_->dir.File("cache") +
                           "\";\n\tlisten-on { 127.0.0.1; };\n\tlisten-on-v6 { none; };\n"
                           "\tforwarders { 127.0.0.1 port 5353; };\n\tforward only;\n"
                           "\tdnssec-validation no;\n\tpid-file \"/run/named/named.pid\";\n};\n");
        // No line end at the end: the file must come back exactly so.
        WriteFileBytes("/etc/bind/named.conf.local", "// The administrator's zones.");
        break;
    }
  }

  std::unique_ptr<Daemon> StartServer() {
    const std::string program = FindProgram(GetParam().program);
    std::unique_ptr<Daemon> daemon;
    switch (GetParam().kind) {
      case DnsServerKind::kDnsmasq:
        // As the system runs it: it reads its list of names again after it gave up root.
        daemon = std::make_unique<Daemon>(std::vector<std::string>{
            program, "--keep-in-foreground", "--no-resolv", "--no-hosts", "--conf-file=/dev/null",
            "--conf-dir=/etc/dnsmasq.d,.dpkg-dist,.dpkg-old,.dpkg-new",
            "--listen-address=127.0.0.1", "--bind-interfaces", "--user=nobody",
            "--pid-file=/run/dnsmasq/dnsmasq.pid", "--server=127.0.0.1#5353"});
        break;
      case DnsServerKind::kUnbound:
        daemon = std::make_unique<Daemon>(
            std::vector<std::string>{program, "-d", "-c", "/etc/unbound/unbound.conf"});
        break;
      case DnsServerKind::kBind:
        daemon = std::make_unique<Daemon>(
            std::vector<std::string>{program, "-f", "-u", "root", "-c", "/etc/bind/named.conf"});
        break;
    }
    std::string last;
    EXPECT_TRUE(AnswersWithin("start.example.com", "A", std::string(kUpstreamAddress) + "\n",
                              std::chrono::seconds(20), last))
        << last;
    return daemon;
  }

  DnsServerSetup Setup() const { return SystemDnsServerSetup(GetParam().kind); }

  // What the server's configuration folder holds, file by file.
  static std::map<std::string, std::string> Folder(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file()) {
        files[entry.path()] = ReadFileBytes(entry.path());
      }
    }
    return files;
  }

  std::unique_ptr<ScratchSystem> system_;
  std::unique_ptr<RunningDnsmasq> upstream_;
  std::unique_ptr<HostsFileBackend> backend_;
};

TEST_P(DnsServerTest, BlocksWhatTheHostsFileBlocksFollowsEveryChangeAndGoesAgainByteForByte) {
  REQUIRE_PROGRAM(server, GetParam().program, GetParam().package);
  REQUIRE_PROGRAM(dig, "dig", "bind9-dnsutils");
  const std::string folder = Setup().includeDir;
  const std::map<std::string, std::string> before = Folder(folder);
  std::unique_ptr<Daemon> daemon = StartServer();
  ASSERT_EQ(backend_->WriteSection({"tracker.example.com", "ads.example.com"}),
            HostsRewriteResult::Done);

  const DnsCommandOutcome applied = ChangeDnsServerAsRoot(GetParam().kind, false, 0);
  ASSERT_EQ(applied.result, HostsRewriteResult::Done);
  ASSERT_EQ(applied.change.result, DnsChange::kDone) << applied.change.detail;
  EXPECT_EQ(applied.change.names, 2u);
  if (GetParam().kind == DnsServerKind::kDnsmasq) {
    // dnsmasq reads a new drop-in only when it starts, as an administrator then restarts it.
    EXPECT_EQ(applied.change.reload, DnsReload::kRestartNeeded);
    daemon->Stop();
    daemon = StartServer();
  } else {
    EXPECT_EQ(applied.change.reload, DnsReload::kReloaded);
  }
  std::string last;
  for (const char* name : {"tracker.example.com", "ads.example.com", "ADS.example.com"}) {
    EXPECT_TRUE(AnswersWithin(name, "A", "0.0.0.0\n", std::chrono::seconds(1), last)) << last;
    EXPECT_EQ(Ask(name, "AAAA"), "::\n") << name;
  }
  EXPECT_EQ(Ask("news.example.com", "A"), std::string(kUpstreamAddress) + "\n");

  // A block and an unblock afterwards are followed, and answered within a second.
  std::unique_ptr<BlockingBackend> followed = FollowedOnDnsServers(std::move(backend_));
  ASSERT_EQ(followed->WriteSection({"ads.example.com", "news.example.com"}),
            HostsRewriteResult::Done);
  EXPECT_TRUE(AnswersWithin("news.example.com", "A", "0.0.0.0\n", std::chrono::seconds(1), last))
      << last;
  EXPECT_TRUE(AnswersWithin("tracker.example.com", "A", std::string(kUpstreamAddress) + "\n",
                            std::chrono::seconds(1), last))
      << last;
  EXPECT_EQ(ReadDnsServerStatus(Setup()).names, 2u);

  const DnsCommandOutcome removed = ChangeDnsServerAsRoot(GetParam().kind, true, 0);
  ASSERT_EQ(removed.result, HostsRewriteResult::Done);
  EXPECT_EQ(removed.change.result, DnsChange::kDone) << removed.change.detail;
  EXPECT_EQ(Folder(folder), before);
  EXPECT_FALSE(
      platform::PathExists(Setup().namesFile.empty() ? Setup().dropIn : Setup().namesFile));
  EXPECT_TRUE(AnswersWithin("ads.example.com", "A", std::string(kUpstreamAddress) + "\n",
                            std::chrono::seconds(1), last))
      << last;
  // The section's next change leaves a server without our files alone.
  ASSERT_EQ(followed->WriteSection({"tracker.example.com"}), HostsRewriteResult::Done);
  EXPECT_EQ(Folder(folder), before);
}

// A configuration that fails the server's own check (here the administrator's own mistake beside
// our files) is refused before any reload: every file stays as it was, and the server goes on
// answering as before.
TEST_P(DnsServerTest, AConfigurationThatFailsItsCheckChangesNothing) {
  REQUIRE_PROGRAM(server, GetParam().program, GetParam().package);
  REQUIRE_PROGRAM(dig, "dig", "bind9-dnsutils");
  std::unique_ptr<Daemon> daemon = StartServer();
  ASSERT_EQ(backend_->WriteSection({"tracker.example.com"}), HostsRewriteResult::Done);
  switch (GetParam().kind) {
    case DnsServerKind::kDnsmasq:
      WriteFileBytes("/etc/dnsmasq.d/broken.conf", "no-such-option=1\n");
      break;
    case DnsServerKind::kUnbound:
      WriteFileBytes("/etc/unbound/unbound.conf.d/broken.conf", "server:\n  no-such-option: 1\n");
      break;
    case DnsServerKind::kBind:
      WriteFileBytes("/etc/bind/named.conf.local", "zone \"broken\" { type nonsense; };\n");
      break;
  }
  const std::map<std::string, std::string> before = Folder(Setup().includeDir);
  const DnsCommandOutcome applied = ChangeDnsServerAsRoot(GetParam().kind, false, 0);
  ASSERT_EQ(applied.result, HostsRewriteResult::Done);
  EXPECT_EQ(applied.change.result, DnsChange::kCheckFailed);
  EXPECT_EQ(applied.change.reload, DnsReload::kNone);
  EXPECT_FALSE(applied.change.detail.empty());
  EXPECT_EQ(Folder(Setup().includeDir), before);
  EXPECT_FALSE(platform::PathExists(Setup().dropIn));
  EXPECT_EQ(Ask("tracker.example.com", "A"), std::string(kUpstreamAddress) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Servers, DnsServerTest,
    ::testing::Values(ServerCase{DnsServerKind::kDnsmasq, "dnsmasq", "dnsmasq"},
                      ServerCase{DnsServerKind::kUnbound, "unbound", "unbound"},
                      ServerCase{DnsServerKind::kBind, "named", "bind9"}),
    [](const auto& info) { return std::string(DnsServerName(info.param.kind)); });

// BIND takes one response policy in its options: one of the administrator's is not ours to
// change, and an options block that cannot be found is not guessed at.
TEST(BindPolicyTest, OptionsThatCannotTakeOurPolicyAreLeftAlone) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, for a private mount namespace";
  }
  REQUIRE_PROGRAM(checkconf, "named-checkconf", "bind9-utils");
  ScratchSystem system;
  ASSERT_TRUE(system.ready);
  const std::string local = "// zones\n";
  const char* const refused[] = {
      "options {\n\tresponse-policy { zone \"theirs\"; };\n};\n",
      "options\n{\n\tdirectory \"/tmp\";\n};\n",
      "// no options at all\n",
  };
  for (const char* options : refused) {
    SCOPED_TRACE(options);
    WriteFileBytes("/etc/bind/named.conf.options", options);
    WriteFileBytes("/etc/bind/named.conf.local", local);
    const DnsChangeOutcome outcome =
        ApplyToDnsServer(SystemDnsServerSetup(DnsServerKind::kBind), {"a.example.com"}, true, 0);
    EXPECT_EQ(outcome.result, DnsChange::kCannotInclude);
    EXPECT_EQ(ReadFileBytes("/etc/bind/named.conf.options"), options);
    EXPECT_EQ(ReadFileBytes("/etc/bind/named.conf.local"), local);
    EXPECT_FALSE(platform::PathExists("/etc/bind/korvane-hostgarde.rpz"));
  }
}

// A server that is not installed is said so, and nothing is made for it.
TEST(DnsServerAbsentTest, NotInstalledChangesNothing) {
  DnsServerSetup setup = SystemDnsServerSetup(DnsServerKind::kUnbound);
  setup.includeDir = "/nonexistent/unbound.conf.d";
  setup.dropIn = setup.includeDir + "/korvane-hostgarde.conf";
  EXPECT_EQ(ApplyToDnsServer(setup, {"a.example.com"}, true, 0).result, DnsChange::kNotInstalled);
  EXPECT_EQ(RemoveFromDnsServer(setup).result, DnsChange::kNotInstalled);
  EXPECT_FALSE(ReadDnsServerStatus(setup).installed);
}

}  // namespace
