/*
 * Finds a website by name with a linear scan of the built-in table; both text getters rest on that
 * search and leave out empty when the name is unknown.
 */
#include "core/catalogue/catalogue.h"

#include "core/catalogue/ascii.h"

int FindBuiltinSite(const std::string& name) {
  const auto& table = WebsiteCatalogue();
  for (int i = 0; i < kBuiltinSiteCount; ++i) {
    if (EqualsIgnoreAsciiCase(name, table[i].name)) {
      return i;
    }
  }
  return -1;
}

void GetBuiltinEntryLines(const std::string& name, std::string& out) {
  // out must not be the same string as name, which is read only after this.
  out.clear();
  int index = FindBuiltinSite(name);
  if (index < 0) {
    return;
  }
  for (const char* line : WebsiteCatalogue()[index].lines) {
    out += '\n';
    out += line;
  }
}

void GetBuiltinFirstEntryLine(const std::string& name, std::string& out) {
  out.clear();
  int index = FindBuiltinSite(name);
  if (index >= 0) {
    out = WebsiteCatalogue()[index].lines.front();
  }
}
