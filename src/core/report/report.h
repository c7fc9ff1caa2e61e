// The status report: the website table written as HTML, CSV, XML or JSON. The writers are plain
// functions of a path and the rows; each creates or truncates its file, writes the whole report
// and closes it.
//
// Settings in hostgarde.conf (the link in the footer of the HTML report):
//   reportLinkUrl   the address (default: the user guide shipped beside the executable,
//                   file://<executable dir>/guide/index.html)
//   reportLinkText  the link text (default "Korvane Hostgarde User Guide")
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/platform/message.h"
#include "core/table/website_table.h"

// One row of the website table, in display order: the Website cell (with its leading blank), the
// Website Domains List cell and the Current Status cell, as the list holds them.
struct ReportRow {
  std::string website;
  std::string domains;
  std::string status;

  friend bool operator==(const ReportRow&, const ReportRow&) = default;
};

// The file types of the save dialog, numbered as the dialog numbers them.
enum class ReportFormat : int { Html = 1, Csv = 2, Xml = 3, Json = 4 };

struct ReportType {
  ReportFormat format;
  const char* caption;    // "HTML File (*.html)"
  const char* pattern;    // "*.html"
  const char* extension;  // ".html"
};

// The four types in the order of the dialog; the first is selected at the start.
inline constexpr ReportType kReportTypes[] = {
    {ReportFormat::Html, HG_TRANSLATE_NOOP("Report", "HTML File (*.html)"), "*.html", ".html"},
    {ReportFormat::Csv, HG_TRANSLATE_NOOP("Report", "CSV File (*.csv)"), "*.csv", ".csv"},
    {ReportFormat::Xml, HG_TRANSLATE_NOOP("Report", "XML File (*.xml)"), "*.xml", ".xml"},
    {ReportFormat::Json, HG_TRANSLATE_NOOP("Report", "JSON File (*.json)"), "*.json", ".json"},
};

// The formats' names as the command line takes them ("html", "csv", ...), joined: between two
// names the separator, before the last one `last` ("html, csv, xml or json"; "html|csv|xml|json").
std::string ReportFormatNames(std::string_view separator, std::string_view last);

inline constexpr const char* kReportInitialName = "HostgardeReport";

inline constexpr const char* kReportLinkUrlKey = "reportLinkUrl";
inline constexpr const char* kReportLinkTextKey = "reportLinkText";
inline constexpr const char* kDefaultReportLinkText = "Korvane Hostgarde User Guide";

// Texts longer than these are cut (at a character boundary) before they are written: the HTML
// report's Website and Current Status cells, its Website Domains List cell, every XML value.
inline constexpr size_t kMaxHtmlCellChars = 999;
inline constexpr size_t kMaxHtmlDomainsChars = 9999;
inline constexpr size_t kMaxXmlChars = 9999;

inline constexpr const char* kHtmlReportFailed = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to create HTML report file.\nMake sure you have proper permissions or try saving to "
    "different folder location.");
inline constexpr const char* kCsvReportFailed = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to create CSV report file.\nMake sure you have proper permissions or try again with "
    "different folder location.");
inline constexpr const char* kXmlReportFailed = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to create file for saving the password list.\nMake sure you have specified valid file "
    "path.");
inline constexpr const char* kJsonReportFailed = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to create JSON file for saving the report.\nMake sure you have specified valid file "
    "path.");
// Any format, when something other than a regular file lies at the chosen path: a pipe would
// hold the writer until some program reads it. "%s" stands for the path.
inline constexpr const char* kReportNotAFile = HG_TRANSLATE_NOOP(
    "Messages",
    "The report was not written: %s is not a regular file (it is a folder, a pipe, a device or a "
    "socket).\nPlease choose a file name to save the report in.");

// The type of a format, or nullptr for a value that is none of the four.
const ReportType* FindReportType(int format);

// The address of the user guide installed beside the executable (guide/index.html) as a file URL.
std::string DefaultUserGuideUrl();

// The writers. 1 on success; 0 when the file could not be created or written, after an error
// message to owner (standard error for none). A symbolic link at the path is never followed: it is
// a failure.
int ExportResultToFile(platform::MessageSink* owner, const std::string& path,
                       const std::vector<ReportRow>& rows);
int ExportResultToCSVFile(platform::MessageSink* owner, const std::string& path,
                          const std::vector<ReportRow>& rows);
int ExportResultToXMLFile(platform::MessageSink* owner, const std::string& path,
                          const std::vector<ReportRow>& rows);
int ExportResultToJSONFile(platform::MessageSink* owner, const std::string& path,
                           const std::vector<ReportRow>& rows);

// The rows of a table as the report writes them, in the table's order.
std::vector<ReportRow> ReportRowsOf(const WebsiteTable& table);

// Runs the writer of a format; 0 for a value that is none of the four (nothing written).
int WriteStatusReport(platform::MessageSink* owner, int format, const std::string& path,
                      const std::vector<ReportRow>& rows);

// The path a report of the given format is written to when the save dialog answered chosenPath:
// the chosen folder, the chosen name without its last extension and the format's extension
// ("/d/status.txt" with CSV gives "/d/status.csv"). A leading dot does not start an extension.
// An empty result for a format that is none of the four.
std::string ReportPathFor(const std::string& chosenPath, int format);
