/*
 * Checks the way of a status report from the save dialog to the written file and the program that
 * opens it. One fixture gives ExportStatusReport a save dialog with a ready answer and records
 * what would be opened, an HTML report through the URL opener and the other types through the
 * process starter, so no program is started. The second fixture runs the real Qt dialog and
 * answers it from a timer. The openers and the program's configuration are shared by the whole
 * process, so the first fixture puts them back after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <string>
#include <vector>

#include "core/platform/config.h"
#include "core/platform/paths.h"
#include "gui/report/export_command.h"
#include "gui/report/report_save_dialog.h"
#include "gui/shell/shell.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

// The & has a meaning in HTML and XML and the comma in CSV, so the rows are not trivial for any of
// these writers. The leading blanks belong to the names.
const std::vector<ReportRow> kRows = {{" QQ & QZone", "qq.com,qzone.qq.com", "Blocked"},
                                      {" Mine", "a.com,b.com", "Not Blocked"}};

class ExportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Configured anew before and after each test, so an editor set by one test does not reach the
    // next.
    platform::SetProgramConfig(platform::Config::FromText(""));
    // The recorders capture this fixture, so TearDown has to replace them before it is gone.
    // Returning true reports that the opening worked.
    previousOpener_ = SetUrlOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    previousStarter_ =
        SetProcessStarter([this](const std::string& program, const std::vector<std::string>& args) {
          // The program is put in front of its arguments, so one entry reads as a command line:
          // {"xdg-open", path}.
          started.push_back(args);
          started.back().insert(started.back().begin(), program);
          return true;
        });
  }
  void TearDown() override {
    SetUrlOpener(previousOpener_);
    SetProcessStarter(previousStarter_);
    platform::SetProgramConfig(platform::Config::FromText(""));
  }

  // A save dialog that answers with the given name in the scratch folder and type.
  ReportSaveDialog Answer(const std::string& name, ReportFormat format) {
    // Name and type are captured by value because the returned function is called after Answer has
    // ended. It also keeps the owner and the suggested name it was given, for the tests to
    // compare.
    return [this, name, format](platform::MessageOwner owner, const std::string& initialName,
                                ReportSaveChoice& choice) {
      askedOwner = owner;
      askedName = initialName;
      choice.path = dir.File(name);
      choice.format = static_cast<int>(format);
      return true;
    };
  }

  ScratchDir dir;
  MessageRecorder messages;
  std::vector<QUrl> opened;
  std::vector<std::vector<std::string>> started;  // program, then its arguments
  platform::MessageOwner askedOwner = nullptr;
  std::string askedName;

 private:
  UrlOpener previousOpener_;
  ProcessStarter previousStarter_;
};

TEST_F(ExportCommandTest, TheChosenTypeDecidesTheFileAndHowItOpens) {
  // The type wins over the typed extension: "status" gets .html added, "status.txt" as CSV becomes
  // status.csv, and "a.b.html" as XML loses just its last part and becomes a.b.xml.
  struct Case {
    const char* typed;
    ReportFormat format;
    const char* written;
  } cases[] = {
      {"status", ReportFormat::Html, "status.html"},
      {"status.txt", ReportFormat::Csv, "status.csv"},
      {"a.b.html", ReportFormat::Xml, "a.b.xml"},
      {"status.csv", ReportFormat::Json, "status.json"},
  };
  for (const Case& c : cases) {
    opened.clear();
    started.clear();
    // A file of exactly the typed name lies there beforehand. It must stay untouched and bring no
    // question about replacing, because the report goes to another name.
    WriteFileBytes(dir.File(c.typed), "typed file");
    EXPECT_EQ(ExportStatusReport(&dir, kRows, Answer(c.typed, c.format)), 1);
    EXPECT_EQ(askedOwner, &dir);
    EXPECT_EQ(askedName, "HostgardeReport");

    std::string path = dir.File(c.written);
    std::string expected = dir.File("expected");
    // The expected bytes come from the writer called directly with the same rows, so this test
    // covers the choice of name and type, not the format itself.
    ASSERT_EQ(WriteStatusReport(nullptr, static_cast<int>(c.format), expected, kRows), 1);
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(expected)) << c.written;
    EXPECT_EQ(ReadFileBytes(dir.File(c.typed)), "typed file") << c.typed;

    // Each type must use its own opener and leave the other one idle.
    if (c.format == ReportFormat::Html) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].toLocalFile().toStdString(), path);
      EXPECT_TRUE(started.empty());
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", path}}));
    }
  }
  EXPECT_TRUE(messages.Texts().empty());
}

// An HTML report opens as the file it is, even in a folder whose name reads like a host line.
TEST_F(ExportCommandTest, AnHtmlReportOpensAsAFileWhateverItsPathHolds) {
  ASSERT_EQ(::mkdir(dir.File("0.0.0.0 reports").c_str(), 0700), 0);
  EXPECT_EQ(
      ExportStatusReport(nullptr, kRows, Answer("0.0.0.0 reports/status", ReportFormat::Html)), 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].isLocalFile()) << opened[0].toString().toStdString();
  EXPECT_EQ(opened[0].toLocalFile().toStdString(), dir.File("0.0.0.0 reports/status.html"));
}

// Before a file is replaced the user is asked, about the file that would really be written
// (the typed name with the chosen type's extension); anything but Yes writes and opens nothing.
TEST_F(ExportCommandTest, AnExistingReportIsReplacedOnlyAfterAYes) {
  const std::string path = dir.File("status.html");
  // No comes first, then Yes, and the old content is written again in each round, so both start
  // alike.
  for (platform::MessageAnswer answer :
       {platform::MessageAnswer::No, platform::MessageAnswer::Yes}) {
    SCOPED_TRACE(static_cast<int>(answer));
    WriteFileBytes(path, "last week's report");
    messages.Clear();
    opened.clear();
    // Has to be queued before the export, which asks its question during the call.
    messages.AnswerNext(answer);
    const bool yes = answer == platform::MessageAnswer::Yes;
    EXPECT_EQ(ExportStatusReport(&dir, kRows, Answer("status", ReportFormat::Html)), yes ? 1 : 0);
    const auto asked = messages.Messages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "The file " + path + " already exists.\n\nDo you want to replace it?");
    EXPECT_EQ(asked[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(asked[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(asked[0].owner, &dir);
    // Compares two truths: after No the old text must still be there, after Yes it must not.
    EXPECT_EQ(ReadFileBytes(path) == "last week's report", !yes);
    EXPECT_EQ(opened.size(), yes ? 1u : 0u);
  }
}

TEST_F(ExportCommandTest, OtherReportsOpenInTheConfiguredEditor) {
  // The program's path contains a blank and must arrive as one name, not as a program and an
  // argument. The quotes in the report's name stay as they are too, since the arguments travel as
  // a list and not through a shell.
  platform::SetProgramConfig(platform::Config::FromText("editor = /usr/bin/text editor\n"));
  EXPECT_EQ(ExportStatusReport(nullptr, kRows, Answer("it's a \"report\"", ReportFormat::Csv)), 1);
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{
                         {"/usr/bin/text editor", dir.File("it's a \"report\".csv")}}));
}

TEST_F(ExportCommandTest, CancellingOrAnUnknownTypeWritesAndOpensNothing) {
  ReportSaveDialog cancel = [](platform::MessageOwner, const std::string&, ReportSaveChoice&) {
    return false;
  };
  EXPECT_EQ(ExportStatusReport(nullptr, kRows, cancel), 0);
  // 5 is none of the four types, so the export gives up before it writes, and without a message.
  EXPECT_EQ(ExportStatusReport(nullptr, kRows, Answer("status", static_cast<ReportFormat>(5))), 0);
  EXPECT_FALSE(platform::PathExists(dir.File("status")));
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ExportCommandTest, AReportThatCannotBeWrittenIsNotOpened) {
  // A regular file used as a folder makes the write fail for root as well, which a folder without
  // write permission would not.
  WriteFileBytes(dir.File("plain"), "a regular file");
  struct Case {
    ReportFormat format;
    const char* message;
  } cases[] = {{ReportFormat::Html, kHtmlReportFailed},
               {ReportFormat::Csv, kCsvReportFailed},
               {ReportFormat::Xml, kXmlReportFailed},
               {ReportFormat::Json, kJsonReportFailed}};
  // Each type has its own error text, and the return value 0 goes with exactly one message.
  for (const Case& c : cases) {
    messages.Clear();
    EXPECT_EQ(ExportStatusReport(&dir, kRows, Answer("plain/status", c.format)), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, c.message);
    EXPECT_EQ(messages.Messages()[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(messages.Messages()[0].owner, &dir);
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(started.empty());
}

// The real save dialog, answered by a timer once it is up.
class SaveDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A QApplication is made only if the test program has none yet. It keeps references to argc
    // and argv, so these are static and live as long as it does.
    if (qApp == nullptr) {
      static int argc = 1;
      static char arg0[] = "export_command_test";
      static char* argv[] = {arg0, nullptr};
      static QApplication app(argc, argv);
    }
  }

  // Runs act on the dialog as soon as it is shown.
  static void WhenShown(std::function<void(QFileDialog*)> act) {
    // The dialog blocks its caller, so a timer looks for it every 10 ms from inside its event
    // loop. It is stopped before act, which may handle events itself, and deleted later because it
    // is still delivering its own signal here.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        timer->stop();
        timer->deleteLater();
        act(dialog);
      }
    });
    timer->start(10);
  }

  ScratchDir dir;
};

TEST_F(SaveDialogTest, OffersTheFourTypesAndAnswersTheChosenOne) {
  QStringList seenFilters;
  QString seenSelectedFilter;
  QString seenName;
  bool confirmsOverwrite = true;
  // The captured references hold because AskReportSaveFile does not return before the dialog has
  // ended. What the dialog offers is read first, before the steps below change it.
  WhenShown([&](QFileDialog* dialog) {
    seenFilters = dialog->nameFilters();
    seenSelectedFilter = dialog->selectedNameFilter();
    seenName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
    // Starts as true, so the check also fails if this code did not run. Qt's own question is off
    // because it would concern the typed name, whereas the export asks about the name it really
    // writes.
    confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    dialog->resize(720, 460);
    dialog->grab().save("/tmp/hostgarde-report-save-dialog.png");
    // The folder is set before the file, since a name without a path is taken within the current
    // folder.
    dialog->setDirectory(QString::fromStdString(dir.Path()));
    dialog->selectNameFilter("CSV File (*.csv)");
    dialog->selectFile("status.txt");
    // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
    // possible, and being virtual it still runs the file dialog's version.
    static_cast<QDialog*>(dialog)->accept();
  });
  ReportSaveChoice choice;
  ASSERT_TRUE(AskReportSaveFile(nullptr, "HostgardeReport", choice));
  EXPECT_EQ(seenFilters, (QStringList{"HTML File (*.html)", "CSV File (*.csv)", "XML File (*.xml)",
                                      "JSON File (*.json)"}));
  EXPECT_EQ(seenSelectedFilter, "HTML File (*.html)");
  EXPECT_EQ(seenName, "HostgardeReport");
  EXPECT_FALSE(confirmsOverwrite);
  // The name comes back as typed, with .txt, although CSV was chosen; changing the extension is
  // left to ExportStatusReport.
  EXPECT_EQ(choice.path, dir.File("status.txt"));
  EXPECT_EQ(choice.format, static_cast<int>(ReportFormat::Csv));
}

TEST_F(SaveDialogTest, CancellingAnswersNothing) {
  // Rejecting stands for Cancel and must come back as false, which the export takes as "write
  // nothing".
  WhenShown([](QFileDialog* dialog) { dialog->reject(); });
  ReportSaveChoice choice;
  EXPECT_FALSE(AskReportSaveFile(nullptr, "HostgardeReport", choice));
}

}  // namespace
