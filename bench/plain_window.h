// The baseline window of the benchmarks: the same kind of window as the program's main window (a
// banner picture, a list of 30 rows with 3 text columns, 6 buttons), made of Qt's own widgets
// with Qt's own painting and ordinary layouts.
#pragma once

#include <QDialog>

class QTreeWidget;

class PlainWindow : public QDialog {
 public:
  explicit PlainWindow(QWidget* parent = nullptr);
  QTreeWidget& List() { return *list_; }

 private:
  QTreeWidget* list_ = nullptr;
};

// Shows window maximised on its screen, as the program shows its main window where no window
// manager runs.
void ShowMaximizedOnScreen(QWidget& window);
