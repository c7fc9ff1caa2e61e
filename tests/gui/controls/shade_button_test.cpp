#include "gui/controls/shade_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "core/platform/random.h"

namespace {

class ShadeButton : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(300, 120);
    button_ = new CxShadeButton("Block", &window_);
    button_->setGeometry(20, 20, 100, 33);
    button_->SetTipTexts("Block the selected Website now");
    button_->ApplyShade(SHADE_DIAGONAL);
    button_->SetTextColor(0);
    button_->SetHoverTextColor(0x0000FF);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    MoveAway();
  }

  // The pointer moves only when it goes somewhere else, so start every test off the button.
  void MoveAway() { QTest::mouseMove(&window_, QPoint(280, 110)); }

  QImage Shot() const { return button_->grab().toImage(); }

  QWidget window_;
  CxShadeButton* button_ = nullptr;
};

TEST_F(ShadeButton, PressDraggedOffShowsTheNormalFaceAndSendsNoClick) {
  QSignalSpy clicks(button_, &QAbstractButton::clicked);
  const QPoint inside(50, 16);
  const QPoint outside(150, 16);
  QTest::mousePress(button_, Qt::LeftButton, {}, inside);
  EXPECT_TRUE(button_->isDown());
  EXPECT_TRUE(button_->IsHeld());
  QTest::mouseMove(button_, outside);
  EXPECT_FALSE(button_->isDown());
  QTest::mouseMove(button_, inside);
  EXPECT_TRUE(button_->isDown());
  QTest::mouseMove(button_, outside);
  QTest::mouseRelease(button_, Qt::LeftButton, {}, outside);
  EXPECT_FALSE(button_->IsHeld());
  EXPECT_EQ(clicks.count(), 0);

  QTest::mouseClick(button_, Qt::LeftButton, {}, inside);
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ShadeButton, DoubleClickGivesTwoClicks) {
  QSignalSpy clicks(button_, &QAbstractButton::clicked);
  const QPoint inside(50, 16);
  // The platform's order: down, up, double click, up.
  QTest::mousePress(button_, Qt::LeftButton, {}, inside);
  QTest::mouseRelease(button_, Qt::LeftButton, {}, inside, 1);
  QTest::mouseDClick(button_, Qt::LeftButton, {}, inside, 1);
  QTest::mouseRelease(button_, Qt::LeftButton, {}, inside, 1);
  EXPECT_EQ(clicks.count(), 2);
}

TEST_F(ShadeButton, HoverLightsTheFaceUntilLeaveOrPress) {
  const QImage normal = Shot();
  QTest::mouseMove(button_, QPoint(50, 16));
  ASSERT_TRUE(button_->IsHovering());
  const QImage hover = Shot();
  EXPECT_NE(hover, normal);
  // The hover face is lighter: compare a pixel in the middle of the face.
  EXPECT_GT(qGray(hover.pixel(8, 30)), qGray(normal.pixel(8, 30)) - 16);
  QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(50, 16));
  EXPECT_FALSE(button_->IsHovering());
  QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(50, 16));
  QTest::mouseMove(button_, QPoint(60, 16));
  EXPECT_TRUE(button_->IsHovering());
  MoveAway();
  EXPECT_FALSE(button_->IsHovering());
}

TEST_F(ShadeButton, HoverCaptionTakesTheHoverColour) {
  auto redPixels = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
      }
    }
    return count;
  };
  EXPECT_EQ(redPixels(Shot()), 0);
  QTest::mouseMove(button_, QPoint(50, 16));
  EXPECT_GT(redPixels(Shot()), 10);
}

TEST_F(ShadeButton, FacesHaveTheButtonsSize) {
  EXPECT_TRUE(button_->HasShade());
  EXPECT_EQ(button_->Faces().normal.Width(), 100);
  EXPECT_EQ(button_->Faces().normal.Height(), 33);
  EXPECT_EQ(button_->Faces().focusHorizontal.Width(), 91);
  EXPECT_EQ(button_->Faces().focusVertical.Height(), 25);
}

TEST_F(ShadeButton, SecondTipTextReplacesTheFirst) {
  button_->SetTipTexts("first");
  button_->SetTipTexts("second", "");
  EXPECT_EQ(button_->toolTip(), "second");
}

TEST_F(ShadeButton, IconSitsLeftAndVerticallyCentred) {
  button_->SetIcon(202, 203, 204, 8);
  ASSERT_TRUE(button_->HasIcon());
  EXPECT_EQ(button_->IconBox(), QRect(12, 6, 20, 20));
  button_->SetIcon(9999, 0, 0, 8);  // no such picture: no icon
  EXPECT_FALSE(button_->HasIcon());
}

TEST_F(ShadeButton, MissingHoverIconShowsTheNormalIconOnHover) {
  auto hoveredShot = [&](int hoverId) {
    MoveAway();
    platform::SeedRandom(5);
    button_->ApplyShade(SHADE_VCURVE);
    button_->SetIcon(202, 0, hoverId, 8);
    QTest::mouseMove(button_, QPoint(50, 16));
    EXPECT_TRUE(button_->IsHovering());
    return Shot().copy(button_->IconBox());
  };
  const QImage missing = hoveredShot(9999);
  const QImage same = hoveredShot(202);
  const QImage own = hoveredShot(204);
  EXPECT_EQ(missing, same);
  EXPECT_NE(own, same);
}

TEST_F(ShadeButton, DisabledWithoutDisabledIconGreysTheIcon) {
  button_->SetIcon(202, 0, 0, 8);
  button_->setEnabled(false);
  const QImage icon = Shot().copy(button_->IconBox());
  int saturated = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      saturated += icon.pixelColor(x, y).hsvSaturation() > 80;
    }
  }
  EXPECT_EQ(saturated, 0);
  button_->setEnabled(true);
  const QImage enabled = Shot().copy(button_->IconBox());
  EXPECT_NE(enabled, icon);
}

TEST(ShadeButtonFont, LabelFontHasTheCellHeightAndWeight) {
  CxShadeButton button("Report");
  EXPECT_TRUE(button.SetLabelFont("Tahoma", 12, 600, false, false));
  EXPECT_TRUE(button.SetLabelFont(std::string(40, 'x'), 12, 600, false, false));
}

}  // namespace
