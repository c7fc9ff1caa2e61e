// The hosts file against the table: each kind of difference, named in the user's words; adopting
// the file's statuses after settings.db was lost; what a restore would change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include <array>
#include <memory>

#include "core/catalogue/catalogue.h"
#include "core/catalogue/site_status.h"
#include "core/hosts/compare.h"
#include "core/hosts/helper_backend.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/section.h"
#include "core/platform/json.h"
#include "core/platform/paths.h"
#include "core/service/blocking_service.h"
#include "core/settings/settings_data.h"
#include "message_recorder.h"
#include "recorded_caller.h"
#include "scratch_dir.h"

namespace {

const std::string kForeign = "127.0.0.1 localhost\n192.0.2.7 printer.lan\n";

// The text starts with a line break before its first entry, so pieces can be joined with a plain +
// and code that wants the first line has to skip one character.
std::string Lines(const std::string& name) {
  std::string lines;
  GetBuiltinEntryLines(name, lines);
  return lines;
}

std::string CustomLines(const std::string& list) {
  std::string lines;
  BuildCustomEntryLines(list, lines);
  return lines;
}

// Reddit, Hulu, YouTube and a custom website, in table order.
std::vector<WebsiteHosts> Websites(bool reddit, bool hulu, bool youtube, bool news) {
  // The flag is the status the table shows, not what the file holds. The four positions line up
  // with the fileBlocked values expected in the cases below.
  return {{"Reddit", HostsOfEntryLines(Lines("Reddit")), reddit},
          {"Hulu", HostsOfEntryLines(Lines("Hulu")), hulu},
          {"YouTube", HostsOfEntryLines(Lines("YouTube")), youtube},
          {"News", HostsOfEntryLines(CustomLines("news.example")), news}};
}

// The hosts file's section, read back, against the table.
HostsComparison Compare(std::string_view hostsText, const std::vector<WebsiteHosts>& table,
                        const SectionOptions& options) {
  // The options matter when reading too: whether the section counts as edited depends on what the
  // program would write under them.
  return CompareSection(ReadSectionInForce(hostsText, options), table);
}

std::string FileWith(const std::string& entryLines) {
  return ComposeHostsFile(kForeign, BuildHostsSection(entryLines));
}

}  // namespace

