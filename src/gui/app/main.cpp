// The executable: the application object runs the program and returns when it is done.
#include "gui/app/quillmere_app.h"

int main(int argc, char* argv[]) {
  return CQuillmereApp::Run(argc, argv);
}
