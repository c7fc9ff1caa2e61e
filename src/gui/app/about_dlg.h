// The About box: the product's name, its edition and version, and a link to the product's page,
// on the shaded background of the program's dialogs.
#pragma once

#include <QDialog>

#include "gui/controls/shaded_background.h"

class CStaticHyperLink;
class QLabel;

inline constexpr const char* kAboutCaption =
    QT_TRANSLATE_NOOP("CAboutDlg", "About Korvane Hostgarde");
inline constexpr const char* kProductName = "Korvane Hostgarde";
inline constexpr const char* kProductVersion =
    QT_TRANSLATE_NOOP("CAboutDlg", "2021 Edition (Version 2.0.0.1)");

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  // Controls of the About box (dialog 100).
  static constexpr int kIdLink = 1015;
  static constexpr int kIdHeading = 1024;
  static constexpr int kIdProductName = 1026;
  static constexpr int kIdVersion = 1027;

  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

  CStaticHyperLink* Link() const { return link_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void OnInitDialog();

  ShadedBackground background_;
  CStaticHyperLink* link_ = nullptr;
  QLabel* heading_ = nullptr;
  QLabel* productName_ = nullptr;
  QLabel* version_ = nullptr;
};
