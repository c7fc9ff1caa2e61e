// Pictures of the windows for DNS servers in Fusion's light palette, a dark one and in German,
// saved under the build tree (screenshots/); every text in them is shown whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>
#include <string>

#include "gui/app/quillmere_app.h"
#include "gui/controls/shade_button.h"
#include "gui/dns/dns_export_dlg.h"
#include "gui/dns/dns_servers_dlg.h"
#include "message_recorder.h"

namespace {

// mkpath also succeeds when the folder is already there, so this can be called for each picture.
QString ShotPath(const std::string& name) {
  QDir().mkpath(HG_SCREENSHOT_DIR);
  return QString(HG_SCREENSHOT_DIR) + "/" + QString::fromStdString(name);
}

// The style is needed just for the call: standardPalette() returns the palette by value, so it
// outlives the style freed here.
QPalette LightPalette() {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  return fusion->standardPalette();
}

// A dark palette as dark desktop themes give it.
QPalette DarkPalette() {
  // The two-colour constructor derives the remaining shades from the button and window colours;
  // the calls below then replace the roles that need a fixed colour.
  const QColor window(53, 53, 53);
  QPalette p(window, window);
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Base, QColor(42, 42, 42));
  p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(42, 130, 218));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  // These have to come after the calls without a group, which set a role for the disabled state
  // too. Text, for example, is first white everywhere and then grey (127) when disabled; the other
  // way round the grey would be lost.
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
  return p;
}

// Sets the application's palette for the length of a block and puts the earlier one back on every
// way out, a failed assertion included. The palette is shared by the whole program, so windows to
// be pictured must be built and grabbed inside the block.
class PaletteScope {
 public:
  explicit PaletteScope(const QPalette& palette) : before_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~PaletteScope() { QApplication::setPalette(before_); }

 private:
  QPalette before_;
};

// The program in German for a while.
class GermanScope {
 public:
  // The default locale is copied before it is replaced. InstallTranslations then receives
  // QLocale(), which by now means German for Germany.
  GermanScope() : before_(QLocale()) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    installed_ = InstallTranslations(QLocale());
  }
  // The texts go back to English whatever they were before, while the default locale returns to
  // the one saved.
  ~GermanScope() {
    InstallTranslations(QLocale(QLocale::English));
    QLocale::setDefault(before_);
  }
  // Lets a test stop when the German texts could not be installed, instead of saving untranslated
  // pictures under the German name.
  bool Installed() const { return installed_; }

 private:
  QLocale before_;
  bool installed_ = false;
};

// Every label, button and box shows its whole text inside the window.
void ExpectTextsFit(QWidget& window) {
  // The window's rectangle starts at 0,0, and where() maps a widget of any depth into the same
  // coordinates, so the two can be compared directly.
  const QRect inside = window.rect();
  const auto where = [&](QWidget* w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) {
      continue;
    }
    // A wrapping label is measured at its present width with 10000 pixels of height to spare, so
    // the result is the height its lines need. A text 700 pixels long in a label 300 wide needs at
    // least three lines. A label without wrapping is measured as it stands, with its own line
    // breaks kept.
    const QSize need = label->wordWrap() ? label->fontMetrics()
                                               .boundingRect(QRect(0, 0, label->width(), 10000),
                                                             Qt::TextWordWrap, label->text())
                                               .size()
                                         : label->fontMetrics().size(0, label->text());
    EXPECT_GE(label->width(), need.width()) << label->objectName().toStdString();
    EXPECT_GE(label->height(), need.height()) << label->objectName().toStdString();
    EXPECT_TRUE(inside.contains(where(label))) << label->objectName().toStdString();
  }
  for (CxShadeButton* button : window.findChildren<CxShadeButton*>()) {
    // An icon takes its right edge plus 4 pixels from the caption. With the edge at 23, a button
    // 100 wide has 100 - 27 = 73 pixels left for the text.
    const int iconRoom = button->HasIcon() ? button->IconBox().right() + 4 : 0;
    // The & marks the shortcut letter and is not drawn as a character, so it must not count
    // towards the width. remove() changes its string in place, hence the copy.
    const QString caption = QString(button->text()).remove('&');
    EXPECT_GE(button->width() - iconRoom, button->fontMetrics().horizontalAdvance(caption))
        << button->objectName().toStdString();
    EXPECT_TRUE(inside.contains(where(button))) << button->objectName().toStdString();
  }
  // The search by base class also finds other kinds of button, so anything but radio buttons and
  // check boxes is passed over.
  for (QAbstractButton* box : window.findChildren<QAbstractButton*>()) {
    if (!qobject_cast<QRadioButton*>(box) && !qobject_cast<QCheckBox*>(box)) {
      continue;
    }
    // The size hint covers the indicator and the text together, so a narrower box would cut its
    // caption.
    EXPECT_GE(box->width(), box->sizeHint().width()) << box->objectName().toStdString();
    EXPECT_GE(box->height(), box->minimumSizeHint().height()) << box->objectName().toStdString();
    EXPECT_TRUE(inside.contains(where(box))) << box->objectName().toStdString();
  }
}

