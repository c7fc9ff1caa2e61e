// The check of a typed domain list and its normal form: lower-case domains separated by single
// commas, no blanks, no web scheme, no empty items.
#pragma once

#include <string>

// Output holds at most this many characters.
inline constexpr size_t kMaxWebsiteListChars = 999;

// Returns 1 with the normal form in out, or 0 with out empty. in and out may be the same string.
// Letters are lowered first (what is typed may have capitals); then every item, and every name
// that the hosts file's lines of the list would hold (a "www." name's bare form, a bare name's
// "www." form), must pass CheckHostName (hosts/host_name.h): a host name, not an address, not a
// name of this computer or of loopback.
int VerifyWebsiteList(const std::string& in, std::string& out);
