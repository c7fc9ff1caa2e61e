/*
 * Turns a list of names into the full text of one server file and reads the serial back out of an
 * earlier RPZ file. DnsExport validates first: the zone name (RPZ only), then the names, which
 * come out in lower case without duplicates. Only then does it build the text, the comment header
 * before the lines of the format, so a refusal leaves nothing half made. The header's prose and
 * the lines come from two separate switches over the same format and options, and a change to one
 * needs the matching change in the other. No state is kept between calls: the caller gets the next
 * serial from NextRpzSerial and passes it in with the options.
 */
#include "core/dns/dns_export.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_set>

#include "core/hosts/host_name.h"
#include "core/platform/file.h"

namespace {

struct FormatName {
  DnsFormat format;
  const char* name;
};

// Searched in both directions, by DnsFormatName and by ParseDnsFormat. A format left out of this
// table gets an empty name and cannot be parsed.
constexpr FormatName kFormatNames[] = {
    {DnsFormat::kDnsmasq, "dnsmasq"}, {DnsFormat::kUnbound, "unbound"}, {DnsFormat::kRpz, "rpz"},
    {DnsFormat::kHosts, "hosts"},     {DnsFormat::kAdblock, "adblock"},
};

// The SOA and NS of an RPZ file; the serial goes between them. NextRpzSerial reads it back.
constexpr std::string_view kSoaStart = "@ SOA localhost. root.localhost. ";
// The leading space is part of what NextRpzSerial checks: it must follow the serial's last digit,
// or the serial counts as unreadable and numbering starts again at 1.
constexpr std::string_view kSoaEnd = " 3600 600 86400 60\n@ NS localhost.\n";

// The cast to unsigned char matters where char is signed: std::tolower is undefined for negative
// values other than EOF.
char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// A name as an error message may show it: bytes that are no printable ASCII as \xNN.
std::string Shown(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // The quote and the backslash are escaped too, so the closing quote stays unambiguous and a \x
    // in the message always stands for an escaped byte. Byte 0xe9 becomes \xe9: the high half 14
    // gives e, the low half gives 9.
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

// The names of loopback alone: the file is read by a server for other computers, so the names of
// this one are no reason to refuse a name.
const ComputerNames& LoopbackNames() {
  static const ComputerNames names{std::string_view(), std::string_view(), std::string_view()};
  return names;
}

// The RPZ zone's name without the root's dot: labels of letters, digits and inner hyphens.
bool CheckOrigin(std::string_view origin, std::string& zone, std::string& error) {
  // Only one dot is dropped. "a.." becomes "a.", whose last label is empty, and is refused below.
  if (origin.ends_with('.')) {
    origin.remove_suffix(1);
  }
  bool good = !origin.empty() && origin.size() <= kMaxHostName;
  size_t start = 0;
  // The comparison is <= so that the empty label after a final dot is looked at as well: for "a."
  // the second round starts at 2, the size, and finds it.
  while (good && start <= origin.size()) {
    const size_t dot = std::min(origin.find('.', start), origin.size());
    const std::string_view label = origin.substr(start, dot - start);
    good = !label.empty() && label.size() <= kMaxHostLabel && label.front() != '-' &&
           label.back() != '-' && std::all_of(label.begin(), label.end(), [](char c) {
             return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
           });
    start = dot + 1;
  }
  if (!good) {
    error = "the zone name " + Shown(origin) + " is not a domain name";
    return false;
  }
  zone.clear();
  std::transform(origin.begin(), origin.end(), std::back_inserter(zone), Lower);
  return true;
}

// The names checked, in lower case, each once.
bool CheckNames(const std::vector<std::string>& names, size_t room,
                std::vector<std::string>& checked, std::string& error) {
  checked.clear();
  // More than a saving: seen holds views into the strings of checked, and a short string may keep
  // its characters inside the object. Growing the vector would move the strings and leave those
  // views dangling, so the room for all names must be there before the first push.
  checked.reserve(names.size());
  std::unordered_set<std::string_view> seen;
  seen.reserve(names.size());
  for (const std::string& name : names) {
    // The first name refused ends the whole export; names are not skipped silently.
    const HostNameFault fault = CheckHostName(name, LoopbackNames());
    if (fault != HostNameFault::kNone) {
      error = Shown(name) + " " + HostNameFaultText(fault);
      return false;
    }
    if (name.size() > room) {
      error = Shown(name) + " is too long for the zone";
      return false;
    }
    std::string lower;
    lower.reserve(name.size());
    std::transform(name.begin(), name.end(), std::back_inserter(lower), Lower);
    // The name is stored before it is looked up, so that the view put into seen points at the
    // string that stays. For a duplicate the insert changes nothing, seen still refers to the
    // earlier string, and the new copy can be popped.
    checked.push_back(std::move(lower));
    if (!seen.insert(checked.back()).second) {
      checked.pop_back();
    }
  }
  return true;
}

// Empty when gmtime_r cannot turn the time into a date.
std::string TimeText(std::time_t time) {
  std::tm utc{};
  char text[32] = "";
  if (::gmtime_r(&time, &utc) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  }
  return text;
}

// What the file does with a name, the names under it and its IPv6 lookups, in paragraphs.
std::vector<std::string> Description(DnsFormat format, const DnsExportOptions& options) {
  const bool v6 = options.ipv6;
  const bool tree = options.subdomains;
  const std::string answer = v6 ? "0.0.0.0 and ::" : "0.0.0.0";
  switch (format) {
    case DnsFormat::kDnsmasq:
      if (tree) {
        return {
            "For dnsmasq (conf-file= or a file of conf-dir=). Each address=/name/ answers the "
            "name and every name under it " +
            answer + (v6 ? "." : "; their AAAA lookups go upstream as usual.")};
      }
      return {
          "For dnsmasq (conf-file= or a file of conf-dir=). Each host-record answers its "
          "name " +
          answer + ", and the name alone: the names under it" +
          (v6 ? "" : " and its AAAA lookups") +
          " go upstream as usual (an address=/name/ would take the names under it too)."};
    case DnsFormat::kUnbound:
      if (tree) {
        return {
            "For unbound (include: in unbound.conf). Each redirect local zone answers the "
            "name and every name under it " +
            answer + ", and no data for other types" +
            (v6 ? "." : " (AAAA too: a redirect zone cannot let a type through).")};
      }
      if (v6) {
        return {
            "For unbound (include: in unbound.conf). Each transparent local zone answers its "
            "name 0.0.0.0 and ::, and no data for other types; the names under it are looked "
            "up as usual."};
      }
      return {
          "For unbound (include: in unbound.conf). Each typetransparent local zone answers "
          "its name 0.0.0.0; its other types (AAAA too) and the names under it are looked up "
          "as usual."};
    case DnsFormat::kRpz:
      return {"A response policy zone, for the servers that load one. Each name is answered " +
                  answer + ", and no data for other types" +
                  (v6 ? "." : " (AAAA too: a policy rule cannot let a type through)."),
              "An address, not NXDOMAIN: told that a name does not exist, a client tries it again "
              "under its search domains.",
              tree ? "The *.name beside each name takes every name under it."
                   : "The names under a name are looked up as usual."};
    case DnsFormat::kHosts:
      return {
          "A hosts file (dnsmasq's addn-hosts=, or any server that reads one). Each name is "
          "answered " +
              answer + (v6 ? "." : "; its AAAA lookups go on as the server does them."),
          tree ? "A hosts file names single hosts: it cannot block the names under a name."
               : "The names under a name are looked up as usual."};
    case DnsFormat::kAdblock:
      if (tree) {
        return {
            "An adblock-style list for the DNS filters that read one. Each ||name^ takes the "
            "name and every name under it.",
            "The filter answers them as it is set up: the list cannot say 0.0.0.0 or ::."};
      }
      return {
          "An adblock-style list for the DNS filters that read one. Each |name^ takes the "
          "name alone (| anchors the start of the host name, ^ its end); the names under it "
          "are looked up as usual. A content blocker of a browser reads | as the start of the "
          "whole address and matches no such rule: give it the list made with subdomains.",
          "The filter answers them as it is set up: the list cannot say 0.0.0.0 or ::."};
  }
  return {};
}

// A paragraph as comment lines of at most 80 characters.
void AppendComment(std::string_view mark, std::string_view paragraph, std::string& text) {
  constexpr size_t kWidth = 80;
  std::string line(mark);
  for (size_t at = 0; at < paragraph.size();) {
    const size_t end = std::min(paragraph.find(' ', at), paragraph.size());
    const std::string_view word = paragraph.substr(at, end - at);
    // The 1 is the space before the word: a line of 75 characters takes a word of 4 (80) but not
    // one of 5 (81). The first test keeps a word that is too long by itself from leaving a bare
    // mark on the line before it; such a word gets a line of its own, over the width.
    if (line.size() > mark.size() && line.size() + 1 + word.size() > kWidth) {
      text += line + "\n";
      line = mark;
    }
    line += ' ';
    line += word;
    at = end + 1;
  }
  text += line + "\n";
}

// count is the number of names left after duplicates are dropped, not the number of lines, which
// depends on the format and options.
void AppendHeader(DnsFormat format, size_t count, const DnsExportOptions& options,
                  std::string& text) {
  const std::string_view mark = format == DnsFormat::kRpz       ? ";"
                                : format == DnsFormat::kAdblock ? "!"
                                                                : "#";
  AppendComment(mark,
                "Made by Korvane Hostgarde on " + TimeText(options.time) + ": " +
                    std::to_string(count) + (count == 1 ? " blocked name." : " blocked names."),
                text);
  for (const std::string& paragraph : Description(format, options)) {
    AppendComment(mark, paragraph, text);
  }
}

void AppendLines(DnsFormat format, const std::vector<std::string>& names,
                 const DnsExportOptions& options, std::string& text) {
  const bool v6 = options.ipv6;
  const bool tree = options.subdomains;
  auto add = [&text](std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
      text += piece;
    }
  };
  switch (format) {
    case DnsFormat::kDnsmasq:
      for (const std::string& name : names) {
        if (tree) {
          add({"address=/", name, "/0.0.0.0\n"});
          if (v6) {
            add({"address=/", name, "/::\n"});
          }
        } else {
          add({"host-record=", name, v6 ? ",0.0.0.0,::\n" : ",0.0.0.0\n"});
        }
      }
      return;
    case DnsFormat::kUnbound: {
      // The zone type decides what happens to lookups that have no local-data. Subdomains need
      // redirect, which answers for the whole tree. For the name alone, transparent gives no data
      // for other types, while typetransparent lets them through, which is why it is taken when
      // AAAA is not answered here.
      const std::string_view type = tree ? "redirect" : v6 ? "transparent" : "typetransparent";
      text += "server:\n";
      for (const std::string& name : names) {
        add({"  local-zone: \"", name, ".\" ", type, "\n"});
        add({"  local-data: \"", name, ". A 0.0.0.0\"\n"});
        if (v6) {
          add({"  local-data: \"", name, ". AAAA ::\"\n"});
        }
      }
      return;
    }
    case DnsFormat::kRpz:
      // The string made by to_string lives until the end of this statement, so the view of it in
      // the list is still valid while add copies it.
      add({"$TTL 60\n", kSoaStart, std::to_string(options.rpzSerial), kSoaEnd});
      for (const std::string& name : names) {
        // A wildcard record does not cover the name it hangs under, so the plain name is written
        // first and "*." is added to it, not put in its place. With subdomains and IPv6 a name
        // takes four lines. The names have no final dot and are therefore relative to the zone.
        for (const std::string_view prefix : {std::string_view(), std::string_view("*.")}) {
          if (!prefix.empty() && !tree) {
            break;
          }
          add({prefix, name, " A 0.0.0.0\n"});
          if (v6) {
            add({prefix, name, " AAAA ::\n"});
          }
        }
      }
      return;
    // The subdomains option changes nothing in these lines; the header says so instead.
    case DnsFormat::kHosts:
      for (const std::string& name : names) {
        add({"0.0.0.0 ", name, "\n"});
        if (v6) {
          add({":: ", name, "\n"});
        }
      }
      return;
    // The ipv6 option has no effect here, as a rule carries no address.
    case DnsFormat::kAdblock:
      for (const std::string& name : names) {
        add({tree ? "||" : "|", name, "^\n"});
      }
      return;
  }
}

}  // namespace

