// The settings in memory and their round trips through settings.db, read back by the sqlite3
// shell and by a new settings object (a restart of the program).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogue/site_status.h"
#include "core/platform/config.h"
#include "core/platform/paths.h"
#include "core/protect/seal.h"
#include "core/settings/settings_data.h"
#include "message_recorder.h"
#include "scratch_dir.h"
#include "settings_test_util.h"

namespace {

// A settings file in a scratch directory and settings objects that use it.
class SettingsStore : public ::testing::Test {
 protected:
  // The settings as the program has them after start-up (the first call creates the file).
  SettingsData Start() const {
    // The message sink is set before the read, so anything the read reports lands in recorder_.
    // Each call builds a new object on the same path_, so a second call sees just what the file
    // holds, as a restarted program would.
    SettingsData settings;
    settings.SetMessageSink(&recorder_);
    settings.SetSettingsFilePath(path_);
    settings.InitBuiltinSiteNames();
    settings.ReadSettingsFromFile();
    return settings;
  }
  // The answer comes from the sqlite3 shell and not from a SettingsData, so it shows what has
  // really reached the file. Columns are joined by "|" and each row ends with a line feed, which
  // the expected texts have to include.
  std::string Query(const std::string& sql) const { return Sqlite3(path_, sql); }
  // Ordering by rowid gives the order of insertion and keeps the compared text stable; without
  // ORDER BY, SQL promises no order.
  std::string CustomRows() const {
    return Query("SELECT Name, Status, SiteList FROM CustomSites ORDER BY rowid");
  }

