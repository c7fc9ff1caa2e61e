/*
 * Renders rows of the website table as HTML, CSV, XML or JSON and saves the text at a chosen path.
 * Each exporter builds the complete document in memory and then hands it to WriteReportFile, which
 * opens, writes and closes the file and shows any error. Layout text goes through Put, which sets
 * the platform's line ends; in HTML, CSV and XML the cell values are escaped and appended
 * directly, so their own line breaks stay as they are. WriteStatusReport picks the exporter by
 * format number, and ReportPathFor fits a path to the same number.
 */
#include "core/report/report.h"

#include <cstdio>
#include <iterator>
#include <utility>

#ifndef _WIN32
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/catalogue/site_status.h"
#include "core/platform/config.h"
#include "core/platform/file.h"
#include "core/platform/json.h"
#include "core/platform/paths.h"

namespace {

#ifdef _WIN32
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kPathSeparator = '\\';
#else
constexpr std::string_view kLineEnd = "\n";
constexpr char kPathSeparator = '/';
#endif

constexpr std::string_view kWhiteSpace = " \t\n\r\v\f";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Appends one of the report's own pieces; each "\n" in it is a line break of the platform.
void Put(std::string& out, std::string_view piece) {
  for (char c : piece) {
    if (c == '\n') {
      out += kLineEnd;
    } else {
      out += c;
    }
  }
}

std::string Trimmed(std::string_view s) {
  size_t first = s.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) {
    return {};
  }
  size_t last = s.find_last_not_of(kWhiteSpace);
  return std::string(s.substr(first, last - first + 1));
}

// The text cut to at most limit bytes, never inside a UTF-8 sequence.
std::string_view CutAt(std::string_view s, size_t limit) {
  if (s.size() <= limit) {
    return s;
  }
  size_t n = limit;
  // s[n] is the first byte left out, and it exists because the text is longer than limit. While it
  // is a continuation byte, the cut lies inside a sequence and moves back. With limit 4 and a
  // three-byte character at bytes 3 to 5, s[4] is a continuation byte and s[3] is not, so 3 bytes
  // are kept.
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) {
    --n;
  }
  return s.substr(0, n);
}

// "&", "<" and ">" as entities; with quotes also the quotation mark (attribute values).
std::string EscapeMarkup(std::string_view s, bool quotes = false) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += quotes ? "&quot;" : "\"";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// XML 1.0 has no way to carry control characters other than tab, line feed and carriage return,
// not even as references; they become the replacement character so the document stays readable.
std::string EscapeXml(std::string_view s) {
  std::string out;
  // Markup is escaped first. The entities consist of printable characters, so this second pass
  // cannot alter them.
  for (char c : EscapeMarkup(s)) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      out += kReplacementCharacter;
    } else {
      out += c;
    }
  }
  return out;
}

std::string EscapeCsv(std::string_view s) {
  // Quotes are needed only around a value with a comma, a quotation mark or a line break; others
  // go out unchanged. Inside the quotes each quotation mark is doubled, so a,"b" becomes
  // "a,""b""".
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(s);
  }
  std::string out = "\"";
  for (char c : s) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  out += '"';
  return out;
}

