// hostgarde-cli end to end, as a script would run it: a portable copy of the program in a fresh
// folder (settings.db beside it), run as root in a private mount namespace with a scratch folder
// over /etc, in a session without a terminal unless a test gives it one. The sqlite3 shell reads
// the statuses it saved, Qt's parsers its JSON and XML, the system's resolver what it blocked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/catalogue/catalogue.h"
#include "core/hosts/section.h"
#include "core/hosts/verify.h"
#include "core/service/blocking_service.h"
#include "core/settings/settings_data.h"
#include "damaged_settings.h"
#include "message_recorder.h"
#include "mount_namespace.h"
#include "scratch_dir.h"
#include "silent_dns.h"

namespace {

const std::string kForeign = "127.0.0.1 localhost\n192.0.2.7 printer.lan\n";
constexpr const char* kPassword = "Open Sesame 42";

struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::vector<char*> Argv(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) {
    argv.push_back(w.data());
  }
  argv.push_back(nullptr);
  return argv;
}

// Redirects the child's standard streams: input from /dev/null, output and errors into files.
void RedirectStreams(const std::string& io) {
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open((io + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int err = ::open((io + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
}

CliRun Collect(pid_t pid, const std::string& io) {
  CliRun run;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  run.out = ReadFileBytes(io + "/stdout");
  run.err = ReadFileBytes(io + "/stderr");
  return run;
}

// Starts the program with an argument vector in a session of its own: it has no terminal.
pid_t StartCli(const std::string& exe, std::vector<std::string> args, const std::string& io) {
  // Made anew by whoever runs the program (root, or a user in the same scratch folder).
  ::unlink((io + "/stdout").c_str());
  ::unlink((io + "/stderr").c_str());
  args.insert(args.begin(), exe);
  std::vector<char*> argv = Argv(args);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    RedirectStreams(io);
    ::execv(exe.c_str(), argv.data());
    std::_Exit(127);
  }
  return pid;
}

// Runs the program with an argument vector in a session of its own: it has no terminal.
CliRun RunCli(const std::string& exe, std::vector<std::string> args, const std::string& io) {
  return Collect(StartCli(exe, std::move(args), io), io);
}

// What the master side of a terminal shows until the text appears or the program closes it.
std::string ReadTerminalUntil(int master, const std::string& text, std::string& shown) {
  char chunk[256];
  while (shown.find(text) == std::string::npos) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 20000) <= 0) {
      break;  // a safety net for a program that hangs, not a measure of speed
    }
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n <= 0) {
      break;  // EIO: the program has closed its terminal
    }
    shown.append(chunk, static_cast<size_t>(n));
  }
  return shown;
}

std::string BlockedSection(std::initializer_list<const char*> names) {
  std::string lines;
  std::string one;
  for (const char* name : names) {  // in the table's order: the built-in ones by name
    GetBuiltinEntryLines(name, one);
    lines += one;
  }
  return ComposeHostsFile(kForeign, BuildHostsSection(lines));
}

QJsonObject Json(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  return document.object();
}

class CliProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(dir_.Path().c_str(), 0755);
    for (const std::string& folder : {etc_, app_, io_, bin_}) {
      ::mkdir(folder.c_str(), 0755);
    }
    ::chmod(io_.c_str(), 0777);
    scratchEtc_.emplace(etc_, kForeign);
    if (!scratchEtc_->Mounted()) {
      GTEST_SKIP() << "a private mount namespace needs root";
    }
    std::filesystem::copy_file(HG_CLI_EXE, exe_);
    ::chmod(exe_.c_str(), 0755);
  }

  CliRun Cli(const std::vector<std::string>& args) { return RunCli(exe_, args, io_); }
  std::string Hosts() const { return ReadFileBytes("/etc/hosts"); }
  std::string Db() const { return app_ + "/settings.db"; }
  // The built-in websites that settings.db holds as blocked, as the sqlite3 shell reads them.
  std::string BlockedInDb() const {
    return Sqlite3(Db(), "SELECT Name FROM Settings WHERE ValueInt = 1 ORDER BY Name");
  }
  void SetLoginPassword(const std::string& password) {
    MessageRecorder quiet;
    SettingsData settings;
    settings.SetMessageSink(&quiet);
    settings.SetSettingsFilePath(Db());
    settings.InitBuiltinSiteNames();
    settings.ReadSettingsFromFile();
    ASSERT_EQ(settings.SaveLoginPassword(password), PasswordSaveResult::kSaved);
  }

  ScratchDir dir_;
  std::string etc_ = dir_.File("etc");
  std::string app_ = dir_.File("app");
  std::string io_ = dir_.File("io");
  std::string bin_ = dir_.File("bin");
  std::string exe_ = app_ + "/hostgarde-cli";
  std::optional<ScratchEtc> scratchEtc_;
};

}  // namespace

