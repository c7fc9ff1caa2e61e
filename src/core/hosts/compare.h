// How the hosts file's section stands against the section the website table would write, in the
// user's words; which websites the file blocks; and what a restore of the original file would
// change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/hosts/section.h"

// One website as the table shows it: its name, its entry lines ("\n0.0.0.0 host" each) and
// whether the table shows it blocked.
struct WebsiteLines {
  std::string name;
  std::string entryLines;
  bool shownBlocked = false;
};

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

// Compares the sections in hostsText with BuildHostsSection of the lines of the websites shown
// blocked. A file without any section is in step while no website is shown blocked (the program
// never wrote it, or its section was removed on purpose).
HostsComparison CompareHostsSection(std::string_view hostsText,
                                    const std::vector<WebsiteLines>& websites,
                                    const SectionOptions& options);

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
