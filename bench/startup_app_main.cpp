// The program's own start-up, built for the start-up benchmark: the same application object and
// main window, which close themselves as soon as the window has been shown and painted.
#include "app/quillmere_app.h"
#include "app/quillmere_dlg.h"

int main(int argc, char* argv[]) {
  CQuillmereApp app(argc, argv);
  app.SetShownHook([](CQuillmereDlg& window) { window.reject(); });
  app.InitInstance();
  return 0;
}
