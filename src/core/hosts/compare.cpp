/*
 * Reads the program's sections out of a hosts file's text, tells how they differ from the website
 * table, and previews what restoring the original file would change. ReadSectionInForce turns the
 * text into typed lines. CompareSection sets those lines against the table and fills a
 * HostsComparison, which Texts puts into sentences. SummarizeRestore and RestoreSummaryText do the
 * same for two whole files, with no regard to sections. Nothing here touches a file: text comes in
 * as views, and the results hold copies that outlive it.
 */
#include "core/hosts/compare.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/platform/message.h"

namespace {

// Cuts blanks at both ends, and a carriage return at the end only, so a line from a file with CRLF
// ends still matches as an entry. A line of nothing but blanks comes back empty. The result is a
// view into the caller's text.
std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    line.remove_prefix(1);
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

// The lines of a text, without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // The loop stops once nothing is left, so a final line end adds no empty line: "a\nb\n" and
  // "a\nb" both give a and b, while "a\n\nb" gives a, an empty line and b.
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    lines.push_back(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return lines;
}

// A marker counts wherever it stands in the line, so a marker with text added around it is still
// skipped and not reported as a stray line.
bool IsMarkerLine(std::string_view line) {
  return line.find(kSectionStartMarker) != std::string_view::npos ||
         line.find(kSectionEndMarker) != std::string_view::npos;
}

}  // namespace

// With three names and most = 2 the result is "a, b and 1 more"; the count is of the names left
// out, not of all.
std::string JoinedNames(const std::vector<std::string>& names, size_t most) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < most; ++i) {
    out += (i == 0 ? "" : ", ") + names[i];
  }
  if (names.size() > most) {
    out += platform::TranslateCount(" and %n more", HG_TRANSLATE_N_NOOP("Messages", " and %n more"),
                                    names.size() - most);
  }
  return out;
}

std::vector<std::string> HostsComparison::Texts() const {
  using platform::FillMessage;
  using platform::TranslateCount;
  using platform::TranslateMessage;
  std::vector<std::string> texts;
  if (inStep) {
    return texts;
  }
  // With no section at all, this one sentence stands for the list of websites in shownNotBlocked,
  // which CompareSection has filled as well.
  if (sectionMissing) {
    texts.push_back(TranslateMessage(
        HG_TRANSLATE_NOOP("Messages", "The program's section was removed from the hosts file")));
    return texts;
  }
  if (!blockedNotShown.empty()) {
    texts.push_back(FillMessage(
        TranslateCount("The hosts file blocks %n website the table shows as not blocked: %1",
                       HG_TRANSLATE_N_NOOP("Messages",
                                           "The hosts file blocks %n websites the table shows as "
                                           "not blocked: %1"),
                       blockedNotShown.size()),
        {JoinedNames(blockedNotShown)}));
  }
  if (!shownNotBlocked.empty()) {
    texts.push_back(FillMessage(
        TranslateCount("The hosts file does not block %n website the table shows as blocked: %1",
                       HG_TRANSLATE_N_NOOP("Messages",
                                           "The hosts file does not block %n websites the table "
                                           "shows as blocked: %1"),
                       shownNotBlocked.size()),
        {JoinedNames(shownNotBlocked)}));
  }
  if (sections > 1) {
    texts.push_back(TranslateCount(
        "The hosts file holds %n section of the program",
        HG_TRANSLATE_N_NOOP("Messages", "The hosts file holds %n sections of the program"),
        sections));
  }
  // More than one section brings this sentence too, because asWritten demands exactly one and
  // editedInside follows from it.
  if (editedInside) {
    texts.push_back(TranslateMessage(HG_TRANSLATE_NOOP(
        "Messages", "Lines inside the program's section were edited by another program")));
  }
  if (!strayLines.empty()) {
    texts.push_back(FillMessage(
        TranslateCount("%n line inside the section belongs to no website of the table: %1",
                       HG_TRANSLATE_N_NOOP("Messages",
                                           "%n lines inside the section belong to no website of "
                                           "the table: %1"),
                       strayLines.size()),
        {JoinedNames(strayLines, 5)}));
  }
  return texts;
}

// IPv6 lines are left out. Order and repeats are kept, because CompareSection compares this list
// with the table's hosts as a sequence.
std::vector<std::string> SectionInForce::BlockedHosts() const {
  std::vector<std::string> hosts;
  for (const Line& line : lines) {
    if (line.kind == Line::Kind::kBlocked) {
      hosts.push_back(line.host);
    }
  }
  return hosts;
}

