// The application object: runs the whole program, from the main window's start to its close.
#pragma once

#include <QApplication>
#include <QLocale>
#include <functional>

class CQuillmereDlg;

// The program's name to the window system, and the id of its desktop entry (and of its icon in
// the desktop's icon theme).
inline constexpr const char* kApplicationName = "hostgarde";
inline constexpr const char* kDesktopFileName = "org.korvane.Hostgarde";

// Shows the program in the locale's language: the program's own translation (compiled in, under
// ":/translations/hostgarde_<language>.qm") and Qt's for its standard buttons and dialogs. Replaces
// the translations installed before; English, the language the texts are written in, needs none.
// The texts the plain libraries fill in (TranslateMessage, TranslateCount) and the user guide the
// window links to (platform::UserGuideUrl) follow the same choice.
// True when the program's translation for the locale was found.
bool InstallTranslations(const QLocale& locale);

class CQuillmereApp : public QApplication {
  Q_OBJECT

 public:
  CQuillmereApp(int& argc, char** argv);

  // The whole program: makes the application object and runs InitInstance, with the hook called
  // once the main window has been shown and painted. Returns the process's exit code.
  static int Run(int& argc, char** argv, std::function<void(CQuillmereDlg&)> shownHook = {});

  // Installs the message boxes and the browser launcher, constructs the main window, runs it
  // modally until it is closed and destroys it. Always false: no message loop follows.
  bool InitInstance();

  // Called with the main window once it has been shown and painted (nothing by default).
  void SetShownHook(std::function<void(CQuillmereDlg&)> hook) { shownHook_ = std::move(hook); }

 private:
  std::function<void(CQuillmereDlg&)> shownHook_;
};
