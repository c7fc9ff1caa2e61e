#include "core/hosts/section.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "core/catalogue/ascii.h"
#include "core/platform/config.h"
#include "core/platform/paths.h"

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsBlank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

void AppendEntryLine(std::string_view host, std::string& out) {
  // A line that does not fit its buffer is left out rather than cut: a cut host name would
  // block some other host.
  if (kEntryPrefix.size() + host.size() > kMaxEntryLine) {
    return;
  }
  out += '\n';
  out += kEntryPrefix;
  out += host;
}

}  // namespace

bool GetHostsFilePath(std::string& out) {
  out = platform::JoinPath(platform::SystemDirectory(), platform::HostsRelativePath());
  return platform::PathExists(out);
}

void BuildCustomEntryLines(const std::string& domainList, std::string& out) {
  const std::string list = ToLowerAscii(domainList);

  // Tokens at commas; runs of commas give no empty tokens; a token blank after trimming ends
  // the list.
  std::vector<std::string_view> tokens;
  std::string_view rest(list);
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view raw = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (raw.empty()) {
      continue;
    }
    std::string_view token = TrimBlanks(raw);
    if (token.empty()) {
      break;
    }
    tokens.push_back(token);
  }

  // The extra line is decided once, before any line is written. Only a token that starts with
  // "www." gives its bare form; a "www." later in a token is part of a label.
  bool hasExtra = false;
  std::string extra;
  const auto startsWithWww = [](std::string_view token) { return token.starts_with("www."); };
  const auto wwwToken = std::find_if(tokens.begin(), tokens.end(), startsWithWww);
  if (wwwToken != tokens.end()) {
    std::string candidate(wwwToken->substr(4));
    if (!candidate.empty() && !Contains(list, "," + candidate + ",")) {
      extra = candidate;
      hasExtra = true;
    }
  } else if (!tokens.empty()) {
    std::string_view first = tokens.front();
    if (std::count(first.begin(), first.end(), '.') < 2) {
      extra = "www." + std::string(first);
      hasExtra = true;
    }
  }

  for (std::string_view token : tokens) {
    AppendEntryLine(token, out);
  }
  if (hasExtra) {
    AppendEntryLine(extra, out);
  }
}

std::string EntryLinesFor(const std::vector<std::string>& hosts) {
  std::string lines;
  for (const std::string& host : hosts) {
    lines += '\n';
    lines += kEntryPrefix;
    lines += host;
  }
  return lines;
}

std::vector<std::string> HostsOfEntryLines(std::string_view entryLines) {
  std::vector<std::string> hosts;
  while (!entryLines.empty()) {
    const size_t end = entryLines.find('\n');
    const std::string_view line = entryLines.substr(0, end);
    entryLines = end == std::string_view::npos ? std::string_view() : entryLines.substr(end + 1);
    if (line.starts_with(kEntryPrefix)) {
      hosts.emplace_back(line.substr(kEntryPrefix.size()));
    }
  }
  return hosts;
}

std::string BuildHostsSection(std::string_view entryLines, const SectionOptions& options) {
  std::string section;
  section.reserve(2 * entryLines.size() + kSectionStartMarker.size() + kSectionEndMarker.size() +
                  4);
  section += kSectionStartMarker;
  section += "\n\n";
  std::string_view rest = entryLines;
  while (!rest.empty()) {
    const size_t lineEnd = rest.find('\n');
    const std::string_view line = rest.substr(0, lineEnd);
    rest = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);
    if (line.empty()) {
      continue;
    }
    section += line;
    section += '\n';
    if (options.blockIPv6 && line.starts_with(kEntryPrefix)) {
      section += kIPv6EntryPrefix;
      section += line.substr(kEntryPrefix.size());
      section += '\n';
    }
  }
  section += '\n';
  section += kSectionEndMarker;
  section += '\n';
  return section;
}

SectionOptions SectionOptionsOf(const platform::Config& config) {
  const std::string value = ToLowerAscii(config.Get("blockIPv6", "true"));
  SectionOptions options;
  options.blockIPv6 = !(value == "false" || value == "no" || value == "off" || value == "0");
  return options;
}

SectionOptions ProgramSectionOptions() {
  return SectionOptionsOf(platform::ProgramConfig());
}

std::string_view SectionSeparator(const std::vector<std::string_view>& kept) {
  for (auto piece = kept.rbegin(); piece != kept.rend(); ++piece) {
    if (!piece->empty()) {
      return piece->back() == '\n' ? "\n" : "\n\n";
    }
  }
  return "\n";
}

namespace {

bool IsOnlyBlanks(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsBlank);
}

// The offset of the first occurrence of part in text at or after from, or npos.
size_t Find(std::string_view text, std::string_view part, size_t from) {
  // An empty text may have no bytes at all (a null pointer): memmem is never asked about it.
  if (from > text.size() || part.size() > text.size() - from) {
    return std::string_view::npos;
  }
  if (part.empty()) {
    return from;
  }
  const void* found = ::memmem(text.data() + from, text.size() - from, part.data(), part.size());
  return found == nullptr ? std::string_view::npos
                          : static_cast<size_t>(static_cast<const char*>(found) - text.data());
}