SectionInForce ReadSectionInForce(std::string_view hostsText, const SectionOptions& options) {
  SectionInForce result;
  const std::vector<std::string_view> sections = FindHostsSections(hostsText);
  result.sections = sections.size();
  // An entry is the prefix and one host; anything else in a section is another line.
  const auto hostAfter = [](std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix)) {
      return std::string_view();
    }
    const std::string_view host = line.substr(prefix.size());
    return host.find_first_of(" \t") == std::string_view::npos ? host : std::string_view();
  };
  for (std::string_view section : sections) {
    for (std::string_view line : Lines(section)) {
      line = Trimmed(line);
      if (line.empty() || IsMarkerLine(line)) {
        continue;
      }
      SectionInForce::Line read;
      read.text = std::string(line);
      if (const std::string_view host = hostAfter(line, kEntryPrefix); !host.empty()) {
        read.kind = SectionInForce::Line::Kind::kBlocked;
        read.host = std::string(host);
      } else if (const std::string_view v6 = hostAfter(line, kIPv6EntryPrefix); !v6.empty()) {
        read.kind = SectionInForce::Line::Kind::kBlockedIPv6;
        read.host = std::string(v6);
      }
      result.lines.push_back(std::move(read));
    }
  }
  // The section is built again from the hosts just read and compared byte by byte, so an added
  // comment or a changed blank is enough to fail. This tests the shape alone; whether the hosts
  // are the table's is left to CompareSection. The count is tested first because front() needs an
  // element.
  result.asWritten =
      sections.size() == 1 &&
      sections.front() == BuildHostsSection(EntryLinesFor(result.BlockedHosts()), options);
  return result;
}

// Fills fileBlocked before any return, so callers get one entry for each website even when
// everything is in step or the section is missing.
HostsComparison CompareSection(const SectionInForce& inForce,
                               const std::vector<WebsiteHosts>& websites) {
  HostsComparison result;
  result.sections = inForce.sections;

  std::vector<std::string> shownHosts;
  // Kept apart from shownHosts, since a website shown blocked may have no hosts and would leave
  // that list empty.
  bool anyShown = false;
  std::set<std::string> known;
  for (const WebsiteHosts& site : websites) {
    if (site.shownBlocked) {
      shownHosts.insert(shownHosts.end(), site.hosts.begin(), site.hosts.end());
      anyShown = true;
    }
    // Hosts of websites shown as not blocked are known too: their lines are a difference in
    // status, not stray lines.
    known.insert(site.hosts.begin(), site.hosts.end());
  }
  const std::vector<std::string> held = inForce.BlockedHosts();
  const std::set<std::string> heldSet(held.begin(), held.end());

  // A website is blocked when every host of its is; its hosts, in table order, are what the
  // program would write for the statuses the file holds.
  std::vector<std::string> fileHosts;
  for (const WebsiteHosts& site : websites) {
    const bool all = !site.hosts.empty() &&
                     std::all_of(site.hosts.begin(), site.hosts.end(),
                                 [&heldSet](const std::string& h) { return heldSet.count(h) > 0; });
    result.fileBlocked.push_back(all);
    if (all) {
      fileHosts.insert(fileHosts.end(), site.hosts.begin(), site.hosts.end());
    }
  }

  // The sequences must be equal, order and repeats included. One empty section in the program's
  // shape is therefore in step when no hosts are shown blocked.
  if (inForce.asWritten && held == shownHosts) {
    return result;
  }
  if (inForce.sections == 0) {
    if (!anyShown) {
      return result;
    }
    result.inStep = false;
    result.sectionMissing = true;
    for (const WebsiteHosts& site : websites) {
      if (site.shownBlocked) {
        result.shownNotBlocked.push_back(site.name);
      }
    }
    return result;
  }

  // From here on the result is out of step even when no website's status differs, as when only the
  // order of the lines has changed.
  result.inStep = false;
  for (size_t i = 0; i < websites.size(); ++i) {
    if (websites[i].shownBlocked && !result.fileBlocked[i]) {
      result.shownNotBlocked.push_back(websites[i].name);
    } else if (!websites[i].shownBlocked && result.fileBlocked[i]) {
      result.blockedNotShown.push_back(websites[i].name);
    }
  }
  // The lines of no website, each named once (a lost custom website's, or another program's).
  std::set<std::string_view> named;
  // Compared with fileHosts below. Suppose the table has a.com, then b.com. Lines for b.com, a.com
  // differ in order from fileHosts, and a lone host of a website with two leaves fileHosts empty;
  // both count as edited. An extra unknown host in the program's shape is only stray. IPv6 lines
  // take no part here.
  std::vector<std::string> knownHeld;
  for (const SectionInForce::Line& line : inForce.lines) {
    const bool isKnown =
        line.kind != SectionInForce::Line::Kind::kOther && known.count(line.host) > 0;
    if (!isKnown && named.insert(line.text).second) {
      result.strayLines.push_back(line.text);
    }
    if (isKnown && line.kind == SectionInForce::Line::Kind::kBlocked) {
      knownHeld.push_back(line.host);
    }
  }
  // The program writes one shape only; with the lines of no website left out, a section holds
  // the hosts of the websites it blocks in table order, or it was edited.
  result.editedInside = !inForce.asWritten || knownHeld != fileHosts;
  return result;
}

