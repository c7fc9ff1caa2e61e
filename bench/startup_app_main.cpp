// The program's own start-up, built for the start-up benchmark: the same application object and
// main window, which close themselves as soon as the window has been shown and painted.
#include "app/quillmere_app.h"
#include "app/quillmere_dlg.h"

int main(int argc, char* argv[]) {
  return CQuillmereApp::Run(argc, argv, [](CQuillmereDlg& window) { window.reject(); });
}
