/*
 * Looks at an X server from outside the program under test: finds windows by title, reads their
 * properties, grabs the screen and asks windows to close. The constructor makes the one connection
 * that the other methods share, and the destructor ends it. Most queries send a request and wait
 * for its reply at once, and a missing reply becomes an empty result. The two waiting methods poll
 * these queries until the window appears or its picture has settled.
 */
#include "x11_session.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {

// XCB hands out replies as malloc'ed blocks that the caller must free, hence free as the deleter.
// A null reply is fine, as unique_ptr then skips the deleter.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Take(T* reply) {
  return Reply<T>(reply, &std::free);
}

}  // namespace

X11Session::X11Session() {
  if (std::getenv("DISPLAY") == nullptr) {
    return;
  }
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even when it fails, and that object still has to be
  // disconnected.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Steps to the screen that DISPLAY names: ":0.1" gives screenNumber 1 and so one step.
  for (int i = 0; i < screenNumber && it.rem > 0; ++i) {
    xcb_screen_next(&it);
  }
  connection_ = connection;
  // Points into the connection's own setup data, so it is valid only until the disconnect.
  screen_ = it.data;
}

X11Session::~X11Session() {
  if (connection_ != nullptr) {
    xcb_disconnect(connection_);
  }
}

QRect X11Session::ScreenRect() const {
  return screen_ ? QRect(0, 0, screen_->width_in_pixels, screen_->height_in_pixels) : QRect();
}

xcb_atom_t X11Session::Atom(const char* name) {
  auto reply = Take(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string X11Session::AtomName(xcb_atom_t atom) {
  auto reply =
      Take(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
  if (!reply) {
    return {};
  }
  // The name in the reply has no terminating zero, so its length must be passed.
  return std::string(xcb_get_atom_name_name(reply.get()),
                     xcb_get_atom_name_name_length(reply.get()));
}

std::string X11Session::Title(xcb_window_t window) {
  // The UTF-8 title is preferred. A property that isn't set still gives a reply, but with length
  // zero, which moves the loop on to the older name.
  const xcb_atom_t names[] = {Atom("_NET_WM_NAME"), XCB_ATOM_WM_NAME};
  for (xcb_atom_t name : names) {
    auto reply = Take(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (reply && xcb_get_property_value_length(reply.get()) > 0) {
      return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                         xcb_get_property_value_length(reply.get()));
    }
  }
  return {};
}

std::string X11Session::WmClass(xcb_window_t window) {
  auto reply = Take(xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
      nullptr));
  if (!reply) {
    return {};
  }
  // The property holds two strings, each ended by a zero byte. Building from the length keeps
  // those zeros: "hostgarde" twice gives 20 bytes.
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     xcb_get_property_value_length(reply.get()));
}

std::vector<xcb_window_t> X11Session::FindWindows(const std::string& title) {
  std::vector<xcb_window_t> found;
  if (!Connected()) {
    return found;
  }
  // Only direct children of the root are searched, which is where top-level windows sit unless a
  // window manager reparents them.
  auto tree =
      Take(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen_->root), nullptr));
  if (!tree) {
    return found;
  }
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    auto attributes = Take(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
    // A window may vanish after the tree was read; its attributes then give no reply and it is
    // skipped.
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
        Title(children[i]) == title) {
      found.push_back(children[i]);
    }
  }
  return found;
}

xcb_window_t X11Session::WaitForWindow(const std::string& title, int timeoutMs) {
  // Only the sleeps count towards the timeout. A timeout of 0 still looks once, and 20000 looks up
  // to 401 times.
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    std::vector<xcb_window_t> windows = FindWindows(title);
    if (!windows.empty()) {
      return windows.front();
    }
    ::usleep(50 * 1000);
  }
  return XCB_WINDOW_NONE;
}

QImage X11Session::WaitForPaintedWindow(xcb_window_t window, int timeoutMs) {
  QImage last;
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    const QRect area = Geometry(window);
    QImage screen = GrabScreen();
    const QImage part = screen.copy(area);
    // Drawn: more than a couple of colours over a grid of points (an unpainted window is one).
    std::set<QRgb> colours;
    for (int y = 0; !part.isNull() && y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // The 16 by 16 points reach from edge to edge: for a width of 1600, x = 1 samples column
        // 106 and x = 15 column 1599.
        colours.insert(part.pixel(x * (part.width() - 1) / 15, y * (part.height() - 1) / 15));
      }
    }
    const bool drawn = colours.size() > 2;
    // Two successive grabs must match, so a window still being drawn isn't accepted. The first
    // pass can't succeed because last is still null. The result is the whole screen, not just the
    // window's part.
    if (drawn && part == last) {
      return screen;
    }
    last = part;
    ::usleep(50 * 1000);
  }
  return {};
}

QRect X11Session::Geometry(xcb_window_t window) {
  auto reply =
      Take(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  return reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
}

std::vector<std::string> X11Session::WindowStates(xcb_window_t window) {
  std::vector<std::string> states;
  auto reply = Take(xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32),
      nullptr));
  if (!reply) {
    return states;
  }
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes and an atom takes four, so 8 bytes are two states.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    states.push_back(AtomName(atoms[i]));
  }
  return states;
}

QImage X11Session::GrabScreen() {
  if (!Connected() || screen_->root_depth != 24) {
    return {};
  }
  const QRect rect = ScreenRect();
  auto reply =
      Take(xcb_get_image_reply(connection_,
                               xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root,
                                             0, 0, rect.width(), rect.height(), ~0u),
                               nullptr));
  if (!reply) {
    return {};
  }
  // 24-bit depth comes as 32 bits per pixel, blue-green-red-unused.
  const int bytes = xcb_get_image_data_length(reply.get());
  // A 1280 by 720 screen needs 3686400 bytes; with fewer, the QImage below would read past the
  // reply.
  if (bytes < rect.width() * rect.height() * 4) {
    return {};
  }
  QImage image(xcb_get_image_data(reply.get()), rect.width(), rect.height(), rect.width() * 4,
               QImage::Format_RGB32);
  // The image only borrows the reply's buffer, which is freed on return, so a deep copy must
  // leave.
  return image.copy();
}

void X11Session::RequestClose(xcb_window_t window) {
  // Zeroed first because xcb_send_event sends a full 32 bytes, including the fields not set here.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom("WM_PROTOCOLS");
  event.data.data32[0] = Atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  // With an empty event mask the event goes to the client that created the window, which can then
  // close in its own way and exit normally.
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  // No reply is awaited here, so without the flush the event could stay in the output buffer.
  xcb_flush(connection_);
}
