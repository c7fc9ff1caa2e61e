#include "hosts/section.h"

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "catalogue/ascii.h"
#include "platform/paths.h"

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

bool GetWindowsHostFilePath(std::string& out) {
  out = platform::JoinPath(platform::SystemDirectory(), platform::HostsRelativePath());
  return platform::PathExists(out);
}

void BuildCustomDNSLines(const std::string& domainList, std::string& out) {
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

std::string BuildHostsSection(std::string_view entryLines) {
  std::string section;
  section.reserve(entryLines.size() + kSectionStartMarker.size() + kSectionEndMarker.size() + 4);
  section += '\n';
  section += kSectionStartMarker;
  section += '\n';
  section += entryLines;
  section += "\n\n";
  section += kSectionEndMarker;
  return section;
}

namespace {

// Calls keep(begin, length) for every run of bytes outside a section, in order.
template <typename Keep>
void ForEachKeptRun(std::string_view text, Keep&& keep) {
  bool inside = false;
  size_t runStart = 0;  // start of the pending kept run
  size_t pos = 0;
  while (pos < text.size()) {
    const char* base = text.data() + pos;
    const void* nl = std::memchr(base, '\n', text.size() - pos);
    size_t end =
        nl ? static_cast<size_t>(static_cast<const char*>(nl) - text.data()) + 1 : text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (inside) {
      if (Contains(line, kSectionEndMarker)) {
        inside = false;
      }
      runStart = end;
    } else if (Contains(line, kSectionStartMarker)) {
      if (pos > runStart) {
        keep(runStart, pos - runStart);
      }
      inside = true;
      runStart = end;
    }
    pos = end;
  }
  if (!inside && text.size() > runStart) {
    keep(runStart, text.size() - runStart);
  }
}

}  // namespace

std::string StripHostsSection(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachKeptRun(text,
                 [&](size_t begin, size_t length) { out.append(text.substr(begin, length)); });
  return out;
}

bool EndsWithEmptyLine(std::string_view keptTail) {
  return keptTail == "\n" || keptTail == "\r\n" || keptTail.ends_with("\n\n") ||
         keptTail.ends_with("\n\r\n");
}

int CopyWithoutHostsSection(std::FILE* in, std::FILE* out, std::string* keptTail) {
  if (in == nullptr || out == nullptr) {
    return 0;
  }
  // The whole file is read first: a section may span any number of reads, and reading it at
  // once keeps the copy a single linear pass.
  std::string text;
  struct stat st {};
  if (::fstat(::fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    text.reserve(static_cast<size_t>(st.st_size));
  }
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text.append(buffer, n);
  }
  if (std::ferror(in)) {
    return 0;
  }
  bool ok = true;
  std::string tail;
  ForEachKeptRun(text, [&](size_t begin, size_t length) {
    if (ok && std::fwrite(text.data() + begin, 1, length, out) != length) {
      ok = false;
    }
    size_t take = std::min<size_t>(length, 3);
    tail.append(text, begin + length - take, take);
    if (tail.size() > 3) {
      tail.erase(0, tail.size() - 3);
    }
  });
  if (keptTail != nullptr) {
    *keptTail = tail;
  }
  return ok && std::fflush(out) == 0 ? 1 : 0;
}