std::string HtmlReport(const std::vector<ReportRow>& rows) {
  std::string out;
  Put(out,
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
  Put(out, "<html xmlns=\"http://www.w3.org/1999/xhtml\">");
  Put(out, "<head> <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />");
  Put(out, "<title>Hostgarde Status Report</title>");
  Put(out, "<style> table { border-collapse:collapse; table-layout:auto; font-family:Verdana;}");
  Put(out, "th { font-size:15px;color:white;background-color:#444; border:1px solid #666; }");
  Put(out, "td { font-size:13px;font-weight:600; height:30px; border:1px solid  #eee; }");
  Put(out, "tr.firstrow { background-color:#F8F8F8; color:black}");
  Put(out, "tr.secondrow { background-color:#FEFEFE; color:black}");
  Put(out, "tr.normalrow { background-color:#FAFAFF; }");
  Put(out, "tr.redrow { background-color:#FEFEFE; color:red; }");
  Put(out, "tr { color:black; }");
  Put(out, ".footer { font-family:verdana; font-size:14px; color:black; }");
  Put(out,
      "a:visited, a:link { border-width:0px;color:#0044ff;font-weight:bold;text-decoration:none;}");
  Put(out,
      "a:active, a:hover { border-width: 0px 0px 1px 0px;font-weight:bold; border-bottom-style: "
      "dotted; border-bottom-color: #585858; }");
  Put(out, "</style>");
  Put(out, "<body style=\"width:100%\">");
  Put(out,
      "<br><center><h1 style='color:black;text-shadow: 1px 1px 2px #C0C0C0;font-family: "
      "Arial;color:#0d77d5'> Hostgarde Status Report  </h1></center> <br><br>");
  Put(out, "<p class=\"footer\" style=\"color:#6C6CFF\"> <b> ");
  Put(out,
      "<table width=95% cellspacing=5 cellpadding=5 "
      "style=\"table-layout:fixed;word-break:break-all;padding-left:5px;margin-top:30px;margin-"
      "left:5px;\"> <tr style=\"height:45px\">");
  Put(out,
      "<th style=\"width:120px\">Index</th>  <th style=\"width:25%\">Website Name</th> <th "
      "style=\"width:45%\">Website Domains List</th><th style=\"width:30%\">Current Status</th>  "
      "</tr>");
  for (size_t i = 0; i < rows.size(); ++i) {
    // The status is cut before it is tested, so the row's colour follows from the same text the
    // cell shows.
    std::string_view status = CutAt(rows[i].status, kMaxHtmlCellChars);
    // A blocked status overrides the alternating colours. Otherwise the row numbered 1 (i = 0)
    // gets firstrow and the row numbered 2 gets secondrow.
    const char* rowClass =
        IsBlockedText(status) ? "redrow" : (i % 2 == 0 ? "firstrow" : "secondrow");
    Put(out, "<tr class=\"");
    Put(out, rowClass);
    Put(out, "\"><td>");
    Put(out, std::to_string(i + 1));
    Put(out, "</td><td>");
    // The cut comes before the escaping, so the limit counts the cell's own bytes and cannot split
    // an entity.
    out += EscapeMarkup(CutAt(rows[i].website, kMaxHtmlCellChars));
    Put(out, "</td><td>");
    out += EscapeMarkup(CutAt(rows[i].domains, kMaxHtmlDomainsChars));
    Put(out, "</td><td>");
    out += EscapeMarkup(status);
    Put(out, "</td></tr>");
  }
  Put(out, "</table>");
  Put(out,
      "<br><br><hr/><div class=\"footer\"> Report generated by <strong>'Korvane "
      "Hostgarde'</strong> from ");
  const platform::Config config = platform::ProgramConfig();
  Put(out, "<a href=\"");
  // The address stands inside a quoted attribute, so quotation marks must be escaped too; the link
  // text below is element content and does not need that.
  out += EscapeMarkup(config.Get(kReportLinkUrlKey, DefaultUserGuideUrl()), true);
  Put(out, "\">");
  out += EscapeMarkup(config.Get(kReportLinkTextKey, kDefaultReportLinkText));
  Put(out, "</a> </div> ");
  Put(out, " <br/> </body> </html> ");
  return out;
}

std::string CsvReport(const std::vector<ReportRow>& rows) {
  std::string out;
  Put(out, "Website,Website Domains List,Current Status\n");
  for (const ReportRow& row : rows) {
    // Cells are trimmed but not shortened. They bypass Put, so a line break inside a quoted cell
    // is not rewritten to the platform's form.
    out += EscapeCsv(Trimmed(row.website));
    Put(out, ",");
    out += EscapeCsv(Trimmed(row.domains));
    Put(out, ",");
    out += EscapeCsv(Trimmed(row.status));
    Put(out, "\n");
  }
  return out;
}

std::string XmlReport(const std::vector<ReportRow>& rows) {
  std::string out;
  Put(out, "<?xml version='1.0' encoding='UTF-8'?>\n<root>\n<website_list>");
  for (const ReportRow& row : rows) {
    // The line break stands before each element and not after it, so the closing tags below supply
    // the last one and an empty table still gives a well-formed document.
    Put(out, "\n<website>\n    <name>");
    // The name is trimmed after the cut, so its leading blank counts towards the limit. Domains
    // and status keep their outer white space.
    out += EscapeXml(Trimmed(CutAt(row.website, kMaxXmlChars)));
    Put(out, "</name>\n    <domains_list>");
    out += EscapeXml(CutAt(row.domains, kMaxXmlChars));
    Put(out, "</domains_list>\n    <status>");
    out += EscapeXml(CutAt(row.status, kMaxXmlChars));
    Put(out, "</status>\n</website>");
  }
  Put(out, "\n</website_list>\n</root>");
  return out;
}

std::string JsonReport(const std::vector<ReportRow>& rows) {
  platform::JsonValue websites = platform::JsonValue::Array();
  for (const ReportRow& row : rows) {
    websites.Push(platform::JsonValue::Object()
                      .Add("name", platform::JsonValue::String(Trimmed(row.website)))
                      .Add("domains_list", platform::JsonValue::String(Trimmed(row.domains)))
                      .Add("status", platform::JsonValue::String(Trimmed(row.status))));
  }
  const platform::JsonValue report = platform::JsonValue::Object().Add(
      "website_list", platform::JsonValue::Object().Add("websites", std::move(websites)));
  // Strings carry their line breaks escaped: each one in the text is the layout's.
  std::string out;
  Put(out, platform::JsonText(report, platform::JsonLayout::kTabs));
  return out;
}

// Opens the file at path for writing, never through a symbolic link there: a new file is created
// exclusively (so nothing can be slipped in under its name meanwhile), an existing one is
// truncated only when it is a regular file. Anything else but a link (a folder, a FIFO, a device,
// a socket) sets notAFile: it is opened without waiting, so that a FIFO without a reader cannot
// hold the writer, and never written. Null on failure.
platform::UniqueFile OpenReportFile(const std::string& path, bool& notAFile) {
  notAFile = false;
#ifdef _WIN32
  return platform::OpenFile(path, "wb");
#else
  // O_EXCL makes the call fail if anything already has this name. O_CLOEXEC keeps the descriptor
  // out of programs started meanwhile, and the process's umask narrows the mode 0666.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    // Without O_CREAT, an entry that vanishes between the two calls makes this open fail instead
    // of creating a file. O_NOCTTY keeps a terminal at this path from becoming the controlling
    // terminal.
    fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      struct stat st {};
      // A folder or a FIFO without a reader already fails at the open, so the type has to be asked
      // of the path. lstat looks at a link itself. Links and regular files do not set notAFile,
      // and the caller then shows the format's own failure message.
      notAFile = ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
      return nullptr;
    }
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    // What could be opened, such as a device or a FIFO with a reader, is sorted out here. fstat
    // asks about the open descriptor, so replacing the entry at the path after the open cannot
    // change the answer.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      notAFile = true;
      ::close(fd);
      return nullptr;
    }
    // O_NONBLOCK was needed only for the open and is cleared before any writing. The truncation
    // waits until the type is known, so a refused target keeps its content.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
      ::close(fd);
      return nullptr;
    }
  }
  if (fd < 0) {
    return nullptr;
  }
  // On success the FILE owns the descriptor and closing it closes both. When fdopen fails, the
  // descriptor is still open and has to be closed separately.
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
  }
  return platform::UniqueFile(file);
