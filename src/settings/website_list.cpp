#include "settings/website_list.h"

#include <string_view>

#include "catalogue/ascii.h"

namespace {

bool IsDomainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

int VerifyWebsiteList(const std::string& in, std::string& out) {
  const std::string input = in;  // read in full before out is written
  out.clear();
  std::string result;
  std::string_view rest(input);
  bool any = false;
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string item = ToLowerAscii(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (item.empty()) {
      continue;
    }
    if (item.find('.') == std::string::npos) {
      return 0;
    }
    if (item.starts_with("http://")) {
      item.erase(0, 7);
    }
    if (item.starts_with("https://")) {
      item.erase(0, 8);
    }
    // "www." alone names no host: its bare form would be an empty entry line.
    if (item == "www.") {
      return 0;
    }
    // Slashes, colons and spaces fail here, so an address with a path or port is refused.
    for (char c : item) {
      if (!IsDomainChar(c)) {
        return 0;
      }
    }
    result += item;
    result += ',';
    any = true;
  }
  if (!any) {
    return 0;
  }
  // Drops the comma after the last item, so that it does not count towards the limit.
  result.pop_back();
  if (result.size() > kMaxWebsiteListChars) {
    return 0;
  }
  out = result;
  return 1;
}