TEST_F(CliProgram, EveryVerbOnTheTableTheHostsFileAndSettingsDb) {
  // list: the table as the window shows it; a first run makes settings.db.
  CliRun run = Cli({"list"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 31);  // a header and 30 websites
  EXPECT_EQ(run.out.find("Website"), 0u);
  EXPECT_TRUE(std::filesystem::exists(Db()));
  EXPECT_EQ(Hosts(), kForeign);

  // block: names ignoring case; the section, the statuses and the check that follows.
  run = Cli({"block", "reddit", "YOUTUBE"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Hosts(), BlockedSection({"Reddit", "YouTube"}));
  EXPECT_EQ(BlockedInDb(), "Reddit\nYouTube\n");
  EXPECT_NE(run.out.find("of 2 websites resolve to 0.0.0.0 and ::"), std::string::npos) << run.out;
  EXPECT_EQ(Cli({"status"}).exitCode, 0);
  EXPECT_EQ(Cli({"verify"}).exitCode, 0);

  // Another program takes the section out: status and verify see it, apply writes it again.
  WriteFileBytes("/etc/hosts", kForeign);
  run = Cli({"status"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("The program's section was removed from the hosts file"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(Cli({"verify"}).exitCode, 1);
  EXPECT_EQ(Cli({"apply"}).exitCode, 0);
  EXPECT_EQ(Hosts(), BlockedSection({"Reddit", "YouTube"}));
  EXPECT_EQ(Cli({"status"}).exitCode, 0);

  run = Cli({"unblock", "Reddit"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Hosts(), BlockedSection({"YouTube"}));
  EXPECT_EQ(BlockedInDb(), "YouTube\n");

  ASSERT_EQ(Cli({"block-all", "--no-verify"}).exitCode, 0);
  EXPECT_EQ(Sqlite3(Db(), "SELECT COUNT(*) FROM Settings WHERE ValueInt = 1"), "30\n");
  EXPECT_EQ(Cli({"verify"}).exitCode, 0);
  ASSERT_EQ(Cli({"unblock-all"}).exitCode, 0);
  EXPECT_EQ(Hosts(), kForeign + "\n" + BuildHostsSection(""));
  EXPECT_EQ(BlockedInDb(), "");

  // export: each format, read back by a parser of its own kind.
  ASSERT_EQ(Cli({"block", "Reddit"}).exitCode, 0);
  for (const char* format : {"json", "xml", "csv", "html"}) {
    const std::string file = dir_.File(std::string("report.") + format);
    run = Cli({"export", "--format", format, file});
    ASSERT_EQ(run.exitCode, 0) << format << run.err;
    const std::string report = ReadFileBytes(file);
    if (std::string(format) == "json") {
      const QJsonArray websites = Json(report)["website_list"].toObject()["websites"].toArray();
      ASSERT_EQ(websites.size(), 30);
      EXPECT_EQ(websites[0].toObject()["name"].toString(), "Amazon Prime");
    } else if (std::string(format) == "xml") {
      QXmlStreamReader xml(QByteArray::fromStdString(report));
      int blocked = 0;
      while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"status" &&
            xml.readElementText() == "Blocked") {
          ++blocked;
        }
      }
      EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
      EXPECT_EQ(blocked, 1);
    } else if (std::string(format) == "csv") {
      EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 31);
      EXPECT_NE(report.find("\nReddit,www.reddit.com,Blocked"), std::string::npos);
    } else {
      EXPECT_EQ(report.rfind("<!DOCTYPE html", 0), 0u);
    }
  }
}

// Two scripts (or a script beside a window or a timer) block at the same moment: the second
// waits for the first and starts from what it saved, so neither's website is lost in settings.db
// or in the section, and the two always agree.
TEST_F(CliProgram, TwoCommandsAtOnceLoseNothing) {
  const std::string io2 = dir_.File("io2");
  ::mkdir(io2.c_str(), 0777);
  ASSERT_EQ(Cli({"list"}).exitCode, 0);  // settings.db is made before the race
  const std::pair<const char*, const char*> pairs[] = {
      {"Hulu", "Reddit"}, {"Facebook", "Tinder"}, {"Netflix", "YouTube"}};
  int lost = 0;
  for (int round = 0; round < 100; ++round) {
    const auto [first, second] = pairs[round % std::size(pairs)];
    const pid_t a = StartCli(exe_, {"block", "--no-verify", first}, io_);
    const pid_t b = StartCli(exe_, {"block", "--no-verify", second}, io2);
    const CliRun runA = Collect(a, io_);
    const CliRun runB = Collect(b, io2);
    ASSERT_EQ(runA.exitCode, 0) << runA.err;
    ASSERT_EQ(runB.exitCode, 0) << runB.err;
    const std::string both = std::string(first) + "\n" + second + "\n";
    if (BlockedInDb() != both || Hosts() != BlockedSection({first, second})) {
      ++lost;
      ADD_FAILURE() << "round " << round << ": settings.db holds " << BlockedInDb()
                    << "; the hosts file is\n"
                    << Hosts();
    }
    ASSERT_EQ(Cli({"unblock-all", "--no-verify"}).exitCode, 0);
  }
  EXPECT_EQ(lost, 0);
}

TEST_F(CliProgram, JsonOutputForPrograms) {
  QJsonObject list = Json(Cli({"list", "--json"}).out);
  EXPECT_EQ(list["command"].toString(), "list");
  EXPECT_EQ(list["exitCode"].toInt(), 0);
  const QJsonArray websites = list["websites"].toArray();
  ASSERT_EQ(websites.size(), 30);
  // Every name the website blocks, not only the one the list shows.
  QJsonArray amazon;
  std::string amazonLines;
  GetBuiltinEntryLines("Amazon Prime", amazonLines);
  for (const std::string& host : HostsOfEntryLines(amazonLines)) {
    amazon.append(QString::fromStdString(host));
  }
  ASSERT_GT(amazon.size(), 1);
  EXPECT_EQ(amazon[0].toString(), "www.primevideo.com");
  EXPECT_EQ(websites[0].toObject(), (QJsonObject{{"name", "Amazon Prime"},
                                                 {"domains", amazon},
                                                 {"status", "Not Blocked"},
                                                 {"blocked", false},
                                                 {"custom", false}}));

  const QJsonObject block = Json(Cli({"--json", "block", "tinder"}).out);
  EXPECT_EQ(block["exitCode"].toInt(), 0);
  EXPECT_EQ(block["changed"].toArray(), QJsonArray{"Tinder"});
  EXPECT_EQ(block["blockedWebsites"].toInt(), 1);
  const QJsonObject verify = block["verify"].toObject();
  EXPECT_TRUE(verify["passed"].toBool());
  EXPECT_EQ(verify["websites"].toInt(), 1);
  std::string lines;
  GetBuiltinEntryLines("Tinder", lines);
  EXPECT_EQ(verify["names"].toInt(), std::count(lines.begin(), lines.end(), '\n'));
  EXPECT_EQ(verify["families"].toArray(), (QJsonArray{"IPv4", "IPv6"}));
  EXPECT_TRUE(verify["problems"].toArray().isEmpty());

  // An unknown name: the close ones for a program too, and the core's messages.
  const CliRun unknown = Cli({"block", "tindr", "--json"});
  EXPECT_EQ(unknown.exitCode, 65);
  const QJsonObject refused = Json(unknown.out);
  EXPECT_EQ(refused["exitCode"].toInt(), 65);
  EXPECT_EQ(refused["unknownNames"].toArray()[0].toObject()["closeNames"].toArray(),
            QJsonArray{"Tinder"});
  EXPECT_FALSE(refused["messages"].toArray().isEmpty());

  WriteFileBytes("/etc/hosts", kForeign);
  const QJsonObject status = Json(Cli({"status", "--json"}).out);
  EXPECT_EQ(status["exitCode"].toInt(), 1);
  EXPECT_FALSE(status["inStep"].toBool());
  EXPECT_EQ(status["sections"].toInt(), 0);
  EXPECT_TRUE(status["sectionMissing"].toBool());
  EXPECT_EQ(status["shownNotBlocked"].toArray(), QJsonArray{"Tinder"});
  EXPECT_EQ(status["differences"].toArray(),
            QJsonArray{"The program's section was removed from the hosts file"});
}

// Every command answers --json with one object in one schema: command, exitCode and messages
// always, every member's name in camelCase; the version, the help and a wrong command line too.
TEST_F(CliProgram, EveryCommandsJsonIsOneObjectOfOneSchema) {
  const std::string report = io_ + "/report.csv";
  const std::string dns = io_ + "/blocked.conf";
  const std::vector<std::vector<std::string>> commands = {
      {"list"},
      {"block", "Reddit", "--no-verify"},
      {"block", "Redit"},
      {"unblock", "Reddit", "--no-verify"},
      {"block-all", "--no-verify"},
      {"unblock-all", "--no-verify"},
      {"apply", "--no-verify"},
      {"verify"},
      {"status"},
      {"adopt"},
      {"schedule", "Reddit", "Mon-Fri 09:00-17:00", "--no-verify"},
      {"schedules"},
      {"lock"},
      {"schedule", "Reddit", "--clear", "--no-verify"},
      {"export", "--format", "csv", report},
      {"export", "--format", "dnsmasq", dns},
      {"dns", "status"},
      {"remove-section"},
      {"restore", "--yes"},
      {"--version"},
      {"-V"},
      {"--help"},
      {"no-such-command"},
      {"block"},
  };
  const QRegularExpression camelCase("^[a-z][a-zA-Z0-9]*$");
  std::function<void(const QJsonValue&)> checkKeys = [&](const QJsonValue& value) {
    if (value.isArray()) {
      for (const QJsonValue& item : value.toArray()) {
        checkKeys(item);
      }
    } else if (value.isObject()) {
      const QJsonObject object = value.toObject();
      for (auto it = object.begin(); it != object.end(); ++it) {
        EXPECT_TRUE(camelCase.match(it.key()).hasMatch()) << it.key().toStdString();
        checkKeys(it.value());
      }
    }
  };
  for (std::vector<std::string> args : commands) {
    args.push_back("--json");
    SCOPED_TRACE(::testing::PrintToString(args));
    const CliRun run = Cli(args);
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
    ASSERT_TRUE(document.isObject()) << run.out;
    const QJsonObject object = document.object();
    EXPECT_TRUE(object["command"].isString()) << run.out;
    EXPECT_EQ(object["exitCode"].toInt(-1), run.exitCode) << run.out;
    EXPECT_TRUE(object["messages"].isArray()) << run.out;
    checkKeys(object);
  }
  EXPECT_EQ(Json(Cli({"--version", "--json"}).out)["version"].toString(), HG_VERSION);
  const QJsonObject wrong = Json(Cli({"--json", "frobnicate"}).out);
  EXPECT_EQ(wrong["exitCode"].toInt(), 64);
  EXPECT_EQ(wrong["messages"].toArray(), QJsonArray{"unknown command frobnicate"});
}

// --quiet leaves the results out and keeps the exit code and the messages; -V is --version; one
// website blocked out of thirty reads in the singular.
TEST_F(CliProgram, QuietShortVersionAndTheCountInWords) {
  const CliRun one = Cli({"block", "Reddit", "--no-verify"});
  EXPECT_NE(one.out.find("1 of 30 websites is blocked."), std::string::npos) << one.out;
  const CliRun two = Cli({"block", "Tinder", "--no-verify", "-q"});
  EXPECT_EQ(two.exitCode, 0);
  EXPECT_EQ(two.out, "");
  EXPECT_NE(Cli({"unblock-all", "--no-verify"}).out.find("0 of 30 websites are blocked."),
            std::string::npos);
  const CliRun unknown = Cli({"block", "Redit", "--quiet"});
  EXPECT_EQ(unknown.exitCode, 65);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("No website is named \"Redit\""), std::string::npos);
  EXPECT_EQ(Cli({"-V"}).out, Cli({"--version"}).out);
}

// Custom websites from a script: add, rename and remove, with the Settings window's checks, kept
// in settings.db (read back by the sqlite3 shell); a blocked one's lines leave the section.
TEST_F(CliProgram, CustomWebsitesAreAddedRenamedAndRemoved) {
  const CliRun added = Cli({"add", "focus", "Focus.example,www.focus.example"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  const auto stored = [this] { return Sqlite3(Db(), "SELECT Name, SiteList FROM CustomSites"); };
  EXPECT_EQ(stored(), "Focus|focus.example,www.focus.example\n");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string says;
  } refused[] = {
      {{"add", "Focus", "other.example"}, 65, "already present"},
      {{"add", "Other", "not a list"}, 65, "not valid"},
      {{"add", "Other", "localhost"}, 65, "not valid"},
      {{"add", "Other", ""}, 65, "Please enter the Website Name and Website List."},
      {{"rename", "Nothing", "Else"}, 65, "No custom website is named \"Nothing\""},
      {{"remove", "Reddit"}, 65, "No custom website is named \"Reddit\""},
      {{"add", "Only"}, 64, "add needs a name and its domains"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(stored(), "Focus|focus.example,www.focus.example\n");

  ASSERT_EQ(Cli({"block", "focus", "--no-verify"}).exitCode, 0);
  ASSERT_EQ(Cli({"rename", "FOCUS", "Deep work"}).exitCode, 0);
  EXPECT_EQ(stored(), "Deep work|focus.example,www.focus.example\n");
  EXPECT_NE(Cli({"list"}).out.find("Deep work"), std::string::npos);
  EXPECT_NE(Hosts().find("0.0.0.0 www.focus.example\n"), std::string::npos);
  const CliRun removed = Cli({"remove", "deep work"});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_EQ(stored(), "");
  EXPECT_EQ(Hosts().find("focus.example"), std::string::npos) << Hosts();
}

// The hosts file's copy from before the first block, restore, remove-section, and adopt after
// settings.db was lost.
TEST_F(CliProgram, RestoreRemoveSectionAndAdopt) {
  ASSERT_EQ(Cli({"block", "Reddit"}).exitCode, 0);
  EXPECT_EQ(ReadFileBytes(app_ + "/hosts-backups/hosts.original"), kForeign);
  WriteFileBytes("/etc/hosts", Hosts() + "10.0.0.1 added.lan\n");
  const std::string edited = Hosts();

  // Without a terminal restore only shows what it would change, unless --yes.
  CliRun run = Cli({"restore"});
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_NE(run.out.find("  - 10.0.0.1 added.lan\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("--yes"), std::string::npos) << run.err;
  EXPECT_EQ(Hosts(), edited);
  EXPECT_EQ(Cli({"--yes", "status"}).exitCode, 64);
  run = Cli({"restore", "--yes"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Hosts(), kForeign);
  EXPECT_EQ(BlockedInDb(), "");
  EXPECT_EQ(Cli({"status"}).exitCode, 0);

  // settings.db lost: status names what the file blocks, adopt takes it over.
  ASSERT_EQ(Cli({"block", "Reddit", "Hulu"}).exitCode, 0);
  ASSERT_EQ(::unlink(Db().c_str()), 0);
  run = Cli({"status"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("The hosts file blocks 2 websites the table shows as not blocked: "
                         "Hulu, Reddit"),
            std::string::npos)
      << run.out;
  ASSERT_EQ(Cli({"adopt"}).exitCode, 0);
  EXPECT_EQ(BlockedInDb(), "Hulu\nReddit\n");
  EXPECT_EQ(Cli({"status"}).exitCode, 0);

  run = Cli({"remove-section"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Hosts(), kForeign);
  EXPECT_EQ(BlockedInDb(), "");
  EXPECT_EQ(Cli({"status"}).exitCode, 0);
}

// The system's resolver in the mount namespace: a line before the section maps a blocked host
// elsewhere, so block reports it, names its cause and ends with 1; the rest pass.
TEST_F(CliProgram, VerifyReportsABlockedNameThatResolvesElsewhere) {
  WriteFileBytes("/etc/hosts", kForeign + "192.0.2.9 www.reddit.com\n");
  const CliRun run = Cli({"block", "Reddit", "--json"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const QJsonObject verify = Json(run.out)["verify"].toObject();
  EXPECT_FALSE(verify["passed"].toBool());
  const QJsonArray problems = verify["problems"].toArray();
  ASSERT_EQ(problems.size(), 1);
  EXPECT_EQ(problems[0].toObject(), (QJsonObject{{"name", "www.reddit.com"},
                                                 {"family", "IPv4"},
                                                 {"outcome", "elsewhere"},
                                                 {"addresses", QJsonArray{"192.0.2.9"}},
                                                 {"cause", "foreign-line"},
                                                 {"causeAddress", "192.0.2.9"}}));
  // The statuses were written all the same; verify on its own says the same for people.
  EXPECT_EQ(BlockedInDb(), "Reddit\n");
  const CliRun again = Cli({"verify"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.out.find("www.reddit.com (IPv4): 192.0.2.9 - a line of the hosts file outside"),
            std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("DNS over HTTPS"), std::string::npos);
}

// A name server that never answers is asked before the hosts file: verify gives up on the lookups
// that hang at its time limit ("timed-out", not the "no-address" of a lookup that ended) and ends.
TEST_F(CliProgram, VerifyGivesUpOnALookupThatHangs) {
  ASSERT_EQ(Cli({"block", "--no-verify", "Reddit"}).exitCode, 0);
  SilentDnsServer dns(*scratchEtc_);
  ASSERT_TRUE(dns.Ready());
  const CliRun run = Cli({"verify", "--json"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const QJsonObject verify = Json(run.out)["verify"].toObject();
  EXPECT_FALSE(verify["passed"].toBool());
  EXPECT_NE(verify["summary"].toString().toStdString().find("gave no answer within 3 s"),
            std::string::npos)
      << run.out;
  const QJsonArray problems = verify["problems"].toArray();
  EXPECT_FALSE(problems.isEmpty());
  for (const QJsonValue& problem : problems) {
    EXPECT_EQ(problem.toObject()["outcome"].toString(), "timed-out") << run.out;
  }
  EXPECT_TRUE(dns.TakeQuery());
}

// Another program edits a line inside the section: verify names the edited section as the cause,
// as status does, and not a name cache.
TEST_F(CliProgram, VerifyNamesAnEditedSectionAsTheCause) {
  ASSERT_EQ(Cli({"block", "Reddit"}).exitCode, 0);
  std::string hosts = Hosts();
  hosts.replace(hosts.find("0.0.0.0 www.reddit.com\n"), 7, "1.2.3.4");
  WriteFileBytes("/etc/hosts", hosts);
  CliRun run = Cli({"verify", "--json"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const QJsonArray problems = Json(run.out)["verify"].toObject()["problems"].toArray();
  ASSERT_EQ(problems.size(), 1);
  EXPECT_EQ(problems[0].toObject(), (QJsonObject{{"name", "www.reddit.com"},
                                                 {"family", "IPv4"},
                                                 {"outcome", "elsewhere"},
                                                 {"addresses", QJsonArray{"1.2.3.4"}},
                                                 {"cause", "edited-section"},
                                                 {"causeAddress", "1.2.3.4"}}));
  run = Cli({"verify"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Likely cause: a line inside the program's section maps it to 1.2.3.4: "
                         "another program edited the section\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("name cache"), std::string::npos) << run.out;
  run = Cli({"status"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Lines inside the program's section were edited by another program"),
            std::string::npos)
      << run.out;
}

// A published blocklist's line outside the section maps www.reddit.com to 0.0.0.0: after unblock
// the resolver still answers 0.0.0.0, and unblock says so, with the line of the hosts file.
TEST_F(CliProgram, UnblockNamesTheNamesThatOtherLinesStillBlock) {
  WriteFileBytes("/etc/hosts", kForeign + "0.0.0.0 www.reddit.com\n");
  ASSERT_EQ(Cli({"block", "Reddit", "YouTube"}).exitCode, 0);
  CliRun run = Cli({"unblock", "Reddit"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SystemLookup("www.reddit.com", AF_INET).addresses, std::vector<std::string>{"0.0.0.0"});
  EXPECT_NE(run.out.find("; 1 unblocked name is still blocked by other lines of the hosts file: "
                         "www.reddit.com (line 3)\n  www.reddit.com: unblocked, but still blocked "
                         "by line 3 of the hosts file\nThose lines lie outside the program's "
                         "section: remove them, or put a # in front of them, to unblock these "
                         "names.\n"),
            std::string::npos)
      << run.out;

  // For programs; and a later verify, which unblocked nothing, says nothing of it.
  ASSERT_EQ(Cli({"block", "Reddit"}).exitCode, 0);
  run = Cli({"unblock-all", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject verify = Json(run.out)["verify"].toObject();
  EXPECT_TRUE(verify["passed"].toBool());
  EXPECT_EQ(verify["stillBlocked"].toArray(),
            (QJsonArray{QJsonObject{{"name", "www.reddit.com"}, {"lines", QJsonArray{3}}}}));
  run = Cli({"verify", "--json"});
  EXPECT_EQ(Json(run.out)["verify"].toObject()["stillBlocked"].toArray(), QJsonArray{});
}

TEST_F(CliProgram, ExitCodesAndNothingWrittenOnAFailure) {
  const std::string blocked = BlockedSection({"Reddit"});
  // A user's portable copy (settings.db beside it, in a folder the user may write), with a
  // stand-in pkexec that would say the prompt was cancelled.
  const auto userPortableCopy = [&] {
    ASSERT_EQ(Cli({"list"}).exitCode, 0);
    ::chmod(app_.c_str(), 0777);
    ::chmod(Db().c_str(), 0666);
    WriteFileBytes(bin_ + "/pkexec", "#!/bin/sh\nexit 126\n");
    ::chmod((bin_ + "/pkexec").c_str(), 0755);
  };
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    const char* says;  // on standard error
    std::function<void()> before;
    bool asUser = false;
  } cases[] = {
      {"no command", {}, 64, "no command given", {}},
      {"an unknown command", {"frobnicate"}, 64, "unknown command", {}},
      {"an unknown option", {"--force", "block-all"}, 64, "unknown option --force", {}},
      {"block without a name", {"block"}, 64, "needs the name", {}},
      {"export without a format", {"export", dir_.File("r")}, 64, "needs --format", {}},
      {"an unknown name", {"block", "Redit"}, 65, "Did you mean: Reddit?", {}},
      {"periods that cannot be read",
       {"schedule", "Reddit", "Mon-Fri 9-17"},
       65,
       "\"Mon-Fri 9-17\" is not a period",
       {}},
      {"a block longer than 7 days",
       {"block", "--for", "200h", "--lock", "Reddit"},
       65,
       "at most 7 days",
       {}},
      {"a lock without an end", {"block", "--lock", "Reddit"}, 64, "--lock belongs to block", {}},
      {"one unknown name among known ones",
       {"block", "Reddit", "Nonesuch"},
       65,
       "No website is named \"Nonesuch\".",
       {}},
      {"a report into a missing folder",
       {"export", "--format", "csv", dir_.File("missing/r.csv")},
       73,
       "Failed to create CSV report file",
       {}},
      {"a damaged settings.db",
       {"block-all"},
       74,
       "Unable to read the saved settings",
       [&] {
         ASSERT_EQ(Cli({"list"}).exitCode, 0);
         DamageSettingsFile(Db(), "random bytes");
       }},
      {"no hosts file",
       {"block-all"},
       66,
       "Failed to find required resource",
       [] { ::unlink("/etc/hosts"); }},
      // A user's portable copy lies in the user's folder: its helper is not handed to pkexec.
      {"a portable copy run by a user",
       {"block", "Reddit"},
       77,
       "must belong to root, in folders that only root can change",
       userPortableCopy,
       true},
      {"remove-section by a user's portable copy",
       {"remove-section"},
       77,
       "must belong to root, in folders that only root can change",
       userPortableCopy,
       true},
      {"restore by a user's portable copy",
       {"restore", "--yes"},
       77,
       "must belong to root, in folders that only root can change",
       userPortableCopy,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Db());
    WriteFileBytes("/etc/hosts", kForeign);
    if (c.before) {
      c.before();
    }
    const std::string hosts = ReadFileBytes("/etc/hosts");
    const bool hadDb = std::filesystem::exists(Db());
    const std::string db = hadDb ? ReadFileBytes(Db()) : "";
    CliRun run;
    if (c.asUser) {
      // Run by a user, through pkexec (a stand-in on PATH) and the helper beside the program.
      const std::string outcome = RunAsNobody([&] {
        ::setenv("PATH", (bin_ + ":" + ::getenv("PATH")).c_str(), 1);
        return std::to_string(Cli(c.args).exitCode);
      });
      run = Collect(-1, io_);
      run.exitCode = std::atoi(outcome.c_str());
    } else {
      run = Cli(c.args);
    }
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes("/etc/hosts"), hosts);
    EXPECT_EQ(std::filesystem::exists(Db()), hadDb || c.exitCode != 64);
    if (hadDb) {
      EXPECT_EQ(ReadFileBytes(Db()), db);
    }
  }
  ::chmod(app_.c_str(), 0755);
  WriteFileBytes("/etc/hosts", kForeign);
  EXPECT_EQ(Cli({"block", "Reddit"}).exitCode, 0);
  EXPECT_EQ(Hosts(), blocked);
  EXPECT_EQ(Cli({"--help"}).exitCode, 0);
  EXPECT_EQ(Cli({"--version"}).exitCode, 0);
}

TEST_F(CliProgram, TheLoginPasswordIsAskedAndFailsClosed) {
  const std::string passwordFile = dir_.File("password");
  struct Case {
    const char* what;
    const char* stored;                // nullptr: no login password
    std::optional<std::string> given;  // the password file's text; nothing: no file option
    int exitCode;
    bool damaged = false;  // the stored password does not unseal
  } cases[] = {
      {"none set", nullptr, std::nullopt, 0},
      {"right, from a file", kPassword, std::string(kPassword) + "\n", 0},
      {"right, a CR LF line and more lines", kPassword, std::string(kPassword) + "\r\nx\n", 0},
      {"wrong", kPassword, "open sesame 42\n", 77},
      {"a blank too many", kPassword, std::string(kPassword) + " \n", 77},
      {"no file and no terminal", kPassword, std::nullopt, 77},
      {"a password file that cannot be read", kPassword, std::string(), 66},
      {"stored but it does not unseal", kPassword, std::string(kPassword) + "\n", 77, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Db());
    std::filesystem::remove(passwordFile);
    WriteFileBytes("/etc/hosts", kForeign);
    if (c.stored != nullptr) {
      SetLoginPassword(c.stored);
    }
    if (c.damaged) {
      DamageSettingsFile(Db(), "damaged password");
    }
    std::vector<std::string> args = {"block", "Reddit"};
    if (c.given) {
      args.push_back("--password-file");
      args.push_back(c.given->empty() ? dir_.File("no-such-file") : passwordFile);
      if (!c.given->empty()) {
        WriteFileBytes(passwordFile, *c.given);
      }
    }
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(Hosts(), c.exitCode == 0 ? BlockedSection({"Reddit"}) : kForeign);
    EXPECT_EQ(BlockedInDb(), c.exitCode == 0 ? "Reddit\n" : "");
  }
}

// On a terminal the password is asked without echo: what is typed never shows.
TEST_F(CliProgram, OnATerminalThePasswordIsAskedWithoutEcho) {
  SetLoginPassword(kPassword);
  for (const bool right : {false, true}) {
    SCOPED_TRACE(right ? "right" : "wrong");
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    std::vector<std::string> args = {exe_, "block", "Reddit"};
    std::vector<char*> argv = Argv(args);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();
      ::ioctl(terminal, TIOCSCTTY, 0);  // the process's terminal, not its standard streams
      ::close(master);
      RedirectStreams(io_);
      ::execv(exe_.c_str(), argv.data());
      std::_Exit(127);
    }
    ::close(terminal);
    std::string shown;
    ReadTerminalUntil(master, "login password: ", shown);
    const std::string typed = right ? kPassword : "Sesame";
    ASSERT_EQ(::write(master, (typed + "\n").data(), typed.size() + 1),
              static_cast<ssize_t>(typed.size() + 1));
    ReadTerminalUntil(master, "\x04", shown);  // to the end
    ::close(master);
    const CliRun run = Collect(pid, io_);
    EXPECT_EQ(run.exitCode, right ? 0 : 77) << run.err;
    EXPECT_NE(shown.find("Korvane Hostgarde login password: "), std::string::npos) << shown;
    EXPECT_EQ(shown.find(typed), std::string::npos) << shown;
    EXPECT_EQ(BlockedInDb(), right ? "Reddit\n" : "");
  }
}

// A built-in website's row taken out of settings.db by another program: the block is written into
// the hosts file, but its status cannot be saved, and the program says so and fails. The row is
// not made again. A missing row of a website that stays Not Blocked keeps nothing from saving.
TEST_F(CliProgram, ABlockedStatusWithoutItsRowInSettingsDbIsAFailedSave) {
  ASSERT_EQ(Cli({"list"}).exitCode, 0);
  Sqlite3(Db(), "DELETE FROM Settings WHERE Name = 'Reddit'");
  CliRun run = Cli({"block", "Reddit"});
  EXPECT_EQ(run.exitCode, 74) << run.out << run.err;
  std::string notSaved = kStatusNotSavedMessage;
  notSaved.replace(notSaved.find("%s"), 2, Db());
  EXPECT_NE(run.err.find(notSaved), std::string::npos) << run.err;
  EXPECT_EQ(Hosts(), BlockedSection({"Reddit"}));
  EXPECT_EQ(Sqlite3(Db(), "SELECT count(*) FROM Settings WHERE Name LIKE 'Reddit'"), "0\n");
  EXPECT_EQ(BlockedInDb(), "");

  run = Cli({"block", "YouTube"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(BlockedInDb(), "YouTube\n");
  EXPECT_EQ(Hosts(), BlockedSection({"YouTube"}));
}

// export onto a FIFO opens it without waiting for a reader and refuses it, as anything else that
// is not a regular file; the program runs with an alarm, so that one that waits fails the test
// rather than hanging it.
TEST_F(CliProgram, ExportWritesOnlyIntoARegularFile) {
  const std::string fifo = dir_.File("report.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& path : {fifo, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    std::vector<std::string> args = {exe_, "export", "--format", "csv", path};
    std::vector<char*> argv = Argv(args);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();
      RedirectStreams(io_);
      ::alarm(20);  // kept across exec
      ::execv(exe_.c_str(), argv.data());
      std::_Exit(127);
    }
    const CliRun run = Collect(pid, io_);
    EXPECT_EQ(run.exitCode, 73) << run.err;
    EXPECT_NE(run.err.find("The report was not written: " + path + " is not a regular file"),
              std::string::npos)
        << run.err;
  }
}

// A password file that others may read is taken, with a warning on standard error.
TEST_F(CliProgram, APasswordFileOthersMayReadIsWarnedAbout) {
  SetLoginPassword(kPassword);
  const std::string passwordFile = dir_.File("password");
  for (const int mode : {0600, 0400, 0640, 0644, 0604}) {
    SCOPED_TRACE(mode);
    WriteFileBytes(passwordFile, std::string(kPassword) + "\n");
    ASSERT_EQ(::chmod(passwordFile.c_str(), static_cast<mode_t>(mode)), 0);
    const CliRun run = Cli({"list", "--password-file", passwordFile});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
    const std::string warning = "hostgarde-cli: warning: the password file " + passwordFile +
                                " has permissions " + octal +
                                ", so other users may have access to it. Make it private to its "
                                "owner: chmod 600 " +
                                passwordFile + "\n";
    EXPECT_EQ(run.err, (mode & 077) != 0 ? warning : std::string()) << run.err;
  }
}

// A locked block of the portable copy run as root: its plan beside the copies of the hosts file,
// its end by the system's clock, and its lock, which refuses an unblock with exit status 75.
TEST_F(CliProgram, ALockedBlockKeepsItsPlanBesideTheBackups) {
  const std::time_t before = std::time(nullptr);
  CliRun run = Cli({"block", "--for", "2h", "--lock", "--json", "Reddit"});
  const std::time_t after = std::time(nullptr);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const qint64 until = Json(run.out)["blockedUntil"].toInteger();
  EXPECT_GE(until, before + 7200);
  EXPECT_LE(until, after + 7200);
  EXPECT_EQ(Hosts(), BlockedSection({"Reddit"}));
  struct stat st {};
  ASSERT_EQ(::stat((app_ + "/hosts-backups/plan.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  run = Cli({"unblock", "Reddit", "--json"});
  EXPECT_EQ(run.exitCode, 75);
  const QJsonObject json = Json(run.out);
  EXPECT_EQ(json["lockedName"].toString(), "Reddit");
  EXPECT_EQ(json["lockedUntil"].toInteger(), until);
  EXPECT_TRUE(json["messages"].toArray()[0].toString().startsWith("Reddit is locked until "))
      << run.out;
  EXPECT_EQ(Hosts(), BlockedSection({"Reddit"}));
  EXPECT_EQ(BlockedInDb(), "Reddit\n");

  run = Cli({"lock", "--json"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Json(run.out)["locks"].toArray(),
            (QJsonArray{QJsonObject{{"name", "Reddit"}, {"lockedUntil", until}}}));
  run = Cli({"schedules", "--json"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Json(run.out)["websites"].toArray(), (QJsonArray{QJsonObject{{"name", "Reddit"},
                                                                         {"periods", ""},
                                                                         {"blocked", true},
                                                                         {"blockedUntil", until},
                                                                         {"locked", true}}}));
}