#endif
}

// Creates or truncates the file and writes the report. A file that cannot be created, or whose
// bytes do not all reach the disk, is a failure with the format's message; a path where something
// other than a regular file lies, with a message of its own.
int WriteReportFile(platform::MessageSink* owner, const std::string& path,
                    const std::string& content, const char* failureMessage) {
  bool notAFile = false;
  platform::UniqueFile file = OpenReportFile(path, notAFile);
  if (notAFile) {
    std::string text = platform::TranslateMessage(kReportNotAFile);
    const size_t at = text.find("%s");
    // A translation without the placeholder still names the path, on a line of its own. The
    // placeholder is replaced as plain text and not through a format function, so percent signs in
    // the path have no meaning.
    text = at == std::string::npos ? text + "\n" + path : text.replace(at, 2, path);
    platform::SinkOrStandardError(owner).Show(text, platform::MessageIcon::Error);
    return 0;
  }
  bool ok = file != nullptr;
  if (ok) {
    ok = std::fwrite(content.data(), 1, content.size(), file.get()) == content.size();
    // fwrite may have filled only the buffer, so a full disk can first show up in fclose and its
    // result counts too. release() gives up ownership, otherwise the smart pointer would close the
    // file a second time. ok stands last so that the file is closed even after a short write.
    ok = std::fclose(file.release()) == 0 && ok;
  }
  if (!ok) {
    platform::SinkOrStandardError(owner).Show(failureMessage, platform::MessageIcon::Error);
    return 0;
  }
  return 1;
}

}  // namespace