DnsServerStatus Status(bool installed, bool running, bool applied, std::size_t names) {
  DnsServerStatus status;
  status.installed = installed;
  status.running = running;
  status.applied = applied;
  status.names = names;
  return status;
}

// The export with the RPZ zone chosen and the names under each name; the servers' window with
// dnsmasq blocking 23 names, Unbound running without them and no BIND.
void SaveBoth(const std::string& suffix) {
  // The callback does nothing, as the export button is not pressed here. A failed ASSERT below
  // leaves this helper but not the calling test, which goes on to its next step.
  DnsExportDialog exportWindow(
      [](DnsFormat, bool, const std::string&) { return DnsExportOutcome(); });
  exportWindow.SetFormat(DnsFormat::kRpz);
  exportWindow.findChild<QCheckBox*>("subdomainsBox")->setChecked(true);
  exportWindow.show();
  // Measuring has to wait until the window is up: ExpectTextsFit passes over labels that are not
  // visible, so before show() it would check no label at all.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&exportWindow));
  ExpectTextsFit(exportWindow);
  EXPECT_TRUE(exportWindow.grab().save(ShotPath("dns-export" + suffix + ".png")));
  exportWindow.hide();

  // The reader gives fixed answers, so the picture does not depend on the servers of the machine.
  // BIND leaves the switch and gets the answer for a server that is not installed.
  DnsServersDialog servers([](DnsServerKind, bool) { return CommandOutcome(); },
                           [](DnsServerKind kind) {
                             switch (kind) {
                               case DnsServerKind::kDnsmasq:
                                 return Status(true, true, true, 23);
                               case DnsServerKind::kUnbound:
                                 return Status(true, true, false, 0);
                               case DnsServerKind::kBind:
                                 break;
                             }
                             return Status(false, false, false, 0);
                           });
  servers.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&servers));
  // The statuses arrive from a worker. A grab before it ends would picture the waiting texts and
  // measure those instead of the final ones.
  ASSERT_TRUE(QTest::qWaitFor([&servers] { return !servers.IsBusy(); }, 5000));
  ExpectTextsFit(servers);
  EXPECT_TRUE(servers.grab().save(ShotPath("dns-servers" + suffix + ".png")));
  servers.hide();
}

TEST(DnsPictures, LightAndDark) {
  MessageRecorder messages;
  // The C locale keeps number formats the same on every machine; the system's locale is set again
  // after the pictures.
  QLocale::setDefault(QLocale::c());
  {
    // Each palette has its own block, so the light one is undone before the dark one saves what it
    // will later restore.
    PaletteScope light(LightPalette());
    SaveBoth("");
  }
  {
    PaletteScope dark(DarkPalette());
    SaveBoth("-dark");
  }
  QLocale::setDefault(QLocale::system());
  EXPECT_TRUE(messages.Texts().empty());
}

TEST(DnsPictures, German) {
  MessageRecorder messages;
  GermanScope german;
  // The German scope is declared before the windows below, so they are built with the translations
  // in place and destroyed before these are taken out.
  ASSERT_TRUE(german.Installed());
  SaveBoth("-de");
  // This window and the export below are not shown; they are built to compare their translated
  // titles.
  DnsServersDialog servers([](DnsServerKind, bool) { return CommandOutcome(); },
                           [](DnsServerKind) { return Status(true, true, true, 23); });
  EXPECT_EQ(servers.windowTitle().toStdString(), "DNS-Server - Hostgarde");
  EXPECT_EQ(DnsServerStatusText(Status(true, true, true, 23)).toStdString(),
            "Läuft, sperrt 23 Namen");
  DnsExportDialog exportWindow(
      [](DnsFormat, bool, const std::string&) { return DnsExportOutcome(); });
  EXPECT_EQ(exportWindow.windowTitle().toStdString(),
            "Für einen DNS-Server exportieren - Hostgarde");
}

}  // namespace
