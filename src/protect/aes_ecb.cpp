#include "protect/aes_ecb.h"

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <memory>

#include "platform/library.h"

namespace {

#define HG_STRINGIFY2(x) #x
#define HG_STRINGIFY(x) HG_STRINGIFY2(x)
#ifdef _WIN32
constexpr const char* kCryptoLibrary = "libcrypto-" HG_STRINGIFY(OPENSSL_VERSION_MAJOR) "-x64.dll";
#else
constexpr const char* kCryptoLibrary = "libcrypto.so." HG_STRINGIFY(OPENSSL_VERSION_MAJOR);
#endif

// The few EVP functions the cipher needs. libcrypto is loaded when a password is first sealed or
// unsealed, not at every start: most starts never need it, and loading it costs more than a
// megabyte of memory.
struct Evp {
  decltype(&EVP_CIPHER_CTX_new) ctxNew = nullptr;
  decltype(&EVP_CIPHER_CTX_free) ctxFree = nullptr;
  decltype(&EVP_aes_256_ecb) aes256Ecb = nullptr;
  decltype(&EVP_CipherInit_ex) init = nullptr;
  decltype(&EVP_CIPHER_CTX_set_padding) setPadding = nullptr;
  decltype(&EVP_CipherUpdate) update = nullptr;
  decltype(&EVP_CipherFinal_ex) final = nullptr;
};

template <typename Function>
bool Resolve(const platform::SharedLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.Symbol(name));
  return function != nullptr;
}

// libcrypto and its functions; complete when all were found.
struct Crypto {
  platform::SharedLibrary library{kCryptoLibrary};
  Evp evp;
  bool complete = false;
};

// nullptr when libcrypto or one of its functions cannot be found. Loaded once, thread-safe; the
// library then stays for the life of the process (its own exit handlers run at exit).
const Evp* CryptoFunctions() {
  static const Crypto* const crypto = [] {
    auto* loaded = new Crypto;
    const platform::SharedLibrary& library = loaded->library;
    Evp& evp = loaded->evp;
    loaded->complete = library.Loaded() && Resolve(library, "EVP_CIPHER_CTX_new", evp.ctxNew) &&
                       Resolve(library, "EVP_CIPHER_CTX_free", evp.ctxFree) &&
                       Resolve(library, "EVP_aes_256_ecb", evp.aes256Ecb) &&
                       Resolve(library, "EVP_CipherInit_ex", evp.init) &&
                       Resolve(library, "EVP_CIPHER_CTX_set_padding", evp.setPadding) &&
                       Resolve(library, "EVP_CipherUpdate", evp.update) &&
                       Resolve(library, "EVP_CipherFinal_ex", evp.final);
    return loaded;
  }();
  return crypto->complete ? &crypto->evp : nullptr;
}

}  // namespace

bool AesEcb(bool encrypt, std::string_view key, const unsigned char* in, size_t len,
            bool pkcs7Padding, std::vector<unsigned char>& out) {
  out.clear();
  if (key.size() != 32) {
    return false;
  }
  const Evp* evp = CryptoFunctions();
  if (evp == nullptr) {
    return false;
  }
  const auto freeContext = [evp](EVP_CIPHER_CTX* ctx) { evp->ctxFree(ctx); };
  std::unique_ptr<EVP_CIPHER_CTX, decltype(freeContext)> ctx(evp->ctxNew(), freeContext);
  if (!ctx) {
    return false;
  }
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  if (evp->init(ctx.get(), evp->aes256Ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1) {
    return false;
  }
  evp->setPadding(ctx.get(), pkcs7Padding ? 1 : 0);
  std::vector<unsigned char> buffer(len + 16);
  int written = 0;
  int finalWritten = 0;
  if (len > 0 && evp->update(ctx.get(), buffer.data(), &written, in, static_cast<int>(len)) != 1) {
    return false;
  }
  if (evp->final(ctx.get(), buffer.data() + written, &finalWritten) != 1) {
    return false;
  }
  buffer.resize(static_cast<size_t>(written + finalWritten));
  out = std::move(buffer);
  return true;
}
