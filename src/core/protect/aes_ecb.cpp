/*
 * Runs one whole buffer through OpenSSL's AES-256-ECB cipher in a single call, with a cipher
 * context built and freed each time, so no state survives between calls.
 */
#include "core/protect/aes_ecb.h"

#include <openssl/evp.h>

#include <memory>

bool AesEcb(bool encrypt, std::string_view key, const unsigned char* in, size_t len,
            bool pkcs7Padding, std::vector<unsigned char>& out) {
  out.clear();
  if (key.size() != 32) {
    return false;
  }
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      &EVP_CIPHER_CTX_free);
  if (!ctx) {
    return false;
  }
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, keyBytes, nullptr,
                        encrypt ? 1 : 0) != 1) {
    return false;
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), pkcs7Padding ? 1 : 0);
  // Update and Final together can produce up to one block more than the input: 32 bytes enciphered
  // with padding give 48.
  std::vector<unsigned char> buffer(len + 16);
  int written = 0;
  int finalWritten = 0;
  if (len > 0 &&
      EVP_CipherUpdate(ctx.get(), buffer.data(), &written, in, static_cast<int>(len)) != 1) {
    return false;
  }
  if (EVP_CipherFinal_ex(ctx.get(), buffer.data() + written, &finalWritten) != 1) {
    return false;
  }
  buffer.resize(static_cast<size_t>(written + finalWritten));
  // out is filled only after Final has succeeded, so a failed padding check leaves it empty.
  out = std::move(buffer);
  return true;
}