  // dir_ must stay declared above path_, because members are initialised in declaration order and
  // path_ is built from dir_.
  ScratchDir dir_;
  // Mutable because the const method Start() hands out its address as a sink that collects
  // messages.
  mutable MessageRecorder recorder_;
  const std::string path_ = dir_.File("settings.db");
};

// The argument is a copy, so clearing the flags leaves the caller's object as it was. An edited
// object has them raised while a freshly loaded one has had no edit, so comparing the two needs
// both sides without them.
std::string WithoutFlags(SettingsData settings) {
  settings.websiteListChanged = false;
  settings.hostsRefreshNeeded = false;
  return Describe(settings);
}

// Two digits make one byte. The condition i + 1 < size drops an unpaired last character, which is
// how the line feed of the shell goes: for "00FF\n" the size is 5, i takes 0 and 2, and at 4 the
// loop ends.
std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

TEST(SettingsMemory, StartsWithTheDefaults) {
  SettingsData settings;
  EXPECT_EQ(settings.builtinSiteCount, 30u);
  EXPECT_EQ(settings.builtinSiteNames[0], "Facebook");
  EXPECT_EQ(settings.builtinSiteNames[17], "QQ & QZone");
  EXPECT_EQ(settings.builtinSiteNames[29], "MSN Games");
  // Index 30 is the first one past the count, yet it can be read: the arrays are longer than the
  // number of sites in use, and an unused name is empty.
  EXPECT_EQ(settings.builtinSiteNames[30], "");
  EXPECT_EQ(settings.customSiteCount, 0u);
  EXPECT_EQ(settings.loginPassword, "");
  EXPECT_EQ(settings.SettingsFilePath(), platform::ExecutableDir() + "/settings.db");

  // A status slot far beyond the 30 used ones, a custom website and the password are changed
  // first. InitBuiltinSiteNames then has to bring back the state of a new object, so it must not
  // be called on settings whose custom websites or password are still needed.
  settings.builtinSiteStatus[49] = 1;
  settings.AddCustomWebsiteList("A", "a.com", 1);
  settings.loginPassword = "x";
  settings.InitBuiltinSiteNames();
  EXPECT_EQ(Describe(settings), Describe(SettingsData()));
}

TEST(SettingsMemory, RemovalMovesTheLastEntryIntoTheGap) {
  SettingsData settings;
  settings.AddCustomWebsiteList("First", "first.com", 0);
  settings.AddCustomWebsiteList("Second", "second.com", 1);
  settings.AddCustomWebsiteList("Third", "third.com", 2);
  // Removing index 0 of three copies the last entry, Third, to index 0 with its status and list,
  // while Second stays at index 1. An index kept from before a removal may therefore name another
  // website afterwards.
  EXPECT_EQ(settings.RemoveSiteFromList("first"), 1);
  EXPECT_EQ(settings.customSiteCount, 2u);
  EXPECT_EQ(settings.GetCustomSite(0).name, "Third");
  EXPECT_EQ(settings.GetCustomSite(0).status, 2);
  EXPECT_EQ(settings.GetCustomSite(1).name, "Second");
  EXPECT_EQ(settings.RemoveSiteFromList("Third "), 0);  // whole-name match only
  // Second is now the last entry, so there is no gap to fill and Third keeps index 0.
  EXPECT_EQ(settings.RemoveSiteFromList("SECOND"), 1);
  EXPECT_EQ(settings.customSiteCount, 1u);
  EXPECT_EQ(settings.GetCustomSite(0).list, "third.com");
}

TEST(SettingsMemory, LookupsByNameFindTheLowerIndexIgnoringAsciiCase) {
  SettingsData settings;
  // Adding to memory does not refuse a name that differs from an existing one just in case, so two
  // entries can answer to the same lookup; the lower index wins.
  settings.AddCustomWebsiteList("abc", "one.com", 0);
  settings.AddCustomWebsiteList("ABC", "two.com", 0);
  EXPECT_EQ(settings.SetCustomSiteStatus("Abc", 1), 1);
  EXPECT_EQ(settings.customSiteStatus[0], 1);
  EXPECT_EQ(settings.customSiteStatus[1], 0);
  EXPECT_EQ(settings.SetCustomSiteStatus("nowhere", 1), 1);  // 1 even when none matches

  // The arguments are the new name, the new list and then the name to look for. The lookup "aBC"
  // fits both entries, and the one at index 0 is changed.
  EXPECT_EQ(settings.UpdateCustomWebsiteList("Renamed", "new.com", "aBC"), 1);
  EXPECT_EQ(settings.GetCustomSite(0).name, "Renamed");
  EXPECT_EQ(settings.GetCustomSite(0).list, "new.com");
  EXPECT_EQ(settings.GetCustomSite(0).status, 1);  // the status stays
  EXPECT_EQ(settings.GetCustomSite(1).list, "two.com");
  // The result is 1 without a match as well, so a caller cannot take it as proof that an entry was
  // changed.
  EXPECT_EQ(settings.UpdateCustomWebsiteList("X", "x.com", "nowhere"), 1);
}

TEST(SettingsMemory, HoldsAtMost101CustomWebsites) {
  SettingsData settings;
  // The indexes 0 to 100 are filled, and each of these 101 additions has to succeed before the
  // limit can be tried.
  for (int i = 0; i < 101; ++i) {
    ASSERT_EQ(settings.AddCustomWebsiteList("Site" + std::to_string(i), "s.com", 0), 1);
  }
  const std::string full = Describe(settings);
  // The addition past the limit answers 0 and must leave the count and the stored entries alone,
  // which comparing the whole description confirms.
  EXPECT_EQ(settings.AddCustomWebsiteList("One more", "more.com", 0), 0);
  EXPECT_EQ(Describe(settings), full);
}

TEST_F(SettingsStore, StatusesAndCustomWebsitesSurviveARestart) {
  SettingsData settings = Start();
  // Built-in statuses are changed in memory alone here and reach the file with
  // UpdateAllStatusInFile. AddWebsiteListToFile, in contrast, writes its row at once, with status
  // 0.
  settings.builtinSiteStatus[0] = 1;
  settings.builtinSiteStatus[5] = 2;
  settings.builtinSiteStatus[29] = 1;
  ASSERT_EQ(settings.AddWebsiteListToFile("Alpha", "alpha.com"), 1);
  ASSERT_EQ(settings.AddWebsiteListToFile("Beta", "beta.org,www.beta.org"), 1);
  settings.SetCustomSiteStatus("beta", 1);
  ASSERT_EQ(settings.UpdateAllStatusInFile(), 1);

  // The filter hides the built-in rows still at 0. It also hides the password row, whose ValueInt
  // is NULL: comparing NULL with 0 gives NULL, which WHERE does not accept.
  EXPECT_EQ(Query("SELECT Name, ValueInt FROM Settings WHERE ValueInt <> 0 ORDER BY rowid"),
            "Facebook|1\nReddit|2\nMSN Games|1\n");
  EXPECT_EQ(CustomRows(), "Alpha|0|alpha.com\nBeta|1|beta.org,www.beta.org\n");
  const SettingsData restarted = Start();
  EXPECT_EQ(Describe(restarted), Describe(settings));
  // Status 2 is stored and loaded as 2 and is not turned into 0, although its text is "Not
  // Blocked".
  EXPECT_STREQ(StatusText(restarted.builtinSiteStatus[5]), "Not Blocked");

  // Going back to 0 has to be written too. A save that passed over zeros would leave the stored 1
  // in place, and the next load would block the website again.
  settings.builtinSiteStatus[0] = 0;
  settings.SetCustomSiteStatus("Beta", 0);
  ASSERT_EQ(settings.UpdateAllStatusInFile(), 1);
  EXPECT_EQ(Describe(Start()), Describe(settings));
  EXPECT_TRUE(recorder_.Texts().empty());
}

// The statuses are saved all or nothing: a statement that fails part way (here refused by a
// trigger, after earlier ones changed their rows) leaves every stored status as it was.
TEST_F(SettingsStore, AStatusSaveThatFailsPartWayChangesNoStoredStatus) {
  SettingsData settings = Start();
  ASSERT_EQ(settings.AddWebsiteListToFile("First", "first.example"), 1);
  ASSERT_EQ(settings.AddWebsiteListToFile("Last", "last.example"), 1);
  // One built-in row is stored as 1 first, so the snapshot holds both values and a status wrongly
  // reset to 0 would show as well.
  settings.builtinSiteStatus[29] = 1;
  ASSERT_EQ(settings.UpdateAllStatusInFile(), 1);
  const std::string statuses =
      "SELECT Name, ValueInt FROM Settings UNION ALL SELECT Name, Status FROM CustomSites";
  const std::string stored = Query(statuses);

  // Reddit has index 5 and Last is the second custom website, so each trigger refuses a row that
  // has others before it. The first stops the save among the built-in rows, the second among the
  // custom ones.
  const char* const refusals[] = {
      "CREATE TRIGGER refuse BEFORE UPDATE ON Settings WHEN NEW.Name = 'Reddit' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
      "CREATE TRIGGER refuse BEFORE UPDATE ON CustomSites WHEN NEW.Name = 'Last' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
  };
  for (const char* refusal : refusals) {
    SCOPED_TRACE(refusal);
    // The trigger is stored in the database file, so it also acts on the connection the program
    // opens. It has to be dropped at the end of each pass, since both triggers use the same name.
    Query(refusal);
    // 1 - status swaps 0 and 1. This works because no built-in status is 2 in this test; a 2 would
    // become -1.
    for (uint32_t i = 0; i < settings.builtinSiteCount; ++i) {
      settings.builtinSiteStatus[i] = 1 - settings.builtinSiteStatus[i];
    }
    settings.SetCustomSiteStatus("First", 1);
    settings.SetCustomSiteStatus("Last", 1);
    EXPECT_EQ(settings.UpdateAllStatusInFile(), 0);
    EXPECT_EQ(Query(statuses), stored);
    Query("DROP TRIGGER refuse");
  }
  EXPECT_TRUE(recorder_.Texts().empty());
}

TEST_F(SettingsStore, UpdateAndRemovalSurviveARestart) {
  SettingsData settings = Start();
  ASSERT_EQ(settings.AddWebsiteListToFile("Alpha", "alpha.com"), 1);
  ASSERT_EQ(settings.AddWebsiteListToFile("Beta", "beta.com"), 1);
  ASSERT_EQ(settings.AddWebsiteListToFile("Gamma", "gamma.com"), 1);
  settings.SetCustomSiteStatus("Alpha", 1);
  ASSERT_EQ(settings.UpdateAllStatusInFile(), 1);
  // The sum is zero just when both flags are down. That makes sure the raised flags found further
  // on come from the update and the removal, not from the earlier additions.
  EXPECT_FALSE(settings.websiteListChanged + settings.hostsRefreshNeeded);

  // The old name is looked up without regard to case both in memory and in the file, and the
  // stored status 1 has to outlive the change of name and list.
  ASSERT_EQ(settings.UpdateWebsiteListInFile("Alpha2", "alpha2.com,www.alpha2.com", "ALPHA"), 1);
  EXPECT_EQ(settings.GetCustomSite(0).name, "Alpha2");
  EXPECT_EQ(settings.GetCustomSite(0).status, 1);
  // Beta is index 1 of three, so Gamma moves from 2 to 1 and memory keeps the order of the rows in
  // the file. Removing index 0 instead would leave memory in another order than a fresh load.
  ASSERT_EQ(settings.RemoveWebsiteFromFile("beta"), 1);
  EXPECT_TRUE(settings.websiteListChanged);
  EXPECT_TRUE(settings.hostsRefreshNeeded);
  EXPECT_EQ(CustomRows(), "Alpha2|1|alpha2.com,www.alpha2.com\nGamma|0|gamma.com\n");
  EXPECT_EQ(WithoutFlags(Start()), WithoutFlags(settings));
  EXPECT_TRUE(recorder_.Texts().empty());
}

TEST_F(SettingsStore, WildcardsInNamesMatchOnlyThemselves) {
  // Called for its side effect: it creates the file and its tables, which the INSERT below needs.
  Start();
  // Plain names first, so that a name used as a pattern would also hit them afterwards.
  Query(
      "INSERT INTO CustomSites VALUES ('100x', 0, 'x.com'), ('aXb', 0, 'axb.com'), "
      "('100%', 0, 'hundred.com'), ('a_b', 0, 'ab.com'), ('O''Brien', 0, 'ob.com')");
  // A new object is loaded because rows inserted by the shell are unknown to an object that was
  // read earlier.
  SettingsData settings = Start();
  ASSERT_EQ(settings.customSiteCount, 5u);

  // "%" and "_" are wildcards of SQL LIKE: used as a pattern, "100%" would also hit 100x, and
  // "A_B" would also hit aXb. The apostrophe in "o'brien" would end an SQL string if it were
  // pasted in unescaped.
  settings.SetCustomSiteStatus("100%", 1);
  settings.SetCustomSiteStatus("A_B", 1);
  settings.SetCustomSiteStatus("o'brien", 1);
  ASSERT_EQ(settings.UpdateAllStatusInFile(), 1);
  EXPECT_EQ(CustomRows(),
            "100x|0|x.com\naXb|0|axb.com\n100%|1|hundred.com\na_b|1|ab.com\nO'Brien|1|ob.com\n");

  // Update and removal search by name too. If "a_b" acted as a pattern here, the removal would
  // also delete aXb, which has to be there still in the rows read next.
  EXPECT_EQ(settings.UpdateWebsiteListInFile("Hundred", "hundred.net", "100%"), 1);
  EXPECT_EQ(settings.RemoveWebsiteFromFile("a_b"), 1);
  EXPECT_EQ(settings.RemoveWebsiteFromFile("O'BRIEN"), 1);
  EXPECT_EQ(CustomRows(), "100x|0|x.com\naXb|0|axb.com\nHundred|1|hundred.net\n");
  EXPECT_EQ(WithoutFlags(Start()), WithoutFlags(settings));

  ASSERT_EQ(settings.RemoveWebsiteFromFile("AXB"), 1);  // ASCII case is still ignored
  EXPECT_EQ(CustomRows(), "100x|0|x.com\nHundred|1|hundred.net\n");
  EXPECT_TRUE(recorder_.Texts().empty());
}

TEST_F(SettingsStore, LoadingTakesWhatTheFileHolds) {
  Start();
  // The rows cover a built-in name in other letter case, a name the program does not know, a
  // missing built-in row, and custom lists that are empty, one character long or NULL. The
  // recursive query then adds Site1 to Site105, more than memory can hold.
  Query(
      "UPDATE Settings SET Name = 'FACEBOOK', ValueInt = 1 WHERE Name = 'Facebook';"
      "UPDATE Settings SET ValueInt = 2 WHERE Name = 'Reddit';"
      "INSERT INTO Settings(Name, ValueType, ValueInt) VALUES ('Unknown', 1, 1);"
      "DELETE FROM Settings WHERE Name = 'Twitter';"
      "INSERT INTO CustomSites VALUES ('Empty', 1, ''), ('Short', 1, 'a'), ('Null', 1, NULL);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 105) "
      "INSERT INTO CustomSites SELECT 'Site' || i, i % 2, 'site' || i || '.com' FROM n;");
  const SettingsData settings = Start();

  EXPECT_EQ(settings.builtinSiteStatus[0], 1);
  EXPECT_EQ(settings.builtinSiteStatus[5], 2);
  EXPECT_EQ(settings.builtinSiteCount, 30u);
  // The file has 3 + 105 = 108 custom rows. The three without a usable list are passed over, so
  // index 0 is Site1 and index 100 is Site101; Site102 to Site105 find no room, and loading goes
  // on without a failure.
  ASSERT_EQ(settings.customSiteCount, 101u);
  EXPECT_EQ(settings.GetCustomSite(0).name, "Site1");
  EXPECT_EQ(settings.GetCustomSite(0).status, 1);
  EXPECT_EQ(settings.GetCustomSite(100).list, "site101.com");

  // A missing built-in row is not recreated. Not Blocked needs no row (a missing row reads so);
  // Blocked cannot be saved without one, and the save says so.
  SettingsData saving = settings;
  EXPECT_EQ(saving.UpdateAllStatusInFile(), 1);
  // Index 1 is Twitter, whose row was deleted above.
  saving.builtinSiteStatus[1] = 1;
  EXPECT_EQ(saving.UpdateAllStatusInFile(), 0);
  EXPECT_EQ(Query("SELECT count(*) FROM Settings WHERE Name = 'Twitter'"), "0\n");
  // Saving statuses neither deletes the rows that were not loaded nor adds any, so the 108 rows
  // are still there.
  EXPECT_EQ(Query("SELECT count(*) FROM CustomSites"), "108\n");
  EXPECT_EQ(Query("SELECT ValueInt FROM Settings WHERE Name = 'Unknown'"), "1\n");
}

// Lists stored by another program are loaded as they are, and those that the check of a typed
// list refuses are named, once, with the file they came from.
TEST_F(SettingsStore, StoredListsThatFailTheListCheckAreLoadedAndNamed) {
  Start();
  // char(10) puts a line feed inside a list. Written unchecked into a hosts file, which is read
  // line by line, the text after it would become an entry of its own. Shouting has a scheme and
  // capitals, which the check accepts.
  Query(
      "INSERT INTO CustomSites VALUES ('Good', 1, 'good.example,www.good.example'), "
      "('Shouting', 1, 'HTTPS://GOOD.EXAMPLE'), "
      "('Injected', 1, 'evil.example' || char(10) || '1.2.3.4 bank.example'), "
      "('Blank', 0, 'a.example, b.example'), ('NoDot', 1, 'localhost'), "
      "('Address', 1, '127.0.0.1'), ('Loopback', 1, 'good.example,localhost.localdomain')");
  SettingsData settings = Start();
  // Failing the check does not keep a list out of memory: all seven are loaded, and the five bad
  // ones are merely listed by UncheckedCustomSites, in the order of the file.
  ASSERT_EQ(settings.customSiteCount, 7u);
  EXPECT_EQ(settings.GetCustomSite(2).list, "evil.example\n1.2.3.4 bank.example");
  EXPECT_EQ(settings.UncheckedCustomSites(),
            (std::vector<std::string>{"Injected", "Blank", "NoDot", "Address", "Loopback"}));

  recorder_.Clear();
  // The return value counts the named websites, not the messages: five names share one message.
  EXPECT_EQ(settings.ReportUncheckedCustomSites(), 5u);
  EXPECT_EQ(
      recorder_.Texts(),
      std::vector<std::string>{
          "These custom Websites are not blocked: their domain lists saved in the file " + path_ +
          " are not valid, so they are never written into the hosts file.\n\n\"Injected\"\n"
          "\"Blank\"\n\"NoDot\"\n\"Address\"\n\"Loopback\"\n\nA domain list holds domains "
          "separated by commas; each domain has at least two parts of letters, digits and "
          "hyphens joined by single dots, no hyphen at the start or end of a part, and is "
          "neither an IP address nor a name of this computer (such as localhost or the "
          "computer's own name). Please open Settings, edit these Websites and enter their "
          "domain lists again."});
  EXPECT_EQ(recorder_.Messages()[0].icon, platform::MessageIcon::Warning);

  recorder_.Clear();
  Query(
      "DELETE FROM CustomSites WHERE Name IN ('Injected', 'Blank', 'NoDot', 'Address', "
      "'Loopback')");
  // A load that finds just Good and Shouting reports 0 and shows no message at all.
  EXPECT_EQ(Start().ReportUncheckedCustomSites(), 0u);
  EXPECT_TRUE(recorder_.Texts().empty());
}

TEST_F(SettingsStore, OverlongNamesAndListsAreCutAlikeInFileAndMemory) {
  SettingsData settings = Start();
  // The name of 150 characters is cut to 99 and the list of 1104 to 999. Both limits count
  // characters without a terminator.
  const std::string name(150, 'N');
  const std::string list = std::string(1100, 'l') + ".com";
  ASSERT_EQ(settings.AddWebsiteListToFile(name, list), 1);
  EXPECT_EQ(Query("SELECT length(Name), length(SiteList) FROM CustomSites"), "99|999\n");
  EXPECT_EQ(settings.GetCustomSite(0).name, name.substr(0, 99));
  EXPECT_EQ(settings.GetCustomSite(0).list, list.substr(0, 999));
  // The status save has to find the row by the name in memory. Had the file kept all 150
  // characters, the cut name would match no row and the save would fail.
  settings.SetCustomSiteStatus(name.substr(0, 99), 1);
  ASSERT_EQ(settings.UpdateAllStatusInFile(), 1);
  EXPECT_EQ(Describe(Start()), Describe(settings));

  // A file edited elsewhere: its long texts are cut when loaded.
  Query("INSERT INTO CustomSites VALUES ('" + std::string(1500, 'M') + "', 0, '" +
        std::string(1500, 'm') + "')");
  const SettingsData loaded = Start();
  // The overlong row takes index 1, after the one added above, and is cut to the same 99 and 999
  // characters.
  ASSERT_EQ(loaded.customSiteCount, 2u);
  EXPECT_EQ(loaded.GetCustomSite(1).name, std::string(99, 'M'));
  EXPECT_EQ(loaded.GetCustomSite(1).list, std::string(999, 'm'));
}

TEST_F(SettingsStore, SealedPasswordRoundTrip) {
  struct Case {
    std::string typed;
    std::string stored;
    // Compared with the shell's output as text, hence the line feed at the end.
    const char* blobLength;
  };
  // The sealed length is the next multiple of 16 above the text's length, with a whole extra block
  // when the text fills its last one: 6 and 15 give 16, 16 gives 32, the 600 characters cut to 499
  // give 512, and 0 gives 16. The empty text comes last because it must differ from the password
  // in memory; an unchanged password is not written.
  const Case cases[] = {
      {"s3cret", "s3cret", "16\n"},
      {std::string(15, 'a'), std::string(15, 'a'), "16\n"},
      {std::string(16, 'b'), std::string(16, 'b'), "32\n"},
      {std::string(600, 'c'), std::string(499, 'c'), "512\n"},
      {"", "", "16\n"},  // switching the login off stores the sealed empty text
  };
  SettingsData settings = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 20));
    // Cleared for each case, so that the one expected message belongs to this save.
    recorder_.Clear();
    ASSERT_EQ(settings.SaveLoginPassword(c.typed), PasswordSaveResult::kSaved);
    EXPECT_EQ(recorder_.Texts(),
              std::vector<std::string>{"Successfully saved all your changed Settings"});
    EXPECT_EQ(recorder_.Messages()[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(settings.loginPassword, c.stored);
    const std::string where = " FROM Settings WHERE Name = 'bWebsiteProtection'";
    EXPECT_EQ(Query("SELECT length(ValueBinary)" + where), c.blobLength);
    std::string hex = Query("SELECT hex(ValueBinary)" + where);
    const std::vector<unsigned char> sealed = FromHex(hex);
    // Starts with a text that is no case's password, so an unsealing that left it untouched could
    // not pass, not even for the empty password.
    std::string unsealed = "not unsealed";
    EXPECT_EQ(DecryptPortableSecret(sealed.data(), static_cast<long>(sealed.size()), unsealed), 1);
    EXPECT_EQ(unsealed, c.stored);
    EXPECT_EQ(Start().loginPassword, c.stored);
  }
}

