/*
 * Encrypts short texts to bytes and decrypts them again. Both directions check their input, then
 * share RunCipher, which does the OpenSSL work. The overloads without a passphrase read it from
 * the program's configuration on each call, so reading data back needs the value it was sealed
 * with. Results are 1 for success and 0 for failure, and a failed call leaves out empty.
 */
#include "protect/seal.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

#include "platform/config.h"

namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Runs AES-256-ECB with PKCS#7 padding over in; returns false on any failure.
bool RunCipher(bool encrypt, const std::string& passphrase, const unsigned char* in, size_t inLen,
               std::vector<unsigned char>& out) {
  // The passphrase's bytes are the key itself, with no derivation step, so the length must match
  // exactly.
  if (passphrase.size() != kSealKeyBytes) {
    return false;
  }
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) {
    return false;
  }
  const auto* key = reinterpret_cast<const unsigned char*>(passphrase.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) !=
      1) {
    return false;
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  // Padding adds 1 to 16 bytes, so one extra block is room enough; the last resize trims the rest.
  out.assign(inLen + 16, 0);
  int written = 0;
  int finalWritten = 0;
  // Empty input skips this step; when encrypting, the final call still writes one block of
  // padding.
  if (inLen > 0 && EVP_CipherUpdate(ctx.get(), out.data(), &written, in,
                                    static_cast<int>(inLen)) != 1) {
    out.clear();
    return false;
  }
  // When decrypting, this fails if the padding is malformed, as it usually is after a wrong key.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) != 1) {
    out.clear();
    return false;
  }
  out.resize(static_cast<size_t>(written + finalWritten));
  return true;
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
  // Padding takes at least one byte: 15 characters seal to 16 bytes, but 16 characters to 32.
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
  // The text ends at the first zero byte, as it does when encrypting.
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
