// The Report command of the running main window after real blocking: the file is read back by
// Qt's own JSON and XML parsers and compared with the table as the list shows it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/hosts/hosts_backend.h"
#include "core/report/report.h"
#include "gui/app/main_layout.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/shade_button.h"
#include "gui/shell/shell.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

// The commands' rewrites keep their backups in a scratch folder, not in the build's.
[[maybe_unused]] ::testing::Environment* const kScratchBackups =
    ::testing::AddGlobalTestEnvironment(new ScratchBackups);

// One table line as plain text. The reports and the window are both reduced to vectors of these,
// so a single comparison covers content and order.
struct Row {
  std::string website, domains, status;
  bool operator==(const Row&) const = default;
};

// Strips spaces only, not tabs or line breaks: " Reddit " gives b = 1 and e = 6, so six characters
// are kept. Empty or all-space text has no first non-space and yields an empty string.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  size_t e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

class ReportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir_.File("hosts"), "127.0.0.1 localhost\n");
    dlg_ = std::make_unique<CQuillmereDlg>();
    // The settings path and the backend are set before OnInitDialog, so the window starts on the
    // scratch files.
    dlg_->Settings().SetSettingsFilePath(dir_.File("settings.db"));
    dlg_->SetBackend(std::make_unique<HostsFileBackend>(dir_.File("hosts")));
    dlg_->OnInitDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
    // The name mixes a two-byte UTF-8 letter, an ampersand and quotes, so each report format has
    // something to encode or escape.
    ASSERT_EQ(dlg_->Settings().AddWebsiteListToFile("Caf\xc3\xa9 & \"Co\"", "cafe.example"), 1);
    // The website was added after the window was set up, so the table has to be refreshed to get a
    // row for it.
    dlg_->RefreshListStatus();
    // Really block two websites, then sort by status with a click on the column header.
    for (const char* name : {"Reddit", "Tinder"}) {
      for (int r = 0; r < dlg_->Table().RowCount(); ++r) {
        if (dlg_->Table().Name(r) == name) {
          // Only the pending column is set here; the blocking operation below turns it into the
          // status that the tests read.
          dlg_->Table().SetCell(r, kColumnPending, "Blocked");
        }
      }
    }
    ASSERT_EQ(dlg_->PerformBlockingOperation(BlockingMode::kSaveStatuses), 1);
    QHeaderView* header = dlg_->WebsiteList().header();
    // Header clicks are handled by the viewport. Twenty pixels past the section's left edge keeps
    // the click off the resize handle between columns.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 20, header->height() / 2));
    // Program and arguments go into one flat list, and returning true reports success without
    // launching anything.
    previousStarter_ =
        SetProcessStarter([this](const std::string& program, const std::vector<std::string>& args) {
          started_.push_back(program);
          started_.insert(started_.end(), args.begin(), args.end());
          return true;
        });
    previousOpener_ = SetUrlOpener([this](const QUrl& url) {
      opened_.push_back(url.toString().toStdString());
      return true;
    });
  }

  // The two recorders capture this fixture, so the previous functions go back before it is
  // destroyed.
  void TearDown() override {
    SetProcessStarter(previousStarter_);
    SetUrlOpener(previousOpener_);
    dlg_.reset();
  }

  // The report of the given type, saved through the Report button.
  std::string Export(int format, const std::string& chosenName) {
    const std::string chosen = dir_.File(chosenName);
    // The answer refers to this call's locals, so every Export installs its own before it clicks.
    dlg_->SetReportSaveDialog(
        [&](platform::MessageOwner, const std::string& initial, ReportSaveChoice& choice) {
          EXPECT_EQ(initial, "HostgardeReport");
          choice.path = chosen;
          choice.format = format;
          return true;
        });
    QTest::mouseClick(dlg_->Button(kIdReport), Qt::LeftButton);
    return ReportPathFor(chosen, format);
  }

  // Cells are trimmed because the list pads its text with spaces, while the values read from the
  // JSON and XML reports are compared untrimmed.
  std::vector<Row> TableRows() {
    std::vector<Row> rows;
    for (int r = 0; r < dlg_->Table().RowCount(); ++r) {
      rows.push_back({Trim(dlg_->Table().Cell(r, kColumnWebsite)),
                      Trim(dlg_->Table().Cell(r, kColumnDomains)),
                      Trim(dlg_->Table().Cell(r, kColumnStatus))});
    }
    return rows;
  }

  ScratchDir dir_;
  MessageRecorder messages_;
  std::unique_ptr<CQuillmereDlg> dlg_;
  ProcessStarter previousStarter_;
  UrlOpener previousOpener_;
  std::vector<std::string> started_;
  std::vector<std::string> opened_;
};

}  // namespace