TEST_F(SettingsStore, UnchangedPasswordWritesNothing) {
  SettingsData settings = Start();
  ASSERT_EQ(settings.SaveLoginPassword("same"), PasswordSaveResult::kSaved);
  // X'00' serves as a marker: a save that wrote the row would replace it with a sealed text.
  // Finding "00" afterwards proves that nothing was written, though the user still gets the
  // message of success.
  Query("UPDATE Settings SET ValueBinary = X'00' WHERE Name = 'bWebsiteProtection'");
  recorder_.Clear();
  EXPECT_EQ(settings.SaveLoginPassword("same"), PasswordSaveResult::kSaved);
  EXPECT_EQ(recorder_.Texts(),
            std::vector<std::string>{"Successfully saved all your changed Settings"});
  EXPECT_EQ(Query("SELECT hex(ValueBinary) FROM Settings WHERE Name = 'bWebsiteProtection'"),
            "00\n");
}

TEST_F(SettingsStore, PasswordWithoutItsRowIsAFailureNotASave) {
  SettingsData settings = Start();
  // To SQLite an UPDATE that matches no row is no error, so a save that looked just at the
  // statement's success would report a password that is stored nowhere.
  Query("DELETE FROM Settings WHERE Name = 'bWebsiteProtection'");
  EXPECT_EQ(settings.SaveLoginPassword("lost"), PasswordSaveResult::kFailed);
  // Memory takes the new password after a successful save and not before, so it still agrees with
  // the file here.
  EXPECT_EQ(settings.loginPassword, "");
  EXPECT_EQ(recorder_.Texts(),
            std::vector<std::string>{"Failed to save one or more settings. Please make sure the "
                                     "settings file " +
                                     settings.SettingsFilePath() +
                                     " is not opened by another application"});
  EXPECT_EQ(recorder_.Messages()[0].icon, platform::MessageIcon::Warning);
}

