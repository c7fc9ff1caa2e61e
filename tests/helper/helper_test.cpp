// The privileged helper, run as root in a private mount namespace with a scratch folder over /etc:
// what it refuses, what it writes, what it flushes; and the way a program run by a user reaches
// it through pkexec.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "child_process.h"
#include "helper/name_caches.h"
#include "hosts/blocking_engine.h"
#include "hosts/helper_request.h"
#include "hosts/section.h"
#include "hosts/section_writer.h"
#include "message_recorder.h"
#include "mount_namespace.h"
#include "platform/process.h"
#include "scratch_dir.h"
#include "settings/settings_data.h"

namespace {

const std::string kForeign = "127.0.0.1 localhost\n192.0.2.7 printer.lan\n";

struct HelperRun {
  int exitCode = -1;
  QJsonObject answer;
};

HelperRun RunHelper(const std::string& verb, const std::string& input) {
  std::string output;
  HelperRun run;
  run.exitCode = platform::RunProgram({HG_HELPER_EXE, verb}, input, &output);
  run.answer = QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
  return run;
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
    // The helper keeps its backups beside itself (a portable copy): a scratch folder stands
    // there, so that every test starts without any.
    ::mkdir(helperBackups.c_str(), 0700);
    ::mkdir(backupDir.c_str(), 0700);
    ASSERT_TRUE(BindMount(backupDir, helperBackups));
  }
  void TearDown() override {
    if (!path.empty()) {
      ::setenv("PATH", path.c_str(), 1);
    }
    SetSectionWriter({});
    SetHostsFileChanger({});
  }

  std::string Hosts() { return ReadFileBytes("/etc/hosts"); }

  ScratchDir dir;
  std::string etcDir = dir.File("etc");
  std::string backupDir = dir.File("backups");
  std::string helperBackups = std::string(HG_HELPER_DIR) + "/hosts-backups";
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
    EXPECT_EQ(Hosts(), kForeign);
  }
  // Usage: anything but one known verb.
  for (const std::vector<std::string>& argv :
       std::vector<std::vector<std::string>>{{HG_HELPER_EXE},
                                             {HG_HELPER_EXE, "write", "/tmp/hosts"},
                                             {HG_HELPER_EXE, "--hosts=/tmp/x"}}) {
    EXPECT_EQ(platform::RunProgram(argv, "a.example\n"), 64);
  }
  EXPECT_EQ(Hosts(), kForeign);
}

