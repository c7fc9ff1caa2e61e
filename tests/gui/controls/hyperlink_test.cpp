/*
 * Tests a link label in a real window: clicks, keys, hovering, colours, tooltip and drawing. A
 * label acts in one of two ways, by passing its address to the launcher or by sending its parent
 * an event with its control number. The fixture records both, in opened_ and in the parent's
 * clickedIds, so a test can check that one happened and the other did not. No browser is opened,
 * because the launcher is replaced for the length of each test.
 */
#include "gui/controls/hyperlink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "gui/controls/contrast.h"
#include "gui/controls/qt_shade.h"

namespace {

// A window that records the link messages it is sent.
class Parent : public QWidget {
 public:
  std::vector<int> clickedIds;

 protected:
  // Pins the event's number to 1125 as well as its type; Qt leaves the numbers from 1000 up to
  // programs. The cast is valid only after the type has been compared.
  void customEvent(QEvent* event) override {
    if (event->type() == LinkClickedEvent::kType) {
      const auto* clicked = static_cast<LinkClickedEvent*>(event);
      EXPECT_EQ(event->type(), 1125);
      clickedIds.push_back(clicked->ControlId());
    }
  }
};

class HyperLink : public ::testing::Test {
 protected:
  void SetUp() override {
    // The launcher is shared by all links, and the new one captures this fixture. TearDown must
    // therefore put the old one back before the fixture is gone.
    previous_ =
        CStaticHyperLink::SetLauncher([this](const std::string& url) { opened_.push_back(url); });
    parent_.resize(300, 100);
    // The labels are children of parent_, which deletes them, so the fixture holds plain pointers.
    help_ = new CStaticHyperLink("Help", &parent_, 1015);
    help_->setGeometry(10, 10, 60, 20);
    about_ = new CStaticHyperLink("About", &parent_, 1016);
    about_->setGeometry(100, 10, 60, 20);
    parent_.show();
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // against a window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    QTest::mouseMove(&parent_, QPoint(250, 80));  // start with the pointer off the labels
  }
  void TearDown() override { CStaticHyperLink::SetLauncher(previous_); }