TEST_F(ReportCommand, JsonReportHoldsTheTableInDisplayOrder) {
  const std::vector<Row> table = TableRows();
  // Thirty built-in websites plus the custom one. The check also guards the indexes 29 and 30 used
  // below.
  ASSERT_EQ(table.size(), 31u);
  // Sorted by status (descending: the first click reverses the direction the refresh set), the
  // two blocked websites stand together at the end, below the custom website.
  EXPECT_EQ(table[29].status + "|" + table[30].status, "Blocked|Blocked");

  const std::string path = Export(4, "status.txt");
  // The format decides the extension: type 4 turns the chosen "status.txt" into "status.json".
  EXPECT_EQ(path, dir_.File("status.json"));
  QJsonParseError error;
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray::fromStdString(ReadFileBytes(path)), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  // A missing key gives an empty array here rather than a crash, and the comparison with the table
  // then fails.
  const QJsonArray websites = doc.object()["website_list"].toObject()["websites"].toArray();
  std::vector<Row> reported;
  for (const auto& value : websites) {
    const QJsonObject o = value.toObject();
    reported.push_back({o["name"].toString().toStdString(),
                        o["domains_list"].toString().toStdString(),
                        o["status"].toString().toStdString()});
  }
  EXPECT_EQ(reported, table);
  EXPECT_EQ(started_, (std::vector<std::string>{"xdg-open", path}));
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.File("status.txt")));
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(ReportCommand, XmlReportParsesAndHtmlOpensInTheBrowser) {
  const std::string xmlPath = Export(3, "HostgardeReport");
  QXmlStreamReader xml(QByteArray::fromStdString(ReadFileBytes(xmlPath)));
  std::vector<std::string> texts;
  // The loop also ends on a parse error, which is why hasError is checked after it. Whitespace
  // between elements is skipped.
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::Characters && !xml.isWhitespace()) {
      texts.push_back(xml.text().toString().toStdString());
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  std::vector<std::string> expected;
  for (const Row& row : TableRows()) {
    for (const std::string* cell : {&row.website, &row.domains, &row.status}) {
      // An empty cell produces no text event in the parser, so a row without a status adds two
      // expected texts, not three.
      if (!cell->empty()) {
        expected.push_back(*cell);
      }
    }
  }
  EXPECT_EQ(texts, expected);

  started_.clear();
  const std::string htmlPath = Export(1, "report.html");
  EXPECT_EQ(htmlPath, dir_.File("report.html"));
  // This list is not cleared between the exports, so a size of one also shows that the XML report
  // opened no URL.
  ASSERT_EQ(opened_.size(), 1u);
  // The recorded URL is turned back into a local path, so percent-encoding cannot upset the
  // comparison.
  EXPECT_EQ(QUrl(QString::fromStdString(opened_[0])).toLocalFile().toStdString(), htmlPath);
  const std::string html = ReadFileBytes(htmlPath);
  // The cell keeps its leading space, the ampersand is escaped, and the quotes and the UTF-8 bytes
  // stay as they are.
  EXPECT_NE(html.find("<td> Caf\xc3\xa9 &amp; \"Co\"</td>"), std::string::npos);
}
