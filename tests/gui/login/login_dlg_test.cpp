// The login window driven with real key and mouse events.
#include "gui/login/login_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "message_recorder.h"

namespace {

// Has capitals, blanks and digits, so there are near misses to try: another case, a letter too
// few, a blank too many.
constexpr const char* kStored = "Open Sesame 42";
constexpr const char* kWarning = "Login Password is not correct. Please check and re-enter again.";

// Shows the dialog without exec(), so a test keeps control after each key or click and can look at
// the window's state.
class LoginWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    field_ = dialog_.findChild<QLineEdit*>("passwordEdit");
    login_ = dialog_.findChild<QPushButton*>("loginButton");
    cancel_ = dialog_.findChild<QPushButton*>("cancelButton");
    // Stops here if a widget was renamed, since the tests use the three pointers without checking
    // them.
    ASSERT_TRUE(field_ && login_ && cancel_);
  }

  // Types text into the emptied field.
  void Type(const QString& text) {
    // A refused password stays in the field, so without clearing it the next attempt would be
    // added to it.
    field_->clear();
    QTest::keyClicks(field_, text);
  }
  void ClickLogin() { QTest::mouseClick(login_, Qt::LeftButton); }

  MessageRecorder messages_;
  CLoginDlg dialog_{nullptr, kStored};
  QLineEdit* field_ = nullptr;
  QPushButton* login_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

TEST_F(LoginWindow, OpensWithTheFocusInTheMaskedField) {
  EXPECT_EQ(dialog_.windowTitle(), "Korvane Hostgarde - Login Password");
  EXPECT_TRUE(field_->hasFocus());
  EXPECT_EQ(field_->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(login_->isDefault());
  // Equal minimum and maximum sizes mean that the window cannot be resized.
  EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());
}

TEST_F(LoginWindow, AlmostRightPasswordsAreRefusedWithTheWarning) {
  const std::vector<QString> typed = {
      "open sesame 42",   // differs only in case
      "Open Sesame 42 ",  // one blank added at the end
      "",
  };
  for (const QString& text : typed) {
    SCOPED_TRACE(text.toStdString());
    // Each attempt is judged on its own: exactly one warning for it.
    messages_.Clear();
    Type(text);
    ClickLogin();
    const auto shown = messages_.Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kWarning);
    EXPECT_EQ(shown[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(shown[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(shown[0].owner, static_cast<const QWidget*>(&dialog_));
    EXPECT_TRUE(dialog_.isVisible());
    // The refused text is kept, so the user can correct it instead of typing it again.
    EXPECT_EQ(field_->text(), text);
  }
}

TEST_F(LoginWindow, EnterInTheFieldActsAsLogin) {
  Type("wrong");
  // Return is the main key and Enter the one on the number pad. The first is tried with a wrong
  // password and the second with the right one, so both are covered.
  QTest::keyClick(field_, Qt::Key_Return);
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kWarning});
  EXPECT_TRUE(dialog_.isVisible());

  Type(kStored);
  QTest::keyClick(field_, Qt::Key_Enter);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  // Still the one warning from the wrong attempt: logging in says nothing.
  EXPECT_EQ(messages_.Texts().size(), 1u);
}

TEST_F(LoginWindow, WaysOutWithoutThePasswordAreRejected) {
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Escape", [this] { QTest::keyClick(field_, Qt::Key_Escape); }},
      {"close box", [this] { dialog_.close(); }},
      {"Cancel", [this] { QTest::mouseClick(cancel_, Qt::LeftButton); }},
  };
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    // The result would otherwise keep the value of the way tried before. -1 is neither Accepted
    // (1) nor Rejected (0), so a way out that sets no result is noticed.
    dialog_.setResult(-1);
    dialog_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    // Part of the password is in the field, so leaving must not be taken as an attempt, which
    // would bring up the warning.
    Type("Open");
    leave();
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  }
  EXPECT_TRUE(messages_.Texts().empty());
}

// As start-up runs it: exec() returns Accepted after three wrong passwords and the right one.
TEST(LoginWindowModal, ThreeWrongThenRightIsAccepted) {
  MessageRecorder messages;
  CLoginDlg dialog(nullptr, kStored);
  // exec() blocks, so the typing is queued beforehand and runs once its event loop turns. One shot
  // makes all four attempts, because the recorder answers the warnings without holding up the
  // loop.
  QTimer::singleShot(0, &dialog, [&dialog] {
    auto* field = dialog.findChild<QLineEdit*>("passwordEdit");
    for (const char* attempt : {"open sesame 42", "Open Sesame 4", "Open Sesame 42 ", kStored}) {
      // Selecting the refused text makes the next attempt replace it.
      field->selectAll();
      QTest::keyClicks(field, attempt);
      QTest::keyClick(field, Qt::Key_Return);
    }
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>(3, kWarning));
}

}  // namespace
