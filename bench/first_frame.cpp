#include "first_frame.h"

#include <unistd.h>

#include <QGuiApplication>

void ReportFirstFrame() {
  // The backing store has been sent to the server by now; a round trip to it makes sure the
  // server has drawn it.
  QGuiApplication::sync();
  const char byte = 'f';
  [[maybe_unused]] const ssize_t written = ::write(3, &byte, 1);
}
