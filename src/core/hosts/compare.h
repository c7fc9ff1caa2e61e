// How the hosts file's section stands against the section the website table would write, in the
// user's words; which websites the file blocks; and what a restore of the original file would
// change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/hosts/section.h"

// One website as the table shows it: its name, the hosts it blocks (in the order its section
// lines stand) and whether the table shows it blocked.
struct WebsiteHosts {
  std::string name;
  std::vector<std::string> hosts;
  bool shownBlocked = false;
};

// What the program's sections hold where a backend keeps them, read back as names.
struct SectionInForce {
  size_t sections = 0;
  // One line inside the sections (not a marker, not empty), in order, as often as it stands.
  struct Line {
    enum class Kind { kBlocked, kBlockedIPv6, kOther };
    Kind kind = Kind::kOther;
    std::string host;  // kBlocked ("0.0.0.0 host") and kBlockedIPv6 (":: host")
    std::string text;  // the line, trimmed
  };
  std::vector<Line> lines;
  // Exactly one section, in the shape the program writes for the hosts of its kBlocked lines
  // with the options in force.
  bool asWritten = false;

  // The hosts of the kBlocked lines, in order.
  std::vector<std::string> BlockedHosts() const;
};

// Reads the program's sections of a hosts file's text.
SectionInForce ReadSectionInForce(std::string_view hostsText, const SectionOptions& options);

struct HostsComparison {
  bool inStep = true;
  size_t sections = 0;          // sections of the program in the file
  bool sectionMissing = false;  // none, while the table shows websites blocked
  // The section is not one the program writes for any statuses: lines in it were added,
  // removed, changed or moved, or there is more than one.
  bool editedInside = false;
  std::vector<std::string> blockedNotShown;  // the file blocks them; the table says Not Blocked
  std::vector<std::string> shownNotBlocked;  // the table says Blocked; the file does not block
  std::vector<std::string> strayLines;       // lines in the section of no website of the table
  // For each website, in the order given: the file blocks it (all its lines are in a section).
  std::vector<bool> fileBlocked;

  // What differs, one sentence each (without a full stop), for people. Empty when in step.
  std::vector<std::string> Texts() const;
};

// Compares the section in force with the one that blocks the hosts of the websites shown blocked.
// No section at all is in step while no website is shown blocked (the program never wrote it, or
// its section was removed on purpose).
HostsComparison CompareSection(const SectionInForce& inForce,
                               const std::vector<WebsiteHosts>& websites);

// Names joined with ", ", at most `most` of them, then "and N more" in the user's language.
std::string JoinedNames(const std::vector<std::string>& names, size_t most = 10);

// What a restore of the original file changes, line by line (each line without its line end,
// counted as a multiset): the lines that come back and the lines that go, in file order.
struct RestoreSummary {
  std::vector<std::string> comeBack;
  std::vector<std::string> go;
  bool Unchanged() const { return comeBack.empty() && go.empty(); }
};
RestoreSummary SummarizeRestore(std::string_view current, std::string_view original);

// The summary for people: counts, then at most `most` lines of each kind ("+ " and "- ").
std::string RestoreSummaryText(const RestoreSummary& summary, size_t most = 12);
