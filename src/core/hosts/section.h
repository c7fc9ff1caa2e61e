// The program's section of the hosts file: its marker lines, its layout, the entry lines of a
// custom website, and taking an old section out of a file. Everything outside the section belongs
// to the system or the user and passes through byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/platform/config.h"

inline constexpr std::string_view kSectionStartMarker =
    "# ***** Korvane Hostgarde Start (DO NOT REMOVE) ***** #";
inline constexpr std::string_view kSectionEndMarker =
    "# ***** Korvane Hostgarde End (DO NOT REMOVE) ***** #";
inline constexpr std::string_view kEntryPrefix = "0.0.0.0 ";
inline constexpr std::string_view kIPv6EntryPrefix = ":: ";

// An entry line is formatted in a 1000-byte buffer: at most this many characters.
inline constexpr size_t kMaxEntryLine = 999;

// Writes the system hosts file's path into out; true when something exists there.
bool GetHostsFilePath(std::string& out);

// Appends the entry lines of one custom website ("\n0.0.0.0 host" each) to out.
void BuildCustomEntryLines(const std::string& domainList, std::string& out);

// The entry lines that block hosts ("\n0.0.0.0 host" each), in order.
std::string EntryLinesFor(const std::vector<std::string>& hosts);
// The hosts of entry lines, in order, as often as they stand.
std::vector<std::string> HostsOfEntryLines(std::string_view entryLines);

struct SectionOptions {
  // Each "0.0.0.0 host" line is followed by ":: host", so that lookups of IPv6 addresses alone
  // are answered from the hosts file too instead of going on to DNS.
  bool blockIPv6 = true;
};

// The options a configuration gives: key blockIPv6 ("false", "no", "off" or "0" turn the
// ":: host" lines off; anything else, or no key, leaves them on).
SectionOptions SectionOptionsOf(const platform::Config& config);

// The options of this installation: SectionOptionsOf the process's hostgarde.conf.
SectionOptions ProgramSectionOptions();

// The section's own lines, each ended by a line feed: the start marker, an empty line, the entry
// lines (given as "\n0.0.0.0 host" each), an empty line and the end marker. The end marker's line
// end keeps what other programs append to the file on lines of their own.
std::string BuildHostsSection(std::string_view entryLines, const SectionOptions& options = {});

// What goes between the kept text and the section: the section owns exactly one empty line
// before its start marker. One line feed when the kept text is empty or ends with a line end,
// two when its last line has none.
std::string_view SectionSeparator(const std::vector<std::string_view>& kept);

// Appends to kept the runs of the hosts text that lie outside any section, in order. A line
// holding the start marker begins a section, the next line holding the end marker ends it, and
// both marker lines go with it, as does the one empty line right before the start marker (ended
// by LF, or by CR LF in a file saved that way). What follows the end marker on its line, when it
// is more than blanks, is a line of its own (another program appended it to a file whose end
// marker had no line end): it is kept, unless it holds a start marker, which begins the next
// section there. A start marker without an end marker after it takes only its own line (and the
// empty line before it): the lines after it stay. Every other byte is kept, whatever it is (CR,
// NUL, bytes above 127, very long lines, a last line without a line end). What is kept never
// holds a start marker, so that the section written behind it is the only one the next rewrite
// finds. Returns how many sections it took out.
int RemoveSectionFromHostsText(std::string_view hostsText, std::vector<std::string_view>& kept);

// The program's sections in the hosts text, in order, as RemoveSectionFromHostsText takes them out:
// each from the start of its start marker's line (or of the text glued to an end marker that
// holds it) to the end of its end marker's line, or only to the end of the marker when more than
// blanks follow it there; a start marker without an end marker after it is a section of its
// line alone. The empty line before a section is not included, so that a section as
// BuildHostsSection makes it compares equal to the one read back.
std::vector<std::string_view> FindHostsSections(std::string_view hostsText);

// The hosts text without any section, as one string.
std::string StripHostsSection(std::string_view hostsText);

// The whole hosts file with the section written anew, as pieces: the kept runs, the separator and
// the section. The section is always rewritten whole, behind whatever the file keeps. Returns how
// many sections the text held.
int ComposeHostsPieces(std::string_view hostsText, std::string_view section,
                       std::vector<std::string_view>& pieces);

// The same as one string.
std::string ComposeHostsFile(std::string_view hostsText, std::string_view section);
