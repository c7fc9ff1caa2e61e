/*
 * Checks the sealing of short texts with AES-256 in ECB mode: known answers, a round trip in both
 * directions, and the inputs that must be refused. The sealing functions take their passphrase
 * from the program's configuration unless one is passed, so the fixture resets that shared state
 * around each of its tests. Results are 1 for success and 0 for refusal. A refused unsealing must
 * also empty its output, which is why the outputs start with leftover text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/platform/config.h"
#include "core/protect/aes_ecb.h"
#include "core/protect/seal.h"

namespace {

// Reads two digits per byte: "8ea2" gives 0x8e, 0xa2. A single digit left at the end is ignored,
// and stoi throws if a pair does not begin with a hex digit.
std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

struct Vector {
  std::string text;
  std::vector<unsigned char> sealed;
};

// Each line holds a text, a tab and the sealed bytes in hex. A line that begins with the tab
// stands for the empty text and is not skipped. A file that cannot be opened gives an empty list,
// which the expected count in the test catches.
std::vector<Vector> LoadVectors() {
  std::ifstream in(std::string(HG_TEST_DATA_DIR) + "/sealed_vectors.txt");
  std::vector<Vector> vectors;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    size_t tab = line.find('\t');
    vectors.push_back({line.substr(0, tab), FromHex(line.substr(tab + 1))});
  }
  return vectors;
}

class SealTest : public ::testing::Test {
 protected:
  // The reset before a test covers whatever ran earlier, and the one after it keeps a passphrase
  // set here from reaching later tests.
  void SetUp() override { platform::SetProgramConfig(platform::Config()); }
  void TearDown() override { platform::SetProgramConfig(platform::Config()); }
};

}  // namespace

// The key is the 32 bytes 0x00 to 0x1f. One block goes in and exactly one comes out; with padding
// a full block would grow to 32 bytes.
TEST(AesEcb, Fips197Aes256Example) {
  std::string key;
  for (int i = 0; i < 32; ++i) {
    key += static_cast<char>(i);
  }
  auto plain = FromHex("00112233445566778899aabbccddeeff");
  std::vector<unsigned char> out;
  ASSERT_TRUE(AesEcb(true, key, plain.data(), plain.size(), false, out));
  EXPECT_EQ(out, FromHex("8ea2b7ca516745bfeafc49904b496089"));
  std::vector<unsigned char> back;
  ASSERT_TRUE(AesEcb(false, key, out.data(), out.size(), false, back));
  EXPECT_EQ(back, plain);
}

TEST_F(SealTest, SealsExactlyAsTheOpensslCommandDoes) {
  auto vectors = LoadVectors();
  ASSERT_EQ(vectors.size(), 6u);
  for (const auto& v : vectors) {
    SCOPED_TRACE("text: \"" + v.text + "\"");
    std::vector<unsigned char> sealed;
    ASSERT_EQ(EncryptPortableSecret(v.text, sealed), 1);
    EXPECT_EQ(sealed, v.sealed);
    // Padding adds 1 to 16 bytes: 3 characters give 16, and 16 characters give 32.
    EXPECT_EQ(sealed.size(), 16 * (v.text.size() / 16 + 1));
    std::string clear = "left over";
    ASSERT_EQ(DecryptPortableSecret(v.sealed.data(), static_cast<long>(v.sealed.size()), clear), 1);
    EXPECT_EQ(clear, v.text);
  }
}

// The 32 equal characters fill two blocks, and the padding adds a third, hence 48 bytes. ECB
// handles each block by itself, so the first two come out the same.
TEST_F(SealTest, EqualBlocksGiveEqualCipherBlocks) {
  std::vector<unsigned char> sealed;
  ASSERT_EQ(EncryptPortableSecret(std::string(32, 'x'), sealed), 1);
  ASSERT_EQ(sealed.size(), 48u);
  EXPECT_TRUE(std::equal(sealed.begin(), sealed.begin() + 16, sealed.begin() + 16));
}

TEST_F(SealTest, UnsealFailuresLeaveAnEmptyText) {
  auto good = FromHex("5f53aad9307b7348fa61256cd9e00f71");
  std::vector<unsigned char> twenty(20, 0x41);
  // Each case breaks one condition: the null pointer comes with a valid count, and the wrong
  // counts come with real data.
  struct Case {
    const char* what;
    const unsigned char* data;
    long count;
  } cases[] = {
      {"no bytes", nullptr, 16},
      {"zero count", good.data(), 0},
      {"negative count", good.data(), -16},
      {"not a multiple of 16", twenty.data(), 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string clear = "stale";
    EXPECT_EQ(DecryptPortableSecret(c.data, c.count, clear), 0);
    EXPECT_EQ(clear, "");
  }
}

TEST_F(SealTest, AnotherPassphraseFailsThePaddingCheck) {
  // "abc" sealed by openssl under the key "0123456789abcdef0123456789ABCDEF".
  auto sealed = FromHex("240c698afd0ce5dc7e159020811e66c4");
  // The wrong key turns the block into bytes that do not end in valid padding. Such bytes could
  // end validly by chance, so the test uses a fixed block.
  std::string clear = "stale";
  EXPECT_EQ(DecryptPortableSecret(sealed.data(), 16, clear), 0);
  EXPECT_EQ(clear, "");
  // A passphrase given as the last argument takes the place of the configured one.
  EXPECT_EQ(DecryptPortableSecret(sealed.data(), 16, clear, "0123456789abcdef0123456789ABCDEF"), 1);
  EXPECT_EQ(clear, "abc");
}

TEST_F(SealTest, UnsealingDoesNotChangeTheGivenBytes) {
  auto sealed = FromHex("5f53aad9307b7348fa61256cd9e00f71");
  auto copy = sealed;
  std::string clear;
  ASSERT_EQ(DecryptPortableSecret(sealed.data(), 16, clear), 1);
  EXPECT_EQ(sealed, copy);
}

TEST_F(SealTest, PassphraseComesFromTheConfiguration) {
  platform::SetProgramConfig(
      platform::Config::FromText("[General]\nsealPassphrase = 0123456789abcdef0123456789ABCDEF\n"));
  std::vector<unsigned char> sealed;
  ASSERT_EQ(EncryptPortableSecret("abc", sealed), 1);
  EXPECT_EQ(sealed, FromHex("240c698afd0ce5dc7e159020811e66c4"));
}

TEST_F(SealTest, APassphraseOfAnyOtherLengthFailsRatherThanPadOrCut) {
  // The lengths are 0, 5, 31 and 33, the last two being one off the 32 bytes of an AES-256 key.
  for (const char* phrase :
       {"", "short", "pomegral-7263-7263-7263-pomegra", "pomegral-7263-7263-7263-pomegral!"}) {
    SCOPED_TRACE(phrase);
    platform::SetProgramConfig(
        platform::Config::FromText(std::string("sealPassphrase = \"") + phrase + "\"\n"));
    std::vector<unsigned char> sealed;
    EXPECT_EQ(EncryptPortableSecret("abc", sealed), 0);
    auto good = FromHex("5f53aad9307b7348fa61256cd9e00f71");
    std::string clear = "stale";
    EXPECT_EQ(DecryptPortableSecret(good.data(), 16, clear), 0);
    EXPECT_EQ(clear, "");
  }
}

TEST_F(SealTest, LengthLimits) {
  std::vector<unsigned char> sealed;
  // The longest text accepted is 4991 characters, which pads to 4992 = 312 * 16. One more would
  // need 5008 bytes.
  EXPECT_EQ(EncryptPortableSecret(std::string(4991, 'a'), sealed), 1);
  EXPECT_EQ(sealed.size(), 4992u);
  EXPECT_EQ(EncryptPortableSecret(std::string(4992, 'a'), sealed), 0);

  // A clear text of 1000 characters or more cannot be a password of the program: refused.
  ASSERT_EQ(EncryptPortableSecret(std::string(1000, 'a'), sealed), 1);
  std::string clear = "stale";
  EXPECT_EQ(DecryptPortableSecret(sealed.data(), static_cast<long>(sealed.size()), clear), 0);
  EXPECT_EQ(clear, "");
  // 999 and 1000 characters both seal to 1008 bytes, so the limit has to be applied to the clear
  // text and cannot be judged from the sealed size.
  ASSERT_EQ(EncryptPortableSecret(std::string(999, 'a'), sealed), 1);
  EXPECT_EQ(DecryptPortableSecret(sealed.data(), static_cast<long>(sealed.size()), clear), 1);
  EXPECT_EQ(clear.size(), 999u);
}
