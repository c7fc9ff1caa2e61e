// A small X11 client for tests that drive the real program on a real X server: finds the
// program's windows by title, reads their geometry and state, takes a picture of the screen and
// asks a window to close as its close box would.
#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <QRect>
#include <string>
#include <vector>

class X11Session {
 public:
  X11Session();  // connects to $DISPLAY
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  bool Connected() const { return connection_ != nullptr; }
  QRect ScreenRect() const;

  // The viewable top-level windows whose title is exactly title.
  std::vector<xcb_window_t> FindWindows(const std::string& title);
  // Waits until one such window is viewable; XCB_WINDOW_NONE after timeoutMs.
  xcb_window_t WaitForWindow(const std::string& title, int timeoutMs);

  QRect Geometry(xcb_window_t window);
  // The names of the atoms in the window's _NET_WM_STATE.
  std::vector<std::string> WindowStates(xcb_window_t window);

  // WM_CLASS: the instance and the class name, each ended by a zero byte.
  std::string WmClass(xcb_window_t window);

  // The whole screen as it is shown now.
  QImage GrabScreen();
  // The screen once the window's area is painted: not one colour, and the same in two grabs in a
  // row (a window still drawing changes between them). A null image after timeoutMs.
  QImage WaitForPaintedWindow(xcb_window_t window, int timeoutMs);

  // Sends WM_DELETE_WINDOW, the close box's request.
  void RequestClose(xcb_window_t window);

 private:
  xcb_atom_t Atom(const char* name);
  std::string AtomName(xcb_atom_t atom);
  std::string Title(xcb_window_t window);

  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
};
