#include "gui/app/quillmere_app.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "core/platform/paths.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/app/window_thread_message.h"
#include "gui/controls/hyperlink.h"
#include "gui/platform/qt_message.h"
#include "gui/shell/shell.h"

bool InstallTranslations(const QLocale& locale) {
  static std::unique_ptr<QTranslator> program;
  static std::unique_ptr<QTranslator> qt;
  for (std::unique_ptr<QTranslator>* installed : {&program, &qt}) {
    if (*installed) {
      QCoreApplication::removeTranslator(installed->get());
      installed->reset();
    }
  }
  auto own = std::make_unique<QTranslator>();
  if (!own->load(locale, QStringLiteral("hostgarde"), QStringLiteral("_"),
                 QStringLiteral(":/translations")) ||
      own->isEmpty()) {
    platform::InstallQtMessageTranslator(false);  // English, as the texts are written
    platform::SetUserGuideLanguage("");
    return false;
  }
  auto base = std::make_unique<QTranslator>();
  if (base->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(base.get());
    qt = std::move(base);
  }
  QCoreApplication::installTranslator(own.get());
  program = std::move(own);
  platform::InstallQtMessageTranslator(true);
  // The Help label, the About box and the report link to the guide in the same language.
  platform::SetUserGuideLanguage(program->language().toStdString());
  return true;
}

CQuillmereApp::CQuillmereApp(int& argc, char** argv) : QApplication(argc, argv) {
  // The window system's class of its windows (WM_CLASS on X11) and its application id (Wayland)
  // name the desktop entry, so that the desktop shows the entry's name and icon for them.
  setApplicationName(kApplicationName);
  setDesktopFileName(kDesktopFileName);
}

int CQuillmereApp::Run(int& argc, char** argv, std::function<void(CQuillmereDlg&)> shownHook) {
  CQuillmereApp app(argc, argv);
  app.SetShownHook(std::move(shownHook));
  app.InitInstance();
  return 0;
}

bool CQuillmereApp::InitInstance() {
  // The desktop's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
  InstallTranslations(QLocale::system());
  platform::InstallQtMessageHandler();
  ShowMessagesOnWindowThread();
  CStaticHyperLink::SetLauncher([](const std::string& url) { OpenLinkAddress(url); });

  // settings.db is read on its own thread while the window is made; the window takes the result
  // at the point of its start where it reads the settings.
  std::future<LoadedSettings> settings = ReadSettingsInBackground();
  auto window = std::make_unique<CQuillmereDlg>();
  window->TakeSettingsBeingRead(std::move(settings));
  if (shownHook_) {
    window->SetShownCallback([this, dlg = window.get()] { shownHook_(*dlg); });
  }
  window->DoModal();
  window.reset();
  return false;
}