// Only a protection row that holds nothing means no password: whatever is stored there must
// unseal, or loading fails and memory keeps what it had.
TEST_F(SettingsStore, AStoredPasswordThatDoesNotUnsealIsNeverTakenForNone) {
  SettingsData settings = Start();
  ASSERT_EQ(settings.SaveLoginPassword("s3cret"), PasswordSaveResult::kSaved);
  std::string hex =
      Query("SELECT hex(ValueBinary) FROM Settings WHERE Name = 'bWebsiteProtection'");
  hex.pop_back();  // the shell's line end
  // X'...' is SQL's notation for a blob, ready to be put into the UPDATE in the loop.
  const std::string sealed = "X'" + hex + "'";
  // The password is compared for the loaded cases alone; in the others the field is empty and
  // unused.
  struct Case {
    std::string blob;
    const char* config;
    SettingsLoadResult result;
    const char* password;
  };
  // After the good blob and NULL come a blob of 20 bytes, which is no multiple of 16, an empty
  // blob, which is not NULL, and a text where a blob belongs. The last two rows keep the good blob
  // but configure a pass phrase other than the one it was sealed with.
  const Case cases[] = {
      {sealed, "", SettingsLoadResult::kLoaded, "s3cret"},
      {"NULL", "", SettingsLoadResult::kLoaded, "kept"},  // nothing stored: memory keeps its own
      {"X'00112233445566778899AABBCCDDEEFF00112233'", "", SettingsLoadResult::kUnsealFailed, ""},
      {"X''", "", SettingsLoadResult::kUnsealFailed, ""},
      {"'s3cret'", "", SettingsLoadResult::kUnsealFailed, ""},
      {sealed, "sealPassphrase = pomegral-0000-0000-0000-pomegral\n",
       SettingsLoadResult::kUnsealFailed, ""},
      {sealed, "sealPassphrase = short\n", SettingsLoadResult::kUnsealFailed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blob + " " + c.config);
    Query("UPDATE Settings SET ValueBinary = " + c.blob + " WHERE Name = 'bWebsiteProtection'");
    // The configuration belongs to the whole process, so each case sets it anew before loading; an
    // empty text brings back the defaults under which the password was sealed.
    platform::SetProgramConfig(platform::Config::FromText(c.config));
    SettingsData loading;
    loading.SetSettingsFilePath(path_);
    // A password already in memory makes the outcomes distinguishable: NULL must leave it, a good
    // blob must replace it, and a failure must not clear it.
    loading.loginPassword = "kept";
    const std::string before = Describe(loading);
    EXPECT_EQ(loading.LoadSettingsFile(), c.result);
    if (c.result == SettingsLoadResult::kLoaded) {
      EXPECT_EQ(loading.loginPassword, c.password);
    } else {
      EXPECT_EQ(Describe(loading), before);
    }
  }
  // Puts the defaults back, because tests that run later in this process would otherwise seal with
  // the last case's pass phrase.
  platform::SetProgramConfig(platform::Config::FromText(""));
}

}  // namespace
