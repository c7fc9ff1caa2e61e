/*
 * Keeps a label's whole text and details apart from the text it shows, and sends accessibility
 * events when either changes. SetStatus compares, stores and then announces, through one receiver
 * shared by every line of the process.
 */
#include "gui/controls/status_line.h"

#include <QAccessible>
#include <utility>

#include "gui/controls/accessible.h"

namespace {

StatusLine::Announcer& CurrentAnnouncer() {
  static StatusLine::Announcer announcer;
  return announcer;
}

void Announce(QAccessibleEvent* event) {
  if (CurrentAnnouncer()) {
    CurrentAnnouncer()(event);
  } else {
    QAccessible::updateAccessibility(event);
  }
}

}  // namespace

StatusLine::Announcer StatusLine::SetAnnouncer(Announcer announcer) {
  return std::exchange(CurrentAnnouncer(), std::move(announcer));
}

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  InstallAccessibleInterfaces();
}

void StatusLine::SetStatus(const QString& whole, const QString& details) {
  const bool nameChanged = whole != whole_;
  const bool detailsChanged = details != details_;
  const QString before = whole_;
  // Stored before the events go out, so a receiver that reads the line back while handling one
  // gets the new texts.
  whole_ = whole;
  details_ = details;
  setToolTip(details);
  // A screen reader hears the new outcome: the name is the line's whole text.
  if (nameChanged) {
    QAccessibleTextUpdateEvent text(this, 0, before, whole);
    Announce(&text);
    QAccessibleEvent name(this, QAccessible::NameChanged);
    Announce(&name);
  }
  if (detailsChanged) {
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    Announce(&description);
  }
}
