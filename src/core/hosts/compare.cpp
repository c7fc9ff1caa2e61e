#include "core/hosts/compare.h"

#include <map>
#include <set>

#include "core/platform/message.h"

namespace {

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
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    lines.push_back(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return lines;
}

bool IsMarkerLine(std::string_view line) {
  return line.find(kSectionStartMarker) != std::string_view::npos ||
         line.find(kSectionEndMarker) != std::string_view::npos;
}

// The text without the lines that, trimmed, are among lines.
std::string WithoutLines(std::string_view text, const std::vector<std::string>& lines) {
  if (lines.empty()) {
    return std::string(text);
  }
  const std::set<std::string_view> drop(lines.begin(), lines.end());
  std::string out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    const std::string_view line = text.substr(0, end);
    if (drop.count(Trimmed(line.substr(0, nl == std::string_view::npos ? line.size() : nl))) == 0) {
      out += line;
    }
    text.remove_prefix(end);
  }
  return out;
}

}  // namespace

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

HostsComparison CompareHostsSection(std::string_view hostsText,
                                    const std::vector<WebsiteLines>& websites,
                                    const SectionOptions& options) {
  HostsComparison result;
  const std::vector<std::string_view> sections = FindHostsSections(hostsText);
  result.sections = sections.size();

  std::string shownLines;
  bool anyShown = false;
  for (const WebsiteLines& site : websites) {
    if (site.shownBlocked) {
      shownLines += site.entryLines;
      anyShown = true;
    }
  }

  // The lines the sections hold, and which websites have every line of theirs among them.
  std::set<std::string_view> held;
  std::vector<std::string_view> heldInOrder;
  for (std::string_view section : sections) {
    for (std::string_view line : Lines(section)) {
      line = Trimmed(line);
      if (!line.empty() && !IsMarkerLine(line) && held.insert(line).second) {
        heldInOrder.push_back(line);
      }
    }
  }
  std::set<std::string> known;
  std::string fileLines;
  for (const WebsiteLines& site : websites) {
    bool any = false;
    bool missing = false;
    for (std::string_view line : Lines(site.entryLines)) {
      line = Trimmed(line);
      if (line.empty()) {
        continue;
      }
      any = true;
      missing = missing || held.count(line) == 0;
      known.insert(std::string(line));
      if (line.starts_with(kEntryPrefix)) {
        known.insert(std::string(kIPv6EntryPrefix) + std::string(line.substr(kEntryPrefix.size())));
      }
    }
    const bool all = any && !missing;
    result.fileBlocked.push_back(all);
    if (all) {
      fileLines += site.entryLines;
    }
  }

  if (sections.size() == 1 && sections.front() == BuildHostsSection(shownLines, options)) {
    return result;
  }
  if (sections.empty()) {
    if (!anyShown) {
      return result;
    }
    result.inStep = false;
    result.sectionMissing = true;
    for (const WebsiteLines& site : websites) {
      if (site.shownBlocked) {
        result.shownNotBlocked.push_back(site.name);
      }
    }
    return result;
  }

  result.inStep = false;
  for (size_t i = 0; i < websites.size(); ++i) {
    if (websites[i].shownBlocked && !result.fileBlocked[i]) {
      result.shownNotBlocked.push_back(websites[i].name);
    } else if (!websites[i].shownBlocked && result.fileBlocked[i]) {
      result.blockedNotShown.push_back(websites[i].name);
    }
  }
  for (std::string_view line : heldInOrder) {
    if (known.count(std::string(line)) == 0) {
      result.strayLines.emplace_back(line);
    }
  }
  // The program writes its sections in one shape: the entry lines it was given, each with its
  // ":: host" line when blockIPv6 is on, between the markers. A section in another shape was
  // edited; so was one whose lines of known websites, with the lines of no website (named on
  // their own: a lost custom website's, or another program's) left out, are not the ones the
  // program writes for the statuses the file holds.
  bool shaped = sections.size() == 1;
  if (shaped) {
    std::string entries;
    for (std::string_view line : Lines(sections.front())) {
      if (line.starts_with(kEntryPrefix)) {
        entries += '\n';
        entries += line;
      }
    }
    shaped = sections.front() == BuildHostsSection(entries, options);
  }
  result.editedInside = !shaped || WithoutLines(sections.front(), result.strayLines) !=
                                       BuildHostsSection(fileLines, options);
  return result;
}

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
  list(summary.go,
       summary.go.empty()
           ? platform::TranslateMessage(HG_TRANSLATE_NOOP("Messages", "0 lines will go."))
           : platform::TranslateCount(
                 "%n line will go:", HG_TRANSLATE_N_NOOP("Messages", "%n lines will go:"),
                 summary.go.size()),
       "  - ");
  return text;
}
