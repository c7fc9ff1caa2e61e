// StatusLine: a line of text under a control that tells an outcome, such as the check of what the
// hosts file blocks. It may show its text cut to its width; assistive technology reads the whole
// text, as the line's name and through its text interface, the details as its description, and
// is told whenever they change.
#pragma once

#include <QLabel>
#include <QString>
#include <functional>

class QAccessibleEvent;

class StatusLine : public QLabel {
  Q_OBJECT

 public:
  explicit StatusLine(QWidget* parent = nullptr);

  // The whole text and its details (also the tooltip); the shown text is set apart (setText).
  // Empty texts: the line tells nothing.
  void SetStatus(const QString& whole, const QString& details);
  const QString& WholeText() const { return whole_; }
  const QString& Details() const { return details_; }

  // Where the lines tell their changes: QAccessible::updateAccessibility (which hands them to a
  // screen reader), or another receiver. Returns the one before; an empty one restores the first.
  using Announcer = std::function<void(QAccessibleEvent* event)>;
  static Announcer SetAnnouncer(Announcer announcer);

 private:
  QString whole_;
  QString details_;
};