const char* DnsFormatName(DnsFormat format) {
  for (const FormatName& entry : kFormatNames) {
    if (entry.format == format) {
      return entry.name;
    }
  }
  return "";
}

std::optional<DnsFormat> ParseDnsFormat(std::string_view name) {
  for (const FormatName& entry : kFormatNames) {
    if (name == entry.name) {
      return entry.format;
    }
  }
  return std::nullopt;
}

// An empty list of names is no failure: the result still has its header. Empty text therefore
// means refusal, and error is written only then.
std::string DnsExport(DnsFormat format, const std::vector<std::string>& names,
                      const DnsExportOptions& options, std::string& error) {
  // A name of an RPZ file stands under the zone's name: "*." + name + "." + zone fits a domain
  // name's 253 characters.
  size_t room = kMaxHostName;
  // For the other formats rpzOrigin is not looked at, so a bad one does not stop them.
  if (format == DnsFormat::kRpz) {
    std::string zone;
    if (!CheckOrigin(options.rpzOrigin, zone, error)) {
      return {};
    }
    // The 1 is the dot between name and zone, the 2 is "*.". The default zone has 13 characters,
    // which leaves 239 for a name, or 237 with subdomains.
    room = kMaxHostName - zone.size() - 1 - (options.subdomains ? 2 : 0);
  }
  std::vector<std::string> checked;
  if (!CheckNames(names, room, checked, error)) {
    return {};
  }
  std::string text;
  size_t perName = 0;
  for (const std::string& name : checked) {
    perName += name.size();
  }
  // An estimate to avoid regrowth; text may grow past it. The 4 matches an RPZ file with
  // subdomains and IPv6, which repeats the name on four lines.
  text.reserve(1024 + perName * (options.subdomains ? 4 : 2) + checked.size() * 64);
  AppendHeader(format, checked.size(), options, text);
  AppendLines(format, checked, options, text);
  return text;
}

std::uint32_t NextRpzSerial(std::string_view previousZone) {
  // The line break ties the match to the start of a line. The files made here have their header
  // and $TTL before the SOA, so it is never their first line.
  const std::string soaLine = "\n" + std::string(kSoaStart);
  const size_t at = previousZone.find(soaLine);
  if (at == std::string_view::npos) {
    return 1;
  }
  const char* first = previousZone.data() + at + soaLine.size();
  const char* last = previousZone.data() + previousZone.size();
  std::uint32_t serial = 0;
  const auto [end, fault] = std::from_chars(first, last, serial);
  // A serial above 4294967295 sets fault. The test against last comes before *end is read, so a
  // file cut off right after the digits gives 1 and nothing past its end is touched.
  if (fault != std::errc() || end == last || *end != ' ') {
    return 1;
  }
  return serial + 1;  // serial number arithmetic: 4294967295 is followed by 0
}

// The text is not examined here, so the caller has to notice DnsExport's empty result before
// calling this.
bool WriteDnsExport(const std::string& path, std::string_view text, std::string& error) {
  return platform::WriteFileAtomically(path, text, error);
}
