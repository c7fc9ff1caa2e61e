/*
 * Maximises a window even where nothing on the desktop would act on the request.
 * ShowMaximizedOnDesktop asks WindowManagerRunning first, which on X11 queries the server over
 * Qt's own connection; only a "no" makes it size the window itself beforehand.
 */
#include "gui/app/desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#ifdef HG_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace {

#ifdef HG_HAVE_XCB
// A window manager that follows the desktop conventions names its check window in the root
// window's _NET_SUPPORTING_WM_CHECK property.
bool X11WindowManagerRunning(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (screens.rem == 0) {
    return false;
  }
  static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
  // xcb allocates its replies with malloc, hence std::free. The 1 asks for an existing atom only:
  // a name no client has interned yields XCB_ATOM_NONE, and so false.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName),
                            nullptr),
      &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) {
    return false;
  }
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
      xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, screens.data->root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
          nullptr),
      &std::free);
  // An unset property still gets a reply, with a value length of 0; one window id gives 4.
  return property && xcb_get_property_value_length(property.get()) > 0;
}
#endif

}  // namespace

bool WindowManagerRunning() {
#ifdef HG_HAVE_XCB
  if (qGuiApp != nullptr && QGuiApplication::platformName() == QLatin1String("xcb")) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
      return X11WindowManagerRunning(x11->connection());
    }
  }
#endif
  // Other platforms, and builds without xcb, count as managed and get a plain showMaximized().
  return true;
}

void ShowMaximizedOnDesktop(QWidget& window) {
  if (!WindowManagerRunning()) {
    if (QScreen* screen = window.screen()) {
      window.setGeometry(screen->availableGeometry());
    }
  }
  window.showMaximized();
}
