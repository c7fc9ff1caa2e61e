// The built-in catalogue: 30 well-known websites, each a name and the hosts-file lines that block
// it. Compiled in, never changed at run time.
#pragma once

#include <array>
#include <span>
#include <string>

struct BuiltinSite {
  const char* name;                    // plain ASCII, unique, compared ignoring ASCII case
  std::span<const char* const> lines;  // "0.0.0.0 " + host, in stored order, non-empty
};

inline constexpr int kBuiltinSiteCount = 30;

using WebsiteCatalogueTable = std::array<BuiltinSite, kBuiltinSiteCount>;

// The table in index order (the index is what the settings store keeps statuses under).
const WebsiteCatalogueTable& WebsiteCatalogue();

// The index of the entry whose name equals name ignoring ASCII case, or -1. Whole-text match:
// no trimming, no prefix match.
int FindBuiltinSite(const std::string& name);

// Empties out, then appends "\n" + line for every host line of the matching entry.
void GetBuiltinEntryLines(const std::string& name, std::string& out);

// Sets out to the matching entry's first host line ("0.0.0.0 " included), or to empty.
void GetBuiltinFirstEntryLine(const std::string& name, std::string& out);
