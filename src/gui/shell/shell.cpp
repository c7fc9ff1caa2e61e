/*
 * Turns a text, path or link into a URL, offers it to the desktop, and starts the configured
 * browser when the desktop declines. The opening functions meet in OpenWithDesktopOrBrowser, whose
 * fallback goes through LaunchApplication. The opener and the starter are shared, replaceable
 * functions, and an empty one selects the real desktop service or a detached process. The
 * clipboard functions stand apart from that path.
 */
#include "gui/shell/shell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/platform/config.h"

namespace {

constexpr const char* kHostLineAddress = "0.0.0.0";
constexpr std::size_t kHostLinePrefixLength = 8;  // "0.0.0.0 "

bool DesktopOpenUrl(const QUrl& url) {
  // The desktop services live in the GUI application; without one nothing can be opened.
  return qGuiApp != nullptr && url.isValid() && QDesktopServices::openUrl(url);
}

bool DetachedStart(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const std::string& a : arguments) {
    args << QString::fromStdString(a);
  }
  return QProcess::startDetached(QString::fromStdString(program), args);
}

// Returned by reference so that SetUrlOpener can swap the stored function in place; it starts out
// empty.
UrlOpener& CurrentOpener() {
  static UrlOpener opener;
  return opener;
}

ProcessStarter& CurrentStarter() {
  static ProcessStarter starter;
  return starter;
}

}  // namespace

std::string BrowserProgram() {
  return platform::ProgramConfig().Get(kBrowserConfigKey, kDefaultBrowserProgram);
}

std::string EditorProgram() {
  return platform::ProgramConfig().Get(kEditorConfigKey, kDefaultEditorProgram);
}

UrlOpener SetUrlOpener(UrlOpener opener) {
  return std::exchange(CurrentOpener(), std::move(opener));
}

ProcessStarter SetProcessStarter(ProcessStarter starter) {
  return std::exchange(CurrentStarter(), std::move(starter));
}

std::string LaunchTarget(const std::string& text) {
  if (text.find(kHostLineAddress) == std::string::npos) {
    return text;
  }
  // The first eight characters go whatever they are; "0.0.0.0" alone leaves no host.
  std::size_t from = std::min(text.size(), kHostLinePrefixLength);
  return "https://" + text.substr(from);
}

QUrl TargetUrl(const std::string& target) {
  QString t = QString::fromStdString(target);
  // fromLocalFile takes the text as a path, so a '#' or '?' in a file name stays in the name
  // instead of starting a fragment or query.
  if (QDir::isAbsolutePath(t)) {
    return QUrl::fromLocalFile(t);
  }
  // A web address, or a file relative to the working directory when one of that name exists.
  return QUrl::fromUserInput(t, QDir::currentPath());
}

namespace {

// Hands url to the desktop; when it cannot open it, starts the fallback browser with target.
int OpenWithDesktopOrBrowser(const QUrl& url, const std::string& target) {
  const UrlOpener& opener = CurrentOpener();
  // Validity is tested in DesktopOpenUrl, so an opener that was set also receives invalid URLs.
  if (opener ? opener(url) : DesktopOpenUrl(url)) {
    return 1;
  }
  return LaunchApplication(BrowserProgram(), {target});
}

}  // namespace

int LaunchInternetExplorer(const std::string& text) {
  std::string target = LaunchTarget(text);
  return OpenWithDesktopOrBrowser(TargetUrl(target), target);
}

int OpenLocalFile(const std::string& path) {
  const QString file = QString::fromStdString(path);
  // A relative path is made absolute first; the URL would otherwise not say which folder the file
  // is in.
  return OpenWithDesktopOrBrowser(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()), path);
}

int OpenLinkAddress(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  // A plain path such as /tmp/a.txt has no scheme and fails this test; it becomes a file URL
  // later, in TargetUrl.
  if (url.isValid() && url.isLocalFile()) {
    return OpenWithDesktopOrBrowser(url, address);
  }
  return LaunchInternetExplorer(address);
}

int LaunchApplication(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) {
    return 0;
  }
  const ProcessStarter& starter = CurrentStarter();
  bool started = starter ? starter(program, arguments) : DetachedStart(program, arguments);
  // 1 says that the process started, not that it succeeded: its exit code is not waited for.
  return started ? 1 : 0;
}

int CopyToClipboard(const char* text, std::size_t size) {
  if (text == nullptr || size == 0 || qGuiApp == nullptr) {
    return 0;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) {
    return 0;
  }
  // Size 0 was turned away above, or size - 1 would wrap around. The bound keeps the scan inside a
  // buffer that lacks its zero: "abc" with size 4 is searched for three bytes at most.
  std::size_t length = strnlen(text, size - 1);
  QString value = QString::fromUtf8(text, static_cast<qsizetype>(length));
  clipboard->setText(value, QClipboard::Clipboard);
  // setText returns nothing, so the text is read back to learn whether it arrived.
  return clipboard->text(QClipboard::Clipboard) == value ? 1 : 0;
}

int CopyToClipboard(const std::string& text) {
  return CopyToClipboard(text.c_str(), text.size() + 1);
}
