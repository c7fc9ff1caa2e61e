/*
 * Checks the platform layer against fixed expected values: the number generator, the config
 * parser, paths and file modes, scratch files and message boxes. The file tests change real files
 * inside a ScratchDir, which goes at the end of each test. The message test puts a MessageRecorder
 * in force for its own scope and reads back what it recorded.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "message_recorder.h"
#include "platform/config.h"
#include "platform/file.h"
#include "platform/memory.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "scratch_dir.h"

TEST(Rand15, MatchesTheFifteenBitGenerator) {
  platform::Rand15 r(1);
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.Next(), 18467);
  EXPECT_EQ(r.Next(), 6334);
  int highest = 0;
  // 100000 draws are about three for each of the 32768 possible values, and the fixed seed makes
  // the outcome the same on each run.
  for (int i = 0; i < 100000; ++i) {
    highest = std::max(highest, r.Next());
  }
  EXPECT_EQ(highest, platform::Rand15::kMax);
}

TEST(Rand15, SkipLandsWhereTheSameNumberOfDrawsLands) {
  for (const std::uint64_t count : {0ull, 1ull, 2ull, 3ull, 1000ull, 123457ull, 1ull << 20}) {
    SCOPED_TRACE(count);
    platform::Rand15 stepped(0xC0FFEEu);
    for (std::uint64_t i = 0; i < count; ++i) {
      stepped.Next();
    }
    platform::Rand15 skipped(0xC0FFEEu);
    skipped.Skip(count);
    // The states are compared as well as the next draw, since two different states can yield the
    // same 15-bit number.
    EXPECT_EQ(skipped.State(), stepped.State());
    EXPECT_EQ(skipped.Next(), stepped.Next());
  }
}

TEST(Config, ParsesKeysCommentsSectionsAndQuotes) {
  // The text mixes both comment marks, trailing blanks, a carriage return before the newline and a
  // quoted value. Outside quotes the blanks and the carriage return must go; inside them the
  // blanks must stay.
  auto config = platform::Config::FromText(
      "# comment\n; another\n[General]\nsealPassphrase = abc  \r\nquoted = \" two blanks \"\n"
      "noequals\n[Other]\neditor=gedit\n");
  EXPECT_EQ(config.Get("sealPassphrase", "x"), "abc");
  EXPECT_EQ(config.Get("quoted", "x"), " two blanks ");
  // The key stands under [Other] but is found by its bare name, so sections do not qualify keys.
  EXPECT_EQ(config.Get("editor", "x"), "gedit");
  EXPECT_EQ(config.Get("missing", "fallback"), "fallback");
  EXPECT_FALSE(config.Has("noequals"));
  EXPECT_FALSE(platform::Config::FromFile("/nonexistent/hostgarde.conf").Has("editor"));
}

TEST(Paths, ExecutableDirHoldsThisTest) {
  std::string dir = platform::ExecutableDir();
  ASSERT_FALSE(dir.empty());
  // This ties the test to its binary's file name: renaming the program breaks it.
  EXPECT_TRUE(platform::PathExists(platform::JoinPath(dir, "platform_test")));
  EXPECT_FALSE(platform::PathExists(platform::JoinPath(dir, "no such file")));
}

TEST(Paths, ReadOnlyIsTheAbsenceOfEveryWriteBit) {
  ScratchDir dir;
  std::string f = dir.File("f");
  WriteFileBytes(f, "x");
  // One write bit of any class is enough to make a file writable: 0464 has only the group's and
  // 0442 only the others'.
  struct Case {
    int mode;
    bool readOnly;
  } cases[] = {{0644, false}, {0444, true}, {0400, true}, {0464, false}, {0442, false}, {0, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::SetFileMode(f, c.mode));
    EXPECT_EQ(platform::IsReadOnly(f), c.readOnly) << std::oct << c.mode;
  }
  ASSERT_TRUE(platform::SetFileMode(f, 0444));
  // Clearing read-only gives back the owner's write bit alone, so 0444 becomes 0644 and not 0666.
  ASSERT_TRUE(platform::SetReadOnly(f, false));
  EXPECT_EQ(platform::GetFileMode(f), 0644);
  ASSERT_TRUE(platform::SetReadOnly(f, true));
  EXPECT_EQ(platform::GetFileMode(f), 0444);
  EXPECT_FALSE(platform::IsReadOnly(dir.File("missing")));
  EXPECT_FALSE(platform::SetReadOnly(dir.File("missing"), true));
}

TEST(ScratchFile, ExclusiveUnpredictablePrivateAndRemoved) {
  ScratchDir dir;
  std::string kept;
  {
    // Both files are alive at once with the same folder and prefix, so only the generated part can
    // tell their paths apart.
    platform::ScratchFile a(dir.Path(), "kv_tmp");
    platform::ScratchFile b(dir.Path(), "kv_tmp");
    ASSERT_EQ(a.OpenResult(), 0);
    ASSERT_EQ(b.OpenResult(), 0);
    EXPECT_NE(a.Path(), b.Path());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(a.Path().rfind(dir.File("kv_tmp_"), 0), 0u);
    EXPECT_EQ(platform::GetFileMode(a.Path()), 0600);
    ASSERT_GE(std::fputs("data", a.Stream()), 0);
    EXPECT_TRUE(a.Close());
    // The path is copied because it is checked again after the scope has destroyed its owner;
    // closing alone must leave the file in place.
    kept = a.Path();
    EXPECT_TRUE(platform::PathExists(kept));
  }
  EXPECT_FALSE(platform::PathExists(kept));

  platform::ScratchFile failed(dir.File("no such dir"), "kv_tmp");
  EXPECT_NE(failed.OpenResult(), 0);
  EXPECT_EQ(failed.Stream(), nullptr);
}

TEST(MessageSeam, RecorderSeesOwnerTextIconAndAnswers) {
  MessageRecorder recorder;
  int owner = 0;
  // One answer serves three boxes: the first question takes Yes, the plain box takes nothing from
  // the queue, and the second question finds it empty and gets No.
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
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].owner, &owner);
  EXPECT_EQ(messages[1].text, "Done");
  EXPECT_EQ(messages[1].icon, platform::MessageIcon::Information);
}

