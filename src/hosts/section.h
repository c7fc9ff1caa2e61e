// The program's section of the hosts file: its marker lines, its layout, the entry lines of a
// custom website, and taking an old section out of a file. Everything outside the section belongs
// to the system or the user and passes through byte for byte.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline constexpr std::string_view kSectionStartMarker =
    "# ***** Korvane Hostgarde Start (DO NOT REMOVE) ***** #";
inline constexpr std::string_view kSectionEndMarker =
    "# ***** Korvane Hostgarde End (DO NOT REMOVE) ***** #";
inline constexpr std::string_view kEntryPrefix = "0.0.0.0 ";

// An entry line is formatted in a 1000-byte buffer: at most this many characters.
inline constexpr size_t kMaxEntryLine = 999;

// Writes the system hosts file's path into out; true when something exists there.
bool GetWindowsHostFilePath(std::string& out);

// Appends the entry lines of one custom website ("\n0.0.0.0 host" each) to out.
void BuildCustomDNSLines(const std::string& domainList, std::string& out);

// The section as appended behind the kept text: a line feed, the start marker, a line feed, the
// entry lines (each preceded by a line feed), two line feeds and the end marker, with no line end
// after it.
std::string BuildHostsSection(std::string_view entryLines);

// The text without any section: a line holding the start marker begins one, the next line
// holding the end marker ends it, and both marker lines go with it. Every other byte is kept,
// whatever it is (CR, NUL, bytes above 127, very long lines, a last line without a line end).
std::string StripHostsSection(std::string_view text);

// Copies the stream in to out without any section. Returns 1 on success, 0 when reading or
// writing failed. keptTail, when given, receives the last (up to three) bytes that were kept.
int CopyWithoutHostsSection(std::FILE* in, std::FILE* out, std::string* keptTail = nullptr);

// True when kept text with these last (up to three) bytes already ends with an empty line, so
// that the section's leading line feed would add one more empty line on every rewrite.
bool EndsWithEmptyLine(std::string_view keptTail);
