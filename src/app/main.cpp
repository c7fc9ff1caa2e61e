// The executable: the application object runs the program and returns when it is done.
#include "app/quillmere_app.h"

int main(int argc, char* argv[]) {
  CQuillmereApp app(argc, argv);
  app.InitInstance();
  return 0;
}
