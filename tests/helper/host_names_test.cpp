// Which names the program may block, asked of every place that takes one: the settings window's
// list check, the lists loaded from settings.db, and the privileged helper (its request parser
// and the program itself). Run as root in a private mount namespace with a scratch /etc, and in a
// UTS namespace of its own with a host name that has a dot, so that every rule of this computer's
// names shows.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/catalogue/catalogue.h"
#include "core/hosts/helper_backend.h"
#include "core/hosts/helper_request.h"
#include "core/hosts/host_name.h"
#include "core/hosts/section.h"
#include "core/platform/process.h"
#include "core/service/blocking_service.h"
#include "core/settings/settings_data.h"
#include "core/table/website_list.h"
#include "message_recorder.h"
#include "mount_namespace.h"
#include "scratch_dir.h"

namespace {

constexpr const char* kHostName = "hg-test-box.internal";
constexpr const char* kCanonicalName = "hg-test-box.fqdn.example";

// Loopback lines of every kind outside the section; the host name on a line of its own with
// another address, so that its canonical name is not a loopback name too; and inside the
// section a hand-edited loopback line, which names nothing of this computer.
const std::string kHosts = std::string(
                               "127.0.0.1 localhost\n"
                               "127.0.1.1 box-alias.example\n"
                               "127.53.0.1\tLoop.Example.  # any address of 127/8, any case\n"
                               "127.2 short.loop.example\n"
                               "::1 ip6-localhost ip6.loopback.example\n"
                               "192.0.2.10 ") +
                           kCanonicalName + " " + kHostName +
                           "\n"
                           "192.0.2.7 printer.lan\n"
                           "# 127.0.0.1 commented.example\n"
                           "127.0.0.1 www.reddit.com\n"  // a blocklist's line
                           "\n" +
                           std::string(kSectionStartMarker) +
                           "\n\n0.0.0.0 a.example\n127.0.0.1 insection.example\n\n" +
                           std::string(kSectionEndMarker) + "\n";

struct NameCase {
  std::string name;
  bool listCheck;  // the window's list check and the stored-list check
  bool helper;     // the helper's request
};

const std::vector<NameCase>& Cases() {
  static const std::vector<NameCase> cases = {
      {"example.com", true, true},
      {"a-b.example.org", true, true},
      {"xn--bcher-kva.example", true, true},
      {"1.2.3.4.nip.io", true, true},
      {std::string(63, 'a') + ".example", true, true},
      {"localhost.example.com", true, true},
      {"printer.lan", true, true},
      {"commented.example", true, true},
      {"insection.example", true, true},
      {"www.reddit.com", true, true},
      {"Example.COM", true, true},  // the list check lowers it; the helper writes it as given
      // Not host names.
      {".", false, false},
      {"...", false, false},
      {"a..b.example", false, false},
      {".example.com", false, false},
      {"example.com.", false, false},
      {"-lead.example", false, false},
      {"trail-.example", false, false},
      {"a.-b.example", false, false},
      {std::string(64, 'a') + ".example", false, false},
      {"example.123", false, false},
      // Addresses.
      {"0.0.0.0", false, false},
      {"127.0.0.1", false, false},
      {"127.1", false, false},
      {"0x7f.0.0.1", false, false},
      {"::1", false, false},
      {"::ffff:127.0.0.1", false, false},
      // This computer and loopback.
      {"localhost.localdomain", false, false},
      {"foo.localhost", false, false},
      {"box-alias.example", false, false},
      {"loop.example", false, false},
      {"short.loop.example", false, false},
      {"ip6.loopback.example", false, false},
      {kHostName, false, false},
      {kCanonicalName, false, false},
      {"HG-TEST-BOX.Internal", false, false},
  };
  return cases;
}

struct HelperRun {
  int exitCode = -1;
  QJsonObject answer;
};

HelperRun RunHelper(const std::string& input) {
  std::string output;
  HelperRun run;
  run.exitCode = platform::RunProgram({HG_HELPER_EXE, "write"}, input, &output);
  run.answer = QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
  return run;
}

class HostNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(etcDir.c_str(), 0755);
    ::mkdir(binDir.c_str(), 0755);
    etc.emplace(etcDir, kHosts);
    if (!etc->Mounted()) {
      GTEST_SKIP() << "a private mount namespace needs root";
    }
    // This thread and the programs it starts get a host name of their own.
    ASSERT_EQ(::unshare(CLONE_NEWUTS), 0);
    ASSERT_EQ(::sethostname(kHostName, std::char_traits<char>::length(kHostName)), 0);
    // The helper keeps its backups beside itself (a portable copy): a scratch folder stands there.
    ::mkdir(helperBackups.c_str(), 0700);
    ::mkdir(backupDir.c_str(), 0700);
    ASSERT_TRUE(BindMount(backupDir, helperBackups));
  }
  void TearDown() override {
    if (!path.empty()) {
      ::setenv("PATH", path.c_str(), 1);
    }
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

TEST_F(HostNames, TheComputersNamesComeFromTheSystem) {
  const std::set<std::string>& names = CurrentComputerNames()->Names();
  for (const char* name :
       {"localhost", "localhost.localdomain", "box-alias.example", "loop.example", "ip6-localhost",
        "ip6.loopback.example", kHostName, kCanonicalName}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
  for (const char* name :
       {"printer.lan", "commented.example", "insection.example", "www.reddit.com", "a.example"}) {
    EXPECT_EQ(names.count(name), 0u) << name;
  }
}

TEST_F(HostNames, EveryPlaceThatTakesANameAcceptsAndRefusesTheSame) {
  // The stored lists: one custom website per name, written as another program would.
  SettingsData store;
  store.SetSettingsFilePath(dir.File("settings.db"));
  store.ReadSettingsFromFile();
  MessageRecorder messages;
  for (size_t i = 0; i < Cases().size(); ++i) {
    ASSERT_EQ(store.AddWebsiteListToFile("Site" + std::to_string(i), Cases()[i].name), 1);
  }
  SettingsData loaded;
  loaded.SetSettingsFilePath(dir.File("settings.db"));
  ASSERT_EQ(loaded.LoadSettingsFile(), SettingsLoadResult::kLoaded);
  const std::vector<std::string> unchecked = loaded.UncheckedCustomSites();

  for (size_t i = 0; i < Cases().size(); ++i) {
    const NameCase& c = Cases()[i];
    SCOPED_TRACE("name: " + c.name);
    std::string normal;
    EXPECT_EQ(VerifyWebsiteList(c.name, normal), c.listCheck ? 1 : 0);

    // A stored list of one character is not even loaded: never blocked either.
    const std::string site = "Site" + std::to_string(i);
    const bool storedLoaded = loaded.FindCustomSite(site) >= 0;
    const bool storedAccepted =
        storedLoaded && std::find(unchecked.begin(), unchecked.end(), site) == unchecked.end();
    EXPECT_EQ(storedAccepted, c.listCheck);

    std::vector<std::string> hosts;
    std::string error;
    EXPECT_EQ(ParseHostsRequest(c.name + "\n", hosts, error), c.helper) << error;
    EXPECT_EQ(IsBlockableHost(c.name), c.helper);

    // The helper as a whole program refuses the whole request for one such name.
    WriteFileBytes("/etc/hosts", kHosts);
    const HelperRun run = RunHelper("b.example\n" + c.name + "\nc.example\n");
    if (c.helper) {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.answer["result"].toString(), "done");
      EXPECT_NE(Hosts().find("\n0.0.0.0 " + c.name + "\n"), std::string::npos);
    } else {
      EXPECT_EQ(run.exitCode, 65);
      EXPECT_EQ(run.answer["result"].toString(), "bad-request");
      EXPECT_EQ(run.answer["error"].toString().toStdString().rfind("line 2 ", 0), 0u)
          << run.answer["error"].toString().toStdString();
      EXPECT_EQ(Hosts(), kHosts);
    }
  }
}

// The helper refuses a request whole: a built-in website's name that failed the check would make
// every Block fail.
TEST_F(HostNames, EveryBuiltinWebsitesNamePasses) {
  for (const BuiltinSite& site : WebsiteCatalogue()) {
    std::string lines;
    GetBuiltinEntryLines(site.name, lines);
    std::vector<std::string> hosts;
    std::string error;
    EXPECT_TRUE(ParseHostsRequest(HostsRequestFor(HostsOfEntryLines(lines)), hosts, error))
        << site.name << ": " << error;
    EXPECT_EQ(EntryLinesFor(hosts), lines);
  }
}

TEST_F(HostNames, TheHelpersReasonNamesTheFault) {
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {
      {"-lead.example", "line 1 is not a host name"},
      {"127.0.0.1", "line 1 is an IP address"},
      {"::1", "line 1 is an IP address"},
      {kCanonicalName, "line 1 is a name of this computer"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> hosts;
    std::string error;
    EXPECT_FALSE(ParseHostsRequest(std::string(c.name) + "\n", hosts, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(hosts.empty());
  }
}

// A custom website stored with a name of this computer (and the bare form of a "www." name) is
// named at start and left out, and a Block through the helper goes on for everything else.
TEST_F(HostNames, AStoredWebsiteWithANameOfThisComputerIsSkippedNotAFailedBlock) {
  path = ::getenv("PATH");
  ::setenv("PATH", (binDir + ":" + path).c_str(), 1);
  WriteFileBytes(binDir + "/pkexec", "#!/bin/sh\nexec \"$@\"\n");
  ::chmod((binDir + "/pkexec").c_str(), 0755);

  SettingsData settings;
  settings.SetSettingsFilePath(dir.File("settings.db"));
  settings.ReadSettingsFromFile();
  ASSERT_EQ(settings.AddWebsiteListToFile("Box", std::string("news.example,") + kHostName), 1);
  ASSERT_EQ(settings.AddWebsiteListToFile("Alias", "www.box-alias.example"), 1);
  ASSERT_EQ(settings.AddWebsiteListToFile("News", "live.example"), 1);
  settings.SetCustomSiteStatus("Box", 1);
  settings.SetCustomSiteStatus("Alias", 1);
  ASSERT_EQ(settings.UpdateAllStatusInFile(), 1);

  MessageRecorder messages;
  SettingsData loaded;
  loaded.SetSettingsFilePath(dir.File("settings.db"));
  loaded.SetMessageSink(&messages);
  loaded.ReadSettingsFromFile();
  EXPECT_EQ(loaded.ReportUncheckedCustomSites(), 2u);
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find("\"Box\"\n\"Alias\"\n"), std::string::npos);

  messages.Clear();
  WebsiteTable table;
  HelperBackend backend(HG_HELPER_EXE);
  BlockingService engine(loaded, backend);
  engine.RefreshListStatus(table);
  for (int row = 0; row < table.RowCount(); ++row) {
    if (table.Name(row) == "News") {
      table.SetCell(row, kColumnPending, "Blocked");
    }
  }
  EXPECT_EQ(engine.PerformBlockingOperation(table, BlockingMode::kSaveStatuses).result, 1);
  EXPECT_TRUE(messages.Texts().empty());
  const std::string written = Hosts();
  EXPECT_NE(written.find("\n0.0.0.0 live.example\n"), std::string::npos);
  EXPECT_EQ(written.find("0.0.0.0 news.example"), std::string::npos);
  EXPECT_EQ(written.find(std::string("0.0.0.0 ") + kHostName), std::string::npos);
  EXPECT_EQ(written.find("0.0.0.0 box-alias.example"), std::string::npos);
}