TEST(CompareSection, NamesEachKindOfDifference) {
  const std::string redditAndHulu = Lines("Reddit") + Lines("Hulu");
  // Starts as a file that blocks Reddit and YouTube in full; the two edits below then damage
  // Reddit only, so YouTube must still be found blocked.
  std::string edited = FileWith(Lines("Reddit") + Lines("YouTube"));
  // Another program drops Reddit's first line and adds one of its own inside the section.
  const std::string firstReddit = Lines("Reddit").substr(1, Lines("Reddit").find('\n', 1) - 1);
  // The line goes together with its line break, hence the size plus one; otherwise an empty line
  // would be left in its place.
  edited.erase(edited.find(firstReddit + "\n"), firstReddit.size() + 1);
  // A blank line stands before the end marker. One character back from the marker is that blank
  // line's own break, so the stray entry lands on a line of its own right after the last entry,
  // still inside the section.
  edited.insert(edited.find(std::string(kSectionEndMarker)) - 1, "0.0.0.0 stray.example\n");

  // An empty texts list also means that the file and the table are expected to be in step. One
  // missing line is enough for a website to count as not blocked: in the edited case Reddit loses
  // a single line and its fileBlocked value is 0.
  struct Case {
    const char* what;
    std::string hosts;
    std::vector<WebsiteHosts> table;
    std::vector<std::string> texts;
    std::vector<bool> fileBlocked;
  } cases[] = {
      {"the section the table writes",
       FileWith(redditAndHulu),
       Websites(1, 1, 0, 0),
       {},
       {1, 1, 0, 0}},
      {"no section, nothing shown blocked (never written, or removed on purpose)",
       kForeign,
       Websites(0, 0, 0, 0),
       {},
       {0, 0, 0, 0}},
      {"the section removed",
       kForeign,
       Websites(1, 0, 0, 1),
       {"The program's section was removed from the hosts file"},
       {0, 0, 0, 0}},
      {"the file blocks what the table shows as not blocked (a lost settings.db)",
       FileWith(redditAndHulu),
       Websites(0, 0, 0, 0),
       {"The hosts file blocks 2 websites the table shows as not blocked: Reddit, Hulu"},
       {1, 1, 0, 0}},
      {"the table shows blocked what the file does not block",
       FileWith(""),
       Websites(0, 0, 1, 1),
       {"The hosts file does not block 2 websites the table shows as blocked: YouTube, News"},
       {0, 0, 0, 0}},
      {"lines inside the section edited",
       edited,
       Websites(1, 0, 1, 0),
       {"The hosts file does not block 1 website the table shows as blocked: Reddit",
        "Lines inside the program's section were edited by another program",
        "1 line inside the section belongs to no website of the table: 0.0.0.0 stray.example"},
       {0, 0, 1, 0}},
      {"two sections",
       FileWith(Lines("Hulu")) + "\n" + BuildHostsSection(Lines("Hulu")),
       Websites(0, 1, 0, 0),
       {"The hosts file holds 2 sections of the program",
        "Lines inside the program's section were edited by another program"},
       {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HostsComparison comparison = Compare(c.hosts, c.table, {});
    // Ties the flag to the messages: in step exactly when there is nothing to tell.
    EXPECT_EQ(comparison.inStep, c.texts.empty());
    EXPECT_EQ(comparison.Texts(), c.texts);
    EXPECT_EQ(comparison.fileBlocked, c.fileBlocked);
  }
}

TEST(CompareSection, OptionsAndLineEndsOfTheWrittenSectionCount) {
  const std::vector<WebsiteHosts> table = Websites(1, 0, 0, 0);
  SectionOptions noIPv6;
  // By default each name gets a second line with the :: address; this leaves those lines out.
  noIPv6.blockIPv6 = false;
  const std::string written =
      ComposeHostsFile(kForeign, BuildHostsSection(Lines("Reddit"), noIPv6));
  EXPECT_TRUE(Compare(written, table, noIPv6).inStep);
  // The same section read with the other options is no longer the one the program writes.
  const HostsComparison other = Compare(written, table, {});
  EXPECT_FALSE(other.inStep);
  // The IPv4 lines alone still count as blocking Reddit, so the difference shows up as an edited
  // section and not as a missing website.
  EXPECT_TRUE(other.shownNotBlocked.empty());
  EXPECT_TRUE(other.editedInside);
  // An editor that saved the file with CR LF leaves the same websites blocked.
  std::string crlf;
  // Each line break becomes two characters. If the carriage return were kept as part of a host
  // name, Reddit would show up as not blocked and its lines as stray.
  for (char c : FileWith(Lines("Reddit"))) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  const HostsComparison read = Compare(crlf, table, {});
  EXPECT_TRUE(read.shownNotBlocked.empty());
  EXPECT_TRUE(read.blockedNotShown.empty());
  EXPECT_TRUE(read.strayLines.empty());
}

// Each line of one text is matched with one equal line of the other, wherever it stands. With "a"
// once now and twice in the original, one pair matches and one "a" comes back. Blank lines count
// as well, which is why the section that goes lists two empty strings.
TEST(SummarizeRestore, CountsLinesAsAMultiset) {
  struct Case {
    const char* what;
    std::string current, original;
    std::vector<std::string> comeBack, go;
  } cases[] = {
      {"the same", "a\nb\n", "a\nb\n", {}, {}},
      {"a section to go, a line to come back",
       "a\n" + BuildHostsSection("\n0.0.0.0 x.example"),
       "a\nold\n",
       {"old"},
       {std::string(kSectionStartMarker), "", "0.0.0.0 x.example", ":: x.example", "",
        std::string(kSectionEndMarker)}},
      {"a repeated line counts twice", "a\n", "a\na\n", {"a"}, {}},
      {"moved lines are no change", "b\na\n", "a\nb\n", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RestoreSummary summary = SummarizeRestore(c.current, c.original);
    EXPECT_EQ(summary.comeBack, c.comeBack);
    EXPECT_EQ(summary.go, c.go);
  }
  // Covers the wording for one line and for several, with the lines that come back listed before
  // those that go.
  const std::string text = RestoreSummaryText(SummarizeRestore("x\ny\n", "z\n"));
  EXPECT_EQ(text, "1 line will come back:\n  + z\n2 lines will go:\n  - x\n  - y\n");
}

namespace {

// Gives each test its own hosts file and backup folder in a scratch directory. The settings,
// engine and table are left to the tests, because one of them needs to throw them away and start
// again.
class AdoptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here also skips the test body, so the backend that is not yet made is never used.
    if (::geteuid() != 0) {
      GTEST_SKIP() << "the direct writer runs as root";
    }
    hosts = dir.File("hosts");
    WriteFileBytes(hosts, kForeign);
    backend = std::make_unique<HostsFileBackend>(hosts);
    platform::SetHostsBackupDir(dir.File("backups"));
  }
  // The backup folder is set for the whole process, so it is put back for the tests that run
  // afterwards.
  void TearDown() override { platform::SetHostsBackupDir(""); }

  // A fresh start: settings.db read (or made) anew, the table rebuilt from it.
  void Start(SettingsData& settings, BlockingService& engine, WebsiteTable& table) {
    // The order matters: the path must be set before the read, and the table is refreshed last so
    // that it shows what was read.
    settings.SetSettingsFilePath(dir.File("settings.db"));
    settings.InitBuiltinSiteNames();
    settings.ReadSettingsFromFile();
    engine.RefreshListStatus(table);
  }

  ScratchDir dir;
  std::string hosts;
  MessageRecorder messages;
  // Built from messages, so it must stay declared after it.
  RecordedCaller caller{messages};
  std::unique_ptr<HostsFileBackend> backend;
};

}  // namespace

TEST_F(AdoptTest, AfterLosingSettingsDbAdoptGivesBackExactlyTheBlockedStatuses) {
  std::array<int32_t, kBuiltinSiteSlots> blocked{};
  {
    // The inner scope ends this first run completely, so nothing held in memory can help the
    // second one.
    SettingsData settings;
    BlockingService engine(settings, *backend);
    WebsiteTable table;
    Start(settings, engine, table);
    ASSERT_EQ(settings.AddWebsiteListToFile("News", "news.example,live.news.example"), 1);
    // Gives News its row; without it the loop below would not find that name.
    engine.RefreshListStatus(table);
    for (int row = 0; row < table.RowCount(); ++row) {
      const std::string name = table.Name(row);
      if (name == "Reddit" || name == "Hulu" || name == "Tinder" || name == "News") {
        // Only the pending column is set; the operation below turns it into saved statuses and
        // hosts lines.
        table.SetCell(row, kColumnPending, kStatusBlocked);
      }
    }
    ASSERT_EQ(Told(messages, engine.PerformBlockingOperation(table, BlockingMode::kSaveStatuses)),
              1);
    blocked = settings.builtinSiteStatus;
  }
  // Only the settings are lost; the hosts file keeps its section.
  ASSERT_EQ(::unlink(dir.File("settings.db").c_str()), 0);

  SettingsData settings;
  BlockingService engine(settings, *backend);
  WebsiteTable table;
  Start(settings, engine, table);
  HostsComparison before;
  ASSERT_TRUE(engine.CompareWithHostsFile(table, before));
  // The names come in the order of the table's rows, which here puts Hulu before Reddit.
  EXPECT_EQ(before.blockedNotShown, (std::vector<std::string>{"Hulu", "Reddit", "Tinder"}));
  // The custom website went with settings.db: its lines are named, and stay in the file; the
  // rest of the section is the program's own.
  EXPECT_FALSE(before.editedInside);
  // Three names with two addresses each make six lines. The www form of news.example was added
  // when the list was written, and follows the listed names.
  EXPECT_EQ(before.strayLines,
            (std::vector<std::string>{"0.0.0.0 news.example", ":: news.example",
                                      "0.0.0.0 live.news.example", ":: live.news.example",
                                      "0.0.0.0 www.news.example", ":: www.news.example"}));
  const std::string fileBefore = ReadFileBytes(hosts);

  // Drops the messages of the first run, so that the count below covers adopting alone.
  messages.Clear();
  ASSERT_EQ(Told(messages, engine.AdoptHostsFile(table)), 1);
  EXPECT_EQ(settings.builtinSiteStatus, blocked);
  EXPECT_EQ(ReadFileBytes(hosts), fileBefore);  // adopting writes no hosts file
  ASSERT_EQ(messages.Texts().size(), 1u);
  // Three and not four: News has no row any more, so its lines are named in the message instead of
  // being counted as a website.
  EXPECT_NE(messages.Texts()[0].find("3 websites are blocked"), std::string::npos);
  EXPECT_NE(messages.Texts()[0].find("0.0.0.0 news.example"), std::string::npos);

  // Saved: a third start reads the same statuses from settings.db.
  SettingsData reread;
  // A separate object shows that the statuses reached the disk and not just the settings in
  // memory.
  reread.SetSettingsFilePath(dir.File("settings.db"));
  reread.InitBuiltinSiteNames();
  reread.ReadSettingsFromFile();
  EXPECT_EQ(reread.builtinSiteStatus, blocked);
  HostsComparison after;
  ASSERT_TRUE(engine.CompareWithHostsFile(table, after));
  // The News lines still stand in the file, so only the two lists of websites are expected to be
  // empty.
  EXPECT_TRUE(after.blockedNotShown.empty());
  EXPECT_TRUE(after.shownNotBlocked.empty());
}

TEST_F(AdoptTest, UnblockAllKeepsTheEmptySectionAndRemoveTakesItOut) {
  SettingsData settings;
  BlockingService engine(settings, *backend);
  WebsiteTable table;
  Start(settings, engine, table);
  // Blocks every row and then unblocks every row, saving each time, so the section is filled
  // before it is emptied.
  for (const char* status : {kStatusBlocked, kStatusNotBlocked}) {
    for (int row = 0; row < table.RowCount(); ++row) {
      table.SetCell(row, kColumnPending, status);
    }
    ASSERT_EQ(Told(messages, engine.PerformBlockingOperation(table, BlockingMode::kSaveStatuses)),
              1);
  }
  // The empty section marks that the program manages the file; it is in step with the table.
  EXPECT_EQ(ReadFileBytes(hosts), kForeign + "\n" + BuildHostsSection(""));
  HostsComparison comparison;
  ASSERT_TRUE(engine.CompareWithHostsFile(table, comparison));
  EXPECT_TRUE(comparison.inStep);

  // The answer is set before the call that asks. No gives 0 and leaves the file as it was.
  messages.AnswerNext(platform::MessageAnswer::No);
  EXPECT_EQ(Told(messages, engine.RemoveProgramSection(table, &caller)), 0);
  EXPECT_EQ(ReadFileBytes(hosts), kForeign + "\n" + BuildHostsSection(""));
  messages.AnswerNext(platform::MessageAnswer::Yes);
  EXPECT_EQ(Told(messages, engine.RemoveProgramSection(table, &caller)), 1);
  // The blank line that was put before the section goes with it, so the file is again byte for
  // byte what it was at the start.
  EXPECT_EQ(ReadFileBytes(hosts), kForeign);
}