TEST_F(Helper, WritesTheSameSectionAsTheProgramItselfAndRemovesIt) {
  std::string lines;
  GetBuiltinDNSLines("Reddit", lines);
  BuildCustomDNSLines("news.example,live.news.example", lines);
  const HelperRun run = RunHelper("write", HostsRequestFor(lines));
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

TEST_F(Helper, FlushesTheNameCachesThatRun) {
  // A scratch runtime folder with the sockets of both caches, and stand-in programs that record
  // how they were called (nscd fails).
  const std::string run = dir.File("run");
  for (const char* folder : {"", "/systemd", "/systemd/resolve", "/nscd"}) {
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
  const std::string calls = dir.File("calls");
  WriteScript(binDir + "/resolvectl", "echo \"resolvectl $*\" >> " + calls);
  WriteScript(binDir + "/nscd", "echo \"nscd $*\" >> " + calls + "; exit 1");

  const NameCacheFlush flush = FlushNameCaches(run);
  EXPECT_EQ(flush.flushed, std::vector<std::string>{"systemd-resolved"});
  EXPECT_EQ(flush.failed, std::vector<std::string>{"nscd"});
  EXPECT_EQ(ReadFileBytes(calls), "resolvectl flush-caches\nnscd -i hosts\n");

  // Nothing runs: nothing is flushed. The helper reports what it flushed.
  EXPECT_TRUE(FlushNameCaches(dir.File("nothing")).flushed.empty());
  ASSERT_TRUE(BindMount(run, "/run"));
  const HelperRun helper = RunHelper("write", "a.example\n");
  EXPECT_EQ(helper.answer["flushed"].toArray(), QJsonArray{"systemd-resolved"});
  EXPECT_EQ(helper.answer["flushFailed"].toArray(), QJsonArray{"nscd"});
  EXPECT_EQ(helper.exitCode, 0);  // a failed flush is reported, not fatal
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
  BlockingEngine engine(settings, nullptr);
  engine.RefreshListStatus(table);
  SetSectionWriter(HelperSectionWriter(HG_HELPER_EXE));
  const std::string calls = dir.File("pkexec-calls");

  WriteScript(binDir + "/pkexec", "echo \"$*\" >> " + calls + "; exit 126");
  table.SetCell(0, kColumnPending, "Blocked");
  EXPECT_EQ(engine.PerformBlockingOperation(table, 0), 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{kPromptCancelledMessage});
  EXPECT_EQ(Hosts(), kForeign);
  EXPECT_EQ(table.Cell(0, kColumnStatus), "Not Blocked");
  EXPECT_EQ(ReadFileBytes(calls), std::string(HG_HELPER_EXE) + " write\n");

  messages.Clear();
  WriteScript(binDir + "/pkexec", "exec \"$@\"");
  EXPECT_EQ(engine.PerformBlockingOperation(table, 0), 1);
  EXPECT_TRUE(messages.Texts().empty());
  std::string lines;
  GetBuiltinDNSLines(table.Name(0), lines);
  EXPECT_EQ(Hosts(), kForeign + "\n" + BuildHostsSection(lines));
  EXPECT_EQ(table.Cell(0, kColumnStatus), "Blocked");
}

// Without a writer of its own, a process run as root writes itself and one run by a user goes
// through pkexec.
TEST_F(Helper, TheWayDependsOnWhoRunsTheProgram) {
  WriteScript(binDir + "/pkexec", "exit 126");
  ::chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(WriteHostsSection("/etc/hosts", "\n0.0.0.0 a.example", {}), HostsRewriteResult::Done);
  const std::string asUser = RunAsNobody([] {
    return std::to_string(
        static_cast<int>(WriteHostsSection("/etc/hosts", "\n0.0.0.0 b.example", {})));
  });
  EXPECT_EQ(asUser, std::to_string(static_cast<int>(HostsRewriteResult::NotAuthorized)));
  EXPECT_EQ(Hosts().find("b.example"), std::string::npos);
}

TEST_F(Helper, KeepsTheOriginalAndRestoresItAfterShowingWhatChanges) {
  EXPECT_EQ(RunHelper("restore-preview", "").answer["result"].toString(), "no-backup");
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
  EXPECT_NE(Hosts(), kForeign);  // a preview writes nothing

  // A user's program: the summary first, then the restore, both through pkexec.
  MessageRecorder messages;
  SettingsData settings;
  settings.SetSettingsFilePath(dir.File("settings.db"));
  settings.ReadSettingsFromFile();
  WebsiteTable table;
  BlockingEngine engine(settings, nullptr);
  engine.RefreshListStatus(table);
  SetHostsFileChanger(HelperHostsFileChanger(HG_HELPER_EXE));
  WriteScript(binDir + "/pkexec", "exec \"$@\"");
  messages.AnswerNext(platform::MessageAnswer::No);
  EXPECT_EQ(engine.RestoreOriginalHostsFile(table), 0);
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find("will go:"), std::string::npos);
  EXPECT_NE(messages.Texts()[0].find("  - 10.0.0.1 added.lan\n"), std::string::npos);
  EXPECT_NE(Hosts(), kForeign);
  messages.AnswerNext(platform::MessageAnswer::Yes);
  EXPECT_EQ(engine.RestoreOriginalHostsFile(table), 1);
  EXPECT_EQ(Hosts(), kForeign);

  // Remove through the helper: a section goes whole, the rest stays.
  ASSERT_EQ(RunHelper("write", "b.example\n").exitCode, 0);
  messages.AnswerNext(platform::MessageAnswer::Yes);
  EXPECT_EQ(engine.RemoveProgramSection(table), 1);
  EXPECT_EQ(Hosts(), kForeign);
  SetHostsFileChanger({});
}
