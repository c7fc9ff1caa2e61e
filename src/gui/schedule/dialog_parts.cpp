/*
 * Dresses up labels and creates the lines and buttons of a dialog through free functions that keep
 * no state between calls. The one object that lives on is an event filter that cuts the names
 * label's text to its width.
 */
#include "gui/schedule/dialog_parts.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>

#include "gui/controls/contrast.h"
#include "gui/controls/qt_shade.h"
#include "gui/controls/shade_button.h"

namespace schedule_dialogs {

namespace {

// Elides again whenever the label is given a new width.
class NamesElider : public QObject {
 public:
  // The label is the parent and deletes this object along with itself, so the caller keeps no
  // pointer to it.
  NamesElider(QLabel& label, QString names) : QObject(&label), label_(label), names_(names) {
    label.installEventFilter(this);
    Elide();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &label_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
      Elide();
    }
    return false;
  }

 private:
  void Elide() {
    // Cuts from the full names_, not from the text on show, so names dropped at a narrow width
    // come back when the label grows.
    label_.setText(label_.fontMetrics().elidedText(names_, Qt::ElideRight, label_.width()));
  }
  QLabel& label_;
  QString names_;
};

}  // namespace

void ShowWebsiteNames(QLabel& label, const std::vector<std::string>& websites) {
  QStringList names;
  for (const std::string& name : websites) {
    names << QString::fromStdString(name).trimmed();
  }
  const QString text = names.join(QStringLiteral(", "));
  // Bold is set before the elider is made, since the first cut must measure the font that is
  // drawn.
  QFont bold = label.font();
  bold.setBold(true);
  label.setFont(bold);
  label.setTextFormat(Qt::PlainText);
  label.setToolTip(names.join(QLatin1Char('\n')));
  label.setAccessibleName(text);
  new NamesElider(label, text);
}

void EtchedLine(QWidget* parent, const QRect& rect) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(rect.x(), rect.y(), rect.width(), 2);  // shadow and highlight
}

void SetReadableTextColor(QLabel& label, ColorRef color) {
  QPalette palette = label.palette();
  // Dark and Light of the label's own palette are the backgrounds to read on, so the result
  // depends on the palette at the time of the call.
  palette.setColor(QPalette::WindowText,
                   ToQColor(ReadableOn(color, FromQColor(palette.color(QPalette::Dark)),
                                       FromQColor(palette.color(QPalette::Light)), kTextContrast)));
  label.setPalette(palette);
}

CxShadeButton* OkButton(QWidget* dialog, const QRect& rect, const QString& toolTip) {
  auto* ok = new CxShadeButton(QCoreApplication::translate("ScheduleDialogs", "OK"), dialog);
  ok->setObjectName("okButton");
  ok->setGeometry(rect);
  ok->setDefault(true);
  DecorateDialogButton(ok, toolTip.toStdString().c_str(), 200, 253, 254);
  return ok;
}

CxShadeButton* CancelButton(QWidget* dialog, const QRect& rect, const QString& toolTip) {
  auto* cancel =
      new CxShadeButton(QCoreApplication::translate("ScheduleDialogs", "Cancel"), dialog);
  cancel->setObjectName("cancelButton");
  cancel->setGeometry(rect);
  // Otherwise Cancel would become the default button while it has the focus, and Enter would press
  // it instead of OK.
  cancel->setAutoDefault(false);
  DecorateDialogButton(cancel, toolTip.toStdString().c_str(), 250, 251, 252);
  return cancel;
}

}  // namespace schedule_dialogs