  Parent parent_;
  CStaticHyperLink* help_ = nullptr;
  CStaticHyperLink* about_ = nullptr;
  std::vector<std::string> opened_;
  CStaticHyperLink::Launcher previous_;
};

TEST_F(HyperLink, ClickOpensTheAddressThroughTheLauncher) {
  help_->SetLinkUrl("https://guide.example/hostgarde");
  QTest::mouseClick(help_, Qt::LeftButton);
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://guide.example/hostgarde"}));
  EXPECT_TRUE(parent_.clickedIds.empty());
}

TEST_F(HyperLink, NotifyingLabelTellsTheParentAndOpensNothing) {
  // With this flag the click goes to the parent with the label's number 1016, and the launcher is
  // not called.
  about_->SetNotifyParent(true);
  QTest::mouseClick(about_, Qt::LeftButton);
  EXPECT_EQ(parent_.clickedIds, (std::vector<int>{1016}));
  EXPECT_TRUE(opened_.empty());
}

TEST_F(HyperLink, ReleaseOutsideIsNoClick) {
  QTest::mousePress(help_, Qt::LeftButton, {}, QPoint(5, 5));
  // The label is 60 wide, so x = 200 lies well outside it.
  QTest::mouseRelease(help_, Qt::LeftButton, {}, QPoint(200, 5));
  EXPECT_TRUE(opened_.empty());
}

TEST_F(HyperLink, HoverColourFollowsThePointer) {
  help_->SetLinkColors(Rgb(40, 40, 40), Rgb(255, 0, 0));
  EXPECT_EQ(help_->CurrentColor(), Rgb(40, 40, 40));
  QTest::mouseMove(help_, QPoint(10, 10));
  EXPECT_TRUE(help_->IsHovering());
  EXPECT_EQ(help_->CurrentColor(), Rgb(255, 0, 0));
  // The point (250, 80) is off both labels, so the pointer leaves the link and the normal colour
  // must return.
  QTest::mouseMove(&parent_, QPoint(250, 80));
  EXPECT_FALSE(help_->IsHovering());
  EXPECT_EQ(help_->CurrentColor(), Rgb(40, 40, 40));
}

// By default a link takes the palette's link colour, and red under the pointer, each readable on
// all of the shaded background (the palette's dark to light colours), light theme or dark.
TEST_F(HyperLink, PaletteColoursReadOnTheShadedBackground) {
  // Qt derives the other shades, among them Dark and Light, from these two colours; only the link
  // colour has to be set by hand.
  QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
  dark.setColor(QPalette::Link, QColor(42, 130, 218));
  for (const QPalette& palette : {QPalette(QColor(239, 239, 239)), dark}) {
    help_->setPalette(palette);
    const ColorRef shadow = FromQColor(palette.color(QPalette::Dark));
    const ColorRef light = FromQColor(palette.color(QPalette::Light));
    // Both link colours are checked against both ends of the shade, as a colour that reads on one
    // end may fail on the other.
    for (ColorRef shown : {help_->NormalColor(), help_->HoverColor()}) {
      EXPECT_GE(ContrastRatio(shown, shadow), kTextContrast) << std::hex << shown;
      EXPECT_GE(ContrastRatio(shown, light), kTextContrast) << std::hex << shown;
    }
    EXPECT_GT(BlueOf(help_->NormalColor()), RedOf(help_->NormalColor()));  // a link's blue
    EXPECT_GT(RedOf(help_->HoverColor()), GreenOf(help_->HoverColor()));   // red
  }
}

TEST_F(HyperLink, TakesTheFocusAndActsOnEnterAndSpace) {
  EXPECT_EQ(help_->focusPolicy(), Qt::StrongFocus);
  help_->SetLinkUrl("https://example.com/guide");
  // Return is the key of the main keyboard and Enter that of the number pad. Three keys must give
  // exactly three openings, with none added by the A after them.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QTest::keyClick(help_, key);
  }
  QTest::keyClick(help_, Qt::Key_A);  // other keys do nothing
  EXPECT_EQ(opened_, std::vector<std::string>(3, "https://example.com/guide"));
}

TEST_F(HyperLink, LinkLookAndTooltip) {
  EXPECT_TRUE(help_->font().underline());
  EXPECT_EQ(help_->cursor().shape(), Qt::PointingHandCursor);
  help_->SetToolTipText("Get more Help on using Hostgarde");
  EXPECT_EQ(help_->toolTip(), "");  // tooltips not enabled
  help_->SetTipEnabled(true);
  // The text set while tooltips were off was not shown, so it is set again after they are enabled.
  help_->SetToolTipText("Get more Help on using Hostgarde");
  EXPECT_EQ(help_->toolTip(), "Get more Help on using Hostgarde");
}

TEST_F(HyperLink, TextIsDrawnInTheCurrentColour) {
  help_->SetLinkColors(Rgb(0, 0, 255), Rgb(255, 0, 0));
  // Counts the pixels that pass the test, each true adding one.
  auto count = [](const QImage& image, auto test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        n += test(image.pixelColor(x, y));
      }
    }
    return n;
  };
  // The limits are wide because smoothed letter edges mix the text colour with the background.
  auto blue = [](const QColor& c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; };
  auto red = [](const QColor& c) { return c.red() > 180 && c.blue() < 90 && c.green() < 90; };
  EXPECT_GT(count(help_->grab().toImage(), blue), 5);
  QTest::mouseMove(help_, QPoint(10, 10));
  EXPECT_GT(count(help_->grab().toImage(), red), 5);
  // No blue may be left, so the hover colour has to replace the normal one in the whole text.
  EXPECT_EQ(count(help_->grab().toImage(), blue), 0);
}

}  // namespace
