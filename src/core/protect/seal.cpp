/*
 * Turns a short text into padded cipher text and back. The overloads without a pass phrase fetch
 * it through SealPassphrase on each call and forward; both directions then meet in RunCipher,
 * which checks the key length. The size of the input is checked before the cipher runs, the length
 * of the clear text after it.
 */
#include "core/protect/seal.h"

#include <cstring>

#include "core/platform/config.h"
#include "core/protect/aes_ecb.h"

namespace {

bool RunCipher(bool encrypt, const std::string& passphrase, const unsigned char* in, size_t inLen,
               std::vector<unsigned char>& out) {
  return passphrase.size() == kSealKeyBytes &&
         AesEcb(encrypt, passphrase, in, inLen, /*pkcs7Padding=*/true, out);
}

}  // namespace

std::string SealPassphrase() {
  return platform::ProgramConfig().Get("sealPassphrase", kDefaultSealPassphrase);
}

int EncryptPortableSecret(const std::string& text, std::vector<unsigned char>& out) {
  return EncryptPortableSecret(text, out, SealPassphrase());
}

int EncryptPortableSecret(const std::string& text, std::vector<unsigned char>& out,
                          const std::string& passphrase) {
  out.clear();
  const size_t n = std::strlen(text.c_str());
  // PKCS#7 adds 1 to 16 bytes, so n = 15 gives 16 and n = 16 gives 32. Against the limit of 5000,
  // n = 4991 gives 4992 and passes, while n = 4992 gives 5008 and is refused.
  const size_t sealedSize = 16 * (n / 16 + 1);
  if (n >= kSealBufferBytes || sealedSize > kSealBufferBytes) {
    return 0;
  }
  return RunCipher(true, passphrase, reinterpret_cast<const unsigned char*>(text.data()), n, out)
             ? 1
             : 0;
}

int DecryptPortableSecret(const unsigned char* data, long count, std::string& out) {
  return DecryptPortableSecret(data, count, out, SealPassphrase());
}

int DecryptPortableSecret(const unsigned char* data, long count, std::string& out,
                          const std::string& passphrase) {
  out.clear();
  if (data == nullptr || count < 1 || count % 16 != 0) {
    return 0;
  }
  // Works on its own copy; the caller's bytes stay as they are.
  std::vector<unsigned char> sealed(data, data + count);
  std::vector<unsigned char> clear;
  if (!RunCipher(false, passphrase, sealed.data(), sealed.size(), clear)) {
    return 0;
  }
  // The deciphered buffer need not hold a zero byte, so the search also stops at its end.
  size_t len = 0;
  while (len < clear.size() && clear[len] != 0) {
    ++len;
  }
  if (len > kMaxUnsealedChars) {
    return 0;
  }
  out.assign(reinterpret_cast<const char*>(clear.data()), len);
  return 1;
}