// Counts each distinct line, up for the original and down for the current file. With a, b, c in
// the original and a, b, b now, the balance is a 0, b -1, c +1: c comes back and one b goes. A
// line that only moved balances out and is not listed. A trailing carriage return is part of the
// line, so "a" and "a\r" are different lines.
RestoreSummary SummarizeRestore(std::string_view current, std::string_view original) {
  std::map<std::string_view, long> balance;  // > 0: more in the original
  const std::vector<std::string_view> now = Lines(current);
  const std::vector<std::string_view> then = Lines(original);
  for (std::string_view line : then) {
    ++balance[line];
  }
  for (std::string_view line : now) {
    --balance[line];
  }
  RestoreSummary summary;
  std::map<std::string_view, long> left = balance;
  // Walking the file, not the map, gives file order. Each line listed uses up one of its surplus,
  // so a line that the original holds twice more is listed twice, at its first places.
  for (std::string_view line : then) {
    if (left[line] > 0) {
      --left[line];
      summary.comeBack.emplace_back(line);
    }
  }
  left = balance;
  for (std::string_view line : now) {
    if (left[line] < 0) {
      ++left[line];
      summary.go.emplace_back(line);
    }
  }
  return summary;
}

// The limit holds for each list by itself, so up to twice `most` lines can be shown.
std::string RestoreSummaryText(const RestoreSummary& summary, size_t most) {
  if (summary.Unchanged()) {
    return platform::TranslateMessage(HG_TRANSLATE_NOOP(
        "Messages",
        "No line changes: the hosts file holds the same lines as before the first block."));
  }
  std::string text;
  const auto list = [&](const std::vector<std::string>& lines, std::string heading,
                        const char* mark) {
    text += heading + "\n";
    // The heading has the full count while the lines stop at the limit: 15 lines with most = 12
    // give a heading of 15, twelve lines and "... and 3 more".
    for (size_t i = 0; i < lines.size() && i < most; ++i) {
      text += std::string(mark) + lines[i] + "\n";
    }
    if (lines.size() > most) {
      text += "  " +
              platform::TranslateCount("... and %n more",
                                       HG_TRANSLATE_N_NOOP("Messages", "... and %n more"),
                                       lines.size() - most) +
              "\n";
    }
  };
  // The count of lines, then a colon when lines follow and a full stop when none do.
  list(summary.comeBack,
       summary.comeBack.empty()
           ? platform::TranslateMessage(HG_TRANSLATE_NOOP("Messages", "0 lines will come back."))
           : platform::TranslateCount("%n line will come back:",
                                      HG_TRANSLATE_N_NOOP("Messages", "%n lines will come back:"),
                                      summary.comeBack.size()),
       "  + ");
  // Both headings are written even when one list is empty; only when both are empty does the early
  // return above answer instead.
  list(summary.go,
       summary.go.empty()
           ? platform::TranslateMessage(HG_TRANSLATE_NOOP("Messages", "0 lines will go."))
           : platform::TranslateCount(
                 "%n line will go:", HG_TRANSLATE_N_NOOP("Messages", "%n lines will go:"),
                 summary.go.size()),
       "  - ");
  return text;
}
