/*
 * Checks the status reports written as HTML, CSV, XML and JSON, along with the choice of file name
 * and the ways in which writing can fail. Most content tests go through the fixture's Write, which
 * runs a writer on a scratch file and returns the bytes. The small readers here then turn CSV, XML
 * and JSON back into rows, which are compared with the values expected for that format. The
 * failure tests run the same table of writers against bad paths and expect the result 0 with the
 * right message. The fixture sets the program's configuration for each test and resets it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/platform/config.h"
#include "core/platform/paths.h"
#include "core/report/report.h"
#include "message_recorder.h"
#include "scratch_dir.h"

// Shows a row in a failed expectation.
void PrintTo(const ReportRow& r, std::ostream* os) {
  *os << "{\"" << r.website << "\", \"" << r.domains << "\", \"" << r.status << "\"}";
}

namespace {

using Writer = int (*)(platform::MessageSink*, const std::string&, const std::vector<ReportRow>&);

std::string Utf8(const QString& s) {
  return s.toStdString();
}

// A row as the table holds it, and its three values as a reader of each format gets them back.
struct Case {
  ReportRow row;
  // Both formats can carry control characters, CSV as they are and JSON as escapes, so trimming is
  // the only change.
  ReportRow csvAndJson;  // every value trimmed
  ReportRow xml;         // the name trimmed; what XML cannot carry replaced, line ends read as LF
};

// The rows cover separators, quotes, markup, line breaks, control characters, text beyond ASCII
// and blank values. For XML, \x01, \x1f, \v and \f are expected back as U+FFFD, the bytes EF BF
// BD, while tabs survive. A literal is split before an "e" because a hex escape would otherwise
// take that letter as another digit.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {{" QQ & QZone", "qq.com,qzone.qq.com", "Blocked"},
       {"QQ & QZone", "qq.com,qzone.qq.com", "Blocked"},
       {"QQ & QZone", "qq.com,qzone.qq.com", "Blocked"}},
      {{" <b>\"Fun\" & 'games'</b> ]]>", "a.com,b.com", "Not Blocked"},
       {"<b>\"Fun\" & 'games'</b> ]]>", "a.com,b.com", "Not Blocked"},
       {"<b>\"Fun\" & 'games'</b> ]]>", "a.com,b.com", "Not Blocked"}},
      {{"  C:\\path\\name, Inc.  ", "  \"quoted\",list  ", " Not Blocked "},
       {"C:\\path\\name, Inc.", "\"quoted\",list", "Not Blocked"},
       {"C:\\path\\name, Inc.", "  \"quoted\",list  ", " Not Blocked "}},
      {{" tab\there\x01\x1f", "line\nbreak\r\nx\ry", "Blocked\t"},
       {"tab\there\x01\x1f", "line\nbreak\r\nx\ry", "Blocked"},
       {"tab\there\xEF\xBF\xBD\xEF\xBF\xBD", "line\nbreak\nx\ny", "Blocked\t"}},
      {{" Gr\xC3\xB6\xC3\x9F"
        "e \xE6\x97\xA5\xE6\x9C\xAC",
        "m\xC3\xBCnchen.de", "Not Blocked"},
       {"Gr\xC3\xB6\xC3\x9F"
        "e \xE6\x97\xA5\xE6\x9C\xAC",
        "m\xC3\xBCnchen.de", "Not Blocked"},
       {"Gr\xC3\xB6\xC3\x9F"
        "e \xE6\x97\xA5\xE6\x9C\xAC",
        "m\xC3\xBCnchen.de", "Not Blocked"}},
      {{" ", "", " \v\f "}, {"", "", ""}, {"", "", " \xEF\xBF\xBD\xEF\xBF\xBD "}},
  };
  return cases;
}

// The rows of Cases() as one table, and the values each reader is expected to return.
std::vector<ReportRow> CaseRows(ReportRow Case::*expected = &Case::row) {
  std::vector<ReportRow> rows;
  for (const Case& c : Cases()) {
    // The pointer to member chooses the column: CaseRows() gives the input rows, and
    // CaseRows(&Case::xml) gives what the XML reader should return for them, in the same order.
    rows.push_back(c.*expected);
  }
  return rows;
}

// RFC 4180: fields separated by commas, records by line breaks, quoted fields with doubled
// quotes. Sets ok to false on anything malformed.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text, bool& ok) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  ok = true;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      // The loop starts after the opening quote and leaves i just behind the closing one. A
      // doubled quote stands for one character, so "a""b" in quotes reads as a"b. Commas and line
      // breaks in between belong to the field.
      for (++i;; ++i) {
        // The text ended inside a quoted field.
        if (i >= text.size()) {
          ok = false;
          return records;
        }
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            // break skips the loop's own increment, so the closing quote is stepped over here.
            ++i;
            break;
          }
        } else {
          field += text[i];
        }
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
        // A quote inside an unquoted field is an error, but reading goes on so that the caller
        // still gets the records.
        if (text[i] == '"') {
          ok = false;
        }
        field += text[i++];
      }
    }
    // After a comma the outer loop reads another field, even an empty one: "a,\n" gives two
    // values.
    if (i < text.size() && text[i] == ',') {
      record.push_back(field);
      field.clear();
      ++i;
      continue;
    }
    // At the end of the text i equals its size, which compare accepts, and the length stays 1. The
    // check below then rejects a missing line break, a lone carriage return, and stray characters
    // after a closing quote.
    size_t lineEnd = text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
    if (i >= text.size() || (text[i] != '\n' && lineEnd == 1)) {
      ok = false;  // a record must end with a line break
      return records;
    }
    record.push_back(field);
    field.clear();
    records.push_back(record);
    record.clear();
    i += lineEnd;
  }
  return records;
}

// Accepts just the layout of the report, with name, domains_list and status in this order inside
// each website. On a mismatch it sets error and returns the rows read so far. On success error is
// left untouched, so callers pass in an empty one.
std::vector<ReportRow> ReadXml(const std::string& bytes, std::string& error) {
  std::vector<ReportRow> rows;
  QXmlStreamReader xml(QByteArray::fromStdString(bytes));
  // Moves to the next child of the current element. readNextStartElement also returns false at the
  // parent's end tag, so a missing child is reported like a wrong one.
  auto expect = [&](const char* name) {
    if (!xml.readNextStartElement() || xml.name() != QLatin1String(name)) {
      error = std::string("expected <") + name + "> at line " + std::to_string(xml.lineNumber());
      return false;
    }
    return true;
  };
  if (!expect("root") || !expect("website_list")) {
    return rows;
  }
  while (xml.readNextStartElement()) {
    if (xml.name() != QLatin1String("website")) {
      error = "unexpected element " + Utf8(xml.name().toString());
      return rows;
    }
    ReportRow row;
    if (!expect("name")) {
      return rows;
    }
    // readElementText leaves the reader on the end tag of the element, so the next expect sees its
    // sibling.
    row.website = Utf8(xml.readElementText());
    if (!expect("domains_list")) {
      return rows;
    }
    row.domains = Utf8(xml.readElementText());
    if (!expect("status")) {
      return rows;
    }
    row.status = Utf8(xml.readElementText());
    // Moves on to the end tag of the website. Without it the loop condition would meet that tag,
    // take it for the end of the list and stop after the first row.
    xml.skipCurrentElement();
    rows.push_back(row);
  }
  // Reads to the end of the document, so that a fault after the list, such as an unclosed root, is
  // noticed as well.
  while (!xml.atEnd()) {
    xml.readNext();
  }
  if (xml.hasError()) {
    error = Utf8(xml.errorString()) + " at line " + std::to_string(xml.lineNumber());
  }
  return rows;
}

std::vector<ReportRow> ReadJson(const std::string& bytes, std::string& error) {
  std::vector<ReportRow> rows;
  QJsonParseError parseError;
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(bytes), &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    error = Utf8(parseError.errorString()) + " at " + std::to_string(parseError.offset);
    return rows;
  }
  QJsonObject root = doc.object();
  // Comparing the whole key lists rejects additional members as well as missing ones, at both
  // levels.
  if (root.keys() != QStringList{"website_list"} ||
      root["website_list"].toObject().keys() != QStringList{"websites"}) {
    error = "unexpected structure";
    return rows;
  }
  for (const QJsonValue& v : root["website_list"].toObject()["websites"].toArray()) {
    QJsonObject o = v.toObject();
    // The row is added even so; the caller notices the problem through error.
    if (o.size() != 3) {
      error = "a website object without exactly three members";
    }
    rows.push_back({Utf8(o["name"].toString()), Utf8(o["domains_list"].toString()),
                    Utf8(o["status"].toString())});
  }
  return rows;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The address and the text of the link contain &, quotes and angle brackets, so the HTML
    // comparison also covers how configured values are escaped.
    platform::SetProgramConfig(
        platform::Config::FromText("reportLinkUrl = https://example.com/guide?lang=en&v=\"2\"\n"
                                   "reportLinkText = Guide <online> & more\n"));
  }
  void TearDown() override { platform::SetProgramConfig(platform::Config::FromText("")); }

  // Expects success without a message, then returns the bytes. A test that has recorded messages
  // must clear them before it calls this. Repeated calls in a test use the same path, so each one
  // replaces the report before it.
  std::string Write(Writer writer, const std::vector<ReportRow>& rows) {
    std::string path = dir.File("report");
    EXPECT_EQ(writer(&messages, path, rows), 1);
    EXPECT_TRUE(messages.Texts().empty());
    return ReadFileBytes(path);
  }

  ScratchDir dir;
  MessageRecorder messages;
};

TEST_F(ReportTest, HtmlReportHasEveryByteAndTheRowClasses) {
  // The statuses differ in letter case and in a leading space, and one row has no domains. The
  // stored page fixes, byte for byte, what becomes of each.
  std::vector<ReportRow> rows = {
      {" QQ & QZone", "qq.com,qzone.qq.com", "Blocked"},
      {" <Fun> \"games\"", "a.com,b.com", "Not Blocked"},
      {" Gr\xC3\xB6\xC3\x9F"
       "e",
       "m\xC3\xBCnchen.de", "not blocked"},
      {" Ctl", "x.com", "BLOCKED"},
      {"  spaced  ", "", " Blocked"},
  };
  EXPECT_EQ(Write(ExportResultToFile, rows), ReadFileBytes(HG_TEST_DATA_DIR "/status_report.html"));
}

TEST_F(ReportTest, HtmlReportOfAnEmptyTableHasTheHeaderRowOnly) {
  std::string expected = ReadFileBytes(HG_TEST_DATA_DIR "/status_report.html");
  const std::string header = "Current Status</th>  </tr>";
  // The expected page is cut from the stored one: everything between the end of the header row and
  // the closing table tag goes, so both tests share one reference.
  size_t rowsBegin = expected.find(header) + header.size();
  expected.erase(rowsBegin, expected.find("</table>") - rowsBegin);
  EXPECT_EQ(Write(ExportResultToFile, {}), expected);
}

TEST_F(ReportTest, HtmlReportLinksTheUserGuideBesideTheProgramByDefault) {
  // Replaces the fixture's settings with empty ones, so that the default address and link text are
  // used.
  platform::SetProgramConfig(platform::Config::FromText(""));
  QUrl guide(QString::fromStdString(DefaultUserGuideUrl()));
  ASSERT_TRUE(guide.isLocalFile());
  EXPECT_EQ(Utf8(guide.toLocalFile()),
            platform::JoinPath(platform::ExecutableDir(), "guide/index.html"));
  std::string link =
      "from <a href=\"" + DefaultUserGuideUrl() + "\">Korvane Hostgarde User Guide</a> </div> ";
  EXPECT_NE(Write(ExportResultToFile, {}).find(link), std::string::npos);
}

TEST_F(ReportTest, CsvReportReadsBackWithThreeValuesOnEveryLine) {
  bool ok = false;
  auto records = ReadCsv(Write(ExportResultToCSVFile, CaseRows()), ok);
  ASSERT_TRUE(ok);
  // One record more than there are rows, for the header. Line breaks inside quoted fields do not
  // add records, which counting the lines of the file would get wrong.
  ASSERT_EQ(records.size(), Cases().size() + 1);
  EXPECT_EQ(records[0],
            (std::vector<std::string>{"Website", "Website Domains List", "Current Status"}));
  std::vector<ReportRow> read;
  for (size_t i = 1; i < records.size(); ++i) {
    ASSERT_EQ(records[i].size(), 3u) << "line " << i + 1;
    read.push_back({records[i][0], records[i][1], records[i][2]});
  }
  EXPECT_EQ(read, CaseRows(&Case::csvAndJson));
}

TEST_F(ReportTest, XmlReportIsWellFormedAndReadsBack) {
  std::string error;
  auto read = ReadXml(Write(ExportResultToXMLFile, CaseRows()), error);
  EXPECT_EQ(error, "");
  // A separate set of expected values is needed here because an XML parser turns \r\n and a lone
  // \r into \n, and XML 1.0 has no form for most control characters.
  EXPECT_EQ(read, CaseRows(&Case::xml));
}

TEST_F(ReportTest, JsonReportIsValidAndReadsBack) {
  std::string error;
  auto read = ReadJson(Write(ExportResultToJSONFile, CaseRows()), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(read, CaseRows(&Case::csvAndJson));
}

// Reading back cannot show changes in spacing or quoting, so the exact text is fixed here. In CSV
// only the value with commas is quoted. The CSV text ends with a line break, while XML and JSON do
// not.
TEST_F(ReportTest, TextReportsKeepTheirLayout) {
  std::vector<ReportRow> rows = {{" QQ & QZone", "qq.com,qzone.qq.com", "Blocked"},
                                 {" Mine", "a.com", "Not Blocked"}};
  EXPECT_EQ(Write(ExportResultToCSVFile, rows),
            "Website,Website Domains List,Current Status\n"
            "QQ & QZone,\"qq.com,qzone.qq.com\",Blocked\n"
            "Mine,a.com,Not Blocked\n");
  EXPECT_EQ(Write(ExportResultToXMLFile, rows),
            "<?xml version='1.0' encoding='UTF-8'?>\n<root>\n<website_list>\n"
            "<website>\n    <name>QQ &amp; QZone</name>\n"
            "    <domains_list>qq.com,qzone.qq.com</domains_list>\n"
            "    <status>Blocked</status>\n</website>\n"
            "<website>\n    <name>Mine</name>\n    <domains_list>a.com</domains_list>\n"
            "    <status>Not Blocked</status>\n</website>\n"
            "</website_list>\n</root>");
  EXPECT_EQ(Write(ExportResultToJSONFile, rows),
            "{\n\t\"website_list\": {\n\t\t\"websites\": [\n"
            "\t\t\t{\n\t\t\t\t\"name\": \"QQ & QZone\",\n"
            "\t\t\t\t\"domains_list\": \"qq.com,qzone.qq.com\",\n"
            "\t\t\t\t\"status\": \"Blocked\"\n\t\t\t},\n"
            "\t\t\t{\n\t\t\t\t\"name\": \"Mine\",\n\t\t\t\t\"domains_list\": \"a.com\",\n"
            "\t\t\t\t\"status\": \"Not Blocked\"\n\t\t\t}\n"
            "\t\t]\n\t}\n}");
}

// With no rows, each format still writes its frame. The XML and JSON must also parse, which a
// stray comma or an unclosed list would prevent.
TEST_F(ReportTest, EmptyTableInTheTextFormats) {
  EXPECT_EQ(Write(ExportResultToCSVFile, {}), "Website,Website Domains List,Current Status\n");
  EXPECT_EQ(Write(ExportResultToXMLFile, {}),
            "<?xml version='1.0' encoding='UTF-8'?>\n<root>\n<website_list>\n</website_list>\n"
            "</root>");
  EXPECT_EQ(Write(ExportResultToJSONFile, {}),
            "{\n\t\"website_list\": {\n\t\t\"websites\": [\n\t\t]\n\t}\n}");
  std::string error;
  EXPECT_TRUE(ReadXml(Write(ExportResultToXMLFile, {}), error).empty());
  EXPECT_EQ(error, "");
  EXPECT_TRUE(ReadJson(Write(ExportResultToJSONFile, {}), error).empty());
  EXPECT_EQ(error, "");
}

TEST_F(ReportTest, LongTextsAreCutAtTheLimitNeverInsideACharacter) {
  const std::string umlaut = "\xC3\xB6";
  // The two-byte character straddles the limit and goes whole.
  std::string name = " " + std::string(997, 'n') + umlaut;
  std::string domains = std::string(9998, 'd') + umlaut;
  // The name is 1 + 997 + 2 = 1000 bytes. The limit of 999 would fall between the two bytes of the
  // last character, so 998 remain. The domains, 10000 bytes, drop to 9998 under a limit of 9999 in
  // the same way. The status is plain ASCII and fills its 999 bytes.
  std::string html = Write(ExportResultToFile, {{name, domains, std::string(1200, 's')}});
  EXPECT_NE(html.find("<td>" + name.substr(0, 998) + "</td><td>" + domains.substr(0, 9998) +
                      "</td><td>" + std::string(999, 's') + "</td>"),
            std::string::npos);

  std::string error;
  auto read =
      ReadXml(Write(ExportResultToXMLFile, {{name, domains, std::string(10050, 's')}}), error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(read.size(), 1u);
  // In XML the name loses just its leading space and keeps its last character: 999 bytes are left.
  // The status is cut at 9999 here, not at 999 as in HTML.
  EXPECT_EQ(read[0], (ReportRow{name.substr(1), domains.substr(0, 9998), std::string(9999, 's')}));
}

TEST_F(ReportTest, AnExistingFileIsReplacedWhole) {
  // The old content is longer than the new report, so a writer that did not shorten the file would
  // leave a tail of x behind it.
  WriteFileBytes(dir.File("report"), std::string(5000, 'x'));
  EXPECT_EQ(Write(ExportResultToCSVFile, {}), "Website,Website Domains List,Current Status\n");
}

// Ties a writer to the number that selects it in WriteStatusReport and to the message it gives
// when writing fails.
struct WriterCase {
  Writer writer;
  int format;
  const char* message;
};

const WriterCase kWriters[] = {
    {ExportResultToFile, 1, kHtmlReportFailed},
    {ExportResultToCSVFile, 2, kCsvReportFailed},
    {ExportResultToXMLFile, 3, kXmlReportFailed},
    {ExportResultToJSONFile, 4, kJsonReportFailed},
};

TEST_F(ReportTest, AFileThatCannotBeCreatedGivesTheFormatsMessage) {
  // A regular file used as a folder makes every path below it impossible to open, even for root,
  // whom permissions would not stop.
  WriteFileBytes(dir.File("plain"), "a regular file");
  for (const WriterCase& w : kWriters) {
    // The recorder collects messages across calls, so it is emptied for each writer to make the
    // count of one meaningful.
    messages.Clear();
    EXPECT_EQ(w.writer(&messages, dir.File("plain/report"), CaseRows()), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, w.message);
    EXPECT_EQ(messages.Messages()[0].icon, platform::MessageIcon::Error);
  }
}

// A symbolic link at the chosen path is never written through, whether it leads to a file or to
// nothing yet: each writer refuses with its message, and the link and its target stay as they were.
TEST_F(ReportTest, ALinkAtThePathIsNeverFollowed) {
  WriteFileBytes(dir.File("target"), "someone else's file");
  ASSERT_EQ(::symlink(dir.File("target").c_str(), dir.File("to target").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("nothing yet").c_str(), dir.File("dangling").c_str()), 0);
  for (const WriterCase& w : kWriters) {
    for (const char* link : {"to target", "dangling"}) {
      SCOPED_TRACE(std::string(w.message) + " / " + link);
      messages.Clear();
      EXPECT_EQ(w.writer(&messages, dir.File(link), CaseRows()), 0);
      EXPECT_EQ(messages.Texts(), std::vector<std::string>{w.message});
    }
  }
  EXPECT_EQ(ReadFileBytes(dir.File("target")), "someone else's file");
  // Opening a dangling link for creation would normally create its target, so the target must
  // still be absent.
  EXPECT_FALSE(platform::PathExists(dir.File("nothing yet")));
  struct stat st {};
  // lstat looks at the link itself. A writer that put a regular file in the link's place would
  // leave the target intact and still be caught here.
  ASSERT_EQ(::lstat(dir.File("to target").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A report whose bytes do not all reach the disk is not reported as written: the process may
// write no file larger than 16 bytes here.
TEST_F(ReportTest, AFailedWriteGivesTheFormatsMessage) {
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit is lowered. The hard limit stays, because a process without privileges
  // could not raise it again afterwards.
  const rlimit small{16, limit.rlim_max};
  // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
  // writer can report.
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The checks in this loop are EXPECTs, which do not leave the test: the limit holds for the
  // whole process and has to be restored below.
  for (const WriterCase& w : kWriters) {
    messages.Clear();
    EXPECT_EQ(w.writer(&messages, dir.File("report"), CaseRows()), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{w.message});
  }
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, previous);
}

// Only a regular file is written. A FIFO without a reader would hold the writer for good, so each
// case runs in a child process that an alarm ends after 20 seconds: a writer that waits fails the
// test instead of hanging it. Nothing goes into a FIFO that has a reader either.
TEST_F(ReportTest, NothingButARegularFileIsWritten) {
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
  // Runs all four writers on the path in a child and sums up the outcome in words. "refused" means
  // that each returned 0 and gave one error message, the one that names the path. The child's
  // recorder is a copy, so the result comes back as its exit status, the number of writers that
  // did otherwise.
  const auto refused = [&](const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::alarm(20);
      int wrong = 0;
      for (const WriterCase& w : kWriters) {
        messages.Clear();
        std::string expected = kReportNotAFile;
        expected.replace(expected.find("%s"), 2, path);
        if (w.writer(&messages, path, CaseRows()) != 0 || messages.Texts().size() != 1 ||
            messages.Texts()[0] != expected ||
            messages.Messages()[0].icon != platform::MessageIcon::Error) {
          ++wrong;
        }
      }
      // Ends the child at once. Returning would run the rest of the tests a second time, and a
      // normal exit would run exit handlers and flush output buffers copied from the parent.
      std::_Exit(wrong);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
      return std::string("no child");
    }
    // A writer stuck on the FIFO is ended by SIGALRM and is reported here with the signal's
    // number.
    if (WIFSIGNALED(status)) {
      return "ended by signal " + std::to_string(WTERMSIG(status));
    }
    return WEXITSTATUS(status) == 0 ? std::string("refused")
                                    : std::to_string(WEXITSTATUS(status)) + " writers wrote";
  };
  EXPECT_EQ(refused(dir.File("fifo")), "refused");  // no reader
  EXPECT_EQ(refused(dir.File("folder")), "refused");
  EXPECT_EQ(refused("/dev/null"), "refused");

  // Opened without blocking, the reading end is ready at once although nobody writes. A writer's
  // open would now succeed too, so the refusal cannot come from a failed or waiting open.
  const int reader = ::open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(refused(dir.File("fifo")), "refused");
  char byte = 0;
  // read gives 0 when the FIFO is empty and no writer has it open. With a writer still attached it
  // would fail instead, and written data would give 1.
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // no writer left, nothing written
  ::close(reader);
}

// A user without write permission on the folder: the writer runs in a child that gave up root.
TEST_F(ReportTest, AFolderWithoutWritePermissionGivesTheFormatsMessage) {
  // Other users may enter the folder but not create files in it, so the failure comes from the
  // missing write permission and not from a folder they cannot reach.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  for (const WriterCase& w : kWriters) {
    std::string path = dir.File("report");
    // The outcome travels back as text, so the comparison with the expected message is made inside
    // the child, where the messages are recorded.
    const std::string outcome = RunAsNobody([&] {
      messages.Clear();
      int result = w.writer(&messages, path, CaseRows());
      bool asExpected = result == 0 && messages.Texts() == std::vector<std::string>{w.message};
      return std::string(asExpected ? "as expected" : "otherwise");
    });
    EXPECT_EQ(outcome, "as expected") << w.message;
    EXPECT_FALSE(platform::PathExists(path));
  }
}

TEST_F(ReportTest, AnUnknownFormatWritesNothing) {
  // The valid numbers are 1 to 4. Values on either side give the result 0 and an empty path,
  // without a message for the user.
  for (int format : {0, 5, -1}) {
    EXPECT_EQ(WriteStatusReport(&messages, format, dir.File("report"), CaseRows()), 0);
    EXPECT_EQ(ReportPathFor("/d/status.txt", format), "");
  }
  EXPECT_FALSE(platform::PathExists(dir.File("report")));
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ReportTest, WriteStatusReportRunsTheWriterOfTheFormat) {
  for (const WriterCase& w : kWriters) {
    std::string viaFormat = dir.File("by-format");
    ASSERT_EQ(WriteStatusReport(&messages, w.format, viaFormat, CaseRows()), 1);
    // The direct call writes to another file of the scratch folder, so the two reports are
    // independent and must agree in every byte.
    EXPECT_EQ(ReadFileBytes(viaFormat), Write(w.writer, CaseRows())) << w.format;
  }
}

TEST(ReportPath, TheChosenTypeReplacesTheTypedExtension) {
  struct PathCase {
    const char* chosen;
    ReportFormat format;
    const char* path;
  } cases[] = {
      {"/d/status.txt", ReportFormat::Csv, "/d/status.csv"},
      {"/d/status", ReportFormat::Html, "/d/status.html"},
      {"/d/a.b.txt", ReportFormat::Json, "/d/a.b.json"},
      {"/d/report.html", ReportFormat::Xml, "/d/report.xml"},
      {"/d.x/report", ReportFormat::Csv, "/d.x/report.csv"},
      {"/d/.report", ReportFormat::Csv, "/d/.report.csv"},
      {"/status.txt", ReportFormat::Csv, "/status.csv"},
      {"status.txt", ReportFormat::Json, "status.json"},
  };
  // Only the part after the last dot of the file name is replaced: "a.b.txt" becomes "a.b.json". A
  // dot in a folder name does not count, and neither does one that begins the file name, so
  // "/d/.report" gets the new extension added.
  for (const PathCase& c : cases) {
    EXPECT_EQ(ReportPathFor(c.chosen, static_cast<int>(c.format)), c.path) << c.chosen;
  }
}

}  // namespace
