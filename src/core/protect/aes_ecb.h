// AES-256 in ECB mode over OpenSSL's EVP interface.
#pragma once

#include <string_view>
#include <vector>

// Enciphers or deciphers len bytes with a 32-byte key. With padding, PKCS#7 is added when
// enciphering and checked and stripped when deciphering. Returns false on any failure (key not
// 32 bytes, bad padding, input length not a multiple of 16 without padding); out is then empty.
bool AesEcb(bool encrypt, std::string_view key, const unsigned char* in, size_t len,
            bool pkcs7Padding, std::vector<unsigned char>& out);