std::string ReportFormatNames(std::string_view separator, std::string_view last) {
  std::string names;
  const size_t count = std::size(kReportTypes);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) {
      names += i + 1 == count ? last : separator;
    }
    // Drops the leading dot, so ".html" gives "html"; an extension in kReportTypes has to begin
    // with one.
    names += std::string_view(kReportTypes[i].extension).substr(1);
  }
  return names;
}

const ReportType* FindReportType(int format) {
  for (const ReportType& type : kReportTypes) {
    // The enum value is converted to a number, not the argument to an enum, so any int may be
    // asked for: 0 or 5 simply match nothing. The returned pointer leads into the constant table
    // and stays valid for the whole run.
    if (static_cast<int>(type.format) == format) {
      return &type;
    }
  }
  return nullptr;
}

std::string DefaultUserGuideUrl() {
  return platform::UserGuideUrl();
}

int ExportResultToFile(platform::MessageSink* owner, const std::string& path,
                       const std::vector<ReportRow>& rows) {
  return WriteReportFile(owner, path, HtmlReport(rows), kHtmlReportFailed);
}

int ExportResultToCSVFile(platform::MessageSink* owner, const std::string& path,
                          const std::vector<ReportRow>& rows) {
  return WriteReportFile(owner, path, CsvReport(rows), kCsvReportFailed);
}

int ExportResultToXMLFile(platform::MessageSink* owner, const std::string& path,
                          const std::vector<ReportRow>& rows) {
  return WriteReportFile(owner, path, XmlReport(rows), kXmlReportFailed);
}

int ExportResultToJSONFile(platform::MessageSink* owner, const std::string& path,
                           const std::vector<ReportRow>& rows) {
  return WriteReportFile(owner, path, JsonReport(rows), kJsonReportFailed);
}

int WriteStatusReport(platform::MessageSink* owner, int format, const std::string& path,
                      const std::vector<ReportRow>& rows) {
  // The enum's underlying type is fixed as int, so any int may be cast to it. A value without a
  // case leaves the switch and returns 0 without a message.
  switch (static_cast<ReportFormat>(format)) {
    case ReportFormat::Html:
      return ExportResultToFile(owner, path, rows);
    case ReportFormat::Csv:
      return ExportResultToCSVFile(owner, path, rows);
    case ReportFormat::Xml:
      return ExportResultToXMLFile(owner, path, rows);
    case ReportFormat::Json:
      return ExportResultToJSONFile(owner, path, rows);
  }
  return 0;
}

std::vector<ReportRow> ReportRowsOf(const WebsiteTable& table) {
  std::vector<ReportRow> rows;
  for (int row = 0; row < table.RowCount(); ++row) {
    // The rows own their strings, so the report shows the table as it stood at this call, whatever
    // happens to the table afterwards.
    rows.push_back({table.Cell(row, kColumnWebsite), table.Cell(row, kColumnDomains),
                    table.Cell(row, kColumnStatus)});
  }
  return rows;
}

std::string ReportPathFor(const std::string& chosenPath, int format) {
  const ReportType* type = FindReportType(format);
  if (type == nullptr) {
    return {};
  }
  // Folder and name are separated first, so that a dot in a folder's name is not taken for an
  // extension: "/d.x/status" with CSV gives "/d.x/status.csv" where the separator is a slash.
  size_t separator = chosenPath.rfind(kPathSeparator);
  std::string folder;
  std::string name = chosenPath;
  if (separator != std::string::npos) {
    folder = chosenPath.substr(0, separator + 1);
    name = chosenPath.substr(separator + 1);
  }
  size_t dot = name.rfind('.');
  // Only the last extension goes: "a.tar.gz" with CSV gives "a.tar.csv". Because of dot > 0,
  // ".status" is kept whole and becomes ".status.csv".
  if (dot != std::string::npos && dot > 0) {
    name.resize(dot);
  }
  return folder + name + type->extension;
}