// The offset at which the line holding offset at begins, and the one after its line end.
size_t LineBegin(std::string_view text, size_t at) {
  if (at == 0) {
    return 0;
  }
  const void* nl = ::memrchr(text.data(), '\n', at);
  return nl == nullptr ? 0 : static_cast<size_t>(static_cast<const char*>(nl) - text.data()) + 1;
}

size_t LineEnd(std::string_view text, size_t at) {
  const size_t nl = text.find('\n', at);
  return nl == std::string_view::npos ? text.size() : nl + 1;
}

}  // namespace

namespace {

// How many bytes before lineBegin, and at or after runStart, make the empty line that belongs to
// the section starting there: 1 for an empty line ended by LF, 2 for one ended by CR LF (a file
// saved by an editor that writes CR LF), 0 when the line before is not empty.
size_t OwnEmptyLine(std::string_view text, size_t runStart, size_t lineBegin) {
  const auto lineStartsAt = [&](size_t at) { return at == 0 || text[at - 1] == '\n'; };
  if (lineBegin >= runStart + 1 && text[lineBegin - 1] == '\n' && lineStartsAt(lineBegin - 1)) {
    return 1;
  }
  if (lineBegin >= runStart + 2 && text.substr(lineBegin - 2, 2) == "\r\n" &&
      lineStartsAt(lineBegin - 2)) {
    return 2;
  }
  return 0;
}

// Walks the hosts text once: kept(begin, end) for every run outside any section, in order, and
// section(begin, end) for every section's own lines, from the start of the start marker's line to
// the end of the end marker's line. A start marker without an end marker after it takes only its
// own line.
//
// What is kept never holds a start marker. A start marker left in the kept text would pair with
// the end marker of the section written behind it, and the next rewrite would take every line in
// between for the section's. So a start marker in text glued to an end marker begins its section
// there, and a start marker without an end marker after it goes on its own, without the lines
// after it.
template <typename Kept, typename Section>
void WalkHostsText(std::string_view text, Kept kept, Section section) {
  // The markers are looked for in the whole text, not line by line: a large file is then one
  // fast search. A marker never holds a line end, so each one found lies within one line.
  size_t runStart = 0;  // start of the pending kept run
  for (;;) {
    const size_t start = Find(text, kSectionStartMarker, runStart);
    if (start == std::string_view::npos) {
      kept(runStart, text.size());
      return;
    }
    // Text glued to an end marker is a line of its own: its start is the run's start.
    const size_t startLine = std::max(LineBegin(text, start), runStart);
    kept(runStart, startLine - OwnEmptyLine(text, runStart, startLine));

    const size_t startLineEnd = LineEnd(text, start);
    const size_t end = Find(text, kSectionEndMarker, startLineEnd);
    if (end == std::string_view::npos) {
      section(startLine, startLineEnd);
      runStart = startLineEnd;
      continue;
    }
    const size_t endLineEnd = LineEnd(text, end);
    const size_t after = end + kSectionEndMarker.size();
    runStart = IsOnlyBlanks(text.substr(after, endLineEnd - after)) ? endLineEnd : after;
    section(startLine, runStart);
  }
}

}  // namespace

int RemoveSectionFromHostsText(std::string_view text, std::vector<std::string_view>& kept) {
  int sections = 0;
  WalkHostsText(
      text,
      [&](size_t begin, size_t end) {
        if (end > begin) {
          kept.push_back(text.substr(begin, end - begin));
        }
      },
      [&sections](size_t, size_t) { ++sections; });
  return sections;
}

std::vector<std::string_view> FindHostsSections(std::string_view hostsText) {
  std::vector<std::string_view> sections;
  WalkHostsText(
      hostsText, [](size_t, size_t) {},
      [&](size_t begin, size_t end) { sections.push_back(hostsText.substr(begin, end - begin)); });
  return sections;
}

namespace {

std::string Join(const std::vector<std::string_view>& pieces) {
  std::string out;
  for (std::string_view piece : pieces) {
    out += piece;
  }
  return out;
}

}  // namespace

std::string StripHostsSection(std::string_view hostsText) {
  std::vector<std::string_view> kept;
  RemoveSectionFromHostsText(hostsText, kept);
  return Join(kept);
}

int ComposeHostsPieces(std::string_view hostsText, std::string_view section,
                       std::vector<std::string_view>& pieces) {
  const int sections = RemoveSectionFromHostsText(hostsText, pieces);
  pieces.push_back(SectionSeparator(pieces));
  pieces.push_back(section);
  return sections;
}

std::string ComposeHostsFile(std::string_view hostsText, std::string_view section) {
  std::vector<std::string_view> pieces;
  ComposeHostsPieces(hostsText, section, pieces);
  return Join(pieces);
}
