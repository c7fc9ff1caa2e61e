/*
 * Checks the services of the platform layer: random numbers, configuration, paths and file rights,
 * scratch files, messages and child programs. Tests that need files of their own make them in a
 * ScratchDir. Two tests give files to another user and therefore skip unless they run as root. The
 * guide language and the message translator outlast a single call, so the tests that set them put
 * back an empty or the earlier value before they end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/platform/config.h"
#include "core/platform/file.h"
#include "core/platform/message.h"
#include "core/platform/paths.h"
#include "core/platform/process.h"
#include "core/platform/random.h"
#include "message_recorder.h"
#include "scratch_dir.h"

// The three draws pin the exact sequence for seed 1, so a generator that is merely as random would
// fail.
TEST(Rand15, MatchesTheFifteenBitGenerator) {
  platform::Rand15 r(1);
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.Next(), 18467);
  EXPECT_EQ(r.Next(), 6334);
  // Reaching kMax exactly shows two things at once: no draw went above it, and the top value does
  // occur. For fifteen bits, 100000 draws are about three times the 32768 possible values.
  int highest = 0;
  for (int i = 0; i < 100000; ++i) {
    highest = std::max(highest, r.Next());
  }
  EXPECT_EQ(highest, platform::Rand15::kMax);
}

TEST(Rand15, SkipLandsWhereTheSameNumberOfDrawsLands) {
  // The counts take in 0, which must leave the state alone, small steps, an uneven large number
  // and a power of two, 1048576. Both generators start from one seed.
  for (const std::uint64_t count : {0ull, 1ull, 2ull, 3ull, 1000ull, 123457ull, 1ull << 20}) {
    SCOPED_TRACE(count);
    platform::Rand15 stepped(0xC0FFEEu);
    for (std::uint64_t i = 0; i < count; ++i) {
      stepped.Next();
    }
    platform::Rand15 skipped(0xC0FFEEu);
    skipped.Skip(count);
    EXPECT_EQ(skipped.State(), stepped.State());
    // Drawing once more shows that the skipped generator also goes on as the stepped one does.
    EXPECT_EQ(skipped.Next(), stepped.Next());
  }
}

// Section headings do not become part of a key: editor stands under [Other] and is found by its
// bare name. Blanks and the carriage return at a line's end are dropped, while quotes keep the
// blanks inside them. A line without = adds no key, and a file that cannot be found gives a
// configuration without the key.
TEST(Config, ParsesKeysCommentsSectionsAndQuotes) {
  auto config = platform::Config::FromText(
      "# comment\n; another\n[General]\nsealPassphrase = abc  \r\nquoted = \" two blanks \"\n"
      "noequals\n[Other]\neditor=gedit\n");
  EXPECT_EQ(config.Get("sealPassphrase", "x"), "abc");
  EXPECT_EQ(config.Get("quoted", "x"), " two blanks ");
  EXPECT_EQ(config.Get("editor", "x"), "gedit");
  EXPECT_EQ(config.Get("missing", "fallback"), "fallback");
  EXPECT_FALSE(config.Has("noequals"));
  EXPECT_FALSE(platform::Config::FromFile("/nonexistent/hostgarde.conf").Has("editor"));
}

TEST(Paths, ExecutableDirHoldsThisTest) {
  std::string dir = platform::ExecutableDir();
  ASSERT_FALSE(dir.empty());
  // Holds as long as the test executable is named platform_test; a renamed build target needs a
  // change here.
  EXPECT_TRUE(platform::PathExists(platform::JoinPath(dir, "platform_test")));
  EXPECT_FALSE(platform::PathExists(platform::JoinPath(dir, "no such file")));
}

// The language counts when it is two letters, in either case, alone or followed by a separator and
// more: de-AT and de_DE.UTF-8 both lead to index.de.html. deutsch does not count as de, and ../de
// does not become part of a file name. Whatever has no guide of its own falls back to index.html.
TEST(Paths, UserGuideInTheLanguageWhenTheFolderHoldsIt) {
  ScratchDir guide;
  WriteFileBytes(guide.File("index.html"), "<html lang=\"en\">");
  WriteFileBytes(guide.File("index.de.html"), "<html lang=\"de\">");
  const struct {
    const char* language;
    const char* file;
  } cases[] = {
      {"", "index.html"},         {"en", "index.html"},
      {"en_US", "index.html"},    {"de", "index.de.html"},
      {"de_DE", "index.de.html"}, {"de-AT", "index.de.html"},
      {"DE", "index.de.html"},    {"de_DE.UTF-8", "index.de.html"},
      {"fr", "index.html"},       {"../de", "index.html"},
      {"d", "index.html"},        {"deutsch", "index.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::UserGuideFile(guide.Path(), c.language), guide.File(c.file))
        << "language \"" << c.language << "\"";
  }
}

TEST(Paths, UserGuideUrlFollowsTheLanguageInForce) {
  // The expected addresses below are built from the folder beside the executable, which holds for
  // a portable copy.
  if (!platform::IsPortable()) {
    GTEST_SKIP() << "the guide of an installed copy lies in the installation's folder";
  }
  // The guide folder beside the executables is the program's own (copied there when it is built):
  // it is only read here.
  const std::string guide = platform::JoinPath(platform::ExecutableDir(), "guide");
  // The expected values come from UserGuideFile itself, so the test holds whichever languages the
  // folder has; if the German page is absent, both are the English one.
  const std::string english = "file://" + platform::UserGuideFile(guide, "");
  const std::string german = "file://" + platform::UserGuideFile(guide, "de");
  EXPECT_EQ(platform::UserGuideUrl(""), english);
  EXPECT_EQ(platform::UserGuideUrl("de_DE"), german);
  // Without an argument the language set by SetUserGuideLanguage applies. This line needs a
  // process in which nothing has set one before.
  EXPECT_EQ(platform::UserGuideUrl(), english);  // nothing in force yet
  platform::SetUserGuideLanguage("de_DE");
  EXPECT_EQ(platform::UserGuideUrl(), german);
  // Puts the empty language back, so that later tests in this process start as this one did.
  platform::SetUserGuideLanguage("");
  EXPECT_EQ(platform::UserGuideUrl(), english);
}

// The mode bits decide, not what the caller may do: root can write to a 0444 file, yet it counts
// as read-only. One write bit is enough against it, be it the group's in 0464 or the others' in
// 0442.
TEST(Paths, ReadOnlyIsTheAbsenceOfEveryWriteBit) {
  ScratchDir dir;
  std::string f = dir.File("f");
  WriteFileBytes(f, "x");
  struct Case {
    int mode;
    bool readOnly;
  } cases[] = {{0644, false}, {0444, true}, {0400, true}, {0464, false}, {0442, false}, {0, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::SetFileMode(f, c.mode));
    EXPECT_EQ(platform::IsReadOnly(f), c.readOnly) << std::oct << c.mode;
  }
  ASSERT_TRUE(platform::SetFileMode(f, 0444));
  // Lifting read-only gives the write bit back to the owner alone, so 0444 becomes 0644 and not
  // 0666. Setting it again takes the bit away.
  ASSERT_TRUE(platform::SetReadOnly(f, false));
  EXPECT_EQ(platform::GetFileMode(f), 0644);
  ASSERT_TRUE(platform::SetReadOnly(f, true));
  EXPECT_EQ(platform::GetFileMode(f), 0444);
  // A missing file is not read-only, and trying to change it reports failure.
  EXPECT_FALSE(platform::IsReadOnly(dir.File("missing")));
  EXPECT_FALSE(platform::SetReadOnly(dir.File("missing"), true));
}

TEST(ScratchFile, ExclusiveUnpredictablePrivateAndRemoved) {
  ScratchDir dir;
  // Keeps the path beyond the inner block, whose end destroys both scratch files.
  std::string kept;
  {
    platform::ScratchFile a(dir.Path(), "kv_tmp");
    platform::ScratchFile b(dir.Path(), "kv_tmp");
    ASSERT_EQ(a.OpenResult(), 0);
    ASSERT_EQ(b.OpenResult(), 0);
    EXPECT_NE(a.Path(), b.Path());
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // path begins with the folder and the prefix.
    EXPECT_EQ(a.Path().rfind(dir.File("kv_tmp_"), 0), 0u);
    EXPECT_EQ(platform::GetFileMode(a.Path()), 0600);
    ASSERT_GE(std::fputs("data", a.Stream()), 0);
    // Close ends the writing but leaves the file in place, so it can be handed on by its path; the
    // file goes when the object does.
    EXPECT_TRUE(a.Close());
    kept = a.Path();
    EXPECT_TRUE(platform::PathExists(kept));
  }
  EXPECT_FALSE(platform::PathExists(kept));

  // The constructor reports failure through OpenResult, not by throwing: the result is not 0 and
  // there is no stream. Callers must look before they write.
  platform::ScratchFile failed(dir.File("no such dir"), "kv_tmp");
  EXPECT_NE(failed.OpenResult(), 0);
  EXPECT_EQ(failed.Stream(), nullptr);
}

TEST(MessageSeam, RecorderSeesOwnerTextIconAndAnswers) {
  MessageRecorder recorder;
  // The value does not matter; its address serves as an owner that can be recognised in the
  // record.
  int owner = 0;
  // The prepared Yes is used up by the first question. The later question gets No, and a message
  // without a choice of buttons gets Ok.
  recorder.AnswerNext(platform::MessageAnswer::Yes);
  EXPECT_EQ(platform::ShowMessage(&owner, "Sure?", platform::MessageIcon::Question,
                                  platform::MessageButtons::YesNo),
            platform::MessageAnswer::Yes);
  EXPECT_EQ(platform::ShowMessage(nullptr, "Done", platform::MessageIcon::Information),
            platform::MessageAnswer::Ok);
  EXPECT_EQ(platform::ShowMessage(nullptr, "Again?", platform::MessageIcon::Question,
                                  platform::MessageButtons::YesNo),
            platform::MessageAnswer::No);
  auto messages = recorder.Messages();
  // Must hold before the entries are indexed, so ASSERT ends the test here.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].owner, &owner);
  EXPECT_EQ(messages[1].text, "Done");
  EXPECT_EQ(messages[1].icon, platform::MessageIcon::Information);
}

// Texts with a count and with places to fill: English without a translator, and the translator's
// form for the count when it has one (here a stand-in that knows one text in two forms).
TEST(MessageSeam, CountsAndPlacesAreFilledInEitherLanguage) {
  EXPECT_EQ(platform::TranslateCount("%n line of %1", "%n lines of %1", 1), "1 line of %1");
  EXPECT_EQ(platform::TranslateCount("%n line of %1", "%n lines of %1", 0), "0 lines of %1");
  // A place without a value, %3, and a percent sign that marks no place, as in 100%, both stay as
  // they are.
  EXPECT_EQ(platform::FillMessage("%2 of %1, 100% sure, %3 stays", {"a", "b"}),
            "b of a, 100% sure, %3 stays");
  EXPECT_EQ(platform::FillMessage("%1 is %1", {"%2", "x"}), "%2 is %2");  // filled once, not again

  // The translator is shared by the process; the earlier one is kept and put back at the end, or
  // later tests would get German texts.
  const auto before = platform::SetMessageTranslator([](const char* text, long count) {
    std::string out = text;
    // The plural English text is the key, even for a count of 1, and the translator picks the
    // German form by the count. It leaves %1 in place for FillMessage.
    if (out == "%n lines of %1") {
      out = count == 1 ? "%n Zeile von %1" : "%n Zeilen von %1";
    }
    // A negative count leaves %n unfilled. Position and count are tested together, so replace is
    // reached just when %n was found.
    if (const size_t n = out.find("%n"); count >= 0 && n != std::string::npos) {
      out.replace(n, 2, std::to_string(count));
    }
    return out;
  });
  EXPECT_EQ(platform::TranslateCount("%n line of %1", "%n lines of %1", 1), "1 Zeile von %1");
  EXPECT_EQ(platform::TranslateCount("%n line of %1", "%n lines of %1", 7), "7 Zeilen von %1");
  // A text the translator does not know stays English, in the form for its count.
  EXPECT_EQ(platform::TranslateCount("%n name", "%n names", 1), "1 name");
  EXPECT_EQ(platform::TranslateMessage("Not known"), "Not known");
  platform::SetMessageTranslator(before);
}

// Where settings.db and hostgarde.conf are looked for. This test program's folder is writable by
// root (a portable copy) and not by a user (as an installed program's folder is not).
TEST(StateLocation, PortableBesideTheExecutableInstalledInTheUsersFolders) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to run the other half as a user";
  }
  // Checked before the expectations, since such a file would make the second half answer portable
  // as well.
  if (platform::PathExists(platform::JoinPath(platform::ExecutableDir(), "settings.db"))) {
    GTEST_SKIP() << "a settings.db beside this program makes it a portable copy for everyone";
  }
  EXPECT_TRUE(platform::IsPortable());
  EXPECT_EQ(platform::StateDir(), platform::ExecutableDir());
  EXPECT_EQ(platform::ConfigFiles(),
            std::vector<std::string>{platform::ExecutableDir() + "/hostgarde.conf"});

  ScratchDir home;
  // The home folder is made by root, so it is given to user 65534, or the code below could not
  // create anything in it.
  ASSERT_EQ(::chown(home.Path().c_str(), 65534, 65534), 0);
  // With XDG_DATA_HOME unset, the state goes below HOME in .local/share. XDG_CONFIG_HOME is set to
  // another folder, which shows that the two are looked up separately. The answers come back as
  // one text, a line for each.
  const std::string seen = RunAsNobody([&] {
    ::setenv("HOME", home.Path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("XDG_CONFIG_HOME", (home.Path() + "/conf").c_str(), 1);
    std::string out = platform::IsPortable() ? "portable\n" : "installed\n";
    out += platform::StateDir() + "\n";
    for (const std::string& file : platform::ConfigFiles()) {
      out += file + "\n";
    }
    for (const std::string& file : platform::ConfigFiles(true)) {
      out += "system: " + file + "\n";
    }
    return out;
  });
  const std::string state = home.Path() + "/.local/share/korvane-hostgarde";
  const std::string system = HG_INSTALL_CONFDIR "/hostgarde.conf";
  // The system's file is listed before the user's, which lets the user's keys win when the files
  // are read in turn. ConfigFiles(true) leaves the user's file out.
  EXPECT_EQ(seen, "installed\n" + state + "\n" + system + "\n" + home.Path() +
                      "/conf/korvane-hostgarde/hostgarde.conf\nsystem: " + system + "\n");
  // The test makes no such folder, so one of the calls above created it, closed to everyone but
  // its owner.
  EXPECT_EQ(platform::GetFileMode(state), 0700);
}

// Root's alone all the way up: the file and every folder from / down, each judged as it is
// reached (real folders, owned by another user where the case says so).
TEST(Paths, RootOwnedAllTheWayUpJudgesTheFileAndEveryFolderAbove) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to give files away";
  }
  ScratchDir dir;  // root's, in the sticky /tmp
  ::chmod(dir.Path().c_str(), 0755);
  // A case sets owner and mode for three levels: the file, the folder holding it and one folder
  // above. In a sticky folder others cannot rename or delete root's entries, so 01777 is accepted
  // above if root owns it. Directly around the file it is refused, as others could still add files
  // there.
  struct Case {
    const char* what;
    uid_t aboveOwner;
    int aboveMode;
    uid_t folderOwner;
    int folderMode;
    uid_t fileOwner;
    int fileMode;
    bool rootsAlone;
  } cases[] = {
      {"root's, 0755 everywhere", 0, 0755, 0, 0755, 0, 0755, true},
      {"the file is a user's", 0, 0755, 0, 0755, 65534, 0755, false},
      {"the file can be written by its group", 0, 0755, 0, 0775, 0, 0775, false},
      {"the file can be written by others", 0, 0755, 0, 0755, 0, 0757, false},
      {"its folder is a user's", 0, 0755, 65534, 0755, 0, 0755, false},
      {"its folder can be written by its group", 0, 0755, 0, 0775, 0, 0755, false},
      {"its folder is writable by all, even sticky", 0, 0755, 0, 01777, 0, 0755, false},
      {"a folder above is a user's", 65534, 0755, 0, 0755, 0, 0755, false},
      {"a folder above is writable by all", 0, 0777, 0, 0755, 0, 0755, false},
      {"a folder above is root's and sticky", 0, 01777, 0, 0755, 0, 0755, true},
      {"a folder above is a user's and sticky", 65534, 01777, 0, 0755, 0, 0755, false},
  };
  // The number gives a case its own folders. The first, case0, meets all conditions and is used
  // again after the loop.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string above = dir.File("case" + std::to_string(n++));
    const std::string folder = above + "/bin";
    const std::string file = folder + "/program";
    ASSERT_EQ(::mkdir(above.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteFileBytes(file, "#!/bin/sh\n");
    ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chown(above.c_str(), c.aboveOwner, c.aboveOwner), 0);
    // chmod sets the exact mode whatever the umask is, which mkdir and file creation do not; a
    // mode such as 0757 needs this.
    ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.fileMode)), 0);
    ASSERT_EQ(::chmod(folder.c_str(), static_cast<mode_t>(c.folderMode)), 0);
    ASSERT_EQ(::chmod(above.c_str(), static_cast<mode_t>(c.aboveMode)), 0);
    EXPECT_EQ(platform::IsRootOwnedAllTheWayUp(file), c.rootsAlone);
  }
  // Only a regular file, named by an absolute path without links, "." or "..".
  const std::string good = dir.File("case0/bin/program");
  // Shows that the file itself passes, so the refusals below come from the way it is named or
  // reached.
  ASSERT_TRUE(platform::IsRootOwnedAllTheWayUp(good));
  ASSERT_EQ(::symlink("case0", dir.File("link").c_str()), 0);
  ASSERT_EQ(::symlink(good.c_str(), dir.File("case0/bin/link").c_str()), 0);
  // Several of these lead to the very same good file, through a link, a dot or a trailing slash,
  // and are still refused: the path is judged as written, not resolved first.
  for (const std::string& path : {dir.File("link/bin/program"), dir.File("case0/bin/link"),
                                  dir.File("case0/bin"), dir.File("case0/bin/../bin/program"),
                                  dir.File("case0/./bin/program"), dir.File("case0/bin/missing"),
                                  std::string("case0/bin/program"), std::string(), good + "/"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(platform::IsRootOwnedAllTheWayUp(path));
  }
}

// A later configuration file's key wins; a missing file adds nothing.
TEST(Config, FilesReadInTurn) {
  ScratchDir dir;
  WriteFileBytes(dir.File("system.conf"), "editor = vi\nbrowser = firefox\n");
  WriteFileBytes(dir.File("user.conf"), "[mine]\neditor = \"gnome text editor\"\n");
  // editor is in both files and comes from user.conf, read last; browser is in system.conf alone
  // and survives. The heading [mine] does not hide the key below it.
  const platform::Config config = platform::Config::FromFiles(
      {dir.File("system.conf"), dir.File("missing.conf"), dir.File("user.conf")});
  EXPECT_EQ(config.Get("editor", ""), "gnome text editor");
  EXPECT_EQ(config.Get("browser", ""), "firefox");
}

// Another program with an argument vector, fed on its standard input.
TEST(Process, RunsAProgramWithInputAndOutput) {
  std::string output;
  // cat writes while it reads. Sending the whole megabyte before taking any output would leave
  // both programs waiting on full pipes, so input and output have to move together.
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  EXPECT_EQ(platform::RunProgram({"cat"}, big, &output), 0);
  EXPECT_EQ(output, big);
  EXPECT_EQ(platform::RunProgram({"sh", "-c", "exit 7"}), 7);
  // Writing to a pipe whose reader has gone raises SIGPIPE, which by default would end this
  // process; the call has to survive that and still return the status 0.
  EXPECT_EQ(platform::RunProgram({"true"}, big), 0);  // ends without reading: this one goes on
  // A program that cannot be started gives -1, which no exit status from 0 to 255 can be confused
  // with.
  EXPECT_EQ(platform::RunProgram({"no-such-program-here"}), -1);
}
