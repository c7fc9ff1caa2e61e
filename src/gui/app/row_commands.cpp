/*
 * Builds the texts that row commands hand on, from the cells alone: a whole row joined for the
 * clipboard, and a web address taken from the catalogue or, for a custom row, from its domains
 * cell.
 */
#include "gui/app/row_commands.h"

#include "core/catalogue/catalogue.h"

namespace {

constexpr std::string::size_type kMaxCellChars = 999;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trimmed(const std::string& text) {
  std::string::size_type begin = 0;
  std::string::size_type end = text.size();
  while (begin < end && IsBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && IsBlank(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

std::string CopyEntireRowText(const std::string& website, const std::string& domains,
                              const std::string& status) {
  return website + kCopyRowSeparator + domains + kCopyRowSeparator + status;
}

std::string VisitWebsiteAddress(const std::string& websiteCell, const std::string& domainsCell,
                                bool customRow) {
  std::string name = websiteCell.substr(0, kMaxCellChars);
  if (!name.empty()) {
    name.erase(0, 1);  // the leading blank
  }
  std::string host;
  GetBuiltinFirstEntryLine(name, host);
  host = host.substr(0, kMaxCellChars);
  const std::string::size_type blank = host.find(' ');
  if (host.size() > 1 && blank != std::string::npos) {
    host.erase(0, blank + 1);  // "0.0.0.0 "
  }
  if (host.empty() && customRow) {
    // The catalogue has no line for a custom name: its own first domain stands in.
    host = Trimmed(domainsCell.substr(0, domainsCell.find(',')));
  }
  // A custom row whose first domain is blank ends here too, with an empty address.
  return host.empty() ? std::string() : "https://" + host;
}
