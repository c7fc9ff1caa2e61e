// Sealing of the login password: AES-256 in ECB mode with PKCS#7 padding, keyed directly by the
// 32 bytes of the pass phrase. The sealed block is the raw cipher text, nothing else; it is a
// stored format.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kDefaultSealPassphrase = "pomegral-7263-7263-7263-pomegral";
inline constexpr size_t kSealKeyBytes = 32;
inline constexpr size_t kSealBufferBytes = 5000;  // text and sealed block must both fit
inline constexpr size_t kMaxUnsealedChars = 999;

// The pass phrase: key "sealPassphrase" of hostgarde.conf, or the built-in default.
std::string SealPassphrase();

// Seals text up to its first zero byte. Returns 1 with the sealed block in out, or 0 (the text
// or its sealed form does not fit, or the pass phrase is not exactly 32 bytes).
int EncryptPortableSecret(const std::string& text, std::vector<unsigned char>& out);
int EncryptPortableSecret(const std::string& text, std::vector<unsigned char>& out,
                          const std::string& passphrase);

// Unseals count bytes. out is emptied first; returns 1 with the clear text (up to its first zero
// byte), or 0 with out empty (no bytes, a count that is no multiple of 16, bad padding, a pass
// phrase that is not 32 bytes, or a text longer than 999 characters).
int DecryptPortableSecret(const unsigned char* data, long count, std::string& out);
int DecryptPortableSecret(const unsigned char* data, long count, std::string& out,
                          const std::string& passphrase);
