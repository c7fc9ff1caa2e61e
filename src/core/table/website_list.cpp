/*
 * Turns a typed domain list into its normal form, or refuses it whole at the first bad item. Items
 * are cleaned and joined first; the result is then expanded into hosts file lines, and each name
 * in them is checked.
 */
#include "core/table/website_list.h"

#include <memory>
#include <string_view>

#include "core/catalogue/ascii.h"
#include "core/hosts/host_name.h"
#include "core/hosts/section.h"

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
  result.pop_back();
  // The limit applies to the normal form, so removed schemes and empty items do not count.
  if (result.size() > kMaxWebsiteListChars) {
    return 0;
  }
  // The names exactly as the hosts file would get them, each checked as the helper checks it.
  std::string lines;
  BuildCustomEntryLines(result, lines);
  // Taken once, so that every name is checked against the same set.
  const std::shared_ptr<const ComputerNames> computer = CurrentComputerNames();
  std::string_view unread = lines;
  while (!unread.empty()) {
    unread.remove_prefix(1);  // the line feed before each line
    const size_t end = unread.find('\n');
    std::string_view host = unread.substr(0, end);
    // The line feed stays at the front of unread, where the next pass removes it.
    unread = end == std::string_view::npos ? std::string_view() : unread.substr(end);
    host.remove_prefix(kEntryPrefix.size());
    if (CheckHostName(host, *computer) != HostNameFault::kNone) {
      return 0;
    }
  }
  out = result;
  return 1;
}
