// The application object: runs the whole program, from the main window's start to its close.
#pragma once

#include <QApplication>
#include <functional>

class CQuillmereDlg;

class CQuillmereApp : public QApplication {
  Q_OBJECT

 public:
  CQuillmereApp(int& argc, char** argv);

  // Installs the message boxes and the browser launcher, constructs the main window, runs it
  // modally until it is closed and destroys it. Always false: no message loop follows.
  bool InitInstance();

  // Called with the main window once it has been shown and painted (nothing by default).
  void SetShownHook(std::function<void(CQuillmereDlg&)> hook) { shownHook_ = std::move(hook); }

 private:
  std::function<void(CQuillmereDlg&)> shownHook_;
};
