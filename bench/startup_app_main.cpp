// The program's own start-up, built for the start-up benchmark: the same application object and
// main window, which report their first frame and close as soon as the window has been painted.
#include "first_frame.h"
#include "gui/app/quillmere_app.h"
#include "gui/app/quillmere_dlg.h"

int main(int argc, char* argv[]) {
  return CQuillmereApp::Run(argc, argv, [](CQuillmereDlg& window) {
    ReportFirstFrame();
    window.reject();
  });
}
